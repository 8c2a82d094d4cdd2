/*
 * Works the configuration tree of a real FMain window with mouse, keys and actions, and checks
 * labels, dialogs, undo texts, searching and the saved file. Each test gets a fresh window over
 * files that init() has reset; a test needing other contents writes them before making the window.
 * Dialogs run inside the call that opens them, so a callback is registered first and stores what
 * it sees in local variables, which are checked once the call returns. Where one dialog leads to
 * another, the callback for the second is registered from within the first. The small static
 * helpers pass on to WindowFixture.
 */
#include "modalhelper.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
#include "configtestsupport.h"
#include "dialogs/hostinputdialog.h"
#include "dialogs/ipinputdialog.h"
#include "dialogs/multipleipinputdialog.h"
#include "dialogs/statementinputdialog.h"
#include "dialogs/staticrouteinputdialog.h"
#include "dialogs/timeinputdialog.h"
#include "paths/paths.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <memory>

// The configuration tree as the user meets it: what a double click does,
// how statements are labelled, what the editors of new statements ask.
class TestFMainTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void doubleClickKeepsTheNodeOpen();
    void doubleClickFoldsNodeWithoutEditor();
    void failoverRoleIsLabelledAsRole();
    void addedRouteDefinitionEditsAsText();
    void serverOrderIsSavedAsShown();
    void undoAndRedoSayWhatTheyDo();
    void refusedDialogFocusesWrongField_data();
    void refusedDialogFocusesWrongField();
    void findInTheTree();

private:
    std::unique_ptr<FMain> makeWindow() { return fixture.makeWindow(); }
    static QAction *action(FMain *window, const char *name) { return WindowFixture::action(window, name); }
    static QTreeView *tree(FMain *window) { return WindowFixture::tree(window); }
    static DhcpdConfigModel *model(FMain *window) { return WindowFixture::model(window); }
    static QModelIndex find(const QAbstractItemModel *model, const QString &name, const QString &value = QString())
    {
        return WindowFixture::find(model, name, value);
    }
    static void doubleClick(QTreeView *view, const QModelIndex &index);

    // Shared by all tests of the class, so whatever a test changes through it must be put back by
    // init() or cleanup().
    WindowFixture fixture;
};

void TestFMainTree::initTestCase()
{
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestFMainTree::init()
{
    QVERIFY(fixture.resetFiles());
}

// Also takes the server away again: serverOrderIsSavedAsShown() installs it, and the other tests
// run without it.
void TestFMainTree::cleanup()
{
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
    QVERIFY(fixture.setServerInstalled(false));
}

// With the mouse, as the user does: the view's own double-click handling runs too.
void TestFMainTree::doubleClick(QTreeView *view, const QModelIndex &index)
{
    // Scrolled to first, because a click can only reach a row that lies inside the viewport.
    // visualRect() gives viewport coordinates, so the events go to the viewport and not to the
    // view.
    view->scrollTo(index);
    const QPoint centre = view->visualRect(index).center();
    // The single click is needed: QTreeView accepts a double click only on the item pressed last
    // and treats it as an ordinary press otherwise.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void TestFMainTree::doubleClickKeepsTheNodeOpen()
{
    auto window = makeWindow();
    QTreeView *view = tree(window.get());
    const QModelIndex subnet = find(model(window.get()), QStringLiteral("Subnet"));
    // The starting state matters: had the node been folded, a double click that toggles it would
    // leave it open and the last check would pass wrongly.
    QVERIFY(view->isExpanded(subnet));
    QString title;
    ModalHelper::onNextModal([&](QWidget *modal) {
        title = modal->windowTitle();
        // Rejecting ends the dialog without changing the subnet, so nothing but the double click
        // can affect the node.
        qobject_cast<QDialog *>(modal)->reject();
    });
    doubleClick(view, subnet);
    QCOMPARE(title, QStringLiteral("Edit subnet"));
    // A QTreeView by default folds an open node on a double click; a node with an editor must not
    // do that.
    QVERIFY(view->isExpanded(subnet));
}

// "All network" has no editor: there the double click folds and unfolds.
void TestFMainTree::doubleClickFoldsNodeWithoutEditor()
{
    auto window = makeWindow();
    QTreeView *view = tree(window.get());
    const QModelIndex top = find(model(window.get()), QStringLiteral("All network"));
    QVERIFY(view->isExpanded(top));
    doubleClick(view, top);
    // No callback was registered here, so this shows that the double click opened no dialog that
    // is still up.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!view->isExpanded(top));
    doubleClick(view, top);
    QVERIFY(view->isExpanded(top));
}

void TestFMainTree::failoverRoleIsLabelledAsRole()
{
    // The same keyword stands in two kinds of block: bare in a failover peer it is a role, in a
    // zone it carries an address. The label has to follow the block, not the word.
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile,
                                "failover peer \"dhcp-failover\" {\n"
                                "    primary;\n"
                                "    address 10.0.0.1;\n"
                                "}\n"
                                "zone example.org. {\n"
                                "    primary 127.0.0.1;\n"
                                "}\n"));
    auto window = makeWindow();
    const DhcpdConfigModel *config = model(window.get());
    QVERIFY(find(config, QStringLiteral("Role of this server"), QStringLiteral("primary")).isValid());
    QVERIFY(find(config, QStringLiteral("Master DNS Server"), QStringLiteral("127.0.0.1")).isValid());
    // The file begins with the failover peer, so it is the first child of the top node, and the
    // role is the peer's first statement.
    const QModelIndex peer = config->index(0, 0, config->index(0, 0));
    QCOMPARE(config->index(0, 0, peer).data().toString(), QStringLiteral("Role of this server"));
}

