/*
 * Checks the interface selection dialog from outside: tests build it from one or two name-to-tick
 * maps, find its widgets by type or object name, and compare what is shown and what
 * interfaceSelection() and interfaceSelection6() return. A slot ending in _data fills a table
 * whose rows the slot of the same name fetches one at a time. Maps are sorted by name, so a box's
 * position in a group equals its key's position in the map; the click tables rely on that. Widgets
 * are shown before geometry is compared or the mouse is used.
 */
#include "dialogs/interfacesdialog.h"
#include "modalhelper.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Selection = QMap<QString, bool>;

// QtTest runs the private slots as tests, in the order declared here, and calls a _data slot to
// set up the test it is named after. No fields are kept, so a test cannot depend on an earlier
// one.
class TestInterfacesDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void boxes_data();
    void boxes();
    void noInterfaces();
    void toggledSelection_data();
    void toggledSelection();
    void buttons_data();
    void buttons();
    void ipv6Part_data();
    void ipv6Part();
};

// Takes the first group box found, which layout() shows to be the one titled for IPv4, so boxes of
// the IPv6 group are left out. The pointers belong to the dialog and end with it.
static QList<QCheckBox *> boxesOf(const QDialog &dialog)
{
    return dialog.findChild<QGroupBox *>()->findChildren<QCheckBox *>();
}

void TestInterfacesDialog::layout_data()
{
    QTest::addColumn<bool>("withIpv6");
    QTest::newRow("IPv4 only") << false;
    QTest::newRow("IPv4 and IPv6") << true;
}

void TestInterfacesDialog::layout()
{
    QFETCH(bool, withIpv6);
    QWidget parent;
    const Selection ipv4{{"eth0", true}};
    const Selection ipv6{{"eth1", false}};
    // Declared after parent, the dialog is destroyed first and takes itself off the parent's child
    // list, so the two owners do not delete it twice.
    const std::unique_ptr<InterfacesDialog> dialog(withIpv6 ? new InterfacesDialog(ipv4, ipv6, &parent)
                                                            : new InterfacesDialog(ipv4, &parent));
    QCOMPARE(dialog->parentWidget(), &parent);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Select interfaces"));

    // The IPv4 group first, the IPv6 one below it where there is one.
    const auto groups = dialog->findChildren<QGroupBox *>();
    // Two group boxes exist with either constructor. With the IPv4 map alone the second one is
    // merely hidden, which the visibility check further down tells apart.
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.first()->title(), QStringLiteral("Available interfaces"));
    QCOMPARE(groups.last()->title(), QStringLiteral("Available interfaces (IPv6)"));

    const auto buttonBoxes = dialog->findChildren<QDialogButtonBox *>();
    QCOMPARE(buttonBoxes.size(), 1);
    QDialogButtonBox *buttons = buttonBoxes.first();
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QCOMPARE(buttons->orientation(), Qt::Horizontal);

    // The group boxes sit above the buttons.
    dialog->show();
    // Positions are settled by the layout when the window is shown, so geometry read before this
    // point would say nothing.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(groups.last()->isVisible(), withIpv6);
    QVERIFY(groups.first()->geometry().bottom() < buttons->geometry().top());
    // A hidden group gets no meaningful place in the layout, so its position is compared only in
    // the row that shows it.
    if (withIpv6) {
        QVERIFY(groups.first()->geometry().bottom() < groups.last()->geometry().top());
        QVERIFY(groups.last()->geometry().bottom() < buttons->geometry().top());
    }
}

