/*
 * Keeps a watch on one path across replacements of the file behind it, and compares its content
 * with a remembered version by digest. Notifications from the file and from its directory both go
 * through rewatch() before touched() is emitted, so the watch is on the current inode when
 * receivers run.
 */
#include "files/watchedfile.h"

#include "files/fileio.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Of a regular file only: what else an include may name (a FIFO, a device)
// is not watched, since nothing is read from it.
quint64 inodeOf(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return quint64(status.st_ino);
}

} // namespace

WatchedFile::WatchedFile(const QString &path, QObject *parent)
    : QObject(parent)
    , filePath(path)
    , fileWatcher(this)
    , directoryWatcher(this)
{
    directoryWatcher.addPath(QFileInfo(path).absolutePath());
    rewatch();
    connect(&fileWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
        rewatch();
        emit touched();
    });
    connect(&directoryWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        rewatch();
        emit touched();
    });
}

void WatchedFile::rewatch()
{
    const quint64 now = inodeOf(filePath);
    const bool watched = fileWatcher.files().contains(filePath);
    if (watched && now == inode)
        return;
    // The old watch belongs to the previous inode, and addPath() adds nothing for a path still
    // listed, so it has to go first.
    if (watched)
        fileWatcher.removePath(filePath);
    inode = now;
    // With no regular file there, only the directory watch is left; it brings rewatch() back when
    // the file appears.
    if (now != 0)
        fileWatcher.addPath(filePath);
}

QByteArray WatchedFile::digestOf(const QString &path)
{
    // Opened without waiting, as the reader opens it: a FIFO has no content.
    bool notRegular = false;
    const FileIo::Descriptor fd = FileIo::openRegularFile(path, &notRegular);
    QFile file;
    if (!fd.isValid() || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return QByteArrayLiteral("unreadable");
    QCryptographicHash hash(DigestAlgorithm);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return QByteArrayLiteral("unreadable");
    return hash.result();
}

QByteArray WatchedFile::digest() const
{
    return digestOf(filePath);
}

void WatchedFile::remember()
{
    rewatch();
    known = digest();
    knownBytes.clear();
}

void WatchedFile::remember(const QByteArray &bytes)
{
    rewatch();
    known.clear();
    knownBytes = bytes;
}

const QByteArray &WatchedFile::knownDigest() const
{
    // Empty means not computed yet: a SHA-1 digest has 20 bytes even for empty input. The bytes
    // are dropped once hashed.
    if (known.isEmpty()) {
        known = QCryptographicHash::hash(knownBytes, DigestAlgorithm);
        knownBytes.clear();
    }
    return known;
}