// The definition a new static route brings is edited as text at once, as
// one read from the file is: no question about a route table.
void TestFMainTree::addedRouteDefinitionEditsAsText()
{
    auto window = makeWindow();
    // The current node decides where the add action puts the new statement, so it is set before
    // the trigger.
    tree(window.get())->setCurrentIndex(find(model(window.get()), QStringLiteral("All network")));
    ModalHelper::onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<StaticRouteInputDialog *>(modal);
        // In a lambda QVERIFY returns from the lambda only. The failure is recorded all the same,
        // and the test function goes on after the trigger.
        QVERIFY(dialog);
        QVERIFY(dialog->setRoutes(QStringLiteral("24, 192,168,7, 10,0,0,1"), false));
        // Called through QDialog, where accept() is public whatever access the subclass gives it.
        // The call is virtual, so an override still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    action(window.get(), "aAddStaticRoute")->trigger();
    QVERIFY(!QApplication::activeModalWidget());
    // Adding the route brings the option's definition as a statement of its own, and it carries
    // the same label as a route; only the value tells them apart.
    const QModelIndex definition = find(model(window.get()), QStringLiteral("Static route"),
                                        QStringLiteral("code 121 = array of unsigned integer 8"));
    QVERIFY(definition.isValid());

    QString warning, title, text;
    // The warning opens before the editor and is a modal widget itself, so the editor's callback
    // is registered only once the warning is up. Yes then lets the editor open.
    ModalHelper::answerMessageBox(QMessageBox::Yes, [&](QMessageBox *box) {
        warning = box->windowTitle();
        ModalHelper::onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<StatementInputDialog *>(modal);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            text = dialog->findChild<QTextEdit *>()->toPlainText();
            static_cast<QDialog *>(dialog)->reject();
        });
    });
    // The signal is emitted directly, as the view's own mouse handling plays no part here. It
    // returns after both dialogs have closed, with the strings filled in.
    emit tree(window.get())->doubleClicked(definition);
    QCOMPARE(warning, QStringLiteral("Warning!"));
    QCOMPARE(title, QStringLiteral("Edit static route"));
    QCOMPARE(text, QStringLiteral("option classless-static-routes code 121 = array of unsigned integer 8"));
}

