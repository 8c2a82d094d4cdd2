/*
 * Checks the main window from the outside: which actions are enabled, which dialogs open with what
 * in them, what the tree shows and what ends up in the file. initTestCase() prepares the mounts
 * once, init() resets the files before each run, and a test then builds its window and triggers
 * actions on it. A modal dialog holds up the call that opens it, so its answer is registered with
 * ModalHelper beforehand, and the answer to a follow-up dialog is registered inside the first
 * handler. The tests share one WindowFixture, but build their own windows.
 */
#include "modalhelper.h"
#include "privatemounts.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "app/orvohelpmenu.h"
#include "app/orvointegration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
#include "dialogs/domaininputdialog.h"
#include "dialogs/hostinputdialog.h"
#include "dialogs/ipinputdialog.h"
#include "dialogs/macinputdialog.h"
#include "dialogs/multipleipinputdialog.h"
#include "dialogs/rangeinputdialog.h"
#include "dialogs/routemodel.h"
#include "dialogs/sharednetworkinputdialog.h"
#include "dialogs/statementinputdialog.h"
#include "dialogs/staticrouteinputdialog.h"
#include "dialogs/subnetinputdialog.h"
#include "dialogs/timeinputdialog.h"
#include "paths/paths.h"
#include "version.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <memory>

// The main window driven as a user would, with the program's fixed paths bound
// to a scratch directory inside a private mount namespace.
class TestFMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void everyBlockExpandedAtStart();
    void firstFrameShowsTopRowsExpanded();
    void saveFollowsModifiedFlag();
    void saveWordingAfterOutsideChange();
    void saveWordingAfterOutsideRename();
    void reloadKeepsChangedWording();
    void cancelledSaveSeesNextChange();
    void ownSaveIsNotAnOutsideChange();
    void failedWriteKeepsEdits();
    void closeQuestion_data();
    void closeQuestion();
    void reloadOnTopologyAsks_data();
    void reloadOnTopologyAsks();
    void reloadSaysWhatIsDiscarded();
    void reloadOnLeasesTabAsksNothing();
    void toolBarAddsFollowCurrentItem_data();
    void toolBarAddsFollowCurrentItem();
    void tabSwitchSetsToolBarAdds();
    void contextMenuByKind_data();
    void contextMenuByKind();
    void contextMenuWithoutCurrentItem();
    void doubleClickTopNodeDoesNothing();
    void doubleClickOpensEditor_data();
    void doubleClickOpensEditor();
    void addSubnetFromTopNode();
    void addMakesNewNodeCurrent();
    void addSharedNetworkAsksForItsSubnet_data();
    void addSharedNetworkAsksForItsSubnet();
    void refusedAddReopensWithInput();
    void addHostWithMacOnly();
    void addLongTopLevelDomain();
    void toolBarAddsStayOffOnLeasesAfterSave();
    void addRangeSuggestsHostAddresses();
    void editHostWithoutMac_data();
    void editHostWithoutMac();
    void editHostWritesNameMacAndAddress();
    void editRoutersShowsEveryAddress();
    void editorShowsWhatTheStatementSays_data();
    void editorShowsWhatTheStatementSays();
    void editedBootpRangeStaysOne();
    void editStaticRouteShowsEveryRoute();
    void emptiedRouteTableRemovesOption_data();
    void emptiedRouteTableRemovesOption();
    void undecodableRouteValueWarns();
    void clearedMacRemovesIt();
    void arbitraryEditMarksModified();
    void advancedWarningNoStops();
    void typedSemicolonIsDropped();
    void firstColumnFollowsAddedRows();
    void unwritableStatementIsNamedAndSelected();
    void removeSubnetSelectsNextRow();
    void windowSizeIsRemembered();
    void helpMenuComesLast();

private:
    std::unique_ptr<FMain> makeWindow() { return fixture.makeWindow(); }
    static QAction *action(FMain *window, const char *name) { return WindowFixture::action(window, name); }
    static QTreeView *tree(FMain *window) { return WindowFixture::tree(window); }
    static DhcpdConfigModel *model(FMain *window) { return WindowFixture::model(window); }
    static QModelIndex find(const QAbstractItemModel *model, const QString &name, const QString &value = QString())
    {
        return WindowFixture::find(model, name, value);
    }
    static QModelIndex find(const QAbstractItemModel *model, const QString &name, const QString &value,
                            const QModelIndex &parent)
    {
        return WindowFixture::find(model, name, value, parent);
    }
    static void makeCurrent(FMain *window, const QModelIndex &index);
    static QString askToSave(FMain *window, QMessageBox::StandardButton answer);
    static void waitForConfigNotifications(FMain *window) { WindowFixture::waitForConfigNotifications(window); }
    static void writeOutside(const QByteArray &content);
    static QString configOnDisk();

    WindowFixture fixture;
};

// Which of the two questions a save shows tells these tests whether the window has noticed a
// change made by another program. The spelling is that of the program and has to match it to the
// letter.
static const QString OrdinaryWording =
    QStringLiteral("Current configuration in file will be rewrited.\nDo you want to save changes?");
static const QString ChangedWording =
    QStringLiteral("The configuration has been changed.\nDo you want to overwrite the configuration?");

// When this fails, Qt Test runs none of the test functions, so no window is opened on files
// outside the scratch directory.
void TestFMain::initTestCase()
{
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

// Runs before each data row as well, so a file saved by one row does not reach the next. A test
// that needs other content writes it before it makes the window.
void TestFMain::init()
{
    QVERIFY(fixture.resetFiles());
}

// Checked after each run, so that a missing dialog is reported by the test that expected it and
// not by a later one.
void TestFMain::cleanup()
{
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

void TestFMain::makeCurrent(FMain *window, const QModelIndex &index)
{
    // A failing QVERIFY returns from this helper, not from the test: the failure is recorded, but
    // the test goes on with the old current row.
    QVERIFY(index.isValid());
    tree(window)->setCurrentIndex(index);
}

// Returns the wording of the question. The answer is registered first because the question opens
// and closes inside save(). The result of save() is dropped; tests that depend on it call save()
// themselves.
QString TestFMain::askToSave(FMain *window, QMessageBox::StandardButton answer)
{
    QString text;
    ModalHelper::answerMessageBox(answer, &text);
    window->save();
    return text;
}

// Writes to the path the window uses but not through the window, so it stands for another program.
// To be seen as an outside change it has to come after makeWindow().
void TestFMain::writeOutside(const QByteArray &content)
{
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, content));
}

QString TestFMain::configOnDisk()
{
    return QString::fromUtf8(TestFiles::readAll(Dhcp::ConfigFile));
}

void TestFMain::startState()
{
    auto window = makeWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Configure DHCP server"));
    QCOMPARE(window->size(), QSize(776, 391));
    QVERIFY(!action(window.get(), "aSave")->isEnabled());
    const QModelIndex current = tree(window.get())->currentIndex();
    QCOMPARE(current.row(), 0);
    QCOMPARE(current.data().toString(), QStringLiteral("All network"));
    for (const char *name : {"aAddSharedNetwork", "aAddSubnet", "aAddHost"})
        QVERIFY2(action(window.get(), name)->isEnabled(), name);
    QVERIFY(!window->findChild<QToolButton *>(QStringLiteral("searchPrevLease"))->isEnabled());
    // The stand-in systemctl reports a stopped unit.
    QAction *startStop = action(window.get(), "actionStartStopServer");
    // Waits in the event loop until the action is enabled, and compares the text after that: the
    // state of the unit need not be known yet when the window has just been made.
    QTRY_VERIFY(startStop->isEnabled());
    QCOMPARE(startStop->text(), QStringLiteral("Start DHCP-server"));
    QVERIFY(action(window.get(), "actionRestart")->isEnabled());
}

void TestFMain::everyBlockExpandedAtStart()
{
    auto window = fixture.makeWindow();
    const QTreeView *view = tree(window.get());
    const QAbstractItemModel *shown = view->model();
    // Blocks still to visit. The invalid index stands for the root of the model, whose rows are
    // the top level of the tree.
    QVector<QModelIndex> pending{QModelIndex()};
    int blocks = 0;
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        for (int row = 0; row < shown->rowCount(parent); ++row) {
            const QModelIndex child = shown->index(row, 0, parent);
            if (shown->rowCount(child) == 0)
                continue;
            QVERIFY2(view->isExpanded(child), qPrintable(child.data().toString()));
            ++blocks;
            pending.append(child);
        }
    }
    // Without blocks the loop above would check nothing and still pass.
    QVERIFY(blocks > 3);
}

