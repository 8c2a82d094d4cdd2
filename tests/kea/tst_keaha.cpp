// A failover pair moved to Kea as clients see it: the two halves of one
// export start two kea-dhcp4 servers, each with its kea-ctrl-agent, in
// network namespaces of their own on one bridge; the pair must reach the
// state Kea's HA hook names for the mode, a real dhclient must get an
// address, and with the server that answered stopped, the other must answer.
#include "kea/keaexport.h"
#include "peerprocess.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace PeerProcess;

namespace {

const char Primary[] = "10.81.0.1";
const char Secondary[] = "10.81.0.2";
// Used both for the bridge built in initTestCase() and for the interface named in the dhcpd
// defaults file, so the two cannot drift apart.
const char Bridge[] = "khabr";
// The address is fixed so that both dhclient runs look like the same client to the servers; the
// test expects the same lease the second time.
const char ClientMac[] = "02:00:5e:81:00:07";

// A namespace kept alive by a shell that ends when its input closes.
class Namespace
{
public:
    // Closing the input ends the shell's "read line". The shell then exits, and its namespaces go
    // away once nothing else uses them.
    ~Namespace()
    {
        holder.closeWriteChannel();
        if (!holder.waitForFinished(5000))
            stop(holder);
    }
    // `setUp` runs in it before it says it is ready.
    bool start(const QStringList &kinds, const QString &setUp = QString())
    {
        // unshare replaces itself with the shell, so processId() is the pid of a process inside
        // the new namespaces. `setUp` has to be empty or end in "&& ": if it fails, "ready" is not
        // printed and start() returns false after the wait.
        holder.start(program(QStringLiteral("unshare")),
                     kinds + QStringList{"sh", "-c", setUp + QStringLiteral("echo ready; read line")});
        return holder.waitForReadyRead(10000) && holder.readAll() == "ready\n";
    }
    QString pid() const { return QString::number(holder.processId()); }
    // Gives the nsenter options for joining this namespace. They name files under /proc of the
    // holding shell, so they work only while that shell runs. `withMounts` may be true only if
    // start() was given "--mount" and the program needs the private /run.
    QStringList enter(bool withMounts) const
    {
        QStringList options{QStringLiteral("--net=/proc/%1/ns/net").arg(pid())};
        if (withMounts)
            options.append(QStringLiteral("--mount=/proc/%1/ns/mnt").arg(pid()));
        return options;
    }

private:
    QProcess holder;
};

// The mount namespace's own /run, so that each server has its own
// /run/kea as on a machine of its own.
const QString OwnRun = QStringLiteral("mount -t tmpfs tmpfs /run && mkdir -m 0750 /run/kea && ");

// Writes one half of the dhcpd failover pair. Addresses and ports are mirrored between the halves,
// so what is "peer" in one is the own side in the other, while the pool is the same in both. mclt
// and split go into the primary's half only, as dhcpd wants them there.
QByteArray pairConfig(bool primary, const QByteArray &split)
{
    const QByteArray self = primary ? Primary : Secondary;
    const QByteArray peer = primary ? Secondary : Primary;
    const QByteArray selfPort = primary ? "647" : "847";
    const QByteArray peerPort = primary ? "847" : "647";
    return "authoritative;\ndefault-lease-time 600;\nmax-lease-time 600;\n"
           "failover peer \"pair\" {\n  "
        + QByteArray(primary ? "primary" : "secondary") + ";\n  address " + self + ";\n  port " + selfPort
        + ";\n  peer address " + peer + ";\n  peer port " + peerPort + ";\n  max-response-delay 3;\n"
        + (primary ? "  mclt 60;\n  split " + split + ";\n" : QByteArray()) + "}\n"
        + "subnet 10.81.0.0 netmask 255.255.255.0 {\n  pool {\n    failover peer \"pair\";\n"
          "    range 10.81.0.100 10.81.0.120;\n  }\n}\n";
}

} // namespace

class TestKeaHa : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pairServesAndSurvives_data();
    void pairServesAndSurvives();

