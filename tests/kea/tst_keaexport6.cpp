// dhcpd6.conf and dhcpd6.leases to Kea's Dhcp6 and lease6 CSV, judged by
// dhcpd -6 -t on the source and kea-dhcp6 -t on the export.
#include "kea/keaconfig6exporter.h"
#include "kea/keaexport.h"
#include "kea/kealeaseexporter.h"
#include "leases/dhcpdleasesparser.h"
#include "peerprocess.h"
#include "testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>

using namespace PeerProcess;

namespace {

// Points Kea's PID and lock files at the test's own directory, so that kea-dhcp6 -t needs no write
// access to the system's run directories.
QStringList keaEnvironment(const QString &dir)
{
    return {QStringLiteral("KEA_PIDFILE_DIR=") + dir, QStringLiteral("KEA_LOCKFILE_DIR=") + dir};
}

// Returns the Dhcp6 object of an exported file. A file that is missing, not strict JSON or without
// that key gives an empty object, so the comparisons that follow fail on their values instead of
// crashing.
QJsonObject exported(const QString &path)
{
    return QJsonDocument::fromJson(TestFiles::readAll(path)).object().value(QStringLiteral("Dhcp6")).toObject();
}

// 2026-12-19 06:20:00 UTC: after the fixture's leases began, before they end.
const qint64 Now = 1797661200;

} // namespace

// Drives KeaExport and KeaLeaseExporter in process for IPv6. The configuration tests have dhcpd
// accept the source first, then export it, compare the JSON and let kea-dhcp6 load the result, so
// a failure tells a bad source from a bad export. The lease tests feed text to DhcpdLeasesParser
// and compare the CSV of run6 with literal rows, with Now passed in so that the result doesn't
// depend on the clock.
class TestKeaExport6 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dualStackFile();
    void prefixBlocks_data();
    void prefixBlocks();
    void leaseRows();
    void clientBytesStayHex();
    void namesBesideIpv4_data();
    void namesBesideIpv4();

private:
    // Shared by the tests and removed with the object. The prefixBlocks rows reuse the same two
    // file names in it, so each row overwrites the last one's files.
    QTemporaryDir dir;
};

// When a check fails here, Qt Test runs none of the test functions, so a missing server is
// reported once and not as a failure of each export.
void TestKeaExport6::initTestCase()
{
    QVERIFY2(!program(QStringLiteral("dhcpd")).isEmpty(), "dhcpd (isc-dhcp-server) is missing");
    QVERIFY2(!program(QStringLiteral("kea-dhcp6")).isEmpty(), "kea-dhcp6 (kea-dhcp6-server) is missing");
    QVERIFY(dir.isValid());
}

