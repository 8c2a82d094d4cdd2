/*
 * Checks the table model that holds routes as rows of three texts: net mask, IP net and gateway.
 * Routes come in through addRoutes() as a flat list, are edited with setData() and leave through
 * removeRoute(). Storing and showing are separate: any text is accepted, and the data roles decide
 * whether it appears plain, red or not at all. Signal spies make sure that changes are announced
 * row by row or cell by cell and not by a model reset, and they are attached after the setup so
 * that they count just the step under test.
 */
#include "dialogs/routemodel.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

// The model needs no view here. Cells are read through its indexes, the same way a view would read
// them.
class TestRouteModel : public QObject
{
    Q_OBJECT

private slots:
    void modelTester();
    void displayRule_data();
    void displayRule();
    void headers();
    void addRoutes_data();
    void addRoutes();
    void setData();
    void setDataRefusesBadIndexes();
    void removeRoute_data();
    void removeRoute();
    void removeRouteIgnoresBadIndexes();
};

namespace {

// Reads row by row in the order mask, net, gateway, which is the order addRoutes() takes, so
// results compare directly with the input list. It gets the display text, not the stored one: a
// cell holding abc reads as empty.
QStringList cellTexts(const RouteModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            texts.append(model.index(row, column).data().toString());
    return texts;
}

} // namespace

void TestRouteModel::modelTester()
{
    RouteModel model;
    // Listens to the model's signals and checks the model's consistency around each change; a
    // violation fails the test. It has to be attached before the first change.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Six texts make two routes, and the next call adds a third, so index (2, 1) below exists.
    model.addRoutes({"255.255.255.0", "10.0.0.0", "10.0.0.1", "abc", "300.1.1.1", ""});
    model.addRoutes({"", "", ""});
    QVERIFY(model.setData(model.index(2, 1), QStringLiteral("10.2.0.0")));
    // Of three rows, row 1 and then row 0 go, leaving the edited one. Adding four texts gives one
    // more route, the fourth text being left over, and the last two removals empty the model.
    model.removeRoute(model.index(1, 0));
    model.removeRoute(model.index(0, 2));
    model.addRoutes({"1.", "2.", "3.", "4."});
    model.removeRoute(model.index(1, 0));
    model.removeRoute(model.index(0, 0));
    QCOMPARE(model.rowCount(), 0);
}

// The rows show three outcomes. A complete address appears plain; text without a digit group and
// dot at the start of a word appears empty and uncoloured; other text that is not exactly one
// address appears unchanged in red.
void TestRouteModel::displayRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("red");

    QTest::newRow("address") << "10.0.0.1"
                             << "10.0.0.1" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("letters show empty") << "abc"
                                        << "" << false;
    QTest::newRow("digits without a dot show empty") << "24"
                                                     << "" << false;
    // There is a digit followed by a dot here, but a letter stands directly before it, so it does
    // not count as the start of an address.
    QTest::newRow("digit group inside a word shows empty") << "a1.b"
                                                           << "" << false;
    QTest::newRow("octet above 255") << "10.0.0.256"
                                     << "10.0.0.256" << true;
    QTest::newRow("first octet above 255") << "300.1.1.1"
                                           << "300.1.1.1" << true;
    QTest::newRow("trailing letter") << "10.0.0.1x"
                                     << "10.0.0.1x" << true;
    // One group and a dot are enough for the text to be shown, and red because it is unfinished.
    QTest::newRow("beginning of an address") << "10."
                                             << "10." << true;
    QTest::newRow("two addresses") << "10.0.0.1 10.0.0.2"
                                   << "10.0.0.1 10.0.0.2" << true;
    QTest::newRow("address with prefix") << "10.0.0.0/8"
                                         << "10.0.0.0/8" << true;
    // The groups are all within 255; the leading zero alone makes this one red.
    QTest::newRow("leading zero") << "010.0.0.1"
                                  << "010.0.0.1" << true;
}

