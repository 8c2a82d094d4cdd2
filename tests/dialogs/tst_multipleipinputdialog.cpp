/*
 * Checks the dialog that edits an ordered list of IP addresses, filled either by setAddresses() or
 * by an inner IpInputDialog opened with the Add button. The tests drive the real buttons and
 * compare the visible entries with the comma-separated text from addresses(). The inner dialog is
 * answered by a ModalHelper::Responder, which must be created before the click that opens the
 * dialog. Small helpers find the widgets by object name, so renaming "ipList" or one of the
 * buttons breaks these tests.
 */
#include "modalhelper.h"

#include "dialogs/ipinputdialog.h"
#include "dialogs/multipleipinputdialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Each test creates its own dialog on the stack, so no list contents carry over from one test to
// the next.
class TestMultipleIpInputDialog : public QObject
{
    Q_OBJECT

private slots:
    void setAddresses_data();
    void setAddresses();
    void setAddressesAppends();
    void addThroughIpDialog_data();
    void addThroughIpDialog();
    void cancelledIpDialogAddsNothing();
    void removeSelected();
    void duplicateIsRefusedWithMessage();
    void movesChangeTheOrder();
    void groupTitle();
};

namespace {

// Looks the widget up afresh on each call and gives null if no list has that object name.
QListWidget *list(QDialog &dialog)
{
    return dialog.findChild<QListWidget *>(QStringLiteral("ipList"));
}

// Gives null for an unknown name. The tests for removing and moving check the pointer before using
// it.
QPushButton *button(QDialog &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

QStringList entries(QDialog &dialog)
{
    QStringList texts;
    for (int row = 0; row < list(dialog)->count(); ++row)
        texts.append(list(dialog)->item(row)->text());
    return texts;
}

// Item views take mouse input on their viewport, and visualItemRect() is in viewport coordinates,
// so the click goes there and not to the list widget itself. A click makes the row current, which
// the Remove and Move buttons act on.
void clickEntry(QListWidget *ipList, int row)
{
    const QRect rect = ipList->visualItemRect(ipList->item(row));
    QTest::mouseClick(ipList->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace

void TestMultipleIpInputDialog::setAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("addresses");

    // The output is rebuilt from the entries and joined with a comma and a blank, so it does not
    // depend on the spacing of the input.
    QTest::newRow("two addresses") << "10.0.0.1, 10.0.0.2" << QStringList{"10.0.0.1", "10.0.0.2"}
                                   << "10.0.0.1, 10.0.0.2";
    QTest::newRow("drops empty, loopback, broadcast, garbage")
        << "10.0.0.1,,127.0.0.1,255.255.255.255,abc" << QStringList{"10.0.0.1"} << "10.0.0.1";
    // Some address parsers read 10.1 as 10.0.0.1. Here four groups have to be written out.
    QTest::newRow("shortened form dropped") << "10.1" << QStringList{} << "";
    // Blanks are removed even inside an address: " 10.0. 0.1 " becomes 10.0.0.1.
    QTest::newRow("blanks anywhere") << " 10.0. 0.1 ,192.168.1.1 " << QStringList{"10.0.0.1", "192.168.1.1"}
                                     << "10.0.0.1, 192.168.1.1";
    QTest::newRow("whole loopback net dropped") << "127.8.9.10,10.0.0.9" << QStringList{"10.0.0.9"} << "10.0.0.9";
    QTest::newRow("IPv6 loopback dropped") << "::1" << QStringList{} << "";
    // A client asks each server once: the list holds an address once.
    QTest::newRow("duplicates merged") << "10.0.0.1,10.0.0.2,10.0.0.1" << QStringList{"10.0.0.1", "10.0.0.2"}
                                       << "10.0.0.1, 10.0.0.2";
    QTest::newRow("octet above 255 dropped") << "10.0.0.256,10.0.0.3" << QStringList{"10.0.0.3"} << "10.0.0.3";
    QTest::newRow("empty text") << "" << QStringList{} << "";
}

void TestMultipleIpInputDialog::setAddresses()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QFETCH(QString, addresses);

    MultipleIpInputDialog dialog;
    dialog.setAddresses(text);
    // The fetched variable entries hides the helper function of that name, so the helper has to be
    // called with the leading colons.
    QCOMPARE(::entries(dialog), entries);
    QCOMPARE(dialog.addresses(), addresses);
}

void TestMultipleIpInputDialog::setAddressesAppends()
{
    MultipleIpInputDialog dialog;
    dialog.setAddresses(QStringLiteral("10.0.0.1"));
    dialog.setAddresses(QStringLiteral("10.0.0.2, 127.0.0.1"));
    QCOMPARE(dialog.addresses(), QStringLiteral("10.0.0.1, 10.0.0.2"));
}

void TestMultipleIpInputDialog::addThroughIpDialog_data()
{
    // The two columns differ because text is filtered twice: the inner field refuses single keys,
    // then the list drops what is not a full, usable address.
    QTest::addColumn<QStringList>("typed"); // one Add per text
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("one address") << QStringList{"192.168.1.1"} << QStringList{"192.168.1.1"};
    QTest::newRow("loopback dropped silently") << QStringList{"127.0.0.1"} << QStringList{};
    QTest::newRow("unfinished address dropped") << QStringList{"192.168."} << QStringList{};
    QTest::newRow("group above 255 refused while typing")
        << QStringList{"999.1.1.1", "10.0.0.2"} << QStringList{"99.1.1.1", "10.0.0.2"};
    QTest::newRow("shortened address dropped") << QStringList{"10.1"} << QStringList{};
    QTest::newRow("three groups dropped") << QStringList{"192.168.1"} << QStringList{};
    QTest::newRow("letters refused while typing") << QStringList{"10.0.0.5x"} << QStringList{"10.0.0.5"};
}

void TestMultipleIpInputDialog::addThroughIpDialog()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, entries);

    MultipleIpInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));

    QStringList titles;
    // Advances once per inner dialog, so the n-th Add gets the n-th text. value() yields an empty
    // string past the end, where at() would abort a debug build.
    int typedIndex = 0;
    // The lambda holds references to the locals above. They are declared first and so outlive the
    // responder.
    ModalHelper::Responder<IpInputDialog> responder([&](IpInputDialog *inner) {
        titles.append(inner->windowTitle());
        QVERIFY(inner->parentWidget() == &dialog);
        auto *ip = inner->findChild<QLineEdit *>(QStringLiteral("ip"));
        QVERIFY(ip);
        QTest::keyClicks(ip, typed.value(typedIndex++));
        QVERIFY(ModalHelper::clickButton(inner, QDialogButtonBox::Save));
    });
    // No message box may ever show up, not even for a dropped address.
    int messages = 0;
    ModalHelper::Responder<QMessageBox> messageWatch([&](QMessageBox *) { ++messages; });

    for (int i = 0; i < typed.size(); ++i)
        QTest::mouseClick(button(dialog, "addButton"), Qt::LeftButton);

    // One inner dialog for each click on Add, including those whose address is dropped afterwards.
    QCOMPARE(responder.answered(), typed.size());
    // Without qAsConst the range loop could detach the shared list and copy it.
    for (const QString &title : qAsConst(titles))
        QCOMPARE(title, QStringLiteral("Add IP"));
    QCOMPARE(messages, 0);
    QCOMPARE(::entries(dialog), entries);
    QVERIFY(dialog.isVisible());

    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    // Save closes the dialog only when the list has an entry. Otherwise it stays open, and its
    // result is still Rejected, which is also a dialog's initial value; the visibility check is
    // what tells "refused to close" from "was cancelled".
    const bool accepted = !entries.isEmpty();
    QCOMPARE(dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(dialog.addresses(), entries.join(QStringLiteral(", ")));
}

void TestMultipleIpInputDialog::cancelledIpDialogAddsNothing()
{
    MultipleIpInputDialog dialog;
    dialog.setAddresses(QStringLiteral("10.0.0.1"));
    QVERIFY(ModalHelper::showDialog(&dialog));
    // The address typed is valid and new, so Cancel alone can be the reason that it is not added.
    ModalHelper::Responder<IpInputDialog> responder([](IpInputDialog *inner) {
        QTest::keyClicks(inner->findChild<QLineEdit *>(QStringLiteral("ip")), QStringLiteral("10.0.0.2"));
        QVERIFY(ModalHelper::clickButton(inner, QDialogButtonBox::Cancel));
    });
    QTest::mouseClick(button(dialog, "addButton"), Qt::LeftButton);
    QCOMPARE(responder.answered(), 1);
    QCOMPARE(dialog.addresses(), QStringLiteral("10.0.0.1"));
}

