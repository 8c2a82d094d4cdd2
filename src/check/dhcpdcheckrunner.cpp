#include "dhcpdcheckrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

const QString DhcpdCheckRunner::ServerProgram = QStringLiteral("/usr/sbin/dhcpd");

namespace {

// A killed dhcpd is normally gone at once; this only bounds a stuck one.
const int KillWait = 2000;

} // namespace

DhcpdCheckRunner::DhcpdCheckRunner(const QString &program)
    : program(program)
{
}

bool DhcpdCheckRunner::isAvailable() const
{
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

DhcpdCheckReport DhcpdCheckRunner::checkBytes(const QByteArray &bytes, const QString &target) const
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
    return run(candidate.fileName(), targetInfo.absoluteFilePath());
}

DhcpdCheckReport DhcpdCheckRunner::checkFile(const QString &path) const
{
    if (!isAvailable())
        return DhcpdCheckReport::notChecked(tr("%1 is not installed").arg(program));
    return run(path, path);
}

DhcpdCheckReport DhcpdCheckRunner::run(const QString &checkedPath, const QString &shownPath) const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, {QStringLiteral("-t"), QStringLiteral("-cf"), checkedPath});
    if (!process.waitForStarted())
        return DhcpdCheckReport::notChecked(tr("%1 could not be started: %2").arg(program, process.errorString()));
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished(KillWait);
        return DhcpdCheckReport::notChecked(tr("%1 gave no answer within %2 seconds").arg(program).arg(timeout / 1000));
    }
    if (process.exitStatus() == QProcess::CrashExit)
        return DhcpdCheckReport::notChecked(tr("%1 crashed").arg(program));
    return DhcpdCheckReport::fromServerOutput(process.exitCode(), QString::fromUtf8(process.readAll()), checkedPath,
                                              shownPath);
}
