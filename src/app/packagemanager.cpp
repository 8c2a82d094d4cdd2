/*
 * Asks dpkg-query for the state of a package and turns its output into a list of version strings.
 * The blocking and the callback form share one argument list and one parser, so the same output
 * gives the same answer in both. The callback form returns before the answer is there and delivers
 * it from the event loop.
 */
#include "app/packagemanager.h"

#include "process/externalcommand.h"

namespace OrvoAdmin {

namespace {

// One line per installed architecture: "<status> <version>".
QStringList queryArguments(const QString &package)
{
    // The "--" keeps a package name that begins with a dash from being taken as an option.
    return {QStringLiteral("--show"), QStringLiteral("--showformat=${db:Status-Status} ${Version}\\n"),
            QStringLiteral("--"), package};
}

QStringList installedVersions(const ExternalCommand::Result &result)
{
    if (result.outcome != ExternalCommand::Result::Finished)
        return {};
    QStringList versions;
    const QList<QByteArray> lines = result.output.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        // "installed 4.4.1-2" has two fields and is kept; "not-installed " trims to one field and
        // is dropped, as is "config-files 4.4.1-2".
        if (fields.size() == 2 && fields.at(0) == "installed" && !fields.at(1).isEmpty())
            versions.append(QString::fromUtf8(fields.at(1)));
    }
    return versions;
}

} // namespace

QStringList PackageManager::getInstalledPackagesVersions(const QString &package)
{
    return installedVersions(ExternalCommand::run(ExternalCommand::DpkgQuery, queryArguments(package)));
}

void PackageManager::queryInstalledVersions(const QString &package, QObject *context,
                                            const std::function<void(const QStringList &)> &answer)
{
    auto *command = new ExternalCommand(ExternalCommand::DpkgQuery, queryArguments(package), context);
    command->setObjectName(QStringLiteral("packageQuery"));
    // Queued: a command still running when `context` goes finishes inside its
    // destructor, when `context` is half destroyed; the queued answer is dropped.
    qRegisterMetaType<ExternalCommand::Result>();
    QObject::connect(
        command, &ExternalCommand::finished, context,
        [command, answer](const ExternalCommand::Result &result) {
            answer(installedVersions(result));
            command->deleteLater();
        },
        Qt::QueuedConnection);
    command->start();
}

} // namespace OrvoAdmin
