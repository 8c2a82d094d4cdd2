// The pools of dhcpd6.conf counted over the leases dhcpd -6 wrote, judged by
// dhcpd-pools where it counts them too (range6 FIRST LAST).
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigreader.h"
#include "leases/dhcpdleasesmodel.h"
#include "pools/dhcpdpoolsmodel.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestPools6 : public QObject
{
    Q_OBJECT

private slots:
    void countedLikeTheServer();
    void sizeTexts_data();
    void sizeTexts();
};

void TestPools6::countedLikeTheServer()
{
    const QString config = TestFiles::dataPath(QStringLiteral("leases/dhcpd6.conf"));
    // The server's leases of that morning, made to end in years to come: an
    // ended lease counts as free (where dhcpd-pools still counts it).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString leasesFile = dir.filePath(QStringLiteral("dhcpd6.leases"));
    QVERIFY(TestFiles::writeAll(leasesFile,
                                TestFiles::readAll(TestFiles::dataPath("leases/dhcpd6.leases.released"))
                                    .replace("ends 6 2026/12/19 ", "ends 4 2036/12/18 ")));
    QString error;
    const std::unique_ptr<DhcpdConfigDeclaration> tree = DhcpdConfigReader::readFile(config, &error);
    QVERIFY2(tree, qPrintable(error));
    DhcpdLeasesModel leases6;
    leases6.reload(leasesFile);
    DhcpdPoolsModel pools;
    QAbstractItemModelTester tester(&pools, QAbstractItemModelTester::FailureReportingMode::QtTest);
    pools.setLeases6(&leases6);
    pools.setConfigurations(nullptr, tree.get());

    QCOMPARE(pools.rowCount(), 2); // the subnet and the sum of all ranges
    const QModelIndex subnet = pools.index(0, 0);
    QCOMPARE(subnet.data().toString(), QStringLiteral("2001:db8:1::/64"));
    QCOMPARE(pools.rowCount(subnet), 3);
    const auto cells = [&pools, &subnet](int row) {
        QStringList texts;
        for (int column = 0; column < DhcpdPoolsModel::UsedColumn; ++column)
            texts << pools.index(row, column, subnet).data().toString();
        return texts;
    };
    // Addresses 0x100 to 0x1ff: ::107 and ::13b active, ::152 released.
    QCOMPARE(cells(0), QStringList({"2001:db8:1::100 2001:db8:1::1ff", "256", "2", "0", "254"}));
    // The temporary addresses of the whole /64, one of them leased.
    QCOMPARE(cells(1), QStringList({"2001:db8:1::/64 temporary", "2^64", "1", "0", "2^64"}));
    // The /56 prefixes from 2001:db8:100:: to 2001:db8:1ff::, one delegated.
    QCOMPARE(cells(2), QStringList({"2001:db8:100:: 2001:db8:1ff:: /56", "65281", "1", "0", "65280"}));
    QCOMPARE(pools.index(0, DhcpdPoolsModel::ActiveColumn).data().toInt(), 4);

    // dhcpd-pools reads range6 FIRST LAST (not prefixes, nor a range given as a prefix).
    QProcess server;
    server.start(QStringLiteral("dhcpd-pools"), {"-c", config, "-l", leasesFile, "-f", "c"});
    QVERIFY2(server.waitForFinished(30000) && server.exitCode() == 0, "dhcpd-pools (Debian's dhcpd-pools) failed");
    const QByteArray report = server.readAllStandardOutput();
    const int row = report.indexOf("\"2001:db8:1::100\"");
    QVERIFY2(row >= 0, report.constData());
    const QByteArrayList fields = report.mid(row, report.indexOf('\n', row) - row).split(',');
    QCOMPARE(fields.value(2).trimmed(), QByteArray("\"256\""));
    QCOMPARE(fields.value(3).trimmed(), QByteArray("\"2\""));
}

void TestPools6::sizeTexts_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("small") << 256.0 << "256";
    QTest::newRow("2^53 - 1 exact") << 9007199254740991.0 << "9007199254740991";
    QTest::newRow("a /64") << 18446744073709551616.0 << "2^64";
    QTest::newRow("a /0") << 340282366920938463463374607431768211456.0 << "2^128";
    QTest::newRow("not a power of two") << 3.0 * 18446744073709551616.0 << "5.53402e+19";
}

void TestPools6::sizeTexts()
{
    QFETCH(double, size);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(DhcpdPoolsModel::sizeText(size), text);
}

QTEST_GUILESS_MAIN(TestPools6)

#include "tst_pools6.moc"
