/*
 * Drives the static route dialog through its table, buttons and check box, and compares the result
 * of routes() with the comma-separated form in which routes are stored. Helpers add rows, type
 * into cells and read the table back, while a recorder answers the message boxes that Yes opens
 * for bad input. Cells travel as a flat list, three per route in the order netmask, destination,
 * gateway. Stored routes hold the prefix length, then only the destination octets the prefix
 * covers, then the whole gateway.
 */
#include "modalhelper.h"

#include "dialogs/staticrouteinputdialog.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>

class TestStaticRouteInputDialog : public QObject
{
    Q_OBJECT

private slots:
    void newDialog();
    void emptyRowRefused();
    void yesChecksCellsInOrder_data();
    void yesChecksCellsInOrder();
    void correctedCellAccepted();
    void badCellDrawnRed_data();
    void badCellDrawnRed();
    void setRoutes_data();
    void setRoutes();
    void olderGapNetmaskCorrected();
    void msCheckBox();
    void removeCurrentRow();
    void addressesReadableAtInitialSize();
};

namespace {

// The field order matters: MessageRecorder fills this struct by position.
struct Message
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Records every message box the dialog opens and closes it with Ok.
class MessageRecorder
{
public:
    MessageRecorder()
        : responder([this](QMessageBox *box) {
            // The contents are copied before the click, since the box closes with it.
            messages.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        })
    {
    }
    // Declared before the responder, so the list exists before the responder can call back and is
    // destroyed after it.
    QList<Message> messages;

private:
    ModalHelper::Responder<QMessageBox> responder;
};

QTableView *table(QDialog &dialog)
{
    return dialog.findChild<QTableView *>(QStringLiteral("StaticRouteTable"));
}

QPushButton *button(QDialog &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

// Reads the table row by row into the same flat order that typeRoutes takes, so that typed and
// shown cells can be compared directly.
QStringList shownCells(QDialog &dialog)
{
    const QAbstractItemModel *model = table(dialog)->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            texts.append(model->index(row, column).data().toString());
    return texts;
}

// The point is in viewport coordinates, so mouse events using it must go to view->viewport() and
// not to the view itself.
QPoint cellCentre(QTableView *view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

// Types into a cell as a user does: double click, type, Return.
bool editCell(QTableView *view, int row, int column, const QString &text)
{
    const QPoint centre = cellCentre(view, row, column);
    // The single click makes the cell current before the double click asks for the editor.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QLineEdit *editor = nullptr;
    const QList<QLineEdit *> editors = view->viewport()->findChildren<QLineEdit *>();
    for (QLineEdit *candidate : editors) {
        // An editor closed earlier can remain as a hidden child until its deferred deletion has
        // run, so only a visible one counts.
        if (candidate->isVisible())
            editor = candidate;
    }
    if (!editor)
        return false;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits from the event loop, as it does between two real key presses.
    const QPointer<QLineEdit> open(editor);
    // The editor may be hidden first or already deleted, in which case the QPointer is null;
    // either one ends the wait. Without waiting, a following check could read the cell before the
    // new text has arrived.
    return QTest::qWaitFor([&open] { return !open || !open->isVisible(); });
}

// Adds one row per route with Add and types its non-empty cells.
bool typeRoutes(StaticRouteInputDialog &dialog, const QStringList &cells)
{
    QTableView *view = table(dialog);
    const int first = view->model()->rowCount();
    for (int i = 0; i < cells.size(); i += 3)
        QTest::mouseClick(button(dialog, "addButton"), Qt::LeftButton);
    for (int i = 0; i < cells.size(); ++i) {
        if (!cells.at(i).isEmpty() && !editCell(view, first + i / 3, i % 3, cells.at(i)))
            return false;
    }
    return true;
}

// Counts the pixels of a cell that are clearly red. White (255, 255, 255) fails on green and blue,
// black (0, 0, 0) fails on red, and the limits leave room for the blended shades at the edges of
// letters. The loops use the size of the image, which can exceed the cell's size on a scaled
// display.
int redPixels(QTableView *view, int row, int column)
{
    const QRect rect = view->visualRect(view->model()->index(row, column));
    const QImage image = view->viewport()->grab(rect).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++count;
        }
    return count;
}

} // namespace

void TestStaticRouteInputDialog::newDialog()
{
    StaticRouteInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    QTableView *view = table(dialog);
    QVERIFY(view);
    QCOMPARE(view->model()->rowCount(), 0);
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Net mask"));
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("IP net"));
    QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Gateway"));
    QVERIFY(!button(dialog, "removeButton")->isEnabled());

