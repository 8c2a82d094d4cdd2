#include "dialogs/interfacesdialog.h"
#include "modalhelper.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Selection = QMap<QString, bool>;

class TestInterfacesDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void boxes_data();
    void boxes();
    void noInterfaces();
    void toggledSelection_data();
    void toggledSelection();
    void buttons_data();
    void buttons();
};

static QList<QCheckBox *> boxesOf(const QDialog &dialog)
{
    return dialog.findChild<QGroupBox *>()->findChildren<QCheckBox *>();
}

void TestInterfacesDialog::layout()
{
    QWidget parent;
    InterfacesDialog dialog(Selection{{"eth0", true}}, &parent);
    QCOMPARE(dialog.parentWidget(), &parent);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select interfaces"));

    const auto groups = dialog.findChildren<QGroupBox *>();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->title(), QStringLiteral("Available interfaces"));

    const auto buttonBoxes = dialog.findChildren<QDialogButtonBox *>();
    QCOMPARE(buttonBoxes.size(), 1);
    QDialogButtonBox *buttons = buttonBoxes.first();
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QCOMPARE(buttons->orientation(), Qt::Horizontal);

    // The group box sits above the buttons.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(groups.first()->geometry().bottom() < buttons->geometry().top());
}

void TestInterfacesDialog::boxes_data()
{
    QTest::addColumn<Selection>("interfaces");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("ticked");
    QTest::addColumn<QStringList>("tips");

    QTest::newRow("map order, capitals first")
        << Selection{{"eth1", true}, {"br0", false}, {"Eth0", true}} << QStringList{"Eth0", "br0", "eth1"}
        << QList<bool>{true, false, true} << QStringList{"", "", ""};
    QTest::newRow("none ticked") << Selection{{"eth0", false}, {"eth1", false}} << QStringList{"eth0", "eth1"}
                                 << QList<bool>{false, false} << QStringList{"", ""};
    const QString cannot = QStringLiteral("This name cannot be written to the server's defaults file");
    QTest::newRow("empty name") << Selection{{"", true}, {"eth0", true}} << QStringList{"", "eth0"}
                                << QList<bool>{true, true} << QStringList{cannot, ""};
    QTest::newRow("ampersand shown literally")
        << Selection{{"a&b", true}} << QStringList{"a&&b"} << QList<bool>{true} << QStringList{cannot};
    // A host's interface may be named to break out of the file's quotes.
    QTest::newRow("hostile name listed") << Selection{{"a\";id>&2;\"", false}, {"eth0", true}}
                                         << QStringList{"a\";id>&&2;\"", "eth0"} << QList<bool>{false, true}
                                         << QStringList{cannot, ""};
    QTest::newRow("control characters shown")
        << Selection{{"a\nb\x1b", false}} << QStringList{"a\\x0ab\\x1b"} << QList<bool>{false} << QStringList{cannot};
}

void TestInterfacesDialog::boxes()
{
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
    QVERIFY(dialog.findChildren<QLabel *>().isEmpty());
    QCOMPARE(dialog.interfaceSelection(), interfaces);
}

void TestInterfacesDialog::noInterfaces()
{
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
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<Selection>("expected");

    const Selection two{{"eth0", false}, {"eth1", true}};
    QTest::newRow("untouched") << two << QList<int>() << two;
    QTest::newRow("tick one") << two << QList<int>{0} << Selection{{"eth0", true}, {"eth1", true}};
    QTest::newRow("untick one") << two << QList<int>{1} << Selection{{"eth0", false}, {"eth1", false}};
    QTest::newRow("tick and untick") << two << QList<int>{0, 0} << two;
    QTest::newRow("ampersand name") << Selection{{"a&b", false}} << QList<int>{0} << Selection{{"a&b", true}};
}

void TestInterfacesDialog::toggledSelection()
{
    QFETCH(Selection, interfaces);
    QFETCH(QList<int>, clicks);
    QFETCH(Selection, expected);

    InterfacesDialog dialog(interfaces);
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
    ModalHelper::Responder<InterfacesDialog> responder([&dialog, button](InterfacesDialog *shown) {
        QCOMPARE(shown, &dialog);
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        boxesOf(dialog).first()->setChecked(true);
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::StandardButton(button))->click();
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(responder.answered(), 1);
    // The selection is read after exec(), as the window does.
    QCOMPARE(dialog.interfaceSelection(), (Selection{{"eth0", true}}));
}

QTEST_MAIN(TestInterfacesDialog)
#include "tst_interfacesdialog.moc"
