// Kea is the judge: every configuration fixture that dhcpd accepts must give
// an export that `kea-dhcp4 -t` accepts.
#include "kea/keaexport.h"
#include "peerprocess.h"
#include "testfiles.h"

#include <QFile>
#include <QFileInfo>

#include <QDir>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QTest>

using namespace PeerProcess;

class TestKeaCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keaAcceptsExport_data();
    void keaAcceptsExport();
};

namespace {

// Kea's pid and lock files go to `dir`, not to /run/kea.
QStringList keaEnvironment(const QString &dir)
{
    return {QStringLiteral("KEA_PIDFILE_DIR=") + dir, QStringLiteral("KEA_LOCKFILE_DIR=") + dir};
}

} // namespace

void TestKeaCheck::initTestCase()
{
    QVERIFY2(!program(QStringLiteral("dhcpd")).isEmpty(), "dhcpd (isc-dhcp-server) is missing");
    QVERIFY2(!program(QStringLiteral("kea-dhcp4")).isEmpty(), "kea-dhcp4 (kea-dhcp4-server) is missing");
    QVERIFY2(!program(QStringLiteral("kea-dhcp-ddns")).isEmpty(), "kea-dhcp-ddns (kea-dhcp-ddns-server) is missing");
    QVERIFY2(!program(QStringLiteral("kea-ctrl-agent")).isEmpty(), "kea-ctrl-agent (kea-ctrl-agent) is missing");
    // Kea checks that the interfaces it is to listen on exist; these are the
    // ones the configured defaults file names. ctest runs this test in a
    // network namespace of its own.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces)
        QVERIFY2(interface.type() == QNetworkInterface::Loopback,
                 "run this test in a network namespace of its own, as ctest does");
    const Result add = run(QStringLiteral("ip"), {"link", "add", "eth0", "type", "veth", "peer", "name", "eth1"});
    QVERIFY2(add.exitCode == 0, add.output.constData());
}

void TestKeaCheck::keaAcceptsExport_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("interfaces");
    QTest::addColumn<QString>("partner"); // a failover partner's file, exported in the same run

    int rows = 0;
    for (const char *folder : {"config", "kea"}) {
        const QDir dir(QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.conf*")}, QDir::Files, QDir::Name)) {
            const QString path = dir.filePath(name);
            // Only what the server itself accepts is ours to carry.
            if (run(QStringLiteral("dhcpd"), {"-t", "-4", "-q", "-cf", path}).exitCode != 0)
                continue;
            for (const char *defaults : {"isc-dhcp-server", "isc-dhcp-server.configured"}) {
                QTest::addRow("%s/%s, %s", folder, qPrintable(name), defaults)
                    << path << QStringLiteral(TEST_DATA_DIR "/service/") + QLatin1String(defaults) << QString();
                ++rows;
            }
        }
    }
    // The Debian example, the full one and the Kea fixtures at least.
    QVERIFY(rows >= 16);
    const QString primary = QStringLiteral(TEST_DATA_DIR "/kea/failover-primary.conf");
    const QString secondary = QStringLiteral(TEST_DATA_DIR "/kea/failover-secondary.conf");
    const QString defaults = QStringLiteral(TEST_DATA_DIR "/service/isc-dhcp-server.configured");
    QTest::newRow("primary with its secondary") << primary << defaults << secondary;
    QTest::newRow("secondary with its primary") << secondary << defaults << primary;
}

void TestKeaCheck::keaAcceptsExport()
{
    QFETCH(QString, config);
    QFETCH(QString, interfaces);
    QFETCH(QString, partner);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    KeaExport exporter;
    exporter.configFile = config;
    exporter.defaultsFile = interfaces;
    exporter.output = dir.filePath(QStringLiteral("kea-dhcp4.conf"));
    exporter.ddnsOutput = dir.filePath(QStringLiteral("kea-dhcp-ddns.conf"));
    // A failover peer's partner reaches the server through its agent.
    const bool pair = TestFiles::readAll(config).contains("failover peer");
    if (pair)
        exporter.agentOutput = dir.filePath(QStringLiteral("kea-ctrl-agent.conf"));
    if (!partner.isEmpty()) {
        exporter.peerConfigFile = partner;
        exporter.peerOutput = dir.filePath(QStringLiteral("peer-kea-dhcp4.conf"));
        exporter.peerAgentOutput = dir.filePath(QStringLiteral("peer-kea-ctrl-agent.conf"));
    }
    const KeaExport::Result result = exporter.run();
    QVERIFY2(result != KeaExport::Failed, qPrintable(exporter.errorText()));
    QCOMPARE(exporter.exportedPair(), pair);
    QStringList checks;
    if (pair)
        checks << QStringLiteral("kea-ctrl-agent") << exporter.agentOutput;
    if (!partner.isEmpty())
        checks << QStringLiteral("kea-dhcp4") << exporter.peerOutput << QStringLiteral("kea-ctrl-agent")
               << exporter.peerAgentOutput;
    for (int i = 0; i < checks.size(); i += 2) {
        const Result check = run(checks.at(i), {"-t", checks.at(i + 1)}, keaEnvironment(dir.path()));
        QVERIFY2(check.exitCode == 0, check.output.constData());
    }

    const Result check = run(QStringLiteral("kea-dhcp4"), {"-t", exporter.output}, keaEnvironment(dir.path()));
    QVERIFY2(check.exitCode == 0, check.output.constData());
    const Result ddns = run(QStringLiteral("kea-dhcp-ddns"), {"-t", exporter.ddnsOutput}, keaEnvironment(dir.path()));
    QVERIFY2(ddns.exitCode == 0, ddns.output.constData());
    // The keys' secrets are in the file only root reads, never in the server's.
    QCOMPARE(QFile::permissions(exporter.ddnsOutput),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                 | QFileDevice::ReadGroup);
    QCOMPARE(QFileInfo(exporter.ddnsOutput).group(), QStringLiteral("_kea"));
    QVERIFY(!TestFiles::readAll(exporter.output).contains("\"secret\""));
}

QTEST_GUILESS_MAIN(TestKeaCheck)
#include "tst_keacheck.moc"
