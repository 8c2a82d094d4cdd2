/*
 * Checks the conversion between a table of routes, three cells each for netmask, destination and
 * gateway, and the comma-separated numbers stored in dhcpd.conf. The data functions pair tables
 * with expected texts, and the tests compare both directions, first alone and then as a round
 * trip. Two further tests carry the encoded value through a saved file: one reads it back from
 * there, the other lets the real dhcpd judge it. Shared helpers build a route for a given prefix
 * length and reduce a value to its plain bytes.
 */
#include "config/routevaluecodec.h"
#include "configtestsupport.h"
#include "routeconfigfile.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

class TestRouteValueCodec : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void prefixLength_data();
    void prefixLength();
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();
    void savedValueReadsBack_data();
    void savedValueReadsBack();
    void serverReadsEncodedValue_data();
    void serverReadsEncodedValue();
};

namespace {

// The blank marks the border between parts, while octets inside a part are joined by a bare comma:
// "24, 192,168,2, 192,168,1,1". Expected texts below depend on this exact form.
const QString Separator = QStringLiteral(", ");

// The bytes of a value as the server sends them, blank-separated; "!" marks an empty element.
QString bytesOf(const QString &value)
{
    // Splitting an empty string still yields one empty element, which would come out as "!" and
    // make a table without routes look broken.
    if (value.isEmpty())
        return QString();
    QStringList bytes;
    for (const QString &element : value.split(QLatin1Char(',')))
        bytes.append(element.trimmed().isEmpty() ? QStringLiteral("!") : element.trimmed());
    return bytes.join(QLatin1Char(' '));
}

// Tables with one route of every prefix length, the destination a network of that length.
QStringList routeOfLength(int length)
{
    // Shifting a 32-bit number by 32 is undefined in C++, so length 0 gets its mask directly.
    // Length 9 shifts by 23 and gives 0xff800000, that is 255.128.0.0.
    const quint32 mask = length == 0 ? 0 : ~quint32(0) << (32 - length);
    // Masking leaves no host bits, which encode would clear and a round trip would then lose. For
    // length 9 the destination becomes 192.128.0.0.
    const quint32 destination = 0xc0a8fefe & mask; // 192.168.254.254
    auto dotted = [](quint32 a) {
        return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg(a >> 16 & 0xff).arg(a >> 8 & 0xff).arg(a & 0xff);
    };
    return {dotted(mask), dotted(destination), QStringLiteral("10.0.0.1")};
}

// Gives 33 routes in 99 cells. Encoded they take 245 bytes: five for the prefix and gateway of
// each route, and 80 destination octets, as lengths 1 to 8 need one octet, 9 to 16 two, 17 to 24
// three and 25 to 32 four.
QStringList everyLength()
{
    QStringList cells;
    for (int length = 0; length <= 32; ++length)
        cells += routeOfLength(length);
    return cells;
}

} // namespace

