/*
 * Runs outside programs for the Kea tests. A program is looked up by name in the system's
 * directories and gets the test's own environment plus NAME=value overrides, with its standard
 * error merged into its output. One path waits for the end and returns output and exit code; the
 * other leaves the program running in the caller's QProcess, which the caller later stops.
 */
#include "keatestsupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace KeaTestSupport {

QString program(const QString &name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                 QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

namespace {

QProcessEnvironment withEnvironment(const QStringList &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Splits at the first '=', so a value may hold more of them: A=b=c sets A to b=c.
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    return env;
}

} // namespace

void startKept(QProcess &process, const QString &name, const QStringList &arguments, const QStringList &environment)
{
    process.setProcessEnvironment(withEnvironment(environment));
    process.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv sets the parent-death signal and then becomes the program, so terminate() and kill()
    // on this QProcess reach the helper itself.
    process.start(program(QStringLiteral("setpriv")),
                  QStringList{QStringLiteral("--pdeathsig"), QStringLiteral("KILL"), program(name)} + arguments);
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

Run run(const QString &name, const QStringList &arguments, const QStringList &environment, int timeout)
{
    Run result;
    QProcess process;
    process.setProcessEnvironment(withEnvironment(environment));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program(name), arguments);
    result.started = process.waitForStarted(timeout);
    if (result.started && !process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.output = process.readAll();
    // A program killed after the timeout ends as a crash and gives -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QStringList keaEnvironment(const QString &dir)
{
    return {QStringLiteral("KEA_PIDFILE_DIR=") + dir, QStringLiteral("KEA_LOCKFILE_DIR=") + dir,
            QStringLiteral("KEA_LOGGER_DESTINATION=stdout")};
}

} // namespace KeaTestSupport
