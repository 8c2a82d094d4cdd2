/*
 * Feeds short dhcpd lease texts through DhcpdLeasesParser and compares the CSV that
 * KeaLeaseExporter makes of them byte for byte. Each text is parsed to its end, its leases go to
 * run() with a subnet lookup and a fixed present time, and the result must equal the exporter's
 * own header followed by the expected rows. For a failover pair, the two parsed lists pass through
 * merge() first. The clock is a constant, so lifetimes and expiry times can be written out as
 * plain numbers.
 */
#include "kea/kealeaseexporter.h"

#include <QTest>

class TestKeaLeaseExporter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the function ending in _data first, then runs its namesake once for each row
    // it added.
    void csv_data();
    void csv();
    void leaseOutsideSubnets();
    void partnersMerge_data();
    void partnersMerge();
};

namespace {

// 2026-12-18 12:00:00 UTC.
const qint64 Now = 1797595200;

// The caller owns the exporter, so it can read notes() after the run. finish() follows the last
// feed() and comes before leases() is read.
QByteArray exportLeases(const QByteArray &file, KeaLeaseExporter *exporter)
{
    DhcpdLeasesParser parser;
    parser.feed(file.constData(), size_t(file.size()));
    parser.finish();
    // 10.213.7.0/24 only.
    auto subnetIdOf = [](quint32 address) { return (address >> 8) == 0x0ad507 ? quint32(0x0ad50700) : 0; };
    return exporter->run(parser.leases(), subnetIdOf, Now);
}

// `extra` is pasted in before the closing brace, so it must bring its own indent, semicolon and
// line end. The hardware address has single digits, which the exporter must pad: 2:0:5e becomes
// 02:00:5e.
QByteArray lease(const char *address, const char *state, const char *ends, const char *extra = "",
                 const char *starts = "5 2026/12/18 11:50:00")
{
    return QByteArray("lease ") + address + " {\n  starts " + starts + ";\n  ends " + ends + ";\n  binding state "
        + state + ";\n  hardware ethernet 2:0:5e:10:0:5;\n" + extra + "}\n";
}

} // namespace

void TestKeaLeaseExporter::csv_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("rows"); // after the header

    // From 11:50 to 12:50 is a lifetime of 3600 seconds, and the expiry 1797598200 is Now plus
    // 3000. The client identifier field stays empty without a uid.
    QTest::newRow("active lease") << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00")
                                  << QByteArray("10.213.7.101,02:00:5e:10:00:05,,3600,1797598200,181733120,0,0,,0,\n");
    // A bare comma would split the row into one field too many, so the name must come out with
    // &#x2c in its place.
    QTest::newRow("host name with a comma")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00", "  client-hostname \"a,b\";\n")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,,3600,1797598200,181733120,0,0,a&#x2cb,0,\n");
    // dhcpd writes a client identifier as text with octal escapes, or as hex bytes.
    QTest::newRow("client identifier as the server writes it")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00", "  uid \"\\001\\002\\000^\\020\\000\\005\";\n")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,01:02:00:5e:10:00:05,3600,1797598200,181733120,0,0,,0,\n");
    // The same seven bytes as in the row above, where ^ stands for 5e and \020 for 10. Single
    // digits are padded here too.
    QTest::newRow("client identifier in hex")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00", "  uid 1:2:0:5e:10:0:5;\n")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,01:02:00:5e:10:00:05,3600,1797598200,181733120,0,0,,0,\n");
    // The client chose these bytes: a comma or a line end stays hex, no field of its own.
    QTest::newRow("client identifier holding a comma and a line end")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00", "  uid \"a,\\012b\";\n")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,61:2c:0a:62,3600,1797598200,181733120,0,0,,0,\n");
    // Only the identifier is dropped; the lease keeps its row and its hardware address.
    QTest::newRow("one-byte client identifier Kea would refuse")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00", "  uid \"a\";\n")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,,3600,1797598200,181733120,0,0,,0,\n");
    // The end lies after Now, so the state alone must keep this lease out.
    QTest::newRow("free lease left out") << lease("10.213.7.101", "free", "5 2026/12/18 12:50:00") << QByteArray();
    // Here the state is active, so only the end, 300 seconds before Now, can keep it out.
    QTest::newRow("expired lease left out") << lease("10.213.7.101", "active", "5 2026/12/18 11:55:00") << QByteArray();
    // The first block alone would give a row; the later one for the same address replaces it.
    QTest::newRow("last block of an address counts") << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00")
            + lease("10.213.7.101", "free", "5 2026/12/18 12:50:00")
                                                     << QByteArray();
    // The lifetime is the largest 32-bit number, and the expiry is the start at 11:50 plus that, a
    // sum that needs 64 bits.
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
    // This holds for every row, so free and expired leases and a dropped identifier must pass
    // without a note.
    QVERIFY(exporter.notes().isEmpty());
}

