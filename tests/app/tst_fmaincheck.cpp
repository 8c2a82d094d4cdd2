/*
 * Exercises the window's saving, checking and starting of the server against the verdicts of the
 * real dhcpd. A test writes a configuration, opens a window on it, edits through the model and
 * queues handlers for the coming message boxes. The handlers run inside the modal loops and copy
 * what they see into a Seen record, which is compared afterwards with the file on disk, the status
 * bar and the recorded systemctl calls. init() restores the files and the server before each test
 * and each data row, so a test may leave both changed.
 */
#include "loopgap.h"
#include "modalhelper.h"
#include "standins.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "check/dhcpdconfigcheck.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
#include "paths/paths.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <sys/stat.h>

namespace {

const QByteArray Office = "authoritative;\n"
                          "ddns-update-style none;\n"
                          "subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                          "    range 10.0.0.10 10.0.0.100;\n"
                          "    host printer {\n"
                          "        hardware ethernet 00:11:22:33:44:55;\n"
                          "        fixed-address 10.0.0.5;\n"
                          "    }\n"
                          "}\n";

// What the report box showed, and which tree node was current meanwhile.
struct Seen
{
    QString title;
    QString text;
    QString detail;
    // Taken while the box is still open, so it shows where the report put the selection, not where
    // it ends up later.
    QStringList currentWords;
    // Labels of the answering buttons, without the one that unfolds the details.
    QStringList buttons;
    QString defaultButton;
};

QStringList currentWords(FMain *window)
{
    // No current node gives an empty list. That differs from the root node, whose words are "All
    // network" and an empty string.
    const QModelIndex index = WindowFixture::tree(window)->currentIndex();
    return index.isValid() ? WindowFixture::model(window)->statement(index)->words() : QStringList();
}

// Fills `seen` from the next message box, then presses the button labelled
// `press` ("" presses Return, so the default button answers).
void answerReport(FMain *window, Seen *seen, const QString &press)
{
    ModalHelper::onNextModal([window, seen, press](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // Another kind of dialog is closed, so its modal loop ends and the test goes on. `seen`
        // then stays empty, and the caller's comparisons fail.
        if (!box) {
            modal->close();
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->detail = box->detailedText();
        seen->currentWords = currentWords(window);
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                continue; // "Show Details..."
            seen->buttons << button->text();
            if (button == static_cast<QAbstractButton *>(box->defaultButton()))
                seen->defaultButton = button->text();
        }
        // Sends the key to the box itself, not to a button, so the answer depends on which button
        // is the default.
        if (press.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        // Compares the exact label, so a changed button text is not found and the box is rejected
        // below instead of staying open for good.
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == press)
                return button->click();
        }
        box->reject();
    });
}

// Answers the save question with Save, then the report as above.
void answerSaveThenReport(FMain *window, Seen *seen, const QString &press)
{
    // The report handler is queued only once the save question is up. Otherwise the question
    // itself would be the next modal and be taken for the report.
    ModalHelper::answerMessageBox(QMessageBox::Save,
                                  [window, seen, press](QMessageBox *) { answerReport(window, seen, press); });
}

QStringList configDirEntries()
{
    // Hidden files are listed so that a leftover work file under a dotted name would show up. QDir
    // leaves out FIFOs unless QDir::System is given, so the blocked tests also expect dhcpd.conf
    // alone while their FIFO exists.
    return QDir(Dhcp::ConfigDir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The line (from 1) of the rendered tree that holds `text`.
int renderedLine(FMain *window, const QByteArray &text)
{
    QByteArray bytes;
    QString reason;
    if (!WindowFixture::model(window)->render(&bytes, &reason))
        return -1;
    // The text must equal a whole line, indentation included. indexOf() gives -1 for no match, so
    // a missing line returns 0 and a failed rendering -1; callers can test for a result above 0.
    return bytes.split('\n').indexOf(text) + 1;
}

// dhcpd.conf including a FIFO nobody writes: the real dhcpd waits in its
// open() until it is killed.
const QByteArray Blocked = Office + "include \"/etc/dhcp/blocked\";\n";
// The same path stands in the include line of Blocked and in the text openBlocked() looks for, so
// the three have to change together.
const char *const BlockingFifo = "/etc/dhcp/blocked";

} // namespace

// The server's check of saves and of Server -> Check configuration, judged by
// the real dhcpd. The test has a network namespace of its own (loopback
// only), so no subnet is on a listening interface.
class TestFMainCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedSave_data();
    void refusedSave();
    void refusedSaveKeepsBarUntilAccepted();
    void acceptedSave();
    void saveWithoutServer();
    void knownRefusalSave_data();
    void knownRefusalSave();
    void checkConfiguration_data();
    void checkConfiguration();
    void startChecksTheSavedFile_data();
    void startChecksTheSavedFile();
    void failedServiceShowsItsLog();
    void blockedSaveKeepsTheWindowAnswering_data();
    void blockedSaveKeepsTheWindowAnswering();
    void blockedStartKeepsTheWindowAnswering();

private:
    // Text of the status bar label that tells the state of the service; empty if the label is not
    // found.
    QString serviceState(FMain *window) const;
    std::unique_ptr<FMain> openOffice(const QByteArray &config = Office);
    std::unique_ptr<FMain> openBlocked();
    QString statusMessage(FMain *window) const;

    WindowFixture fixture;
    QTemporaryDir journalDir;
};

