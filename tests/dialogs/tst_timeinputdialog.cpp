/*
 * Checks that the time dialog splits a count of seconds into its five boxes and joins the boxes
 * back into a total. Each _data function fills a table, and Qt Test runs the function of the same
 * name once per row. One path sets the seconds by code, the other types into the boxes and presses
 * Save; both read the boxes through shownValues() and the total through timeInSeconds().
 */
#include "modalhelper.h"

#include "dialogs/timeinputdialog.h"

#include <QSpinBox>
#include <QTest>

#include <climits>

class TestTimeInputDialog : public QObject
{
    Q_OBJECT

private slots:
    void setTimeInSeconds_data();
    void setTimeInSeconds();
    void typedSpan_data();
    void typedSpan();
};

namespace {
const char *const BoxNames[] = {"mounth", "days", "hours", "minutes", "seconds"};

QList<int> shownValues(TimeInputDialog &dialog)
{
    QList<int> values;
    for (const char *name : BoxNames) {
        auto *box = dialog.findChild<QSpinBox *>(QLatin1String(name));
        // A box that is not found gives -1, which no row expects, so the comparison fails without
        // a null pointer being used.
        values.append(box ? box->value() : -1);
    }
    return values;
}
} // namespace

void TestTimeInputDialog::setTimeInSeconds_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("total");

    QTest::newRow("one of each") << 90061 << QList<int>{0, 1, 1, 1, 1} << "90061";
    QTest::newRow("ten minutes") << 600 << QList<int>{0, 0, 0, 10, 0} << "600";
    QTest::newRow("one mounth is 30 days") << 2592000 << QList<int>{1, 0, 0, 0, 0} << "2592000";
    QTest::newRow("just under a mounth") << 2591999 << QList<int>{0, 29, 23, 59, 59} << "2591999";
    QTest::newRow("400 days shown whole") << 34560000 << QList<int>{13, 10, 0, 0, 0} << "34560000";
    // 828 * 2592000 leaves 1307647 seconds: 15 days leave 11647, 3 hours leave 847, and that is 14
    // minutes and 7 seconds.
    QTest::newRow("largest int") << INT_MAX << QList<int>{828, 15, 3, 14, 7} << "2147483647";
    QTest::newRow("zero") << 0 << QList<int>{0, 0, 0, 0, 0} << "0";
    QTest::newRow("negative") << -90061 << QList<int>{0, 0, 0, 0, 0} << "0";
    QTest::newRow("smallest int") << INT_MIN << QList<int>{0, 0, 0, 0, 0} << "0";
}

void TestTimeInputDialog::setTimeInSeconds()
{
    QFETCH(int, seconds);
    QFETCH(QList<int>, shown);
    QFETCH(QString, total);

    TimeInputDialog dialog;
    dialog.setTimeInSeconds(seconds);
    QCOMPARE(shownValues(dialog), shown);
    QCOMPARE(dialog.timeInSeconds(), total);
}

void TestTimeInputDialog::typedSpan_data()
{
    QTest::addColumn<QStringList>("typed"); // one text per box, mounth first
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("total");

    QTest::newRow("all zero") << QStringList{"0", "0", "0", "0", "0"} << QList<int>{0, 0, 0, 0, 0} << "0";
    QTest::newRow("a week") << QStringList{"0", "7", "0", "0", "0"} << QList<int>{0, 7, 0, 0, 0} << "604800";
    // The hour, minute and second boxes go up to 24 and 60, not 23 and 59.
    QTest::newRow("upper ends") << QStringList{"12", "31", "24", "60", "60"} << QList<int>{12, 31, 24, 60, 60}
                                << "33872460";
    // In "32" the 3 stays and the 2 is refused, since 32 is above 31; the 13 in the first box is
    // taken whole.
    QTest::newRow("beyond the upper ends refused, months go on")
        << QStringList{"13", "32", "25", "61", "99"} << QList<int>{13, 3, 2, 6, 9} << "33962769";
}

void TestTimeInputDialog::typedSpan()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, shown);
    QFETCH(QString, total);

    TimeInputDialog dialog;
    // Start from 0, 1, 1, 1, 1 so that the "all zero" row passes only if typing really replaces
    // the old values.
    dialog.setTimeInSeconds(90061);
    QVERIFY(ModalHelper::showDialog(&dialog));
    for (int i = 0; i < 5; ++i) {
        auto *box = dialog.findChild<QSpinBox *>(QLatin1String(BoxNames[i]));
        QVERIFY(box);
        box->setFocus();
        // With the old text selected, the first digit replaces it instead of joining it.
        box->selectAll();
        QTest::keyClicks(box, typed.at(i));
        QTest::keyClick(box, Qt::Key_Tab);
    }
    QCOMPARE(shownValues(dialog), shown);
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.timeInSeconds(), total);
}

QTEST_MAIN(TestTimeInputDialog)
#include "tst_timeinputdialog.moc"