    MessageRecorder recorder;
    // A table without rows has no cell to refuse, so Yes accepts it and the route list is empty.
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Yes));
    QCOMPARE(recorder.messages.size(), 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.routes(), QStringList());
}

void TestStaticRouteInputDialog::emptyRowRefused()
{
    StaticRouteInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    QTest::mouseClick(button(dialog, "addButton"), Qt::LeftButton);
    QTableView *view = table(dialog);
    QCOMPARE(view->model()->rowCount(), 1);
    // The model numbers its rows from 0 in the vertical header.
    QCOMPARE(view->model()->headerData(0, Qt::Vertical).toInt(), 0);
    QCOMPARE(shownCells(dialog), QStringList({"", "", ""}));

    MessageRecorder recorder;
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Yes));
    QCOMPARE(recorder.messages.size(), 1);
    const Message message = recorder.messages.first();
    QCOMPARE(message.title, QStringLiteral("Information"));
    QCOMPARE(message.text, QStringLiteral("There is an empty cell.\nTo add, fill in the cell."));
    QCOMPARE(message.icon, QMessageBox::Information);
    QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog that has not finished, so it is the visibility check
    // above that shows the dialog stayed open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestStaticRouteInputDialog::yesChecksCellsInOrder_data()
{
    QTest::addColumn<QStringList>("cells"); // row by row, three per route
    QTest::addColumn<QString>("message"); // empty: Yes accepts
    QTest::addColumn<QStringList>("parts");

    const QString empty = QStringLiteral("There is an empty cell.\nTo add, fill in the cell.");
    const QString invalid = QStringLiteral("Invalid value '%1'.\nTo add, correct the value.");

    QTest::newRow("valid route") << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"} << QString()
                                 << QStringList{"24", "192,168,2", "192,168,1,1"};
    // Prefix 0 covers no octet, so the default route has no destination entry: "0" is followed
    // directly by the gateway, and two routes give five entries instead of six.
    QTest::newRow("two valid routes") << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1",
                                                     "0.0.0.0",       "0.0.0.0",     "192.168.1.254"}
                                      << QString()
                                      << QStringList{"24", "192,168,2", "192,168,1,1", "0", "192,168,1,254"};
    QTest::newRow("host route") << QStringList{"255.255.255.255", "10.0.0.5", "10.0.0.1"} << QString()
                                << QStringList{"32", "10,0,0,5", "10,0,0,1"};
    // Only the first column is judged as a netmask. The other two accept any address, even one
    // that looks like a mask, and prefix 16 cuts the destination to 255,255.
    QTest::newRow("netmask-looking destination and gateway")
        << QStringList{"255.255.0.0", "255.255.0.0", "255.255.254.0"} << QString()
        << QStringList{"16", "255,255", "255,255,254,0"};
    // A valid address is not enough for the first column: the one bits must be contiguous from the
    // left, and the last octet 1 sets a bit after seven zeros.
    QTest::newRow("netmask with a gap") << QStringList{"255.255.255.1", "10.0.0.0", "10.0.0.1"}
                                        << invalid.arg("255.255.255.1") << QStringList{};
    QTest::newRow("address as netmask") << QStringList{"192.168.1.1", "10.0.0.0", "10.0.0.1"}
                                        << invalid.arg("192.168.1.1") << QStringList{};
    QTest::newRow("netmask with a gap in the second row")
        << QStringList{"255.255.255.0", "10.0.0.0", "10.0.0.1", "255.0.255.0", "10.1.0.0", "10.0.0.1"}
        << invalid.arg("255.0.255.0") << QStringList{};
    // Both rows are bad, and the gateway of the first is reported. The gap check thus belongs to
    // the walk through the cells and is not a separate pass over all netmasks.
    QTest::newRow("bad gateway before a gap netmask")
        << QStringList{"255.255.255.0", "10.0.0.0", "10.0.0.1x", "255.0.255.0", "10.1.0.0", "10.0.0.1"}
        << invalid.arg("10.0.0.1x") << QStringList{};
    QTest::newRow("octet above 255") << QStringList{"255.255.255.0", "10.0.0.256", "10.0.0.1"}
                                     << invalid.arg("10.0.0.256") << QStringList{};
    // Typing "abc" leaves the cell empty, so the message is the one for an empty cell and not the
    // one for an invalid value.
    QTest::newRow("letters count as empty")
        << QStringList{"255.255.255.0", "abc", "10.0.0.1"} << empty << QStringList{};
    QTest::newRow("empty before invalid in the same row")
        << QStringList{"255.255.255.0", "", "10.0.0.1x"} << empty << QStringList{};
    // The netmask comes first in the row, so its error wins over the two empty cells after it.
    QTest::newRow("invalid before empty in the same row")
        << QStringList{"10.0.0.1x", "", ""} << invalid.arg("10.0.0.1x") << QStringList{};
    QTest::newRow("first row before second")
        << QStringList{"255.255.255.0", "10.0.0.0", "1.2.3", "", "", ""} << invalid.arg("1.2.3") << QStringList{};
    // A cell must hold exactly one address. The message quotes the whole cell, both addresses
    // included.
    QTest::newRow("error in the second row")
        << QStringList{"255.255.255.0", "10.0.0.0", "10.0.0.1", "255.255.0.0", "10.1.0.0", "10.0.0.1 10.0.0.2"}
        << invalid.arg("10.0.0.1 10.0.0.2") << QStringList{};
    QTest::newRow("address with prefix") << QStringList{"255.255.255.0", "10.0.0.0/24", "10.0.0.1"}
                                         << invalid.arg("10.0.0.0/24") << QStringList{};
}