void TestInterfacesDialog::boxes_data()
{
    QTest::addColumn<Selection>("interfaces");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("ticked");
    QTest::addColumn<QStringList>("tips");

    // QString sorts by character code, so "Eth0" (E is 0x45) comes before "br0" (b is 0x62) and
    // "eth1" (e is 0x65), whatever order the map was written in.
    QTest::newRow("map order, capitals first")
        << Selection{{"eth1", true}, {"br0", false}, {"Eth0", true}} << QStringList{"Eth0", "br0", "eth1"}
        << QList<bool>{true, false, true} << QStringList{"", "", ""};
    QTest::newRow("none ticked") << Selection{{"eth0", false}, {"eth1", false}} << QStringList{"eth0", "eth1"}
                                 << QList<bool>{false, false} << QStringList{"", ""};
    // Tooltip expected on names that are listed but marked as not writable: here the empty name
    // and those with an ampersand, quotes or control characters. Plain names such as eth0 have no
    // tooltip.
    const QString cannot = QStringLiteral("This name cannot be written to the server's defaults file");
    QTest::newRow("empty name") << Selection{{"", true}, {"eth0", true}} << QStringList{"", "eth0"}
                                << QList<bool>{true, true} << QStringList{cannot, ""};
    // A single & in a check box text marks the next letter as a shortcut and is not drawn.
    // Doubling it, a&b to a&&b, makes one & visible.
    QTest::newRow("ampersand shown literally")
        << Selection{{"a&b", true}} << QStringList{"a&&b"} << QList<bool>{true} << QStringList{cannot};
    // A host's interface may be named to break out of the file's quotes.
    QTest::newRow("hostile name listed") << Selection{{"a\";id>&2;\"", false}, {"eth0", true}}
                                         << QStringList{"a\";id>&&2;\"", "eth0"} << QList<bool>{false, true}
                                         << QStringList{cannot, ""};
    // A line feed becomes the four characters \x0a and an escape becomes \x1b. In the expected
    // text the b after \x0a is the name's own letter, not a part of the code.
    QTest::newRow("control characters shown")
        << Selection{{"a\nb\x1b", false}} << QStringList{"a\\x0ab\\x1b"} << QList<bool>{false} << QStringList{cannot};
}

void TestInterfacesDialog::boxes()
{
    // QFETCH is a macro and would split QMap<QString, bool> at its comma, so the map type has to
    // go through the Selection alias.
    QFETCH(Selection, interfaces);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, ticked);
    QFETCH(QStringList, tips);

    InterfacesDialog dialog(interfaces);
    const QList<QCheckBox *> boxes = boxesOf(dialog);
    QStringList shownTexts;
    QList<bool> shownTicks;
    QStringList shownTips;
    for (QCheckBox *box : boxes) {
        shownTexts << box->text();
        shownTicks << box->isChecked();
        shownTips << box->toolTip();
    }
    QCOMPARE(shownTexts, texts);
    QCOMPARE(shownTicks, ticked);
    QCOMPARE(shownTips, tips);
    // The dialog uses a label for the "not found" text, so with interfaces given there must be
    // none.
    QVERIFY(dialog.findChildren<QLabel *>().isEmpty());
    // The selection comes back under the original names: a&b is returned, although the box reads
    // a&&b.
    QCOMPARE(dialog.interfaceSelection(), interfaces);
}

void TestInterfacesDialog::noInterfaces()
{
    // The braces matter: with round ones, the line would declare a function taking a function
    // instead of creating a dialog.
    InterfacesDialog dialog{Selection()};
    QVERIFY(boxesOf(dialog).isEmpty());
    const auto labels = dialog.findChild<QGroupBox *>()->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->text(), QStringLiteral("Available interfaces are not found!"));
    QCOMPARE(dialog.interfaceSelection(), Selection());
}

void TestInterfacesDialog::toggledSelection_data()
{
    QTest::addColumn<Selection>("interfaces");
    // Clicks are box positions in map order. For the map named two, 0 is eth0 and 1 is eth1, and a
    // repeated position toggles the same box again.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<Selection>("expected");

    const Selection two{{"eth0", false}, {"eth1", true}};
    QTest::newRow("untouched") << two << QList<int>() << two;
    QTest::newRow("tick one") << two << QList<int>{0} << Selection{{"eth0", true}, {"eth1", true}};
    QTest::newRow("untick one") << two << QList<int>{1} << Selection{{"eth0", false}, {"eth1", false}};
    QTest::newRow("tick and untick") << two << QList<int>{0, 0} << two;
    // Guards against building the result from the box text, which would give the key a&&b.
    QTest::newRow("ampersand name") << Selection{{"a&b", false}} << QList<int>{0} << Selection{{"a&b", true}};
}

void TestInterfacesDialog::toggledSelection()
{
    QFETCH(Selection, interfaces);
    QFETCH(QList<int>, clicks);
    QFETCH(Selection, expected);

    InterfacesDialog dialog(interfaces);
    // The click position uses the box's height, which is final once the dialog has been laid out
    // on screen.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<QCheckBox *> boxes = boxesOf(dialog);
    // A stretched box only reacts over its indicator and text, at its left.
    for (int index : clicks)
        QTest::mouseClick(boxes.at(index), Qt::LeftButton, {}, QPoint(6, boxes.at(index)->height() / 2));
    QCOMPARE(dialog.interfaceSelection(), expected);
}

