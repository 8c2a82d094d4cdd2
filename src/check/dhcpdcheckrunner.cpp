#include "check/dhcpdcheckrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

DhcpdCheckRunner::DhcpdCheckRunner(const QString &program)
    : program(program)
{
}

bool DhcpdCheckRunner::isAvailable() const
{
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

DhcpdCheckReport DhcpdCheckRunner::checkBytes(const QByteArray &bytes, const QString &target,
                                              const std::function<void()> &whileRunning) const
{
    if (!isAvailable())
        return DhcpdCheckReport::notChecked(tr("%1 is not installed").arg(program));
    const QFileInfo targetInfo(target);
    QTemporaryFile candidate(targetInfo.absoluteDir().filePath(QLatin1Char('.') + targetInfo.fileName()
                                                                + QLatin1String(".check-XXXXXX")));
    if (!candidate.open() || !candidate.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || candidate.write(bytes) != bytes.size() || !candidate.flush())
        return DhcpdCheckReport::notChecked(
            tr("cannot write a file to check in %1: %2").arg(targetInfo.absolutePath(), candidate.errorString()));
    return run(candidate.fileName(), targetInfo.absoluteFilePath(), whileRunning);
}

DhcpdCheckReport DhcpdCheckRunner::checkFile(const QString &path) const
{
    if (!isAvailable())
        return DhcpdCheckReport::notChecked(tr("%1 is not installed").arg(program));
    return run(path, path);
}

DhcpdCheckReport DhcpdCheckRunner::run(const QString &checkedPath, const QString &shownPath,
                                       const std::function<void()> &whileRunning) const
{
    ExternalCommand command(program, {QStringLiteral("-t"), QStringLiteral("-cf"), checkedPath});
    command.setTimeout(timeout);
    const ExternalCommand::Result result = command.run(whileRunning);
    switch (result.outcome) {
    case ExternalCommand::Result::Finished:
        break;
    case ExternalCommand::Result::FailedToStart:
        return DhcpdCheckReport::notChecked(tr("%1 could not be started: %2").arg(program, result.errorString));
    case ExternalCommand::Result::TimedOut:
        return DhcpdCheckReport::notChecked(result.errorString);
    case ExternalCommand::Result::Crashed:
        return DhcpdCheckReport::notChecked(tr("%1 crashed").arg(program));
    }
    // dhcpd says everything on standard error.
    return DhcpdCheckReport::fromServerOutput(result.exitCode, QString::fromUtf8(result.errorOutput + result.output),
                                              checkedPath, shownPath);
}
