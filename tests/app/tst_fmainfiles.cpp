/*
 * Drives a real FMain window against real files under /etc/dhcp and checks how it handles other
 * programs writing there, failing reads and writes, and read-only or bind mounts. A typical test
 * makes a window through the shared fixture, edits the tree, changes the file behind the window's
 * back, waits for the notifications and then looks at the bar, the tree, the dialogs and the bytes
 * on disk. Dialogs are modal and block the call that opens them, so their answers have to be
 * queued before that call. Mounts a test makes are recorded in one list, which cleanup() undoes.
 */
#include "modalhelper.h"
#include "privatemounts.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "config/dhcpdconfigmodel.h"
#include "paths/paths.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>

#include <sys/stat.h>

#include <cstdio>

#include <memory>

namespace {

// Compared word for word by several tests. It is the question asked when the file differs from
// what the window loaded, as opposed to the plain "will be rewrited" question.
const QString ChangedWording =
    QStringLiteral("The configuration has been changed.\nDo you want to overwrite the configuration?");
// A complete statement, so that the file still parses when this is appended, and its host name can
// be looked up in the tree to tell whether the outside version was loaded.
const QByteArray OutsideHost = "host added-outside { hardware ethernet 00:11:22:33:44:66; }\n";

// Copies of what a message box showed, taken while it was open, so that a test can compare them
// after the box is gone.
struct Answer
{
    QString text;
    QString informative;
    // Labels without their '&' mnemonic markers, in the order box->buttons() gives them.
    QStringList buttons;
};

// Answers the next message box by pressing the button showing `button`.
void pressInNextBox(const QString &button, Answer *seen = nullptr)
{
    // Only registers the handler and returns; the box is opened later by the caller's next action.
    // `seen` is kept as a bare pointer, so the Answer has to live until that box has been handled.
    ModalHelper::onNextModal([button, seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QAbstractButton *chosen = nullptr;
        QStringList texts;
        for (QAbstractButton *candidate : box->buttons()) {
            // The marker is stripped because "&Reload" and "Reload" are the same button to a user,
            // and tests name buttons by the visible word.
            texts.append(candidate->text().remove(QLatin1Char('&')));
            if (candidate->text().remove(QLatin1Char('&')) == button)
                chosen = candidate;
        }
        // Filled in before the button check and the click, so the texts are recorded even if the
        // wanted button is missing, and are read while the box is still open.
        if (seen)
            *seen = {box->text(), box->informativeText(), texts};
        QVERIFY2(chosen, qPrintable(texts.join(QLatin1Char(','))));
        chosen->click();
    });
}

// Every row of the tree, depth first: its depth, name and value, and
// whether it is expanded when `tree` is given.
QStringList shownRows(const QAbstractItemModel *model, const QTreeView *tree = nullptr,
                      const QModelIndex &parent = QModelIndex(), int depth = 0)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // The depth goes in first, then the three texts in a single arg() call. That call does not
        // expand its own insertions again, so a value containing "%3" stays as it is. An expanded
        // host one level down reads "1 Host = printer [open]".
        rows.append(QStringLiteral("%1 %2 = %3%4")
                        .arg(depth)
                        .arg(index.data().toString(), index.siblingAtColumn(1).data().toString(),
                             tree && tree->isExpanded(index) ? QStringLiteral(" [open]") : QString()));
        // Children follow their parent directly, and the depth number keeps two trees with the
        // same rows but different nesting from comparing equal.
        rows += shownRows(model, tree, index, depth + 1);
    }
    return rows;
}

} // namespace

// Reload, save and close with real files, outside writers and failing file
// systems, inside the test's private mount namespace.
class TestFMainFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. If it fails, Qt Test runs none of them, so no test touches
    // /etc/dhcp without the private namespace.
    void initTestCase();
    // Runs before each test and each data row, so that every one starts from the same files
    // whatever the previous one wrote.
    void init();
    void cleanup();

    void outsideChangeShowsBar();
    void keepMyVersionHidesBarUntilNextChange();
    void barReloadTakesOutsideVersion();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row.
    void barReloadWithEditsAsks_data();
    void barReloadWithEditsAsks();
    void removedFileNamedInBar();
    void includedFileNamedInBarAndQuestion();
    void saveQuestionOffersReload();
    void changeDuringQuestionIsAskedAgain();
    void failedReloadKeepsTree_data();
    void failedReloadKeepsTree();
    void emptyTreeAsksBeforeEmptyingFile_data();
    void emptyTreeAsksBeforeEmptyingFile();
    void closeKeepsWindowUnlessSaved_data();
    void closeKeepsWindowUnlessSaved();
    void saveKeepsBackup();
    void savedTreeStaysAsShown_data();
    void savedTreeStaysAsShown();
    void bindMountedConfigSavedInPlace();
    void bindMountedConfigFailureReported();

