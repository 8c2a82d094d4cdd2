/*
 * Checks the translation of dhcpd expressions into the expression language of Kea by comparing
 * strings; no server takes part. Conditions go through test(), values through data(), and
 * constants through the static literal(). The converter gets optionPath as its lookup for option
 * names, so the expected texts depend on the paths returned there. Qt Test runs each slot once per
 * row of the slot with the same name plus _data, and a refusal shows as an empty result, for
 * test() along with a reason.
 */
#include "kea/keaexpression.h"

#include <QTest>

class TestKeaExpression : public QObject
{
    Q_OBJECT

private slots:
    void test_data();
    void test();
    void refused_data();
    void refused();
    void matchValue();
    void literal_data();
    void literal();
};

namespace {

// The options the tests name: arch as a PXE configuration defines it, one
// iPXE sub-option.
QString optionPath(const QString &name)
{
    // The path comes without .hex or .exists; the translation adds one or the other, depending on
    // whether the value or only the presence is asked for.
    if (name == QLatin1String("arch"))
        return QStringLiteral("option[93]");
    if (name == QLatin1String("vendor-class-identifier"))
        return QStringLiteral("option[60]");
    if (name == QLatin1String("user-class"))
        return QStringLiteral("option[77]");
    if (name == QLatin1String("ipxe.bus-id"))
        return QStringLiteral("option[175].option[177]");
    if (name == QLatin1String("agent.circuit-id"))
        return QStringLiteral("relay4[1]");
    // An empty path means the name is unknown. The "unknown option" row and the last check of
    // matchValue() depend on it.
    return QString();
}

} // namespace

void TestKeaExpression::test_data()
{
    QTest::addColumn<QString>("dhcpd");
    QTest::addColumn<QString>("kea");

    // Width matters because Kea compares byte strings: 00:07 is two bytes and must give four hex
    // digits, while the bare 7 in the next row is one byte and gives two.
    QTest::newRow("hex bytes keep their width") << "option arch = 00:07"
                                                << "option[93].hex == 0x0007";
    QTest::newRow("a number is one byte, as dhcpd reads it") << "option arch = 7"
                                                             << "option[93].hex == 0x07";
    QTest::newRow("text") << "option vendor-class-identifier = \"PXEClient:Arch:00007\""
                          << "option[60].hex == 'PXEClient:Arch:00007'";
    QTest::newRow("substring") << "substring (option vendor-class-identifier, 0, 9) = \"PXEClient\""
                               << "substring(option[60].hex, 0, 9) == 'PXEClient'";
    // A suffix has no direct counterpart here: the last 4 bytes become a substring that starts at
    // -4 and runs to the end with "all".
    QTest::newRow("suffix") << "suffix(option user-class, 4) = \"iPXE\""
                            << "substring(option[77].hex, -4, all) == 'iPXE'";
    QTest::newRow("not equal") << "option user-class != \"iPXE\""
                               << "not (option[77].hex == 'iPXE')";
    // The expected text brackets each operand, so the grouping shows: the "and" part forms one
    // operand of "or", and "not" takes in only the exists after it.
    QTest::newRow("and binds closer than or")
        << "exists user-class or option arch = 00:07 and not exists ipxe.bus-id"
        << "(option[77].exists) or ((option[93].hex == 0x0007) and (not (option[175].option[177].exists)))";
    QTest::newRow("parentheses") << "(exists user-class or exists arch) and known"
                                 << "((option[77].exists) or (option[93].exists)) and (member('KNOWN'))";
    // In dhcpd, hardware is the type byte followed by the MAC. The last byte of pkt4.htype is
    // therefore put before pkt4.mac, which keeps offsets valid: offset 1 with length 3 still means
    // the first three MAC bytes.
    QTest::newRow("hardware with its type byte")
        << "substring(hardware, 1, 3) = 00:1b:a9"
        << "substring(concat(substring(pkt4.htype, -1, 1), pkt4.mac), 1, 3) == 0x001ba9";
    QTest::newRow("relay agent option") << "option agent.circuit-id = \"port1\""
                                        << "relay4[1].hex == 'port1'";
    // In the DHCPv4 header, giaddr takes up the four bytes from offset 24, so this range has a
    // field name in Kea.
    QTest::newRow("header field") << "packet(24, 4) = 0a:00:00:01"
                                  << "pkt4.giaddr == 0x0a000001";
    // Three arguments become two nested calls with two arguments each.
    QTest::newRow("concat of three") << "concat(\"a\", option user-class, \"b\") = \"aXb\""
                                     << "concat('a', concat(option[77].hex, 'b')) == 'aXb'";
    // An absent option reads as an empty string in Kea, so the comparison with '' decides whether
    // the fallback is taken.
    QTest::newRow("first value that is there") << "pick-first-value(option user-class, \"none\") = \"none\""
                                               << "ifelse(option[77].hex == '', 'none', option[77].hex) == 'none'";
    QTest::newRow("bytes as hex text")
        << "binary-to-ascii(16, 8, \":\", substring(hardware, 1, 6)) = \"52:54:00:12:34:56\""
        << "hexstring(substring(concat(substring(pkt4.htype, -1, 1), pkt4.mac), 1, 6), ':') == '52:54:00:12:34:56'";
    // The apostrophe would end a Kea string early, so the whole text turns into bytes: i, t, ' and
    // s are 69, 74, 27 and 73.
    QTest::newRow("text Kea cannot quote becomes hex") << "option user-class = \"it's\""
                                                       << "option[77].hex == 0x69742773";
    QTest::newRow("escaped double quote") << "option user-class = \"a\\\"b\""
                                          << "option[77].hex == 'a\"b'";
    QTest::newRow("empty text") << "option user-class = \"\""
                                << "option[77].hex == ''";
    QTest::newRow("keywords in any case") << "EXISTS user-class AND NOT Known"
                                          << "(option[77].exists) and (not (member('KNOWN')))";
}