void TestKeaExport6::dualStackFile()
{
    const QString source = TestFiles::dataPath(QStringLiteral("kea/dhcpd6.conf"));
    const Result server = run(QStringLiteral("dhcpd"), {"-6", "-t", "-q", "-cf", source});
    QVERIFY2(server.exitCode == 0, server.output.constData());

    KeaExport exporter;
    exporter.useIpv6();
    exporter.configFile = source;
    exporter.output = dir.filePath(QStringLiteral("kea-dhcp6.conf"));
    // Statements left behind don't stop the export: the file is written all the same, and the next
    // step has Kea accept it.
    QCOMPARE(exporter.run(), KeaExport::NotAllCarried);
    const Result check = run(QStringLiteral("kea-dhcp6"), {"-t", exporter.output}, keaEnvironment(dir.path()));
    QVERIFY2(check.exitCode == 0, check.output.constData());

    QStringList notes;
    for (const KeaExportNote &note : exporter.notes())
        notes << note.text();
    // Comparing the whole list also catches a note too many or one out of order. A block is
    // shortened to its head and an ellipsis, and its line is the one it starts on.
    QCOMPARE(
        notes,
        QStringList({"line 9: log-facility local7; (not carried over to Kea)",
                     "line 13: range6 2001:db8:0:1::/64 temporary; (Kea 2.2 hands out no temporary addresses)",
                     "line 37: host lost { \u2026 } (the reserved address lies in no subnet6 of the configuration)"}));

    const QJsonObject dhcp6 = exported(exporter.output);
    // toInt() gives 0 for a missing key and for a number written as a string, so these lines check
    // the JSON type along with the value.
    QCOMPARE(dhcp6.value("valid-lifetime").toInt(), 3600);
    QCOMPARE(dhcp6.value("preferred-lifetime").toInt(), 1800);
    QCOMPARE(dhcp6.value("max-valid-lifetime").toInt(), 7200);
    const QJsonArray options = dhcp6.value("option-data").toArray();
    // The options are found by position, so the order in which the exporter writes them is part of
    // what is tested.
    QCOMPARE(options.at(0).toObject().value("name").toString(), QStringLiteral("dns-servers"));
    QCOMPARE(options.at(0).toObject().value("data").toString(), QStringLiteral("2001:db8:0:1::53, 2001:db8:0:1::54"));
    QCOMPARE(options.at(1).toObject().value("data").toString(), QStringLiteral("office.example, example"));
    QCOMPARE(options.at(2).toObject().value("name").toString(), QStringLiteral("information-refresh-time"));

    const QJsonObject office = dhcp6.value("subnet6").toArray().at(0).toObject();
    QCOMPARE(office.value("id").toInt(), 1);
    QCOMPARE(office.value("pools").toArray().at(0).toObject().value("pool").toString(),
             QStringLiteral("2001:db8:0:1::100-2001:db8:0:1::1ff"));
    // The whole object is compared, so an extra key in the reservation would fail as well. The
    // order of keys doesn't matter to QJsonObject.
    QCOMPARE(office.value("reservations").toArray().at(0).toObject(),
             QJsonObject({{"duid", "00:03:00:01:02:00:5e:10:00:09"}, {"ip-addresses", QJsonArray{"2001:db8:0:1::9"}}}));
    const QJsonObject lab = dhcp6.value("shared-networks").toArray().at(0).toObject();
    QCOMPARE(lab.value("name").toString(), QStringLiteral("lab"));
    const QJsonArray labSubnets = lab.value("subnet6").toArray();
    QCOMPARE(labSubnets.size(), 2);
    // The subnet's own 600 seconds stand beside the global 3600 checked above, so the narrower
    // value must not be lost or lifted to the top level.
    QCOMPARE(labSubnets.at(0).toObject().value("valid-lifetime").toInt(), 600);
    // This host is known by its hardware address and not by a DUID, and it holds a fixed address
    // and a delegated prefix in one reservation.
    QCOMPARE(labSubnets.at(0).toObject().value("reservations").toArray().at(0).toObject(),
             QJsonObject({{"hw-address", "02:00:5e:10:00:0c"},
                          {"ip-addresses", QJsonArray{"2001:db8:0:2::c"}},
                          {"prefixes", QJsonArray{"2001:db8:200::/56"}}}));
    // The numbering goes on into shared networks: the office subnet is 1 and the second lab subnet
    // is 3, so ids don't start again inside a network.
    QCOMPARE(labSubnets.at(1).toObject().value("id").toInt(), 3);
    QCOMPARE(dhcp6.value("interfaces-config").toObject().value("interfaces").toArray(), QJsonArray{"*"});

    // Kea reads both files as _kea.
    if (getgrnam("_kea")) {
        struct stat status;
        QCOMPARE(stat(QFile::encodeName(exporter.output).constData(), &status), 0);
        // st_mode also carries the file type, which the mask removes before the comparison.
        QCOMPARE(status.st_mode & 0777, mode_t(0640));
        QCOMPARE(status.st_gid, getgrnam("_kea")->gr_gid);
    }
}