private:
    // One server of the pair: kea-dhcp4 and its kea-ctrl-agent.
    struct Server
    {
        QProcess dhcp4;
        QProcess agent;
    };
    void startServer(Server &server, const QStringList &enter, const QString &config, const QString &agent,
                     const QString &dir);
    // The HA state the server at `url` reports through its agent; empty when it does not answer.
    QString haState(const QString &url);
    // The server identifier of the address dhclient got; empty when it got none.
    QString obtainAddress(const QString &dir, const QString &name, QString *address, QByteArray *log);

    // Both namespaces belong to the test object, so the network built in initTestCase() serves
    // every data row and is gone when the object is destroyed.
    Namespace secondaryNamespace;
    Namespace clientNamespace;
    QNetworkAccessManager http;
};

// Builds the network once for all rows: the bridge and the primary's address in the test's own
// namespace, and one veth pair each to the secondary and to the client. A failed step ends the
// setup, and Qt Test then skips the test functions.
void TestKeaHa::initTestCase()
{
    for (const char *name :
         {"dhcpd", "dhclient", "kea-dhcp4", "kea-ctrl-agent", "ip", "unshare", "nsenter", "setpriv", "mount"})
        QVERIFY2(!program(QLatin1String(name)).isEmpty(), name);
    // The steps below create links and addresses wherever the test runs. A namespace with nothing
    // but loopback proves that this is not the network of the host.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces)
        QVERIFY2(interface.type() == QNetworkInterface::Loopback,
                 "run this test in a network namespace of its own, as ctest does");
    // The primary runs here; ctest gave the test its own mounts too.
    QVERIFY(succeeds(QStringLiteral("sh"), {"-c", OwnRun + QStringLiteral("true")}));
    // Private propagation keeps the tmpfs mounted on /run in here from showing up in the mounts of
    // the test, where the primary has its own.
    QVERIFY(secondaryNamespace.start({"--net", "--mount", "--propagation", "private"}, OwnRun));
    QVERIFY(clientNamespace.start({"--net"}));

    const QString ip = program(QStringLiteral("ip"));
    // The order is needed: the bridge must exist before a link can name it as master, and a veth
    // pair before one end can be moved. Once moved, khas1 and khac1 can no longer be seen from
    // here, so they are set up through nsenter afterwards.
    const QList<QStringList> steps = {
        {"link", "add", Bridge, "type", "bridge"},
        {"addr", "add", QLatin1String(Primary) + QLatin1String("/24"), "dev", Bridge},
        {"link", "set", Bridge, "up"},
        {"link", "add", "khas0", "type", "veth", "peer", "name", "khas1"},
        {"link", "add", "khac0", "type", "veth", "peer", "name", "khac1", "address", ClientMac},
        {"link", "set", "khas0", "master", Bridge, "up"},
        {"link", "set", "khac0", "master", Bridge, "up"},
        {"link", "set", "khas1", "netns", secondaryNamespace.pid()},
        {"link", "set", "khac1", "netns", clientNamespace.pid()},
        {"link", "set", "lo", "up"},
    };
    for (const QStringList &step : steps)
        QVERIFY2(succeeds(QStringLiteral("ip"), step), qPrintable(step.join(QLatin1Char(' '))));
    // Only the network namespace is entered; ip needs nothing from the secondary's mounts.
    const QStringList inSecondary = secondaryNamespace.enter(false);
    for (const QStringList &step : QList<QStringList>{{"addr", "add", QLatin1String(Secondary) + "/24", "dev", "khas1"},
                                                      {"link", "set", "khas1", "up"},
                                                      {"link", "set", "lo", "up"}})
        QVERIFY(succeeds(QStringLiteral("nsenter"), inSecondary + QStringList{ip} + step));
    // The client's link gets no address, since it is for DHCP to hand one out.
    QVERIFY(succeeds(QStringLiteral("nsenter"),
                     clientNamespace.enter(false) + QStringList{ip, "link", "set", "khac1", "up"}));
}

void TestKeaHa::startServer(Server &server, const QStringList &enter, const QString &config, const QString &agent,
                            const QString &dir)
{
    // Pid and lock files go to the server's directory, not to /run/kea.
    const QStringList environment{QStringLiteral("KEA_PIDFILE_DIR=") + dir, QStringLiteral("KEA_LOCKFILE_DIR=") + dir};
    // For the primary, `enter` is empty, so nsenter changes no namespace and simply runs the
    // program. Both servers can then be started by the same code.
    startKept(server.dhcp4, QStringLiteral("nsenter"), enter + QStringList{program("kea-dhcp4"), "-c", config},
              environment);
    startKept(server.agent, QStringLiteral("nsenter"), enter + QStringList{program("kea-ctrl-agent"), "-c", agent},
              environment);
}

