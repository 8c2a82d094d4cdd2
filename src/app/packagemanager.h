#pragma once

#include <QStringList>

#include <functional>

class QObject;

namespace OrvoAdmin {

// Queries the Debian package database.
class PackageManager
{
public:
    // The installed versions of `package`; empty when it is not installed or
    // the query cannot run.
    static QStringList getInstalledPackagesVersions(const QString &package);
    // The same without waiting: `answer` gets the versions once dpkg-query has
    // answered, unless `context` is gone by then.
    static void queryInstalledVersions(const QString &package, QObject *context,
                                       const std::function<void(const QStringList &)> &answer);
};

} // namespace OrvoAdmin
