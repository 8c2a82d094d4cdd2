#pragma once

class QTemporaryDir;

// What the window benchmarks share: a private mount namespace with the
// program's fixed paths bound to a scratch directory and the stand-in
// systemctl, so that the real window runs without touching the machine's files.
namespace WindowBench {

// Starts the program again inside `unshare --mount` unless it runs there
// already; returns only in the namespace (or with the exec's failure).
bool enterPrivateMounts(int argc, char *argv[]);
// The offscreen platform unless an X display is given.
void chooseDisplay();
// Binds scratch directories over /etc/dhcp, /var/lib/dhcp and /etc/default
// and installs the stand-in systemctl (the service is "dead").
bool prepareSystemPaths(const QTemporaryDir &sandbox);

} // namespace WindowBench
