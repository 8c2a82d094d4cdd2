// The window beside the real server: dhcpd started on an existing lease file
// rewrites it (a new file renamed into place, the old one kept as
// dhcpd.leases~), then a real dhclient in another network namespace takes a
// lease, which must show in the lease table and the pools without a click.
#include "peerprocess.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "leases/dhcpdleasesmodel.h"
#include "paths/paths.h"
#include "pools/dhcpdpoolsmodel.h"

#include <QAbstractItemModel>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QString ServerLink = QStringLiteral("lssrv");
const QString ClientLink = QStringLiteral("lscli");

const char ServerConfig[] = "default-lease-time 600;\n"
                            "max-lease-time 600;\n"
                            "ddns-update-style none;\n"
                            "authoritative;\n"
                            "subnet 10.78.0.0 netmask 255.255.255.0 {\n"
                            "  range 10.78.0.100 10.78.0.110;\n"
                            "}\n";

quint64 inodeOf(const QString &path)
{
    struct stat status;
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

// "fixed-address 10.78.0.104;" of the client's last lease.
QString clientAddress(const QString &leaseFile)
{
    const QByteArray text = TestFiles::readAll(leaseFile);
    const int at = text.lastIndexOf("fixed-address ");
    if (at < 0)
        return QString();
    const int end = text.indexOf(';', at);
    return QString::fromLatin1(text.mid(at + 14, end - at - 14));
}

int rowOf(const QAbstractItemModel *model, const QString &address)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, DhcpdLeasesModel::AddressColumn).data().toString() == address)
            return row;
    }
    return -1;
}

} // namespace

using namespace PeerProcess;

class TestFMainLeasesServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newLeaseShowsAfterTheServerRewrote();

private:
    WindowFixture fixture;
    PeerNetwork network;
};

void TestFMainLeasesServer::initTestCase()
{
    for (const char *name : {"dhcpd", "dhclient", "ip", "unshare", "nsenter", "setpriv"})
        QVERIFY2(!program(QLatin1String(name)).isEmpty(), name);
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
    QVERIFY(fixture.setServerInstalled(true)); // this test runs the real server

    QVERIFY2(network.setUp(ServerLink, QStringLiteral("10.78.0.1/24"), ClientLink), qPrintable(network.errorText()));
}

void TestFMainLeasesServer::newLeaseShowsAfterTheServerRewrote()
{
    QVERIFY(fixture.resetFiles());
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, ServerConfig));
    // The leases a server of this subnet left behind.
    QByteArray existing = TestFiles::readAll(TestFiles::dataPath(QStringLiteral("leases/dhcpd.leases.rewritten")));
    existing.replace("10.213.7.", "10.78.0.");
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, existing));

    std::unique_ptr<FMain> window = fixture.makeWindow();
    window->show();
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    tabs->setCurrentIndex(1);
    const QAbstractItemModel *table = window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"))->model();
    const QAbstractItemModel *pools = window->findChild<QTreeView *>(QStringLiteral("poolTable"))->model();
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(pools->rowCount(), 2); // the subnet and the sum of all ranges
    const QModelIndex rangeActive = pools->index(0, DhcpdPoolsModel::ActiveColumn, pools->index(0, 0));
    QCOMPARE(rangeActive.siblingAtColumn(DhcpdPoolsModel::RangeColumn).data().toString(),
             QStringLiteral("10.78.0.100 - 10.78.0.110"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const quint64 before = inodeOf(Dhcp::LeasesFile);
    QProcess server;
    QByteArray serverLog;
    QVERIFY2(network.startServer(server, Dhcp::ConfigFile, Dhcp::LeasesFile, dir.filePath(QStringLiteral("dhcpd.pid")),
                                 &serverLog),
             serverLog.constData());
    // The server has rewritten its file: a new inode, the old one as dhcpd.leases~.
    QVERIFY(inodeOf(Dhcp::LeasesFile) != before);
    QCOMPARE(inodeOf(Dhcp::LeasesFile + QLatin1Char('~')), before);
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 4, 5000);
    // Let the window settle on the new file before the client asks.
    QTest::qWait(300);

    const QString script = dir.filePath(QStringLiteral("script"));
    QVERIFY(TestFiles::writeAll(script, "#!/bin/sh\nexit 0\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(TestFiles::writeAll(dir.filePath(QStringLiteral("dhclient.conf")), "request subnet-mask;\n"));
    const QString clientLeases = dir.filePath(QStringLiteral("dhclient.leases"));
    QProcess client;
    network.startClient(client, dir.filePath(QStringLiteral("dhclient.conf")), script, clientLeases,
                        dir.filePath(QStringLiteral("dhclient.pid")));
    QTRY_VERIFY_WITH_TIMEOUT(!clientAddress(clientLeases).isEmpty() || client.state() == QProcess::NotRunning, 40000);
    const QString address = clientAddress(clientLeases);
    QVERIFY2(!address.isEmpty(), QByteArray(serverLog + server.readAll() + "\n" + client.readAll()).constData());

    // No click, no tab switch: the watch must be on the file the server writes now.
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(table, address) >= 0
                                 && table->index(rowOf(table, address), DhcpdLeasesModel::StateColumn).data()
                                     == QStringLiteral("active"),
                             10000);
    // The Pools tab counts it once shown, and keeps counting while it is.
    tabs->setCurrentIndex(2);
    QTRY_VERIFY_WITH_TIMEOUT(rangeActive.data().toInt() >= 1, 5000);
    stop(client);
    stop(server);
}

QTEST_MAIN(TestFMainLeasesServer)
#include "tst_fmainleasesserver.moc"