private:
    // The caller owns the window, which is destroyed when the test's variable goes out of scope,
    // also on an early return from a failed check.
    std::unique_ptr<FMain> windowWithEdit();
    static QWidget *bar(FMain *window);
    static QString barText(FMain *window);
    static void removeParam(FMain *window, const QString &name);
    static void writeOutside(const QByteArray &content);

    WindowFixture fixture;
    // Mount points made by the running test, oldest first. Append to it right after a successful
    // bind, before any check that may return early.
    QStringList mounted;
};

void TestFMainFiles::initTestCase()
{
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestFMainFiles::init()
{
    QVERIFY(fixture.resetFiles());
}

void TestFMainFiles::cleanup()
{
    // The result is held back until the end: QVERIFY2 returns on failure, and checking it here
    // would skip the unmounting and leave the mounts to the next test.
    const bool allOpened = ModalHelper::finish();
    // Newest first, since a later mount may lie on top of or inside an earlier one.
    while (!mounted.isEmpty())
        PrivateMounts::unmount(mounted.takeLast());
    QVERIFY2(allOpened, "an expected dialog did not open");
}

QWidget *TestFMainFiles::bar(FMain *window)
{
    // Looks the bar up by object name on each call; the result is null if the window has no such
    // child.
    return window->findChild<QWidget *>(QStringLiteral("configChangeBar"));
}

QString TestFMainFiles::barText(FMain *window)
{
    QStringList texts;
    for (QLabel *label : bar(window)->findChildren<QLabel *>())
        texts.append(label->text());
    // The bar's text may be spread over several labels. Trimming removes what empty labels leave
    // at the ends, while line breaks inside a label are kept.
    return texts.join(QLatin1Char(' ')).trimmed();
}

void TestFMainFiles::removeParam(FMain *window, const QString &name)
{
    const QModelIndex index = WindowFixture::find(WindowFixture::model(window), name);
    // A failed check returns from this helper only. The failure is recorded, but the calling test
    // goes on.
    QVERIFY(index.isValid());
    // The remove action works on the current row, so the row has to be selected before the action
    // is triggered.
    WindowFixture::tree(window)->setCurrentIndex(index);
    WindowFixture::action(window, "actionRemove")->trigger();
}

std::unique_ptr<FMain> TestFMainFiles::windowWithEdit()
{
    auto window = fixture.makeWindow();
    // Removing one statement gives the window something to save and something to lose, and the
    // missing word "authoritative" later shows whether the tree or the file came from this edit.
    removeParam(window.get(), QStringLiteral("authoritative"));
    return window;
}

void TestFMainFiles::writeOutside(const QByteArray &content)
{
    // Writes past the window, straight to the path, which makes it another program's change as far
    // as the window can tell.
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, content));
}

void TestFMainFiles::outsideChangeShowsBar()
{
    auto window = fixture.makeWindow();
    QVERIFY(bar(window.get()));
    // Checked before the outside write, so that the later visible bar can only come from that
    // write.
    QVERIFY(!bar(window.get())->isVisible());
    writeOutside(WindowFixture::windowConfig() + OutsideHost);
    WindowFixture::waitForConfigNotifications(window.get());
    QVERIFY(bar(window.get())->isVisible());
    QCOMPARE(barText(window.get()), QStringLiteral("/etc/dhcp/dhcpd.conf was changed by another program."));
    // Above the tree, in the same tab.
    QVERIFY(bar(window.get())->geometry().bottom() < WindowFixture::tree(window.get())->geometry().top());
    QCOMPARE(bar(window.get())->findChild<QPushButton *>(QStringLiteral("reloadButton"))->text(),
             QStringLiteral("Reload"));
    QCOMPARE(bar(window.get())->findChild<QPushButton *>(QStringLiteral("keepButton"))->text(),
             QStringLiteral("Keep my version"));
    // Nothing is taken in until the user says so.
    QVERIFY(!WindowFixture::find(WindowFixture::model(window.get()), QStringLiteral("Host"),
                                 QStringLiteral("added-outside"))
                 .isValid());
}