void TestFMainCheck::initTestCase()
{
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
    QVERIFY(journalDir.isValid());
    // Mounted once for all tests. The variable has to name the same directory in which
    // failedServiceShowsItsLog() later reads the calls.
    QVERIFY(StandIns::install(QStringLiteral(FAKE_JOURNALCTL), QStringLiteral("/usr/bin/journalctl"), journalDir.path(),
                              {{"FAKE_JOURNAL_DIR", QFile::encodeName(journalDir.path())}}));
}

void TestFMainCheck::init()
{
    QVERIFY(fixture.resetFiles());
    // Some tests and data rows take the server away; this puts it back before the next one.
    QVERIFY2(fixture.setServerInstalled(true), "isc-dhcp-server is needed: the real dhcpd judges these tests");
}

void TestFMainCheck::cleanup()
{
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

std::unique_ptr<FMain> TestFMainCheck::openOffice(const QByteArray &config)
{
    // The file has to be complete before the window is built, because the window loads it while
    // opening. Null means it could not be written.
    if (!TestFiles::writeAll(Dhcp::ConfigFile, config))
        return nullptr;
    return fixture.makeWindow();
}

// The window does not read the FIFO either: it says so, once, and opens.
std::unique_ptr<FMain> TestFMainCheck::openBlocked()
{
    QString said;
    // The message appears while the window is being built, so its answer is queued before
    // openOffice(). The FIFO has to exist by then; the callers create it first.
    ModalHelper::answerMessageBox(QMessageBox::Ok, &said);
    auto window = openOffice(Blocked);
    if (!said.contains(QLatin1String("/etc/dhcp/blocked"))) {
        qWarning("no message about the FIFO: %s", qPrintable(said));
        return nullptr;
    }
    return window;
}

QString TestFMainCheck::statusMessage(FMain *window) const
{
    // The temporary message of the status bar, as opposed to the permanent label that
    // serviceState() reads.
    return window->findChild<QStatusBar *>(QStringLiteral("statusBar"))->currentMessage();
}

void TestFMainCheck::refusedSave_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("written");
    // An empty `press` makes answerReport() send Return, so this row proves that Cancel really is
    // what the keyboard triggers, not just what the box reports as its default.
    QTest::newRow("Return keeps the file (Cancel is the default)") << QString() << false;
    QTest::newRow("Cancel") << QStringLiteral("Cancel") << false;
    QTest::newRow("Save anyway") << QStringLiteral("Save anyway") << true;
}

