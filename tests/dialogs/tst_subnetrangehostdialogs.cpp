/*
 * Tests the dialogs for subnets, address ranges and hosts, mostly by typing key by key, so that
 * the fields' validators can refuse single characters. Each data row gives the keys and the text
 * that must be left after the refusals, which is then saved and read back through the dialog's
 * getters. In the subnet dialog the address field also controls the netmask field: a prefix after
 * a slash sets the mask, and the slash locks it. Values set by the program are covered by separate
 * tests.
 */
#include "modalhelper.h"

#include "dialogs/hostinputdialog.h"
#include "dialogs/rangeinputdialog.h"
#include "dialogs/subnetinputdialog.h"

#include <QLineEdit>
#include <QTest>

class TestSubnetRangeHostDialogs : public QObject
{
    Q_OBJECT

private slots:
    void subnetTyping_data();
    void subnetTyping();
    void subnetSetAddress_data();
    void subnetSetAddress();
    void subnetFollowsEditedText();
    void netmaskTyping_data();
    void netmaskTyping();
    void rangeTyping_data();
    void rangeTyping();
    void hostTyping_data();
    void hostTyping();
    void hostSetters();
};

namespace {
// The fields are found by object name, and the result is null when no line edit has that name.
QLineEdit *field(QDialog &dialog, const QString &name)
{
    return dialog.findChild<QLineEdit *>(name);
}
} // namespace

void TestSubnetRangeHostDialogs::subnetTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("addressText");
    QTest::addColumn<QString>("netmask");
    QTest::addColumn<bool>("netmaskEnabled");
    QTest::addColumn<QString>("address");

    // The netmask field starts with 255.255.0.0 in every row.
    QTest::newRow("prefix 8") << "10.0.0.0/8" << 0 << "10.0.0.0/8"
                              << "255.0.0.0" << false << "10.0.0.0";
    QTest::newRow("prefix 24") << "192.168.1.0/24" << 0 << "192.168.1.0/24"
                               << "255.255.255.0" << false << "192.168.1.0";
    QTest::newRow("slash removed again") << "10.0.0.0/8" << 2 << "10.0.0.0"
                                         << "255.0.0.0" << true << "10.0.0.0";
    // The slash alone locks the netmask field, while the mask stays as it was until a prefix
    // follows. address() leaves the slash out.
    QTest::newRow("slash without prefix") << "10.0.0.0/" << 0 << "10.0.0.0/"
                                          << "255.255.0.0" << false << "10.0.0.0";
    // The mask follows each edit, deletions included. Prefix 2 sets the top two bits of the first
    // octet, 128 + 64 = 192.
    QTest::newRow("prefix 24 cut to 2") << "10.0.0.0/24" << 1 << "10.0.0.0/2"
                                        << "192.0.0.0" << false << "10.0.0.0";
    QTest::newRow("prefix 0") << "10.0.0.0/0" << 0 << "10.0.0.0/0"
                              << "0.0.0.0" << false << "10.0.0.0";
    // The prefix can set a mask of all ones, which the netmask field refuses when it is typed by
    // hand.
    QTest::newRow("prefix 32") << "10.0.0.1/32" << 0 << "10.0.0.1/32"
                               << "255.255.255.255" << false << "10.0.0.1";
    // The second 3 would make 33, more than the 32 bits of an address, so the text stops at /3.
    // Three one bits give 128 + 64 + 32 = 224.
    QTest::newRow("prefix 33 refused") << "10.0.0.0/33" << 0 << "10.0.0.0/3"
                                       << "224.0.0.0" << false << "10.0.0.0";
    QTest::newRow("no slash") << "10.0.0.0" << 0 << "10.0.0.0"
                              << "255.255.0.0" << true << "10.0.0.0";
    // A refused key is skipped and typing goes on. The mask equals the starting value, but it was
    // derived again: after the 1 the prefix was 1, and the 6 made it 16.
    QTest::newRow("letters refused") << "10.0.x0.0/1y6" << 0 << "10.0.0.0/16"
                                     << "255.255.0.0" << false << "10.0.0.0";
    QTest::newRow("second slash refused") << "10.0.0.0/8/8" << 0 << "10.0.0.0/8"
                                          << "255.0.0.0" << false << "10.0.0.0";
}

