#include "files/safefilewriter.h"

#include "files/filebackups.h"
#include "files/fileio.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QVarLengthArray>

#include <fcntl.h>
#include <grp.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

using FileIo::Descriptor;
using FileIo::systemError;

namespace {

// The kernel's own limit on links in one path.
const int MaxLinks = 40;

QString tr(const char *text)
{
    return QCoreApplication::translate("SafeFileWriter", text);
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

bool groupId(const QString &name, gid_t *gid)
{
    QVarLengthArray<char, 4096> buffer(4096);
    struct group entry
    {
    };
    struct group *found = nullptr;
    const QByteArray encoded = name.toLocal8Bit();
    while (::getgrnam_r(encoded.constData(), &entry, buffer.data(), size_t(buffer.size()), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found)
        return false;
    *gid = found->gr_gid;
    return true;
}

QList<QByteArray> namesOf(const QByteArray &path)
{
    QList<QByteArray> names = path.split('/');
    names.removeAll(QByteArray());
    names.removeAll(QByteArrayLiteral("."));
    return names;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

// Where the path leads: the directory, held open, and the name in it.
struct SafeFileWriter::Place
{
    Descriptor directory;
    struct stat directoryStat
    {
    };
    QByteArray name;
    QString shown; // the file as reached, for messages
    bool exists = false;
    struct stat file
    {
    };
};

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

void SafeFileWriter::setNewFileGroup(const QString &group)
{
    newFileGroup = group;
}

void SafeFileWriter::setNewFileMode(mode_t mode)
{
    newFileMode = mode & 0777;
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

// One name at a time from "/", each directory opened without following a
// link, so nothing judged here can be swapped before it is used.
bool SafeFileWriter::resolve(Place *place)
{
    const QByteArray absolute = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    QList<QByteArray> pending = namesOf(absolute);
    Descriptor directory(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    QByteArray where; // the directory reached, for messages
    int links = 0;
    if (pending.isEmpty()) {
        errno = EISDIR;
        return failWithErrno(path);
    }
    while (directory.isValid()) {
        const QByteArray name = pending.takeFirst();
        const QString shown = QFile::decodeName(where + '/' + name);
        struct stat st
        {
        };
        const bool found = ::fstatat(directory.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!found && (errno != ENOENT || !pending.isEmpty()))
            return failWithErrno(shown);
        if (found && S_ISLNK(st.st_mode) && !(ownerOnly && pending.isEmpty())) {
            if (!trustedLink(directory.get(), st))
                return fail(tr("'%1' is a symbolic link that someone other than root can change; it is not followed.")
                                .arg(shown));
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t length =
                ::readlinkat(directory.get(), name.constData(), target.data(), size_t(target.size()));
            if (length < 0 || ++links > MaxLinks) {
                if (length >= 0)
                    errno = ELOOP;
                return failWithErrno(shown);
            }
            target.truncate(int(length));
            pending = namesOf(target) + pending;
            if (target.startsWith('/')) {
                directory.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                where.clear();
            }
            if (pending.isEmpty()) {
                errno = EISDIR;
                return failWithErrno(shown);
            }
            continue;
        }
        if (pending.isEmpty()) {
            place->name = name;
            place->shown = shown;
            place->exists = found;
            place->file = st;
            if (::fstat(directory.get(), &place->directoryStat) != 0)
                return failWithErrno(shown);
            place->directory = std::move(directory);
            return true;
        }
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return failWithErrno(shown);
        }
        directory.reset(::openat(directory.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (name == "..")
            where.truncate(qMax(0, where.lastIndexOf('/')));
        else
            where += '/' + name;
    }
    return failWithErrno(QFile::decodeName(where.isEmpty() ? QByteArray("/") : where));
}

// An administrator's own link, in a directory only he can change.
bool SafeFileWriter::trustedLink(int directoryFd, const struct stat &link) const
{
    const uid_t me = ::geteuid();
    struct stat directory
    {
    };
    if ((link.st_uid != 0 && link.st_uid != me) || ::fstat(directoryFd, &directory) != 0)
        return false;
    return !othersMayWrite(directory, me);
}

// Group bits count as others' whoever the group is: with an ACL they are its mask.
bool SafeFileWriter::othersMayWrite(const struct stat &directory, uid_t owner) const
{
    if (directory.st_mode & (S_IWGRP | S_IWOTH))
        return true;
    return directory.st_uid != 0 && directory.st_uid != ::geteuid() && directory.st_uid != owner;
}

bool SafeFileWriter::keepBackup(int oldFd)
{
    if (backupDirectory.isEmpty())
        return true;
    QByteArray previous;
    if (!FileIo::readAll(oldFd, &previous))
        return failWithErrno(QString());
    QString why;
    if (!FileBackups(backupDirectory, QFileInfo(path).fileName()).keep(previous, &why, &backup))
        return fail(tr("Cannot keep a copy of the previous version in %1: %2").arg(backupDirectory, why));
    return true;
}

// Owner first (a change of owner may clear mode bits), then the attributes
// (an ACL sets the group bits), then the mode itself.
bool SafeFileWriter::prepare(int oldFd, int newFd, bool replacing)
{
    struct stat old
    {
    }, fresh{};
    if (::fstat(newFd, &fresh) != 0 || (replacing && ::fstat(oldFd, &old) != 0))
        return failWithErrno(QString());
    mode_t mode = replacing ? (old.st_mode & 07777) : ownerOnly ? 0600 : newFileMode;
    gid_t group = 0;
    if (!replacing && !newFileGroup.isEmpty() && groupId(newFileGroup, &group)) {
        if (::fchown(newFd, uid_t(-1), group) != 0)
            return failWithErrno(QString());
        mode = 0640;
    }
    if (privateFile)
        mode &= ~mode_t(S_IRWXO);
    if (replacing && (old.st_uid != fresh.st_uid || old.st_gid != fresh.st_gid)) {
        // Only root may hand the file back to its owner; anyone else writes as himself.
        if (::fchown(newFd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            return failWithErrno(QString());
    }
    QString attribute;
    if (replacing && !copyAttributes(oldFd, newFd, &attribute))
        return failWithErrno(tr("Cannot keep the attribute %1").arg(attribute));
    if (::fchmod(newFd, mode) != 0)
        return failWithErrno(QString());
    return true;
}

bool SafeFileWriter::write(const QByteArray &bytes)
{
    reason.clear();
    backup.clear();
    Place place;
    if (!resolve(&place))
        return false;
    if (place.exists && !S_ISREG(place.file.st_mode) && !(ownerOnly && S_ISLNK(place.file.st_mode)))
        return fail(tr("'%1' is not a regular file.").arg(place.shown));
    if (othersMayWrite(place.directoryStat, place.exists ? place.file.st_uid : ::geteuid())) {
        if (place.exists)
            return fail(tr("'%1' is in a directory that others can write: someone else may have made it, so it is "
                           "not replaced. Choose a new file.")
                            .arg(place.shown));
        return createAlone(place, bytes);
    }
    return replace(place, bytes);
}

bool SafeFileWriter::replace(const Place &place, const QByteArray &bytes)
{
    const int directory = place.directory.get();
    // The new file takes the old one's owner, mode and attributes.
    const bool keeping = place.exists && !ownerOnly;
    Descriptor old;
    if (place.exists && S_ISREG(place.file.st_mode)) {
        // Not blocking: what was judged a file could be a FIFO by now.
        old.reset(::openat(directory, place.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened
        {
        };
        if (!old.isValid() || ::fstat(old.get(), &opened) != 0)
            return failWithErrno(QString());
        if (!S_ISREG(opened.st_mode) || !sameFile(opened, place.file))
            return fail(tr("'%1' changed while it was written; nothing was written.").arg(place.shown));
        if (!keepBackup(old.get()))
            return false;
    }

    QByteArray temporary;
    Descriptor fresh(FileIo::createTemporary(directory, '.' + place.name + '.', &temporary));
    if (!fresh.isValid())
        return failWithErrno(QString());
    bool done = prepare(old.get(), fresh.get(), keeping);
    if (done && !(FileIo::writeAll(fresh.get(), bytes) && ::fsync(fresh.get()) == 0))
        done = failWithErrno(QString());
    if (::close(fresh.release()) != 0 && done)
        done = failWithErrno(QString());
    if (done && ::renameat(directory, temporary.constData(), directory, place.name.constData()) != 0) {
        if (errno == EBUSY && keeping) {
            ::unlinkat(directory, temporary.constData(), 0);
            return replaceInPlace(place, bytes);
        }
        done = failWithErrno(QString());
    }
    if (!done) {
        ::unlinkat(directory, temporary.constData(), 0);
        return false;
    }
    // The rename itself reaches the disk with the directory.
    const Descriptor sync(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (sync.isValid())
        ::fsync(sync.get());
    return true;
}

// Where others can write, a temporary name could be taken over before the
// rename: the file is made under its own name, which must not exist yet.
bool SafeFileWriter::createAlone(const Place &place, const QByteArray &bytes)
{
    const int directory = place.directory.get();
    Descriptor fresh(FileIo::createExclusive(directory, place.name, 0600));
    if (!fresh.isValid())
        return failWithErrno(place.shown);
    struct stat made
    {
    };
    bool done = ::fstat(fresh.get(), &made) == 0 || failWithErrno(QString());
    done = done && prepare(-1, fresh.get(), false);
    if (done && !(FileIo::writeAll(fresh.get(), bytes) && ::fsync(fresh.get()) == 0))
        done = failWithErrno(QString());
    if (::close(fresh.release()) != 0 && done)
        done = failWithErrno(QString());
    struct stat named
    {
    };
    // Only the file made here goes: the name may be someone else's by now.
    if (!done && made.st_ino != 0 && ::fstatat(directory, place.name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(named, made))
        ::unlinkat(directory, place.name.constData(), 0);
    return done;
}

// A bind-mount target (containers, some configuration tools) cannot be
// renamed over. The space is reserved first, so a full disk leaves the old
// text untouched; owner, mode and attributes stay those of the file.
bool SafeFileWriter::replaceInPlace(const Place &place, const QByteArray &bytes)
{
    Descriptor file(::openat(place.directory.get(), place.name.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    const int fd = file.get();
    auto failInPlace = [&](int code) {
        const QString why = tr("Cannot rewrite the file in place: %1.").arg(systemError(code));
        return fail(backup.isEmpty() ? why
                                     : why + QLatin1Char(' ') + tr("The previous version is kept in %1.").arg(backup));
    };
    if (fd < 0)
        return failInPlace(errno);
    struct stat st
    {
    };
    bool done = ::fstat(fd, &st) == 0;
    if (done && bytes.size() > st.st_size) {
        const int code = ::posix_fallocate(fd, 0, bytes.size());
        if (code != 0 && code != EOPNOTSUPP && code != EINVAL)
            return failInPlace(code);
    }
    if (done && privateFile && (st.st_mode & S_IRWXO))
        done = ::fchmod(fd, st.st_mode & 07777 & ~mode_t(S_IRWXO)) == 0;
    done = done && FileIo::writeAll(fd, bytes) && ::ftruncate(fd, bytes.size()) == 0 && ::fsync(fd) == 0;
    const int code = errno;
    if (::close(file.release()) != 0 && done)
        return failInPlace(errno);
    return done ? true : failInPlace(code);
}