void TestFMainCheck::refusedSave()
{
    QFETCH(QString, press);
    QFETCH(bool, written);

    auto window = openOffice();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    const QModelIndex subnet = WindowFixture::find(model, QStringLiteral("Subnet"));
    QVERIFY(subnet.isValid());
    // dhcpd knows no option named foo, so this single statement makes an otherwise valid file
    // refused.
    QVERIFY(model->addArbitraryParam({QStringLiteral("option"), QStringLiteral("foo"), QStringLiteral("1")}, subnet));
    // The expected line number comes from the tree as it would be written, so the test does not
    // depend on how the writer lays out the file. The four spaces are the indentation inside the
    // subnet.
    const int line = renderedLine(window.get(), "    option foo 1;");
    QVERIFY(line > 0);
    // Moves the selection away from the edit. If the refused statement is current later, the
    // report must have put it there.
    WindowFixture::tree(window.get())->setCurrentIndex(model->index(0, 0));

    Seen seen;
    answerSaveThenReport(window.get(), &seen, press);
    window->save();

    QVERIFY2(seen.text.contains(QStringLiteral("/etc/dhcp/dhcpd.conf line %1: unknown option dhcp.foo").arg(line)),
             qPrintable(seen.text));
    QVERIFY(seen.text.contains(QLatin1String("    option foo 1;")));
    QVERIFY(seen.detail.contains(QLatin1String("Configuration file errors encountered")));
    // The report has to speak of dhcpd.conf, the name the user knows, and not of a file with
    // .check- in its name.
    QVERIFY2(!seen.text.contains(QLatin1String(".check-")), qPrintable(seen.text));
    // The subnet is on no interface of this namespace: a warning in the same report.
    QVERIFY2(seen.text.contains(QLatin1String("Subnet 10.0.0.0/24 is on none of the listening interfaces")),
             qPrintable(seen.text));
    // Recorded while the report was open: the selection moved from the root to the refused
    // statement.
    QCOMPARE(seen.currentWords, (QStringList{"option", "foo", "1"}));
    QCOMPARE(seen.buttons.size(), 2);
    QVERIFY(seen.buttons.contains(QLatin1String("Save anyway")));
    QCOMPARE(seen.defaultButton, QStringLiteral("Cancel"));

    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile).contains("option foo 1;"), written);
    // The file must be the original byte for byte, not merely lack the new option.
    if (!written)
        QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), Office);
    // Only a save that was really written clears the modified state. After Cancel the edit is
    // still pending and can be saved again.
    QCOMPARE(model->isModified(), !written);
    QCOMPARE(WindowFixture::action(window.get(), "aSave")->isEnabled(), !written);
    QCOMPARE(configDirEntries(), QStringList{QStringLiteral("dhcpd.conf")});
}

// After "Save anyway" the file holds what the server refuses: a bar above
// the tree says so, in the server's words, until a save it accepts.
void TestFMainCheck::refusedSaveKeepsBarUntilAccepted()
{
    auto window = openOffice();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    auto *bar = window->findChild<QWidget *>(QStringLiteral("refusedSaveBar"));
    QVERIFY(bar);
    // The bar exists from the start and is merely hidden, so finding it says nothing yet; its
    // visibility is what counts.
    QVERIFY(!bar->isVisible());
    const QModelIndex subnet = WindowFixture::find(model, QStringLiteral("Subnet"));
    QVERIFY(model->addArbitraryParam({QStringLiteral("option"), QStringLiteral("foo"), QStringLiteral("1")}, subnet));
    // Has to be taken before saving, while the added line is known to be in the tree; the number
    // goes into the text expected on the bar.
    const int line = renderedLine(window.get(), "    option foo 1;");
    Seen seen;
    answerSaveThenReport(window.get(), &seen, QStringLiteral("Save anyway"));
    QVERIFY(window->save());
    QVERIFY(bar->isVisible());
    // The bar may hold several labels, so all texts are collected; contains() then asks for one
    // that equals the whole message.
    const QStringList texts = [bar] {
        QStringList all;
        for (const QLabel *label : bar->findChildren<QLabel *>())
            all << label->text();
        return all;
    }();
    QVERIFY2(texts.contains(QStringLiteral("The saved configuration is refused by the DHCP server: "
                                           "/etc/dhcp/dhcpd.conf line %1: unknown option dhcp.foo")
                                .arg(line)),
             qPrintable(texts.join('|')));
    // The window has just written the file itself, and that must not bring up configChangeBar as
    // well.
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("configChangeBar"))->isHidden());

    // Refused again but kept: the bar stays.
    const QModelIndex all = model->index(0, 0);
    QVERIFY(model->addArbitraryParam({QStringLiteral("option"), QStringLiteral("bar"), QStringLiteral("2")}, all));
    // Cancel leaves the file from the previous "Save anyway" on disk. That file is still a refused
    // one, so the bar remains right.
    answerSaveThenReport(window.get(), &seen, QStringLiteral("Cancel"));
    QVERIFY(!window->save());
    QVERIFY(bar->isVisible());

    for (const QString &name : {QStringLiteral("foo"), QStringLiteral("bar")}) {
        // Looked up anew in each round, because removing a statement can invalidate indexes taken
        // earlier.
        const QModelIndex option = WindowFixture::find(model, name);
        QVERIFY(option.isValid());
        model->removeStatement(option);
    }
    // Without foo and bar the server has nothing to refuse, so the save question is the only
    // dialog expected.
    ModalHelper::answerMessageBox(QMessageBox::Save);
    QVERIFY(window->save());
    QVERIFY(!bar->isVisible());
}

