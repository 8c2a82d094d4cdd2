/*
 * Keeps dated copies of one file's contents in a directory with mode 0700. keep() prepares the
 * directory, skips the save when the newest copy already matches, writes a new copy under an
 * unused name and then prunes the oldest. No index is stored: entries() rebuilds the list from the
 * file names on each call, so the names pathAt() builds and the pattern in entries() must change
 * together.
 */
#include "files/filebackups.h"

#include "files/fileio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const QString TimeFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

FileBackups::FileBackups(const QString &directory, const QString &baseName, int kept)
    : directory(directory)
    , baseName(baseName)
    , kept(kept)
{
}

// Two saves within one second get "-2", "-3"... after the time.
QVector<FileBackups::Entry> FileBackups::entries() const
{
    // The base name is escaped and the pattern anchored, so files with other names stay out of the
    // list and prune() does not delete them.
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(baseName)
                                     + QStringLiteral("\\.(\\d{8}T\\d{6}Z)(?:-(\\d+))?$"));
    struct Found
    {
        Entry entry;
        int sequence;
    };
    QVector<Found> found;
    const QStringList names = QDir(directory).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        QDateTime taken = QDateTime::fromString(match.captured(1), TimeFormat);
        if (!taken.isValid())
            continue;
        // The quoted Z in TimeFormat is plain text to Qt, so the parsed value counts as local
        // time; this relabels the same digits as UTC without shifting them.
        taken.setTimeSpec(Qt::UTC);
        found.append({{QDir(directory).filePath(name), taken}, match.captured(2).toInt()});
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        if (a.entry.taken != b.entry.taken)
            return a.entry.taken > b.entry.taken;
        // Compared as numbers, "-10" is newer than "-9"; a name without a suffix has sequence 0
        // and comes last within its second.
        return a.sequence > b.sequence;
    });
    QVector<Entry> result;
    result.reserve(found.size());
    for (const Found &item : qAsConst(found))
        result.append(item.entry);
    return result;
}

QString FileBackups::pathAt(const QDateTime &taken, int sequence) const
{
    QString name = baseName + QLatin1Char('.') + taken.toUTC().toString(TimeFormat);
    if (sequence > 1)
        name += QLatin1Char('-') + QString::number(sequence);
    return QDir(directory).filePath(name);
}

// The copies hold what dhcpd.conf holds, key secrets included: the
// directory is root's alone, whatever it was before, and is used through a
// descriptor opened without following a link.
int FileBackups::openDirectory(QString *reason) const
{
    const QByteArray path = QFile::encodeName(directory);
    // cleanPath() drops a trailing slash; otherwise path() of "/a/b/" would be "/a/b" itself, and
    // mkpath() would create it with default permissions.
    const QString parent = QFileInfo(QDir::cleanPath(directory)).path();
    if (!QDir().mkpath(parent) || (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)) {
        *reason = FileIo::systemError();
        return -1;
    }
    FileIo::Descriptor fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st
    {
    };
    if (!fd.isValid() && (errno == ENOTDIR || errno == ELOOP)) {
        *reason = QCoreApplication::translate("FileBackups", "%1 is not a directory").arg(directory);
        return -1;
    }
    if (!fd.isValid() || ::fstat(fd.get(), &st) != 0
        || ((st.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)) {
        *reason = FileIo::systemError();
        return -1;
    }
    return fd.release();
}

bool FileBackups::keep(const QByteArray &bytes, QString *reason, QString *path) const
{
    QString why;
    if (!reason)
        reason = &why;
    const FileIo::Descriptor dir(openDirectory(reason));
    if (!dir.isValid())
        return false;
    const QVector<Entry> existing = entries();
    // Only the newest copy is compared: saving A, B, A stores A twice.
    if (!existing.isEmpty() && readWhole(existing.first().path) == bytes) {
        if (path)
            *path = existing.first().path;
        return true;
    }

    // One time serves each attempt, so only the suffix varies. Exclusive creation itself detects a
    // taken name (EEXIST) and moves on to "-2"; another error ends the loop.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    FileIo::Descriptor fd;
    QString target;
    for (int sequence = 1; !fd.isValid() && sequence < 1000; ++sequence) {
        target = pathAt(now, sequence);
        fd.reset(FileIo::createExclusive(dir.get(), QFile::encodeName(QFileInfo(target).fileName()), 0600));
        if (!fd.isValid() && errno != EEXIST)
            break;
    }
    if (!fd.isValid()) {
        *reason = FileIo::systemError();
        return false;
    }
    bool written = ::fchmod(fd.get(), 0600) == 0 && FileIo::writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (!written)
        *reason = FileIo::systemError();
    // close() can still report a write error. release() empties the holder first, so its
    // destructor does not close the same number again.
    if (::close(fd.release()) != 0 && written) {
        written = false;
        *reason = FileIo::systemError();
    }
    if (!written) {
        ::unlinkat(dir.get(), QFile::encodeName(QFileInfo(target).fileName()).constData(), 0);
        return false;
    }
    if (path)
        *path = target;
    // Reached only once the new copy is written, so a failed save costs no older version.
    prune();
    return true;
}

void FileBackups::prune() const
{
    const QVector<Entry> existing = entries();
    // Entries run newest first: with 30 kept and 31 found, only index 30, the oldest, goes.
    for (int i = kept; i < existing.size(); ++i)
        QFile::remove(existing.at(i).path);
}
