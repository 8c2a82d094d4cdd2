// The main window from the keyboard: where the focus is, and what Delete,
// Return, F2, the Menu key and Shift+F10 do in the tree and elsewhere.
#include "modalhelper.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "config/dhcpdconfigmodel.h"
#include "dialogs/hostinputdialog.h"
#include "dialogs/subnetinputdialog.h"
#include "dialogs/timeinputdialog.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

// Sends key presses to the main window and checks which widget has the focus, which node is
// current and what changed in the document. Tests get a shown and active window from activeWindow,
// move the tree to a node with select, and then press keys on a widget directly. Where a key or an
// action opens a dialog or menu, its handler is set up first, because the call does not come back
// until the popup is dealt with. Results are read from the tree and its model, and nothing is
// saved.
class TestFMainKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void focusInTreeAtStart();
    void focusInTreeAfterAdd();
    void deleteRemovesCurrentNode_data();
    void deleteRemovesCurrentNode();
    void editorKeys_data();
    void editorKeys();
    void editorKeysOnTopNodeOpenNothing();
    void menuKeysOpenMenuAtCurrentRow_data();
    void menuKeysOpenMenuAtCurrentRow();
    void deleteInSearchFieldDeletesText();

private:
    // The caller owns the window. It is destroyed at the end of the test, before the files are
    // reset for the next one.
    std::unique_ptr<FMain> activeWindow();
    // Returns an invalid index when no node matches, so a caller can verify the result before it
    // presses a key.
    static QModelIndex select(FMain *window, const QString &name, const QString &value);

    WindowFixture fixture;
};

