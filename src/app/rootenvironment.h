#pragma once

#include <QByteArray>
#include <QList>

// The environment of a root process started from a user's session (pkexec,
// sudo -E, su -p). Applied before the application object exists, so that
// neither Qt nor the libraries below it load code from, or write state into,
// places the starting user controls.
class RootEnvironment
{
public:
    // Removes the plugin search paths and points the per-user places (home,
    // settings, caches) at root's own home.
    static void apply();

    // Variables that add directories Qt loads plugins from.
    static QList<QByteArray> pluginPathVariables();
    // Variables that move the per-user places away from the home directory.
    static QList<QByteArray> userDirectoryVariables();
    // Root's home directory from the password database.
    static QByteArray rootHome();
};