void TestKeaExport6::prefixBlocks_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("pools");
    // The range holds 256 values in the third group times 256 steps of /56, which is 2^16
    // prefixes, and 56 - 16 gives the single /40.
    QTest::newRow("an aligned block is one pool")
        << "prefix6 2001:db8:100:: 2001:db8:1ff:ff00:: /56" << QStringList{"2001:db8:100::/40"};
    QTest::newRow("one prefix") << "prefix6 2001:db8:100:: 2001:db8:100:: /48" << QStringList{"2001:db8:100::/48"};
    // Blocks 100 to 103 are four /48s that start on a multiple of four, so they join into one /46
    // once the ends are put in ascending order.
    QTest::newRow("given high to low") << "prefix6 2001:db8:103:: 2001:db8:100:: /48"
                                       << QStringList{"2001:db8:100::/46"};
    // 101 is odd and can't start a larger block, 102 and 103 pair up as a /47, and 104 is left
    // over. The range needs three pools, since one /45 would also give out prefixes that dhcpd
    // didn't.
    QTest::newRow("unaligned at both ends")
        << "prefix6 2001:db8:101:: 2001:db8:104:: /48"
        << QStringList{"2001:db8:101::/48", "2001:db8:102::/47", "2001:db8:104::/48"};
    // The prefixes a and b differ only in their last bit and a is even, so the two /64s are one
    // /63 still delegated in /64 pieces.
    QTest::newRow("delegated /64 across a /63")
        << "prefix6 2001:db8:0:a:: 2001:db8:0:b:: /64" << QStringList{"2001:db8:0:a::/63"};
}

// dhcpd's first and last prefix become the aligned blocks Kea's pd-pools take.
void TestKeaExport6::prefixBlocks()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, pools);
    const QString path = dir.filePath(QStringLiteral("prefix.conf"));
    QVERIFY(TestFiles::writeAll(path, "subnet6 2001:db8:0:1::/64 {\n  " + statement.toLatin1() + ";\n}\n"));
    const Result server = run(QStringLiteral("dhcpd"), {"-6", "-t", "-q", "-cf", path});
    QVERIFY2(server.exitCode == 0, server.output.constData());
    KeaExport exporter;
    exporter.useIpv6();
    exporter.configFile = path;
    exporter.output = dir.filePath(QStringLiteral("prefix.json"));
    QCOMPARE(exporter.run(), KeaExport::Carried);
    QStringList found;
    const QJsonArray pdPools =
        exported(exporter.output).value("subnet6").toArray().at(0).toObject().value("pd-pools").toArray();
    for (const QJsonValue &pool : pdPools) {
        found << pool.toObject().value("prefix").toString() + QLatin1Char('/')
                + QString::number(pool.toObject().value("prefix-len").toInt());
        // The expected length is the number after the last slash of the statement, for example 56.
        // It is the size handed to clients and stays the same however the range is split.
        QCOMPARE(pool.toObject().value("delegated-len").toInt(), statement.section(QLatin1Char('/'), -1).toInt());
    }
    // Also catches a missing pd-pools: the loop then runs zero times and found stays empty.
    QCOMPARE(found, pools);
    const Result check = run(QStringLiteral("kea-dhcp6"), {"-t", exporter.output}, keaEnvironment(dir.path()));
    QVERIFY2(check.exitCode == 0, check.output.constData());
}

// The leases dhcpd -6 wrote, as Kea 2.2 writes its own lease6 file: active
// addresses and prefixes only, expiring when dhcpd's do.
void TestKeaExport6::leaseRows()
{
    const QByteArray content = TestFiles::readAll(TestFiles::dataPath(QStringLiteral("leases/dhcpd6.leases.released")));
    DhcpdLeasesParser parser;
    parser.feed(content.constData(), size_t(content.size()));
    parser.finish();
    // The byte order decides how the four IAID bytes in front of the DUID are read as a number, so
    // it is checked before run6 gets it.
    QVERIFY(!parser.bigEndian());
    KeaLeaseExporter exporter;
    // The callback stands in for the subnet lookup of a configuration. It gives /56 prefixes id 7
    // and the rest id 1, which makes the fifth column show that run6 asked with the right key.
    const QByteArray csv = exporter.run6(
        parser.leases(), parser.bigEndian(),
        [](const DhcpdLeasesParser::Key &key) { return key.length == 56 ? 7u : 1u; }, Now);
    // Splitting at newlines takes the newline off the header, hence chopped(1), and leaves an
    // empty last element after the final row. In the first row, expiry 1797661799 is 599 seconds
    // after Now, and the IAID 1578106890 is 0x5e10000a.
    QCOMPARE(
        csv.split('\n'),
        QByteArrayList(
            {KeaLeaseExporter::header6().chopped(1),
             "2001:db8:1::107,00:03:00:01:02:00:5e:10:00:0a,600,1797661799,1,375,0,1578106890,128,0,0,,,0,,0,0",
             "2001:db8:1::13b,00:03:00:01:02:00:5e:10:00:0b,601,1797661801,1,375,0,1578106891,128,0,0,,,0,,0,0",
             "2001:db8:1ff::,00:03:00:01:02:00:5e:10:00:0c,607,1797661807,7,375,2,1578106892,56,0,0,,,0,,0,0", ""}));
    QCOMPARE(exporter.carried(), 3);
    QCOMPARE(exporter.notes().size(), 1);
    QCOMPARE(exporter.notes().at(0).statement, QStringLiteral("lease 2001:db8:1:0:1917:bacd:85d3:8318"));
}

