#include "config/configtext.h"

#include <QTest>

class TestConfigText : public QObject
{
    Q_OBJECT

private slots:
    void ipv4Address_data();
    void ipv4Address();
};

void TestConfigText::ipv4Address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("strict");      // read with Octets::Strict
    QTest::addColumn<bool>("leadingZeros"); // read with Octets::LeadingZeros
    QTest::addColumn<uint>("address");

    QTest::newRow("plain") << "192.168.1.20" << true << true << 0xc0a80114u;
    QTest::newRow("zeros") << "0.0.0.0" << true << true << 0u;
    QTest::newRow("top") << "255.255.255.255" << true << true << 0xffffffffu;
    QTest::newRow("one digit each") << "1.2.3.4" << true << true << 0x01020304u;
    QTest::newRow("three parts") << "192.168.1" << false << false << 0u;
    QTest::newRow("five parts") << "10.0.0.1.5" << false << false << 0u;
    QTest::newRow("one number") << "167772161" << false << false << 0u;
    QTest::newRow("leading zero") << "10.0.0.010" << false << true << 0x0a00000au;
    QTest::newRow("leading zero, not octal") << "10.0.0.09" << false << true << 0x0a000009u;
    QTest::newRow("zero written twice") << "00.0.0.0" << false << true << 0u;
    QTest::newRow("three zeros") << "255.255.255.000" << false << true << 0xffffff00u;
    QTest::newRow("four digits") << "10.0.0.0001" << false << false << 0u;
    QTest::newRow("too big") << "10.0.0.256" << false << false << 0u;
    QTest::newRow("far too big") << "10.0.0.999" << false << false << 0u;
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
    QTest::newRow("line end after") << "10.0.0.1\n" << false << false << 0u;
    QTest::newRow("other digits") << QString::fromUtf8("10.0.0.\u0661") << false << false << 0u;
    QTest::newRow("empty") << "" << false << false << 0u;
}

void TestConfigText::ipv4Address()
{
    QFETCH(QString, text);
    QFETCH(bool, strict);
    QFETCH(bool, leadingZeros);
    QFETCH(uint, address);

    const quint32 untouched = 0x5a5a5a5au;
    quint32 parsed = untouched;
    QCOMPARE(ConfigText::parseIpv4Address(text, &parsed), strict);
    QCOMPARE(parsed, strict ? quint32(address) : untouched);
    QCOMPARE(ConfigText::isIpv4Address(text), strict);

    parsed = untouched;
    QCOMPARE(ConfigText::parseIpv4Address(text, &parsed, ConfigText::Octets::LeadingZeros), leadingZeros);
    QCOMPARE(parsed, leadingZeros ? quint32(address) : untouched);

    // The dialogs' validators match the whole text against the pattern: they
    // must take what the check takes.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(ConfigText::ipv4AddressPattern().pattern()));
    QCOMPARE(whole.match(text).hasMatch(), strict);
}

QTEST_GUILESS_MAIN(TestConfigText)
#include "tst_configtext.moc"
