#include "app/rootenvironment.h"

#include "paths/paths.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray RootEnvironment::rootHome()
{
    const struct passwd *root = getpwuid(0);
    if (root && root->pw_dir && root->pw_dir[0] == '/')
        return QByteArray(root->pw_dir);
    return QByteArrayLiteral("/root");
}

// A runtime directory is only ours when root owns it and nobody else may enter.
static bool isPrivateRootDirectory(const QByteArray &path)
{
    struct stat info
    {
    };
    return path.startsWith('/') && lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == 0
        && (info.st_mode & 0077) == 0;
}

// A locale name with a slash is a path glibc loads locale data from.
static bool isLocaleName(const QByteArray &value)
{
    return !value.contains('/');
}

static bool isKept(const QByteArray &name, const QByteArray &value)
{
    if (name == "DISPLAY" || name == "XAUTHORITY" || name == "WAYLAND_DISPLAY" || name == "TERM")
        return true;
    if (name == "LANG" || name == "LANGUAGE" || name.startsWith("LC_"))
        return isLocaleName(value);
    if (name == "XDG_RUNTIME_DIR")
        return isPrivateRootDirectory(value);
    // Anything after the name ("vnc:port=5900", "xcb:...") is an option of the plugin.
    if (name == "QT_QPA_PLATFORM")
        return value == "xcb" || value == "wayland" || value == "offscreen";
    return false;
}

QList<QByteArray> RootEnvironment::allowed(const QList<QByteArray> &entries)
{
    QList<QByteArray> kept;
    for (const QByteArray &entry : entries) {
        const int equals = entry.indexOf('=');
        if (equals > 0 && isKept(entry.left(equals), entry.mid(equals + 1)))
            kept.append(entry);
    }
    // The user's PATH would choose the programs root runs, the user's HOME
    // where root keeps its settings and caches.
    kept.append("PATH=" + Dhcp::SystemPath.toLatin1());
    kept.append("HOME=" + rootHome());
    return kept;
}

void RootEnvironment::apply()
{
    QList<QByteArray> entries;
    for (char **entry = environ; entry && *entry; ++entry)
        entries.append(QByteArray(*entry));
    const QList<QByteArray> kept = allowed(entries);
    clearenv();
    for (const QByteArray &entry : kept) {
        const int equals = entry.indexOf('=');
        setenv(entry.left(equals).constData(), entry.mid(equals + 1).constData(), 1);
    }
}