// The DUID is the client's to choose: whatever its bytes, the row holds them
// as hex and has the columns of every other row.
void TestKeaExport6::clientBytesStayHex()
{
    // After the compiler, the key is four IAID bytes and eight DUID bytes. A backslash before n
    // yields the plain letter, 6e, while the octal 015 yields a carriage return, 0d. The comma,
    // quote and semicolon would each break a row or a parser that took them as syntax.
    const QByteArray content = "ia-na \"\\001\\000\\000\\000,\\n\\015\\\"x\\\\y;\" {\n  cltt 6 2026/12/19 06:19:00;\n"
                               "  iaaddr 2001:db8:1::20 {\n    binding state active;\n"
                               "    ends 6 2026/12/19 06:29:00;\n  }\n}\n";
    DhcpdLeasesParser parser;
    parser.feed(content.constData(), size_t(content.size()));
    parser.finish();
    KeaLeaseExporter exporter;
    const QByteArray csv = exporter.run6(
        parser.leases(), false, [](const DhcpdLeasesParser::Key &) { return 1u; }, Now);
    const QByteArrayList lines = csv.split('\n');
    QCOMPARE(lines.size(), 3);
    // IAID bytes 1, 0, 0, 0 read low byte first give 1. The expiry is Now + 540. The source names
    // no preferred lifetime, and the row has the valid one, 600, in its place.
    QCOMPARE(lines.at(1),
             QByteArray("2001:db8:1::20,2c:6e:0d:22:78:5c:79:3b,600,1797661740,1,600,0,1,128,0,0,,,0,,0,0"));
    QCOMPARE(lines.at(1).count(','), lines.at(0).count(','));
}

void TestKeaExport6::namesBesideIpv4_data()
{
    QTest::addColumn<QString>("ipv4");
    QTest::addColumn<QString>("ipv6");
    QTest::newRow("Kea's own names") << "/etc/kea/kea-dhcp4.conf"
                                     << "/etc/kea/kea-dhcp6.conf";
    QTest::newRow("Kea's lease file") << "/var/lib/kea/kea-leases4.csv"
                                      << "/var/lib/kea/kea-leases6.csv";
    // The search goes from the end: the 4 of 2024 follows another digit and is passed over, so the
    // 4 after dhcp is the one replaced.
    QTest::newRow("the last 4 that stands alone") << "/srv/dhcp4-2024.json"
                                                  << "/srv/dhcp6-2024.json";
    // Only the file name is searched. It has no 4, so a 6 is put in front of the suffix.
    QTest::newRow("a directory's 4 stays") << "/srv/v4/office.json"
                                           << "/srv/v4/office6.json";
    QTest::newRow("no suffix") << "/srv/kea"
                               << "/srv/kea6";
    // The leading dot starts the name and not a suffix, so the 6 goes to the end.
    QTest::newRow("a hidden file") << "/srv/.kea"
                                   << "/srv/.kea6";
    QTest::newRow("none") << ""
                          << "";
}

void TestKeaExport6::namesBesideIpv4()
{
    QFETCH(QString, ipv4);
    QFETCH(QString, ipv6);
    QCOMPARE(KeaExport::ipv6Beside(ipv4), ipv6);
}

// Needs no GUI application object. The moc output is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestKeaExport6)
#include "tst_keaexport6.moc"
