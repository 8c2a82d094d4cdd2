// The DHCPv6 server on a dhcpd6.conf made by the edit operations, as a real
// client sees it: the server runs in this test's network namespace, the
// client in another one, linked by a veth pair.
#include "config/configtext.h"
#include "config/dhcpdconfigmodel.h"
#include "configtestsupport.h"
#include "peerprocess.h"
#include "testfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace PeerProcess;

namespace {

const QString ServerLink = QStringLiteral("v6psrv");
const QString ClientLink = QStringLiteral("v6pcli");

// The DUIDs of the two clients, as typed and as dhclient's lease file holds them.
const QString ReservedDuid = QStringLiteral("00:03:00:01:52:54:00:aa:bb:01");
const QByteArray ReservedDuidLine = "default-duid \"\\000\\003\\000\\001RT\\000\\252\\273\\001\";\n";
const QByteArray OtherDuidLine = "default-duid \"\\000\\003\\000\\001RT\\000\\252\\273\\002\";\n";

} // namespace

class TestDhcpv6Peer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clientGetsAddress_data();
    void clientGetsAddress();
    void cleanupTestCase();

private:
    PeerNetwork network;
    QTemporaryDir dir;
    QProcess server;
    QByteArray serverLog;
};

void TestDhcpv6Peer::initTestCase()
{
    for (const char *name : {"dhcpd", "dhclient", "ip", "unshare", "nsenter", "sh"})
        QVERIFY2(!program(QLatin1String(name)).isEmpty(), name);
    QVERIFY(dir.isValid());
    QVERIFY2(network.setUpIpv6(ServerLink, QStringLiteral("2001:db8:77::1/64"), ClientLink),
             qPrintable(network.errorText()));

    // Built as the window builds it: the operations on a new file's tree.
    const QString config = dir.filePath("dhcpd6.conf");
    QVERIFY(ConfigTest::writeServedConfig6(config, "2001:db8:77::/64", "2001:db8:77::100",
                                           "2001:0db8:0077:0000:0000:0000:0000:01ff", "reserved", ReservedDuid,
                                           "2001:db8:77::42"));
    QCOMPARE(ConfigTest::dhcpd6Verdict(config), QString());

    const QString leases = dir.filePath("dhcpd6.leases");
    QVERIFY(TestFiles::writeAll(leases, QByteArray()));
    startKept(server, QStringLiteral("dhcpd"),
              {"-6", "-f", "-d", "-cf", config, "-lf", leases, "-pf", dir.filePath("dhcpd6.pid"), ServerLink});
    QVERIFY2(waitForOutput(server, "Server starting service.", &serverLog), serverLog.constData());
}

void TestDhcpv6Peer::clientGetsAddress_data()
{
    QTest::addColumn<QByteArray>("duidLine");
    QTest::addColumn<QString>("address");
    QTest::newRow("reserved DUID") << ReservedDuidLine << "2001:db8:77::42";
    QTest::newRow("any other DUID") << OtherDuidLine << QString();
}

void TestDhcpv6Peer::clientGetsAddress()
{
    QFETCH(QByteArray, duidLine);
    QFETCH(QString, address);

    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    const QString leases = dir.filePath(tag + ".leases");
    const QString bound = dir.filePath(tag + ".bound");
    const QString script = dir.filePath(tag + ".sh");
    QVERIFY(TestFiles::writeAll(leases, duidLine));
    QVERIFY(TestFiles::writeAll(script,
                                "#!/bin/sh\n[ \"$reason\" = BOUND6 ] && echo \"$new_ip6_address\" > '" + bound.toUtf8()
                                    + "'\nexit 0\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess client;
    startKept(client, QStringLiteral("nsenter"),
              {network.clientNamespace(), program("dhclient"), "-6", "-d", "-1", "-cf", "/dev/null", "-sf", script,
               "-lf", leases, "-pf", dir.filePath(tag + ".pid"), ClientLink});
    // The script writes the address once the client has bound it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(bound).size() > 0, 20000);
    stop(client);
    const QString got = QString::fromLatin1(TestFiles::readAll(bound)).trimmed();
    if (!address.isEmpty()) {
        QCOMPARE(got, address);
        return;
    }
    // From the range, never the reservation of another client.
    Q_IPV6ADDR given, first, last;
    QVERIFY2(ConfigText::parseIpv6Address(got, &given), qPrintable(got));
    QVERIFY(ConfigText::parseIpv6Address("2001:db8:77::100", &first));
    QVERIFY(ConfigText::parseIpv6Address("2001:db8:77::1ff", &last));
    QVERIFY2(memcmp(given.c, first.c, 16) >= 0 && memcmp(given.c, last.c, 16) <= 0, qPrintable(got));
}

void TestDhcpv6Peer::cleanupTestCase()
{
    stop(server);
}

QTEST_GUILESS_MAIN(TestDhcpv6Peer)
#include "tst_dhcpv6peer.moc"