void TestStaticRouteInputDialog::yesChecksCellsInOrder()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, message);
    QFETCH(QStringList, parts);

    StaticRouteInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    // Return in a cell editor only ends the edit; it never presses Yes.
    MessageRecorder recorder;
    QVERIFY(typeRoutes(dialog, cells));
    // No box may have appeared yet: the cells are checked when Yes is pressed, not while they are
    // edited.
    QCOMPARE(recorder.messages.size(), 0);
    QVERIFY(dialog.isVisible());
    // Taken before Yes so that the refused case can show that checking changes no cell.
    const QStringList before = shownCells(dialog);

    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Yes));
    if (message.isEmpty()) {
        QCOMPARE(recorder.messages.size(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.routes(), parts);
    } else {
        QCOMPARE(recorder.messages.size(), 1);
        QCOMPARE(recorder.messages.first().text, message);
        QCOMPARE(recorder.messages.first().title, QStringLiteral("Information"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());
        QCOMPARE(shownCells(dialog), before);
    }
}

void TestStaticRouteInputDialog::correctedCellAccepted()
{
    StaticRouteInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    MessageRecorder recorder;
    QVERIFY(typeRoutes(dialog, {"255.255.0.0", "10.1.0.300", "10.0.0.1"}));
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Yes));
    QCOMPARE(recorder.messages.size(), 1);
    QVERIFY(dialog.isVisible());

    QVERIFY(editCell(table(dialog), 0, 1, QStringLiteral("10.1.0.0")));
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Yes));
    // Still 1, counted from the first attempt: the second Yes opened no further box.
    QCOMPARE(recorder.messages.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.routes(), QStringList({"16", "10,1", "10,0,0,1"}));
}

void TestStaticRouteInputDialog::badCellDrawnRed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("red");

    QTest::newRow("valid") << "10.0.0.1" << false;
    QTest::newRow("octet above 255") << "10.0.0.256" << true;
    QTest::newRow("trailing letter") << "10.0.0.1x" << true;
    // The letters never reach the cell, so there is nothing to draw in red.
    QTest::newRow("letters show empty") << "abc" << false;
}

void TestStaticRouteInputDialog::badCellDrawnRed()
{
    QFETCH(QString, text);
    QFETCH(bool, red);

    StaticRouteInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    QTableView *view = table(dialog);
    QVERIFY(typeRoutes(dialog, {"255.255.255.0", text, "10.0.0.2"}));
    // A selected or current cell can be drawn in highlight colours, which would hide the red text
    // or add colours of their own.
    view->clearSelection();
    view->setCurrentIndex(QModelIndex());
    QCOMPARE(view->model()->index(0, 1).data(Qt::ForegroundRole).isValid(), red);
    QCOMPARE(redPixels(view, 0, 1) > 0, red);
    // The valid netmask beside it is the control: it shows that the style itself draws nothing
    // that counts as red.
    QCOMPARE(redPixels(view, 0, 0), 0);
}