// The lease is active and not yet over, so its address is the only reason to leave it out. Unlike
// a free or expired lease, it must be reported.
void TestKeaLeaseExporter::leaseOutsideSubnets()
{
    KeaLeaseExporter exporter;
    const QByteArray csv = exportLeases(lease("10.9.9.9", "active", "5 2026/12/18 12:50:00"), &exporter);
    QCOMPARE(csv, KeaLeaseExporter::header());
    // QCOMPARE leaves the function on a mismatch, so first() below is not reached with an empty
    // list.
    QCOMPARE(exporter.notes().size(), 1);
    QCOMPARE(exporter.notes().first().statement, QStringLiteral("lease 10.9.9.9"));
}

void TestKeaLeaseExporter::partnersMerge_data()
{
    QTest::addColumn<QByteArray>("own");
    QTest::addColumn<QByteArray>("partner");
    QTest::addColumn<QByteArray>("rows"); // after the header

    const QByteArray row101 = "10.213.7.101,02:00:5e:10:00:05,,3600,1797598200,181733120,0,0,,0,\n";
    const QByteArray active101 = lease("10.213.7.101", "active", "5 2026/12/18 12:50:00");
    QTest::newRow("a lease only the partner holds") << QByteArray() << active101 << row101;
    QTest::newRow("both hold it alike: one row") << active101 << active101 << row101;
    // The partner renewed it later; its end is the client's.
    QTest::newRow("the partner's renewal wins")
        << active101 << lease("10.213.7.101", "active", "5 2026/12/18 13:00:00", "", "5 2026/12/18 11:55:00")
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,,3900,1797598800,181733120,0,0,,0,\n");
    // The blocks of the row above with the sides swapped: the later start wins whichever file
    // holds it. From 11:55 to 13:00 is 3900 seconds.
    QTest::newRow("our renewal wins")
        << lease("10.213.7.101", "active", "5 2026/12/18 13:00:00", "", "5 2026/12/18 11:55:00") << active101
        << QByteArray("10.213.7.101,02:00:5e:10:00:05,,3900,1797598800,181733120,0,0,,0,\n");
    // Released to the secondary's share after it was given: free for Kea,
    // whose peers share each pool whole and keep no row for a free address.
    QTest::newRow("given back to the secondary's share later")
        << active101 << lease("10.213.7.101", "backup", "5 2026/12/18 12:50:00", "", "5 2026/12/18 11:55:00")
        << QByteArray();
    QTest::newRow("the secondary's free addresses")
        << lease("10.213.7.102", "backup", "5 2026/12/18 12:50:00")
        << lease("10.213.7.103", "backup", "5 2026/12/18 12:50:00") << QByteArray();
    // Joining the lists either way round would give 103, 101, 105 or 101, 105, 103, so only a real
    // ordering passes. replace() changes its array in place, hence the copies of row101.
    QTest::newRow("both files in address order")
        << lease("10.213.7.103", "active", "5 2026/12/18 12:50:00")
        << lease("10.213.7.101", "active", "5 2026/12/18 12:50:00")
            + lease("10.213.7.105", "active", "5 2026/12/18 12:50:00")
        << row101 + QByteArray(row101).replace("7.101", "7.103") + QByteArray(row101).replace("7.101", "7.105");
}

// The leases of both partners of a failover pair become one lease file for
// both Kea peers.
void TestKeaLeaseExporter::partnersMerge()
{
    QFETCH(QByteArray, own);
    QFETCH(QByteArray, partner);
    QFETCH(QByteArray, rows);

    // One parser for each partner: in a single joined text the last block of an address would
    // count, whichever partner's lease started later.
    DhcpdLeasesParser ownParser;
    ownParser.feed(own.constData(), size_t(own.size()));
    ownParser.finish();
    DhcpdLeasesParser partnerParser;
    partnerParser.feed(partner.constData(), size_t(partner.size()));
    partnerParser.finish();
    KeaLeaseExporter exporter;
    const QByteArray csv = exporter.run(
        KeaLeaseExporter::merge(ownParser.leases(), partnerParser.leases()),
        [](quint32 address) { return (address >> 8) == 0x0ad507 ? quint32(0x0ad50700) : 0; }, Now);
    QCOMPARE(csv, KeaLeaseExporter::header() + rows);
}

QTEST_GUILESS_MAIN(TestKeaLeaseExporter)
#include "tst_kealeaseexporter.moc"
