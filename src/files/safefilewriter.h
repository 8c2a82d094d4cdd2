#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file whole or not at all: the new bytes go to a temporary file
// beside it, which takes the old file's owner, mode, ACL and extended
// attributes and is then renamed over it. Before that, the old version is
// kept in a backup directory when one is set. A file that is a mount point
// cannot be renamed over; it is rewritten in place instead.
class SafeFileWriter
{
public:
    explicit SafeFileWriter(const QString &path);

    // Where earlier versions are kept (see FileBackups); empty for none.
    void setBackupDirectory(const QString &directory);
    // Takes away every permission of "others" (the file holds a secret).
    void setPrivate(bool on);
    // Mode 0600 whatever the old file had: a file of secrets the program
    // itself writes.
    void setOwnerOnly(bool on);

    bool write(const QByteArray &bytes);

    // Why the last write() failed, one sentence.
    QString errorString() const { return reason; }
    // The copy of the previous version the last write() took, if any.
    QString backupPath() const { return backup; }

private:
    bool fail(const QString &why);
    bool failWithErrno(const QString &what);
    bool prepare(int oldFd, int newFd, bool replacing);
    bool replaceInPlace(const QString &target, const QByteArray &bytes);

    QString path;
    QString backupDirectory;
    bool privateFile = false;
    bool ownerOnly = false;
    QString reason;
    QString backup;
};