void TestFMainFiles::keepMyVersionHidesBarUntilNextChange()
{
    auto window = windowWithEdit();
    writeOutside(WindowFixture::windowConfig() + OutsideHost);
    WindowFixture::waitForConfigNotifications(window.get());
    QTest::mouseClick(bar(window.get())->findChild<QPushButton *>(QStringLiteral("keepButton")), Qt::LeftButton);
    QVERIFY(!bar(window.get())->isVisible());
    // Dismissing the bar must not discard the edit, so there is still something to save.
    QVERIFY(WindowFixture::action(window.get(), "aSave")->isEnabled());
    // The same text written again is no news; a different one is.
    writeOutside(WindowFixture::windowConfig() + OutsideHost);
    WindowFixture::waitForConfigNotifications(window.get());
    QVERIFY(!bar(window.get())->isVisible());
    writeOutside(WindowFixture::windowConfig() + OutsideHost + "ddns-update-style none;\n");
    WindowFixture::waitForConfigNotifications(window.get());
    QVERIFY(bar(window.get())->isVisible());
    // Keeping one's version still means overwriting theirs: the save question says so.
    Answer seen;
    pressInNextBox(QStringLiteral("Cancel"), &seen);
    // save() returns false when the question is cancelled.
    QVERIFY(!window->save());
    QCOMPARE(seen.text, ChangedWording);
}

void TestFMainFiles::barReloadTakesOutsideVersion()
{
    auto window = windowWithEdit();
    writeOutside(WindowFixture::windowConfig() + OutsideHost);
    WindowFixture::waitForConfigNotifications(window.get());
    // windowWithEdit() left one edit, so the reload asks for confirmation. The answer is queued
    // before the click because the click does not return until the box is closed.
    ModalHelper::answerMessageBox(QMessageBox::Yes);
    QTest::mouseClick(bar(window.get())->findChild<QPushButton *>(QStringLiteral("reloadButton")), Qt::LeftButton);
    QVERIFY(!bar(window.get())->isVisible());
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    QVERIFY(WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("added-outside")).isValid());
    // The outside version still contains the statement that the window had removed, so its return
    // shows that the edit was dropped and not merged.
    QVERIFY(WindowFixture::find(model, QStringLiteral("authoritative")).isValid());
    QVERIFY(!WindowFixture::action(window.get(), "aSave")->isEnabled());
    // Reloading only reads: the other program's bytes are still there unchanged.
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), WindowFixture::windowConfig() + OutsideHost);
}

void TestFMainFiles::barReloadWithEditsAsks_data()
{
    QTest::addColumn<int>("edits"); // made before the outside change
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("informative");
    // NoButton stands for "no box is expected". No answer is queued for this row, as an answer
    // that is not used would make cleanup() fail.
    QTest::newRow("no edit: no question") << 0 << int(QMessageBox::NoButton) << QString();
    QTest::newRow("one edit, kept") << 1 << int(QMessageBox::No)
                                    << QStringLiteral("1 unsaved edit will be discarded. Undo brings it back.");
    QTest::newRow("three edits, discarded") << 3 << int(QMessageBox::Yes)
                                            << QStringLiteral("3 unsaved edits will be discarded. Undo brings them "
                                                              "back.");
}