// The parts column fixes how the numbers are grouped, the bytes column what is left once the
// grouping is gone. Both are written out by hand, so that a mistake in the codec cannot hide in
// its own output.
void TestRouteValueCodec::encode_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("bytes"); // as a client reads them

    QTest::newRow("one route") << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"}
                               << QStringList{"24", "192,168,2", "192,168,1,1"} << "24 192 168 2 192 168 1 1";
    QTest::newRow("two routes") << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1",
                                               "255.255.0.0",   "10.1.0.0",    "192.168.1.1"}
                                << QStringList{"24", "192,168,2", "192,168,1,1", "16", "10,1", "192,168,1,1"}
                                << "24 192 168 2 192 168 1 1 16 10 1 192 168 1 1";
    // A prefix of 0 has no significant octets. The part must be absent and not empty, because an
    // empty one would leave two commas with nothing between them.
    QTest::newRow("default route has no destination part")
        << QStringList{"0.0.0.0", "0.0.0.0", "10.0.0.1"} << QStringList{"0", "10,0,0,1"} << "0 10 0 0 1";
    QTest::newRow("default route between two")
        << QStringList{"255.0.0.0",  "10.0.0.0",    "10.0.0.1",   "0.0.0.0", "0.0.0.0",
                       "10.0.0.254", "255.255.0.0", "172.16.0.0", "10.0.0.1"}
        << QStringList{"8", "10", "10,0,0,1", "0", "10,0,0,254", "16", "172,16", "10,0,0,1"}
        << "8 10 10 0 0 1 0 10 0 0 254 16 172 16 10 0 0 1";
    QTest::newRow("host route") << QStringList{"255.255.255.255", "10.0.0.5", "10.0.0.1"}
                                << QStringList{"32", "10,0,0,5", "10,0,0,1"} << "32 10 0 0 5 10 0 0 1";
    QTest::newRow("prefix 1") << QStringList{"128.0.0.0", "128.0.0.0", "10.0.0.1"}
                              << QStringList{"1", "128", "10,0,0,1"} << "1 128 10 0 0 1";
    // Destination octets are the prefix length divided by eight and rounded up: 9 bits need two
    // octets, hence 10,128. The rows for 1, 17 and 25 test the same step at the other octet
    // borders.
    QTest::newRow("prefix 9") << QStringList{"255.128.0.0", "10.128.0.0", "10.0.0.1"}
                              << QStringList{"9", "10,128", "10,0,0,1"} << "9 10 128 10 0 0 1";
    QTest::newRow("prefix 17") << QStringList{"255.255.128.0", "10.1.128.0", "10.0.0.1"}
                               << QStringList{"17", "10,1,128", "10,0,0,1"} << "17 10 1 128 10 0 0 1";
    QTest::newRow("prefix 25") << QStringList{"255.255.255.128", "10.1.2.128", "10.0.0.1"}
                               << QStringList{"25", "10,1,2,128", "10,0,0,1"} << "25 10 1 2 128 10 0 0 1";
    QTest::newRow("destination looking like a netmask")
        << QStringList{"255.255.0.0", "255.255.0.0", "10.0.0.1"} << QStringList{"16", "255,255", "10,0,0,1"}
        << "16 255 255 10 0 0 1";
    QTest::newRow("gateway looking like a netmask")
        << QStringList{"255.255.255.252", "10.9.0.0", "255.255.254.0"} << QStringList{"30", "10,9,0,0", "255,255,254,0"}
        << "30 10 9 0 0 255 255 254 0";
    QTest::newRow("on-link route") << QStringList{"255.255.255.0", "10.5.5.0", "0.0.0.0"}
                                   << QStringList{"24", "10,5,5", "0,0,0,0"} << "24 10 5 5 0 0 0 0";
    // The mask is applied within the last octet that is sent: 17 and 240 give 16, 200 and 128 give
    // 128.
    QTest::newRow("host bits of the destination cleared")
        << QStringList{"255.255.240.0", "10.1.17.5", "10.0.0.1", "255.255.255.128", "192.168.2.200", "10.0.0.1"}
        << QStringList{"20", "10,1,16", "10,0,0,1", "25", "192,168,2,128", "10,0,0,1"}
        << "20 10 1 16 10 0 0 1 25 192 168 2 128 10 0 0 1";
    QTest::newRow("default route ignores its destination")
        << QStringList{"0.0.0.0", "10.1.2.3", "10.0.0.1"} << QStringList{"0", "10,0,0,1"} << "0 10 0 0 1";
    // The server reads "09" as a bad octal number and "010" as 8.
    QTest::newRow("leading zeros dropped") << QStringList{"255.255.255.000", "192.168.001.0", "10.0.0.09"}
                                           << QStringList{"24", "192,168,1", "10,0,0,9"} << "24 192 168 1 10 0 0 9";
    // The whole row goes, not just the bad cell; otherwise the following cells would move up and
    // be read in the wrong column. The rows before and after it stay.
    QTest::newRow("netmask with a gap left out")
        << QStringList{"255.255.255.0", "10.1.1.0",  "10.0.0.1", "255.255.255.1", "10.0.0.0",
                       "10.0.0.1",      "255.0.0.0", "10.0.0.0", "10.0.0.1"}
        << QStringList{"24", "10,1,1", "10,0,0,1", "8", "10", "10,0,0,1"} << "24 10 1 1 10 0 0 1 8 10 10 0 0 1";
    // One bad cell in each of the four rows: an octet above 255, an empty cell, a trailing letter
    // and a leading sign. Nothing remains, so the value is empty.
    QTest::newRow("cell that is no address left out")
        << QStringList{"255.255.255.0", "10.0.0.256", "10.0.0.1",  "255.255.255.0", "",          "10.0.0.1",
                       "255.255.255.0", "10.0.0.0",   "10.0.0.1x", "255.255.255.0", "+10.0.0.0", "10.0.0.1"}
        << QStringList{} << "";
    // The fourth cell starts a row that has no destination or gateway, so only the first three
    // cells count.
    QTest::newRow("incomplete row dropped") << QStringList{"255.255.255.0", "10.0.0.0", "10.0.0.1", "255.0.0.0"}
                                            << QStringList{"24", "10,0,0", "10,0,0,1"} << "24 10 0 0 10 0 0 1";
    QTest::newRow("no routes") << QStringList{} << QStringList{} << "";
}