void TestFMainKeys::initTestCase()
{
    // Without the fixture no window can be built, and a failure here keeps QtTest from running the
    // tests.
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestFMainKeys::init()
{
    // Runs before each data row as well, so a row that deletes nodes does not affect the next one.
    QVERIFY(fixture.resetFiles());
}

void TestFMainKeys::cleanup()
{
    // Reports a handler that was armed and never used, which means that a key or an action failed
    // to open its dialog.
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

// Qt reports a focus widget only while one of the application's windows is active, so showing the
// window is not enough for these tests.
std::unique_ptr<FMain> TestFMainKeys::activeWindow()
{
    std::unique_ptr<FMain> window = fixture.makeWindow();
    window->show();
    QApplication::setActiveWindow(window.get());
    // Failing to become active is only a warning: tests that depend on the focus then fail in
    // their own checks, with this line in the log as the explanation.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}

QModelIndex TestFMainKeys::select(FMain *window, const QString &name, const QString &value)
{
    // An empty value, as the data rows write it, is passed on as a null string, the form used for
    // nodes that are looked up by name alone.
    const QModelIndex index =
        WindowFixture::find(WindowFixture::model(window), name, value.isEmpty() ? QString() : value);
    WindowFixture::tree(window)->setCurrentIndex(index);
    return index;
}

void TestFMainKeys::focusInTreeAtStart()
{
    auto window = activeWindow();
    // Nothing was clicked or focused by the test, so the window itself must have given the focus
    // to the tree.
    QCOMPARE(QApplication::focusWidget(), WindowFixture::tree(window.get()));
}

// The add came from the tool bar with the focus elsewhere; the next key goes to the tree.
void TestFMainKeys::focusInTreeAfterAdd()
{
    auto window = activeWindow();
    QTreeView *tree = WindowFixture::tree(window.get());
    select(window.get(), QStringLiteral("All network"), QString());
    QTabBar *tabs = window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->tabBar();
    // Moves the focus away on purpose. If it were still in the tree, the check after the add would
    // prove nothing.
    tabs->setFocus();
    QCOMPARE(QApplication::focusWidget(), tabs);
    ModalHelper::onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        dialog->setHostName(QStringLiteral("pc-17"));
        dialog->setIp(QStringLiteral("10.9.0.17"));
        // Calls accept through QDialog, where it is public. As the function is virtual, an
        // override in the dialog still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    WindowFixture::action(window.get(), "aAddHost")->trigger();
    // The added host has become the current row; its name stands in column 1.
    QCOMPARE(tree->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("pc-17"));
    // The widget that has the focus whenever the window is active.
    QCOMPARE(window->focusWidget(), tree);
    // The dialog may have taken the activation with it, so the window is made active again and the
    // focus is awaited, not expected at once.
    QApplication::setActiveWindow(window.get());
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    // And the keys work there at once: Delete takes the new host away again.
    QTest::keyClick(tree, Qt::Key_Delete);
    QVERIFY(!WindowFixture::find(WindowFixture::model(window.get()), QStringLiteral("Host"), QStringLiteral("pc-17"))
                 .isValid());
}

void TestFMainKeys::deleteRemovesCurrentNode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("nextName"); // the row current afterwards
    QTest::addColumn<QString>("nextValue");
    // The rows spell out one rule: after a removal the next sibling becomes current, else the
    // previous one, else the parent. Deleting "printer" moves to "nomac", and deleting "nomac",
    // the last child, moves back to "printer".
    QTest::newRow("first child: the next") << "Gateways"
                                           << "10.0.0.1, 10.0.0.2"
                                           << "Static route"
                                           << "";
    QTest::newRow("middle child: the next") << "Host"
                                            << "printer"
                                            << "Host"
                                            << "nomac";
    QTest::newRow("last child: the one above") << "Host"
                                               << "nomac"
                                               << "Host"
                                               << "printer";
    // With no sibling left the parent takes over, here the shared network "office" once its single
    // subnet is gone.
    QTest::newRow("only child: the parent") << "Subnet"
                                            << "10.1.0.0 / 255.255.0.0"
                                            << "Shared network"
                                            << "office";
    QTest::newRow("only child of a host: the host") << "Fixed address"
                                                    << "10.0.0.6"
                                                    << "Host"
                                                    << "nomac";
    // The subnet's children vanish with it, so the row to move to is the subnet's sibling and not
    // one of its children.
    QTest::newRow("subnet with children: the next") << "Subnet"
                                                    << "10.0.0.0 / 255.255.255.0"
                                                    << "Shared network"
                                                    << "office";
    QTest::newRow("a parameter: the next") << "Default lease time"
                                           << ""
                                           << "Max lease time"
                                           << "";
    QTest::newRow("last at the top: the one above") << "Group"
                                                    << ""
                                                    << "subclass"
                                                    << "";
}

void TestFMainKeys::deleteRemovesCurrentNode()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, nextName);
    QFETCH(QString, nextValue);
    auto window = activeWindow();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    QTreeView *tree = WindowFixture::tree(window.get());
    QVERIFY(select(window.get(), name, value).isValid());
    // Looked up before the key press, while both nodes exist.
    const QModelIndex next = WindowFixture::find(model, nextName, nextValue.isEmpty() ? QString() : nextValue);
    QVERIFY(next.isValid());
    // Removing a row shifts those after it. A persistent index follows its node through that,
    // where a plain one would point at a wrong row.
    const QPersistentModelIndex expected = next;
    QTest::keyClick(tree, Qt::Key_Delete);
    // Delete acts at once, without asking for confirmation.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!WindowFixture::find(model, name, value.isEmpty() ? QString() : value).isValid());
    QVERIFY(model->isModified());
    // Compared in column 0, since the current index may lie in another column of the same row.
    QCOMPARE(tree->currentIndex().siblingAtColumn(0), QModelIndex(expected));
    // Current and selected are separate states in Qt, and the row has to be both.
    QVERIFY(tree->selectionModel()->isRowSelected(expected.row(), expected.parent()));
    QCOMPARE(QApplication::focusWidget(), tree);
    // The next Delete takes that row.
    QTest::keyClick(tree, Qt::Key_Delete);
    // A persistent index becomes invalid when its row is removed, which shows that the second
    // Delete hit exactly the expected node.
    QVERIFY(!expected.isValid());

    // "All network" has no Remove: Delete there changes nothing.
    select(window.get(), QStringLiteral("All network"), QString());
    // Counts the children of the top node, to show that Delete on it does not take anything below
    // it either.
    const int rows = model->rowCount(model->index(0, 0));
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(model->rowCount(model->index(0, 0)), rows);
    QVERIFY(WindowFixture::find(model, QStringLiteral("All network")).isValid());
}

void TestFMainKeys::editorKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title");
    QTest::newRow("Return on a subnet") << int(Qt::Key_Return) << "Subnet"
                                        << "10.0.0.0 / 255.255.255.0"
                                        << "Edit subnet";
    // Return and Enter are different key codes in Qt, the main key and the one on the keypad, so
    // each has a row.
    QTest::newRow("Enter on a host") << int(Qt::Key_Enter) << "Host"
                                     << "printer"
                                     << "Edit host";
    QTest::newRow("F2 on a lease time") << int(Qt::Key_F2) << "Default lease time"
                                        << ""
                                        << "Edit default lease time";
}

void TestFMainKeys::editorKeys()
{
    QFETCH(int, key);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, title);
    auto window = activeWindow();
    QTreeView *tree = WindowFixture::tree(window.get());
    const QModelIndex node = select(window.get(), name, value);
    QVERIFY(node.isValid());
    // Stays empty if no dialog opens, and the comparison with the title then fails.
    QString opened;
    ModalHelper::onNextModal([&opened](QWidget *modal) {
        opened = modal->windowTitle();
        // Rejecting closes the dialog without changing the document and lets the key press return.
        static_cast<QDialog *>(modal)->reject();
    });
    QTest::keyClick(tree, Qt::Key(key));
    QCOMPARE(opened, title);
    // The node stays where it was, unfolded.
    QCOMPARE(tree->currentIndex().siblingAtColumn(0), node.siblingAtColumn(0));
    // Return must open the editor without folding the node. A node without children, such as the
    // lease time, cannot be expanded and is left out.
    if (WindowFixture::model(window.get())->hasChildren(node))
        QVERIFY(tree->isExpanded(node));
}