void TestInterfacesDialog::buttons_data()
{
    // Enum values travel as int, so the table needs no metatype for them. The button is cast back
    // before use, and exec() returns an int anyway.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");

    QTest::newRow("save") << int(QDialogButtonBox::Save) << int(QDialog::Accepted);
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << int(QDialog::Rejected);
}

void TestInterfacesDialog::buttons()
{
    QFETCH(int, button);
    QFETCH(int, result);

    InterfacesDialog dialog(Selection{{"eth0", false}});
    // Has to exist before exec(), which does not return until the dialog is closed. The lambda
    // runs while exec() is waiting and ends it by clicking the button.
    ModalHelper::Responder<InterfacesDialog> responder([&dialog, button](InterfacesDialog *shown) {
        QCOMPARE(shown, &dialog);
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        // The box is ticked in both rows, so the cancel row shows that interfaceSelection()
        // reports the boxes as they stand even after a rejection. Ignoring it on Cancel is up to
        // the caller.
        boxesOf(dialog).first()->setChecked(true);
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::StandardButton(button))->click();
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(responder.answered(), 1);
    // The selection is read after exec(), as the window does.
    QCOMPARE(dialog.interfaceSelection(), (Selection{{"eth0", true}}));
}

void TestInterfacesDialog::ipv6Part_data()
{
    QTest::addColumn<Selection>("interfaces6");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<Selection>("expected6");

    const Selection two{{"eth0", true}, {"wlan0", false}};
    QTest::newRow("untouched") << two << QList<int>() << QStringList{"eth0", "wlan0"} << two;
    QTest::newRow("tick one") << two << QList<int>{1} << QStringList{"eth0", "wlan0"}
                              << Selection{{"eth0", true}, {"wlan0", true}};
    QTest::newRow("untick one") << two << QList<int>{0} << QStringList{"eth0", "wlan0"}
                                << Selection{{"eth0", false}, {"wlan0", false}};
    // The display text and the key differ on purpose: the line feed is shown as \x0a, while the
    // returned map still holds the real character.
    QTest::newRow("hostile name shown, not obeyed")
        << Selection{{"a\";id;\"\n", false}} << QList<int>() << QStringList{"a\";id;\"\\x0a"}
        << Selection{{"a\";id;\"\n", false}};
    // An empty IPv6 map still brings up the group, with the "not found" label in place of boxes.
    QTest::newRow("none with IPv6") << Selection() << QList<int>() << QStringList() << Selection();
}

// The IPv6 group holds the DHCPv6 server's interfaces: its boxes change
// only the IPv6 selection, the IPv4 one stays as given.
void TestInterfacesDialog::ipv6Part()
{
    QFETCH(Selection, interfaces6);
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, texts);
    QFETCH(Selection, expected6);

    // eth0 is unticked here but ticked in the table's map named two, so a mix-up between the
    // groups would show in the results.
    const Selection ipv4{{"eth0", false}, {"eth1", true}};
    InterfacesDialog dialog(ipv4, interfaces6);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Looked up by object name, because a search by type alone would give the IPv4 group.
    auto *group6 = dialog.findChild<QGroupBox *>(QStringLiteral("groupBox6"));
    QVERIFY(group6);
    const QList<QCheckBox *> boxes = group6->findChildren<QCheckBox *>();
    QStringList shown;
    for (QCheckBox *box : boxes)
        shown << box->text();
    QCOMPARE(shown, texts);
    const QList<QLabel *> labels = group6->findChildren<QLabel *>();
    // The label and the boxes exclude each other: one label for an empty map, none otherwise.
    QCOMPARE(labels.size(), interfaces6.isEmpty() ? 1 : 0);
    if (interfaces6.isEmpty())
        QCOMPARE(labels.first()->text(), QStringLiteral("Available interfaces are not found!"));
    for (int index : clicks)
        QTest::mouseClick(boxes.at(index), Qt::LeftButton, {}, QPoint(6, boxes.at(index)->height() / 2));
    QCOMPARE(dialog.interfaceSelection6(), expected6);
    QCOMPARE(dialog.interfaceSelection(), ipv4);
}

// Supplies main() with the application object that widgets need. The .moc file is included because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestInterfacesDialog)
#include "tst_interfacesdialog.moc"
