/*
 * Writes the proposed contents to temporary files beside the main file, has dhcpd test them and
 * turns the way the process ended into a report. The runner holds the settings and offers blocking
 * calls, each of which creates a run for one check. A run works either blocking through run() or
 * by signal through start(). Both prepare the files and the command first, and remove the files
 * once the command has ended and before the report is handed over.
 */
#include "check/dhcpdcheckrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// `.dhcpd.conf.check-XXXXXX` for dhcpd.conf; QTemporaryFile fills in the Xs.
QString candidateTemplate(const QString &directory, const QString &target)
{
    return QDir(directory).filePath(QLatin1Char('.') + QFileInfo(target).fileName() + QLatin1String(".check-XXXXXX"));
}

} // namespace

DhcpdCheckRunner::DhcpdCheckRunner(const QString &program)
    : path(program)
{
}

QStringList DhcpdCheckRunner::checkArguments(const QString &file) const
{
    QStringList arguments{QStringLiteral("-t"), QStringLiteral("-cf"), file};
    if (dhcpv6)
        arguments.prepend(QStringLiteral("-6"));
    return arguments;
}

bool DhcpdCheckRunner::isAvailable() const
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

DhcpdCheckReport DhcpdCheckRunner::checkBytes(const QByteArray &bytes, const QString &target,
                                              const std::function<void()> &whileRunning) const
{
    // Target is both the main file and the only key, so its candidate is passed by name and
    // nothing has to be bound.
    return checkFiles(target, {{target, bytes}}, whileRunning);
}

DhcpdCheckReport DhcpdCheckRunner::checkFiles(const QString &mainFile, const QMap<QString, QByteArray> &candidates,
                                              const std::function<void()> &whileRunning) const
{
    return DhcpdCheckRun(*this, mainFile, candidates).run(whileRunning);
}

DhcpdCheckReport DhcpdCheckRunner::checkFile(const QString &file) const
{
    // Without candidates checkedPath stays the main file itself, and dhcpd reads what is on disk.
    return checkFiles(file, {});
}

void DhcpdCheckRunner::removeLeftovers(const QString &directory)
{
    static const QRegularExpression candidate(QStringLiteral("^\\..+\\.check-[A-Za-z0-9]{6}$"));
    const QDir dir(directory);
    // Hidden is needed because the names start with a dot, as in .dhcpd.conf.check-a1B2c3.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!candidate.match(name).hasMatch())
            continue;
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        struct stat info;
        // Not a link, nor anybody else's file that merely looks like one.
        if (::lstat(file.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == 0)
            ::unlink(file.constData());
    }
}

// The runner is copied, so later changes to its timeout or protocol do not touch this run. The
// main file's path is made absolute because prepare() compares it with the absolute paths of the
// candidates.
DhcpdCheckRun::DhcpdCheckRun(const DhcpdCheckRunner &runner, const QString &mainFile,
                             const QMap<QString, QByteArray> &candidates, QObject *parent)
    : QObject(parent)
    , runner(runner)
    , mainFile(QFileInfo(mainFile).absoluteFilePath())
    , candidates(candidates)
{
}

DhcpdCheckRun::~DhcpdCheckRun()
{
    cancel();
}

// A returned report means that the run ends here, and the caller then removes the candidates
// already written. An empty optional means that the command is ready to start.
std::optional<DhcpdCheckReport> DhcpdCheckRun::prepare()
{
    if (!runner.isAvailable())
        return DhcpdCheckReport::notChecked(tr("%1 is not installed").arg(runner.program()));
    const QString directory = QFileInfo(mainFile).absolutePath();
    checkedPath = mainFile;
    QVector<ExternalCommand::Bind> binds;
    for (auto it = candidates.cbegin(); it != candidates.cend(); ++it) {
        auto file = std::make_unique<QTemporaryFile>(candidateTemplate(directory, it.key()));
        // The order matters: access is narrowed to the owner before any content is written, and
        // the flush makes the bytes visible to dhcpd, which is another process. A file that fails
        // here is not yet in the list and is removed as its pointer goes out of scope.
        if (!file->open() || !file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || file->write(it.value()) != it.value().size() || !file->flush())
            return DhcpdCheckReport::notChecked(
                tr("cannot write a file to check in %1: %2").arg(directory, file->errorString()));
        if (QFileInfo(it.key()).absoluteFilePath() == mainFile)
            checkedPath = file->fileName();
        else
            binds.append({file->fileName(), it.key()});
        // Holding the object keeps the file on disk, since QTemporaryFile removes it when
        // destroyed.
        files.push_back(std::move(file));
    }
    command = new ExternalCommand(runner.program(), runner.checkArguments(checkedPath), this);
    command->setTimeout(runner.timeout());
    command->setBinds(binds);
    return std::nullopt;
}

void DhcpdCheckRun::start()
{
    if (const std::optional<DhcpdCheckReport> early = prepare()) {
        removeCandidates();
        const DhcpdCheckReport report = *early;
        // Queued so that finished() comes after start() has returned, as it does for a real run.
        // If this object is destroyed first, the call is dropped.
        QMetaObject::invokeMethod(
            this, [this, report] { emit finished(report); }, Qt::QueuedConnection);
        return;
    }
    connect(command, &ExternalCommand::finished, this, [this](const ExternalCommand::Result &result) {
        const DhcpdCheckReport report = reportOf(result);
        removeCandidates();
        // Emitted last, so the candidates are already gone when a receiver acts on the report.
        emit finished(report);
    });
    command->start();
}

DhcpdCheckReport DhcpdCheckRun::run(const std::function<void()> &whileRunning)
{
    const std::optional<DhcpdCheckReport> early = prepare();
    const DhcpdCheckReport report = early ? *early : reportOf(command->run(whileRunning));
    removeCandidates();
    return report;
}

void DhcpdCheckRun::cancel()
{
    // There is no command before prepare() has succeeded. When there is one, it is stopped before
    // the files it reads are removed.
    if (command)
        command->cancel();
    removeCandidates();
}

bool DhcpdCheckRun::isRunning() const
{
    return command && command->isRunning();
}

void DhcpdCheckRun::removeCandidates()
{
    files.clear();
}

DhcpdCheckReport DhcpdCheckRun::reportOf(const ExternalCommand::Result &result) const
{
    const QString program = runner.program();
    switch (result.outcome) {
    // Finished says nothing about the verdict; the exit code passed on below decides between
    // accepted and refused.
    case ExternalCommand::Result::Finished:
        break;
    case ExternalCommand::Result::FailedToStart:
        return DhcpdCheckReport::notChecked(tr("%1 could not be started: %2").arg(program, result.errorString));
    case ExternalCommand::Result::TimedOut:
        // Only this case marks the report as unfinished. A failed start or a crash stays a plain
        // NotChecked, which addRefusals() can still turn into Refused.
        return DhcpdCheckReport::timedOut(result.errorString);
    case ExternalCommand::Result::Crashed:
        return DhcpdCheckReport::notChecked(tr("%1 crashed").arg(program));
    }
    // dhcpd says everything on standard error.
    return DhcpdCheckReport::fromServerOutput(result.exitCode, QString::fromUtf8(result.errorOutput + result.output),
                                              checkedPath, mainFile);
}
