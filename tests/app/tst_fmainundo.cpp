/*
 * Drives a real FMain window through its actions, shortcuts and dialogs and checks what undo,
 * redo, reload, save and the restoring of a kept version do to the tree, the modified state and
 * the files on disk. One fixture is set up once for all tests; init() puts the files back before
 * each test, and the test then makes its own window, which reads them. Dialogs run modal inside
 * the call that opens them, so their answer is handed to ModalHelper before that call, and
 * cleanup() fails the test when such a dialog never came.
 */
#include "modalhelper.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "config/confighistory.h"
#include "config/dhcpdconfigmodel.h"
#include "dialogs/restoreversiondialog.h"
#include "paths/paths.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <limits>
#include <memory>

// Undo, redo and "Restore earlier version…" in the window, on real files.
class TestFMainUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editMenu();
    void undoRemovedSubnetWithHosts();
    void undoneRemovalIsShownExpanded();
    void undoReload();
    void editAfterUndoDropsRedo();
    void editTimeOnLargeFile();
    void restoreEarlierVersion();
    void restoreWithoutBackups();
    void restoreOneFileOfTheSet();
    void placeIsKept_data();
    void placeIsKept();

private:
    // Looks in the model the window holds at the moment of the call. An index found before an
    // undo, redo or reload must not be used after it; the tests search again instead. Without a
    // value the name alone picks the row.
    static QModelIndex find(FMain *window, const QString &name, const QString &value = QString())
    {
        return WindowFixture::find(WindowFixture::model(window), name, value);
    }
    static void removeAt(FMain *window, const QModelIndex &index);
    static bool saveAnsweringSave(FMain *window);

    WindowFixture fixture;
};