// The DNS servers are edited as a client tries them: the second moved up,
// a third refused while it is in the list already; the file gets them so.
void TestFMainTree::serverOrderIsSavedAsShown()
{
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile,
                                "option domain-name-servers 10.0.0.1, 10.0.0.2;\n"
                                "subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                                "    range 10.0.0.10 10.0.0.20;\n"
                                "}\n"));
    QVERIFY(fixture.setServerInstalled(true));
    auto window = makeWindow();
    const QModelIndex dns = find(model(window.get()), QStringLiteral("DNS servers"));
    QString refusal;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<MultipleIpInputDialog *>(modal);
        QVERIFY(dialog);
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("ipList"));
        list->setCurrentRow(1);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("upButton")), Qt::LeftButton);
        ModalHelper::Responder<IpInputDialog> address([&](IpInputDialog *inner) {
            auto *field = inner->findChild<QLineEdit *>(QStringLiteral("ip"));
            if (field->text().isEmpty()) {
                // Queued before Save is clicked below, since the refusal opens from within that
                // click.
                ModalHelper::answerMessageBox(QMessageBox::Ok, &refusal);
                QTest::keyClicks(field, QStringLiteral("10.0.0.1"));
            } else {
                QTest::keyClicks(field, QStringLiteral("10.0.0.9"));
            }
            ModalHelper::clickButton(inner, QDialogButtonBox::Save);
        });
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("addButton")), Qt::LeftButton);
        // Two rounds: the refused address and the accepted one. A duplicate let through would make
        // it one.
        QCOMPARE(address.answered(), 2);
        ModalHelper::clickButton(dialog, QDialogButtonBox::Save);
    });
    emit tree(window.get())->doubleClicked(dns);
    QCOMPARE(refusal, QStringLiteral("The address 10.0.0.1 is in the list already."));
    ModalHelper::answerMessageBox(QMessageBox::Save);
    QVERIFY(window->save());
    const QByteArray saved = TestFiles::readAll(Dhcp::ConfigFile);
    // The whole sequence shows in one line: the second address moved up, the duplicate left out,
    // the new one at the end.
    QVERIFY2(saved.startsWith("option domain-name-servers 10.0.0.2, 10.0.0.1, 10.0.0.9;\n"), saved.constData());
    QCOMPARE(ConfigTest::dhcpdVerdict(Dhcp::ConfigFile), QString());
}

void TestFMainTree::undoAndRedoSayWhatTheyDo()
{
    auto window = makeWindow();
    QAction *undo = action(window.get(), "aUndo");
    QAction *redo = action(window.get(), "aRedo");
    // With nothing to undo the action carries no command name and is disabled; the test ends its
    // undoing in the same state.
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    QVERIFY(!undo->isEnabled());

    tree(window.get())->setCurrentIndex(find(model(window.get()), QStringLiteral("All network")));
    ModalHelper::onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        dialog->setHostName(QStringLiteral("pc-17"));
        dialog->setMac(QStringLiteral("00:11:22:33:44:17"));
        dialog->setIp(QStringLiteral("10.0.0.17"));
        static_cast<QDialog *>(dialog)->accept();
    });
    action(window.get(), "aAddHost")->trigger();
    QCOMPARE(undo->text(), QStringLiteral("Undo add host 'pc-17'"));
    // The user's next command comes in a later turn of the event loop.
    QCoreApplication::processEvents();

    // A different host is removed than the one added, so that the two commands have texts which
    // cannot be confused.
    tree(window.get())->setCurrentIndex(find(model(window.get()), QStringLiteral("Host"), QStringLiteral("printer")));
    action(window.get(), "actionRemove")->trigger();
    QCOMPARE(undo->text(), QStringLiteral("Undo remove host 'printer'"));

    // Two commands are on the stack, add pc-17 and then remove printer. The first undo moves the
    // removal to the redo side and leaves the addition next; the second empties the undo side. One
    // redo brings back the state between the two.
    undo->trigger();
    QCOMPARE(redo->text(), QStringLiteral("Redo remove host 'printer'"));
    QCOMPARE(undo->text(), QStringLiteral("Undo add host 'pc-17'"));
    undo->trigger();
    QCOMPARE(redo->text(), QStringLiteral("Redo add host 'pc-17'"));
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    QVERIFY(!undo->isEnabled());
    redo->trigger();
    QCOMPARE(undo->text(), QStringLiteral("Undo add host 'pc-17'"));
    QCOMPARE(redo->text(), QStringLiteral("Redo remove host 'printer'"));
}