// The rows of a tree with every block expanded, from the top.
static QStringList expandedRowsFromTop(const QAbstractItemModel *model, int count)
{
    QStringList rows;
    QVector<QModelIndex> pending{QModelIndex()};
    // Stops early once `count` rows are collected; a smaller tree gives a shorter list.
    while (!pending.isEmpty() && rows.size() < count) {
        const QModelIndex at = pending.takeLast();
        // The invalid root index is where the walk starts, but it is no row of the tree.
        if (at.isValid())
            rows << at.data().toString() + QLatin1Char(' ') + at.siblingAtColumn(1).data().toString();
        // The list is used as a stack, so children go in last row first. With children A and B, A
        // is taken next, and its own children are then pushed above B, which gives the order in
        // which a tree view draws them.
        for (int row = model->rowCount(at) - 1; row >= 0; --row)
            pending.append(model->index(row, 0, at));
    }
    return rows;
}

// A large tree is expanded below its first screen only after the first
// frame; what that frame shows is what the expanded tree shows.
void TestFMain::firstFrameShowsTopRowsExpanded()
{
    QByteArray config;
    // Three subnets of 200 hosts, each host with one statement inside, make more than 1200 rows:
    // far more than the 120 compared below or a first screen.
    for (int subnet = 0; subnet < 3; ++subnet) {
        config += "subnet 10." + QByteArray::number(subnet) + ".0.0 netmask 255.255.0.0 {\n";
        // `host % 100` keeps the last part of the MAC at two digits, so host 150 gets 50. The
        // addresses repeat within a subnet; the host names do not.
        for (int host = 0; host < 200; ++host)
            config += "  host h" + QByteArray::number(subnet) + '-' + QByteArray::number(host)
                + " { hardware ethernet 02:00:00:00:" + QByteArray::number(subnet) + ':'
                + QByteArray::number(host % 100) + "; }\n";
        config += "}\n";
    }
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, config));
    // Built directly and not shown, so it has had no frame. What is expanded in it was expanded
    // while it was being constructed.
    FMain unpainted;
    const QTreeView *view = tree(&unpainted);
    const QStringList top = expandedRowsFromTop(view->model(), 120);
    // Makes sure the comparison below covers 120 rows and does not pass on a short or empty list.
    QCOMPARE(top.size(), 120);
    QStringList shown;
    // indexBelow() goes by the view and steps over the children of a collapsed row, while `top`
    // comes from the model alone. The two lists part at the first block that is still collapsed.
    for (QModelIndex at = view->model()->index(0, 0); at.isValid() && shown.size() < top.size();
         at = view->indexBelow(at))
        shown << at.data().toString() + QLatin1Char(' ') + at.siblingAtColumn(1).data().toString();
    QCOMPARE(shown, top);

    auto window = fixture.makeWindow();
    const QAbstractItemModel *model = tree(window.get())->model();
    const QModelIndex lastSubnet = model->index(model->rowCount() - 1, 0);
    QVERIFY(tree(window.get())->isExpanded(lastSubnet));
    // This row lies far below the first screen, so it is open only if the part left for later has
    // been expanded too.
    QVERIFY(tree(window.get())->isExpanded(model->index(model->rowCount(lastSubnet) - 1, 0, lastSubnet)));
    // A limit of about a million, far above the size of this tree, so the whole of it is listed.
    const QStringList all = expandedRowsFromTop(model, 1 << 20);
    int rows = 0;
    for (QModelIndex at = model->index(0, 0); at.isValid(); at = tree(window.get())->indexBelow(at))
        ++rows;
    // A single collapsed block anywhere would hide its children from indexBelow() and make the
    // count smaller than the number of rows in the model.
    QCOMPARE(rows, all.size());
}

void TestFMain::saveFollowsModifiedFlag()
{
    auto window = makeWindow();
    QAction *save = action(window.get(), "aSave");
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier); // disabled: no question
    // There is no event to wait for when nothing is supposed to happen, so a question gets a short
    // time to show up before its absence is checked.
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());

    // Removing works on the current row, so the statement is made current first. This is the plain
    // edit that many of the tests below use to get a modified window.
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("authoritative")));
    action(window.get(), "actionRemove")->trigger();
    QVERIFY(save->isEnabled());
    QVERIFY(!find(model(window.get()), QStringLiteral("authoritative")).isValid());

    QCOMPARE(askToSave(window.get(), QMessageBox::Save), OrdinaryWording);
    QVERIFY(!save->isEnabled());
    QVERIFY(!configOnDisk().contains(QStringLiteral("authoritative")));
    // The removal must not disturb the rest of the file, so another statement is looked for as
    // well.
    QVERIFY(configOnDisk().contains(QStringLiteral("subnet 10.0.0.0 netmask 255.255.255.0 {")));
    // The row below the removed one stays current through the save.
    QCOMPARE(tree(window.get())->currentIndex().data().toString(), QStringLiteral("Default lease time"));
}

void TestFMain::saveWordingAfterOutsideChange()
{
    auto window = makeWindow();
    writeOutside(WindowFixture::windowConfig() + "ddns-update-style none;\n");
    // File notifications arrive through the event loop. Without this wait the question could be
    // asked before the window has heard of the change.
    waitForConfigNotifications(window.get());
    QCOMPARE(askToSave(window.get(), QMessageBox::Save), ChangedWording);
    // The save has now written the file itself. Its own notifications are let in before the next
    // question, which has to be back to the ordinary wording.
    waitForConfigNotifications(window.get());
    QCOMPARE(askToSave(window.get(), QMessageBox::Save), OrdinaryWording);
}

void TestFMain::saveWordingAfterOutsideRename()
{
    auto window = makeWindow();
    // An editor that saves by renaming a new file over the old one.
    const QString temporary = Dhcp::ConfigDir + QStringLiteral("dhcpd.conf.new");
    // Written into the directory of the target, because rename() does not work across mounts.
    QVERIFY(TestFiles::writeAll(temporary, WindowFixture::windowConfig() + "ddns-update-style none;\n"));
    // After the rename the path leads to a different file. A watch that clings to the old one
    // would miss this change and the later ones.
    QVERIFY(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(Dhcp::ConfigFile).constData()) == 0);
    waitForConfigNotifications(window.get());
    QCOMPARE(askToSave(window.get(), QMessageBox::Save), ChangedWording);
    waitForConfigNotifications(window.get());
    // Still watched after both replacements. The save wrote the file as it
    // was read, so the outside writer must change something.
    writeOutside(WindowFixture::windowConfig() + "# changed outside\n");
    waitForConfigNotifications(window.get());
    QCOMPARE(askToSave(window.get(), QMessageBox::Cancel), ChangedWording);
}

void TestFMain::reloadKeepsChangedWording()
{
    auto window = makeWindow();
    writeOutside(WindowFixture::windowConfig() + "ddns-update-style none;\n");
    waitForConfigNotifications(window.get());
    // reload() asks before it reads the file, and Yes lets it go on.
    ModalHelper::answerMessageBox(QMessageBox::Yes);
    window->reload();
    QVERIFY(find(model(window.get()), QStringLiteral("ddns-update-style")).isValid());
    // The window now shows the outside content, yet the question still warns: unlike a save, a
    // reload does not take the window back to the ordinary wording.
    QCOMPARE(askToSave(window.get(), QMessageBox::Cancel), ChangedWording);
}

// A cancelled save question must not make the window overlook the next
// outside change: the save after it would drop the other program's edit.
void TestFMain::cancelledSaveSeesNextChange()
{
    auto window = makeWindow();
    // save() asks even without an edit. The disabled action keeps a user from getting here, but
    // not a direct call.
    QCOMPARE(askToSave(window.get(), QMessageBox::Cancel), OrdinaryWording);
    writeOutside(WindowFixture::windowConfig() + "host added-outside { hardware ethernet 00:11:22:33:44:66; }\n");
    waitForConfigNotifications(window.get());
    QCOMPARE(askToSave(window.get(), QMessageBox::Cancel), ChangedWording);
    // The cancelled question has left the other program's host in the file.
    QVERIFY(configOnDisk().contains(QStringLiteral("added-outside")));
}

void TestFMain::ownSaveIsNotAnOutsideChange()
{
    auto window = makeWindow();
    // The edit is needed so that the save has something to write; only then can the window mistake
    // its own write for that of another program.
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("authoritative")));
    action(window.get(), "actionRemove")->trigger();
    QCOMPARE(askToSave(window.get(), QMessageBox::Save), OrdinaryWording);
    // Notifications about the window's own write have to be in before the next question, or the
    // test would pass without having met them.
    waitForConfigNotifications(window.get());
    // A save without an edit leaves the file alone, so the second one removes another line.
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("Default lease time")));
    action(window.get(), "actionRemove")->trigger();
    QCOMPARE(askToSave(window.get(), QMessageBox::Save), OrdinaryWording);
    waitForConfigNotifications(window.get());
    // The watcher follows the file the save put in place.
    writeOutside(WindowFixture::windowConfig());
    // This time the write came from outside, after two saves, so the wording has to change.
    waitForConfigNotifications(window.get());
    QCOMPARE(askToSave(window.get(), QMessageBox::Cancel), ChangedWording);
}

