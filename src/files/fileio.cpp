/*
 * Wraps POSIX descriptor calls for opening, exclusive creation, complete reads and writes, and
 * error text. Descriptor owns one number and closes it unless release() hands it on. Failed system
 * calls leave their cause in errno, so a caller must turn it into text with systemError() before
 * another call changes it.
 */
#include "files/fileio.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace FileIo {

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

int Descriptor::release()
{
    const int fd = value;
    value = -1;
    return fd;
}

void Descriptor::reset(int fd)
{
    if (value >= 0)
        ::close(value);
    value = fd;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(strerror(code));
}

QString systemError()
{
    return systemError(errno);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    off_t offset = 0;
    while (left > 0) {
        // pwrite() takes its own offset, so writing starts at byte 0 wherever the descriptor
        // stands. After a short write of 4096 out of 10000 bytes, the next round sends the
        // remaining 5904 from offset 4096.
        const ssize_t written = ::pwrite(fd, data, size_t(left), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A zero return sets no errno, so one is supplied for the caller's message.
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

Descriptor openRegularFile(const QString &path, bool *notRegular)
{
    *notRegular = false;
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isValid())
        return fd;
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) {
        // reset() calls close(), which may overwrite the errno the caller reads.
        const int code = errno;
        fd.reset();
        errno = code;
        return fd;
    }
    if (!S_ISREG(info.st_mode)) {
        *notRegular = true;
        return Descriptor();
    }
    return fd;
}

bool readAll(int fd, QByteArray *bytes)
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

int createExclusive(int directoryFd, const QByteArray &name, mode_t mode)
{
    return ::openat(directoryFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int createTemporary(int directoryFd, const QByteArray &prefix, QByteArray *name)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = prefix;
        // sizeof counts the closing NUL, so 62 characters remain and bounded() yields 0 to 61.
        for (int i = 0; i < 6; ++i)
            name->append(Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))]);
        const int fd = createExclusive(directoryFd, *name, 0600);
        // Only a taken name is worth another draw; other errors return at once.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace FileIo
