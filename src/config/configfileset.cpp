/*
 * Keeps the files in a plain list, in the order they were first inserted, and finds them by
 * comparing paths as text. The snapshot functions turn the list into one byte string and back;
 * sizes written in front of the contents let these hold any bytes, line feeds included.
 */
#include "config/configfileset.h"

#include <QFile>
#include <QStringList>

int ConfigFileSet::indexOf(const QString &path) const
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).path == path)
            return i;
    }
    return -1;
}

void ConfigFileSet::insert(const QString &path, const QByteArray &bytes)
{
    const int at = indexOf(path);
    // An existing file keeps its place, so new bytes do not disturb the order.
    if (at >= 0)
        list[at].bytes = bytes;
    else
        list.append({path, bytes});
}

QByteArray ConfigFileSet::value(const QString &path) const
{
    const int at = indexOf(path);
    return at >= 0 ? list.at(at).bytes : QByteArray();
}

QStringList ConfigFileSet::paths() const
{
    QStringList paths;
    for (const File &file : list)
        paths.append(file.path);
    return paths;
}

bool ConfigFileSet::operator==(const ConfigFileSet &other) const
{
    if (list.size() != other.list.size())
        return false;
    // Order counts: the same files in another order make a different set.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).path != other.list.at(i).path || list.at(i).bytes != other.list.at(i).bytes)
            return false;
    }
    return true;
}

// Each file as its path, a line feed, its size in decimal, a line feed and
// its bytes; a path never holds a line feed the server could open.
QByteArray ConfigFileSet::toSnapshot() const
{
    QByteArray snapshot;
    for (const File &file : list) {
        snapshot += QFile::encodeName(file.path) + '\n' + QByteArray::number(file.bytes.size()) + '\n';
        snapshot += file.bytes;
    }
    return snapshot;
}

ConfigFileSet ConfigFileSet::fromSnapshot(const QByteArray &snapshot)
{
    ConfigFileSet set;
    int at = 0;
    while (at < snapshot.size()) {
        const int pathEnd = snapshot.indexOf('\n', at);
        const int sizeEnd = pathEnd < 0 ? -1 : snapshot.indexOf('\n', pathEnd + 1);
        if (sizeEnd < 0)
            break;
        bool number = false;
        const int size = snapshot.mid(pathEnd + 1, sizeEnd - pathEnd - 1).toInt(&number);
        // A damaged entry ends the reading, and the files before it are kept. The size is held
        // against what is left, so `at` never passes the end: in "/a\n3\nx\ny" sizeEnd is 4, and 3
        // bytes are left for a size of 3.
        if (!number || size < 0 || size > snapshot.size() - sizeEnd - 1)
            break;
        set.insert(QFile::decodeName(snapshot.mid(at, pathEnd - at)), snapshot.mid(sizeEnd + 1, size));
        at = sizeEnd + 1 + size;
    }
    return set;
}