void TestFMainCheck::acceptedSave()
{
    auto window = openOffice();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    QVERIFY(model->addHost(QStringLiteral("scanner"), QStringLiteral("00:11:22:33:44:66"), QStringLiteral("10.0.0.50"),
                           model->index(0, 0)));
    // Only the save question is answered: warnings alone open no report and are just counted in
    // the status bar.
    ModalHelper::answerMessageBox(QMessageBox::Save);
    window->save();
    QVERIFY(TestFiles::readAll(Dhcp::ConfigFile).contains("host scanner"));
    QVERIFY(!model->isModified());
    // The server's own note on the host inside the subnet, the fixed
    // address in the range and the subnet without interface.
    QCOMPARE(statusMessage(window.get()),
             QStringLiteral("The DHCP server accepts the configuration, with 3 warning(s): "
                            "Server - Check configuration lists them"));
    QCOMPARE(configDirEntries(), QStringList{QStringLiteral("dhcpd.conf")});
}

void TestFMainCheck::saveWithoutServer()
{
    // Without dhcpd there is no verdict, and a missing verdict does not stop a save. The unknown
    // option that refusedSave() sees refused is therefore written here, with a note in the status
    // bar.
    QVERIFY(fixture.setServerInstalled(false));
    auto window = openOffice();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    const QModelIndex subnet = WindowFixture::find(model, QStringLiteral("Subnet"));
    QVERIFY(model->addArbitraryParam({QStringLiteral("option"), QStringLiteral("foo"), QStringLiteral("1")}, subnet));
    ModalHelper::answerMessageBox(QMessageBox::Save);
    window->save();
    QVERIFY(TestFiles::readAll(Dhcp::ConfigFile).contains("option foo 1;"));
    QCOMPARE(statusMessage(window.get()),
             QStringLiteral("The DHCP server could not check the file: /usr/sbin/dhcpd is not installed"));
}

void TestFMainCheck::knownRefusalSave_data()
{
    QTest::addColumn<QStringList>("declaration"); // added at the top
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("serverWords"); // empty: none to show

    // The window's own wording, expected unchanged whether or not dhcpd is there to confirm it.
    const QString emptyShared = QStringLiteral("Shared network lab holds no subnet: the DHCP server refuses a shared "
                                               "network without one. Add a subnet to it or remove it.");
    const QString keyWithoutAlgorithm = QStringLiteral("Key upd has no algorithm statement: the DHCP server cannot "
                                                       "read a key without its algorithm and its secret.");
    QTest::newRow("empty shared network")
        << QStringList{"shared-network", "lab"} << true << emptyShared << "empty shared-network decl";
    // With no server there are no words of its own to quote, but the report and its Cancel default
    // must still come.
    QTest::newRow("empty shared network, no server")
        << QStringList{"shared-network", "lab"} << false << emptyShared << "";
    // dhcpd crashes on it, which is no verdict at all.
    QTest::newRow("key without algorithm") << QStringList{"key", "upd"} << true << keyWithoutAlgorithm << "";
}

