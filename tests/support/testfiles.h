#pragma once

#include <QByteArray>
#include <QString>

namespace TestFiles {

// Absolute path of a file under tests/data.
QString dataPath(const QString &relative);

// Whole content of a file (empty when it cannot be read).
QByteArray readAll(const QString &path);

// Writes `content` to `path`, creating or truncating it; false on any failure.
bool writeAll(const QString &path, const QByteArray &content);

} // namespace TestFiles
