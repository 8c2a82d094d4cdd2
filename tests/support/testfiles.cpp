/*
 * Finds, reads and writes files for tests and runs commands without privileges, with failures
 * shown only by an empty or false result.
 */
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace TestFiles {

QString dataPath(const QString &relative)
{
    return QDir(QStringLiteral(TEST_DATA_DIR)).filePath(relative);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // flush() hands QFile's buffer to the system, so an error such as a full disk is noticed here.
    return file.write(content) == content.size() && file.flush();
}

bool appendAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(content) == content.size() && file.flush();
}

bool runAsNobody(const QStringList &command)
{
    // "--" ends setpriv's own options, so those in `command` reach the program.
    const QStringList arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command;
    return QProcess::execute("/usr/bin/setpriv", arguments) == 0;
}

} // namespace TestFiles