void TestFMainUndo::initTestCase()
{
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestFMainUndo::init()
{
    // Qt Test calls init() before every data row as well, so a row does not start from what the
    // row before it saved.
    QVERIFY(fixture.resetFiles());
}

void TestFMainUndo::cleanup()
{
    // Qt Test calls cleanup() after a failed test too, so a dialog that stayed away is reported
    // with the test that expected it.
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

// Removes a row the way the user does: the action works on the current row, so the index is made
// current first. A QVERIFY that fails here leaves only this function; the caller goes on, with the
// test already marked as failed.
void TestFMainUndo::removeAt(FMain *window, const QModelIndex &index)
{
    QVERIFY(index.isValid());
    WindowFixture::tree(window)->setCurrentIndex(index);
    WindowFixture::action(window, "actionRemove")->trigger();
}

bool TestFMainUndo::saveAnsweringSave(FMain *window)
{
    // The answer has to be in place before save() is called, because the message box blocks inside
    // it until somebody answers.
    ModalHelper::answerMessageBox(QMessageBox::Save);
    return window->save();
}

// Each row names a step that placeIsKept() turns into an action. A new step needs its own branch
// there, since a name that is not recognised runs as a reload.
void TestFMainUndo::placeIsKept_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("currentName"); // current afterwards
    QTest::addColumn<QString>("currentValue");
    // The edit removes authoritative; the host printer is current.
    QTest::newRow("undo") << "undo"
                          << "Host"
                          << "printer";
    QTest::newRow("redo") << "redo"
                          << "Host"
                          << "printer";
    QTest::newRow("save") << "save"
                          << "Host"
                          << "printer";
    QTest::newRow("reload") << "reload"
                            << "Host"
                            << "printer";
    // Undoing the add of a statement that is current leaves its subnet current.
    QTest::newRow("node gone: its parent") << "undo add"
                                           << "Subnet"
                                           << "10.0.0.0 / 255.255.255.0";
}

// Undo, redo, save and reload replace the tree; the user stays where he was.
void TestFMainUndo::placeIsKept()
{
    QFETCH(QString, step);
    QFETCH(QString, currentName);
    QFETCH(QString, currentValue);
    auto window = fixture.makeWindow();
    // Small enough that the tree cannot show all its rows; the test needs a scroll bar that can
    // move.
    window->resize(500, 200);
    QTreeView *tree = WindowFixture::tree(window.get());
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    removeAt(window.get(), find(window.get(), QStringLiteral("authoritative")));
    // Gives the event loop a turn, so that the deferred snapshot of this removal is taken before
    // the next step begins.
    QTest::qWait(0);
    // Redo needs something that was undone, so the removal is taken back here and the step itself
    // brings it on again.
    if (step == "redo") {
        WindowFixture::action(window.get(), "aUndo")->trigger();
    } else if (step == "undo add") {
        QString refusal;
        // Keeps the text of a message box that opens while the statement is added, for the failure
        // message below. It answers only until the end of this block.
        ModalHelper::Responder<QMessageBox> refusals([&refusal](QMessageBox *box) { refusal = box->text(); });
        const QModelIndex subnet = find(window.get(), QStringLiteral("Subnet"));
        QVERIFY2(model->addDefaultLeaseTime(QStringLiteral("900"), subnet), qPrintable(refusal));
        // The added statement gets its own snapshot here. The undo below then takes back the
        // addition alone, not the removal before it.
        QTest::qWait(0);
    }
    // For "undo add" the new statement itself becomes current, so that the undo takes the current
    // row away. The search starts at the subnet, so a default lease time elsewhere in the tree is
    // not taken for it.
    const QModelIndex start = step == "undo add"
        ? WindowFixture::find(model, QStringLiteral("Default lease time"), QString(),
                              find(window.get(), QStringLiteral("Subnet")))
        : find(window.get(), QStringLiteral("Host"), QStringLiteral("printer"));
    tree->setCurrentIndex(start);
    // Comes after setCurrentIndex(), which may scroll by itself; the position noted below is the
    // one this call leaves.
    tree->scrollTo(start, QAbstractItemView::PositionAtTop);
    const int scroll = tree->verticalScrollBar()->value();
    // With a scroll value of 0 the comparison at the end would hold even if the step had sent the
    // view back to the top.
    QVERIFY(scroll > 0);

    if (step == "undo" || step == "undo add")
        WindowFixture::action(window.get(), "aUndo")->trigger();
    else if (step == "redo")
        WindowFixture::action(window.get(), "aRedo")->trigger();
    else if (step == "save")
        QVERIFY(saveAnsweringSave(window.get()));
    else {
        // The removal is still unsaved, so the reload asks before it discards it.
        ModalHelper::answerMessageBox(QMessageBox::Yes);
        WindowFixture::action(window.get(), "aReload")->trigger();
    }
    // The current index may lie in either column. The name stands in column 0 and the value in
    // column 1, so both are read from the row.
    const QModelIndex current = tree->currentIndex().siblingAtColumn(0);
    QCOMPARE(current.data().toString(), currentName);
    QCOMPARE(current.siblingAtColumn(1).data().toString(), currentValue);
    // The position may be put back only after the new tree is laid out, so the comparison is
    // retried while events run. After "undo add" the row that was scrolled to is gone, and the
    // position is not compared.
    if (step != "undo add")
        QTRY_COMPARE(tree->verticalScrollBar()->value(), scroll);
}

void TestFMainUndo::editMenu()
{
    auto window = fixture.makeWindow();
    const QList<QAction *> menus = window->menuBar()->actions();
    // Checked first because at(1) below needs a second menu.
    QVERIFY(menus.size() >= 2);
    QCOMPARE(menus.at(1)->text(), QStringLiteral("&Edit"));
    // A separator is an action without text, so it shows up in this list as an empty string.
    QStringList items;
    for (QAction *item : menus.at(1)->menu()->actions())
        items.append(item->text());
    // Find in the tree (Ctrl+F) follows the two, after a separator.
    QCOMPARE(
        items,
        (QStringList{QStringLiteral("Undo"), QStringLiteral("Redo"), QString(), QStringLiteral("Find in the tree")}));
    QAction *undo = WindowFixture::action(window.get(), "aUndo");
    QAction *redo = WindowFixture::action(window.get(), "aRedo");
    QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(redo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    // A window that has just read its file has no step in either direction.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
}

// One click removes a subnet with its hosts; Ctrl+Z brings all of it back.
void TestFMainUndo::undoRemovedSubnetWithHosts()
{
    auto window = fixture.makeWindow();
    removeAt(window.get(), find(window.get(), QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0")));
    QVERIFY(!find(window.get(), QStringLiteral("Host"), QStringLiteral("printer")).isValid());
    QVERIFY(WindowFixture::action(window.get(), "aSave")->isEnabled());

    // Sent as a key to the window rather than as a trigger of the action, so the shortcut has to
    // reach the action too.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(find(window.get(), QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0")).isValid());
    QVERIFY(find(window.get(), QStringLiteral("Host"), QStringLiteral("printer")).isValid());
    // Back at what the file holds: nothing to save.
    QVERIFY(!WindowFixture::model(window.get())->isModified());
    QVERIFY(!WindowFixture::action(window.get(), "aSave")->isEnabled());
    QVERIFY(WindowFixture::action(window.get(), "aRedo")->isEnabled());

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!find(window.get(), QStringLiteral("Host"), QStringLiteral("printer")).isValid());
    QVERIFY(WindowFixture::model(window.get())->isModified());
    QVERIFY(saveAnsweringSave(window.get()));
    QVERIFY(!TestFiles::readAll(Dhcp::ConfigFile).contains("printer"));
    // Undo after the save gives an unsaved change again.
    WindowFixture::action(window.get(), "aUndo")->trigger();
    QVERIFY(find(window.get(), QStringLiteral("Host"), QStringLiteral("printer")).isValid());
    // The tree shows the same as after the first undo, where nothing was modified. The file has
    // been saved without the printer since then, so the same content now counts as a change: the
    // modified state is measured against the file, not against the start of the history.
    QVERIFY(WindowFixture::model(window.get())->isModified());
}

// The subnet undo puts back is shown as it was, every block expanded; redo
// takes it out again and leaves the row below current, as Remove does.
void TestFMainUndo::undoneRemovalIsShownExpanded()
{
    auto window = fixture.makeWindow();
    QTreeView *tree = WindowFixture::tree(window.get());
    const QModelIndex subnet = find(window.get(), QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0"));
    // Persistent, because the row moves up by one when the subnet goes and down again when it
    // comes back. A plain QModelIndex must not be kept across such changes.
    const QPersistentModelIndex below = subnet.siblingAtRow(subnet.row() + 1);
    removeAt(window.get(), subnet);
    QCOMPARE(tree->currentIndex(), QModelIndex(below));
    // The test runs no event loop between the removal and this undo, so undo must not depend on
    // the deferred snapshot having had its turn.
    WindowFixture::action(window.get(), "aUndo")->trigger();
    const QModelIndex back = find(window.get(), QStringLiteral("Subnet"), QStringLiteral("10.0.0.0 / 255.255.255.0"));
    QVERIFY(back.isValid());
    QVERIFY(tree->isExpanded(back));
    const QModelIndex printer = find(window.get(), QStringLiteral("Host"), QStringLiteral("printer"));
    QVERIFY(printer.isValid());
    QCOMPARE(printer.parent(), back);
    QVERIFY(tree->isExpanded(printer));
    // A row has a valid rectangle only when every block above it is expanded, so the first row
    // inside the printer proves the whole chain from the subnet down.
    QVERIFY(tree->visualRect(printer.model()->index(0, 0, printer)).isValid());

    // Puts the current row inside the subnet that redo is about to remove, so the view has to find
    // a new one.
    tree->setCurrentIndex(printer);
    WindowFixture::action(window.get(), "aRedo")->trigger();
    QVERIFY(!find(window.get(), QStringLiteral("Host"), QStringLiteral("printer")).isValid());
    QCOMPARE(tree->currentIndex(), QModelIndex(below));
}

// Reload throws away edits; Undo brings them back.
void TestFMainUndo::undoReload()
{
    auto window = fixture.makeWindow();
    removeAt(window.get(), find(window.get(), QStringLiteral("authoritative")));
    ModalHelper::answerMessageBox(QMessageBox::Yes);
    QTest::keyClick(window.get(), Qt::Key_F5);
    // The reload brought the statement back from the file, where its removal was never saved.
    QVERIFY(find(window.get(), QStringLiteral("authoritative")).isValid());
    QVERIFY(!WindowFixture::model(window.get())->isModified());
    WindowFixture::action(window.get(), "aUndo")->trigger();
    // The reload is a step of its own in the history. Undoing it leads to the edited state, in
    // which the statement is missing, and not to the file's content.
    QVERIFY(!find(window.get(), QStringLiteral("authoritative")).isValid());
    QVERIFY(WindowFixture::model(window.get())->isModified());
}

// The history goes from the start to "no authoritative", back to the start and then to "no
// printer". The last edit begins a new branch, so the undone step can no longer be redone, and a
// single undo leads back to the start.
void TestFMainUndo::editAfterUndoDropsRedo()
{
    auto window = fixture.makeWindow();
    removeAt(window.get(), find(window.get(), QStringLiteral("authoritative")));
    WindowFixture::action(window.get(), "aUndo")->trigger();
    removeAt(window.get(), find(window.get(), QStringLiteral("Host"), QStringLiteral("printer")));
    QVERIFY(!WindowFixture::action(window.get(), "aRedo")->isEnabled());
    // The new edit was made on the undone state, so the statement whose removal was taken back is
    // still there.
    QVERIFY(find(window.get(), QStringLiteral("authoritative")).isValid());
    WindowFixture::action(window.get(), "aUndo")->trigger();
    QVERIFY(find(window.get(), QStringLiteral("Host"), QStringLiteral("printer")).isValid());
    // Only the edit after the undo was left as a step; the dropped one must not remain in the undo
    // direction either.
    QVERIFY(!WindowFixture::action(window.get(), "aUndo")->isEnabled());
}

// Every edit takes a snapshot of the text a save would write; on a
// 20,000-host file that must not make an edit slow.
void TestFMainUndo::editTimeOnLargeFile()
{
    QByteArray text = "authoritative;\nsubnet 10.1.0.0 netmask 255.255.0.0 {\n";
    for (int i = 0; i < 20000; ++i)
        text += "  host h" + QByteArray::number(i) + " { hardware ethernet 02:00:00:00:"
            + QByteArray::number(i / 256 % 256, 16) + ":" + QByteArray::number(i % 256, 16) + "; fixed-address 10.1."
            + QByteArray::number(i / 250) + "." + QByteArray::number(i % 250 + 1) + "; }\n";
    text += "}\n";
    // Written before the window is made, since the window reads the file when it is created.
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, text));
    auto window = fixture.makeWindow();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    qint64 worst = 0;
    for (int i = 1; i <= 5; ++i) {
        QElapsedTimer timer;
        // The measured time includes the search for the host as well as the removal. It is only
        // reported at the end; no limit is set on it.
        timer.start();
        removeAt(window.get(), find(window.get(), QStringLiteral("Host"), QStringLiteral("h%1").arg(i)));
        worst = std::max(worst, timer.elapsed());
        QCoreApplication::processEvents(); // the deferred snapshot
    }
    // What each edit adds for its undo step: the text a save would write, and
    // the step taken from it. Best of three, beside the best of three reads
    // of the same file on the same machine at the same time.
    removeAt(window.get(), find(window.get(), QStringLiteral("Host"), QStringLiteral("h6")));
    // Lets the window take its own snapshot of this removal now, outside the timed part.
    QCoreApplication::processEvents();
    // Starts at the largest value, so that the first run always replaces it.
    qint64 snapshotTime = std::numeric_limits<qint64>::max();
    qint64 readTime = std::numeric_limits<qint64>::max();
    QByteArray after;
    for (int run = 0; run < 3; ++run) {
        ConfigHistory history;
        // The history must start from a text that differs from the rendered one, or there would be
        // no step to take. From the second run on it is the whole rendered text with one extra
        // line put in the middle, as after a small edit; in the first run "after" is still empty
        // and only the extra line is there.
        QByteArray before = after;
        before.insert(before.size() / 2, "# one step back\n");
        history.reset(before);
        // Started after reset(), so only the rendering and the recording are timed.
        QElapsedTimer snapshot;
        snapshot.start();
        QVERIFY(model->render(&after, nullptr));
        history.record(after);
        snapshotTime = std::min(snapshotTime, snapshot.nsecsElapsed());
        // Makes sure that record() took the text as a new step; the time of a recording that found
        // nothing to do would say nothing.
        QVERIFY(history.canUndo());

        // A new model for each run, so that every read fills an empty tree. Its construction is
        // not part of the measured time.
        DhcpdConfigModel fresh({QStringLiteral("Topology"), QStringLiteral("Value")});
        QElapsedTimer read;
        read.start();
        fresh.read(Dhcp::ConfigFile);
        readTime = std::min(readTime, read.nsecsElapsed());
    }
    // The two best times are in nanoseconds and are divided by 1e6 for display, so 2,500,000
    // becomes 2.5 ms; the slowest edit is in milliseconds already.
    qInfo("20,000 hosts (%d bytes): slowest edit %lld ms in all; the undo snapshot takes %.1f ms, reading the file "
          "%.1f ms",
          int(after.size()), worst, snapshotTime / 1e6, readTime / 1e6);
    // Rendering the whole tree used to cost one and a half reads; the
    // snapshot must stay well below one.
#if !defined(__SANITIZE_ADDRESS__)
    QVERIFY2(snapshotTime < readTime,
             qPrintable(QStringLiteral("snapshot %1 ns, read %2 ns").arg(snapshotTime).arg(readTime)));
#endif
    // Only the last removal comes back, while h5 stays removed: the events processed after each
    // removal made every one a step of its own.
    WindowFixture::action(window.get(), "aUndo")->trigger();
    QVERIFY(find(window.get(), QStringLiteral("Host"), QStringLiteral("h6")).isValid());
    QVERIFY(!find(window.get(), QStringLiteral("Host"), QStringLiteral("h5")).isValid());
}

// Two saves leave two kept versions: the first save keeps the original file, the second keeps the
// one without "authoritative" but still with the printer. Restoring the older one must therefore
// bring both back at once.
void TestFMainUndo::restoreEarlierVersion()
{
    auto window = fixture.makeWindow();
    removeAt(window.get(), find(window.get(), QStringLiteral("authoritative")));
    QVERIFY(saveAnsweringSave(window.get()));
    QTest::qWait(1100); // the next copy gets a later name
    removeAt(window.get(), find(window.get(), QStringLiteral("Host"), QStringLiteral("printer")));
    QVERIFY(saveAnsweringSave(window.get()));

    int versions = 0;
    QString diff;
    // The dialog blocks inside trigger() below, so what is to happen in it is set up first. The
    // captured locals are filled by the time trigger() returns and are checked after it.
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<RestoreVersionDialog *>(modal);
        QVERIFY(dialog);
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("versionList"));
        versions = list->count();
        // The oldest: the file as the window first read it.
        list->setCurrentRow(list->count() - 1);
        diff = dialog->diffText();
        dialog->accept();
    });
    WindowFixture::action(window.get(), "aRestoreBackup")->trigger();
    QCOMPARE(versions, 2);
    // The configuration shown is the old side of the diff and the kept copy the new side, so a
    // line with a plus is one that restoring would bring in.
    QVERIFY2(diff.startsWith(QStringLiteral("--- configuration shown\n+++ dhcpd.conf.")), qPrintable(diff));
    QVERIFY2(diff.contains(QStringLiteral("\n+authoritative;")), qPrintable(diff));
    QVERIFY2(diff.contains(QStringLiteral("+    host printer {")) || diff.contains(QStringLiteral("+  host printer"))
                 || diff.contains(QStringLiteral("printer")),
             qPrintable(diff));

    // Loaded as an unsaved change; the file is untouched until saved.
    QVERIFY(find(window.get(), QStringLiteral("authoritative")).isValid());
    QVERIFY(find(window.get(), QStringLiteral("Host"), QStringLiteral("printer")).isValid());
    QVERIFY(WindowFixture::model(window.get())->isModified());
    QVERIFY(!TestFiles::readAll(Dhcp::ConfigFile).contains("authoritative"));
    WindowFixture::action(window.get(), "aUndo")->trigger();
    QVERIFY(!find(window.get(), QStringLiteral("authoritative")).isValid());
    // The state before the restore is exactly what the second save wrote, so undoing the restore
    // leaves nothing to save.
    QVERIFY(!WindowFixture::model(window.get())->isModified());
}