void TestStaticRouteInputDialog::setRoutes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ms");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("saved"); // the value written back when Yes is pressed unchanged

    QTest::newRow("one route, MS") << "24, 192,168,2, 192,168,1,1" << true
                                   << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"}
                                   << "24, 192,168,2, 192,168,1,1";
    QTest::newRow("one route, standard") << "24, 192,168,2, 192,168,1,1" << false
                                         << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"}
                                         << "24, 192,168,2, 192,168,1,1";
    QTest::newRow("two routes with a default route")
        << "1, 128, 10,0,0,1, 0, 192,168,1,1" << false
        << QStringList{"128.0.0.0", "128.0.0.0", "10.0.0.1", "0.0.0.0", "0.0.0.0", "192.168.1.1"}
        << "1, 128, 10,0,0,1, 0, 192,168,1,1";
    // Here the destinations are written with all four octets and the second netmask is 0,0,0,0
    // instead of a prefix. Loading accepts this form, and saving writes the short one.
    QTest::newRow("older value rewritten")
        << "24, 192,168,2,0, 192,168,1,1, 0,0,0,0, 0,0,0,0, 10,0,0,1" << false
        << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1", "0.0.0.0", "0.0.0.0", "10.0.0.1"}
        << "24, 192,168,2, 192,168,1,1, 0, 10,0,0,1";
    // Without blanks the prefix alone divides the numbers: 24 takes 192,168,2 as destination, and
    // the remaining four are the gateway.
    QTest::newRow("written without blanks")
        << "24,192,168,2,192,168,1,1" << false << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"}
        << "24, 192,168,2, 192,168,1,1";
    // The second route ends after its destination. It gets no row, and saving drops it from the
    // value.
    QTest::newRow("incomplete route dropped")
        << "24, 192,168,2, 192,168,1,1, 16, 10,1" << false << QStringList{"255.255.255.0", "192.168.2.0", "192.168.1.1"}
        << "24, 192,168,2, 192,168,1,1";
}

void TestStaticRouteInputDialog::setRoutes()
{
    QFETCH(QString, value);
    QFETCH(bool, ms);
    QFETCH(QStringList, cells);
    QFETCH(QString, saved);

    // As the edit command opens it.
    StaticRouteInputDialog dialog;
    dialog.setMsCheckBoxVisible(false);
    dialog.setRoutes(value, ms);
    dialog.adjustSize();
    QVERIFY(ModalHelper::showDialog(&dialog));
    auto *checkBox = dialog.findChild<QCheckBox *>(QStringLiteral("checkBoxMS"));
    QVERIFY(checkBox);
    QVERIFY(!checkBox->isVisible());
    QCOMPARE(checkBox->isChecked(), ms);
    // The flag can be read back although its check box is hidden, so an edit keeps the kind of
    // route it was opened with.
    QCOMPARE(dialog.isMs(), ms);
    QCOMPARE(shownCells(dialog), cells);

    MessageRecorder recorder;
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Yes));
    QCOMPARE(recorder.messages.size(), 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.routes().join(QStringLiteral(", ")), saved);
}

// An older version saved any netmask; one with a gap cannot reach clients and must be corrected.
void TestStaticRouteInputDialog::olderGapNetmaskCorrected()
{
    StaticRouteInputDialog dialog;
    dialog.setRoutes(QStringLiteral("24, 192,168,2,0, 192,168,1,1, 255,255,255,1, 10,0,0,0, 10,0,0,1"), false);
    QVERIFY(ModalHelper::showDialog(&dialog));
    // The bad netmask is loaded and shown as it was stored; it is refused only when Yes is
    // pressed.
    QCOMPARE(shownCells(dialog),
             QStringList({"255.255.255.0", "192.168.2.0", "192.168.1.1", "255.255.255.1", "10.0.0.0", "10.0.0.1"}));
    MessageRecorder recorder;
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Yes));
    QCOMPARE(recorder.messages.size(), 1);
    QCOMPARE(recorder.messages.first().text,
             QStringLiteral("Invalid value '255.255.255.1'.\nTo add, correct the value."));
    QVERIFY(dialog.isVisible());

    QVERIFY(editCell(table(dialog), 1, 0, QStringLiteral("255.255.255.0")));
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Yes));
    QCOMPARE(recorder.messages.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.routes().join(QStringLiteral(", ")),
             QStringLiteral("24, 192,168,2, 192,168,1,1, 24, 10,0,0, 10,0,0,1"));
}

