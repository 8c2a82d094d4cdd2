/*
 * Checks how ConfigText reads IPv4 addresses, MAC addresses and netmasks from text or numbers.
 * Tables pair an input with the verdict and value expected, and compareParsed() also makes sure
 * that a refused text leaves the caller's variable as it was. Addresses are read under two rules,
 * a strict one for typed input and a looser one for words of the file, so one row holds a verdict
 * for each.
 */
#include "config/configtext.h"

#include <QTest>

namespace {

// `parse` gives `expected` for a valid text and leaves the value alone otherwise.
template<typename Value, typename Parse>
void compareParsed(Parse parse, const QString &text, bool valid, Value expected)
{
    // A value no row expects, so a parser that writes zero or half a result before refusing the
    // text is caught.
    const Value untouched = Value(0x5a5a5a5au);
    Value parsed = untouched;
    // In a helper a failed QCOMPARE returns from the helper alone. The test is marked as failed,
    // but its remaining checks still run.
    QCOMPARE(parse(text, &parsed), valid);
    QCOMPARE(parsed, valid ? expected : untouched);
}

} // namespace

class TestConfigText : public QObject
{
    Q_OBJECT

private slots:
    void ipv4Address_data();
    void ipv4Address();
    void macAddress_data();
    void macAddress();
    void prefixLength_data();
    void prefixLength();
};

void TestConfigText::ipv4Address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("strict"); // read as typed
    QTest::addColumn<bool>("leadingZeros"); // read as a word of the file
    QTest::addColumn<uint>("address");

    QTest::newRow("plain") << "192.168.1.20" << true << true << 0xc0a80114u;
    QTest::newRow("zeros") << "0.0.0.0" << true << true << 0u;
    QTest::newRow("top") << "255.255.255.255" << true << true << 0xffffffffu;
    QTest::newRow("one digit each") << "1.2.3.4" << true << true << 0x01020304u;
    QTest::newRow("three parts") << "192.168.1" << false << false << 0u;
    QTest::newRow("five parts") << "10.0.0.1.5" << false << false << 0u;
    QTest::newRow("one number") << "167772161" << false << false << 0u;
    // Read as decimal 10, giving 0x0a; octal would give 8. The next row's 09 is not even a valid
    // octal number.
    QTest::newRow("leading zero") << "10.0.0.010" << false << true << 0x0a00000au;
    QTest::newRow("leading zero, not octal") << "10.0.0.09" << false << true << 0x0a000009u;
    QTest::newRow("zero written twice") << "00.0.0.0" << false << true << 0u;
    QTest::newRow("three zeros") << "255.255.255.000" << false << true << 0xffffff00u;
    // The value would be 1, but a part may have three digits at most, even with leading zeros.
    QTest::newRow("four digits") << "10.0.0.0001" << false << false << 0u;
    QTest::newRow("too big") << "10.0.0.256" << false << false << 0u;
    QTest::newRow("far too big") << "10.0.0.999" << false << false << 0u;
    // General number conversions accept a sign, so the parts need a check of their own digits.
    QTest::newRow("sign") << "10.0.+1.1" << false << false << 0u;
    QTest::newRow("minus") << "-1.0.0.1" << false << false << 0u;
    QTest::newRow("name") << "printer.lan" << false << false << 0u;
    QTest::newRow("name holding an address") << "gw-10.0.0.1" << false << false << 0u;
    QTest::newRow("address in a longer name") << "10.0.0.1.example.org" << false << false << 0u;
    QTest::newRow("empty part") << "10..0.1" << false << false << 0u;
    QTest::newRow("trailing dot") << "10.0.0.1." << false << false << 0u;
    QTest::newRow("leading dot") << ".10.0.0.1" << false << false << 0u;
    QTest::newRow("trailing comma") << "10.0.0.1," << false << false << 0u;
    QTest::newRow("prefix") << "10.0.0.0/24" << false << false << 0u;
    QTest::newRow("blank before") << " 10.0.0.1" << false << false << 0u;
    QTest::newRow("blank after") << "10.0.0.1 " << false << false << 0u;
    // In a regular expression a closing $ also matches before a final line end, so this row fails
    // a pattern anchored that way.
    QTest::newRow("line end after") << "10.0.0.1\n" << false << false << 0u;
    // U+0661 is the Arabic-Indic digit one. Qt's QChar::isDigit() accepts it, so a check has to
    // ask for 0 to 9.
    QTest::newRow("other digits") << QString::fromUtf8("10.0.0.\u0661") << false << false << 0u;
    QTest::newRow("empty") << "" << false << false << 0u;
}