void TestRouteValueCodec::encode()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, parts);
    QFETCH(QString, bytes);

    const QStringList encoded = RouteValueCodec::encode(cells);
    QCOMPARE(encoded, parts);
    QCOMPARE(bytesOf(encoded.join(Separator)), bytes);
}

// -1 stands for text that is no netmask. It has to differ from 0, which is the valid length of
// 0.0.0.0.
void TestRouteValueCodec::prefixLength_data()
{
    QTest::addColumn<QString>("netmask");
    QTest::addColumn<int>("length");

    QTest::newRow("zero") << "0.0.0.0" << 0;
    QTest::newRow("one") << "128.0.0.0" << 1;
    QTest::newRow("eight") << "255.0.0.0" << 8;
    // Two full octets give 16, and 254 adds seven more set bits.
    QTest::newRow("twenty-three") << "255.255.254.0" << 23;
    QTest::newRow("thirty-one") << "255.255.255.254" << 31;
    QTest::newRow("thirty-two") << "255.255.255.255" << 32;
    QTest::newRow("leading zeros") << "255.255.255.000" << 24;
    // The last octet is 00000001, so zeros stand before a one. Counting the set bits alone would
    // give 25.
    QTest::newRow("gap") << "255.255.255.1" << -1;
    QTest::newRow("gap in the middle") << "255.0.255.0" << -1;
    QTest::newRow("address") << "192.168.1.1" << -1;
    QTest::newRow("octet above 255") << "255.255.256.0" << -1;
    QTest::newRow("three octets") << "255.255.255" << -1;
    QTest::newRow("five octets") << "255.255.255.0.0" << -1;
    // This row and the next hold text that a lenient number parser would accept as 0.
    QTest::newRow("sign") << "255.255.255.+0" << -1;
    QTest::newRow("blank") << "255.255.255. 0" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestRouteValueCodec::prefixLength()
{
    QFETCH(QString, netmask);
    QFETCH(int, length);
    QCOMPARE(RouteValueCodec::prefixLength(netmask), length);
}

// The rewritten column is what encode makes of the decoded cells. Where it differs from the value,
// loading and saving an unchanged table brings the text into the current form or drops what could
// not be kept.
void TestRouteValueCodec::decode_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("rewritten"); // the table saved again unchanged

    // As this program writes it.
    QTest::newRow("one route") << "24, 192,168,2, 192,168,1,1"
                               << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"}
                               << "24, 192,168,2, 192,168,1,1";
    // The route borders follow from the prefix alone: 8 takes one destination octet and four for
    // the gateway, 0 only the gateway, 16 two and four.
    QTest::newRow("default route between two")
        << "8, 10, 10,0,0,1, 0, 10,0,0,254, 16, 172,16, 10,0,0,1"
        << QStringList{"255.0.0.0",  "10.0.0.0",    "10.0.0.1",   "0.0.0.0", "0.0.0.0",
                       "10.0.0.254", "255.255.0.0", "172.16.0.0", "10.0.0.1"}
        << "8, 10, 10,0,0,1, 0, 10,0,0,254, 16, 172,16, 10,0,0,1";
    QTest::newRow("default route last") << "24, 192,168,2, 192,168,1,1, 0, 192,168,1,254"
                                        << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1",
                                                       "0.0.0.0",       "0.0.0.0",     "192.168.1.254"}
                                        << "24, 192,168,2, 192,168,1,1, 0, 192,168,1,254";
    QTest::newRow("host route") << "32, 10,0,0,5, 10,0,0,1" << QStringList{"255.255.255.255", "10.0.0.5", "10.0.0.1"}
                                << "32, 10,0,0,5, 10,0,0,1";
    QTest::newRow("prefix 9") << "9, 10,128, 10,0,0,1" << QStringList{"255.128.0.0", "10.128.0.0", "10.0.0.1"}
                              << "9, 10,128, 10,0,0,1";
    QTest::newRow("prefix 1") << "1, 128, 10,0,0,1" << QStringList{"128.0.0.0", "128.0.0.0", "10.0.0.1"}
                              << "1, 128, 10,0,0,1";

    // Written by hand: the bytes count, whatever the blanks.
    QTest::newRow("without blanks") << "24,192,168,2,192,168,1,1,0,192,168,1,254"
                                    << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1",
                                                   "0.0.0.0",       "0.0.0.0",     "192.168.1.254"}
                                    << "24, 192,168,2, 192,168,1,1, 0, 192,168,1,254";
    QTest::newRow("blank after every comma")
        << "24, 192, 168, 2, 192, 168, 1, 1, 8, 10, 10, 0, 0, 1"
        << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1", "255.0.0.0", "10.0.0.0", "10.0.0.1"}
        << "24, 192,168,2, 192,168,1,1, 8, 10, 10,0,0,1";
    QTest::newRow("blank before the comma")
        << "16 , 10,1 , 10,0,0,1" << QStringList{"255.255.0.0", "10.1.0.0", "10.0.0.1"} << "16, 10,1, 10,0,0,1";
    // The first route is grouped as encode does it, the second has a blank after each comma. Both
    // must be found in one value.
    QTest::newRow("hand-written after one of ours")
        << "0, 10,0,0,1, 16, 172, 16, 10, 0, 0, 2"
        << QStringList{"0.0.0.0", "0.0.0.0", "10.0.0.1", "255.255.0.0", "172.16.0.0", "10.0.0.2"}
        << "0, 10,0,0,1, 16, 172,16, 10,0,0,2";
    // Numbers as the server reads them.
    QTest::newRow("octal and hexadecimal")
        << "24, 0300,0250,02, 0xc0,0xA8,01,00" << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.0"}
        << "24, 192,168,2, 192,168,1,0";
    // decode shows the 17 that stands in the text, and only encode clears it to 16 under the mask
    // 255.255.240.0.
    QTest::newRow("host bits kept as written")
        << "20, 10,1,17, 10,0,0,1" << QStringList{"255.255.240.0", "10.1.17.0", "10.0.0.1"} << "20, 10,1,16, 10,0,0,1";

    // Written by earlier versions: every address with four octets, 0.0.0.0 and
    // 255.255.255.255 as addresses, other netmask-looking addresses as prefix lengths.
    QTest::newRow("older route") << "24, 192,168,2,0, 192,168,1,1"
                                 << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"}
                                 << "24, 192,168,2, 192,168,1,1";
    QTest::newRow("older routes") << "24, 192,168,2,0, 192,168,1,1, 16, 10,1,0,0, 192,168,1,1"
                                  << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1",
                                                 "255.255.0.0",   "10.1.0.0",    "192.168.1.1"}
                                  << "24, 192,168,2, 192,168,1,1, 16, 10,1, 192,168,1,1";
    QTest::newRow("older default route") << "0,0,0,0, 0,0,0,0, 10,0,0,1"
                                         << QStringList{"0.0.0.0", "0.0.0.0", "10.0.0.1"} << "0, 10,0,0,1";
    // 255 cannot be a prefix length, so the first four numbers are taken as the netmask.
    QTest::newRow("older host route") << "255,255,255,255, 10,0,0,5, 10,0,0,1"
                                      << QStringList{"255.255.255.255", "10.0.0.5", "10.0.0.1"}
                                      << "32, 10,0,0,5, 10,0,0,1";
    // Byte by byte this is cut short: 16 takes the destination 16,10 and leaves three numbers for
    // the gateway. So the second 16 is read as the netmask-looking address 255.255.0.0.
    QTest::newRow("older netmask-looking destination")
        << "16, 16, 10,0,0,1" << QStringList{"255.255.0.0", "255.255.0.0", "10.0.0.1"} << "16, 255,255, 10,0,0,1";
    // With a prefix of 8 or less the older text is a valid route of its own: what clients got.
    QTest::newRow("older netmask-looking destination read as clients do")
        << "8, 8, 10,0,0,1" << QStringList{"255.0.0.0", "8.0.0.0", "10.0.0.1"} << "8, 8, 10,0,0,1";
    // The cells keep the bad netmask so that it can be seen and edited, while encode leaves the
    // route out as long as it stays that way.
    QTest::newRow("older netmask with a gap shown for correction")
        << "255,255,255,1, 10,0,0,0, 10,0,0,1" << QStringList{"255.255.255.1", "10.0.0.0", "10.0.0.1"} << "";
    // As plain bytes this would even come out as two complete routes, the second with prefix 1,
    // destination octet 16 and gateway 10.1.0.0. The expected cells follow the four-octet grouping
    // instead, and the last route falls away for want of a gateway.
    QTest::newRow("older route, then cut short")
        << "24, 192,168,2,0, 192,168,1,1, 16, 10,1,0,0" << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"}
        << "24, 192,168,2, 192,168,1,1";
    QTest::newRow("older netmask-looking gateway unreadable") << "30, 10,9,0,0, 23" << QStringList{} << "";

    // Broken values: complete routes before the break only.
    QTest::newRow("empty") << "" << QStringList{} << "";
    QTest::newRow("blanks") << "   " << QStringList{} << "";
    QTest::newRow("prefix only") << "0" << QStringList{} << "";
    // A prefix of 24 needs eight numbers in all, and here are seven.
    QTest::newRow("router cut short") << "24, 192,168,2, 192,168,1" << QStringList{} << "";
    QTest::newRow("second route cut short")
        << "24, 192,168,2, 192,168,1,1, 16, 10,1" << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"}
        << "24, 192,168,2, 192,168,1,1";
    QTest::newRow("prefix above 32") << "33, 10,0,0,0, 10,0,0,1" << QStringList{} << "";
    QTest::newRow("prefix above 32 after a route")
        << "24, 192,168,2, 192,168,1,1, 40, 1,2,3,4,5" << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"}
        << "24, 192,168,2, 192,168,1,1";
    QTest::newRow("number above 255") << "24, 192,168,2, 192,168,1,256" << QStringList{} << "";
    // The break discards the second route entirely, including its prefix and the octet already
    // read, and leaves the first untouched.
    QTest::newRow("number above 255 in the second route")
        << "24, 192,168,2, 192,168,1,1, 16, 10,300, 10,0,0,1"
        << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"} << "24, 192,168,2, 192,168,1,1";
    QTest::newRow("bad octal") << "24, 192,168,2, 192,168,1,09" << QStringList{} << "";
    QTest::newRow("letters") << "24, 192,168,x, 192,168,1,1" << QStringList{} << "";
    QTest::newRow("negative") << "24, 192,168,2, 192,168,-1,1" << QStringList{} << "";
    // An empty element must not be skipped: without it the remaining numbers would form a valid
    // route.
    QTest::newRow("empty element") << "24, , 192,168,2, 192,168,1,1" << QStringList{} << "";
    // Blanks do not separate numbers, only commas do, so this is one unreadable element.
    QTest::newRow("numbers without comma") << "24 192 168 2 192 168 1 1" << QStringList{} << "";
    // One octet too many: the first nine bytes are a route to a client, the last byte a broken tail.
    QTest::newRow("destination octet too many read as clients do")
        << "8, 10,0, 10,0,0,1" << QStringList{"255.0.0.0", "10.0.0.0", "0.10.0.0"} << "8, 10, 0,10,0,0";
}

