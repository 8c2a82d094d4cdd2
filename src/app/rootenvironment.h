#pragma once

#include <QByteArray>
#include <QList>

// The environment of a root process started from a user's session (pkexec,
// sudo -E, su -p). Applied before the application object exists, so that
// neither Qt nor the libraries below it load code from, open ports for, or
// write state into places the starting user chose. A list of bad names can
// never be complete, so only what a window on the user's display needs is
// kept and everything else goes.
class RootEnvironment
{
public:
    // Replaces the process environment by allowed() of it.
    static void apply();

    // Of `entries` ("NAME=value"), those a root window may take from the
    // session: the display, the language and the terminal; the runtime
    // directory when it is root's own; the platform only when it is a plain
    // xcb, wayland or offscreen. PATH and HOME are root's own.
    static QList<QByteArray> allowed(const QList<QByteArray> &entries);

    // Root's home directory from the password database.
    static QByteArray rootHome();
};
