#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Puts stand-in scripts at the absolute paths of the programs the tool runs
// (/usr/bin/systemctl, /usr/sbin/dhcpd, ...). Only inside a private mount
// namespace (see privatemounts.h): the machine's own programs stay untouched.
namespace StandIns {

using Settings = QList<QPair<QByteArray, QByteArray>>;

// Copies `script` into `scratchDir`, with `settings` exported right after its
// first line (the programs run with a minimal environment of their own, so a
// stand-in cannot read the test's), and makes it appear at `target`: bound
// over it, or, when the machine has no such program, created in an overlay of
// its directory.
bool install(const QString &script, const QString &target, const QString &scratchDir,
             const Settings &settings = Settings());

} // namespace StandIns