void TestFMain::failedWriteKeepsEdits()
{
    auto window = makeWindow();
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("authoritative")));
    action(window.get(), "actionRemove")->trigger();
    const QByteArray before = TestFiles::readAll(Dhcp::ConfigFile);
    // The directory is mounted onto itself because the read-only flag belongs to a mount. Such a
    // mount also stops root, which permission bits do not.
    QVERIFY(PrivateMounts::bind(Dhcp::ConfigDir, Dhcp::ConfigDir));
    QVERIFY(PrivateMounts::makeReadOnly(Dhcp::ConfigDir));

    QString error;
    // The error box opens inside the same save() call, right after the question, so its answer is
    // registered from within the handler of the question.
    ModalHelper::answerMessageBox(QMessageBox::Save,
                                  [&error](QMessageBox *) { ModalHelper::answerMessageBox(QMessageBox::Ok, &error); });
    window->save();
    // Comes before the checks: a failing QCOMPARE returns at once and would leave the directory
    // read-only for the tests after this one.
    QVERIFY(PrivateMounts::unmount(Dhcp::ConfigDir));

    // The first line is compared alone; what follows the line break is left open.
    QCOMPARE(error.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Unable to open file '/etc/dhcp/dhcpd.conf' for write"));
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), before);
    // The failed write must not count as a save: the edit is still there and can be saved again.
    QVERIFY(action(window.get(), "aSave")->isEnabled());
    QVERIFY(!find(model(window.get()), QStringLiteral("authoritative")).isValid());
}

void TestFMain::closeQuestion_data()
{
    QTest::addColumn<bool>("modify");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("asksToSave");
    // NoButton means that no question is expected, and the test then registers no answer.
    QTest::newRow("unmodified") << false << int(QMessageBox::NoButton) << true << false;
    // The save that Yes leads to is cancelled: the window and the edits stay.
    QTest::newRow("yes") << true << int(QMessageBox::Yes) << false << true;
    // No gives up the edits and closes the window without writing.
    QTest::newRow("no") << true << int(QMessageBox::No) << true << false;
    QTest::newRow("cancel") << true << int(QMessageBox::Cancel) << false << false;
}

void TestFMain::closeQuestion()
{
    QFETCH(bool, modify);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, asksToSave);
    auto window = makeWindow();
    if (modify) {
        makeCurrent(window.get(), find(model(window.get()), QStringLiteral("authoritative")));
        action(window.get(), "actionRemove")->trigger();
    }
    QString question, title, saveQuestion;
    // An unmodified window has to close without a question, so nothing is registered for that row.
    if (answer != QMessageBox::NoButton) {
        ModalHelper::answerMessageBox(QMessageBox::StandardButton(answer), [&](QMessageBox *box) {
            question = box->text();
            title = box->windowTitle();
            // Yes leads on to the save question, which is cancelled so that nothing is written. If
            // that question is not asked, `saveQuestion` stays empty, and this is compared below.
            ModalHelper::answerMessageBox(QMessageBox::Cancel, &saveQuestion);
        });
    }
    // None of the four rows ends in a write, so the file has to be the same afterwards whatever
    // was answered.
    const QByteArray before = TestFiles::readAll(Dhcp::ConfigFile);
    QCOMPARE(window->close(), closes);
    if (answer != QMessageBox::NoButton) {
        QCOMPARE(title, QStringLiteral("Confirmation"));
        QCOMPARE(question, QStringLiteral("There are unsaved changes, save?"));
    }
    QCOMPARE(saveQuestion, asksToSave ? OrdinaryWording : QString());
    // Where no save question is due, one that turns up late would go unseen without this wait.
    if (!asksToSave) {
        QTest::qWait(100);
        QVERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), before);
    // A close that was accepted hides the window; a refused one leaves it as it was.
    QCOMPARE(window->isVisible(), !closes);
}

void TestFMain::reloadOnTopologyAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("discarded");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestFMain::reloadOnTopologyAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, discarded);
    auto window = makeWindow();
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("authoritative")));
    action(window.get(), "actionRemove")->trigger();
    QString text, title;
    ModalHelper::answerMessageBox(QMessageBox::StandardButton(answer), &text, &title);
    QTest::keyClick(window.get(), Qt::Key_F5);
    QCOMPARE(title, QStringLiteral("Information"));
    QCOMPARE(text, QStringLiteral("Do you want to reload configuration from file?"));
    // A reload brings the removed statement back. Finding it again therefore means that the edit
    // was discarded, and not finding it that the edit was kept.
    QCOMPARE(find(model(window.get()), QStringLiteral("authoritative")).isValid(), discarded);
    // After a reload the window matches the file again and there is nothing to save; after No the
    // edit is still pending.
    QCOMPARE(action(window.get(), "aSave")->isEnabled(), !discarded);
}

// F5's question says what a reload loses, and only when there is something.
void TestFMain::reloadSaysWhatIsDiscarded()
{
    auto window = makeWindow();
    // A start value the box would not give. When it is empty afterwards, the handler has run and
    // the informative text really was empty.
    QString informative = QStringLiteral("unasked");
    // The question is asked twice in this test, and each time needs an answer registered just
    // before it.
    const auto answer = [&informative] {
        ModalHelper::answerMessageBox(QMessageBox::No,
                                      [&informative](QMessageBox *box) { informative = box->informativeText(); });
    };
    answer();
    // Nothing has been edited yet, so the question comes without a word about losses.
    QTest::keyClick(window.get(), Qt::Key_F5);
    QCOMPARE(informative, QString());
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("authoritative")));
    action(window.get(), "actionRemove")->trigger();
    // Goes through the event loop between the two removals, as happens between two actions of a
    // user. The question below has to count them as two edits.
    QTest::qWait(0);
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("Max lease time")));
    action(window.get(), "actionRemove")->trigger();
    answer();
    // This time through the menu action and not the key: the question has to be the same on both
    // ways.
    action(window.get(), "aReload")->trigger();
    QCOMPARE(informative, QStringLiteral("2 unsaved edits will be discarded. Undo brings them back."));
}

void TestFMain::reloadOnLeasesTabAsksNothing()
{
    auto window = makeWindow();
    window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->setCurrentIndex(1);
    auto *table = window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    const int before = table->model()->rowCount();
    // With an empty table at the start, the zero at the end would prove nothing.
    QVERIFY(before > 0);
    QFile::remove(Dhcp::LeasesFile);
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, QByteArray()));
    QTest::keyClick(window.get(), Qt::Key_F5);
    QVERIFY(!QApplication::activeModalWidget());
    // The new row count may arrive after the key has been handled, so it is waited for.
    QTRY_COMPARE(table->model()->rowCount(), 0);
}

void TestFMain::toolBarAddsFollowCurrentItem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("sharedNetwork");
    QTest::addColumn<bool>("subnet");
    QTest::addColumn<bool>("host");
    // An empty value matches a node whatever its value column holds, so the name alone decides.
    // The three flags say whether a shared network, a subnet and a host can be added there.
    QTest::newRow("top node") << "All network" << QString() << true << true << true;
    QTest::newRow("subnet") << "Subnet"
                            << "10.0.0.0 / 255.255.255.0" << false << false << false;
    // A shared network takes subnets, but no host and no second shared network from the tool bar.
    QTest::newRow("shared network") << "Shared network" << QString() << false << true << false;
    QTest::newRow("host") << "Host"
                          << "printer" << false << false << false;
    QTest::newRow("param") << "authoritative" << QString() << false << false << false;
}

void TestFMain::toolBarAddsFollowCurrentItem()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, sharedNetwork);
    QFETCH(bool, subnet);
    QFETCH(bool, host);
    auto window = makeWindow();
    // Start from the opposite state so each action must really change.
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("Subnet")));
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("All network")));
    makeCurrent(window.get(), find(model(window.get()), name, value));
    QCOMPARE(action(window.get(), "aAddSharedNetwork")->isEnabled(), sharedNetwork);
    QCOMPARE(action(window.get(), "aAddSubnet")->isEnabled(), subnet);
    QCOMPARE(action(window.get(), "aAddHost")->isEnabled(), host);
}

void TestFMain::tabSwitchSetsToolBarAdds()
{
    auto window = makeWindow();
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    // With a host current the three actions are off, so the checks after the way back see them
    // really change.
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("Host"), QStringLiteral("printer")));
    tabs->setCurrentIndex(1);
    for (const char *name : {"aAddSharedNetwork", "aAddSubnet", "aAddHost"})
        QVERIFY2(!action(window.get(), name)->isEnabled(), name);
    tabs->setCurrentIndex(0);
    // A host was current before the switch, and a current host would turn these off. Coming back
    // to the first tab has to leave the three actions on all the same.
    for (const char *name : {"aAddSharedNetwork", "aAddSubnet", "aAddHost"})
        QVERIFY2(action(window.get(), name)->isEnabled(), name);
}