void TestRouteValueCodec::decode()
{
    QFETCH(QString, value);
    QFETCH(QStringList, cells);
    QFETCH(QString, rewritten);

    const QStringList decoded = RouteValueCodec::decode(value);
    QCOMPARE(decoded, cells);
    // Encoding what was decoded shows the effect of opening and saving a file without touching the
    // table.
    QCOMPARE(RouteValueCodec::encode(decoded).join(Separator), rewritten);
}

// Holds only tables that encode leaves unchanged, with netmasks free of gaps and destinations free
// of host bits, since the test demands the same cells back.
void TestRouteValueCodec::roundTrip_data()
{
    QTest::addColumn<QStringList>("cells");

    for (int length = 0; length <= 32; ++length)
        QTest::addRow("prefix %d", length) << routeOfLength(length);
    QTest::newRow("every prefix in one table") << everyLength();
    // The first route becomes 8, 255, 255,255,255,0. Runs of 255 in it must not be taken for a
    // netmask written as an address.
    QTest::newRow("netmask-looking destination and gateway")
        << QStringList{"255.0.0.0", "255.0.0.0", "255.255.255.0", "255.255.0.0", "255.255.0.0", "128.0.0.0"};
    QTest::newRow("default routes only") << QStringList{"0.0.0.0", "0.0.0.0", "10.0.0.1",
                                                        "0.0.0.0", "0.0.0.0", "10.0.0.2"};
    // Encoded as 32, 0,0,0,0, 0,0,0,0. The leading 32 must keep the zeros from being read as a
    // default route.
    QTest::newRow("zero gateways") << QStringList{"255.255.255.255", "0.0.0.0", "0.0.0.0"};
}