void TestFMainTree::refusedDialogFocusesWrongField_data()
{
    QTest::addColumn<QString>("command"); // an action's name, or "edit" for a double click
    QTest::addColumn<QString>("node"); // the current node: its name and value
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("typed"); // field=text
    QTest::addColumn<QString>("wrongField");

    const QString all = "All network";
    QTest::newRow("add host: name taken")
        << "aAddHost" << all << "" << QStringList{"hostName=printer", "hostIp=10.0.0.9"} << "hostName";
    QTest::newRow("add host: address") << "aAddHost" << all << "" << QStringList{"hostName=pc-9", "hostIp=10.0.0.256"}
                                       << "hostIp";
    // Nothing after the equals sign means the field is emptied, not skipped.
    QTest::newRow("add host: address missing")
        << "aAddHost" << all << "" << QStringList{"hostName=pc-9", "hostMac=", "hostIp="} << "hostIp";
    // Three octets where an Ethernet address has six; name and IP address are valid, so only this
    // field can be at fault.
    QTest::newRow("add host: short MAC") << "aAddHost" << all << ""
                                         << QStringList{"hostName=pc-9", "hostMac=00:11:22", "hostIp=10.0.0.9"}
                                         << "hostMac";
    QTest::newRow("add range: end outside")
        << "aAddRange"
        << "Subnet"
        << "10.0.0.0 / 255.255.255.0" << QStringList{"startIP=10.0.0.10", "endIP=10.0.1.5"} << "endIP";
    QTest::newRow("add range: start outside")
        << "aAddRange"
        << "Subnet"
        << "10.0.0.0 / 255.255.255.0" << QStringList{"startIP=10.9.0.1", "endIP=10.0.0.5"} << "startIP";
    QTest::newRow("edit subnet: address")
        << "edit"
        << "Subnet"
        << "10.0.0.0 / 255.255.255.0" << QStringList{"address=10.0.0.300", "netmask=255.255.255.0"} << "address";
    // The range would fall outside: no one field is wrong, the first is given.
    QTest::newRow("edit subnet: range outside")
        << "edit"
        << "Subnet"
        << "10.0.0.0 / 255.255.255.0" << QStringList{"address=10.0.0.0", "netmask=255.255.255.240"} << "address";
    QTest::newRow("add fixed address") << "aAddFixedIp"
                                       << "Host"
                                       << "nomac" << QStringList{"ip=300.0.0.1"} << "ip";
    // A label of a host name may neither begin nor end with a hyphen; this one does both.
    QTest::newRow("edit domain name") << "edit"
                                      << "Domain name"
                                      << "\"example.org\"" << QStringList{"domainName=-bad-.org"} << "domainName";
    // The C++ literal holds a single backslash.
    QTest::newRow("add shared network: quoted name")
        << "aAddSharedNetwork" << all << "" << QStringList{"name=two \\words"} << "name";
    // The host being edited is nomac; the name typed belongs to another host, so a clash is found
    // when editing as well as when adding.
    QTest::newRow("edit host: name taken") << "edit"
                                           << "Host"
                                           << "nomac" << QStringList{"hostName=printer"} << "hostName";
}

// After the refusal's message the dialog comes back with the focus in the
// field that was wrong and its text selected, so that typing replaces it.
void TestFMainTree::refusedDialogFocusesWrongField()
{
    QFETCH(QString, command);
    QFETCH(QString, node);
    QFETCH(QString, value);
    QFETCH(QStringList, typed);
    QFETCH(QString, wrongField);

    auto window = makeWindow();
    const QModelIndex target = find(model(window.get()), node, value);
    QVERIFY(target.isValid());
    tree(window.get())->setCurrentIndex(target);

    QString refusal, focused, selected, fieldText;
    // Three steps, each registered in the one before: the dialog is filled in and accepted, the
    // refusal's box opens, then the same dialog comes back and is inspected. Rejecting it at the
    // end lets the command return.
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        QVERIFY(dialog);
        for (const QString &entry : typed) {
            // The part before the first equals sign is the object name of the field and everything
            // after it the text: "domainName=-bad-.org" puts "-bad-.org" into domainName.
            auto *field = dialog->findChild<QLineEdit *>(entry.section('=', 0, 0));
            QVERIFY2(field, qPrintable(entry));
            field->setText(entry.section('=', 1));
        }
        // Has to come before accept() below, which opens the box and waits for it.
        ModalHelper::answerMessageBox(QMessageBox::Ok, [&](QMessageBox *box) {
            refusal = box->text();
            ModalHelper::onNextModal([&](QWidget *again) {
                // focusWidget() gives the child that last took the focus within this window, even
                // if the window is not the active one.
                QWidget *focus = again->focusWidget();
                focused = focus ? focus->objectName() : QString();
                if (auto *field = qobject_cast<QLineEdit *>(focus)) {
                    selected = field->selectedText();
                    // displayText() is what the field shows. With an input mask text() leaves out
                    // the blanks, while a selection of the whole field includes them.
                    fieldText = field->displayText();
                }
                qobject_cast<QDialog *>(again)->reject();
            });
        });
        dialog->accept();
    });
    if (command == "edit")
        emit tree(window.get())->doubleClicked(target);
    else
        action(window.get(), qPrintable(command))->trigger();
    // An empty text would mean that the input was accepted, or that no box came up.
    QVERIFY(!refusal.isEmpty());
    QCOMPARE(focused, wrongField);
    // Equal strings mean that the whole text is selected. For the row with the missing address
    // both are empty.
    QCOMPARE(selected, fieldText);
}