void TestFMain::contextMenuByKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("items");
    // The whole menu of a plain statement, which cannot hold anything itself.
    const QStringList editRemove{QStringLiteral("Edit"), QStringLiteral("Remove")};
    // How the menus of blocks end. A dash stands for a separator, so the grouping is compared too
    // and not just the entries.
    const QStringList tail{QStringLiteral("-"), QStringLiteral("Add parameter"), QStringLiteral("-"),
                           QStringLiteral("Edit"), QStringLiteral("Remove")};
    // The top node stands for the whole configuration: it has no Edit and no Remove, and its menu
    // does not end in `tail`.
    QTest::newRow("top node") << "All network" << QString()
                              << QStringList{"Add shared network", "Add subnet", "Add host",
                                             "Add static route",   "-",          "Add arbitrary declaration",
                                             "Add parameter"};
    QTest::newRow("param") << "Gateways" << QString() << editRemove;
    QTest::newRow("subnet") << "Subnet"
                            << "10.0.0.0 / 255.255.255.0"
                            << (QStringList{"Add range", "-", "Add arbitrary declaration"} + tail);
    QTest::newRow("shared network") << "Shared network" << QString()
                                    << (QStringList{"Add subnet", "-", "Add arbitrary declaration"} + tail);
    QTest::newRow("host") << "Host"
                          << "printer"
                          << (QStringList{"Add fixed IP", "-", "Add arbitrary declaration", "-", "Add static route"}
                              + tail);
    QTest::newRow("range") << "Range" << QString() << editRemove;
    QTest::newRow("fixed address") << "Fixed address"
                                   << "10.0.0.5" << editRemove;
    // Unlike a class, a subclass is offered no parameter to add, just the two entries of a plain
    // statement.
    QTest::newRow("subclass") << "subclass" << QString() << editRemove;
    QTest::newRow("group") << "Group" << QString() << (QStringList{"Add arbitrary declaration"} + tail);
    QTest::newRow("class") << "class" << QString() << (QStringList{"Add arbitrary declaration"} + tail);
}

void TestFMain::contextMenuByKind()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, items);
    auto window = makeWindow();
    makeCurrent(window.get(), find(model(window.get()), name, value));
    QTreeView *view = tree(window.get());
    // The position carried by the request plays no part.
    const QStringList opened =
        ModalHelper::menuOpenedBy([view] { emit view->customContextMenuRequested(QPoint(-500, -500)); });
    QCOMPARE(opened, items);
}

void TestFMain::contextMenuWithoutCurrentItem()
{
    auto window = makeWindow();
    QTreeView *view = tree(window.get());
    view->setCurrentIndex(QModelIndex());
    QVERIFY(!view->currentIndex().isValid());
    // The menu's entries depend on the kind of the current node. Without one no menu may open, and
    // the list stays empty.
    QCOMPARE(ModalHelper::menuOpenedBy([view] { emit view->customContextMenuRequested(QPoint(1, 1)); }), QStringList());
}

void TestFMain::doubleClickTopNodeDoesNothing()
{
    auto window = makeWindow();
    QTreeView *view = tree(window.get());
    // The signal is emitted directly in place of mouse events, so the test does not depend on
    // where the row is drawn.
    emit view->doubleClicked(find(model(window.get()), QStringLiteral("All network")));
    // The absence of a dialog cannot be waited for, so one gets a moment to appear.
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFMain::doubleClickOpensEditor_data()
{
    QTest::addColumn<QString>("name");
    // True for nodes that are edited as raw text: they show a warning that has to be answered
    // before the editor opens.
    QTest::addColumn<bool>("warningFirst");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<QString>("title");
    QTest::newRow("default lease time") << "Default lease time" << false << "TimeInputDialog"
                                        << "Edit default lease time";
    QTest::newRow("max lease time") << "Max lease time" << false << "TimeInputDialog"
                                    << "Edit max lease time";
    // A statement with no dialog of its own falls back to the text editor, as the group further
    // down does.
    QTest::newRow("other option") << "foo" << true << "StatementInputDialog"
                                  << "Edit arbitrary parameter";
    QTest::newRow("gateways") << "Gateways" << false << "MultipleIpInputDialog"
                              << "Edit gateways";
    QTest::newRow("dns") << "DNS servers" << false << "MultipleIpInputDialog"
                         << "Edit DNS servers";
    QTest::newRow("domain") << "Domain name" << false << "DomainInputDialog"
                            << "Edit domain name";
    QTest::newRow("mac") << "MAC address" << false << "MacInputDialog"
                         << "Edit MAC address";
    QTest::newRow("static route") << "Static route" << false << "StaticRouteInputDialog"
                                  << "Edit static route";
    QTest::newRow("subnet") << "Subnet" << false << "SubnetInputDialog"
                            << "Edit subnet";
    QTest::newRow("shared network") << "Shared network" << false << "SharedNetworkInputDialog"
                                    << "Edit shared network";
    QTest::newRow("range") << "Range" << false << "RangeInputDialog"
                           << "Edit range";
    QTest::newRow("host") << "Host" << false << "HostInputDialog"
                          << "Edit host";
    QTest::newRow("fixed address") << "Fixed address" << false << "IpInputDialog"
                                   << "Edit fixed address";
    QTest::newRow("group") << "Group" << true << "StatementInputDialog"
                           << "Edit arbitrary declaration";
}

void TestFMain::doubleClickOpensEditor()
{
    QFETCH(QString, name);
    QFETCH(bool, warningFirst);
    QFETCH(QString, dialogClass);
    QFETCH(QString, title);
    auto window = makeWindow();
    const QModelIndex index = find(model(window.get()), name);
    QVERIFY(index.isValid());
    const QString before = QString::fromUtf8(TestFiles::readAll(Dhcp::ConfigFile));

    QString shownClass, shownTitle, warning;
    // Notes what opened and rejects it. Without the reject the dialog would stay open and the emit
    // below would not return.
    const auto inspectDialog = [&](QWidget *modal) {
        shownClass = QString::fromLatin1(modal->metaObject()->className());
        shownTitle = modal->windowTitle();
        qobject_cast<QDialog *>(modal)->reject();
    };
    // With a warning first, the editor opens after the warning is answered, so its handler is
    // registered inside that of the warning. Registered at once, it would be handed the warning
    // instead of the editor.
    if (warningFirst) {
        ModalHelper::answerMessageBox(QMessageBox::Yes, [&](QMessageBox *box) {
            warning = box->windowTitle();
            ModalHelper::onNextModal(inspectDialog);
        });
    } else {
        ModalHelper::onNextModal(inspectDialog);
    }
    // Either column opens the editor.
    emit tree(window.get())->doubleClicked(index.siblingAtColumn(1));
    // For nodes with a dialog of their own `warning` stays empty.
    QCOMPARE(warning, warningFirst ? QStringLiteral("Warning!") : QString());
    QCOMPARE(shownClass, dialogClass);
    QCOMPARE(shownTitle, title);
    QVERIFY(!action(window.get(), "aSave")->isEnabled()); // cancelled: nothing changed
}

void TestFMain::addSubnetFromTopNode()
{
    auto window = makeWindow();
    QString address, netmask;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<SubnetInputDialog *>(modal);
        // A failure in here ends the lambda, not the test. The dialog then gets no accept().
        QVERIFY(dialog);
        address = dialog->address();
        netmask = dialog->netmask();
        // Called through QDialog, where accept() is public, so it compiles even if the dialog
        // class narrows the access of its override. The call is virtual, so that override still
        // runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    action(window.get(), "aAddSubnet")->trigger();
    // Nothing was typed, so these are the values the dialog itself suggests, and accepting them is
    // enough to add the subnet.
    QCOMPARE(address, QStringLiteral("192.168.1.0"));
    QCOMPARE(netmask, QStringLiteral("255.255.255.0"));
    const QModelIndex added =
        find(model(window.get()), QStringLiteral("Subnet"), QStringLiteral("192.168.1.0 / 255.255.255.0"));
    QVERIFY(added.isValid());
    QCOMPARE(added.parent().data().toString(), QStringLiteral("All network"));
    // The first subnet found was open before the add and has to stay open.
    QVERIFY(tree(window.get())->isExpanded(find(model(window.get()), QStringLiteral("Subnet"))));
    QVERIFY(action(window.get(), "aSave")->isEnabled());
}

// After an add the new node is current, selected and in view; the tree stays expanded and the next add works.
void TestFMain::addMakesNewNodeCurrent()
{
    auto window = makeWindow();
    QTreeView *view = tree(window.get());
    // Used again at the end without another find(). That relies on the model not being reset by
    // the adds, which the spy below checks.
    const QModelIndex printer = find(model(window.get()), QStringLiteral("Host"), QStringLiteral("printer"));
    QVERIFY(printer.isValid());
    QSignalSpy resets(model(window.get()), &QAbstractItemModel::modelReset);
    for (const QString &name : {QStringLiteral("lab_pc-1"), QStringLiteral("lab_pc-2")}) {
        // The first added host is current by now, and a host turns the host action off, so the top
        // node is made current again for the second add.
        makeCurrent(window.get(), find(model(window.get()), QStringLiteral("All network")));
        ModalHelper::onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<HostInputDialog *>(modal);
            QVERIFY(dialog);
            dialog->setHostName(name);
            // The last character of the name becomes the last part of the address: lab_pc-2 gets
            // 10.9.0.2. The two hosts so differ in both.
            dialog->setIp(QStringLiteral("10.9.0.%1").arg(name.right(1)));
            static_cast<QDialog *>(dialog)->accept();
        });
        action(window.get(), "aAddHost")->trigger();
        const QModelIndex added = find(model(window.get()), QStringLiteral("Host"), name);
        QVERIFY(added.isValid());
        // The current index may lie in the second column of the row, so it is moved to column 0
        // before it is compared with the result of find().
        QCOMPARE(view->currentIndex().siblingAtColumn(0), added);
        QVERIFY(view->selectionModel()->isSelected(added));
        // visualRect() gives the place of the row relative to the viewport. Touching the visible
        // area means that the view has scrolled to the new row.
        QVERIFY(view->viewport()->rect().intersects(view->visualRect(added)));
    }
    // The rows have to be inserted. A reset would make the view forget which blocks are open and
    // which row is current.
    QCOMPARE(resets.count(), 0);
    QVERIFY(view->isExpanded(find(model(window.get()), QStringLiteral("Subnet"))));
    // Nodes away from the add keep their expansion.
    QVERIFY(view->isExpanded(printer));
}