void TestRouteValueCodec::roundTrip()
{
    QFETCH(QStringList, cells);
    const QString value = RouteValueCodec::encode(cells).join(Separator);
    // An empty destination part for a default route would show up here: "0, , 10,0,0,1" turns into
    // "0 ! 10 0 0 1".
    QVERIFY(!bytesOf(value).contains(QLatin1Char('!')));
    QCOMPARE(RouteValueCodec::decode(value), cells);
    // The same bytes written without any blank read the same.
    QCOMPARE(RouteValueCodec::decode(QString(value).remove(QLatin1Char(' '))), cells);
}

void TestRouteValueCodec::savedValueReadsBack_data()
{
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("one route") << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"};
    QTest::newRow("default route first") << QStringList{"0.0.0.0",     "0.0.0.0",  "10.0.0.1",
                                                        "255.255.0.0", "10.1.0.0", "10.0.0.2"};
    QTest::newRow("default route last") << QStringList{"255.255.0.0", "10.1.0.0", "10.0.0.2",
                                                       "0.0.0.0",     "0.0.0.0",  "10.0.0.1"};
    QTest::newRow("every prefix") << everyLength();
}

// Goes through a real file, because reading the configuration breaks the value into words, and the
// blanks between the parts have to come back in the same places.
void TestRouteValueCodec::savedValueReadsBack()
{
    QFETCH(QStringList, cells);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dhcpd.conf"));
    const QStringList parts = RouteValueCodec::encode(cells);
    QVERIFY(RouteConfigFile::save(QStringLiteral("subnet 10.0.0.0 netmask 255.0.0.0 {\n}\n"), parts, path));

    // Both settings of the flag must return the same text from the same file.
    for (const bool ms : {false, true}) {
        // Read again, the value is split at its blanks into words and joined by the edit command.
        const QString value = RouteConfigFile::reloadedValue(path, ms);
        QCOMPARE(value, parts.join(Separator));
        QCOMPARE(RouteValueCodec::decode(value), cells);
    }
}

