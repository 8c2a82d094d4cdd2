#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The descriptor-level steps the writers share.
namespace FileIo {

// Closes the descriptor it holds when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : value(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor(Descriptor &&other) noexcept
        : value(other.release())
    {
    }
    Descriptor &operator=(Descriptor &&other) noexcept;

    int get() const { return value; }
    bool isValid() const { return value >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int value;
};

QString systemError(int code);
QString systemError();

// The whole of `bytes` from the start of the file.
bool writeAll(int fd, const QByteArray &bytes);
bool readAll(int fd, QByteArray *bytes);

// `path` opened to be read without waiting: a FIFO or a device would hold
// the reader in open() or read(), so only a regular file is kept. Invalid
// when it cannot be opened (errno says why) or is no regular file
// (`notRegular` set).
Descriptor openRegularFile(const QString &path, bool *notRegular);

// A file that did not exist before, opened for writing: never through a
// symbolic link, never one someone else made. `mode` is narrowed by the umask.
int createExclusive(int directoryFd, const QByteArray &name, mode_t mode);
// The same under a fresh name "<prefix>XXXXXX"; `name` receives it.
int createTemporary(int directoryFd, const QByteArray &prefix, QByteArray *name);

} // namespace FileIo
