#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The files of one configuration, dhcpd.conf first and then each included
// file in the order the server reads them, each with its bytes.
class ConfigFileSet
{
public:
    struct File
    {
        QString path;
        QByteArray bytes;
    };

    // Replaces the bytes of `path`, or appends it as the last file.
    void insert(const QString &path, const QByteArray &bytes);
    bool contains(const QString &path) const { return indexOf(path) >= 0; }
    // The bytes of `path`; null when the set does not hold it.
    QByteArray value(const QString &path) const;
    const QVector<File> &files() const { return list; }
    bool isEmpty() const { return list.isEmpty(); }
    int size() const { return list.size(); }
    const File &main() const { return list.first(); }
    QStringList paths() const;

    // The whole set as one text and back, for the undo history: a step that
    // changes one file then keeps what changed in that file alone.
    QByteArray toSnapshot() const;
    static ConfigFileSet fromSnapshot(const QByteArray &snapshot);

    bool operator==(const ConfigFileSet &other) const;
    bool operator!=(const ConfigFileSet &other) const { return !(*this == other); }

private:
    int indexOf(const QString &path) const;

    QVector<File> list;
};
