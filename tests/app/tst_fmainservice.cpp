#include "modalhelper.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "dialogs/interfacesdialog.h"
#include "paths/paths.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

// The window's service controls against the stand-in systemctl.
class TestFMainService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs slots by name: the rows from the slot ending in _data are fed one by one to
    // the slot without that ending, with init() and cleanup() around each row.
    void stateAtStart_data();
    void stateAtStart();
    void startStopFollowsTheService();
    void busyWhileACommandRuns();
    void failedStartShowsError();
    void failedRestartShowsStateBehindItsBox();
    void stateStaysInSightAfterSave();
    void restartIsAlwaysAvailable_data();
    void restartIsAlwaysAvailable();
    void interfacesSaveQuestion_data();
    void interfacesSaveQuestion();
    void windowAnswersWhileStatusStalls();
    void unknownStatusIsNoDeadEnd();

private:
    static QString status(FMain *window);

    WindowFixture fixture;
};

// Runs once before all tests; if a check fails here, Qt Test runs none of the test functions.
void TestFMainService::initTestCase()
{
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

// Runs before each test and each data row, so a delay, failure or state set by one test does not
// reach the next.
void TestFMainService::init()
{
    QVERIFY(fixture.resetFiles());
}

// An armed answer whose dialog never came up fails the test here, even when the checks in its own
// body passed.
void TestFMainService::cleanup()
{
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

QString TestFMainService::status(FMain *window)
{
    const QList<QLabel *> labels =
        window->findChild<QStatusBar *>(QStringLiteral("statusBar"))->findChildren<QLabel *>();
    // The label is recognised by its indent of 5 alone. If the window changes that indent, this
    // lookup and the loop in stateStaysInSightAfterSave() both stop finding it.
    for (QLabel *label : labels) {
        if (label->indent() == 5)
            return label->text();
    }
    // A text no window shows, so a missing label fails the comparison with a readable message
    // instead of crashing on a null pointer.
    return QStringLiteral("<no status label>");
}

// Dead and failed differ in the label only: from both the action offers a start, and only a
// running server offers a stop.
void TestFMainService::stateAtStart_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("running") << "running"
                             << "DHCP-server is running"
                             << "Stop DHCP-server";
    QTest::newRow("dead") << "dead"
                          << "DHCP-server is stopped"
                          << "Start DHCP-server";
    QTest::newRow("failed") << "failed"
                            << "DHCP-server has failed"
                            << "Start DHCP-server";
}

void TestFMainService::stateAtStart()
{
    QFETCH(QString, state);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QVERIFY(fixture.setServiceState(state));
    auto window = fixture.makeWindow();
    QAction *startStop = WindowFixture::action(window.get(), "actionStartStopServer");
    // The first status check is still under way when the window is made, so this retries; once the
    // label is right, the action must already match it, which the plain checks below rely on.
    QTRY_COMPARE(status(window.get()), label);
    QVERIFY(startStop->isEnabled());
    QCOMPARE(startStop->text(), text);
    QCOMPARE(startStop->toolTip(), text);
}

void TestFMainService::startStopFollowsTheService()
{
    auto window = fixture.makeWindow();
    QAction *startStop = WindowFixture::action(window.get(), "actionStartStopServer");
    // No state was set here: after resetFiles() the service counts as stopped.
    QTRY_COMPARE(status(window.get()), QStringLiteral("DHCP-server is stopped"));
    // Goes through the keyboard shortcut rather than the action; on a stopped service it has to
    // end in a start command.
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(startStop->text(), QStringLiteral("Stop DHCP-server"));
    QCOMPARE(status(window.get()), QStringLiteral("DHCP-server is running"));
    QVERIFY(fixture.serviceCalls().contains(QStringLiteral("[start] [isc-dhcp-server]")));
    startStop->trigger();
    QTRY_COMPARE(startStop->text(), QStringLiteral("Start DHCP-server"));
    QCOMPARE(status(window.get()), QStringLiteral("DHCP-server is stopped"));
    QVERIFY(fixture.serviceCalls().contains(QStringLiteral("[stop] [isc-dhcp-server]")));
}

void TestFMainService::busyWhileACommandRuns()
{
    auto window = fixture.makeWindow();
    QAction *startStop = WindowFixture::action(window.get(), "actionStartStopServer");
    QTRY_VERIFY(startStop->isEnabled());
    // Set only after the window has settled and before the trigger, so that the start is still
    // running when the next lines look at the busy state.
    QVERIFY(fixture.setServiceControl(QStringLiteral("start.delay"), "1\n"));
    startStop->trigger();
    // No retry here: the action has to be disabled by the time trigger() returns, or a second
    // click could send another command.
    QVERIFY(!startStop->isEnabled());
    QVERIFY(WindowFixture::action(window.get(), "actionRestart")->isEnabled());
    QCOMPARE(status(window.get()), QStringLiteral("Updating DHCP-server status..."));
    QTRY_VERIFY_WITH_TIMEOUT(startStop->isEnabled(), 10000);
    QCOMPARE(startStop->text(), QStringLiteral("Stop DHCP-server"));
}

void TestFMainService::failedStartShowsError()
{
    auto window = fixture.makeWindow();
    QAction *startStop = WindowFixture::action(window.get(), "actionStartStopServer");
    QTRY_VERIFY(startStop->isEnabled());
    // The text in this file is what the failing start reports; part of it must turn up in the
    // error box.
    QVERIFY(fixture.setServiceControl(QStringLiteral("start.fail"),
                                      "Job for isc-dhcp-server.service failed because the control process exited.\n"));
    QString text, title;
    // Armed before the trigger. Both strings stay empty until the box opens, so waiting for the
    // title below is also waiting for the box.
    ModalHelper::answerMessageBox(QMessageBox::Ok, &text, &title);
    startStop->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(title, QStringLiteral("Error"), 10000);
    QVERIFY2(text.startsWith(QStringLiteral("Operation with DHCP-server failed\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("control process exited")), qPrintable(text));
    QTRY_VERIFY(startStop->isEnabled());
    QCOMPARE(startStop->text(), QStringLiteral("Start DHCP-server"));
}

// The failure's box waits for the state it left: behind it the status bar
// already says whether the server runs.
void TestFMainService::failedRestartShowsStateBehindItsBox()
{
    QVERIFY(fixture.setServiceState(QStringLiteral("failed")));
    auto window = fixture.makeWindow();
    QTRY_COMPARE(status(window.get()), QStringLiteral("DHCP-server has failed"));
    QVERIFY(fixture.setServiceControl(QStringLiteral("start.fail"),
                                      "Job for isc-dhcp-server.service failed because the control process exited.\n"));
    QString behindBox;
    // The label is read while the box is still open; reading it after the box closed would not
    // show what the user saw behind it.
    ModalHelper::answerMessageBox(QMessageBox::Ok, [&](QMessageBox *) { behindBox = status(window.get()); });
    WindowFixture::action(window.get(), "actionRestart")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!behindBox.isEmpty(), 10000);
    QCOMPARE(behindBox, QStringLiteral("DHCP-server has failed"));
    QCOMPARE(status(window.get()), behindBox);
}

// A save's message in the status bar leaves the server's state in view.
void TestFMainService::stateStaysInSightAfterSave()
{
    QVERIFY(fixture.setServiceState(QStringLiteral("running")));
    auto window = fixture.makeWindow();
    QTRY_COMPARE(status(window.get()), QStringLiteral("DHCP-server is running"));
    auto *bar = window->findChild<QStatusBar *>(QStringLiteral("statusBar"));
    // The message lasts 20 seconds, so it does not time out during the visibility checks that
    // follow.
    bar->showMessage(QStringLiteral("The DHCP server accepts the configuration"), 20000);
    QLabel *label = nullptr;
    // The same search as in status(), repeated because the widget itself is needed to ask whether
    // it is visible.
    for (QLabel *candidate : bar->findChildren<QLabel *>()) {
        if (candidate->indent() == 5)
            label = candidate;
    }
    QVERIFY(label);
    // QStatusBar hides its normal widgets while a temporary message shows and keeps permanent
    // ones, so having the right text is not enough.
    QVERIFY(label->isVisible());
    QCOMPARE(bar->currentMessage(), QStringLiteral("The DHCP server accepts the configuration"));
    WindowFixture::action(window.get(), "actionRestart")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(status(window.get()), QStringLiteral("DHCP-server is running"), 10000);
    QVERIFY(label->isVisible());
}

void TestFMainService::restartIsAlwaysAvailable_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("command");
    // The command depends on the state: a running service gets restart, a stopped one gets start.
    QTest::newRow("running") << "running"
                             << "[restart] [isc-dhcp-server]";
    QTest::newRow("stopped: starts it") << "dead"
                                        << "[start] [isc-dhcp-server]";
}

void TestFMainService::restartIsAlwaysAvailable()
{
    QFETCH(QString, state);
    QFETCH(QString, command);
    QVERIFY(fixture.setServiceState(state));
    auto window = fixture.makeWindow();
    QAction *restart = WindowFixture::action(window.get(), "actionRestart");
    QAction *startStop = WindowFixture::action(window.get(), "actionStartStopServer");
    QTRY_VERIFY(startStop->isEnabled());
    restart->trigger();
    QVERIFY(restart->isEnabled());
    // The command is sent asynchronously, so the call log is polled; on a timeout the whole log is
    // printed.
    QTRY_VERIFY2(fixture.serviceCalls().contains(command), qPrintable(fixture.serviceCalls()));
    QTRY_VERIFY(startStop->isEnabled());
    QCOMPARE(startStop->text(), QStringLiteral("Stop DHCP-server"));
}

void TestFMainService::interfacesSaveQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("save") << int(QMessageBox::Save) << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
}

void TestFMainService::interfacesSaveQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, written);
    auto window = fixture.makeWindow();
    const QByteArray before = TestFiles::readAll(Dhcp::DefaultsFile);
    QString chosen, question, explanation;
    // Two handlers are nested: the outer one works the interfaces dialog, and inside it the inner
    // one is armed for the question that accept() raises, so it has to come before accept().
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<InterfacesDialog *>(modal);
        // QVERIFY returns from the function it stands in, here the lambda: a failure is recorded,
        // but the test body goes on after trigger().
        QVERIFY(dialog);
        const QList<QCheckBox *> boxes = dialog->findChildren<QCheckBox *>();
        QVERIFY(!boxes.isEmpty());
        boxes.first()->setChecked(true);
        // Taken from the dialog before accept(). With lo chosen, a save must leave
        // INTERFACESv4="lo" in the defaults file, while a cancel must leave the file byte for byte
        // as before.
        chosen = dialog->interfaceSelection().key(true);
        ModalHelper::answerMessageBox(QMessageBox::StandardButton(answer), [&](QMessageBox *box) {
            question = box->text();
            explanation = box->informativeText();
        });
        dialog->accept();
    });
    WindowFixture::action(window.get(), "actionInterfaces")->trigger();
    // Compared without a retry, so trigger() must not return before the question has been
    // answered.
    QCOMPARE(question, QStringLiteral("Current configuration in file will be rewrited.\nDo you want to save changes?"));
    QCOMPARE(explanation,
             QStringLiteral("The interfaces are written to /etc/default/isc-dhcp-server; a restart of the "
                            "DHCP server applies them."));
    const QByteArray after = TestFiles::readAll(Dhcp::DefaultsFile);
    if (written)
        QVERIFY2(after.contains(QByteArray("INTERFACESv4=\"" + chosen.toUtf8() + "\"")), after.constData());
    else
        QCOMPARE(after, before);
}

