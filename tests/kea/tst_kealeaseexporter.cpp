#include "kea/kealeaseexporter.h"

#include <QTest>

class TestKeaLeaseExporter : public QObject
{
    Q_OBJECT

private slots:
    void csv_data();
    void csv();
    void leaseOutsideSubnets();
};

namespace {

// 2026-12-18 12:00:00 UTC.
const qint64 Now = 1797595200;

QByteArray exportLeases(const QByteArray &file, KeaLeaseExporter *exporter)
{
    DhcpdLeasesParser parser;
    parser.feed(file.constData(), size_t(file.size()));
    parser.finish();
    // 10.213.7.0/24 only.
    auto subnetIdOf = [](quint32 address) { return (address >> 8) == 0x0ad507 ? quint32(0x0ad50700) : 0; };
    return exporter->run(parser.leases(), subnetIdOf, Now);
}

QByteArray lease(const char *address, const char *state, const char *ends, const char *extra = "")
{
    return QByteArray("lease ") + address + " {\n  starts 5 2026/12/18 11:50:00;\n  ends " + ends
        + ";\n  binding state " + state + ";\n  hardware ethernet 2:0:5e:10:0:5;\n" + extra + "}\n";
}

} // namespace

void TestKeaLeaseExporter::csv_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("rows"); // after the header

    QTest::newRow("active lease") << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00")
                                  << QByteArray("10.213.7.101,02:00:5e:10:00:05,,3600,1797598200,181733120,0,0,,0,\n");
    QTest::newRow("host name with a comma")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00", "  client-hostname \"a,b\";\n")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,,3600,1797598200,181733120,0,0,a&#x2cb,0,\n");
    // dhcpd writes a client identifier as text with octal escapes, or as hex bytes.
    QTest::newRow("client identifier as the server writes it")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00", "  uid \"\\001\\002\\000^\\020\\000\\005\";\n")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,01:02:00:5e:10:00:05,3600,1797598200,181733120,0,0,,0,\n");
    QTest::newRow("client identifier in hex")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00", "  uid 1:2:0:5e:10:0:5;\n")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,01:02:00:5e:10:00:05,3600,1797598200,181733120,0,0,,0,\n");
    // The client chose these bytes: a comma or a line end stays hex, no field of its own.
    QTest::newRow("client identifier holding a comma and a line end")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00", "  uid \"a,\\012b\";\n")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,61:2c:0a:62,3600,1797598200,181733120,0,0,,0,\n");
    QTest::newRow("one-byte client identifier Kea would refuse")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00", "  uid \"a\";\n")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,,3600,1797598200,181733120,0,0,,0,\n");
    QTest::newRow("free lease left out") << lease("10.213.7.101", "free", "5 2026/12/18 12:50:00") << QByteArray();
    QTest::newRow("expired lease left out") << lease("10.213.7.101", "active", "5 2026/12/18 11:55:00") << QByteArray();
    QTest::newRow("last block of an address counts") << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00")
            + lease("10.213.7.101", "free", "5 2026/12/18 12:50:00")
                                                     << QByteArray();
    QTest::newRow("lease that never ends") << lease("10.213.7.9", "active", "never")
                                           << QByteArray("10.213.7.9,02:00:5e:10:00:05,,4294967295,")
            + QByteArray::number(1797594600LL + 4294967295LL) + ",181733120,0,0,,0,\n";
}

void TestKeaLeaseExporter::csv()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, rows);

    KeaLeaseExporter exporter;
    const QByteArray csv = exportLeases(file, &exporter);
    QCOMPARE(csv, KeaLeaseExporter::header() + rows);
    QVERIFY(exporter.notes().isEmpty());
}

void TestKeaLeaseExporter::leaseOutsideSubnets()
{
    KeaLeaseExporter exporter;
    const QByteArray csv = exportLeases(lease("10.9.9.9", "active", "5 2026/12/18 12:50:00"), &exporter);
    QCOMPARE(csv, KeaLeaseExporter::header());
    QCOMPARE(exporter.notes().size(), 1);
    QCOMPARE(exporter.notes().first().statement, QStringLiteral("lease 10.9.9.9"));
}

QTEST_GUILESS_MAIN(TestKeaLeaseExporter)
#include "tst_kealeaseexporter.moc"
