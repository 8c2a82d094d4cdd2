/*
 * Checks four small dialogs that each edit one text: an IP address, a domain name, a MAC address
 * and a shared network name. Typing tests show the dialog, send keys to the field, click Save and
 * compare the getter's result; setter tests pass a value in and read it back without showing the
 * dialog. The typing filter works key by key, so a refused key is skipped and the following ones
 * are still tried, which explains several expected values. Quotes belong to the getters and
 * setters and are not part of the text in the field.
 */
#include "modalhelper.h"

#include "dialogs/domaininputdialog.h"
#include "dialogs/ipinputdialog.h"
#include "dialogs/macinputdialog.h"
#include "dialogs/sharednetworkinputdialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Grouped by dialog: a pair for typing, followed by tests of what the setter does with a given
// value.
class TestSingleValueDialogs : public QObject
{
    Q_OBJECT

private slots:
    void ipTyping_data();
    void ipTyping();
    void ipSetterKeepsText();

    void domainTyping_data();
    void domainTyping();
    void domainQuotes_data();
    void domainQuotes();

    void macTyping_data();
    void macTyping();
    void macSetter_data();
    void macSetter();

    void sharedNetworkTyping_data();
    void sharedNetworkTyping();
    void sharedNetworkQuotesNameWithBlank_data();
    void sharedNetworkQuotesNameWithBlank();
};

// The object name differs per dialog: "ip", "domainName", "mac" or "name". Gives null if there is
// no such line edit.
static QLineEdit *field(QDialog &dialog, const char *name)
{
    return dialog.findChild<QLineEdit *>(QLatin1String(name));
}

void TestSingleValueDialogs::ipTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("address") << "192.168.1.10"
                             << "192.168.1.10";
    QTest::newRow("beginning stays") << "192.168."
                                     << "192.168.";
    QTest::newRow("letter refused") << "192.168.1a"
                                    << "192.168.1";
    QTest::newRow("blank refused") << "10 .0.0.1"
                                   << "10.0.0.1";
    // 1921 exceeds 255, so the second 1 is refused and the dot that follows ends the group at 192.
    QTest::newRow("fourth digit refused") << "1921.1.1.1"
                                          << "192.1.1.1";
    // The fourth dot is refused but the 5 after it is not. It joins the last group and turns 4
    // into 45.
    QTest::newRow("fifth group refused") << "1.2.3.4.5"
                                         << "1.2.3.45";
    // In each group the third 9 is refused, since 99 is within range and 999 is not.
    QTest::newRow("group above 255 refused") << "999.999.999.999"
                                             << "99.99.99.99";
    // After the slash is refused, the 8 would make the last group 08, which the leading zero rule
    // refuses as well.
    QTest::newRow("slash refused") << "10.0.0.0/8"
                                   << "10.0.0.0";
    // Once the last group is 0, no further digit fits: both the 1 and the final 0 are refused.
    QTest::newRow("leading zero refused") << "10.0.0.010"
                                          << "10.0.0.0";
    // f, e and the colons are refused, 8 and 0 are taken, and the closing 1 would give 801, which
    // is above 255.
    QTest::newRow("IPv6 refused") << "fe80::1"
                                  << "80";
}

void TestSingleValueDialogs::ipTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    IpInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    QLineEdit *ip = field(dialog, "ip");
    QVERIFY(ip);
    QTest::keyClicks(ip, typed);
    QCOMPARE(ip->text(), expected);

    // Save takes what is there, a mere beginning of an address included.
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    // Unlike the address list, this dialog does not judge completeness: 192.168. is accepted and
    // returned, so callers have to check the result.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.ip(), expected);
}

void TestSingleValueDialogs::ipSetterKeepsText()
{
    IpInputDialog dialog;
    // Program-set text is not filtered: the caller's value shows as it is.
    dialog.setIp(QStringLiteral("10.0.0.1 old"));
    QCOMPARE(field(dialog, "ip")->text(), QStringLiteral("10.0.0.1 old"));
    QCOMPARE(dialog.ip(), QStringLiteral("10.0.0.1 old"));
}

void TestSingleValueDialogs::domainTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("domain") << "example.org"
                            << "example.org";
    QTest::newRow("sub domain") << "lan.example-1.org"
                                << "lan.example-1.org";
    QTest::newRow("long top-level label") << "schule-nord.education"
                                          << "schule-nord.education";
    // The last label may start with a digit, so 3com is not refused.
    QTest::newRow("digit after the last dot") << "lan.3com"
                                              << "lan.3com";
    // A label holds up to 63 characters. The 64th a is refused, but the dot after it starts a new
    // label and the rest goes in.
    QTest::newRow("64th character of a label refused") << QString(64, 'a') + ".org" << QString(63, 'a') + ".org";
    QTest::newRow("beginning stays") << "example"
                                     << "example";
    QTest::newRow("blank refused") << "my domain.org"
                                   << "mydomain.org";
    QTest::newRow("underscore refused") << "ex_ample.org"
                                        << "example.org";
    QTest::newRow("quote refused") << "\"example.org\""
                                   << "example.org";
    // A dash is refused at the start of a label but accepted inside, as example-1 above shows.
    QTest::newRow("leading dash refused") << "-lan.org"
                                          << "lan.org";
    QTest::newRow("punctuation refused") << "exa!mple.org"
                                         << "example.org";
}

void TestSingleValueDialogs::domainTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    DomainInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    QLineEdit *name = field(dialog, "domainName");
    QVERIFY(name);
    QTest::keyClicks(name, typed);
    QCOMPARE(name->text(), expected);
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The getter adds quotes around the field's text even though the user cannot type any.
    QCOMPARE(dialog.domainName(), QLatin1Char('"') + expected + QLatin1Char('"'));
}