// Reloading the outside version throws the window's edits away: with any
// to lose, the bar asks first, counting them.
void TestFMainFiles::barReloadWithEditsAsks()
{
    QFETCH(int, edits);
    QFETCH(int, answer);
    QFETCH(QString, informative);
    auto window = fixture.makeWindow();
    // Row i removes the first i names, so the row with three edits takes out all of them and the
    // row with one only "authoritative".
    const QStringList names{QStringLiteral("authoritative"), QStringLiteral("Default lease time"),
                            QStringLiteral("Max lease time")};
    for (int i = 0; i < edits; ++i) {
        removeParam(window.get(), names.at(i));
        QTest::qWait(0); // each edit its own undo step, as typed one after the other
    }
    writeOutside(WindowFixture::windowConfig() + OutsideHost);
    WindowFixture::waitForConfigNotifications(window.get());
    Answer seen;
    if (answer != QMessageBox::NoButton)
        pressInNextBox(answer == QMessageBox::Yes ? QStringLiteral("Yes") : QStringLiteral("No"), &seen);
    QTest::mouseClick(bar(window.get())->findChild<QPushButton *>(QStringLiteral("reloadButton")), Qt::LeftButton);
    // With no edits there was no box, `seen` is untouched and both sides are default strings. In
    // the other rows this checks the count and the singular or plural wording.
    QCOMPARE(seen.informative, informative);
    if (!informative.isEmpty())
        QCOMPARE(seen.text, QStringLiteral("Do you want to reload configuration from file?"));
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    // Everything but an explicit No ends in a reload, including NoButton, where the reload happens
    // without a question.
    const bool reloaded = answer != QMessageBox::No;
    QCOMPARE(WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("added-outside")).isValid(), reloaded);
    QCOMPARE(bar(window.get())->isVisible(), !reloaded);
    // The statement is present if the file was loaded again or if it was not removed at all. One
    // edit answered with No gives false || false, so it must still be missing; three edits
    // answered with Yes give true.
    QCOMPARE(WindowFixture::find(model, QStringLiteral("authoritative")).isValid(), reloaded || edits == 0);
    if (reloaded && edits > 0) {
        // What the reload discarded comes back with one undo.
        WindowFixture::action(window.get(), "aUndo")->trigger();
        // The first and the last of the three removals are both checked: a single undo must
        // reverse the whole reload, not just one of the edits made before it.
        QVERIFY(!WindowFixture::find(model, QStringLiteral("authoritative")).isValid());
        QVERIFY(!WindowFixture::find(model, QStringLiteral("Max lease time")).isValid());
    }
}

void TestFMainFiles::removedFileNamedInBar()
{
    auto window = windowWithEdit();
    QVERIFY(QFile::remove(Dhcp::ConfigFile));
    WindowFixture::waitForConfigNotifications(window.get());
    QCOMPARE(barText(window.get()), QStringLiteral("/etc/dhcp/dhcpd.conf was removed by another program."));
    // Reloading a missing file keeps the tree and the edit.
    QString error;
    // Two boxes follow one another, the confirmation and then the error. The answer to the second
    // is queued from the handler of the first, so each answer meets its own box.
    ModalHelper::answerMessageBox(QMessageBox::Yes,
                                  [&error](QMessageBox *) { ModalHelper::answerMessageBox(QMessageBox::Ok, &error); });
    QTest::mouseClick(bar(window.get())->findChild<QPushButton *>(QStringLiteral("reloadButton")), Qt::LeftButton);
    QCOMPARE(error, QStringLiteral("Unable to open file '/etc/dhcp/dhcpd.conf' for read"));
    QVERIFY(WindowFixture::find(WindowFixture::model(window.get()), QStringLiteral("Subnet")).isValid());
    QVERIFY(WindowFixture::action(window.get(), "aSave")->isEnabled());
}

