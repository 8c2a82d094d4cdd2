/*
 * Runs external programs for tests and builds a network of two namespaces for them. A program is
 * looked up by absolute path, then either run to its end with a time limit or started under
 * setpriv and left running. PeerNetwork keeps the client's namespace open with a waiting shell,
 * joins it to the test's own through ip and nsenter commands, and starts the server and the client
 * on their ends. setUp() or setUpIpv6() must succeed before startServer() and startClient(), which
 * use the link names and the namespace option it stores.
 */
#include "peerprocess.h"

#include <QNetworkInterface>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

namespace PeerProcess {

namespace {

QProcessEnvironment withEnvironment(const QStringList &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the first '=' splits an entry: "OPTS=a=b" sets OPTS to "a=b". A name the test's
    // environment already has is replaced.
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    return env;
}

} // namespace

QString program(const QString &name)
{
    // Only these directories are searched, in this order; PATH is not consulted.
    return QStandardPaths::findExecutable(
        name,
        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

Result run(const QString &name, const QStringList &arguments, const QStringList &environment, int timeout)
{
    Result result;
    QProcess process;
    process.setProcessEnvironment(withEnvironment(environment));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program(name), arguments);
    result.started = process.waitForStarted(timeout);
    // The limit holds for the start and for the run separately. After a time-out the output
    // written so far is still returned, and exitCode keeps its initial -1.
    if (result.started && !process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished(5000);
        result.output = process.readAll();
        return result;
    }
    result.output = process.readAll();
    // exitCode() means something only after a normal exit, so a program ended by a signal must not
    // pass its value on as a result.
    result.exitCode = result.started && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool succeeds(const QString &name, const QStringList &arguments)
{
    // A program that is missing, crashes or runs longer than 30 seconds gives -1, and so fails
    // here like one with a non-zero exit code.
    const Result result = run(name, arguments, QStringList(), 30000);
    if (result.exitCode != 0)
        qWarning("%s %s: %s", qPrintable(name), qPrintable(arguments.join(QLatin1Char(' '))),
                 result.output.constData());
    return result.exitCode == 0;
}

void startKept(QProcess &process, const QString &name, const QStringList &arguments, const QStringList &environment)
{
    process.setProcessEnvironment(withEnvironment(environment));
    process.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv execs the program in its own process, so stop() signals the program itself. Nothing
    // waits for the start here: a failed one shows later, for example when waitForOutput() returns
    // false.
    process.start(program(QStringLiteral("setpriv")),
                  QStringList{QStringLiteral("--pdeathsig"), QStringLiteral("KILL"), program(name)} + arguments);
}

void stop(QProcess &process)
{
    // A process that never started or has already ended needs no signal. Otherwise this can block
    // for ten seconds, five after each signal.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool waitForOutput(QProcess &process, const QByteArray &marker, QByteArray *log, int timeout)
{
    QByteArray written;
    const bool settled = QTest::qWaitFor(
        [&] {
            // Output is collected over all polls, so a marker split between two reads is still
            // found. Reading also takes it from the process: a later call sees only what was
            // written after this one.
            written += process.readAll();
            return written.contains(marker) || process.state() == QProcess::NotRunning;
        },
        timeout);
    *log += written;
    return settled && written.contains(marker) && process.state() == QProcess::Running;
}

} // namespace PeerProcess

using namespace PeerProcess;

PeerNetwork::~PeerNetwork()
{
    // Closing the pipe gives the shell's `read` an end of file, so it exits by itself. If it was
    // never started, the wait fails at once and stop() does nothing.
    holder.closeWriteChannel();
    if (!holder.waitForFinished(5000))
        stop(holder);
}

bool PeerNetwork::fail(const QString &reason)
{
    error = reason;
    return false;
}

namespace {

// IPv6 on `links`, in the namespace nsenter's `namespaceOption` enters or
// in the test's own.
bool enableIpv6(const QStringList &links, const QString &namespaceOption = QString())
{
    // Duplicate detection is turned off before IPv6 is turned on, because turning it on creates
    // link-local addresses that would otherwise start as tentative. Each link is then polled up to
    // 50 times, 0.1 s apart, so it holds up the test for about five seconds at most.
    QString script = QStringLiteral("for k in /proc/sys/net/ipv6/conf/*/accept_dad; do echo 0 > $k; done; "
                                    "for k in /proc/sys/net/ipv6/conf/*/disable_ipv6; do echo 0 > $k; done");
    // dhclient gives up at once without a link-local address it can bind to.
    for (const QString &link : links)
        script += QStringLiteral("; ip link set %1 up; i=0; while ip -6 addr show dev %1 | grep -q tentative "
                                 "&& [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done")
                      .arg(link);
    if (namespaceOption.isEmpty())
        return succeeds(QStringLiteral("sh"), {"-c", script});
    return succeeds(QStringLiteral("nsenter"), {namespaceOption, program("sh"), "-c", script});
}

} // namespace

bool PeerNetwork::setUp(const QString &serverEnd, const QString &serverAddress, const QString &clientEnd,
                        const QString &clientMac)
{
    serverLink = serverEnd;
    clientLink = clientEnd;
    // The links must not appear on the machine itself.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // A new network namespace holds only loopback. Another interface means a shared namespace, or
    // a link left by an earlier setUp(), and ends the set-up before anything is created.
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.type() != QNetworkInterface::Loopback)
            return fail(QStringLiteral("run this test in a network namespace of its own, as ctest does"));
    }
    holder.start(
        program(QStringLiteral("unshare")),
        {QStringLiteral("--net"), QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo ready; read line")});
    // "ready" is printed by the shell, which unshare execs only after making the namespace.
    // Without this wait, the /proc path built from the process id could still lead to the test's
    // own namespace.
    if (!holder.waitForReadyRead(10000) || holder.readAll() != "ready\n")
        return fail(QStringLiteral("the client's network namespace did not start"));
    const QString pid = QString::number(holder.processId());
    namespaceOption = QStringLiteral("--net=/proc/%1/ns/net").arg(pid);

    // Both ends are created here in the test's namespace. What follows "peer" describes the client
    // end, so an address appended last becomes the client's.
    QStringList add{"link", "add", serverLink, "type", "veth", "peer", "name", clientLink};
    if (!clientMac.isEmpty())
        add << QStringLiteral("address") << clientMac;
    for (const QStringList &arguments :
         {add, QStringList{"addr", "add", serverAddress, "dev", serverLink},
          QStringList{"link", "set", serverLink, "up"}, QStringList{"link", "set", clientLink, "netns", pid}}) {
        if (!succeeds(QStringLiteral("ip"), arguments))
            return fail(QStringLiteral("ip ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed"));
    }
    // Moving a link to another namespace takes it down and out of sight of an `ip` run here, so it
    // has to be brought up from inside.
    if (!succeeds(QStringLiteral("nsenter"),
                  {namespaceOption, program(QStringLiteral("ip")), "link", "set", clientLink, "up"}))
        return fail(QStringLiteral("the client's link did not come up"));
    return true;
}

bool PeerNetwork::startServer(QProcess &server, const QString &config, const QString &leases, const QString &pidFile,
                              QByteArray *log) const
{
    startKept(server, QStringLiteral("dhcpd"),
              {"-4", "-f", "-d", "-cf", config, "-lf", leases, "-pf", pidFile, serverLink});
    // The marker can be found because -d makes dhcpd log to standard error, which startKept()
    // merges into the output. If dhcpd exits early, the wait ends at once and `log` holds its
    // messages.
    return waitForOutput(server, "Server starting service.", log);
}

bool PeerNetwork::setUpIpv6(const QString &serverEnd, const QString &serverAddress, const QString &clientEnd)
{
    // This comes before setUp() because the settings also reach "default", from which links
    // created later take theirs.
    if (!enableIpv6({QStringLiteral("lo")}))
        return fail(QStringLiteral("IPv6 could not be turned on"));
    if (!setUp(serverEnd, serverAddress, clientEnd))
        return false;
    // The client's namespace has IPv6 settings of its own, and namespaceOption is filled only by
    // setUp(), so this step cannot come earlier.
    if (!enableIpv6({serverEnd}) || !enableIpv6({QStringLiteral("lo"), clientEnd}, namespaceOption))
        return fail(QStringLiteral("IPv6 could not be turned on at the links"));
    return true;
}

void PeerNetwork::startClient(QProcess &client, const QString &config, const QString &script, const QString &leases,
                              const QString &pidFile) const
{
    // setpriv, nsenter and dhclient follow each other by exec in one process, so stopping `client`
    // reaches dhclient.
    startKept(client, QStringLiteral("nsenter"),
              {namespaceOption, program(QStringLiteral("dhclient")), "-4", "-d", "-1", "-cf", config, "-sf", script,
               "-lf", leases, "-pf", pidFile, clientLink});
}
