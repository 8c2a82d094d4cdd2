#pragma once

#include <QStringList>

namespace OrvoAdmin {

// Queries the Debian package database.
class PackageManager
{
public:
    // The installed versions of `package`; empty when it is not installed or
    // the query cannot run.
    static QStringList getInstalledPackagesVersions(const QString &package);
};

} // namespace OrvoAdmin
