#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// The one way the program writes a file. It is replaced whole or not at all:
// the new bytes go to a temporary file beside it, which takes the old file's
// owner, mode, ACL and extended attributes and is then renamed over it.
// Before that, the old version is kept in a backup directory when one is set.
// A file that is a mount point cannot be renamed over; it is rewritten in
// place instead.
//
// Root writes where others may have prepared the ground, so the path is
// walked one name at a time through directory descriptors:
// - a symbolic link is followed only when root (or the writer itself) owns it
//   and nobody else can write the directory it is in, as an administrator's
//   link to a dhcpd.conf kept elsewhere; any other is refused;
// - in a directory that someone besides root and the file's owner can write
//   (/tmp, a directory of another user) only a new file is made, exclusively;
//   a file already there may be someone else's and is refused;
// - a new file is 0600 (or the mode set with setNewFileMode()), or 0640 for
//   the group set with setNewFileGroup().
class SafeFileWriter
{
public:
    explicit SafeFileWriter(const QString &path);

    // Where earlier versions are kept (see FileBackups); empty for none.
    void setBackupDirectory(const QString &directory);
    // Takes away every permission of "others" (the file holds a secret).
    void setPrivate(bool on);
    // A new file is made 0640 for this group, when it exists: the program
    // that reads the file runs as that group.
    void setNewFileGroup(const QString &group);
    // The mode of a new file made without a group (0600 unless set): a
    // configuration the server's tools read as any user, like /etc/dhcp's own.
    void setNewFileMode(mode_t mode);
    // A file of secrets the program makes itself: root's own and 0600 (0640
    // for the group of setNewFileGroup()) whatever was at its name before,
    // and a link there is replaced, not followed. Where others can write,
    // the rules above still hold.
    void setOwnerOnly(bool on);

    bool write(const QByteArray &bytes);

    // Why the last write() failed, one sentence.
    QString errorString() const { return reason; }
    // The copy of the previous version the last write() took, if any.
    QString backupPath() const { return backup; }

private:
    struct Place;

    bool fail(const QString &why);
    bool failWithErrno(const QString &what);
    bool resolve(Place *place);
    bool trustedLink(int directoryFd, const struct stat &link) const;
    bool othersMayWrite(const struct stat &directory, uid_t owner) const;
    bool keepBackup(int oldFd);
    bool prepare(int oldFd, int newFd, bool replacing);
    bool replace(const Place &place, const QByteArray &bytes);
    bool createAlone(const Place &place, const QByteArray &bytes);
    bool replaceInPlace(const Place &place, const QByteArray &bytes);

    QString path;
    QString backupDirectory;
    QString newFileGroup;
    mode_t newFileMode = 0600;
    bool privateFile = false;
    bool ownerOnly = false;
    QString reason;
    QString backup;
};