void TestFMain::addSharedNetworkAsksForItsSubnet_data()
{
    QTest::addColumn<QString>("subnet"); // typed into the subnet dialog; empty cancels it
    QTest::newRow("subnet given") << QStringLiteral("10.9.0.0/24");
    QTest::newRow("subnet dialog cancelled") << QString();
}

// The server refuses a shared network without a subnet: the add goes on to
// ask for its first one, and a cancel says what is missing.
void TestFMain::addSharedNetworkAsksForItsSubnet()
{
    QFETCH(QString, subnet);
    auto window = makeWindow();
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("All network")));
    QString title;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<SharedNetworkInputDialog *>(modal);
        QVERIFY(dialog);
        dialog->setName(QStringLiteral("lab"));
        // The subnet dialog opens within the same trigger() as soon as the first dialog is
        // accepted, so its handler has to be in place before the accept() below.
        ModalHelper::onNextModal([&](QWidget *next) {
            auto *subnetDialog = qobject_cast<SubnetInputDialog *>(next);
            QVERIFY(subnetDialog);
            title = subnetDialog->windowTitle();
            // Returning the void call ends the handler here, so a cancelled dialog is not accepted
            // as well.
            if (subnet.isEmpty())
                return static_cast<QDialog *>(subnetDialog)->reject();
            subnetDialog->setAddress(subnet);
            static_cast<QDialog *>(subnetDialog)->accept();
        });
        static_cast<QDialog *>(dialog)->accept();
    });
    action(window.get(), "aAddSharedNetwork")->trigger();
    // The title names the network just added, so the user can tell that this second dialog belongs
    // to it.
    QCOMPARE(title, QStringLiteral("Add subnet to shared network lab"));

    const QModelIndex shared = find(model(window.get()), QStringLiteral("Shared network"), QStringLiteral("lab"));
    QVERIFY(shared.isValid());
    const QModelIndex current = tree(window.get())->currentIndex().siblingAtColumn(0);
    const QString status = window->findChild<QStatusBar *>(QStringLiteral("statusBar"))->currentMessage();
    if (subnet.isEmpty()) {
        // Cancelling the second dialog does not undo the first: the shared network stays, empty
        // and current, and the status bar says what it lacks.
        QCOMPARE(model(window.get())->rowCount(shared), 0);
        QCOMPARE(current, shared);
        QCOMPARE(status,
                 QStringLiteral("Shared network lab holds no subnet yet; the DHCP server refuses it until "
                                "it holds one"));
    } else {
        QCOMPARE(model(window.get())->rowCount(shared), 1);
        // Searched below the shared network, because a subnet added beside it would not fill it.
        const QModelIndex added =
            find(model(window.get()), QStringLiteral("Subnet"), QStringLiteral("10.9.0.0 / 255.255.255.0"), shared);
        QVERIFY(added.isValid());
        QCOMPARE(current, added);
        // The hint must not be left standing once the network holds a subnet.
        QVERIFY(!status.contains(QLatin1String("holds no subnet")));
    }
}

// A refused add brings its dialog back with what was typed.
void TestFMain::refusedAddReopensWithInput()
{
    auto window = makeWindow();
    QString error, name, ip;
    // The fixture's file already has a host printer, so this first attempt is refused. The lambda
    // gets the dialog when it comes back.
    WindowFixture::answerRefusedHost(QStringLiteral("printer"), QStringLiteral("10.9.0.7"), &error,
                                     [&](HostInputDialog *reopened) {
                                         name = reopened->hostName();
                                         ip = reopened->ip();
                                         // A name that is still free, so the second accept() goes
                                         // through and the add comes to an end.
                                         reopened->setHostName(QStringLiteral("printer2"));
                                         static_cast<QDialog *>(reopened)->accept();
                                     });
    action(window.get(), "aAddHost")->trigger();
    QCOMPARE(error, QStringLiteral("Error adding host. Host 'printer' already exists"));
    // Both fields were read from the reopened dialog before the name was changed, so they show
    // what survived the refusal.
    QCOMPARE(name, QStringLiteral("printer"));
    QCOMPARE(ip, QStringLiteral("10.9.0.7"));
    const QModelIndex added = find(model(window.get()), QStringLiteral("Host"), QStringLiteral("printer2"));
    QVERIFY(added.isValid());
    QCOMPARE(tree(window.get())->currentIndex().siblingAtColumn(0), added);
}

// A known client that takes its address from a pool: a MAC and no fixed address.
void TestFMain::addHostWithMacOnly()
{
    auto window = makeWindow();
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("All network")));
    // The missing address must not be reported as a mistake, so errors of the model are counted.
    QSignalSpy errors(model(window.get()), &DhcpdConfigModel::error);
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        dialog->setHostName(QStringLiteral("pc-17"));
        dialog->setMac(QStringLiteral("00:11:22:33:44:99"));
        // Emptied explicitly, so the test does not depend on what the dialog may suggest.
        dialog->setIp(QString());
        static_cast<QDialog *>(dialog)->accept();
    });
    action(window.get(), "aAddHost")->trigger();
    QCOMPARE(errors.count(), 0);
    const QModelIndex added = find(model(window.get()), QStringLiteral("Host"), QStringLiteral("pc-17"));
    QVERIFY(added.isValid());
    // One row means the MAC alone: an empty address field must not become an empty fixed address.
    QCOMPARE(model(window.get())->rowCount(added), 1);
    QVERIFY(
        find(model(window.get()), QStringLiteral("MAC address"), QStringLiteral("00:11:22:33:44:99"), added).isValid());
    QCOMPARE(askToSave(window.get(), QMessageBox::Save), OrdinaryWording);
    // Compared up to the closing brace, so a second statement in the block would be noticed.
    QVERIFY(configOnDisk().contains(QLatin1String("host pc-17 {\n    hardware ethernet 00:11:22:33:44:99;\n}")));
}

// A top-level label of more than six letters is a domain like any other.
void TestFMain::addLongTopLevelDomain()
{
    auto window = makeWindow();
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("Subnet")));
    QSignalSpy errors(model(window.get()), &DhcpdConfigModel::error);
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<DomainInputDialog *>(modal);
        QVERIFY(dialog);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("domainName"));
        QVERIFY(field);
        // Removes whatever the dialog suggests; the keys below would otherwise be added to it.
        field->clear();
        // Typed key by key: a validator on the field drops keys it does not accept, but lets
        // through a text set with setText().
        QTest::keyClicks(field, QStringLiteral("schule-nord.education"));
        static_cast<QDialog *>(dialog)->accept();
    });
    action(window.get(), "aAddDomainName")->trigger();
    QCOMPARE(errors.count(), 0);
    // Typed without quotes, stored with them: the value is kept as it will stand in the file.
    QVERIFY(find(model(window.get()), QStringLiteral("Domain name"), QStringLiteral("\"schule-nord.education\""))
                .isValid());
    QCOMPARE(askToSave(window.get(), QMessageBox::Save), OrdinaryWording);
    QVERIFY(configOnDisk().contains(QLatin1String("option domain-name \"schule-nord.education\";")));
}

