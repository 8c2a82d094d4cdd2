/*
 * Runs a program named by absolute path with a fixed environment and no input, and turns its end
 * into one Result. run() blocks the caller, while start() returns at once and reports through the
 * finished signal. Both build the process with makeProcess(), which can give the child its own
 * mount namespace with bind mounts, and read it with collect(). A child whose set-up fails says so
 * on standard error with a marker that collect() recognises. In the asynchronous path the flag
 * `done` lets one result through per start.
 */
#include "process/externalcommand.h"

#include "paths/paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <utility>
#include <vector>

const QString ExternalCommand::SystemCtl = QStringLiteral("/usr/bin/systemctl");
const QString ExternalCommand::DpkgQuery = QStringLiteral("/usr/bin/dpkg-query");
const QString ExternalCommand::Dhcpd = QStringLiteral("/usr/sbin/dhcpd");
const QString ExternalCommand::JournalCtl = QStringLiteral("/usr/bin/journalctl");

// A killed program is normally gone at once; this only bounds a stuck one.
static const int KillWait = 5000;

namespace {

// What a child that could not be set up writes to its standard error before
// it exits, followed by the error number and the path it failed on.
const char SetUpFailure[] = "\x01orvo-admin-dhcp: child set-up failed: ";

void writeError(const char *text)
{
    // write() may take only part of the text or be interrupted by a signal, so it is repeated for
    // the rest. Other errors end it silently, as there is nowhere left to report them.
    size_t size = std::strlen(text);
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        size -= size_t(written);
    }
}

// Reports errno and the path, then leaves with _exit, which skips the exit handlers and buffers
// copied from the parent.
[[noreturn]] void failSetUp(const char *path)
{
    char number[16];
    char *digit = number + sizeof number - 1;
    *digit = '\0';
    // Digits are made by hand, from the last to the first, because printf functions are not safe
    // after a fork. Error 13 writes '3', then '1' before it. errno is read before any write can
    // change it.
    for (int error = errno; digit > number;) {
        *--digit = char('0' + error % 10);
        error /= 10;
        if (error == 0)
            break;
    }
    writeError(SetUpFailure);
    writeError(digit);
    writeError(" ");
    writeError(path);
    writeError("\n");
    ::_exit(127);
}

// Runs in the child between fork and exec, where only system calls are safe;
// the paths are encoded before the fork.
struct ChildSetUp
{
    pid_t parent = 0;
    std::vector<std::pair<QByteArray, QByteArray>> binds;

    void run() const
    {
        // Also when the program died before this line: then the child has
        // been handed to another parent already.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
        // Without binds the child keeps the caller's namespace and needs no right to mount.
        if (binds.empty())
            return;
        // Private, so that the binds never reach the program's own namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            failSetUp("/");
        // Mounted in the order given, so a later bind can lie inside an earlier one or cover it.
        for (const auto &bind : binds) {
            if (::mount(bind.first.constData(), bind.second.constData(), nullptr, MS_BIND, nullptr) != 0)
                failSetUp(bind.second.constData());
        }
    }
};

} // namespace

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Qt 5 offers the hook between fork and exec as a virtual method; Qt 6 has setChildProcessModifier
// instead.
class ExternalCommand::ChildProcess : public QProcess
{
public:
    ChildProcess(ChildSetUp setUp, QObject *parent)
        : QProcess(parent)
        , setUp(std::move(setUp))
    {
    }

protected:
    void setupChildProcess() override { setUp.run(); }

private:
    const ChildSetUp setUp;
};
#endif

ExternalCommand::ExternalCommand(const QString &program, const QStringList &arguments, QObject *parent)
    : QObject(parent)
    , path(program)
    , args(arguments)
{
    // Lets a Result travel through queued signal connections.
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
    // This replaces the inherited environment entirely. The C locale keeps the programs' messages
    // untranslated.
    return {QStringLiteral("PATH=") + Dhcp::SystemPath, QStringLiteral("LC_ALL=C")};
}