void TestKeaExpression::test()
{
    QFETCH(QString, dhcpd);
    QFETCH(QString, kea);
    KeaExpression expression(optionPath);
    QCOMPARE(expression.test(dhcpd), kea);
    // A successful translation must leave no reason behind, since refused() reads reason() as the
    // explanation of a failure.
    QVERIFY(expression.reason().isEmpty());
}

void TestKeaExpression::refused_data()
{
    QTest::addColumn<QString>("dhcpd");
    QTest::addColumn<QString>("reason"); // a part of it

    QTest::newRow("unknown option") << "option arch2 = 1"
                                    << "\"arch2\"";
    QTest::newRow("lease time") << "lease-time > 600"
                                << "lease-time";
    QTest::newRow("leased address") << "leased-address = 10.0.0.1"
                                    << "leased-address";
    QTest::newRow("config option") << "config-option domain-name = \"x\""
                                   << "config-option";
    QTest::newRow("regular expression") << "option user-class ~~ \"ipxe\""
                                        << "regular expressions";
    // The fixed DHCPv4 header is 236 bytes long, so offset 236 is the first byte after it and
    // belongs to no header field.
    QTest::newRow("packet beyond the header") << "packet(236, 4) = 63:82:53:63"
                                              << "packet(236, 4)";
    // Base 16 is translated in test_data(); base 10 has to be refused, with a reason that mentions
    // hexadecimal.
    QTest::newRow("decimal bytes as text") << "binary-to-ascii(10, 8, \".\", packet(24, 4)) = \"10.0.0.1\""
                                           << "hexadecimal";
    QTest::newRow("no comparison") << "option user-class"
                                   << "comparison";
    QTest::newRow("ends early") << "option user-class ="
                                << "ends too early";
    QTest::newRow("open quote") << "option user-class = \"iPXE"
                                << "not closed";
    QTest::newRow("missing parenthesis") << "substring(option user-class, 0, 4 = \"iPXE\""
                                         << "\")\" expected";
    QTest::newRow("something after") << "exists user-class exists arch"
                                     << "\"exists\"";
    QTest::newRow("lower case") << "lcase(option user-class) = \"ipxe\""
                                << "lcase";
}

void TestKeaExpression::refused()
{
    QFETCH(QString, dhcpd);
    QFETCH(QString, reason);
    KeaExpression expression(optionPath);
    QCOMPARE(expression.test(dhcpd), QString());
    // Only a part of the reason is compared, so its wording may change as long as the named
    // fragment stays.
    QVERIFY2(expression.reason().contains(reason), qPrintable(expression.reason()));
}

void TestKeaExpression::matchValue()
{
    KeaExpression expression(optionPath);
    QCOMPARE(expression.data(QStringLiteral("substring(option vendor-class-identifier, 0, 10)")),
             QStringLiteral("substring(option[60].hex, 0, 10)"));
    QCOMPARE(expression.data(QStringLiteral("hardware")),
             QStringLiteral("concat(substring(pkt4.htype, -1, 1), pkt4.mac)"));
    // The order counts: the two values above must give no warning, so that the single one found
    // below comes from the binary-to-ascii call.
    QVERIFY(expression.warnings().isEmpty());
    QCOMPARE(expression.data(QStringLiteral("binary-to-ascii(16, 8, \":\", hardware)")).left(10),
             QStringLiteral("hexstring("));
    QCOMPARE(expression.warnings().size(), 1);
    QCOMPARE(expression.data(QStringLiteral("option nothing")), QString());
}

void TestKeaExpression::literal_data()
{
    QTest::addColumn<QString>("dhcpd");
    QTest::addColumn<QString>("kea");

    QTest::newRow("text") << "\"PXEClient\""
                          << "'PXEClient'";
    // Bytes written with one digit are padded to two, so 0:c becomes 000c and the seven bytes give
    // fourteen digits.
    QTest::newRow("mac with short bytes") << "1:0:c:29:a:b:c"
                                          << "0x01000c290a0b0c";
    // Octal 101 is 65, the letter A.
    QTest::newRow("octal escape") << "\"a\\101\""
                                  << "'aA'";
    // A hex escape ends after two digits: \x41 is A, and the b that follows stays a plain letter.
    QTest::newRow("hex escape") << "\"\\x41b\""
                                << "'Ab'";
    // A backslash also forces the hex form, here 61 5c 62, and so does the tab in the next row.
    QTest::newRow("escaped backslash") << "\"a\\\\b\""
                                       << "0x615c62";
    QTest::newRow("tab escape") << "\"a\\tb\""
                                << "0x610962";
    // From here on, the input is no constant: 100 does not fit two hex digits, a bare word has no
    // quotes, and the last text is never closed. Each gives an empty string.
    QTest::newRow("three hex digits") << "1:100"
                                      << "";
    QTest::newRow("name") << "PXEClient"
                          << "";
    QTest::newRow("unquoted") << "\"abc"
                              << "";
}

void TestKeaExpression::literal()
{
    QFETCH(QString, dhcpd);
    QFETCH(QString, kea);
    QCOMPARE(KeaExpression::literal(dhcpd), kea);
}

// The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestKeaExpression)
#include "tst_keaexpression.moc"