// The old window appeared only after systemctl answered; now it is there at
// once, busy until the answer, and Restart waits for it instead of failing.
void TestFMainService::windowAnswersWhileStatusStalls()
{
    // Has to be set before makeWindow(), since the window asks for the status as it starts.
    QVERIFY(fixture.setServiceControl(QStringLiteral("status.delay"), "4\n"));
    QElapsedTimer elapsed;
    elapsed.start();
    auto window = fixture.makeWindow();
    QVERIFY2(elapsed.elapsed() < 3000, QByteArray::number(elapsed.elapsed()).constData());
    QAction *startStop = WindowFixture::action(window.get(), "actionStartStopServer");
    QAction *restart = WindowFixture::action(window.get(), "actionRestart");
    QCOMPARE(status(window.get()), QStringLiteral("Updating DHCP-server status..."));
    QVERIFY(!startStop->isEnabled());
    QVERIFY(restart->isEnabled());

    // The ticker measures whether the event loop stays free: at 50 ms a tick, the 20 ticks
    // required below take at least one second of turning. A window that blocked on systemctl would
    // starve it.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(50);
    // Triggered while the first status check is pending. That check then reports a stopped
    // service, so the restart goes out as start, which gives the exact order status, start, status
    // in the log.
    restart->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(startStop->text(), QStringLiteral("Stop DHCP-server"), 15000);
    QVERIFY(startStop->isEnabled());
    QCOMPARE(status(window.get()), QStringLiteral("DHCP-server is running"));
    QVERIFY2(ticks >= 20, QByteArray::number(ticks).constData());
    // One status check served the start-up and the restart.
    QCOMPARE(
        fixture.serviceCalls(),
        QStringLiteral("2 [status] [isc-dhcp-server]\n2 [start] [isc-dhcp-server]\n2 [status] [isc-dhcp-server]\n"));
}