// A save on the Leases tab makes the tree's first node current again; the adds stay off there.
void TestFMain::toolBarAddsStayOffOnLeasesAfterSave()
{
    auto window = makeWindow();
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    tabs->setCurrentIndex(1);
    // Edits the model directly, because the tree and its actions are not at hand on this tab. The
    // save below then has something to write.
    QVERIFY(model(window.get())->addDefaultLeaseTime(QStringLiteral("900"), model(window.get())->index(0, 0)));
    askToSave(window.get(), QMessageBox::Save);
    // Shows that the save went through. If it had failed, the check of the actions would say
    // nothing about the time after a save.
    QVERIFY(!model(window.get())->isModified());
    for (const char *name : {"aAddSharedNetwork", "aAddSubnet", "aAddHost"})
        QVERIFY2(!action(window.get(), name)->isEnabled(), name);
}

void TestFMain::addRangeSuggestsHostAddresses()
{
    auto window = makeWindow();
    makeCurrent(window.get(),
                find(model(window.get()), QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0")));
    QString start, end, title;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<RangeInputDialog *>(modal);
        QVERIFY(dialog);
        start = dialog->startIp();
        end = dialog->endIp();
        title = dialog->windowTitle();
        // The suggestion is what counts here, so no range is added.
        dialog->reject();
    });
    action(window.get(), "aAddRange")->trigger();
    QCOMPARE(title, QStringLiteral("Add range"));
    QCOMPARE(start, QStringLiteral("10.0.0.1"));
    QCOMPARE(end, QStringLiteral("10.0.0.254"));
}

void TestFMain::editHostWithoutMac_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("added");
    QTest::newRow("left empty adds none") << QString() << false;
    QTest::newRow("typed adds one") << QStringLiteral("00:11:22:33:44:55") << true;
}

void TestFMain::editHostWithoutMac()
{
    QFETCH(QString, typed);
    QFETCH(bool, added);
    auto window = makeWindow();
    const QModelIndex host = find(model(window.get()), QStringLiteral("Host"), QStringLiteral("nomac"));
    QString mac, ip, name;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        mac = dialog->mac();
        ip = dialog->ip();
        name = dialog->hostName();
        // In the row with nothing typed, the field is left as the dialog opened it and is then
        // accepted.
        if (!typed.isEmpty())
            dialog->setMac(typed);
        static_cast<QDialog *>(dialog)->accept();
    });
    emit tree(window.get())->doubleClicked(host);
    QCOMPARE(name, QStringLiteral("nomac"));
    // A host without a MAC has to open with an empty field, not with separators that could be
    // mistaken for input.
    QCOMPARE(mac, QString());
    QCOMPARE(ip, QStringLiteral("10.0.0.6"));
    const QModelIndex again = find(model(window.get()), QStringLiteral("Host"), QStringLiteral("nomac"));
    // The host starts with its fixed address as its one row, and a typed MAC makes a second.
    QCOMPARE(model(window.get())->rowCount(again), added ? 2 : 1);
    // With nothing typed the searched value is empty and would match any MAC address, so there
    // must be no such row at all under the host.
    QCOMPARE(find(model(window.get()), QStringLiteral("MAC address"), typed, again).isValid(), added);
    // Accepting the dialog without a change must not count as an edit.
    QCOMPARE(action(window.get(), "aSave")->isEnabled(), added);
}

void TestFMain::editHostWritesNameMacAndAddress()
{
    auto window = makeWindow();
    const QModelIndex host = find(model(window.get()), QStringLiteral("Host"), QStringLiteral("printer"));
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        dialog->setHostName(QStringLiteral("laser"));
        dialog->setMac(QStringLiteral("00:11:22:33:44:99"));
        dialog->setIp(QStringLiteral("10.0.0.9"));
        static_cast<QDialog *>(dialog)->accept();
    });
    emit tree(window.get())->doubleClicked(host);
    // Looked up by the new name, and the two rows below are searched under it: one accept() has to
    // change the host and both of its statements together.
    const QModelIndex renamed = find(model(window.get()), QStringLiteral("Host"), QStringLiteral("laser"));
    QVERIFY(renamed.isValid());
    QVERIFY(find(model(window.get()), QStringLiteral("MAC address"), QStringLiteral("00:11:22:33:44:99"), renamed)
                .isValid());
    QVERIFY(find(model(window.get()), QStringLiteral("Fixed address"), QStringLiteral("10.0.0.9"), renamed).isValid());
}

void TestFMain::editRoutersShowsEveryAddress()
{
    auto window = makeWindow();
    QString addresses, title;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<MultipleIpInputDialog *>(modal);
        QVERIFY(dialog);
        addresses = dialog->addresses();
        title = dialog->windowTitle();
        // Accepted unchanged, so the addresses have to come through the dialog and back without
        // losing one.
        static_cast<QDialog *>(dialog)->accept();
    });
    emit tree(window.get())->doubleClicked(find(model(window.get()), QStringLiteral("Gateways")));
    QCOMPARE(title, QStringLiteral("Edit gateways"));
    QCOMPARE(addresses, QStringLiteral("10.0.0.1, 10.0.0.2"));
    QCOMPARE(find(model(window.get()), QStringLiteral("Gateways")).siblingAtColumn(1).data().toString(),
             QStringLiteral("10.0.0.1, 10.0.0.2"));
}

namespace {

// What an editor shows in its fields, in the order of the form.
QStringList dialogFields(QWidget *modal)
{
    // The cast gives null for a dialog of another class, so the first match decides which fields
    // are read.
    if (auto *dialog = qobject_cast<RangeInputDialog *>(modal))
        return {dialog->startIp(), dialog->endIp()};
    if (auto *dialog = qobject_cast<HostInputDialog *>(modal))
        return {dialog->hostName(), dialog->mac(), dialog->ip()};
    if (auto *dialog = qobject_cast<IpInputDialog *>(modal))
        return {dialog->ip()};
    if (auto *dialog = qobject_cast<SubnetInputDialog *>(modal))
        return {dialog->address(), dialog->netmask()};
    if (auto *dialog = qobject_cast<SharedNetworkInputDialog *>(modal))
        return {dialog->name()};
    if (auto *dialog = qobject_cast<MultipleIpInputDialog *>(modal))
        return {dialog->addresses()};
    if (auto *dialog = qobject_cast<TimeInputDialog *>(modal))
        return {dialog->timeInSeconds()};
    if (auto *dialog = qobject_cast<DomainInputDialog *>(modal))
        return {dialog->domainName()};
    if (auto *dialog = qobject_cast<MacInputDialog *>(modal))
        return {dialog->mac()};
    // An unexpected window is reported by its class name, so a failed comparison shows what opened
    // instead.
    return {QString::fromLatin1(modal->metaObject()->className())};
}

} // namespace

void TestFMain::editorShowsWhatTheStatementSays_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("name"); // the node's column 0
    QTest::addColumn<QStringList>("fields");

    // A row puts its statement in place of %1. replace() changes the array it is called on, so the
    // rows work on copies of this constant.
    const QByteArray subnet = "subnet 10.0.0.0 netmask 255.255.255.0 {\n    %1\n}\n";
    const QByteArray host = "host pc {\n    hardware ethernet 00:11:22:33:44:55;\n"
                            "    fixed-address 10.0.0.5, 10.0.0.6;\n}\n";
    QTest::newRow("subnet") << QByteArray(subnet).replace("%1", "") << "Subnet"
                            << QStringList{"10.0.0.0", "255.255.255.0"};
    // The keyword between range and the addresses has no field of its own and must not slip into
    // the first one.
    QTest::newRow("range for BOOTP clients")
        << QByteArray(subnet).replace("%1", "range dynamic-bootp 10.0.0.5 10.0.0.9;") << "Range"
        << QStringList{"10.0.0.5", "10.0.0.9"};
    // A range may give a single address, which is then both its start and its end.
    QTest::newRow("range of one address")
        << QByteArray(subnet).replace("%1", "range 10.0.0.7;") << "Range" << QStringList{"10.0.0.7", "10.0.0.7"};
    QTest::newRow("host with two addresses")
        << host << "Host" << QStringList{"pc", "00:11:22:33:44:55", "10.0.0.5, 10.0.0.6"};
    QTest::newRow("fixed address with two addresses") << host << "Fixed address" << QStringList{"10.0.0.5, 10.0.0.6"};
    QTest::newRow("MAC address") << host << "MAC address" << QStringList{"00:11:22:33:44:55"};
    // The quotes belong to the value as the file has it and are shown with it.
    QTest::newRow("quoted shared network name with blanks")
        << QByteArray("shared-network \"my net\" {\n}\n") << "Shared network" << QStringList{"\"my net\""};
    // The list is read at its commas and shown with a blank behind each, however the file spaces
    // it.
    QTest::newRow("DNS servers without blanks") << QByteArray("option domain-name-servers 10.0.0.2,10.0.0.3;\n")
                                                << "DNS servers" << QStringList{"10.0.0.2, 10.0.0.3"};
    // A statement without a value is still a node, and its editor opens with an empty field.
    QTest::newRow("gateways without value") << QByteArray("option routers;\n") << "Gateways" << QStringList{""};
    QTest::newRow("domain name") << QByteArray("option domain-name \"example.org\";\n") << "Domain name"
                                 << QStringList{"\"example.org\""};
    QTest::newRow("lease time") << QByteArray("default-lease-time 600;\n") << "Default lease time"
                                << QStringList{"600"};
    // For a time, the missing value is shown as 0 and not as an empty field.
    QTest::newRow("lease time without value")
        << QByteArray("max-lease-time;\n") << "Max lease time" << QStringList{"0"};
}