void TestSubnetRangeHostDialogs::subnetTyping()
{
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(QString, addressText);
    QFETCH(QString, netmask);
    QFETCH(bool, netmaskEnabled);
    QFETCH(QString, address);

    SubnetInputDialog dialog;
    // Set before typing, so that a row can tell a mask that was left alone from one that was
    // derived.
    dialog.setNetmask(QStringLiteral("255.255.0.0"));
    QVERIFY(ModalHelper::showDialog(&dialog));
    QLineEdit *addressField = field(dialog, QStringLiteral("address"));
    QLineEdit *netmaskField = field(dialog, QStringLiteral("netmask"));
    QVERIFY(addressField && netmaskField);

    QTest::keyClicks(addressField, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(addressField, Qt::Key_Backspace);
    QCOMPARE(addressField->text(), addressText);
    QCOMPARE(netmaskField->text(), netmask);
    QCOMPARE(netmaskField->isEnabled(), netmaskEnabled);

    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The getter returns the address without the prefix, even though the field still shows it.
    QCOMPARE(dialog.address(), address);
    QCOMPARE(dialog.netmask(), netmask);
}

void TestSubnetRangeHostDialogs::subnetSetAddress_data()
{
    QTest::addColumn<QString>("addressText");
    QTest::addColumn<QString>("netmaskText");
    QTest::addColumn<QString>("netmask");
    QTest::addColumn<bool>("netmaskEnabled");
    QTest::addColumn<QString>("address");

    QTest::newRow("add subnet") << "192.168.1.0/24"
                                << ""
                                << "255.255.255.0" << false << "192.168.1.0";
    // Without a slash in the address, the netmask stays as set and can be edited.
    QTest::newRow("edit subnet") << "10.20.0.0"
                                 << "255.255.0.0"
                                 << "255.255.0.0" << true << "10.20.0.0";
    // Set by the program, so the netmask validator does not interfere.
    QTest::newRow("prefix 32") << "10.0.0.1/32"
                               << ""
                               << "255.255.255.255" << false << "10.0.0.1";
    // 40 exceeds the 32 bits of an address, so no mask is derived, but the slash still locks the
    // field. The program can set this text although the keyboard could not enter it.
    QTest::newRow("not a subnet keeps the netmask") << "10.0.0.0/40"
                                                    << "255.0.0.0"
                                                    << "255.0.0.0" << false << "10.0.0.0";
}

void TestSubnetRangeHostDialogs::subnetSetAddress()
{
    QFETCH(QString, addressText);
    QFETCH(QString, netmaskText);
    QFETCH(QString, netmask);
    QFETCH(bool, netmaskEnabled);
    QFETCH(QString, address);

    SubnetInputDialog dialog;
    // The netmask is set first, so the check after setAddress shows whether the prefix replaced it
    // or left it alone. An empty column means that setNetmask is not called.
    if (!netmaskText.isEmpty())
        dialog.setNetmask(netmaskText);
    dialog.setAddress(addressText);
    QCOMPARE(field(dialog, QStringLiteral("address"))->text(), addressText);
    QCOMPARE(field(dialog, QStringLiteral("netmask"))->text(), netmask);
    QCOMPARE(field(dialog, QStringLiteral("netmask"))->isEnabled(), netmaskEnabled);
    QCOMPARE(dialog.address(), address);
    QCOMPARE(dialog.netmask(), netmask);
}

void TestSubnetRangeHostDialogs::subnetFollowsEditedText()
{
    SubnetInputDialog dialog;
    QLineEdit *addressField = field(dialog, QStringLiteral("address"));
    QLineEdit *netmaskField = field(dialog, QStringLiteral("netmask"));
    // The edit notification alone, with text the field does not hold, drives the netmask.
    emit addressField->textEdited(QStringLiteral("172.16.0.0/12"));
    // Prefix 12 is one full octet and four more bits: 128 + 64 + 32 + 16 = 240.
    QCOMPARE(netmaskField->text(), QStringLiteral("255.240.0.0"));
    QVERIFY(!netmaskField->isEnabled());
    emit addressField->textEdited(QStringLiteral("172.16.0.0"));
    QVERIFY(netmaskField->isEnabled());
    // Removing the slash unlocks the field and leaves the last derived mask in it.
    QCOMPARE(netmaskField->text(), QStringLiteral("255.240.0.0"));
}

void TestSubnetRangeHostDialogs::netmaskTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // Only the last 5 is refused, since it would complete the mask of all ones. What remains is an
    // unfinished mask.
    QTest::newRow("all ones refused") << "255.255.255.255"
                                      << "255.255.255.25";
    // The first 0 is refused, and so is every later key, because the field is still empty and
    // neither a dot nor a 0 can begin a mask.
    QTest::newRow("all zeros refused") << "0.0.0.0"
                                       << "";
    QTest::newRow("prefix 31") << "255.255.255.254"
                               << "255.255.255.254";
    QTest::newRow("prefix 1") << "128.0.0.0"
                              << "128.0.0.0";
    QTest::newRow("prefix 16") << "255.255.0.0"
                               << "255.255.0.0";
    // After "255.0." only zeros may follow, so 2, 5 and 5 are refused. The next dot is refused
    // too, as the octet is still empty, and the final 0 gives 255.0.0.
    QTest::newRow("holes refused") << "255.0.255.0"
                                   << "255.0.0";
    // 253 is no mask octet, so the 3 is refused. The dot cannot follow an unfinished 25, and the 0
    // would make 250, which is no mask octet either.
    QTest::newRow("non-mask octet refused") << "255.255.253.0"
                                            << "255.255.25";
}