void TestFMainService::unknownStatusIsNoDeadEnd()
{
    QVERIFY(fixture.setServiceControl(QStringLiteral("status.output"), "isc-dhcp-server: state=started\n"));
    QString text, title;
    // Armed before the window exists, because the failing check belongs to its start-up and no
    // click comes before the box.
    ModalHelper::answerMessageBox(QMessageBox::Ok, &text, &title);
    auto window = fixture.makeWindow();
    QAction *startStop = WindowFixture::action(window.get(), "actionStartStopServer");
    QTRY_COMPARE_WITH_TIMEOUT(title, QStringLiteral("Error"), 10000);
    QCOMPARE(text, QStringLiteral("Checking DHCP-server status failed\nisc-dhcp-server: state=started"));
    QTRY_COMPARE(status(window.get()), QStringLiteral("DHCP-server status is unknown"));
    // With an unknown state the action stays usable and offers a start, so the user can still act.
    QVERIFY(startStop->isEnabled());
    QCOMPARE(startStop->text(), QStringLiteral("Start DHCP-server"));

    // systemctl answers properly again: the next command runs.
    QVERIFY(QFile::remove(fixture.serviceControlPath(QStringLiteral("status.output"))));
    startStop->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(startStop->text(), QStringLiteral("Stop DHCP-server"), 10000);
    QCOMPARE(status(window.get()), QStringLiteral("DHCP-server is running"));
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestFMainService)
#include "tst_fmainservice.moc"