void TestRouteValueCodec::serverReadsEncodedValue_data()
{
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("one route") << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"};
    QTest::newRow("default route alone") << QStringList{"0.0.0.0", "0.0.0.0", "10.0.0.1"};
    QTest::newRow("default route between two")
        << QStringList{"255.0.0.0",  "10.0.0.0",    "10.0.0.1",   "0.0.0.0", "0.0.0.0",
                       "10.0.0.254", "255.255.0.0", "172.16.0.0", "10.0.0.1"};
    QTest::newRow("every prefix") << everyLength();
    // Copied as they stand, 08 and 09 would be bad octal numbers to the server. Encoded they are 8
    // and 9, so the file is accepted.
    QTest::newRow("leading zeros") << QStringList{"255.255.255.0", "192.168.08.0", "192.168.1.09"};
}

void TestRouteValueCodec::serverReadsEncodedValue()
{
    QFETCH(QStringList, cells);

    // Without dhcpd the test fails and is not skipped, so a missing server cannot pass for an
    // accepted value.
    QVERIFY2(!ConfigTest::dhcpdProgram().isEmpty(),
             "dhcpd (isc-dhcp-server) is needed to check what the server accepts");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dhcpd.conf"));
    QVERIFY(RouteConfigFile::save(QStringLiteral("subnet 10.0.0.0 netmask 255.0.0.0 {\n}\n"),
                                  RouteValueCodec::encode(cells), path));

    // An empty verdict means that the server accepted the file. Otherwise the message below shows
    // the verdict together with the text it refers to.
    const QString verdict = ConfigTest::dhcpdVerdict(path);
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict + QLatin1Char('\n') + QString::fromUtf8(TestFiles::readAll(path))));
}

QTEST_GUILESS_MAIN(TestRouteValueCodec)
#include "tst_routevaluecodec.moc"
