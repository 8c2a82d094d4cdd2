#include "process/externalcommand.h"

#include "paths/paths.h"

#include <QDir>
#include <QProcess>
#include <QTimer>

const QString ExternalCommand::SystemCtl = QStringLiteral("/usr/bin/systemctl");
const QString ExternalCommand::DpkgQuery = QStringLiteral("/usr/bin/dpkg-query");
const QString ExternalCommand::Dhcpd = QStringLiteral("/usr/sbin/dhcpd");
const QString ExternalCommand::JournalCtl = QStringLiteral("/usr/bin/journalctl");

// A killed program is normally gone at once; this only bounds a stuck one.
static const int KillWait = 5000;

ExternalCommand::ExternalCommand(const QString &program, const QStringList &arguments, QObject *parent)
    : QObject(parent)
    , path(program)
    , args(arguments)
{
    qRegisterMetaType<ExternalCommand::Result>();
}

ExternalCommand::~ExternalCommand()
{
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(KillWait);
    }
}

QStringList ExternalCommand::environment()
{
    return {QStringLiteral("PATH=") + Dhcp::SystemPath, QStringLiteral("LC_ALL=C")};
}

QProcess *ExternalCommand::makeProcess()
{
    auto *child = new QProcess(this);
    child->setProgram(path);
    child->setArguments(args);
    child->setEnvironment(environment());
    child->setProcessChannelMode(QProcess::SeparateChannels);
    child->setStandardInputFile(QProcess::nullDevice());
    return child;
}

ExternalCommand::Result ExternalCommand::collect(bool killed) const
{
    Result result;
    result.output = process->readAllStandardOutput();
    result.errorOutput = process->readAllStandardError();
    if (killed) {
        result.outcome = Result::TimedOut;
        result.errorString = tr("%1 did not finish within %2 seconds").arg(path).arg((msecs + 999) / 1000);
    } else if (process->exitStatus() == QProcess::CrashExit) {
        result.outcome = Result::Crashed;
        result.errorString = process->errorString();
    } else {
        result.outcome = Result::Finished;
        result.exitCode = process->exitCode();
    }
    return result;
}

static ExternalCommand::Result notStarted(const QString &reason)
{
    ExternalCommand::Result result;
    result.outcome = ExternalCommand::Result::FailedToStart;
    result.errorString = reason;
    return result;
}

ExternalCommand::Result ExternalCommand::run(const std::function<void()> &whileRunning)
{
    // Looked up on nobody's PATH: the program is named in full.
    if (!QDir::isAbsolutePath(path))
        return notStarted(tr("%1 is not an absolute path").arg(path));
    delete process;
    process = makeProcess();
    process->start();
    if (!process->waitForStarted(msecs))
        return notStarted(process->errorString());
    if (whileRunning)
        whileRunning();
    bool killed = false;
    if (!process->waitForFinished(msecs)) {
        process->kill();
        process->waitForFinished(KillWait);
        killed = true;
    }
    return collect(killed);
}

ExternalCommand::Result ExternalCommand::run(const QString &program, const QStringList &arguments, int timeoutMsecs)
{
    ExternalCommand command(program, arguments);
    command.setTimeout(timeoutMsecs);
    return command.run();
}

void ExternalCommand::start()
{
    Q_ASSERT(!isRunning());
    done = false;
    timedOut = false;
    if (!QDir::isAbsolutePath(path)) {
        const Result result = notStarted(tr("%1 is not an absolute path").arg(path));
        QMetaObject::invokeMethod(this, [this, result] { complete(result); }, Qt::QueuedConnection);
        return;
    }
    delete process;
    process = makeProcess();
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this] { complete(collect(timedOut)); });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A program that never started never finishes; report from the event
        // loop, not from inside QProcess's own bookkeeping.
        if (error == QProcess::FailedToStart) {
            const Result result = notStarted(process->errorString());
            QMetaObject::invokeMethod(this, [this, result] { complete(result); }, Qt::QueuedConnection);
        }
    });
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] {
            if (!isRunning())
                return;
            timedOut = true;
            process->kill();
        });
    }
    timer->start(msecs);
    process->start();
}

bool ExternalCommand::isRunning() const
{
    return process && process->state() != QProcess::NotRunning;
}

void ExternalCommand::complete(const Result &result)
{
    if (done)
        return;
    done = true;
    if (timer)
        timer->stop();
    emit finished(result);
}