// What the server is known to refuse is said in plain words first, on the
// node to fix, also where the server cannot say it; Cancel writes nothing.
void TestFMainCheck::knownRefusalSave()
{
    QFETCH(QStringList, declaration);
    QFETCH(bool, installed);
    QFETCH(QString, message);
    QFETCH(QString, serverWords);

    QVERIFY(fixture.setServerInstalled(installed));
    auto window = openOffice();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    // Adds the bare declaration with nothing inside, which is exactly what makes both kinds
    // invalid: a shared network without a subnet, a key without an algorithm.
    QVERIFY(model->addArbitraryDeclaration(declaration, model->index(0, 0)));
    WindowFixture::tree(window.get())->setCurrentIndex(model->index(0, 0));

    Seen seen;
    answerSaveThenReport(window.get(), &seen, QStringLiteral("Cancel"));
    window->save();

    // The report is rich text, so the plain message has to be escaped before the search. A
    // position above 0 means that it was found and that something stands before it.
    const int said = seen.text.indexOf(message.toHtmlEscaped());
    QVERIFY2(said > 0, qPrintable(seen.text));
    if (serverWords.isEmpty()) {
        // The server's output is quoted in a pre element, so none may appear when the server had
        // nothing to say.
        QVERIFY2(!seen.text.contains(QLatin1String("<pre>")), qPrintable(seen.text));
    } else {
        // The plain explanation comes first and the server's own words after it.
        QVERIFY2(seen.text.indexOf(serverWords) > said, qPrintable(seen.text));
    }
    QCOMPARE(seen.currentWords, declaration);
    QVERIFY(seen.buttons.contains(QLatin1String("Save anyway")));
    QCOMPARE(seen.defaultButton, QStringLiteral("Cancel"));
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), Office);
    QVERIFY(model->isModified());
}

void TestFMainCheck::checkConfiguration_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("current");

    QTest::newRow("refused")
        << Office + "option foo 1;\n"
        << true << "Check configuration"
        << QStringList{"The DHCP server refuses this configuration",
                       // The file as read: the new line right after the office's lines.
                       QString("/etc/dhcp/dhcpd.conf line %1: unknown option dhcp.foo").arg(Office.count('\n') + 1)}
        << QStringList{"option", "foo", "1"};
    // Two hosts with one MAC address do not make dhcpd refuse the file, so this comes as a
    // warning. The later host, copy, becomes the current node.
    QTest::newRow("accepted with warnings")
        << Office + "host copy {\n    hardware ethernet 00:11:22:33:44:55;\n}\n"
        << true << "Check configuration"
        << QStringList{"The DHCP server accepts this configuration.",
                       "Warnings:", "Hosts printer and copy have the same MAC address 00:11:22:33:44:55",
                       "Subnet 10.0.0.0/24 is on none of the listening interfaces"}
        << QStringList{"host", "copy"};
    // There is no subnet and no host to warn about, so the selection stays on the root node. A
    // single expected text also tells the test that no warnings may appear.
    QTest::newRow("accepted") << QByteArray("authoritative;\n") << true << "Check configuration"
                              << QStringList{"The DHCP server accepts this configuration."}
                              << QStringList{"All network", ""};
    // The duplicate MAC address is found without dhcpd, so its warning is expected even though the
    // server's verdict is missing.
    QTest::newRow("server not installed")
        << Office + "host copy {\n    hardware ethernet 00:11:22:33:44:55;\n}\n"
        << false << "Check configuration"
        << QStringList{"The DHCP server could not check the configuration: /usr/sbin/dhcpd is not installed",
                       "Hosts printer and copy have the same MAC address 00:11:22:33:44:55"}
        << QStringList{"host", "copy"};
}

void TestFMainCheck::checkConfiguration()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, installed);
    QFETCH(QString, title);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, current);

    QVERIFY(fixture.setServerInstalled(installed));
    auto window = openOffice(config);
    Seen seen;
    // The check runs on the tree as loaded, with no save question before it, so the report is the
    // first dialog.
    answerReport(window.get(), &seen, QStringLiteral("OK"));
    WindowFixture::action(window.get(), "actionCheckConfiguration")->trigger();

    QCOMPARE(seen.title, title);
    for (const QString &text : texts)
        QVERIFY2(seen.text.contains(text), qPrintable(seen.text));
    // Rows that expect warnings list more than one text; with just one, the word must not occur at
    // all.
    if (texts.size() == 1)
        QVERIFY2(!seen.text.contains(QLatin1String("Warnings")), qPrintable(seen.text));
    QCOMPARE(seen.currentWords, current);
    // A check writes nothing and leaves the edits as they are.
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), config);
    QCOMPARE(configDirEntries(), QStringList{QStringLiteral("dhcpd.conf")});
    QVERIFY(!WindowFixture::model(window.get())->isModified());
}