QProcess *ExternalCommand::makeProcess()
{
    ChildSetUp setUp;
    // Taken before the fork, so the child can compare it with getppid().
    setUp.parent = ::getpid();
    for (const Bind &bind : qAsConst(binds))
        setUp.binds.emplace_back(QFile::encodeName(bind.source), QFile::encodeName(bind.target));
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    auto *child = new ChildProcess(std::move(setUp), this);
#else
    auto *child = new QProcess(this);
    child->setChildProcessModifier([setUp] { setUp.run(); });
#endif
    child->setProgram(path);
    child->setArguments(args);
    child->setEnvironment(environment());
    child->setProcessChannelMode(QProcess::SeparateChannels);
    // A program that asks for input reads end of file instead of waiting until the timeout.
    child->setStandardInputFile(QProcess::nullDevice());
    return child;
}

// The order of the tests matters: a failed set-up exits normally with 127 and would pass as
// Finished, and a process killed for its timeout would pass as Crashed.
ExternalCommand::Result ExternalCommand::collect(bool killed) const
{
    Result result;
    result.output = process->readAllStandardOutput();
    result.errorOutput = process->readAllStandardError();
    if (result.errorOutput.startsWith(SetUpFailure)) {
        // "ERRNO PATH": the program itself never ran.
        const QByteArray said = result.errorOutput.mid(int(sizeof SetUpFailure) - 1).trimmed();
        // For "2 /srv/x" the space is at 1: the left part is the error number, the rest the path,
        // which may itself contain spaces.
        const int space = said.indexOf(' ');
        result.outcome = Result::FailedToStart;
        result.errorString = tr("%1 could not be set up on %2: %3")
                                 .arg(path, QFile::decodeName(said.mid(space + 1)),
                                      QString::fromLocal8Bit(std::strerror(said.left(space).toInt())));
    } else if (killed) {
        result.outcome = Result::TimedOut;
        // Rounded up to whole seconds: 1500 ms reads as 2.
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

// Waiting for the start and for the end each get the full timeout, and the time spent in
// `whileRunning` comes on top.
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
        // Collects the killed process, so its remaining output can be read.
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

// Must not be called while a process runs, since the old one is deleted here.
void ExternalCommand::start()
{
    Q_ASSERT(!isRunning());
    done = false;
    timedOut = false;
    if (!QDir::isAbsolutePath(path)) {
        const Result result = notStarted(tr("%1 is not an absolute path").arg(path));
        // Queued, so that `finished` is not emitted before start() has returned.
        QMetaObject::invokeMethod(
            this, [this, result] { complete(result); }, Qt::QueuedConnection);
        return;
    }
    delete process;
    process = makeProcess();
    // Connected before the process starts, so no early signal is missed.
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this] { complete(collect(timedOut)); });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A program that never started never finishes; report from the event
        // loop, not from inside QProcess's own bookkeeping.
        if (error == QProcess::FailedToStart) {
            const Result result = notStarted(process->errorString());
            QMetaObject::invokeMethod(
                this, [this, result] { complete(result); }, Qt::QueuedConnection);
        }
    });
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] {
            if (!isRunning())
                return;
            // Set before the kill, because the handler for the process's end reads it to tell a
            // timeout from a crash.
            timedOut = true;
            process->kill();
        });
    }
    timer->start(msecs);
    process->start();
}

void ExternalCommand::cancel()
{
    // Set first: the wait below can deliver the process's end, and complete() must then drop it.
    // The call may block for up to KillWait.
    done = true;
    if (timer)
        timer->stop();
    if (isRunning()) {
        process->kill();
        process->waitForFinished(KillWait);
    }
}

bool ExternalCommand::isRunning() const
{
    // A process that is still starting counts as running too.
    return process && process->state() != QProcess::NotRunning;
}

void ExternalCommand::complete(const Result &result)
{
    // Drops results that come after a cancel or after an earlier result.
    if (done)
        return;
    done = true;
    if (timer)
        timer->stop();
    emit finished(result);
}
