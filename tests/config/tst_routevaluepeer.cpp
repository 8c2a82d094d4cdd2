// The route options as a client receives them: the server runs in this test's network
// namespace, a client in another one, linked by a veth pair.
#include "config/routevaluecodec.h"
#include "peerprocess.h"
#include "routeconfigfile.h"
#include "testfiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace PeerProcess;

// Each row runs a full exchange: the cells are encoded and saved into the server's configuration,
// a real dhcpd offers them, and a real dhclient records what arrived. The result is read in two
// places, the output of the client's script and its lease file.
class TestRouteValuePeer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clientReceivesRoutes_data();
    void clientReceivesRoutes();

private:
    // Set up once in initTestCase() and shared by all rows, so each row has to stop its own server
    // and client before the next one starts on the same links.
    PeerNetwork network;
};

namespace {

const QString ServerLink = QStringLiteral("rvpsrv");
const QString ClientLink = QStringLiteral("rvpcli");

const char ServerConfig[] = "default-lease-time 600;\n"
                            "max-lease-time 600;\n"
                            "subnet 10.77.0.0 netmask 255.255.255.0 {\n"
                            "  range 10.77.0.100 10.77.0.110;\n"
                            "}\n";

// Declaring both codes as plain arrays of 8-bit numbers makes dhclient hand over the raw bytes as
// decimals, and the request line asks the server for both.
const char ClientConfig[] = "option rfc3442-classless-static-routes code 121 = array of unsigned integer 8;\n"
                            "option ms-classless-static-routes code 249 = array of unsigned integer 8;\n"
                            "request subnet-mask, rfc3442-classless-static-routes, ms-classless-static-routes;\n";

// The option's value in the client's lease file ("option NAME 24,192,168,2,...;").
QString leaseValue(const QByteArray &lease, const QByteArray &name)
{
    // The trailing space ends the name, so a longer option name with the same beginning cannot
    // match. An option that is absent gives a null string.
    const QByteArray key = "option " + name + ' ';
    const int start = lease.indexOf(key);
    if (start < 0)
        return QString();
    const int end = lease.indexOf(';', start);
    return QString::fromLatin1(lease.mid(start + key.size(), end - start - key.size()));
}

} // namespace

void TestRouteValuePeer::initTestCase()
{
    for (const char *name : {"dhcpd", "dhclient", "ip", "unshare", "nsenter", "setpriv"})
        QVERIFY2(!program(QLatin1String(name)).isEmpty(), name);
    QVERIFY2(network.setUp(ServerLink, QStringLiteral("10.77.0.1/24"), ClientLink), qPrintable(network.errorText()));
}

void TestRouteValuePeer::clientReceivesRoutes_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("bytes"); // as the client hands them to its script
    QTest::addColumn<QStringList>("stored"); // the table read from the client's lease file
    QTest::addColumn<int>("firstAdd"); // route parts of a first add command; 0: one command

    const QStringList oneRoute{"255.255.255.0", "192.168.2.0", "10.77.0.1"};
    QTest::newRow("one route") << oneRoute << "24 192 168 2 10 77 0 1" << oneRoute << 0;

    const QStringList withDefault{"255.0.0.0",   "10.0.0.0",    "10.77.0.1",  "0.0.0.0",  "0.0.0.0",
                                  "10.77.0.254", "255.255.0.0", "172.16.0.0", "10.77.0.1"};
    // The default route has prefix 0 and therefore no destination octets: its 0 is followed
    // directly by the gateway 10 77 0 254.
    QTest::newRow("default route between two")
        << withDefault << "8 10 10 77 0 1 0 10 77 0 254 16 172 16 10 77 0 1" << withDefault << 0;
    // A second add on the same scope joins the first: the client gets all routes, not the last command's.
    QTest::newRow("one route, then two more on the same subnet")
        << withDefault << "8 10 10 77 0 1 0 10 77 0 254 16 172 16 10 77 0 1" << withDefault << 3;

    const QStringList prefixes{"128.0.0.0",  "128.0.0.0",     "10.77.0.1",       "255.128.0.0", "10.128.0.0",
                               "10.77.0.1",  "255.255.128.0", "10.1.128.0",      "10.77.0.1",   "255.255.255.128",
                               "10.1.2.128", "10.77.0.1",     "255.255.255.255", "10.9.9.9",    "10.77.0.1"};
    // Octet counts round up at the byte boundaries: prefix 1 sends one destination octet, 9 two,
    // 17 three, and 25 and 32 four.
    QTest::newRow("prefixes 1, 9, 17, 25, 32")
        << prefixes
        << "1 128 10 77 0 1 9 10 128 10 77 0 1 17 10 1 128 10 77 0 1 25 10 1 2 128 10 77 0 1 32 10 9 9 9 10 77 0 1"
        << prefixes << 0;

    QTest::newRow("host bits and leading zeros")
        << QStringList{"255.255.240.0", "10.1.17.5", "10.77.0.01", "255.255.255.000", "192.168.008.0", "10.77.0.1"}
        << "20 10 1 16 10 77 0 1 24 192 168 8 10 77 0 1"
        << QStringList{"255.255.240.0", "10.1.16.0", "10.77.0.1", "255.255.255.0", "192.168.8.0", "10.77.0.1"} << 0;
}