QString TestFMainCheck::serviceState(FMain *window) const
{
    const QList<QLabel *> labels =
        window->findChild<QStatusBar *>(QStringLiteral("statusBar"))->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // The label is recognised by its indent of 5. If the window gives it another indent, this
        // returns an empty string and the waits on a state text run out.
        if (label->indent() == 5)
            return label->text();
    }
    return QString();
}

void TestFMainCheck::startChecksTheSavedFile_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("action");
    // Doubles as the switch between the two halves of the test: empty means a refusal box is
    // expected, anything else means the command must go through.
    QTest::addColumn<QString>("sent"); // the command systemctl got, empty for none
    QTest::addColumn<QString>("said"); // in the refusal box
    QTest::addColumn<QStringList>("current"); // the node to fix

    // Line 10 in the file; the writer would put it elsewhere.
    const QByteArray refused = Office + "option foo 1;\n";
    const QString unknown = QStringLiteral("/etc/dhcp/dhcpd.conf line 10: unknown option dhcp.foo");
    const QStringList foo{"option", "foo", "1"};
    QTest::newRow("start, refused") << "dead" << refused << "actionStartStopServer" << QString() << unknown << foo;
    // The important case: a running server must not be stopped for a restart when it could not
    // come up again with this file.
    QTest::newRow("restart while running, refused")
        << "running" << refused << "actionRestart" << QString() << unknown << foo;
    QTest::newRow("restart while stopped, refused")
        << "dead" << refused << "actionRestart" << QString() << unknown << foo;
    QTest::newRow("start after a failure, refused")
        << "failed" << refused << "actionStartStopServer" << QString() << unknown << foo;
    // dhcpd -t crashes on this file, and so would the server.
    QTest::newRow("restart while running, key without algorithm")
        << "running" << Office + "key upd {\n}\n"
        << "actionRestart" << QString() << "Key upd has no algorithm statement" << QStringList{"key", "upd"};
    // For an accepted file no box is expected, so the text and the node stay empty.
    QTest::newRow("start, accepted") << "dead" << Office << "actionStartStopServer"
                                     << "start" << QString() << QStringList();
    QTest::newRow("restart, accepted") << "running" << Office << "actionRestart"
                                       << "restart" << QString() << QStringList();
}