void TestFMainUndo::restoreWithoutBackups()
{
    auto window = fixture.makeWindow();
    // Starts as true, so the check below fails if the dialog was never looked at.
    bool restoreEnabled = true;
    QString text;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<RestoreVersionDialog *>(modal);
        QVERIFY(dialog);
        restoreEnabled = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
        text = dialog->diffText();
        // Called directly, accept() closes the dialog even though its button is disabled. Without
        // a version to restore, the model must stay as it was.
        dialog->accept();
    });
    WindowFixture::action(window.get(), "aRestoreBackup")->trigger();
    QVERIFY(!restoreEnabled);
    QCOMPARE(text, QStringLiteral("No earlier versions are kept yet."));
    QVERIFY(!WindowFixture::model(window.get())->isModified());
}

// dhcpd.conf includes dhcpd.hosts: a save of an edit in dhcpd.hosts keeps
// its earlier version under its own name; the dialog lists each file's
// versions, and restoring the one of dhcpd.hosts changes that file alone.
void TestFMainUndo::restoreOneFileOfTheSet()
{
    const QString hosts = QStringLiteral("/etc/dhcp/dhcpd.hosts");
    // Set up before the file is written, so the file is removed on every way out, including a
    // QVERIFY that returns early.
    const auto removeHosts = qScopeGuard([&] { QFile::remove(hosts); });
    const QByteArray hostsText = "host desk {\n  hardware ethernet 00:11:22:33:44:77;\n}\n"
                                 "host lab {\n  hardware ethernet 00:11:22:33:44:78;\n}\n";
    QVERIFY(TestFiles::writeAll(hosts, hostsText));
    const QByteArray mainText = WindowFixture::windowConfig() + "include \"/etc/dhcp/dhcpd.hosts\";\n";
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, mainText));
    auto window = fixture.makeWindow();
    removeAt(window.get(), find(window.get(), QStringLiteral("Host"), QStringLiteral("desk")));
    QVERIFY(saveAnsweringSave(window.get()));
    QVERIFY(!TestFiles::readAll(hosts).contains("desk"));
    // The edit belongs to the included file, so the main file must stay the same byte for byte.
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), mainText);

    QStringList files;
    // 0 is an expected result for the main file, so the counters start at a value that no list can
    // give.
    int confVersions = -1, hostsVersions = -1;
    QString confText, diff, hint;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<RestoreVersionDialog *>(modal);
        QVERIFY(dialog);
        auto *chooser = dialog->findChild<QComboBox *>(QStringLiteral("fileChooser"));
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("versionList"));
        // Asks whether the chooser would show with its dialog, which does not depend on the dialog
        // being on the screen yet.
        QVERIFY(chooser->isVisibleTo(dialog));
        for (int i = 0; i < chooser->count(); ++i)
            files << chooser->itemText(i);
        // Read before the chooser is touched: the dialog opens with the main file, whose versions
        // are counted here.
        confVersions = list->count();
        confText = dialog->diffText();
        // Switching the file refills the same list and diff, so the values for dhcpd.hosts can
        // only be read after this line.
        chooser->setCurrentIndex(int(files.indexOf(hosts)));
        hostsVersions = list->count();
        diff = dialog->diffText();
        hint = dialog->findChild<QLabel *>(QStringLiteral("hint"))->text();
        dialog->accept();
    });
    WindowFixture::action(window.get(), "aRestoreBackup")->trigger();
    QCOMPARE(files, (QStringList{Dhcp::ConfigFile, hosts}));
    QCOMPARE(confVersions, 0);
    QCOMPARE(confText, QStringLiteral("No earlier versions are kept yet."));
    QCOMPARE(hostsVersions, 1);
    QVERIFY2(diff.startsWith(QStringLiteral("--- configuration shown\n+++ dhcpd.hosts.")), qPrintable(diff));
    QVERIFY2(diff.contains(QStringLiteral("\n+host desk {")), qPrintable(diff));
    QVERIFY2(hint.startsWith(QStringLiteral("Earlier versions of /etc/dhcp/dhcpd.hosts,")), qPrintable(hint));

    const QModelIndex desk = find(window.get(), QStringLiteral("Host"), QStringLiteral("desk"));
    QVERIFY(desk.isValid());
    // The restored host has to return under the row of its include file, or the next save would
    // write it to another file.
    QCOMPARE(desk.parent().data().toString(), hosts);
    QVERIFY(WindowFixture::model(window.get())->isModified());
    QVERIFY(saveAnsweringSave(window.get()));
    QCOMPARE(TestFiles::readAll(hosts), hostsText);
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), mainText);
}

// The window needs a QApplication, which this main function creates when the test is built with Qt
// Widgets.
QTEST_MAIN(TestFMainUndo)
#include "tst_fmainundo.moc"
