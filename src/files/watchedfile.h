#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// A file another program may change while the window shows it. The path
// stays watched when a save or an editor renames a new file over it, or the
// server rewrites it and keeps the old one as a hard link: a watch follows
// the inode, so every notification looks whether the path names a new one.
// The digest of the version last read or written here tells a real change
// from the echo of one's own write.
class WatchedFile : public QObject
{
    Q_OBJECT

public:
    explicit WatchedFile(const QString &path, QObject *parent = nullptr);

    const QString &path() const { return filePath; }
    // The file as it is now is the version the program knows.
    void remember();
    // The program read or wrote `bytes` there: they are the known version,
    // whatever the file holds by now. Their digest is made when first asked
    // for, so that a start does not wait for it.
    void remember(const QByteArray &bytes);
    // The content now differs from the known version; a file that is gone or
    // cannot be read differs too.
    bool isChanged() const { return digest() != knownDigest(); }
    // Of the content now (a fixed text for a file that cannot be read).
    QByteArray digest() const;

    static QByteArray digestOf(const QString &path);
    // It tells a changed file from the known version, no more: nobody who can
    // write the file has to be kept from forging one, and in Qt 5 SHA-1 takes
    // a sixth of SHA-256's time (5 against 31 ms on 1.8 MB), several times a save.
    static constexpr QCryptographicHash::Algorithm DigestAlgorithm = QCryptographicHash::Sha1;

signals:
    // The file or its directory was touched; the watch follows the path again.
    void touched();

private:
    void rewatch();
    const QByteArray &knownDigest() const;

    QString filePath;
    QFileSystemWatcher fileWatcher;
    QFileSystemWatcher directoryWatcher;
    quint64 inode = 0;
    mutable QByteArray known;
    mutable QByteArray knownBytes;
};