void TestSubnetRangeHostDialogs::netmaskTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    SubnetInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    QLineEdit *netmask = field(dialog, QStringLiteral("netmask"));
    QTest::keyClicks(netmask, typed);
    QCOMPARE(netmask->text(), expected);
    // Save accepts whatever the field holds, even an unfinished or empty mask.
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.netmask(), expected);
}

void TestSubnetRangeHostDialogs::rangeTyping_data()
{
    QTest::addColumn<QString>("startTyped");
    QTest::addColumn<QString>("endTyped");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");

    QTest::newRow("range") << "192.168.1.10"
                           << "192.168.1.200"
                           << "192.168.1.10"
                           << "192.168.1.200";
    // The 6 is refused because 256 does not fit an octet. In the end address the typing then
    // continues with the dot, which gives 10.0.25.1.
    QTest::newRow("256 refused in both") << "10.0.0.256"
                                         << "10.0.256.1"
                                         << "10.0.0.25"
                                         << "10.0.25.1";
    // The second 0 of 300 is refused, so the octet becomes 30 and not 255 or an empty one.
    QTest::newRow("300 refused") << "300.1.1.1"
                                 << "1.1.1.300"
                                 << "30.1.1.1"
                                 << "1.1.1.30";
    QTest::newRow("letters refused") << "10.0.0.1x"
                                     << "a10.0.0.9"
                                     << "10.0.0.1"
                                     << "10.0.0.9";
    // An octet that begins with 0 takes no further digit. From 010 only the first 0 stays, and
    // from 09 the 9 is dropped.
    QTest::newRow("leading zero refused") << "010.0.0.1"
                                          << "10.0.0.09"
                                          << "0.0.0.1"
                                          << "10.0.0.0";
    // Unfinished addresses pass Save and come back exactly as typed; the dialog does not check
    // that they are complete.
    QTest::newRow("beginnings stay") << "10.0."
                                     << "10"
                                     << "10.0."
                                     << "10";
}

void TestSubnetRangeHostDialogs::rangeTyping()
{
    QFETCH(QString, startTyped);
    QFETCH(QString, endTyped);
    QFETCH(QString, start);
    QFETCH(QString, end);

    RangeInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    QTest::keyClicks(field(dialog, QStringLiteral("startIP")), startTyped);
    QTest::keyClicks(field(dialog, QStringLiteral("endIP")), endTyped);
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.startIp(), start);
    QCOMPARE(dialog.endIp(), end);
}