void TestConfigText::ipv4Address()
{
    QFETCH(QString, text);
    QFETCH(bool, strict);
    QFETCH(bool, leadingZeros);
    QFETCH(uint, address);

    compareParsed([](const QString &t, quint32 *a) { return ConfigText::parseIpv4Address(t, a); }, text, strict,
                  quint32(address));
    compareParsed([](const QString &t, quint32 *a) { return ConfigText::readFileAddress(t, a); }, text, leadingZeros,
                  quint32(address));
    QCOMPARE(ConfigText::isIpv4Address(text), strict);

    // The dialogs' validators match the whole text against the pattern: they
    // must take what the check takes.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(ConfigText::ipv4AddressPattern().pattern()));
    QCOMPARE(whole.match(text).hasMatch(), strict);
}

void TestConfigText::macAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Six bytes in the low 48 bits, the first group highest.
    QTest::addColumn<qulonglong>("mac");

    QTest::newRow("plain") << "00:1a:2b:03:04:05" << true << 0x001a2b030405ull;
    // The same number as the row above, so differently written MACs can be compared by value.
    QTest::newRow("one digit groups, capitals") << "0:1A:2b:3:4:5" << true << 0x001a2b030405ull;
    QTest::newRow("top") << "ff:FF:ff:FF:ff:FF" << true << 0xffffffffffffull;
    QTest::newRow("five groups") << "00:11:22:33:44" << false << 0ull;
    QTest::newRow("seven groups") << "00:11:22:33:44:55:66" << false << 0ull;
    QTest::newRow("three digits") << "000:11:22:33:44:55" << false << 0ull;
    QTest::newRow("empty group") << "00::22:33:44:55" << false << 0ull;
    QTest::newRow("trailing colon") << "00:11:22:33:44:55:" << false << 0ull;
    QTest::newRow("dashes") << "00-11-22-33-44-55" << false << 0ull;
    QTest::newRow("not hex") << "00:11:22:33:44:5g" << false << 0ull;
    // Five colons make six empty groups; none of them may be taken as zero.
    QTest::newRow("input mask left empty") << ":::::" << false << 0ull;
    QTest::newRow("line end after") << "00:11:22:33:44:55\n" << false << 0ull;
    QTest::newRow("blank after") << "00:11:22:33:44:55 " << false << 0ull;
    QTest::newRow("empty") << "" << false << 0ull;
}

void TestConfigText::macAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qulonglong, mac);

    // The expected value's type decides what the parser writes through, so it has to be quint64
    // here.
    compareParsed(&ConfigText::parseMacAddress, text, valid, quint64(mac));
    QCOMPARE(ConfigText::isMacAddress(text), valid);
}

void TestConfigText::prefixLength_data()
{
    QTest::addColumn<uint>("netmask");
    QTest::addColumn<int>("length"); // -1: no prefix
    QTest::newRow("none") << 0u << 0;
    QTest::newRow("first bit") << 0x80000000u << 1;
    QTest::newRow("/8") << 0xff000000u << 8;
    QTest::newRow("/24") << 0xffffff00u << 24;
    QTest::newRow("/31") << 0xfffffffeu << 31;
    QTest::newRow("/32") << 0xffffffffu << 32;
    // Sixteen bits are set, but not in one run from the top, so counting bits would wrongly give
    // 16.
    QTest::newRow("a gap") << 0xff00ff00u << -1;
    QTest::newRow("last bit only") << 0x00000001u << -1;
    // 25 bits are set, while the leading run has 24; neither number describes this mask.
    QTest::newRow("one bit after the ones") << 0xffffff01u << -1;
}

void TestConfigText::prefixLength()
{
    QFETCH(uint, netmask);
    QFETCH(int, length);
    QCOMPARE(ConfigText::prefixLength(netmask), length);
    // Only real prefixes can be turned back. Length 0 is included, where netmask() has to give 0
    // and a plain shift by 32 would be undefined.
    if (length >= 0)
        QCOMPARE(ConfigText::netmask(length), quint32(netmask));
}

QTEST_GUILESS_MAIN(TestConfigText)
#include "tst_configtext.moc"