void TestMultipleIpInputDialog::removeSelected()
{
    MultipleIpInputDialog dialog;
    QPushButton *remove = button(dialog, "removeButton");
    QVERIFY(remove);
    // With no entries there is nothing to remove, so the button starts disabled.
    QVERIFY(!remove->isEnabled());

    dialog.setAddresses(QStringLiteral("10.0.0.1, 10.0.0.2, 10.0.0.3"));
    QVERIFY(ModalHelper::showDialog(&dialog));
    QListWidget *ipList = list(dialog);

    // Row 1 is the middle entry, 10.0.0.2. Removing it shows that the clicked row goes, not the
    // first or the last.
    clickEntry(ipList, 1);
    QVERIFY(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    // The extra parentheses keep the macro from splitting the list at its commas, which braces do
    // not prevent. A list of one entry does without them.
    QCOMPARE(entries(dialog), (QStringList{"10.0.0.1", "10.0.0.3"}));
    // Entries are left, so Remove stays usable.
    QVERIFY(remove->isEnabled());

    clickEntry(ipList, 0);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(entries(dialog), QStringList{"10.0.0.3"});
    QVERIFY(remove->isEnabled());

    clickEntry(ipList, 0);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(entries(dialog), QStringList{});
    QVERIFY(!remove->isEnabled());
    QCOMPARE(dialog.addresses(), QString());

    // An empty list cannot be saved.
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    // Still visible, so the Rejected result below is the initial value and not the outcome of a
    // close.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestMultipleIpInputDialog::duplicateIsRefusedWithMessage()
{
    MultipleIpInputDialog dialog;
    dialog.setAddresses(QStringLiteral("10.0.0.1, 10.0.0.2"));
    QVERIFY(ModalHelper::showDialog(&dialog));

    QStringList shownTexts;
    QString selected;
    // Filled inside the lambda and checked after the click has returned, when both inner dialogs
    // are done.
    bool focused = false;
    QString message;
    ModalHelper::Responder<IpInputDialog> responder([&](IpInputDialog *inner) {
        auto *ip = inner->findChild<QLineEdit *>(QStringLiteral("ip"));
        shownTexts.append(ip->text());
        // The size was just raised by the append, so 1 means the first inner dialog and the else
        // branch handles the reopened one.
        if (shownTexts.size() == 1) {
            // Set up before Save is clicked further down, because that click is what raises the
            // message box.
            ModalHelper::answerMessageBox(QMessageBox::Ok, &message);
            QTest::keyClicks(ip, QStringLiteral("10.0.0.2"));
        } else {
            // Read before typing, since the first key replaces the selection.
            selected = ip->selectedText();
            // The focus arrives with the window's activation, later on a busy machine.
            focused = QTest::qWaitForWindowActive(inner) && ip->hasFocus();
            // Typing replaces the selected address.
            QTest::keyClicks(ip, QStringLiteral("10.0.0.3"));
        }
        QVERIFY(ModalHelper::clickButton(inner, QDialogButtonBox::Save));
    });
    QTest::mouseClick(button(dialog, "addButton"), Qt::LeftButton);

    QCOMPARE(responder.answered(), 2);
    QCOMPARE(message, QStringLiteral("The address 10.0.0.2 is in the list already."));
    QCOMPARE(shownTexts, (QStringList{"", "10.0.0.2"}));
    QCOMPARE(selected, QStringLiteral("10.0.0.2"));
    QVERIFY(focused);
    QCOMPARE(entries(dialog), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
}

void TestMultipleIpInputDialog::movesChangeTheOrder()
{
    MultipleIpInputDialog dialog;
    dialog.setAddresses(QStringLiteral("10.0.0.1, 10.0.0.2, 10.0.0.3"));
    QVERIFY(ModalHelper::showDialog(&dialog));
    QPushButton *up = button(dialog, "upButton");
    QPushButton *down = button(dialog, "downButton");
    QVERIFY(up && down);
    QCOMPARE(up->text(), QStringLiteral("Move up"));
    QCOMPARE(down->text(), QStringLiteral("Move down"));
    QListWidget *ipList = list(dialog);
    // Clears the current row, so both Move buttons have nothing to act on and must be disabled.
    ipList->setCurrentItem(nullptr);
    QVERIFY(!up->isEnabled());
    QVERIFY(!down->isEnabled());

    // Row 2 is the last one, so it can go up but not down.
    clickEntry(ipList, 2);
    QVERIFY(up->isEnabled());
    QVERIFY(!down->isEnabled());
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(entries(dialog), (QStringList{"10.0.0.1", "10.0.0.3", "10.0.0.2"}));
    // The current row follows the moved address, from 2 to 1. That lets the next click on Move up
    // carry the same address on to the top.
    QCOMPARE(ipList->currentRow(), 1);
    QVERIFY(down->isEnabled());
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(entries(dialog), (QStringList{"10.0.0.3", "10.0.0.1", "10.0.0.2"}));
    QVERIFY(!up->isEnabled());
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(entries(dialog), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    QVERIFY(!down->isEnabled());
    QCOMPARE(dialog.addresses(), QStringLiteral("10.0.0.1, 10.0.0.2, 10.0.0.3"));
}

void TestMultipleIpInputDialog::groupTitle()
{
    MultipleIpInputDialog dialog;
    auto *group = dialog.findChild<QGroupBox *>(QStringLiteral("ipGroup"));
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("IP addresses"));
    // The title is used as given, colon included, and replaces the default "IP addresses".
    dialog.setGroupTitle(QStringLiteral("DNS servers:"));
    QCOMPARE(group->title(), QStringLiteral("DNS servers:"));
}

QTEST_MAIN(TestMultipleIpInputDialog)
#include "tst_multipleipinputdialog.moc"