// dhcpd.conf includes dhcpd.hosts: an editor renaming its new version over
// the included file is seen, named alone, and still seen after the rename.
void TestFMainFiles::includedFileNamedInBarAndQuestion()
{
    const QString hosts = QStringLiteral("/etc/dhcp/dhcpd.hosts");
    // A guard, because a failed check returns early and would skip a removal written at the end of
    // the test.
    const auto removeHosts = qScopeGuard([&] { QFile::remove(hosts); });
    const QByteArray inside = "host inside { hardware ethernet 00:11:22:33:44:77; }\n";
    QVERIFY(TestFiles::writeAll(hosts, inside));
    // Both files have to be in place before the window is made, so that the include is part of
    // what it loads.
    writeOutside(WindowFixture::windowConfig() + "include \"/etc/dhcp/dhcpd.hosts\";\n");
    auto window = windowWithEdit();
    QVERIFY(!bar(window.get())->isVisible());
    // The new version is written under another name and renamed over the old one. The path then
    // leads to a different inode, and a watch tied to the old file would miss all later changes.
    QVERIFY(TestFiles::writeAll(hosts + QStringLiteral(".new"), inside + OutsideHost));
    QCOMPARE(::rename("/etc/dhcp/dhcpd.hosts.new", "/etc/dhcp/dhcpd.hosts"), 0);
    WindowFixture::waitForConfigNotifications(window.get());
    QVERIFY(bar(window.get())->isVisible());
    QCOMPARE(barText(window.get()), QStringLiteral("/etc/dhcp/dhcpd.hosts was changed by another program."));
    Answer seen;
    pressInNextBox(QStringLiteral("Cancel"), &seen);
    QVERIFY(!window->save());
    QCOMPARE(seen.text, ChangedWording);
    // The message has to begin with the included file, which shows that dhcpd.conf, untouched so
    // far, is not blamed. Only the part up to "after" is compared.
    QVERIFY2(seen.informative.startsWith(QStringLiteral("Another program changed /etc/dhcp/dhcpd.hosts after")),
             qPrintable(seen.informative));
    // The watch follows the new file: a change in place of it and one of
    // dhcpd.conf are each named.
    QVERIFY(TestFiles::writeAll(hosts, inside));
    writeOutside(WindowFixture::windowConfig() + "include \"/etc/dhcp/dhcpd.hosts\";\n" + OutsideHost);
    WindowFixture::waitForConfigNotifications(window.get());
    QCOMPARE(barText(window.get()), QStringLiteral("/etc/dhcp/dhcpd.conf was changed by another program."));
    // Now dhcpd.hosts differs again while dhcpd.conf still does, so both are listed, one per line.
    // An added comment is enough, as bytes are compared and not meaning.
    QVERIFY(TestFiles::writeAll(hosts, inside + "# changed\n"));
    WindowFixture::waitForConfigNotifications(window.get());
    QCOMPARE(barText(window.get()),
             QStringLiteral("/etc/dhcp/dhcpd.conf was changed by another program.\n"
                            "/etc/dhcp/dhcpd.hosts was changed by another program."));
    // Reload takes in both; nothing is shown as changed afterwards.
    ModalHelper::answerMessageBox(QMessageBox::Yes);
    QTest::mouseClick(bar(window.get())->findChild<QPushButton *>(QStringLiteral("reloadButton")), Qt::LeftButton);
    QVERIFY(!bar(window.get())->isVisible());
    const QModelIndex include = WindowFixture::find(WindowFixture::model(window.get()), hosts);
    QVERIFY(include.isValid());
    // The search starts at the include row, so the host must be found beneath it and not somewhere
    // at the top level.
    QVERIFY(WindowFixture::find(WindowFixture::model(window.get()), QStringLiteral("Host"), QStringLiteral("inside"),
                                include)
                .isValid());
    QVERIFY(!WindowFixture::action(window.get(), "aSave")->isEnabled());
}

void TestFMainFiles::saveQuestionOffersReload()
{
    auto window = windowWithEdit();
    writeOutside(WindowFixture::windowConfig() + OutsideHost);
    WindowFixture::waitForConfigNotifications(window.get());
    Answer seen;
    pressInNextBox(QStringLiteral("Reload"), &seen);
    // Choosing Reload counts as not saved, so a caller that relies on the result does not go on as
    // if the edits were on disk.
    QVERIFY(!window->save());
    QCOMPARE(seen.text, ChangedWording);
    QVERIFY2(seen.informative.contains(QStringLiteral("Another program changed /etc/dhcp/dhcpd.conf")),
             qPrintable(seen.informative));
    QVERIFY(seen.buttons.contains(QStringLiteral("Save")) && seen.buttons.contains(QStringLiteral("Cancel")));
    // Their version is shown and nothing was written.
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), WindowFixture::windowConfig() + OutsideHost);
    QVERIFY(
        WindowFixture::find(WindowFixture::model(window.get()), QStringLiteral("Host"), QStringLiteral("added-outside"))
            .isValid());
    QVERIFY(!bar(window.get())->isVisible());
}

// A change that lands while the question is open must not be overwritten
// by the answer given to the question before it.
void TestFMainFiles::changeDuringQuestionIsAskedAgain()
{
    auto window = windowWithEdit();
    Answer first, second;
    // The handler runs while the first box is still open: it records the text, changes the file
    // and queues the answer for the second box, and only then is Save pressed. The test does not
    // wait for notifications, so saving has to look at the file again after the answer.
    ModalHelper::answerMessageBox(QMessageBox::Save, [&](QMessageBox *box) {
        first.text = box->text();
        writeOutside(WindowFixture::windowConfig() + OutsideHost);
        pressInNextBox(QStringLiteral("Cancel"), &second);
    });
    QVERIFY(!window->save());
    // The ordinary wording shows that the file was still unchanged when the first question was
    // put.
    QCOMPARE(first.text,
             QStringLiteral("Current configuration in file will be rewrited.\nDo you want to save changes?"));
    QCOMPARE(second.text, ChangedWording);
    QVERIFY(second.buttons.contains(QStringLiteral("Reload")));
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), WindowFixture::windowConfig() + OutsideHost);
}

