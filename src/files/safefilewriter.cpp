#include "files/safefilewriter.h"

#include "files/filebackups.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SafeFileWriter", text);
}

QString systemError(int code = errno)
{
    return QString::fromLocal8Bit(strerror(code));
}

bool writeAllAt(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    off_t offset = 0;
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(left), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
        offset += written;
    }
    return true;
}

bool readAllFrom(int fd, QByteArray *bytes)
{
    bytes->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes->append(buffer, int(got));
    }
}

// A POSIX ACL is the attribute "system.posix_acl_access", so this keeps it
// with the others. A dropped ACL is no small loss: the group bits would then
// come from the ACL mask and could open a secret to a group it was denied.
bool copyAttributes(int from, int to, QString *failed)
{
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    QByteArray names(int(size), '\0');
    const ssize_t listed = ::flistxattr(from, names.data(), size_t(names.size()));
    if (listed < 0)
        return false;
    for (const char *name = names.constData(); name < names.constData() + listed; name += strlen(name) + 1) {
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        QByteArray value(int(qMax<ssize_t>(length, 0)), '\0');
        const ssize_t got = length < 0 ? -1 : ::fgetxattr(from, name, value.data(), size_t(value.size()));
        if (got < 0 || ::fsetxattr(to, name, value.constData(), size_t(got), 0) != 0) {
            *failed = QString::fromLatin1(name);
            return false;
        }
    }
    return true;
}

mode_t creationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

SafeFileWriter::SafeFileWriter(const QString &path)
    : path(path)
{
}

void SafeFileWriter::setBackupDirectory(const QString &directory)
{
    backupDirectory = directory;
}

void SafeFileWriter::setPrivate(bool on)
{
    privateFile = on;
}

void SafeFileWriter::setOwnerOnly(bool on)
{
    ownerOnly = on;
}

bool SafeFileWriter::fail(const QString &why)
{
    reason = why;
    return false;
}

bool SafeFileWriter::failWithErrno(const QString &what)
{
    return fail(what.isEmpty() ? systemError() : what + QStringLiteral(": ") + systemError());
}

// Owner first (a change of owner may clear mode bits), then the attributes
// (an ACL sets the group bits), then the mode itself.
bool SafeFileWriter::prepare(int oldFd, int newFd, bool replacing)
{
    struct stat old {}, fresh {};
    if (::fstat(newFd, &fresh) != 0 || (replacing && ::fstat(oldFd, &old) != 0))
        return failWithErrno(QString());
    mode_t mode = replacing ? (old.st_mode & 07777) : creationMode();
    if (privateFile)
        mode &= ~mode_t(S_IRWXO);
    if (ownerOnly)
        mode = S_IRUSR | S_IWUSR;
    if (replacing && !ownerOnly && (old.st_uid != fresh.st_uid || old.st_gid != fresh.st_gid)) {
        // Only root may hand the file back to its owner; anyone else writes as himself.
        if (::fchown(newFd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            return failWithErrno(QString());
    }
    QString attribute;
    if (replacing && !ownerOnly && !copyAttributes(oldFd, newFd, &attribute))
        return failWithErrno(tr("Cannot keep the attribute %1").arg(attribute));
    if (::fchmod(newFd, mode) != 0)
        return failWithErrno(QString());
    return true;
}

bool SafeFileWriter::write(const QByteArray &bytes)
{
    reason.clear();
    backup.clear();
    // A symbolic link stays a link; the file it points to is replaced. Not
    // so for a file of secrets: what another user planted at its name (a
    // link, a file of theirs) is replaced by the program's own.
    const QFileInfo info(path);
    const QString target = info.exists() && !ownerOnly ? info.canonicalFilePath() : path;
    const QByteArray targetName = QFile::encodeName(target);

    const int oldFd = ::open(targetName.constData(), O_RDONLY | O_CLOEXEC | (ownerOnly ? O_NOFOLLOW : 0));
    if (oldFd < 0 && errno != ENOENT && !(ownerOnly && errno == ELOOP))
        return failWithErrno(QString());
    const bool replacing = oldFd >= 0;
    struct Closer {
        int fd;
        ~Closer()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } oldCloser{oldFd};

    if (replacing && !backupDirectory.isEmpty()) {
        QByteArray previous;
        if (!readAllFrom(oldFd, &previous))
            return failWithErrno(QString());
        QString why;
        if (!FileBackups(backupDirectory, info.fileName()).keep(previous, &why, &backup))
            return fail(tr("Cannot keep a copy of the previous version in %1: %2").arg(backupDirectory, why));
    }

    QByteArray temporary = QFile::encodeName(QFileInfo(target).path()) + "/." + QFile::encodeName(QFileInfo(target).fileName())
        + ".XXXXXX";
    const int newFd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (newFd < 0)
        return failWithErrno(QString());
    bool done = prepare(oldFd, newFd, replacing);
    if (done && !(writeAllAt(newFd, bytes) && ::fsync(newFd) == 0))
        done = failWithErrno(QString());
    if (::close(newFd) != 0 && done)
        done = failWithErrno(QString());
    if (done && ::rename(temporary.constData(), targetName.constData()) != 0) {
        if (errno == EBUSY && replacing && !ownerOnly) {
            ::unlink(temporary.constData());
            return replaceInPlace(target, bytes);
        }
        done = failWithErrno(QString());
    }
    if (!done) {
        ::unlink(temporary.constData());
        return false;
    }
    // The rename itself reaches the disk with the directory.
    const int dirFd = ::open(QFile::encodeName(QFileInfo(target).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// A bind-mount target (containers, some configuration tools) cannot be
// renamed over. The space is reserved first, so a full disk leaves the old
// text untouched; owner, mode and attributes stay those of the file.
bool SafeFileWriter::replaceInPlace(const QString &target, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    auto failInPlace = [&](int code) {
        const QString why = tr("Cannot rewrite the file in place: %1.").arg(systemError(code));
        return fail(backup.isEmpty() ? why : why + QLatin1Char(' ') + tr("The previous version is kept in %1.").arg(backup));
    };
    if (fd < 0)
        return failInPlace(errno);
    struct stat st {};
    bool done = ::fstat(fd, &st) == 0;
    if (done && bytes.size() > st.st_size) {
        const int code = ::posix_fallocate(fd, 0, bytes.size());
        if (code != 0 && code != EOPNOTSUPP && code != EINVAL) {
            ::close(fd);
            return failInPlace(code);
        }
    }
    if (done && privateFile && (st.st_mode & S_IRWXO))
        done = ::fchmod(fd, st.st_mode & 07777 & ~mode_t(S_IRWXO)) == 0;
    done = done && writeAllAt(fd, bytes) && ::ftruncate(fd, bytes.size()) == 0 && ::fsync(fd) == 0;
    const int code = errno;
    if (::close(fd) != 0 && done)
        return failInPlace(errno);
    return done ? true : failInPlace(code);
}