// Sends the ha-heartbeat command to the agent and waits for the answer in a local event loop, so
// callers can poll it like a plain function.
QString TestKeaHa::haState(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Without this limit, a server that accepts the connection but stays silent would keep the
    // loop below from ending, and the deadlines of the callers would not hold.
    request.setTransferTimeout(2000);
    QNetworkReply *reply = http.post(request, QByteArray(R"({"command": "ha-heartbeat", "service": ["dhcp4"]})"));
    QEventLoop loop;
    // Connecting after post() is early enough, because the reply finishes only once an event loop
    // runs.
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Deletion waits for a later pass of an event loop, so the reply can still be read below.
    reply->deleteLater();
    // The agent answers with one result per service.
    const QJsonArray answers = QJsonDocument::fromJson(reply->readAll()).array();
    // Every step tolerates missing data: a failed request or an answer that is no JSON array gives
    // an empty array, then an empty object, and in the end an empty string. A good answer such as
    // [{"arguments": {"state": "hot-standby"}}] gives hot-standby.
    return answers.at(0)
        .toObject()
        .value(QStringLiteral("arguments"))
        .toObject()
        .value(QStringLiteral("state"))
        .toString();
}

// Runs dhclient in the client's namespace until its lease file shows an address, then stops it.
// The file is the source of the result, and the output of dhclient only goes to `log`.
QString TestKeaHa::obtainAddress(const QString &dir, const QString &name, QString *address, QByteArray *log)
{
    // Each `name` has its own lease file. A second run under a new name knows nothing of the first
    // lease, so getting the same address again is the work of the server.
    const QString leases = dir + QLatin1Char('/') + name + QLatin1String(".leases");
    const QString config = dir + QLatin1String("/dhclient.conf");
    TestFiles::writeAll(config, "timeout 20;\n");
    QProcess client;
    // -d keeps dhclient in the foreground, where QProcess can watch it, and -1 makes it give up
    // after one try. With "true" as its script, the address is never put on khac1, so the second
    // run finds the link as the first did.
    startKept(client, QStringLiteral("nsenter"),
              clientNamespace.enter(false)
                  + QStringList{program(QStringLiteral("dhclient")), "-4", "-d", "-1", "-cf", config, "-sf",
                                program(QStringLiteral("true")), "-lf", leases, "-pf",
                                dir + QLatin1Char('/') + name + QLatin1String(".pid"), "khac1"});
    // A lease in the file spans several lines with fixed-address ahead of the options, so the dot
    // has to match line breaks too.
    static const QRegularExpression bound(
        QStringLiteral("fixed-address ([0-9.]+);.*option dhcp-server-identifier ([0-9.]+);"),
        QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch match;
    QElapsedTimer timer;
    timer.start();
    // The limit lies above the 20 seconds dhclient is given in its configuration, so normally
    // dhclient gives up first and the loop ends with it.
    while (timer.elapsed() < 25000 && client.state() != QProcess::NotRunning) {
        match = bound.match(QString::fromLatin1(TestFiles::readAll(leases)));
        if (match.hasMatch())
            break;
        // Serves as the pause between two looks at the file, and is cut short when dhclient prints
        // something.
        client.waitForReadyRead(200);
    }
    stop(client);
    *log += client.readAll();
    *address = match.captured(1);
    // Without a match both captures are empty, which is how callers see that no address came.
    return match.captured(2);
}

void TestKeaHa::pairServesAndSurvives_data()
{
    QTest::addColumn<QByteArray>("split");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("takeover"); // the survivor's state once its partner is gone

    // dhcpd divides clients into 256 hash buckets, and split says how many the primary serves. 128
    // is half of them, which matches load balancing; 256 in the next row is all, which leaves the
    // secondary as a standby.
    QTest::newRow("split pools: load balancing") << QByteArray("128") << "load-balancing"
                                                 << "partner-down";
    QTest::newRow("primary serves all: hot standby") << QByteArray("256") << "hot-standby"
                                                     << "partner-down";
}

// Takes one split value through the whole move: write the dhcpd pair, export it, let Kea check the
// results, start both servers, get a lease, stop the server that gave it, and get the lease again
// from the other.
void TestKeaHa::pairServesAndSurvives()
{
    QFETCH(QByteArray, split);
    QFETCH(QString, state);
    QFETCH(QString, takeover);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString primaryDir = dir.filePath(QStringLiteral("primary"));
    const QString secondaryDir = dir.filePath(QStringLiteral("secondary"));
    QVERIFY(QDir().mkpath(primaryDir) && QDir().mkpath(secondaryDir));
    KeaExport exporter;
    exporter.configFile = primaryDir + QLatin1String("/dhcpd.conf");
    exporter.peerConfigFile = secondaryDir + QLatin1String("/dhcpd.conf");
    QVERIFY(TestFiles::writeAll(exporter.configFile, pairConfig(true, split)));
    QVERIFY(TestFiles::writeAll(exporter.peerConfigFile, pairConfig(false, split)));
    // Only what dhcpd runs is ours to carry.
    for (const QString &config : {exporter.configFile, exporter.peerConfigFile}) {
        const Result check = run(QStringLiteral("dhcpd"), {"-t", "-4", "-q", "-cf", config});
        QVERIFY2(check.exitCode == 0, check.output.constData());
    }
    exporter.defaultsFile = primaryDir + QLatin1String("/isc-dhcp-server");
    QVERIFY(TestFiles::writeAll(exporter.defaultsFile, "INTERFACESv4=\"" + QByteArray(Bridge) + "\"\n"));
    exporter.leasesFile = primaryDir + QLatin1String("/dhcpd.leases");
    exporter.peerLeasesFile = secondaryDir + QLatin1String("/dhcpd.leases");
    // Both lease files exist but are empty, so any lease seen later was given out by the Kea
    // servers themselves.
    QVERIFY(TestFiles::writeAll(exporter.leasesFile, QByteArray()));
    QVERIFY(TestFiles::writeAll(exporter.peerLeasesFile, QByteArray()));
    exporter.output = primaryDir + QLatin1String("/kea-dhcp4.conf");
    exporter.leasesOutput = primaryDir + QLatin1String("/kea-leases4.csv");
    exporter.agentOutput = primaryDir + QLatin1String("/kea-ctrl-agent.conf");
    exporter.peerOutput = secondaryDir + QLatin1String("/kea-dhcp4.conf");
    exporter.peerLeasesOutput = secondaryDir + QLatin1String("/kea-leases4.csv");
    exporter.peerAgentOutput = secondaryDir + QLatin1String("/kea-ctrl-agent.conf");
    // Any outcome other than Failed is accepted here; whether the result is usable is decided by
    // the checks of Kea below.
    QVERIFY2(exporter.run() != KeaExport::Failed, qPrintable(exporter.errorText()));
    // The export could succeed without treating the input as a pair, and the peer files used below
    // would then mean nothing.
    QVERIFY(exporter.exportedPair());

    // Kea's own checks, each in the namespace its server runs in.
    const QStringList inPrimary;
    // The mounts are entered as well, so the secondary finds its own /run/kea and not the
    // primary's.
    const QStringList inSecondary = secondaryNamespace.enter(true);
    // The checks run one after another, so they can share a directory; the servers, which run
    // together, each get their own in startServer().
    const QStringList environment{QStringLiteral("KEA_PIDFILE_DIR=") + dir.path(),
                                  QStringLiteral("KEA_LOCKFILE_DIR=") + dir.path()};
    for (const auto &[enter, checks] :
         {std::make_pair(inPrimary, QStringList{"kea-dhcp4", exporter.output, "kea-ctrl-agent", exporter.agentOutput}),
          std::make_pair(inSecondary,
                         QStringList{"kea-dhcp4", exporter.peerOutput, "kea-ctrl-agent", exporter.peerAgentOutput})}) {
        // The list alternates program and file, hence the step of two: index 0 checks the
        // kea-dhcp4 configuration and index 2 that of the agent.
        for (int i = 0; i < checks.size(); i += 2) {
            const Result check = run(QStringLiteral("nsenter"),
                                     enter + QStringList{program(checks.at(i)), "-t", checks.at(i + 1)}, environment);
            QVERIFY2(check.exitCode == 0, check.output.constData());
        }
    }

    Server primary;
    Server secondary;
    startServer(primary, inPrimary, exporter.output, exporter.agentOutput, primaryDir);
    startServer(secondary, inSecondary, exporter.peerOutput, exporter.peerAgentOutput, secondaryDir);
    // The ports are those of the failover declarations in pairConfig(), 647 for the primary and
    // 847 for the secondary; the exported agents are expected to answer there.
    const QString primaryUrl = QStringLiteral("http://%1:647/").arg(QLatin1String(Primary));
    const QString secondaryUrl = QStringLiteral("http://%1:847/").arg(QLatin1String(Secondary));
    QByteArray log;
    // Moves what the four processes have printed so far into `log` and returns all of it. Reading
    // empties their buffers, so the text must be kept in `log` for a later failure message.
    auto context = [&] {
        for (QProcess *process : {&primary.dhcp4, &primary.agent, &secondary.dhcp4, &secondary.agent})
            log += process->readAll();
        return log;
    };
    QString primaryState;
    QString secondaryState;
    // Both servers have to report the expected state in the same round. The last answers are kept
    // outside the lambda so that a timeout can show what each side said.
    const bool paired = QTest::qWaitFor(
        [&] {
            primaryState = haState(primaryUrl);
            secondaryState = haState(secondaryUrl);
            return primaryState == state && secondaryState == state;
        },
        30000);
    QVERIFY2(paired,
             qPrintable(primaryState + QLatin1Char('/') + secondaryState + QLatin1Char('\n')
                        + QString::fromLocal8Bit(context())));

    QString address;
    const QString server = obtainAddress(dir.path(), QStringLiteral("first"), &address, &log);
    QVERIFY2(!address.isEmpty(), context().constData());
    // Every address of the pool, .100 to .120, starts with this text.
    QVERIFY2(address.startsWith(QLatin1String("10.81.0.1")), qPrintable(address));
    QVERIFY2(server == QLatin1String(Primary) || server == QLatin1String(Secondary), qPrintable(server));
    // With load balancing, the hash of the client decides which server answers, so only hot
    // standby allows a fixed expectation.
    if (state == QLatin1String("hot-standby"))
        QCOMPARE(server, QLatin1String(Primary));

    // The one that answered goes away, agent and all.
    const bool primaryAnswered = server == QLatin1String(Primary);
    // Chosen by who answered, not by role: stopping the other server would leave the client with
    // the one it already had and prove no takeover.
    Server &gone = primaryAnswered ? primary : secondary;
    stop(gone.dhcp4);
    stop(gone.agent);
    const QString survivorUrl = primaryAnswered ? secondaryUrl : primaryUrl;
    QString survivorState;
    // The second request has to wait for this state. Until the survivor considers its partner
    // down, it may leave this client to the partner and not answer.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     survivorState = haState(survivorUrl);
                     return survivorState == takeover;
                 },
                 15000),
             qPrintable(survivorState + QLatin1Char('\n') + QString::fromLocal8Bit(context())));
    QString again;
    const QString survivor = obtainAddress(dir.path(), QStringLiteral("second"), &again, &log);
    QVERIFY2(!again.isEmpty(), context().constData());
    // The address alone would not show who gave it; the server identifier proves that the reply
    // came from the survivor.
    QCOMPARE(survivor, QLatin1String(primaryAnswered ? Secondary : Primary));
    // The survivor knew the lease from its partner's update.
    QCOMPARE(again, address);
    // Reached only when every check has passed. A failed check returns earlier, and the QProcess
    // destructors then kill what still runs.
    for (QProcess *process : {&primary.dhcp4, &primary.agent, &secondary.dhcp4, &secondary.agent})
        stop(*process);
}

// No GUI is needed, but the application object is: the network requests and event loops in
// haState() depend on it.
QTEST_GUILESS_MAIN(TestKeaHa)
#include "tst_keaha.moc"