void TestRouteModel::displayRule()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, red);

    RouteModel model;
    // Three texts are needed for a route to be created. The text under test is in column 0 and the
    // other two are valid fillers.
    model.addRoutes({text, QStringLiteral("10.0.0.0"), QStringLiteral("10.0.0.1")});
    const QModelIndex cell = model.index(0, 0);
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), shown);
    // The editor opens with the same text the cell shows.
    QCOMPARE(cell.data(Qt::EditRole).toString(), shown);
    const QVariant foreground = cell.data(Qt::ForegroundRole);
    // An invalid variant leaves the colour to the view, so plain cells keep the normal text
    // colour.
    QCOMPARE(foreground.isValid(), red);
    if (red) {
        const QBrush brush = foreground.value<QBrush>();
        QCOMPARE(brush.color(), QColor(Qt::red));
        // Colour alone is not enough: a brush without a pattern paints nothing.
        QCOMPARE(brush.style(), Qt::SolidPattern);
    }
    QVERIFY(!cell.data(Qt::ToolTipRole).isValid());
    QVERIFY(!cell.data(Qt::BackgroundRole).isValid());
}

void TestRouteModel::headers()
{
    RouteModel model;
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Net mask"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("IP net"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Gateway"));
    // Columns run from 0 to 2, so 3 is the first section without a header.
    QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    // Rows are numbered from 0.
    QCOMPARE(model.headerData(0, Qt::Vertical), QVariant(0));
    // The model has no rows at this point, so the vertical header gives the section number without
    // looking at the row count.
    QCOMPARE(model.headerData(7, Qt::Vertical), QVariant(7));
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DecorationRole).isValid());
}

void TestRouteModel::addRoutes_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("one route") << QStringList{"255.255.255.0", "10.0.0.0", "10.0.0.1"}
                               << QStringList{"255.255.255.0", "10.0.0.0", "10.0.0.1"};
    // Seven texts make two full routes; the seventh is dropped and does not start a partial row.
    QTest::newRow("two routes, one text left over")
        << QStringList{"255.0.0.0", "10.0.0.0", "10.0.0.1", "255.255.0.0", "10.1.0.0", "10.0.0.1", "1.1.1.1"}
        << QStringList{"255.0.0.0", "10.0.0.0", "10.0.0.1", "255.255.0.0", "10.1.0.0", "10.0.0.1"};
    QTest::newRow("two texts only") << QStringList{"1.1.1.1", "2.2.2.2"} << QStringList{};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void TestRouteModel::addRoutes()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, texts);

    RouteModel model;
    // A route that is already there shows that addRoutes() appends: new rows start at 1, not 0.
    model.addRoutes({"255.255.255.252", "192.168.0.0", "192.168.0.1"});
    QSignalSpy inserted(&model, &RouteModel::rowsInserted);
    QSignalSpy reset(&model, &RouteModel::modelReset);
    model.addRoutes(cells);

    // The earlier route stays first; each new one is announced as one row at the end.
    QCOMPARE(cellTexts(model), QStringList({"255.255.255.252", "192.168.0.0", "192.168.0.1"}) + texts);
    // One signal per route: six expected texts give 6 / 3 = 2 signals, and none for the rows with
    // fewer than three texts.
    QCOMPARE(inserted.count(), texts.size() / 3);
    for (int i = 0; i < inserted.count(); ++i) {
        // Arguments 1 and 2 of rowsInserted are the first and last new row. They are equal because
        // routes are announced singly: row 1 for the first signal, row 2 for the second.
        QCOMPARE(inserted.at(i).at(1).toInt(), i + 1);
        QCOMPARE(inserted.at(i).at(2).toInt(), i + 1);
    }
    QCOMPARE(reset.count(), 0);
}