void TestSubnetRangeHostDialogs::hostTyping_data()
{
    QTest::addColumn<QString>("nameTyped");
    QTest::addColumn<QString>("macTyped");
    QTest::addColumn<QString>("ipTyped");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("ip");

    // Only the hex digits of the MAC are typed; the field supplies the colons.
    QTest::newRow("host") << "printer"
                          << "0011223344aa"
                          << "192.168.1.20"
                          << "printer"
                          << "00:11:22:33:44:aa"
                          << "192.168.1.20";
    // An untouched MAC field must read as an empty string, not as bare colons.
    QTest::newRow("untouched MAC is empty") << "printer"
                                            << ""
                                            << ""
                                            << "printer"
                                            << ""
                                            << "";
    QTest::newRow("group above 255 refused in the IP") << "pc"
                                                       << ""
                                                       << "999.1.1.1"
                                                       << "pc"
                                                       << ""
                                                       << "99.1.1.1";
    QTest::newRow("underscore kept") << "lab_pc-2"
                                     << ""
                                     << ""
                                     << "lab_pc-2"
                                     << ""
                                     << "";
    QTest::newRow("separators refused") << "a;b{c}d'e#f(g"
                                        << ""
                                        << ""
                                        << "abcdefg"
                                        << ""
                                        << "";
    // The blank is refused in the name, and x is no hex digit. A partly filled MAC comes back with
    // its five colons, "01:::::", so only the untouched field reads as empty.
    QTest::newRow("refused keys") << "my pc_1"
                                  << "xx01"
                                  << "10.0.0.1a"
                                  << "mypc_1"
                                  << "01:::::"
                                  << "10.0.0.1";
    QTest::newRow("dotted host name") << "pc.lan.example.org"
                                      << ""
                                      << ""
                                      << "pc.lan.example.org"
                                      << ""
                                      << "";
}

void TestSubnetRangeHostDialogs::hostTyping()
{
    QFETCH(QString, nameTyped);
    QFETCH(QString, macTyped);
    QFETCH(QString, ipTyped);
    QFETCH(QString, name);
    QFETCH(QString, mac);
    QFETCH(QString, ip);

    HostInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    QTest::keyClicks(field(dialog, QStringLiteral("hostName")), nameTyped);
    QLineEdit *macField = field(dialog, QStringLiteral("hostMac"));
    macField->setFocus();
    // Typing must start at the first position of the MAC field, whose fixed colons exist before
    // any digit is entered. The argument false moves the cursor without selecting text.
    macField->home(false);
    QTest::keyClicks(macField, macTyped);
    QTest::keyClicks(field(dialog, QStringLiteral("hostIp")), ipTyped);
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.hostName(), name);
    QCOMPARE(dialog.mac(), mac);
    QCOMPARE(dialog.ip(), ip);
}

void TestSubnetRangeHostDialogs::hostSetters()
{
    // As the leases tab fills it for a reservation: the values are shown unfiltered.
    HostInputDialog dialog;
    dialog.setIp(QStringLiteral("192.168.1.77"));
    dialog.setMac(QStringLiteral("08:00:27:ab:cd:ef"));
    dialog.setHostName(QStringLiteral("android-1234"));
    QCOMPARE(field(dialog, QStringLiteral("hostName"))->text(), QStringLiteral("android-1234"));
    QCOMPARE(dialog.hostName(), QStringLiteral("android-1234"));
    // The colons passed in are not doubled by those the field supplies, so the MAC comes back
    // unchanged.
    QCOMPARE(dialog.mac(), QStringLiteral("08:00:27:ab:cd:ef"));
    QCOMPARE(dialog.ip(), QStringLiteral("192.168.1.77"));
}

QTEST_MAIN(TestSubnetRangeHostDialogs)
#include "tst_subnetrangehostdialogs.moc"