// Ctrl+F, a word, next and previous, Escape: as the user searches the tree.
void TestFMainTree::findInTheTree()
{
    auto window = makeWindow();
    QTreeView *view = tree(window.get());
    const DhcpdConfigModel *config = model(window.get());
    auto *bar = window->findChild<QWidget *>(QStringLiteral("treeSearchBar"));
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("searchTree"));
    auto *next = window->findChild<QToolButton *>(QStringLiteral("searchNextTree"));
    auto *previous = window->findChild<QToolButton *>(QStringLiteral("searchPrevTree"));
    QVERIFY(bar && field && next && previous);
    QVERIFY(!bar->isVisible());
    // A match in a folded block is opened to.
    const QModelIndex group = find(config, QStringLiteral("Group"));
    view->collapse(group);
    // Leaves the tree's tab, so that Ctrl+F has to bring it back as well as open the bar.
    window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->setCurrentIndex(1);

    window->activateWindow();
    // Shortcuts and keyboard focus work only in an active window, so the key must not be sent
    // before this.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(view->isVisible()); // back on the tree's tab
    QTRY_VERIFY(field->hasFocus());

    // Only the beginning of the address is typed and Return is not pressed: the search follows
    // each key, and a part of the value is enough to reach 00:11:22:33:44:77.
    QTest::keyClicks(field, QStringLiteral("00:11:22:33:44:7"));
    const QModelIndex g1Mac = find(config, QStringLiteral("MAC address"), QStringLiteral("00:11:22:33:44:77"));
    // The match may be current in another column, so the rows are compared by their first one.
    QCOMPARE(view->currentIndex().siblingAtColumn(0), g1Mac);
    QVERIFY(view->isExpanded(group));
    // A QTreeView gives an invalid rectangle for an item under a folded parent, so this confirms
    // that the match can be shown.
    QVERIFY(view->visualRect(view->currentIndex()).isValid());
    QVERIFY(view->selectionModel()->isRowSelected(g1Mac.row(), g1Mac.parent()));

    // "host" is a word of every host: next goes from one to the next, previous back.
    field->clear();
    // Set back to the top so that the new search starts there and the first host in the tree is
    // the one found.
    view->setCurrentIndex(find(config, QStringLiteral("All network")));
    QTest::keyClicks(field, QStringLiteral("host"));
    const QModelIndex printer = find(config, QStringLiteral("Host"), QStringLiteral("printer"));
    const QModelIndex nomac = find(config, QStringLiteral("Host"), QStringLiteral("nomac"));
    QCOMPARE(view->currentIndex().siblingAtColumn(0), printer);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(view->currentIndex().siblingAtColumn(0), nomac);
    // Return in the field does the same as the next button, and here it goes on into the group to
    // reach g1.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(view->currentIndex().siblingAtColumn(0), find(config, QStringLiteral("Host"), QStringLiteral("g1")));
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(view->currentIndex().siblingAtColumn(0), nomac);

    // Nothing found: the text turns red, the place stays.
    QTest::keyClicks(field, QStringLiteral("-absent"));
    QVERIFY(field->styleSheet().contains(QStringLiteral("red")));
    QVERIFY(!next->isEnabled());
    QCOMPARE(view->currentIndex().siblingAtColumn(0), nomac);

    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    // Closing the bar hands the focus back to the tree, so the arrow keys go on from the row
    // found.
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(view->currentIndex().siblingAtColumn(0), nomac);
    // The field's clear button fades with an animation that has no parent
    // and frees itself only when it has run: let it run before the window goes.
    QTest::qWait(400);
}

// The test class is declared in a .cpp, so the code moc generates for Q_OBJECT has to be included
// after it; without that the program would not link.
QTEST_MAIN(TestFMainTree)
#include "tst_fmaintree.moc"