void TestFMainCheck::startChecksTheSavedFile()
{
    QFETCH(QString, state);
    QFETCH(QByteArray, config);
    QFETCH(QString, action);
    QFETCH(QString, sent);
    QFETCH(QString, said);
    QFETCH(QStringList, current);

    QVERIFY(fixture.setServiceState(state));
    auto window = openOffice(config);
    // The first status query runs in the background. Without this wait `before` could hold the
    // "Updating" text, to which the label need not return.
    QTRY_VERIFY(!serviceState(window.get()).contains(QLatin1String("Updating")));
    const QString before = serviceState(window.get());

    Seen seen;
    // Queued only for refused rows: an answer that no dialog uses would make cleanup() fail the
    // accepted ones.
    if (sent.isEmpty())
        answerReport(window.get(), &seen, QStringLiteral("OK"));
    WindowFixture::action(window.get(), action.toLatin1().constData())->trigger();
    if (sent.isEmpty()) {
        // trigger() returns before the check has finished, so the box comes up while this waits.
        // The handler fills all of `seen` in one go, so the other fields are ready once the text
        // is.
        QTRY_VERIFY(!seen.text.isEmpty());
        QVERIFY2(seen.text.contains(QLatin1String("neither stopped nor started")), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(said), qPrintable(seen.text));
        // The refused statement is the current node.
        QCOMPARE(seen.currentWords, current);
        // The label may change while the check runs, but has to come back to what it showed
        // before.
        QTRY_COMPARE(serviceState(window.get()), before);
        // Only status checks: nothing was stopped, started or restarted.
        for (const QString &call : fixture.serviceCalls().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QCOMPARE(call, QStringLiteral("2 [status] [isc-dhcp-server]"));
    } else {
        QTRY_COMPARE(serviceState(window.get()), QStringLiteral("DHCP-server is running"));
        QVERIFY2(fixture.serviceCalls().contains(QStringLiteral("2 [%1] [isc-dhcp-server]").arg(sent)),
                 qPrintable(fixture.serviceCalls()));
    }
}

void TestFMainCheck::failedServiceShowsItsLog()
{
    QVERIFY(fixture.setServiceState(QStringLiteral("failed")));
    QVERIFY(fixture.setServiceControl(QStringLiteral("start.fail"),
                                      "Job for isc-dhcp-server.service failed because the control process exited "
                                      "with error code.\n"));
    auto window = openOffice();
    QTRY_COMPARE(serviceState(window.get()), QStringLiteral("DHCP-server has failed"));
    QVERIFY(WindowFixture::action(window.get(), "actionStartStopServer")->isEnabled());
    // A failed service is not running, so the shared start and stop action must offer to start it.
    QCOMPARE(WindowFixture::action(window.get(), "actionStartStopServer")->text(), QStringLiteral("Start DHCP-server"));

    Seen seen;
    answerReport(window.get(), &seen, QStringLiteral("OK"));
    WindowFixture::action(window.get(), "actionStartStopServer")->trigger();
    QTRY_VERIFY(!seen.text.isEmpty());
    QVERIFY2(seen.text.startsWith(QLatin1String("Operation with DHCP-server failed\nJob for isc-dhcp-server.service")),
             qPrintable(seen.text));
    QVERIFY2(seen.detail.contains(QLatin1String("dhcpd.conf line 3: semicolon expected.")), qPrintable(seen.detail));
    // An exact match: one call, for this unit, limited to the last 20 lines and without a pager,
    // which would wait for a key.
    QCOMPARE(TestFiles::readAll(QDir(journalDir.path()).filePath(QStringLiteral("calls"))),
             QByteArray("-u isc-dhcp-server -n 20 --no-pager\n"));
    QTRY_COMPARE(serviceState(window.get()), QStringLiteral("DHCP-server has failed"));
    // Shows that the start was really sent, unlike in the refused rows of
    // startChecksTheSavedFile().
    QVERIFY(fixture.serviceCalls().contains(QLatin1String("2 [start] [isc-dhcp-server]")));
}

void TestFMainCheck::blockedSaveKeepsTheWindowAnswering_data()
{
    // The limit of 600 ms appears as "1 seconds" in the message, as whole seconds are shown.
    QTest::addColumn<int>("limit"); // ms
    QTest::addColumn<bool>("cancel"); // from the progress dialog
    QTest::addColumn<QString>("said"); // in the error box or the status bar

    // Ends before the progress dialog would show.
    QTest::newRow("past its time") << 600 << false
                                   << "The DHCP server did not finish checking the configuration: /usr/sbin/dhcpd "
                                      "did not finish within 1 seconds\nNothing was saved.";
    // The limit of a minute is far above the 10 seconds the test allows, so only the cancel can
    // end this check in time.
    QTest::newRow("cancelled") << 60000 << true << "The check was cancelled; nothing was saved.";
}

// The window paints and runs its timers while dhcpd waits; a check that
// does not end writes nothing.
void TestFMainCheck::blockedSaveKeepsTheWindowAnswering()
{
    QFETCH(int, limit);
    QFETCH(bool, cancel);
    QFETCH(QString, said);

    // The FIFO must exist before the window opens, as openBlocked() expects a message about it.
    // mkfifo() fails on a path that already exists.
    QCOMPARE(::mkfifo(BlockingFifo, 0600), 0);
    // Removes the FIFO also when a QVERIFY returns early, so the next row can create it again.
    const auto removeFifo = qScopeGuard([] { QFile::remove(QLatin1String(BlockingFifo)); });
    auto window = openBlocked();
    QVERIFY(window);
    // Has to be set before save(), which starts the check. Starting the service uses a separate
    // object, startCheck, with a limit of its own.
    window->findChild<DhcpdConfigCheck *>(QStringLiteral("configCheck"))->runner().setTimeout(limit);
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    // Gives the window an edit to save; the same edit must still be pending at the end.
    QVERIFY(model->addHost(QStringLiteral("scanner"), QStringLiteral("00:11:22:33:44:66"), QStringLiteral("10.0.0.50"),
                           model->index(0, 0)));

    Seen seen;
    QString progressText;
    // Capturing locals by reference works here because save() returns only after these dialogs
    // have closed.
    ModalHelper::answerMessageBox(QMessageBox::Save, [&](QMessageBox *) {
        if (!cancel)
            return answerReport(window.get(), &seen, QStringLiteral("OK"));
        ModalHelper::onNextModal([&](QWidget *modal) {
            auto *progress = qobject_cast<QProgressDialog *>(modal);
            if (!progress) {
                modal->close();
                return;
            }
            // Read before the click, because cancelling ends the check and with it the dialog.
            progressText = progress->labelText();
            progress->findChild<QPushButton *>()->click();
        });
    });
    QElapsedTimer took;
    took.start();
    // Created right before save(), so that the slow opening of the window does not count as a gap.
    const LoopGap gap;
    QVERIFY(!window->save());
    // The check blocks for as long as the limit allows, yet the event loop must keep turning. A
    // gap above the bound would mean that the window had waited for dhcpd without handling events.
    QVERIFY2(gap.worst() <= LoopGap::Bound,
             qPrintable(QStringLiteral("the window stood still for %1 ms").arg(gap.worst())));
    QVERIFY2(took.elapsed() < 10000, qPrintable(QString::number(took.elapsed())));
    // A cancel is the user's own choice and is noted in the status bar only; running out of time
    // opens an error box.
    if (cancel) {
        QCOMPARE(progressText, QStringLiteral("The DHCP server is checking the configuration..."));
        QCOMPARE(statusMessage(window.get()), said);
    } else {
        QCOMPARE(seen.title, QStringLiteral("Error"));
        QCOMPARE(seen.text, said);
    }
    // With no verdict the old file stays as it was, unlike in saveWithoutServer(), where the check
    // could not even begin.
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), Blocked);
    QVERIFY(model->isModified());
    QCOMPARE(configDirEntries(), QStringList{QStringLiteral("dhcpd.conf")});
}

