/*
 * Changes what a test sees at system paths, through mount calls that stay inside its own mount
 * namespace. The functions that mount, remount or unmount first ask isPrivate() and return false
 * without acting when it says no. A system call that fails becomes a warning with the text of
 * errno, through check().
 */
#include "privatemounts.h"

#include <QDebug>
#include <QFile>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace PrivateMounts {

bool isPrivate()
{
    struct stat own
    {
    }, init{};
    if (stat("/proc/self/ns/mnt", &own) != 0)
        return false;
    // Where pid 1 is hidden (containers), `unshare` has exec'd us from the runner,
    // which stays in the namespace we left.
    if (stat("/proc/1/ns/mnt", &init) != 0
        && stat(QByteArray("/proc/" + QByteArray::number(getppid()) + "/ns/mnt").constData(), &init) != 0)
        return false;
    // Equal inode numbers mean the same namespace. When no process could be found to compare with,
    // the answer was already false, so mounting is refused in doubt.
    return own.st_ino != init.st_ino;
}

static bool check(int rc, const char *what, const QString &target)
{
    if (rc == 0)
        return true;
    qWarning() << what << target << "failed:" << strerror(errno);
    return false;
}

bool bind(const QString &source, const QString &target)
{
    if (!isPrivate()) {
        qWarning() << "refusing to mount over" << target << "outside a private mount namespace";
        return false;
    }
    return check(
        mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND, nullptr),
        "bind", target);
}

bool mountTinyTmpfs(const QString &target, qint64 bytes)
{
    if (!isPrivate()) {
        qWarning() << "refusing to mount over" << target << "outside a private mount namespace";
        return false;
    }
    // 0755 as a system directory is, not tmpfs's own 1777: where others may
    // write, files are only ever created new.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    // The kernel rounds the size up to whole pages: with pages of 4096 bytes, 5000 gives room for
    // 8192.
    return check(mount("tmpfs", QFile::encodeName(target).constData(), "tmpfs", 0, options.constData()), "tmpfs",
                 target);
}

bool makeReadOnly(const QString &target)
{
    if (!isPrivate())
        return false;
    // MS_BIND with MS_REMOUNT changes this one mount only, so the source stays writable through
    // its own path.
    return check(
        mount(nullptr, QFile::encodeName(target).constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr),
        "remount read-only", target);
}

bool unmount(const QString &target)
{
    if (!isPrivate())
        return false;
    // MNT_DETACH takes the mount out of the tree at once, even while files in it are open. Only
    // the topmost mount goes, so stacked ones need a call each.
    return check(umount2(QFile::encodeName(target).constData(), MNT_DETACH), "umount", target);
}

} // namespace PrivateMounts