void TestStaticRouteInputDialog::msCheckBox()
{
    StaticRouteInputDialog dialog;
    dialog.setMsCheckBoxVisible(true);
    QVERIFY(ModalHelper::showDialog(&dialog));
    auto *checkBox = dialog.findChild<QCheckBox *>(QStringLiteral("checkBoxMS"));
    QVERIFY(checkBox->isVisible());
    QCOMPARE(checkBox->text(), QStringLiteral("Route for MS systems"));
    QVERIFY(!dialog.isMs());
    // On the box itself: the widget stretches wider than its box and text.
    QTest::mouseClick(checkBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, checkBox->height() / 2));
    QVERIFY(dialog.isMs());

    // Routes already in the table stay when more are set.
    dialog.setRoutes(QStringLiteral("8, 10, 10,0,0,1"), false);
    dialog.setRoutes(QStringLiteral("16, 10,1, 10,0,0,1"), false);
    // Both calls passed false, yet the box ticked by hand stays ticked.
    QVERIFY(dialog.isMs());
    QCOMPARE(dialog.routes(), QStringList({"8", "10", "10,0,0,1", "16", "10,1", "10,0,0,1"}));
}

void TestStaticRouteInputDialog::removeCurrentRow()
{
    StaticRouteInputDialog dialog;
    dialog.setRoutes(QStringLiteral("8, 10, 10,0,0,1, 16, 10,1, 10,0,0,1, 24, 10,2,0, 10,0,0,1"), false);
    QVERIFY(ModalHelper::showDialog(&dialog));
    QTableView *view = table(dialog);
    QPushButton *remove = button(dialog, "removeButton");
    // Loading rows selects none of them, so there is nothing to remove yet.
    QVERIFY(!remove->isEnabled());

    // Rows 0 and 2 selected, row 2 current: one click removes row 2 only.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(view, 0, 1));
    QVERIFY(remove->isEnabled());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(view, 2, 0));
    // selectedRows() counts only rows selected in all columns, so this also shows that clicking
    // one cell selects its whole row.
    QCOMPARE(view->selectionModel()->selectedRows().size(), 2);
    QCOMPARE(view->currentIndex().row(), 2);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(dialog.routes(), QStringList({"8", "10", "10,0,0,1", "16", "10,1", "10,0,0,1"}));
    // The button stays enabled while rows remain, even with no selection. It is disabled again
    // once the last row has gone.
    QVERIFY(remove->isEnabled());

    // Nothing is selected after a removal, so another click removes nothing.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(view->model()->rowCount(), 2);

    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(view, 0, 2));
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(dialog.routes(), QStringList({"16", "10,1", "10,0,0,1"}));
    QVERIFY(remove->isEnabled());

    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(view, 0, 0));
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(view->model()->rowCount(), 0);
    QVERIFY(!remove->isEnabled());
}

void TestStaticRouteInputDialog::addressesReadableAtInitialSize()
{
    StaticRouteInputDialog dialog;
    QStringList routes;
    // Twelve rows are meant to overflow the table, because the vertical scroll bar takes width
    // away from the columns. The check below that the bar is visible keeps this condition honest.
    for (int i = 0; i < 12; ++i)
        routes << QStringLiteral("255,255,255,255, 255,255,255,255, 255,255,255,255");
    dialog.setRoutes(routes.join(QStringLiteral(", ")), false);
    QVERIFY(ModalHelper::showDialog(&dialog));
    QTableView *view = table(dialog);
    QVERIFY(view->verticalScrollBar()->isVisible());
    // The delegate elides a text wider than the cell less its text margins.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int needed = view->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255"));
    for (int column = 0; column < 3; ++column)
        QVERIFY2(view->columnWidth(column) - margins >= needed, qPrintable(QString::number(column)));
}

QTEST_MAIN(TestStaticRouteInputDialog)
#include "tst_staticrouteinputdialog.moc"
