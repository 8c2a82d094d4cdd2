// The move of a DHCPv6 server as its clients see it: a host reserved by DUID
// through the edit operations, served by a real dhcpd -6 to a real
// dhclient -6, then by a real kea-dhcp6 started on the export of the same
// files. The servers run in this test's network namespace, the client in
// another one, linked by a veth pair.
#include "config/configtext.h"
#include "configtestsupport.h"
#include "kea/keaexport.h"
#include "leases/dhcpdleasesmodel.h"
#include "peerprocess.h"
#include "testfiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace PeerProcess;

namespace {

const QString ServerLink = QStringLiteral("k6srv");
const QString ClientLink = QStringLiteral("k6cli");
const QString Reserved = QStringLiteral("2001:db8:78::42");

struct Client
{
    const char *name;
    QString duid; // as the host names it
    QByteArray duidLine; // as dhclient's lease file holds it
};
const Client ReservedClient{"reserved", QStringLiteral("00:03:00:01:52:54:00:aa:bb:07"),
                            "default-duid \"\\000\\003\\000\\001RT\\000\\252\\273\\007\";\n"};
const Client OtherClient{"other", QStringLiteral("00:03:00:01:52:54:00:aa:bb:08"),
                         "default-duid \"\\000\\003\\000\\001RT\\000\\252\\273\\010\";\n"};

bool inRange(const QString &address)
{
    Q_IPV6ADDR given, first, last;
    return ConfigText::parseIpv6Address(address, &given) && ConfigText::parseIpv6Address("2001:db8:78::100", &first)
        && ConfigText::parseIpv6Address("2001:db8:78::1ff", &last) && memcmp(given.c, first.c, 16) >= 0
        && memcmp(given.c, last.c, 16) <= 0;
}

// The row of `address` in the lease table of `leases`, or -1.
int rowOf(DhcpdLeasesModel &table, const QString &leases, const QString &address)
{
    table.reload(leases);
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.index(row, DhcpdLeasesModel::AddressColumn).data().toString() == address)
            return row;
    }
    return -1;
}

} // namespace

class TestKeaPeer6 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reservationKeepsItsAddress();

private:
    // The address dhclient -6 with the client's DUID was given; empty when none.
    QString obtainAddress(const Client &client, const QString &server, QByteArray *log);

    PeerNetwork network;
    QTemporaryDir dir;
    QString config;
};

void TestKeaPeer6::initTestCase()
{
    for (const char *name : {"dhcpd", "dhclient", "kea-dhcp6", "ip", "unshare", "nsenter", "sh", "mount"})
        QVERIFY2(!program(QLatin1String(name)).isEmpty(), name);
    QVERIFY(dir.isValid());
    QVERIFY2(network.setUpIpv6(ServerLink, QStringLiteral("2001:db8:78::1/64"), ClientLink),
             qPrintable(network.errorText()));
    // kea-dhcp6 keeps its server DUID in /var/lib/kea: an empty one of the
    // test's own (in its mount namespace), below an empty /var/lib where the
    // package did not make it.
    const bool keaDirectory = QFileInfo::exists("/var/lib/kea");
    QVERIFY(succeeds("mount", {"-t", "tmpfs", "tmpfs", QLatin1String(keaDirectory ? "/var/lib/kea" : "/var/lib")}));
    QVERIFY(keaDirectory || QDir().mkpath("/var/lib/kea"));

    // As the window builds it: the operations on a new file's tree.
    config = dir.filePath("dhcpd6.conf");
    QVERIFY(ConfigTest::writeServedConfig6(config, "2001:db8:78::/64", "2001:db8:78::100", "2001:db8:78::1ff", "moved",
                                           ReservedClient.duid, Reserved));
    QCOMPARE(ConfigTest::dhcpd6Verdict(config), QString());
    QVERIFY(TestFiles::writeAll(dir.filePath("isc-dhcp-server"), "INTERFACESv6=\"" + ServerLink.toLatin1() + "\"\n"));
}

