#include "app/packagemanager.h"

#include "process/externalcommand.h"

namespace OrvoAdmin {

QStringList PackageManager::getInstalledPackagesVersions(const QString &package)
{
    // One line per installed architecture: "<status> <version>".
    const ExternalCommand::Result result = ExternalCommand::run(
        ExternalCommand::DpkgQuery,
        {QStringLiteral("--show"), QStringLiteral("--showformat=${db:Status-Status} ${Version}\\n"),
         QStringLiteral("--"), package});
    if (result.outcome != ExternalCommand::Result::Finished)
        return {};
    QStringList versions;
    const QList<QByteArray> lines = result.output.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() == 2 && fields.at(0) == "installed" && !fields.at(1).isEmpty())
            versions.append(QString::fromUtf8(fields.at(1)));
    }
    return versions;
}

} // namespace OrvoAdmin