void TestFMainFiles::failedReloadKeepsTree_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing (a deploy tool replacing it)") << "missing";
    QTest::newRow("a directory in its place") << "directory";
}

// Reload while the file cannot be read, then Save: the file gets the tree
// that was shown, not an empty one.
void TestFMainFiles::failedReloadKeepsTree()
{
    QFETCH(QString, kind);
    auto window = windowWithEdit();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    // Counted after the edit, so the reload must preserve the edited tree and not the loaded one.
    // Row 0 is the single top row that holds the statements.
    const int rows = model->rowCount(model->index(0, 0));
    QVERIFY(QFile::remove(Dhcp::ConfigFile));
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir().mkdir(Dhcp::ConfigFile));

    QString error;
    ModalHelper::answerMessageBox(QMessageBox::Yes,
                                  [&error](QMessageBox *) { ModalHelper::answerMessageBox(QMessageBox::Ok, &error); });
    QTest::keyClick(window.get(), Qt::Key_F5);
    QCOMPARE(error, QStringLiteral("Unable to open file '/etc/dhcp/dhcpd.conf' for read"));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->rowCount(model->index(0, 0)), rows);
    QVERIFY(WindowFixture::action(window.get(), "aSave")->isEnabled());
    QVERIFY(model->isModified());

    // The directory has to go first, since no file can be written at a path that a directory
    // occupies.
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir().rmdir(Dhcp::ConfigFile));
    ModalHelper::answerMessageBox(QMessageBox::Save);
    QVERIFY(window->save());
    const QByteArray saved = TestFiles::readAll(Dhcp::ConfigFile);
    // The subnet shows that the whole tree was written; the missing "authoritative" in the next
    // check shows that the edit was written with it.
    QVERIFY2(saved.contains("subnet 10.0.0.0 netmask 255.255.255.0 {"), saved.constData());
    QVERIFY(!saved.contains("authoritative"));
}

void TestFMainFiles::emptyTreeAsksBeforeEmptyingFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("cancel") << int(QMessageBox::Cancel);
    QTest::newRow("save") << int(QMessageBox::Save);
}

void TestFMainFiles::emptyTreeAsksBeforeEmptyingFile()
{
    QFETCH(int, answer);
    auto window = fixture.makeWindow();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    const QModelIndex top = model->index(0, 0);
    // Only the children go; the top row stays, as in a configuration without statements.
    QVERIFY(model->removeRows(0, model->rowCount(top), top));

    QString warning;
    // Two questions in a row: the usual one is answered with Save, and the data row decides the
    // one about emptying the file. `answer` is carried as an int because that is the column's
    // type.
    ModalHelper::answerMessageBox(QMessageBox::Save, [&](QMessageBox *) {
        ModalHelper::answerMessageBox(QMessageBox::StandardButton(answer), &warning);
    });
    QCOMPARE(window->save(), answer == QMessageBox::Save);
    QCOMPARE(warning,
             QStringLiteral("The configuration is empty.\nSaving replaces /etc/dhcp/dhcpd.conf, which is not "
                            "empty, with an empty file."));
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile).trimmed().isEmpty(), answer == QMessageBox::Save);
}

void TestFMainFiles::closeKeepsWindowUnlessSaved_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("closes");
    QTest::newRow("save cancelled") << "cancel" << false;
    QTest::newRow("read-only file system") << "read-only" << false;
    QTest::newRow("saved") << QString() << true;
}

