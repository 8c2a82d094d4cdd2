#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestFiles {

// Absolute path of a file under tests/data.
QString dataPath(const QString &relative);

// Whole content of a file (empty when it cannot be read).
QByteArray readAll(const QString &path);

// Writes `content` to `path`, creating or truncating it; false on any failure.
bool writeAll(const QString &path, const QByteArray &content);

// Adds `content` at the end of `path`, as the server appends a lease; false on any failure.
bool appendAll(const QString &path, const QByteArray &content);

// Runs `command` as "nobody" (65534, no groups) the way an unprivileged
// local user would; true when it exits 0.
bool runAsNobody(const QStringList &command);

} // namespace TestFiles