void TestRouteValuePeer::clientReceivesRoutes()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, bytes);
    QFETCH(QStringList, stored);
    QFETCH(int, firstAdd);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("dhcpd.conf"));
    QVERIFY(RouteConfigFile::save(QLatin1String(ServerConfig), RouteValueCodec::encode(cells), config, firstAdd));
    // dhcpd does not start without an existing lease file, so an empty one is created first.
    QVERIFY(TestFiles::writeAll(dir.filePath(QStringLiteral("dhcpd.leases")), QByteArray()));

    const QString received = dir.filePath(QStringLiteral("received"));
    const QString script = dir.filePath(QStringLiteral("script"));
    // dhclient calls its script with the values in environment variables, dashes in option names
    // turned into underscores. It calls it more than once, for example before it has a lease, so
    // the script appends and puts the reason first on each line.
    QVERIFY(TestFiles::writeAll(script,
                                "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$reason\" \"$new_rfc3442_classless_static_routes\" "
                                "\"$new_ms_classless_static_routes\" >> '"
                                    + received.toLocal8Bit() + "'\n"));
    // dhclient executes the script itself, which needs the execute bit.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(TestFiles::writeAll(dir.filePath(QStringLiteral("dhclient.conf")), ClientConfig));

    QProcess server;
    QByteArray serverLog;
    QVERIFY2(network.startServer(server, config, dir.filePath(QStringLiteral("dhcpd.leases")),
                                 dir.filePath(QStringLiteral("dhcpd.pid")), &serverLog),
             serverLog.constData());

    const QString lease = dir.filePath(QStringLiteral("dhclient.leases"));
    QProcess client;
    network.startClient(client, dir.filePath(QStringLiteral("dhclient.conf")), script, lease,
                        dir.filePath(QStringLiteral("dhclient.pid")));
    // The script's output and the lease file are written separately, so both must show the result
    // before either is compared.
    auto bound = [&] {
        return TestFiles::readAll(received).contains("BOUND|")
            && TestFiles::readAll(lease).contains("ms-classless-static-routes");
    };
    // The wait also ends when the client exits, so an early failure does not use up the 40
    // seconds. That is why bound() is checked again below, with both logs as the message.
    QTRY_VERIFY_WITH_TIMEOUT(bound() || client.state() == QProcess::NotRunning, 40000);
    stop(client);
    stop(server);
    QVERIFY2(bound(), QByteArray(serverLog + server.readAll() + "\n" + client.readAll()).constData());

    QString line;
    for (const QString &entry : QString::fromLocal8Bit(TestFiles::readAll(received)).split(QLatin1Char('\n'))) {
        if (entry.startsWith(QLatin1String("BOUND|")))
            line = entry;
    }
    // With no BOUND line the split gives one field, and the size check stops the test before at(1)
    // and at(2) are reached.
    const QStringList fields = line.split(QLatin1Char('|'));
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields.at(1), bytes);
    QCOMPARE(fields.at(2), bytes);

    const QByteArray leaseText = TestFiles::readAll(lease);
    QCOMPARE(RouteValueCodec::decode(leaseValue(leaseText, "rfc3442-classless-static-routes")), stored);
    QCOMPARE(RouteValueCodec::decode(leaseValue(leaseText, "ms-classless-static-routes")), stored);
}

QTEST_GUILESS_MAIN(TestRouteValuePeer)
#include "tst_routevaluepeer.moc"