void TestFMainFiles::closeKeepsWindowUnlessSaved()
{
    QFETCH(QString, failure);
    QFETCH(bool, closes);
    auto window = windowWithEdit();
    const QByteArray before = TestFiles::readAll(Dhcp::ConfigFile);
    if (failure == QLatin1String("read-only")) {
        // Binding the directory onto itself turns it into a mount point of its own, which can be
        // made read-only without affecting the file system around it.
        QVERIFY(PrivateMounts::bind(Dhcp::ConfigDir, Dhcp::ConfigDir));
        mounted.append(Dhcp::ConfigDir);
        QVERIFY(PrivateMounts::makeReadOnly(Dhcp::ConfigDir));
    }
    QString error;
    const QMessageBox::StandardButton saveAnswer =
        failure == QLatin1String("cancel") ? QMessageBox::Cancel : QMessageBox::Save;
    // Up to three boxes, nested in the order they open: whether to save on closing, the save
    // question, and the write error. The last answer is queued for the read-only row alone, since
    // in the others that box does not open and cleanup() would report it.
    ModalHelper::answerMessageBox(QMessageBox::Yes, [&](QMessageBox *) {
        ModalHelper::answerMessageBox(saveAnswer, [&](QMessageBox *) {
            if (failure == QLatin1String("read-only"))
                ModalHelper::answerMessageBox(QMessageBox::Ok, &error);
        });
    });
    // close() returns false when the window refuses to close, which it must do while the edit is
    // not on disk.
    QCOMPARE(window->close(), closes);
    QCOMPARE(window->isVisible(), !closes);
    if (failure == QLatin1String("read-only"))
        QVERIFY2(error.startsWith(QStringLiteral("Unable to open file '/etc/dhcp/dhcpd.conf' for write")),
                 qPrintable(error));
    if (closes) {
        QVERIFY(!TestFiles::readAll(Dhcp::ConfigFile).contains("authoritative"));
    } else {
        // A save that was cancelled or failed leaves the file byte for byte as it was, and the
        // edit stays in the tree to be tried again.
        QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), before);
        QVERIFY(WindowFixture::model(window.get())->isModified());
        QVERIFY(!WindowFixture::find(WindowFixture::model(window.get()), QStringLiteral("authoritative")).isValid());
    }
}

void TestFMainFiles::saveKeepsBackup()
{
    auto window = windowWithEdit();
    ModalHelper::answerMessageBox(QMessageBox::Save);
    QVERIFY(window->save());
    const QStringList names = QDir(Dhcp::BackupDir).entryList(QDir::Files);
    // Exactly one copy for one save; this relies on the backup directory holding no files when the
    // test starts.
    QCOMPARE(names.size(), 1);
    // A name such as dhcpd.conf.20240131T120000Z matches. The anchors rule out temporary files
    // with something added at either end.
    QVERIFY2(QRegularExpression(QStringLiteral("^dhcpd\\.conf\\.\\d{8}T\\d{6}Z$")).match(names.first()).hasMatch(),
             qPrintable(names.first()));
    const QString copy = QDir(Dhcp::BackupDir).filePath(names.first());
    // The copy holds the file as it was before the save, with the statement that the edit removed.
    QCOMPARE(TestFiles::readAll(copy), WindowFixture::windowConfig());
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(copy).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    // Only the owner may read the copy or, below, enter the directory.
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(::stat(QFile::encodeName(Dhcp::BackupDir).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
}

void TestFMainFiles::savedTreeStaysAsShown_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("statement removed") << "remove";
    QTest::newRow("host added") << "host";
    QTest::newRow("quoted value changed") << "domain";
}

// A save writes what the tree shows and takes those bytes as the file's
// version: the tree stays as it was, is what a new start reads from the
// file, and a later change by another writer is still an outside change.
void TestFMainFiles::savedTreeStaysAsShown()
{
    QFETCH(QString, edit);
    auto window = fixture.makeWindow();
    QTreeView *tree = WindowFixture::tree(window.get());
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    // Three kinds of edit: a row taken out, a row with children added, and a value whose quotes
    // are part of the text and must survive writing and reading back.
    if (edit == QLatin1String("remove"))
        removeParam(window.get(), QStringLiteral("authoritative"));
    else if (edit == QLatin1String("host"))
        QVERIFY(model->addHost(QStringLiteral("scanner"), QStringLiteral("00:11:22:33:44:99"),
                               QStringLiteral("10.0.0.7"), model->index(0, 0)));
    else
        QVERIFY(model->addDomainName(QStringLiteral("\"new.example.org\""), model->index(0, 0)));
    // Lets pending events run, so that the snapshot below is taken from a settled tree.
    QTest::qWait(0);
    const QStringList edited = shownRows(model, tree);
    // Looked up after the edit, because removing or adding a row may shift the others. A plain
    // index is not adjusted by the model, so finding it equal after the save shows that the row
    // was not moved or rebuilt.
    const QModelIndex printer = WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("printer"));
    tree->setCurrentIndex(printer);

    ModalHelper::answerMessageBox(QMessageBox::Save);
    QVERIFY(window->save());
    QCOMPARE(shownRows(model, tree), edited);
    // Taken without the tree, leaving out the "[open]" marks: which rows are expanded is not in
    // the file, so a fresh window could not be compared with them.
    const QStringList saved = shownRows(model);
    QCOMPARE(tree->currentIndex().siblingAtColumn(0), QModelIndex(printer));
    QVERIFY(!model->isModified());
    QVERIFY(!WindowFixture::action(window.get(), "aSave")->isEnabled());
    // The window's own write may trigger the watch as well, and it must not be reported as another
    // program's change.
    WindowFixture::waitForConfigNotifications(window.get());
    QVERIFY(!bar(window.get())->isVisible());
    {
        auto fresh = fixture.makeWindow();
        QCOMPARE(shownRows(WindowFixture::model(fresh.get())), saved);
    }

    // Undo goes back past the save to the file as it was; redo to the saved state.
    WindowFixture::action(window.get(), "aUndo")->trigger();
    QVERIFY(model->isModified());
    QVERIFY(shownRows(model) != saved);
    WindowFixture::action(window.get(), "aRedo")->trigger();
    QCOMPARE(shownRows(model), saved);
    QVERIFY(!model->isModified());

    // The same size, one byte different: the digest, not the size, tells.
    QByteArray outside = TestFiles::readAll(Dhcp::ConfigFile);
    // Both texts are nine characters long, so the size stays the same. The address must occur in
    // the file, or identical bytes would be written and no bar would appear.
    outside.replace("10.0.0.5;", "10.0.0.9;");
    writeOutside(outside);
    WindowFixture::waitForConfigNotifications(window.get());
    QVERIFY(bar(window.get())->isVisible());
    QCOMPARE(barText(window.get()), QStringLiteral("/etc/dhcp/dhcpd.conf was changed by another program."));
}

