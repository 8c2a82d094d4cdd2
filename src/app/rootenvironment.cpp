#include "app/rootenvironment.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>

QList<QByteArray> RootEnvironment::pluginPathVariables()
{
    return {QByteArrayLiteral("QT_PLUGIN_PATH"), QByteArrayLiteral("QT_QPA_PLATFORM_PLUGIN_PATH")};
}

QList<QByteArray> RootEnvironment::userDirectoryVariables()
{
    return {QByteArrayLiteral("XDG_CONFIG_HOME"), QByteArrayLiteral("XDG_CACHE_HOME"),
            QByteArrayLiteral("XDG_DATA_HOME"), QByteArrayLiteral("XDG_STATE_HOME")};
}

QByteArray RootEnvironment::rootHome()
{
    const struct passwd *root = getpwuid(0);
    if (root && root->pw_dir && root->pw_dir[0] == '/')
        return QByteArray(root->pw_dir);
    return QByteArrayLiteral("/root");
}

// A runtime directory is only ours when root owns it and nobody else may enter.
static bool isPrivateRootDirectory(const char *path)
{
    struct stat info {};
    return path && path[0] == '/' && lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == 0
        && (info.st_mode & 0077) == 0;
}

void RootEnvironment::apply()
{
    for (const QByteArray &name : pluginPathVariables())
        unsetenv(name.constData());
    // A kept HOME is the starting user's: settings, caches and Qt's own files
    // would be written by root through whatever the user put there.
    setenv("HOME", rootHome().constData(), 1);
    for (const QByteArray &name : userDirectoryVariables())
        unsetenv(name.constData());
    // Without it Qt makes its own private directory under /tmp.
    if (!isPrivateRootDirectory(getenv("XDG_RUNTIME_DIR")))
        unsetenv("XDG_RUNTIME_DIR");
}