// Each editor opens with the statement's value in its fields; cancelled, nothing changes.
void TestFMain::editorShowsWhatTheStatementSays()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, name);
    QFETCH(QStringList, fields);
    // Written before the window is made, so the window starts with this content and takes no
    // notice of an outside change.
    writeOutside(config);
    auto window = makeWindow();
    const QModelIndex node = find(model(window.get()), name);
    QVERIFY(node.isValid());
    QStringList shown;
    ModalHelper::onNextModal([&](QWidget *modal) {
        shown = dialogFields(modal);
        qobject_cast<QDialog *>(modal)->reject();
    });
    emit tree(window.get())->doubleClicked(node);
    QCOMPARE(shown, fields);
    // Opening and cancelling an editor must leave nothing to save, even where the shown text
    // differs from that of the file.
    QVERIFY(!action(window.get(), "aSave")->isEnabled());
}

void TestFMain::editedBootpRangeStaysOne()
{
    writeOutside("subnet 10.0.0.0 netmask 255.255.255.0 {\n    range dynamic-bootp 10.0.0.5 10.0.0.9;\n}\n");
    auto window = makeWindow();
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<RangeInputDialog *>(modal);
        QVERIFY(dialog);
        // The end alone is changed. The dialog shows two addresses and nothing of dynamic-bootp,
        // so the edit has to carry the keyword over by itself.
        dialog->setEndIp(QStringLiteral("10.0.0.20"));
        static_cast<QDialog *>(dialog)->accept();
    });
    emit tree(window.get())->doubleClicked(find(model(window.get()), QStringLiteral("Range")));
    ModalHelper::answerMessageBox(QMessageBox::Save);
    window->save();
    // Searched from the indentation to the line break, so both the kept keyword and the new end
    // are pinned down.
    QVERIFY2(configOnDisk().contains(QStringLiteral("    range dynamic-bootp 10.0.0.5 10.0.0.20;\n")),
             qPrintable(configOnDisk()));
}

void TestFMain::editStaticRouteShowsEveryRoute()
{
    auto window = makeWindow();
    const QString value =
        find(model(window.get()), QStringLiteral("Static route")).siblingAtColumn(1).data().toString();
    // Starts at a count no table can have, so a handler that did not run is not mistaken for an
    // empty table.
    int rows = -1;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<StaticRouteInputDialog *>(modal);
        QVERIFY(dialog);
        rows = dialog->findChild<QTableView *>()->model()->rowCount();
        static_cast<QDialog *>(dialog)->accept();
    });
    emit tree(window.get())->doubleClicked(find(model(window.get()), QStringLiteral("Static route")));
    QCOMPARE(rows, 2);
    ModalHelper::answerMessageBox(QMessageBox::Save);
    window->save();
    QVERIFY2(configOnDisk().contains(
                 QStringLiteral("option classless-static-routes 24, 192,168,2, 10,0,0,1, 16, 10,1, 10,0,0,1;")),
             qPrintable(configOnDisk()));
    // Accepted unchanged and saved, the routes have to be shown as they were before.
    QCOMPARE(find(model(window.get()), QStringLiteral("Static route")).siblingAtColumn(1).data().toString(), value);
}

void TestFMain::emptiedRouteTableRemovesOption_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removed");
    QTest::newRow("Yes removes the option") << int(QMessageBox::Yes) << true;
    QTest::newRow("No keeps it") << int(QMessageBox::No) << false;
}

// A table edited down to no rows is never written as an empty option value.
void TestFMain::emptiedRouteTableRemovesOption()
{
    QFETCH(int, answer);
    QFETCH(bool, removed);
    auto window = makeWindow();
    const QModelIndex subnet =
        find(model(window.get()), QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0"));
    // Looked up inside the subnet, as the file may hold static routes in other places too.
    const QModelIndex route = find(model(window.get()), QStringLiteral("Static route"), QString(), subnet);
    QVERIFY(route.isValid());
    QString question;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<StaticRouteInputDialog *>(modal);
        QVERIFY(dialog);
        auto *routes = qobject_cast<RouteModel *>(dialog->findChild<QTableView *>()->model());
        QVERIFY(routes);
        // Row 0 is removed each time because the rows below move up; counting upwards would skip
        // every second one.
        while (routes->rowCount() > 0)
            routes->removeRoute(routes->index(0, 0));
        // The question opens from inside the accept() below, so its answer has to be registered
        // before that call.
        ModalHelper::answerMessageBox(QMessageBox::StandardButton(answer), [&](QMessageBox *box) {
            question = box->text();
            // No brings the dialog back: cancel it then.
            if (!removed)
                ModalHelper::onNextModal([](QWidget *again) { static_cast<QDialog *>(again)->reject(); });
        });
        static_cast<QDialog *>(dialog)->accept();
    });
    emit tree(window.get())->doubleClicked(route);
    QCOMPARE(question, QStringLiteral("The table holds no route.\nRemove the static route option?"));
    const QModelIndex left = find(model(window.get()), QStringLiteral("Static route"), QString(), subnet);
    // The parent is compared too, so that only an option directly in this subnet counts as the one
    // that was edited.
    QCOMPARE(left.isValid() && left.parent() == subnet, !removed);
    // Removing the option is an edit to save. No and the cancel after it leave the window
    // unmodified.
    QCOMPARE(action(window.get(), "aSave")->isEnabled(), removed);
}

// A value the route reader cannot decode is not shown as an empty table that Yes would write.
void TestFMain::undecodableRouteValueWarns()
{
    auto window = makeWindow();
    const QModelIndex subnet =
        find(model(window.get()), QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0"));
    const QModelIndex route = find(model(window.get()), QStringLiteral("Static route"), QString(), subnet);
    // Prefix length 24 calls for three octets and then a gateway of four. The value stops after
    // the octets, so there is no whole route in it. It is set on the model because the route
    // dialog works with whole routes.
    QVERIFY(model(window.get())->setStatementWords(route, {"option", "classless-static-routes", "24,192,168,2"}));
    QString text;
    ModalHelper::answerMessageBox(QMessageBox::No, &text);
    emit tree(window.get())->doubleClicked(route);
    QCOMPARE(text, QStringLiteral("The routes '24,192,168,2' can not be read as a route table.\nEdit them as text?"));
    // After No neither the route table nor the text editor may follow.
    QVERIFY(!QApplication::activeModalWidget());
    // The words are compared one by one, as the value must stay exactly as it was, commas
    // included.
    QCOMPARE(model(window.get())->statement(route)->words().join('|'),
             QStringLiteral("option|classless-static-routes|24,192,168,2"));
}

// Clearing the MAC of a host removes its hardware address instead of writing an empty one.
void TestFMain::clearedMacRemovesIt()
{
    auto window = makeWindow();
    const QModelIndex host = find(model(window.get()), QStringLiteral("Host"), QStringLiteral("printer"));
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        dialog->setMac(QString());
        static_cast<QDialog *>(dialog)->accept();
    });
    emit tree(window.get())->doubleClicked(host);
    const QModelIndex again = find(model(window.get()), QStringLiteral("Host"), QStringLiteral("printer"));
    // An empty value matches any MAC address, so a row that is still there with an empty value
    // would be found as well.
    QVERIFY(!find(model(window.get()), QStringLiteral("MAC address"), QString(), again).isValid());
    ModalHelper::answerMessageBox(QMessageBox::Save);
    window->save();
    QVERIFY(!configOnDisk().contains(QStringLiteral("hardware ethernet 00:11:22:33:44:55")));
    // A MAC has six groups, so five colons in a row are what is left when its groups are emptied
    // and the separators stay.
    QVERIFY(!configOnDisk().contains(QStringLiteral(":::::")));
}