void TestRouteModel::setData()
{
    RouteModel model;
    model.addRoutes({"", "", ""});
    QSignalSpy changed(&model, &RouteModel::dataChanged);
    const QModelIndex cell = model.index(0, 1);
    QVERIFY(model.flags(cell) & Qt::ItemIsEditable);
    QVERIFY(model.flags(cell) & Qt::ItemIsSelectable);
    QVERIFY(model.flags(cell) & Qt::ItemIsEnabled);

    QVERIFY(model.setData(cell, QStringLiteral("10.0.0.0")));
    QCOMPARE(cell.data().toString(), QStringLiteral("10.0.0.0"));
    // Exactly one signal, with the edited cell as both corners, so a view repaints that cell
    // alone.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), cell);
    QCOMPARE(changed.at(0).at(1).toModelIndex(), cell);

    // No validation: anything is stored, and shown by the display rule.
    QVERIFY(model.setData(cell, QStringLiteral("abc")));
    // setData() returned true although the cell now looks empty; the return value tells that the
    // text was taken, not that it will be visible.
    QCOMPARE(cell.data().toString(), QString());
    QVERIFY(model.setData(cell, QStringLiteral("999.0.0.0")));
    QCOMPARE(cell.data().toString(), QStringLiteral("999.0.0.0"));

    // Only the edit role writes.
    QVERIFY(!model.setData(cell, QStringLiteral("10.9.9.9"), Qt::DisplayRole));
    // Still the earlier text, so the refused write left the cell untouched.
    QCOMPARE(cell.data().toString(), QStringLiteral("999.0.0.0"));
}

void TestRouteModel::setDataRefusesBadIndexes()
{
    RouteModel model;
    model.addRoutes({"", "", ""});
    QStandardItemModel other(5, 5);
    QSignalSpy changed(&model, &RouteModel::dataChanged);
    // Both warnings are expected and must be announced before the calls that cause them. QtTest
    // also fails the test if an announced message does not arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not valid")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("different from this model")));
    QVERIFY(!model.setData(QModelIndex(), QStringLiteral("10.0.0.1")));
    // An index of another model is valid in itself, so checking isValid() would not be enough. Its
    // row 4 does not exist in the route model, which has one row.
    QVERIFY(!model.setData(other.index(4, 1), QStringLiteral("10.0.0.1")));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cellTexts(model), QStringList({"", "", ""}));
}

void TestRouteModel::removeRoute_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("texts");

    // The three cells of a route share one text that names its original place. The dot is needed,
    // since a bare digit would be shown as empty and the rows could not be told apart.
    QTest::newRow("first") << 0 << QStringList{"2.", "2.", "2.", "3.", "3.", "3."};
    QTest::newRow("middle") << 1 << QStringList{"1.", "1.", "1.", "3.", "3.", "3."};
    QTest::newRow("last") << 2 << QStringList{"1.", "1.", "1.", "2.", "2.", "2."};
}

void TestRouteModel::removeRoute()
{
    QFETCH(int, row);
    QFETCH(QStringList, texts);

    RouteModel model;
    model.addRoutes({"1.", "1.", "1.", "2.", "2.", "2.", "3.", "3.", "3."});
    QSignalSpy reset(&model, &RouteModel::modelAboutToBeReset);
    QSignalSpy removed(&model, &RouteModel::rowsRemoved);
    // The index is in the last column: the route is found by the row, whichever cell is current.
    model.removeRoute(model.index(row, 2));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(cellTexts(model), texts);
    // A reset would make views lose their selection and scroll position, so the removal has to be
    // announced as a row removal.
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), row);
    QCOMPARE(removed.first().at(2).toInt(), row);
}

void TestRouteModel::removeRouteIgnoresBadIndexes()
{
    RouteModel model;
    model.addRoutes({"1.", "1.", "1."});
    QStandardItemModel other(5, 5);
    QSignalSpy reset(&model, &RouteModel::modelAboutToBeReset);
    // Spies on the signal sent before a removal, so even a removal begun and not carried out would
    // be noticed.
    QSignalSpy removing(&model, &RouteModel::rowsAboutToBeRemoved);
    model.removeRoute(QModelIndex());
    // Row 3 belongs to the other model. The single route here must stay.
    model.removeRoute(other.index(3, 0));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removing.count(), 0);
}

QTEST_MAIN(TestRouteModel)
#include "tst_routemodel.moc"