void TestFMainCheck::blockedStartKeepsTheWindowAnswering()
{
    QCOMPARE(::mkfifo(BlockingFifo, 0600), 0);
    const auto removeFifo = qScopeGuard([] { QFile::remove(QLatin1String(BlockingFifo)); });
    QVERIFY(fixture.setServiceState(QStringLiteral("dead")));
    auto window = openBlocked();
    QVERIFY(window);
    // startCheck is the object behind the start action; changing configCheck here would leave this
    // check with its normal limit.
    window->findChild<DhcpdConfigCheck *>(QStringLiteral("startCheck"))->runner().setTimeout(600);
    // Waits for the first status query to end, so that the label's later return to this text means
    // something.
    QTRY_COMPARE(serviceState(window.get()), QStringLiteral("DHCP-server is stopped"));

    Seen seen;
    answerReport(window.get(), &seen, QStringLiteral("OK"));
    const LoopGap gap;
    WindowFixture::action(window.get(), "actionStartStopServer")->trigger();
    // Unlike save(), this action returns while the check is still running, and its progress is
    // shown in the status bar instead of a dialog.
    QTRY_COMPARE(statusMessage(window.get()), QStringLiteral("The DHCP server is checking the configuration..."));
    // Allows 10 seconds in place of the default 5, well above the 600 ms limit, so a slow machine
    // does not fail the test.
    QTRY_VERIFY_WITH_TIMEOUT(!seen.text.isEmpty(), 10000);
    QVERIFY2(gap.worst() <= LoopGap::Bound,
             qPrintable(QStringLiteral("the window stood still for %1 ms").arg(gap.worst())));
    QCOMPARE(seen.text,
             QStringLiteral("The DHCP server did not finish checking /etc/dhcp/dhcpd.conf (/usr/sbin/dhcpd "
                            "did not finish within 1 seconds), so the server was neither stopped nor "
                            "started."));
    // An unfinished check counts as a reason not to start: the state is unchanged, and the
    // recorded calls below must all be status queries.
    QTRY_COMPARE(serviceState(window.get()), QStringLiteral("DHCP-server is stopped"));
    for (const QString &call : fixture.serviceCalls().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QCOMPARE(call, QStringLiteral("2 [status] [isc-dhcp-server]"));
    QCOMPARE(configDirEntries(), QStringList{QStringLiteral("dhcpd.conf")});
}

QTEST_MAIN(TestFMainCheck)
#include "tst_fmaincheck.moc"
