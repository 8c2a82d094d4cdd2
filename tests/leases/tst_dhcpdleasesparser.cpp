/*
 * Tests the parser of the dhcpd lease file on fixture files, fed as raw bytes. parse() drives one
 * parser through its whole life: feed() once for each piece, then finish(), then leases().
 * describe() flattens the leases to text lines, so that two runs compare as string lists and a
 * mismatch shows its fields. One test varies the cuts between pieces, one swaps in other start
 * times, and one leaves the final line unfinished.
 */
#include "leases/dhcpdleasesparser.h"
#include "testfiles.h"

#include <QtTest>

namespace {

// Joins key, MAC, host name, state, start and end with bars. An absent host name leaves two bars
// in a row, as in 181733223|02:00:5e:10:00:05||free|1797597746|1797597766.
QString describe(const DhcpdLeasesParser::Lease &lease)
{
    const auto text = [](std::string_view value) { return QString::fromLatin1(value.data(), int(value.size())); };
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(lease.key)
        .arg(text(lease.mac), text(lease.hostName), text(lease.state))
        .arg(lease.starts)
        .arg(lease.ends);
}

QStringList describe(const std::vector<DhcpdLeasesParser::Lease> &leases)
{
    QStringList list;
    for (const DhcpdLeasesParser::Lease &lease : leases)
        list << describe(lease);
    return list;
}

// pieceSize must be above zero, or the loop would never advance. The last piece is cut to what is
// left: 10 bytes in pieces of 7 go in as 7 and 3.
QStringList parse(const QByteArray &content, int pieceSize)
{
    DhcpdLeasesParser parser;
    for (int pos = 0; pos < content.size(); pos += pieceSize)
        parser.feed(content.constData() + pos, size_t(qMin(pieceSize, content.size() - pos)));
    parser.finish();
    return describe(parser.leases());
}

const int Key100 = 0x0ad50764; // 10.213.7.100

} // namespace

class TestDhcpdLeasesParser : public QObject
{
    Q_OBJECT

private slots:
    void pieces_data();
    void pieces();
    void utcTimes_data();
    void utcTimes();
    void lastLineWithoutNewline();
};

void TestDhcpdLeasesParser::pieces_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("pieceSize");
    for (const char *fixture : {"appended", "rewritten", "failover", "epoch"}) {
        for (int size : {1, 2, 3, 7, 64, 4096}) {
            QTest::addRow("%s in pieces of %d", fixture, size)
                << QStringLiteral("leases/dhcpd.leases.%1").arg(QLatin1String(fixture)) << size;
        }
    }
}

// Lines cut anywhere between two pieces read as if the file came at once.
void TestDhcpdLeasesParser::pieces()
{
    QFETCH(QString, fixture);
    QFETCH(int, pieceSize);
    const QByteArray content = TestFiles::readAll(TestFiles::dataPath(fixture));
    QVERIFY(!content.isEmpty());
    const QStringList whole = parse(content, content.size());
    // Two parses that both find nothing would compare equal, so the reference must hold some
    // leases first.
    QVERIFY(whole.size() >= 4);
    QCOMPARE(parse(content, pieceSize), whole);
}

void TestDhcpdLeasesParser::utcTimes_data()
{
    QTest::addColumn<QByteArray>("starts");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("as the server writes it") << QByteArray("starts 5 2026/12/18 12:42:45;") << qint64(1797597765);
    QTest::newRow("epoch") << QByteArray("starts epoch 1797597765; # Fri Dec 18 12:42:45 2026") << qint64(1797597765);
    QTest::newRow("new year") << QByteArray("starts 5 2027/01/01 00:00:00;") << qint64(1798761600);
    QTest::newRow("leap day") << QByteArray("starts 4 2028/02/29 23:59:59;") << qint64(1835481599);
    QTest::newRow("the epoch") << QByteArray("starts 4 1970/01/01 00:00:00;") << qint64(0);
    QTest::newRow("never") << QByteArray("starts never;") << DhcpdLeasesParser::NeverTime;
    QTest::newRow("no leap day") << QByteArray("starts 1 2027/02/29 00:00:00;") << DhcpdLeasesParser::NoTime;
    QTest::newRow("five-digit year") << QByteArray("starts 1 20270/02/20 00:00:00;") << DhcpdLeasesParser::NoTime;
    QTest::newRow("seconds 60") << QByteArray("starts 1 2027/02/20 00:00:60;") << DhcpdLeasesParser::NoTime;
    QTest::newRow("trailing text") << QByteArray("starts 1 2027/02/20 00:00:00x;") << DhcpdLeasesParser::NoTime;
    QTest::newRow("negative epoch") << QByteArray("starts epoch -5;") << DhcpdLeasesParser::NoTime;
    QTest::newRow("empty") << QByteArray("starts;") << DhcpdLeasesParser::NoTime;
}

// The figures are UTC whatever the zone of the reading process.
void TestDhcpdLeasesParser::utcTimes()
{
    QFETCH(QByteArray, starts);
    QFETCH(qint64, expected);
    QByteArray content = TestFiles::readAll(TestFiles::dataPath("leases/dhcpd.leases.rewritten"));
    // Without a hit, replace() would change nothing, and the epoch row would pass on the fixture's
    // own line, as both stand for 1797597765.
    QVERIFY(content.contains("starts 5 2026/12/18 12:42:45;"));
    content.replace("starts 5 2026/12/18 12:42:45;", starts);

    DhcpdLeasesParser parser;
    parser.feed(content.constData(), size_t(content.size()));
    parser.finish();
    const std::vector<DhcpdLeasesParser::Lease> leases = parser.leases();
    QCOMPARE(leases.size(), size_t(4));
    QCOMPARE(leases.front().key, Key100);
    QCOMPARE(leases.front().starts, expected);
    // Only the start was replaced, so the end must stay at 12:52:45, 600 seconds after the
    // fixture's own start.
    QCOMPARE(leases.front().ends, qint64(1797598365));
}

void TestDhcpdLeasesParser::lastLineWithoutNewline()
{
    QByteArray content = TestFiles::readAll(TestFiles::dataPath("leases/dhcpd.leases.appended"));
    QVERIFY(content.endsWith("}\n"));
    content.chop(1);
    DhcpdLeasesParser parser;
    parser.feed(content.constData(), size_t(content.size()));
    QCOMPARE(describe(parser.leases()).last(),
             QStringLiteral("181733223|02:00:5e:10:00:05|bench-echo|active|1797597746|1797597766"));
    parser.finish();
    // finish() takes the remaining brace as a complete line. The block then replaces the earlier
    // one for the same address, and the old host name goes with it.
    QCOMPARE(describe(parser.leases()).last(),
             QStringLiteral("181733223|02:00:5e:10:00:05||free|1797597746|1797597766"));
}

QTEST_GUILESS_MAIN(TestDhcpdLeasesParser)

#include "tst_dhcpdleasesparser.moc"