QString TestKeaPeer6::obtainAddress(const Client &client, const QString &server, QByteArray *log)
{
    const QString tag = server + QLatin1Char('-') + QLatin1String(client.name);
    // A lease file with the DUID alone: the client asks for no address it knew.
    const QString leases = dir.filePath(tag + ".leases");
    const QString bound = dir.filePath(tag + ".bound");
    const QString script = dir.filePath(tag + ".sh");
    TestFiles::writeAll(leases, client.duidLine);
    TestFiles::writeAll(script,
                        "#!/bin/sh\n[ \"$reason\" = BOUND6 ] && echo \"$new_ip6_address\" > '" + bound.toUtf8()
                            + "'\nexit 0\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess dhclient;
    startKept(dhclient, QStringLiteral("nsenter"),
              {network.clientNamespace(), program("dhclient"), "-6", "-d", "-1", "-cf", "/dev/null", "-sf", script,
               "-lf", leases, "-pf", dir.filePath(tag + ".pid"), ClientLink});
    // The script writes the address once the client has bound it.
    QElapsedTimer timer;
    timer.start();
    while (QFileInfo(bound).size() == 0 && timer.elapsed() < 20000 && dhclient.state() != QProcess::NotRunning)
        dhclient.waitForReadyRead(100);
    stop(dhclient);
    *log += dhclient.readAll();
    return QString::fromLatin1(TestFiles::readAll(bound)).trimmed();
}

void TestKeaPeer6::reservationKeepsItsAddress()
{
    const QString leases = dir.filePath("dhcpd6.leases");
    QVERIFY(TestFiles::writeAll(leases, QByteArray()));
    QProcess dhcpd;
    QByteArray log;
    startKept(dhcpd, QStringLiteral("dhcpd"),
              {"-6", "-f", "-d", "-cf", config, "-lf", leases, "-pf", dir.filePath("dhcpd6.pid"), ServerLink});
    QVERIFY2(waitForOutput(dhcpd, "Server starting service.", &log), log.constData());

    const QString fromDhcpd = obtainAddress(ReservedClient, "dhcpd", &log);
    QVERIFY2(fromDhcpd == Reserved, log.constData());
    const QString anyFromDhcpd = obtainAddress(OtherClient, "dhcpd", &log);
    QVERIFY2(inRange(anyFromDhcpd), qPrintable(anyFromDhcpd + '\n' + log));
    // The lease table shows the client's lease from the server's file at once.
    DhcpdLeasesModel table;
    QElapsedTimer shown;
    shown.start();
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(table, leases, anyFromDhcpd) >= 0, 1000);
    const int row = rowOf(table, leases, anyFromDhcpd);
    QCOMPARE(table.index(row, DhcpdLeasesModel::DuidColumn).data().toString(), OtherClient.duid);
    QCOMPARE(table.index(row, DhcpdLeasesModel::StateColumn).data().toString(), QStringLiteral("active"));
    stop(dhcpd);

    // The same files exported, dhcpd -6 the judge of the source, kea-dhcp6 of the export.
    KeaExport exporter;
    exporter.useIpv6();
    exporter.checkSource = true;
    exporter.configFile = config;
    exporter.leasesFile = leases;
    exporter.defaultsFile = dir.filePath("isc-dhcp-server");
    exporter.output = dir.filePath("kea-dhcp6.conf");
    exporter.leasesOutput = dir.filePath("kea-leases6.csv");
    const KeaExport::Result result = exporter.run();
    QVERIFY2(result == KeaExport::Carried, qPrintable(exporter.errorText() + exporter.sourceRefusalText()));
    QCOMPARE(exporter.leaseCount(), 1); // the other client's; a reservation holds no lease
    const QStringList keaEnvironment{"KEA_PIDFILE_DIR=" + dir.path(), "KEA_LOCKFILE_DIR=" + dir.path()};
    const Result check = run(QStringLiteral("kea-dhcp6"), {"-t", exporter.output}, keaEnvironment);
    QVERIFY2(check.exitCode == 0, check.output.constData());

    QProcess kea;
    startKept(kea, QStringLiteral("kea-dhcp6"), {"-c", exporter.output}, keaEnvironment);
    QVERIFY2(waitForOutput(kea, "DHCP6_STARTED", &log), log.constData());
    const QString fromKea = obtainAddress(ReservedClient, "kea", &log);
    const QString anyFromKea = obtainAddress(OtherClient, "kea", &log);
    stop(kea);
    log += kea.readAll();
    const QByteArray context = log + TestFiles::readAll(exporter.output);
    QVERIFY2(fromKea == fromDhcpd, context.constData());
    // The other client's lease came along: Kea gives it the address dhcpd gave.
    QVERIFY2(anyFromKea == anyFromDhcpd, context.constData());
}

QTEST_GUILESS_MAIN(TestKeaPeer6)
#include "tst_keapeer6.moc"