void TestFMainFiles::bindMountedConfigSavedInPlace()
{
    const QString source = QDir(Dhcp::ConfigDir).filePath(QStringLiteral("mounted.conf"));
    QVERIFY(TestFiles::writeAll(source, WindowFixture::windowConfig()));
    // A file that is a mount point cannot be replaced by renaming another over it, so the save has
    // to write into the existing file. Reading `source` afterwards shows whether the bytes went
    // through the mount.
    QVERIFY(PrivateMounts::bind(source, Dhcp::ConfigFile));
    mounted.append(Dhcp::ConfigFile);
    auto window = windowWithEdit();
    ModalHelper::answerMessageBox(QMessageBox::Save);
    QVERIFY(window->save());
    QVERIFY(!TestFiles::readAll(source).contains("authoritative"));
    QVERIFY(TestFiles::readAll(source).contains("subnet 10.0.0.0 netmask 255.255.255.0 {"));
    // Writing in place overwrites the old content, so the copy made beforehand matters here as
    // much as with a rename.
    QCOMPARE(QDir(Dhcp::BackupDir).entryList(QDir::Files).size(), 1);
    QVERIFY(!WindowFixture::action(window.get(), "aSave")->isEnabled());
}

void TestFMainFiles::bindMountedConfigFailureReported()
{
    const QString source = QDir(Dhcp::ConfigDir).filePath(QStringLiteral("mounted.conf"));
    QVERIFY(TestFiles::writeAll(source, WindowFixture::windowConfig()));
    QVERIFY(PrivateMounts::bind(source, Dhcp::ConfigFile));
    mounted.append(Dhcp::ConfigFile);
    // Only the mount on the file becomes read-only, not the directory around it, so it is the
    // write to dhcpd.conf itself that fails.
    QVERIFY(PrivateMounts::makeReadOnly(Dhcp::ConfigFile));
    auto window = windowWithEdit();
    QString error;
    ModalHelper::answerMessageBox(QMessageBox::Save,
                                  [&error](QMessageBox *) { ModalHelper::answerMessageBox(QMessageBox::Ok, &error); });
    QVERIFY(!window->save());
    // The message has to say that the write was in place and where the backups are, as that is
    // where a user would find the earlier content.
    QVERIFY2(error.contains(QStringLiteral("in place")) && error.contains(Dhcp::BackupDir), qPrintable(error));
    QCOMPARE(TestFiles::readAll(source), WindowFixture::windowConfig());
    QVERIFY(WindowFixture::model(window.get())->isModified());
}

// Supplies main() with a QApplication, which widgets need. The .moc include below is required
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestFMainFiles)
#include "tst_fmainfiles.moc"
