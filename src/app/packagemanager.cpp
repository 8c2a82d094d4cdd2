#include "packagemanager.h"

#include <QProcess>
#include <QStandardPaths>

namespace OrvoAdmin {

QStringList PackageManager::getInstalledPackagesVersions(const QString &package)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (program.isEmpty())
        return {};
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    // One line per installed architecture: "<status> <version>".
    query.start(program, {QStringLiteral("--show"), QStringLiteral("--showformat=${db:Status-Status} ${Version}\\n"),
                          QStringLiteral("--"), package});
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    QStringList versions;
    const QList<QByteArray> lines = query.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() == 2 && fields.at(0) == "installed" && !fields.at(1).isEmpty())
            versions.append(QString::fromUtf8(fields.at(1)));
    }
    return versions;
}

} // namespace OrvoAdmin
