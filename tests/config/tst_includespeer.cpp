// A reservation written into an included file, as a client receives it: the
// set saved by the model is served by the real dhcpd in this test's network
// namespace to a real dhclient in another one, linked by a veth pair.
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigmodel.h"
#include "paths/paths.h"
#include "peerprocess.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace PeerProcess;

// Edits an include tree through the model, saves it and checks which lease a client gets from the
// result. initTestCase puts a temporary directory over /etc/dhcp and builds the network; both must
// be in place before the test writes its files and starts server and client. The client's script
// hands the outcome back through a file that the test polls. cleanupTestCase takes the mount off
// while the directory behind it still exists.
class TestIncludesPeer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clientGetsReservationOfIncludedFile();

private:
    PeerNetwork network;
    QTemporaryDir etc;
};

namespace {

const QString ServerLink = QStringLiteral("incsrv");
const QString ClientLink = QStringLiteral("inccli");
// Passed to network.setUp and to addHost alike: if the two differed, the reservation would not
// match the client.
const QString ClientMac = QStringLiteral("02:00:5e:23:00:07");
const QString Hosts = QStringLiteral("/etc/dhcp/dhcpd.hosts");

const QByteArray MainText = "# hosts are kept in dhcpd.hosts\n"
                            "default-lease-time 600;\n"
                            "max-lease-time 600;\n"
                            "subnet 10.78.0.0 netmask 255.255.255.0 {\n"
                            "  range 10.78.0.100 10.78.0.110;\n"
                            "}\n"
                            "include \"/etc/dhcp/dhcpd.hosts\";\n";
const QByteArray HostsText = "# one block a machine\n"
                             "host printer {\n"
                             "  hardware ethernet 02:00:5e:23:00:01;\n"
                             "  fixed-address 10.78.0.5;\n"
                             "}\n";

// Searches depth first: a row is tested itself, then its children by a recursive call with the row
// as parent. An invalid index means that no include with exactly this path lies below the parent.
QModelIndex includeOf(const DhcpdConfigModel &model, const QString &path, const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const DhcpdConfigStatement *node = model.statement(index);
        if (node->asInclude() && node->asInclude()->filePath() == path)
            return index;
        const QModelIndex below = includeOf(model, path, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

} // namespace

void TestIncludesPeer::initTestCase()
{
    for (const char *name : {"dhcpd", "dhclient", "ip", "unshare", "nsenter"})
        QVERIFY2(!program(QLatin1String(name)).isEmpty(), name);
    // Has to come before the bind, which could otherwise cover /etc/dhcp for the whole machine.
    QVERIFY2(PrivateMounts::isPrivate(), "run in a private mount namespace");
    QVERIFY(etc.isValid());
    QVERIFY(PrivateMounts::bind(etc.path(), QStringLiteral("/etc/dhcp")));
    QVERIFY2(network.setUp(ServerLink, QStringLiteral("10.78.0.1/24"), ClientLink, ClientMac),
             qPrintable(network.errorText()));
}

void TestIncludesPeer::cleanupTestCase()
{
    PrivateMounts::unmount(QStringLiteral("/etc/dhcp"));
}

// The host is added to the node of dhcpd.hosts and saved: only that file
// changes, and the client with its MAC gets its fixed address, not one of
// the range.
void TestIncludesPeer::clientGetsReservationOfIncludedFile()
{
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, MainText));
    QVERIFY(TestFiles::writeAll(Hosts, HostsText));
    DhcpdConfigModel model(QStringList{"Topology", "Value"});
    model.read(Dhcp::ConfigFile);
    const QModelIndex hosts = includeOf(model, Hosts);
    QVERIFY(hosts.isValid());
    QVERIFY(model.addHost(QStringLiteral("lab-desk"), ClientMac, QStringLiteral("10.78.0.50"), hosts));
    QVERIFY(model.write(Dhcp::ConfigFile));
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), MainText);
    // The old text must survive byte for byte at the front, its comment line included, with the
    // new block after it.
    const QByteArray saved = TestFiles::readAll(Hosts);
    QVERIFY2(saved.startsWith(HostsText) && saved.contains("host lab-desk"), saved.constData());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(TestFiles::writeAll(dir.filePath(QStringLiteral("dhcpd.leases")), QByteArray()));
    const QString received = dir.filePath(QStringLiteral("received"));
    const QString script = dir.filePath(QStringLiteral("script"));
    // Appends instead of overwriting, because dhclient runs its script for several reasons, such
    // as PREINIT before BOUND. The script only records; it sets no address on the link.
    QVERIFY(TestFiles::writeAll(
        script, "#!/bin/sh\nprintf '%s|%s\\n' \"$reason\" \"$new_ip_address\" >> '" + received.toLocal8Bit() + "'\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(TestFiles::writeAll(dir.filePath(QStringLiteral("dhclient.conf")), "request subnet-mask;\n"));

    QProcess server;
    QByteArray serverLog;
    QVERIFY2(network.startServer(server, Dhcp::ConfigFile, dir.filePath(QStringLiteral("dhcpd.leases")),
                                 dir.filePath(QStringLiteral("dhcpd.pid")), &serverLog),
             serverLog.constData());
    QProcess client;
    network.startClient(client, dir.filePath(QStringLiteral("dhclient.conf")), script,
                        dir.filePath(QStringLiteral("dhclient.leases")), dir.filePath(QStringLiteral("dhclient.pid")));
    const auto bound = [&] { return TestFiles::readAll(received).contains("BOUND|"); };
    // The wait also ends when the client exits, so a failure shows at once and not after 40
    // seconds. bound() is asked again below to tell the two outcomes apart.
    QTRY_VERIFY_WITH_TIMEOUT(bound() || client.state() == QProcess::NotRunning, 40000);
    stop(client);
    stop(server);
    QVERIFY2(bound(), QByteArray(serverLog + server.readAll() + "\n" + client.readAll()).constData());
    QVERIFY2(TestFiles::readAll(received).contains("BOUND|10.78.0.50\n"), TestFiles::readAll(received).constData());
}

QTEST_GUILESS_MAIN(TestIncludesPeer)
#include "tst_includespeer.moc"