void TestSingleValueDialogs::domainQuotes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("returned");

    QTest::newRow("quoted") << "\"example.org\""
                            << "example.org"
                            << "\"example.org\"";
    QTest::newRow("bare") << "example.org"
                          << "example.org"
                          << "\"example.org\"";
    // Quotes are taken out wherever they stand, not just at the ends, so the returned value has
    // exactly one pair.
    QTest::newRow("quotes inside") << "\"exa\"mple.org\""
                                   << "example.org"
                                   << "\"example.org\"";
    QTest::newRow("empty") << ""
                           << ""
                           << "\"\"";
    QTest::newRow("only quotes") << "\"\""
                                 << ""
                                 << "\"\"";
}

// Setting and reading back gives the quoted form whether or not the value came with quotes, so
// repeating the round trip adds no further pair.
void TestSingleValueDialogs::domainQuotes()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, returned);

    DomainInputDialog dialog;
    dialog.setDomainName(value);
    QCOMPARE(field(dialog, "domainName")->text(), shown);
    QCOMPARE(dialog.domainName(), returned);
}

void TestSingleValueDialogs::macTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("untouched is empty") << ""
                                        << "";
    // The field puts the colons in by itself after two digits and keeps upper and lower case as
    // typed.
    QTest::newRow("full address, mixed case") << "001a2B3c4D5e"
                                              << "00:1a:2B:3c:4D:5e";
    // Typing a colon where the field already has one does not use up a digit's place.
    QTest::newRow("colons typed along") << "00:11:22:33:44:55"
                                        << "00:11:22:33:44:55";
    // The separators of the unfilled pairs remain in the text: 0011 fills two pairs and leaves the
    // last four empty, so callers can get an incomplete address.
    QTest::newRow("partly filled") << "0011"
                                   << "00:11::::";
    // z and g are skipped, which leaves 0 and 1 for the first pair.
    QTest::newRow("non-hex refused") << "zz0g1"
                                     << "01:::::";
    QTest::newRow("seventh pair dropped") << "00112233445566"
                                          << "00:11:22:33:44:55";
}

void TestSingleValueDialogs::macTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    MacInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    QLineEdit *mac = field(dialog, "mac");
    QVERIFY(mac);
    mac->setFocus();
    // The field has fixed digit positions, so the cursor must be at the first one or the keys
    // would land in a later pair. The argument false means that nothing is selected.
    mac->home(false);
    QTest::keyClicks(mac, typed);
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.mac(), expected);
}

void TestSingleValueDialogs::macSetter_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // A zero address is a value like others and must come back in full, not be taken for an
    // unfilled field.
    QTest::newRow("zero address") << "00:00:00:00:00:00"
                                  << "00:00:00:00:00:00";
    QTest::newRow("address") << "08:00:27:aa:BB:0c"
                             << "08:00:27:aa:BB:0c";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSingleValueDialogs::macSetter()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);

    MacInputDialog dialog;
    // The dialog is not shown: setter and getter work without a window.
    dialog.setMac(value);
    QCOMPARE(dialog.mac(), expected);
}

void TestSingleValueDialogs::sharedNetworkTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("single label stays") << "office"
                                        << "office";
    QTest::newRow("dotted name") << "lan.example.org"
                                 << "lan.example.org";
    QTest::newRow("blank refused") << "office net"
                                   << "officenet";
    QTest::newRow("leading dash refused") << "-office"
                                          << "office";
    // An empty label is not possible: the second dot is refused and b follows the first one.
    QTest::newRow("double dot refused") << "a..b"
                                        << "a.b";
    QTest::newRow("quote refused") << "\"office\""
                                   << "office";
}

void TestSingleValueDialogs::sharedNetworkTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    SharedNetworkInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    QLineEdit *name = field(dialog, "name");
    QVERIFY(name);
    QTest::keyClicks(name, typed);
    QCOMPARE(name->text(), expected);
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Returned without quotes, unlike the domain name. Typed names cannot contain a blank, so the
    // quoting below concerns names given through setName().
    QCOMPARE(dialog.name(), expected);
}

void TestSingleValueDialogs::sharedNetworkQuotesNameWithBlank_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("returned");

    QTest::newRow("plain") << "office"
                           << "office"
                           << "office";
    QTest::newRow("blank inside") << "main office"
                                  << "main office"
                                  << "\"main office\"";
    // A blank at the start is kept and also calls for quotes; the name is not trimmed.
    QTest::newRow("leading blank") << " office"
                                   << " office"
                                   << "\" office\"";
    // A name read from the file in quotes is shown without them and quoted again only when it must be.
    QTest::newRow("quoted name with a blank") << "\"office lan\""
                                              << "office lan"
                                              << "\"office lan\"";
    // The quotes are not remembered: office needs none, so it comes back bare even though it came
    // in quoted.
    QTest::newRow("already quoted, no blank") << "\"office\""
                                              << "office"
                                              << "office";
    // Quoting is decided by whitespace in general and not just by the space character.
    QTest::newRow("tab quoted too") << "main\toffice"
                                    << "main\toffice"
                                    << "\"main\toffice\"";
}

void TestSingleValueDialogs::sharedNetworkQuotesNameWithBlank()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, returned);

    SharedNetworkInputDialog dialog;
    // The setter is not bound by the typing filter: "main office" keeps its blank here, while the
    // same blank typed by hand is refused.
    dialog.setName(value);
    QCOMPARE(field(dialog, "name")->text(), shown);
    QCOMPARE(dialog.name(), returned);
}

QTEST_MAIN(TestSingleValueDialogs)
#include "tst_singlevaluedialogs.moc"