void TestFMainKeys::editorKeysOnTopNodeOpenNothing()
{
    auto window = activeWindow();
    QTreeView *tree = WindowFixture::tree(window.get());
    select(window.get(), QStringLiteral("All network"), QString());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_F2}) {
        QTest::keyClick(tree, key);
        // Gives a dialog that would be opened with a delay time to appear before its absence is
        // checked.
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget());
    }
    QVERIFY(!WindowFixture::model(window.get())->isModified());
}

void TestFMainKeys::menuKeysOpenMenuAtCurrentRow_data()
{
    QTest::addColumn<bool>("menuKey");
    QTest::newRow("the Menu key") << true;
    QTest::newRow("Shift+F10") << false;
}

// The menu opens beside the current row, wherever the mouse is, and is the
// one of the row's kind.
void TestFMainKeys::menuKeysOpenMenuAtCurrentRow()
{
    QFETCH(bool, menuKey);
    auto window = activeWindow();
    QTreeView *tree = WindowFixture::tree(window.get());
    const QModelIndex host = select(window.get(), QStringLiteral("Host"), QStringLiteral("printer"));
    QVERIFY(host.isValid());
    // Puts the pointer 300 pixels beyond the window's corner, so a menu opened at the mouse would
    // land far from the row.
    QCursor::setPos(window->geometry().bottomRight() + QPoint(300, 300));
    // visualRect is relative to the viewport while a menu's geometry is in screen coordinates, so
    // the corner is converted and the size kept.
    const QRect row(tree->viewport()->mapToGlobal(tree->visualRect(host).topLeft()), tree->visualRect(host).size());

    QRect shownAt;
    QTimer look;
    // An interval of 0 fires on each pass of the event loop, also while the menu is open. That
    // records where the menu stands before it is closed again.
    look.setInterval(0);
    connect(&look, &QTimer::timeout, [&shownAt] {
        if (QWidget *menu = QApplication::activePopupWidget())
            shownAt = menu->geometry();
    });
    look.start();
    const QStringList items = ModalHelper::menuOpenedBy([&] {
        if (menuKey) {
            // What the platform makes of the Menu key for the focused widget.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), tree->mapToGlobal(QPoint(5, 5)));
            // The event carries a fixed position near the tree's corner. The menu must follow the
            // current row and not this position.
            QApplication::sendEvent(tree, &event);
        } else {
            QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
        }
    });
    // This entry belongs to a host's menu, so the menu was chosen for the current row.
    QVERIFY2(items.contains(QStringLiteral("Add fixed IP")), qPrintable(items.join(", ")));
    QVERIFY(items.contains(QStringLiteral("Remove")));
    QVERIFY2(!shownAt.isNull(), "no menu opened");
    // The menu must start at the row's lower edge, give or take 2 pixels, and within its width.
    // For a row with top 200 and height 20, bottom() is 219, so tops from 217 to 221 pass.
    QVERIFY2(qAbs(shownAt.top() - row.bottom()) <= 2 && shownAt.left() >= row.left() && shownAt.left() < row.right(),
             qPrintable(QStringLiteral("menu at %1,%2, row %3,%4 %5x%6")
                            .arg(shownAt.left())
                            .arg(shownAt.top())
                            .arg(row.left())
                            .arg(row.top())
                            .arg(row.width())
                            .arg(row.height())));
}

// The tree's keys belong to the tree: in the Leases search Delete deletes a character.
void TestFMainKeys::deleteInSearchFieldDeletesText()
{
    auto window = activeWindow();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    // A removable node is made current first, so that a Delete reaching the tree by mistake would
    // show in the model.
    select(window.get(), QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0"));
    window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->setCurrentIndex(1);
    auto *search = window->findChild<QLineEdit *>(QStringLiteral("searchLease"));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("bench"));
    // Home puts the cursor before the "b", so Delete has a character to its right to remove and
    // leaves "ench".
    QTest::keyClick(search, Qt::Key_Home);
    QTest::keyClick(search, Qt::Key_Delete);
    QCOMPARE(search->text(), QStringLiteral("ench"));
    // In the tree this key would open the subnet's editor; in the search field it must open
    // nothing.
    QTest::keyClick(search, Qt::Key_Return);
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!model->isModified());
    QVERIFY(WindowFixture::find(model, QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0")).isValid());
    // The clear button's fade frees itself only once run: let it run before the window goes.
    QTest::qWait(400);
}

// Creates the QApplication and runs the test class. The moc output follows because the class is
// declared in this source file.
QTEST_MAIN(TestFMainKeys)
#include "tst_fmainkeys.moc"