void TestFMain::arbitraryEditMarksModified()
{
    auto window = makeWindow();
    // The warning comes first and the editor after it, so the handler of the editor is registered
    // inside the answer to the warning.
    ModalHelper::answerMessageBox(QMessageBox::Yes, [&](QMessageBox *) {
        ModalHelper::onNextModal([&](QWidget *dialogWidget) {
            auto *dialog = qobject_cast<StatementInputDialog *>(dialogWidget);
            QVERIFY(dialog);
            auto *text = dialog->findChild<QTextEdit *>();
            auto *line = dialog->findChild<QLineEdit *>();
            // The dialog may offer a field of many lines or of one. The test takes the one it
            // finds, and needs at least one of them.
            QVERIFY(text || line);
            if (text) {
                // The editor shows the statement without the semicolon that ends it in the file.
                QCOMPARE(text->toPlainText(), QStringLiteral("option foo 1"));
                text->setPlainText(QStringLiteral("option bar 2"));
            } else {
                QCOMPARE(line->text(), QStringLiteral("option foo 1"));
                line->setText(QStringLiteral("option bar 2"));
            }
            static_cast<QDialog *>(dialog)->accept();
        });
    });
    emit tree(window.get())->doubleClicked(find(model(window.get()), QStringLiteral("foo")));
    QVERIFY(find(model(window.get()), QStringLiteral("bar"), QStringLiteral("2")).isValid());
    QVERIFY(action(window.get(), "aSave")->isEnabled());
    QString question;
    ModalHelper::answerMessageBox(QMessageBox::Cancel, &question);
    // The edit made as text has to count for closing too: the window asks, and Cancel keeps it
    // open.
    QVERIFY(!window->close());
    QCOMPARE(question, QStringLiteral("There are unsaved changes, save?"));
}

// "ping-check true;" typed as it would stand in the file is the parameter
// ping-check with the value true, and saves.
void TestFMain::typedSemicolonIsDropped()
{
    auto window = makeWindow();
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("All network")));
    ModalHelper::answerMessageBox(QMessageBox::Yes, [&](QMessageBox *) {
        ModalHelper::onNextModal([&](QWidget *dialogWidget) {
            auto *dialog = qobject_cast<StatementInputDialog *>(dialogWidget);
            QVERIFY(dialog);
            // Typed through the keyboard, semicolon included, so it passes through whatever the
            // field does with keys.
            QTest::keyClicks(dialog->findChild<QTextEdit *>(), QStringLiteral("ping-check true;"));
            static_cast<QDialog *>(dialog)->accept();
        });
    });
    action(window.get(), "aAddParam")->trigger();
    QVERIFY(find(model(window.get()), QStringLiteral("ping-check"), QStringLiteral("true")).isValid());
    QString error;
    ModalHelper::answerMessageBox(QMessageBox::Save, [&](QMessageBox *) {});
    QVERIFY(window->save());
    // The line breaks on both sides show that the statement stands on a line of its own with a
    // single semicolon.
    QVERIFY(configOnDisk().contains(QLatin1String("\nping-check true;\n")));
}

// An added row with a long label widens the first column to show it whole.
void TestFMain::firstColumnFollowsAddedRows()
{
    auto window = makeWindow();
    QTreeView *view = tree(window.get());
    // Taken before the add: it is the width that fitted the labels of the file.
    const int before = view->columnWidth(0);
    const QString name = QStringLiteral("a-parameter-name-far-longer-than-any-label-the-file-had");
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("All network")));
    ModalHelper::answerMessageBox(QMessageBox::Yes, [&](QMessageBox *) {
        ModalHelper::onNextModal([&](QWidget *dialogWidget) {
            auto *dialog = qobject_cast<StatementInputDialog *>(dialogWidget);
            QVERIFY(dialog);
            QTest::keyClicks(dialog->findChild<QTextEdit *>(), name + QStringLiteral(" 1"));
            static_cast<QDialog *>(dialog)->accept();
        });
    });
    action(window.get(), "aAddParam")->trigger();
    const QModelIndex added = find(model(window.get()), name);
    QVERIFY(added.isValid());
    // The width of the text alone. The column also has to hold the indentation of the row, hence
    // the strict comparison at the end.
    const int needed = view->fontMetrics().horizontalAdvance(name);
    // If the label already fitted, the column would not need to grow and the test would prove
    // nothing.
    QVERIFY(needed > before);
    // The column need not have its new width when the add returns, so the check is repeated until
    // it has.
    QTRY_VERIFY(view->columnWidth(0) > needed);
}

// A statement that would not read back stops the save; the message names it,
// the tree shows it, and no file is said to be unwritable.
void TestFMain::unwritableStatementIsNamedAndSelected()
{
    auto window = makeWindow();
    const QModelIndex subnet = find(model(window.get()), QStringLiteral("Subnet"));
    // The value opens a quote and does not close it. It is put into the model directly, so no
    // dialog gets to look at it first.
    QVERIFY(model(window.get())->addArbitraryParam({QStringLiteral("filename"), QStringLiteral("\"pxe")}, subnet));
    // Moves the current row away from the bad statement, so that finding it current later can only
    // be the doing of the save.
    makeCurrent(window.get(), find(model(window.get()), QStringLiteral("All network")));
    const QByteArray before = TestFiles::readAll(Dhcp::ConfigFile);
    QString error;
    QModelIndex currentAtError;
    ModalHelper::answerMessageBox(QMessageBox::Save, [&](QMessageBox *) {
        // The message about the statement follows the save question within the same save() call,
        // so its handler is registered from there.
        ModalHelper::answerMessageBox(QMessageBox::Ok, [&](QMessageBox *box) {
            error = box->text();
            // Read while the message is open: the user has to see the statement in the tree while
            // reading about it, not just afterwards.
            currentAtError = tree(window.get())->currentIndex().siblingAtColumn(0);
        });
    });
    QVERIFY(!window->save());
    QVERIFY2(error.startsWith(QStringLiteral("The statement 'filename \"pxe' holds a stray quote mark")),
             qPrintable(error));
    // Nothing is wrong with the file itself, and a message about it would send the user looking in
    // the wrong place.
    QVERIFY(!error.contains(QLatin1String("Unable to open file")));
    QCOMPARE(currentAtError, find(model(window.get()), QStringLiteral("filename")));
    QVERIFY(tree(window.get())->selectionModel()->isSelected(currentAtError));
    // The statement has to be caught before anything is written, so the old file is still
    // complete.
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), before);
}

void TestFMain::advancedWarningNoStops()
{
    auto window = makeWindow();
    QString text;
    ModalHelper::answerMessageBox(QMessageBox::No, &text);
    action(window.get(), "aAddParam")->trigger();
    QCOMPARE(text,
             QStringLiteral("This editing mode for advanced users.\nAfter applying this changes configuration may "
                            "be incorrect.\nDo you want to resume?"));
    // After No the editor must not open, not even a little later.
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFMain::removeSubnetSelectsNextRow()
{
    auto window = makeWindow();
    makeCurrent(window.get(),
                find(model(window.get()), QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0")));
    action(window.get(), "actionRemove")->trigger();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!find(model(window.get()), QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0")).isValid());
    // The host printer was inside the subnet and has to go with it.
    QVERIFY(!find(model(window.get()), QStringLiteral("Host"), QStringLiteral("printer")).isValid());
    // The row that moved into the place of the removed one becomes current, here the shared
    // network after the subnet.
    QCOMPARE(tree(window.get())->currentIndex().data().toString(), QStringLiteral("Shared network"));
}

void TestFMain::windowSizeIsRemembered()
{
    {
        // The inner block destroys this window before the second one is made, so the size has to
        // be stored by then.
        auto window = makeWindow();
        QCOMPARE(window->size(), QSize(776, 391));
        window->resize(900, 520);
        // A window system may carry out a resize later, so the new size is waited for before the
        // window goes away.
        QTRY_COMPARE(window->size(), QSize(900, 520));
    }
    auto window = makeWindow();
    QCOMPARE(window->size(), QSize(900, 520));
}

void TestFMain::helpMenuComesLast()
{
    // Called before the window is made. The name and the version given here have to turn up in the
    // text of the About entry below.
    orvoInit(QStringLiteral(ORVO_VERSION), QStringLiteral("Configure DHCP server"));
    auto window = makeWindow();
    const QList<QAction *> menus = window->menuBar()->actions();
    // Fixes the number of menus, so the index 3 used below really is the last one.
    QCOMPARE(menus.size(), 4);
    QCOMPARE(menus.at(0)->text(), QStringLiteral("&File"));
    QCOMPARE(menus.at(1)->text(), QStringLiteral("&Edit"));
    QCOMPARE(menus.at(2)->text(), QStringLiteral("Server"));
    auto *help = qobject_cast<OrvoHelpMenu *>(menus.at(3)->menu());
    QVERIFY(help);
    QStringList items;
    for (QAction *item : help->actions())
        items.append(item->text());
    QCOMPARE(items, (QStringList{QStringLiteral("About"), QStringLiteral("About Qt")}));
    const QString about = help->aboutText();
    QVERIFY2(about.contains(QStringLiteral("Configure DHCP server")), qPrintable(about));
    QVERIFY2(about.contains(QStringLiteral(ORVO_VERSION)), qPrintable(about));
    // qVersion() is the version of the Qt library the program runs with, which may be newer than
    // the one it was built with.
    QVERIFY2(about.contains(QString::fromLatin1(qVersion())), qPrintable(about));
}

// Unlike the macro for tests without an application, this one creates a QApplication, which
// widgets need before the first of them is made.
QTEST_MAIN(TestFMain)
#include "tst_fmain.moc"
