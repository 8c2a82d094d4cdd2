/*
 * Makes a configured copy of a script appear at the path of a system program. install() writes the
 * copy into the scratch directory, which must already exist, and makes it executable. It then
 * binds the copy over a target that exists, or overlays the target's directory and creates the
 * file there.
 */
#include "standins.h"

#include "privatemounts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace StandIns {

// An overlay lets a file appear in a directory of the host without writing to it.
static bool overlayDirectory(const QString &dir, const QString &scratchDir)
{
    static QSet<QString> overlaid;
    if (overlaid.contains(dir))
        return true;
    const QString base = QDir(scratchDir).filePath(QStringLiteral("overlay-") + QFileInfo(dir).fileName());
    // The upper and work directories must be on one file system that is not an overlay.
    if (!QDir().mkpath(base) || mount("tmpfs", QFile::encodeName(base).constData(), "tmpfs", 0, nullptr) != 0
        || !QDir().mkpath(base + QStringLiteral("/upper")) || !QDir().mkpath(base + QStringLiteral("/work"))) {
        qWarning() << "cannot prepare an overlay of" << dir << strerror(errno);
        return false;
    }
    const QByteArray options = "lowerdir=" + QFile::encodeName(dir) + ",upperdir=" + QFile::encodeName(base)
        + "/upper,workdir=" + QFile::encodeName(base) + "/work";
    if (mount("overlay", QFile::encodeName(dir).constData(), "overlay", 0, options.constData()) != 0) {
        qWarning() << "cannot overlay" << dir << strerror(errno);
        return false;
    }
    // Recorded only after the mount succeeded, so a failed attempt is made again by the next call.
    overlaid.insert(dir);
    return true;
}

bool install(const QString &script, const QString &target, const QString &scratchDir, const Settings &settings)
{
    if (!PrivateMounts::isPrivate()) {
        qWarning() << "refusing to put a stand-in at" << target << "outside a private mount namespace";
        return false;
    }
    QFile source(script);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = source.readAll();
    // The "#!" line has to stay first. With "#!/bin/sh" the newline is at 9, and the exports go in
    // at 10.
    const int firstLineEnd = text.indexOf('\n') + 1;
    QByteArray exports;
    // Single quotes keep the shell from expanding spaces or '$' in a value, but a value must not
    // contain a single quote itself.
    for (const auto &setting : settings)
        exports += "export " + setting.first + "='" + setting.second + "'\n";
    text.insert(firstLineEnd, exports);

    const QString copy = QDir(scratchDir).filePath(QFileInfo(target).fileName());
    // Removing an earlier copy gives the new one a file of its own; writing into the old one would
    // change it wherever it is still bound.
    QFile::remove(copy);
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return false;
    // Closing comes before use because the kernel refuses to execute a file that is open for
    // writing.
    out.close();
    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (!out.setPermissions(executable))
        return false;

    // A bind needs something to be mounted on, so a missing target takes the overlay instead.
    if (QFileInfo::exists(target))
        return PrivateMounts::bind(copy, target);
    if (!overlayDirectory(QFileInfo(target).absolutePath(), scratchDir))
        return false;
    return QFile::copy(copy, target) && QFile::setPermissions(target, executable);
}

} // namespace StandIns
