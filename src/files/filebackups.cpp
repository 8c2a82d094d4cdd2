#include "files/filebackups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const QString TimeFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");

QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

bool writeAllTo(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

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
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(baseName)
                                     + QStringLiteral("\\.(\\d{8}T\\d{6}Z)(?:-(\\d+))?$"));
    struct Found {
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
        taken.setTimeSpec(Qt::UTC);
        found.append({{QDir(directory).filePath(name), taken}, match.captured(2).toInt()});
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        if (a.entry.taken != b.entry.taken)
            return a.entry.taken > b.entry.taken;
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
// directory is root's alone, whatever it was before.
bool FileBackups::makeDirectory(QString *reason) const
{
    const QByteArray path = QFile::encodeName(directory);
    const QString parent = QFileInfo(QDir::cleanPath(directory)).path();
    if (!QDir().mkpath(parent) || (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)) {
        *reason = systemError();
        return false;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        *reason = systemError();
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *reason = QCoreApplication::translate("FileBackups", "%1 is not a directory").arg(directory);
        return false;
    }
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
        *reason = systemError();
        return false;
    }
    return true;
}

bool FileBackups::keep(const QByteArray &bytes, QString *reason, QString *path) const
{
    QString why;
    if (!reason)
        reason = &why;
    if (!makeDirectory(reason))
        return false;
    const QVector<Entry> existing = entries();
    if (!existing.isEmpty() && readWhole(existing.first().path) == bytes) {
        if (path)
            *path = existing.first().path;
        return true;
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    int fd = -1;
    QString target;
    for (int sequence = 1; fd < 0 && sequence < 1000; ++sequence) {
        target = pathAt(now, sequence);
        fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *reason = systemError();
        return false;
    }
    bool written = ::fchmod(fd, 0600) == 0 && writeAllTo(fd, bytes) && ::fsync(fd) == 0;
    if (!written)
        *reason = systemError();
    if (::close(fd) != 0 && written) {
        written = false;
        *reason = systemError();
    }
    if (!written) {
        ::unlink(QFile::encodeName(target).constData());
        return false;
    }
    if (path)
        *path = target;
    prune();
    return true;
}

void FileBackups::prune() const
{
    const QVector<Entry> existing = entries();
    for (int i = kept; i < existing.size(); ++i)
        QFile::remove(existing.at(i).path);
}
