#include "paths/paths.h"
#include "privatemounts.h"
#include "service/dhcpservermanager.h"
#include "standins.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <signal.h>
#include <sys/types.h>

#include <cerrno>

using States = DhcpServerManager::ServerStates;

namespace {

// Entries of the calls file are compared in full with these strings, so a different verb, unit
// name or argument list makes a test fail.
const QString Status = QStringLiteral("2 [status] [isc-dhcp-server]");
const QString Start = QStringLiteral("2 [start] [isc-dhcp-server]");
const QString Stop = QStringLiteral("2 [stop] [isc-dhcp-server]");
const QString Restart = QStringLiteral("2 [restart] [isc-dhcp-server]");

// The part after "state: " has to be the enum key exactly, since watch() builds the event from the
// key's name.
const QString Busy = QStringLiteral("state: ServerBusy");
const QString Running = QStringLiteral("state: ServerRunning");
const QString Stopped = QStringLiteral("state: ServerStopped");
const QString Unknown = QStringLiteral("state: ServerUnknown");
const QString Failed = QStringLiteral("state: ServerFailed");
const QString AlreadyExecutes = QStringLiteral("error: Some operation with DHCP-server already executes");
// This and CheckFailed end in a newline because the detail follows on the next line. Rows append
// the expected detail, or Any where its wording does not matter.
const QString OperationFailed = QStringLiteral("error: Operation with DHCP-server failed\n");
const QString CheckFailed = QStringLiteral("error: Checking DHCP-server status failed\n");
// An expected event ending in this matches any event that starts like it.
const QString Any = QStringLiteral("…");

const QString JobFailed =
    QStringLiteral("Job for isc-dhcp-server.service failed because the control process exited with error code.\n"
                   "See \"systemctl status isc-dhcp-server.service\" and \"journalctl -xeu isc-dhcp-server.service\" "
                   "for details.");
const QString NoSystemd =
    QStringLiteral("System has not been booted with systemd as init system (PID 1). Can't operate.\n"
                   "Failed to connect to bus: Host is down");

// Upper limit in milliseconds for the waiting macros. They return as soon as the condition holds,
// so a generous value costs time only when a test fails.
const int OperationWait = 15000;

} // namespace

// The manager against a stand-in at /usr/bin/systemctl (tests/service/systemctl).
class TestDhcpServerManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void runningServersShown_data();
    void runningServersShown();
    void startupCheck_data();
    void startupCheck();
    void statusOutput_data();
    void statusOutput();
    void statusDoesNotBlock();
    void statusCrash();
    void statusTimeout();
    void changingServiceIsAskedAgain();
    void operations_data();
    void operations();
    void secondRequestWhileBusy_data();
    void secondRequestWhileBusy();
    void requestWaitsForTheCheck();
    void commandNotStarted();
    void absolutePathAndMinimalEnvironment();
    void destroyedWhileChecking();

private:
    void watch(DhcpServerManager &manager);
    void settle(DhcpServerManager &manager);
    void setFile(const QString &name, const QString &content);
    void applyKnobs(const QStringList &knobs);
    QStringList calls() const;
    bool eventsMatch(const QStringList &expected) const;
    pid_t hungPid(const QString &command) const;

    // Bound over the directory of the defaults file, so tests can rewrite that file at its real
    // path.
    QTemporaryDir etcDefault;
    QTemporaryDir etcDhcp;
    // Carries data both ways: knobs such as state or status.delay go in, while calls, env and the
    // .pid files come out.
    QTemporaryDir stateDir;
    QTemporaryDir scratch;
    // Signals in the order they were emitted, as text. Tests compare the whole list, so an extra
    // signal fails as surely as a missing one.
    QStringList events;
};

void TestDhcpServerManager::initTestCase()
{
    // The manager reads the defaults file on construction; give it a copy.
    QVERIFY(etcDefault.isValid() && stateDir.isValid() && scratch.isValid());
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("service/isc-dhcp-server")),
                        etcDefault.filePath(QStringLiteral("isc-dhcp-server"))));
    QVERIFY(PrivateMounts::bind(etcDefault.path(), QFileInfo(Dhcp::DefaultsFile).absolutePath()));
    // Whether a dhcpd6.conf is there is the test's, not the host's.
    QVERIFY(etcDhcp.isValid() && PrivateMounts::bind(etcDhcp.path(), QFileInfo(Dhcp::Config6File).absolutePath()));
    QVERIFY(StandIns::install(QStringLiteral(FAKE_SYSTEMCTL), QStringLiteral("/usr/bin/systemctl"), scratch.path(),
                              {{"FAKE_SYSTEMCTL_DIR", QFile::encodeName(stateDir.path())}}));
    QVERIFY(StandIns::install(QStringLiteral(FAKE_JOURNALCTL), QStringLiteral("/usr/bin/journalctl"), scratch.path(),
                              {{"FAKE_JOURNAL_DIR", QFile::encodeName(scratch.path())}}));
}

void TestDhcpServerManager::init()
{
    // Qt runs init() before every test function and every data row. Without the clearing, a
    // status.hang or start.fail from one row would still act in the next.
    const QStringList leftovers = QDir(stateDir.path()).entryList(QDir::Files);
    for (const QString &name : leftovers)
        QVERIFY(QFile::remove(stateDir.filePath(name)));
    QVERIFY(QFile::setPermissions(QStringLiteral("/usr/bin/systemctl"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                      | QFile::ExeOther));
    events.clear();
}

// Has to be called before the request under test, since signals emitted earlier are not recorded.
// Manager and test object live in one thread, so the lambdas run during the emit and the list
// keeps the order of emission.
void TestDhcpServerManager::watch(DhcpServerManager &manager)
{
    connect(&manager, &DhcpServerManager::information, this,
            [this](const QString &text) { events << QStringLiteral("information: ") + text; });
    connect(&manager, &DhcpServerManager::error, this,
            [this](const QString &text) { events << QStringLiteral("error: ") + text; });
    // A failed command's message comes with the journal's last lines.
    connect(&manager, &DhcpServerManager::operationFailed, this, [this](const QString &text, const QString &log) {
        events << QStringLiteral("error: ") + text;
        // The journal text is recorded only when the expected line is missing from it. A correct
        // log therefore adds no event, and a wrong one makes the list too long and shows its
        // content in the failure message.
        if (!log.contains(QLatin1String("Failed to start isc-dhcp-server.service")))
            events << QStringLiteral("log: ") + log;
    });
    connect(&manager, &DhcpServerManager::serverStateChanged, this, [this](States state) {
        events << QStringLiteral("state: ") + QMetaEnum::fromType<States>().valueToKey(state);
    });
}

// The first state of a fresh manager, then a clean record.
void TestDhcpServerManager::settle(DhcpServerManager &manager)
{
    // A new manager already counts as busy, so this waits for the first answer whatever it is;
    // ServerUnknown ends the wait too. Afterwards a further check or request starts with a Busy
    // event, which the first check does not send.
    manager.checkRunning();
    QTRY_VERIFY_WITH_TIMEOUT(manager.serverState() != DhcpServerManager::ServerBusy, OperationWait);
    QTest::qWait(50); // a message that follows the state
    events.clear();
    // Drops the Status call of the start-up check, so calls() later lists just what the request
    // caused. The result is ignored because the file is absent when systemctl could not be run.
    QFile::remove(stateDir.filePath(QStringLiteral("calls")));
}

void TestDhcpServerManager::setFile(const QString &name, const QString &content)
{
    // A failing QVERIFY leaves just this helper: the failure is recorded, but the caller goes on.
    // Empty content still creates the file, which is enough for knobs such as status.hang that
    // work by being there.
    QVERIFY(TestFiles::writeAll(stateDir.filePath(name), content.toUtf8()));
}

// Each knob is "file=content" for the stand-in's state directory.
void TestDhcpServerManager::applyKnobs(const QStringList &knobs)
{
    for (const QString &knob : knobs) {
        // Splits at the first '=', so the content may hold more of them. "state=running" gives 5,
        // hence the name "state" and the content "running"; "dhcpd6.dead=" gives an empty file. A
        // missing '=' (-1) or an empty name (0) fails the check below.
        const int eq = knob.indexOf(QLatin1Char('='));
        QVERIFY2(eq > 0, qPrintable(knob));
        setFile(knob.left(eq), knob.mid(eq + 1));
    }
}

QStringList TestDhcpServerManager::calls() const
{
    // Before the first call there is no such file, and startupCheck() relies on that reading as an
    // empty list. Skipping empty parts drops the piece after the final newline.
    const QString text = QString::fromUtf8(TestFiles::readAll(stateDir.filePath(QStringLiteral("calls"))));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool TestDhcpServerManager::eventsMatch(const QStringList &expected) const
{
    // Sizes are compared first, which also keeps events.at(i) in range below.
    if (events.size() != expected.size())
        return false;
    for (int i = 0; i < expected.size(); ++i) {
        const QString &want = expected.at(i);
        const bool prefix = want.endsWith(Any);
        // chopped(1) takes off the ellipsis, and the size check asks for at least one character in
        // its place. With a prefix of 40 characters want has 41, so an event of exactly 40, a
        // message without any detail, does not match.
        if (prefix ? !(events.at(i).startsWith(want.chopped(1)) && events.at(i).size() >= want.size())
                   : events.at(i) != want)
            return false;
    }
    return true;
}

// Returns 0 while the file is missing, empty or not a number. Callers must see a value above 0
// before they pass it to kill(), where 0 would mean the test's own process group.
pid_t TestDhcpServerManager::hungPid(const QString &command) const
{
    const QByteArray text = TestFiles::readAll(stateDir.filePath(command + QStringLiteral(".pid"))).trimmed();
    return pid_t(text.toInt());
}

void TestDhcpServerManager::runningServersShown_data()
{
    QTest::addColumn<QByteArray>("defaults");
    QTest::addColumn<bool>("config6");
    QTest::addColumn<bool>("dhcpv6Dead");
    QTest::addColumn<QString>("text");

    QTest::newRow("IPv4 only") << QByteArray("INTERFACESv4=\"eth0\"\nINTERFACESv6=\"\"\n") << true << false
                               << "DHCP-server is running";
    // Has the same defaults as the next row; the presence of dhcpd6.conf alone decides whether the
    // IPv6 server is expected as well. IPv4 on its own is not named in the text.
    QTest::newRow("neither set, no dhcpd6.conf")
        << QByteArray("INTERFACESv4=\"\"\nINTERFACESv6=\"\"\n") << false << false << "DHCP-server is running";
    QTest::newRow("neither set: both") << QByteArray("INTERFACESv4=\"\"\nINTERFACESv6=\"\"\n") << true << false
                                       << "DHCP-server is running (IPv4 and IPv6)";
    QTest::newRow("both set") << QByteArray("INTERFACESv4=\"eth0\"\nINTERFACESv6=\"eth1\"\n") << true << false
                              << "DHCP-server is running (IPv4 and IPv6)";
    QTest::newRow("IPv6 only") << QByteArray("INTERFACESv4=\"\"\nINTERFACESv6=\"eth1\"\n") << true << false
                               << "DHCP-server is running (IPv6)";
    // Both servers are configured here, but the knob makes the DHCPv6 one look dead. The state
    // stays ServerRunning, and just the text tells the difference.
    QTest::newRow("the DHCPv6 server died") << QByteArray("INTERFACESv4=\"eth0\"\nINTERFACESv6=\"eth1\"\n") << true
                                            << true << "DHCP-server is running (IPv4), the DHCPv6 server is not";
    // The older variable still starts the IPv4 server alone.
    QTest::newRow("INTERFACES of old") << QByteArray("INTERFACES=\"eth0\"\n") << true << false
                                       << "DHCP-server is running";
}

// The init script runs dhcpd -4, dhcpd -6 or both in the one unit; the
// state says which of those it started run.
void TestDhcpServerManager::runningServersShown()
{
    QFETCH(QByteArray, defaults);
    QFETCH(bool, config6);
    QFETCH(bool, dhcpv6Dead);
    QFETCH(QString, text);

    // Runs on every way out, including the early return of a failed QVERIFY. It is declared before
    // the manager and so runs after the manager is destroyed.
    const auto restore = qScopeGuard([this] {
        // Not checked, because rows without a dhcpd6.conf have nothing to remove.
        QFile::remove(Dhcp::Config6File);
        // QFile::copy() does not overwrite an existing file, so the row's version has to go first.
        QVERIFY(QFile::remove(Dhcp::DefaultsFile));
        QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("service/isc-dhcp-server")), Dhcp::DefaultsFile));
    });
    // Must be in place before the manager is constructed, because the constructor reads it.
    QVERIFY(TestFiles::writeAll(Dhcp::DefaultsFile, defaults));
    if (config6)
        QVERIFY(TestFiles::writeAll(Dhcp::Config6File, "subnet6 2001:db8::/64 {\n}\n"));
    applyKnobs({"state=running"});
    if (dhcpv6Dead)
        applyKnobs({"dhcpd6.dead="});
    DhcpServerManager manager;
    watch(manager);
    manager.checkRunning();
    QTRY_VERIFY_WITH_TIMEOUT(eventsMatch({Running}), OperationWait);
    QCOMPARE(manager.serverStateText(), text);
    QVERIFY(manager.isRunning());
}

void TestDhcpServerManager::startupCheck_data()
{
    QTest::addColumn<QStringList>("knobs");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("text");

    const QString unknown = QStringLiteral("DHCP-server status is unknown");
    QTest::newRow("running") << QStringList{"state=running"} << true << QStringList{Running}
                             << "DHCP-server is running";
    QTest::newRow("stopped") << QStringList{"state=dead"} << true << QStringList{Stopped} << "DHCP-server is stopped";
    QTest::newRow("failed") << QStringList{"state=failed"} << true << QStringList{Failed} << "DHCP-server has failed";
    // The state changes before the error is reported, so a slot handling the error already finds
    // ServerUnknown.
    QTest::newRow("unit not installed") << QStringList{"state=missing"} << true
                                        << QStringList{Unknown,
                                                       CheckFailed + "Unit isc-dhcp-server.service could not be found."}
                                        << unknown;
    QTest::newRow("no systemd") << QStringList{"status.stderr=" + NoSystemd} << true
                                << QStringList{Unknown, CheckFailed + NoSystemd} << unknown;
    QTest::newRow("systemctl not executable")
        << QStringList() << false << QStringList{Unknown, CheckFailed + Any} << unknown;
    QTest::newRow("still starting") << QStringList{"state=activating"} << true
                                    << QStringList{Unknown, CheckFailed + Any} << unknown;
}

void TestDhcpServerManager::startupCheck()
{
    QFETCH(QStringList, knobs);
    QFETCH(bool, executable);
    QFETCH(QStringList, expected);
    QFETCH(QString, text);

    applyKnobs(knobs);
    if (!executable)
        QVERIFY(QFile::setPermissions(QStringLiteral("/usr/bin/systemctl"), QFile::ReadOwner | QFile::WriteOwner));

    DhcpServerManager manager;
    // The second argument limits the repeats after the first question, which is where the 4 runs
    // below come from: 1 + 3.
    manager.setStatusRetry(20, 3);
    watch(manager);
    QCOMPARE(manager.serverStateText(), QStringLiteral("Updating DHCP-server status..."));
    QVERIFY(calls().isEmpty()); // construction does not ask the service

    manager.checkRunning();
    QTRY_VERIFY2_WITH_TIMEOUT(eventsMatch(expected), qPrintable(events.join(QLatin1String(" | "))), OperationWait);
    QCOMPARE(manager.serverStateText(), text);
    QCOMPARE(manager.isRunning(), text == QLatin1String("DHCP-server is running"));
    // A changing service is asked again, up to the limit.
    const int statusRuns = knobs.contains(QStringLiteral("state=activating")) ? 4 : executable ? 1 : 0;
    QStringList expectedCalls;
    for (int i = 0; i < statusRuns; ++i)
        expectedCalls << Status;
    QCOMPARE(calls(), expectedCalls);
}

void TestDhcpServerManager::statusOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("expected");

    const QString head = QStringLiteral("● isc-dhcp-server.service - LSB: DHCP server\n"
                                        "     Loaded: loaded (/etc/init.d/isc-dhcp-server; generated)\n");
    const QString tail = QStringLiteral("       Docs: man:systemd-sysv-generator(8)\n");
    // The explicit return type forces a finished QString. With Qt's string builder enabled, +
    // would otherwise give a proxy that can refer to temporaries gone by the time the lambda
    // returns.
    auto status = [&](const QString &active) -> QString { return head + "     " + active + "\n" + tail; };
    const QStringList unknown{Unknown, CheckFailed + Any};

    QTest::newRow("running") << status("Active: active (running) since Thu 2024-12-19 10:15:02 UTC; 4min ago")
                             << QStringList{Running};
    QTest::newRow("dead") << status("Active: inactive (dead)") << QStringList{Stopped};
    QTest::newRow("failed") << status("Active: failed (Result: exit-code) since Thu 2024-12-19 10:15:02 UTC")
                            << QStringList{Failed};
    // The Active line is matched without regard to case; this row and the next two would end in
    // ServerUnknown otherwise.
    QTest::newRow("capitals running") << status("ACTIVE: ACTIVE (RUNNING) since Thu 2024-12-19")
                                      << QStringList{Running};
    QTest::newRow("mixed case dead") << status("active: Inactive (Dead)") << QStringList{Stopped};
    QTest::newRow("mixed case failed") << status("ACTIVE: Failed (Result: timeout)") << QStringList{Failed};
    // A unit in transition is asked again, and after the last repeat it counts as unknown. That
    // holds for stopping as well as for starting.
    QTest::newRow("activating") << status("Active: activating (start) since Thu 2024-12-19 10:15:02 UTC") << unknown;
    QTest::newRow("deactivating") << status("Active: deactivating (stop-sigterm) since Thu 2024-12-19") << unknown;
    // "active" alone is not enough: an exited unit has no process left and must not pass for
    // running. The error quotes systemctl's output from its beginning; trimmed() drops the newline
    // at the end of head and the literal puts it back.
    QTest::newRow("exited") << status("Active: active (exited) since Thu 2024-12-19 10:15:02 UTC")
                            << QStringList{Unknown,
                                           CheckFailed + head.trimmed() + "\n     Active: active (exited)" + Any};
    QTest::newRow("other wording") << QStringLiteral("isc-dhcp-server: state=started\n")
                                   << QStringList{Unknown, CheckFailed + "isc-dhcp-server: state=started"};
    // With nothing to quote, the message falls back to a text of its own instead of ending after
    // the newline.
    QTest::newRow("empty") << QString() << QStringList{Unknown, CheckFailed + "systemctl reported no known state"};
    QTest::newRow("no Active line") << head + tail << unknown;
}

void TestDhcpServerManager::statusOutput()
{
    QFETCH(QString, output);
    QFETCH(QStringList, expected);

    setFile(QStringLiteral("status.output"), output);
    DhcpServerManager manager;
    // Kept short so that the activating and deactivating rows use up their repeats quickly.
    manager.setStatusRetry(10, 2);
    watch(manager);
    manager.checkRunning();
    QTRY_VERIFY2_WITH_TIMEOUT(eventsMatch(expected), qPrintable(events.join(QLatin1String(" | "))), OperationWait);
    // Nothing else follows: the state is final.
    QTest::qWait(100);
    QVERIFY2(eventsMatch(expected), qPrintable(events.join(QLatin1String(" | "))));
}

// A stalled systemctl costs the window nothing: the check returns at once.
void TestDhcpServerManager::statusDoesNotBlock()
{
    setFile(QStringLiteral("state"), QStringLiteral("running"));
    setFile(QStringLiteral("status.delay"), QStringLiteral("2"));
    DhcpServerManager manager;
    watch(manager);
    // Counts timer events during the check. They can fire only while the event loop turns, so the
    // count shows that the wait does not block the thread.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(20);

    QElapsedTimer elapsed;
    elapsed.start();
    manager.checkRunning();
    QVERIFY2(elapsed.elapsed() < 1000, QByteArray::number(elapsed.elapsed()).constData());
    QCOMPARE(manager.serverState(), DhcpServerManager::ServerBusy);
    QTRY_COMPARE_WITH_TIMEOUT(events, QStringList{Running}, OperationWait);
    // Makes sure the delay really took place; without it the tick count would prove nothing.
    QVERIFY2(elapsed.elapsed() >= 2000, QByteArray::number(elapsed.elapsed()).constData());
    // Two seconds at 20 ms make about 100 ticks. Asking for 10 leaves room for a loaded machine.
    QVERIFY2(ticks >= 10, QByteArray::number(ticks).constData());
}

void TestDhcpServerManager::statusCrash()
{
    setFile(QStringLiteral("state"), QStringLiteral("running"));
    DhcpServerManager manager;
    watch(manager);
    // Settles on ServerRunning first, so the test shows that a crashed check replaces a known
    // state with ServerUnknown instead of keeping the old one.
    settle(manager);

    setFile(QStringLiteral("status.crash"), QStringLiteral("Failed to connect to bus: Connection refused\n"));
    manager.checkRunning();
    QTRY_COMPARE_WITH_TIMEOUT(
        events, (QStringList{Busy, Unknown, CheckFailed + "Failed to connect to bus: Connection refused"}),
        OperationWait);
}

void TestDhcpServerManager::statusTimeout()
{
    setFile(QStringLiteral("state"), QStringLiteral("running"));
    DhcpServerManager manager;
    watch(manager);
    settle(manager);

    setFile(QStringLiteral("status.hang"), QString());
    manager.setStatusTimeout(300);
    manager.checkRunning();
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, OperationWait);
    QCOMPARE(events.mid(0, 2), (QStringList{Busy, Unknown}));
    // The 300 ms appear as 1 in the message: the time is not cut down to 0 seconds.
    QCOMPARE(events.at(2), CheckFailed + "/usr/bin/systemctl did not finish within 1 seconds");

    // The hanging systemctl was killed and reaped, not left behind.
    const pid_t pid = hungPid(QStringLiteral("status"));
    QVERIFY(pid > 0);
    // Signal 0 delivers nothing and just tests whether the process exists. A killed but unreaped
    // child would still be found, so ESRCH shows that both steps are done. errno is read right
    // after kill(), before another call can change it.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) == -1 && errno == ESRCH, 5000);

    // Unknown is no dead end: the next request runs. Its status check gets
    // the usual time again: 0.3 s is too short for a busy machine.
    manager.setStatusTimeout(ExternalCommand::DefaultTimeout);
    // The knob has to go before the request, because runServer() begins with a status check that
    // would hang again. The state is set to dead so that there is something to start.
    QVERIFY(QFile::remove(stateDir.filePath(QStringLiteral("status.hang"))));
    setFile(QStringLiteral("state"), QStringLiteral("dead"));
    events.clear();
    manager.runServer();
    QTRY_COMPARE_WITH_TIMEOUT(events, (QStringList{Busy, Running}), OperationWait);
}

void TestDhcpServerManager::changingServiceIsAskedAgain()
{
    setFile(QStringLiteral("state"), QStringLiteral("activating"));
    DhcpServerManager manager;
    // A limit of 100 keeps the manager asking until the test changes the state. With a small one
    // it could give up and report ServerUnknown first.
    manager.setStatusRetry(50, 100);
    watch(manager);
    manager.checkRunning();
    QTRY_VERIFY_WITH_TIMEOUT(calls().size() >= 2, OperationWait);
    // Repeated questions are silent: the manager stays busy and reports neither a state nor an
    // error until it has a final answer.
    QVERIFY(events.isEmpty());
    setFile(QStringLiteral("state"), QStringLiteral("running"));
    QTRY_COMPARE_WITH_TIMEOUT(events, QStringList{Running}, OperationWait);
    QCOMPARE(manager.serverStateText(), QStringLiteral("DHCP-server is running"));
}

// unitState is what the manager learns in settle(); the knobs are applied afterwards, so a
// "state=" knob changes the unit behind its back. The expected calls show the pattern of an
// operation: check, command, check. When the first check makes the command needless or impossible,
// that single Status is the whole list.
void TestDhcpServerManager::operations_data()
{
    QTest::addColumn<QString>("unitState");
    QTest::addColumn<QStringList>("knobs");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("expectedCalls");

    const QString crash = QStringLiteral("Segmentation fault");
    const QString notFound = QStringLiteral("Unit isc-dhcp-server.service could not be found.");

    QTest::newRow("start while stopped") << "dead" << QStringList() << "run" << QStringList{Busy, Running}
                                         << QStringList{Status, Start, Status};
    QTest::newRow("start while failed") << "failed" << QStringList() << "run" << QStringList{Busy, Running}
                                        << QStringList{Status, Start, Status};
    QTest::newRow("start while running") << "running" << QStringList() << "run"
                                         << QStringList{Busy, Running,
                                                        QStringLiteral("information: DHCP-server already running")}
                                         << QStringList{Status};
    // The error is reported before the final state, and that state comes from the second check,
    // not from the command's exit.
    QTest::newRow("start that fails") << "dead" << QStringList{"start.fail=" + JobFailed} << "run"
                                      << QStringList{Busy, OperationFailed + JobFailed, Failed}
                                      << QStringList{Status, Start, Status};
    QTest::newRow("start that crashes") << "dead" << QStringList{"start.crash=" + crash} << "run"
                                        << QStringList{Busy, OperationFailed + crash, Stopped}
                                        << QStringList{Status, Start, Status};
    // The manager still believes the unit is stopped, but acts on the fresh check. That one finds
    // no unit, so start is not tried.
    QTest::newRow("start of a removed unit")
        << "dead" << QStringList{"state=missing"} << "run" << QStringList{Busy, Unknown, CheckFailed + notFound}
        << QStringList{Status};
    QTest::newRow("stop while running") << "running" << QStringList() << "stop" << QStringList{Busy, Stopped}
                                        << QStringList{Status, Stop, Status};
    QTest::newRow("stop while stopped") << "dead" << QStringList() << "stop"
                                        << QStringList{Busy, Stopped,
                                                       QStringLiteral("information: DHCP-server already stopped")}
                                        << QStringList{Status};
    // A failed unit has nothing left to stop. It is reported as already stopped, while the state
    // stays ServerFailed.
    QTest::newRow("stop while failed") << "failed" << QStringList() << "stop"
                                       << QStringList{Busy, Failed,
                                                      QStringLiteral("information: DHCP-server already stopped")}
                                       << QStringList{Status};
    // Stop does not wait for the start to finish: a single Status comes before the command, with
    // no repeats for the activating unit.
    QTest::newRow("stop while starting") << "running" << QStringList{"state=activating"} << "stop"
                                         << QStringList{Busy, Stopped} << QStringList{Status, Stop, Status};
    QTest::newRow("stop that fails") << "running" << QStringList{"stop.fail=" + JobFailed} << "stop"
                                     << QStringList{Busy, OperationFailed + JobFailed, Running}
                                     << QStringList{Status, Stop, Status};
    QTest::newRow("restart while running") << "running" << QStringList() << "restart" << QStringList{Busy, Running}
                                           << QStringList{Status, Restart, Status};
    // The fresh check decides which command is used: a stopped unit gets start in place of
    // restart.
    QTest::newRow("restart while stopped starts")
        << "dead" << QStringList() << "restart" << QStringList{Busy, Running} << QStringList{Status, Start, Status};
    QTest::newRow("restart that fails") << "running" << QStringList{"restart.fail=" + JobFailed} << "restart"
                                        << QStringList{Busy, OperationFailed + JobFailed, Failed}
                                        << QStringList{Status, Restart, Status};
    QTest::newRow("restart that crashes")
        << "running" << QStringList{"restart.crash=" + crash} << "restart"
        << QStringList{Busy, OperationFailed + crash, Running} << QStringList{Status, Restart, Status};
    // An unknown state is no dead end: every command is tried again.
    QTest::newRow("start after an unknown start-up")
        << "missing" << QStringList{"state=dead"} << "run" << QStringList{Busy, Running}
        << QStringList{Status, Start, Status};
    QTest::newRow("stop after an unknown start-up") << "missing" << QStringList{"state=running"} << "stop"
                                                    << QStringList{Busy, Stopped} << QStringList{Status, Stop, Status};
    QTest::newRow("restart after an unknown start-up")
        << "missing" << QStringList{"state=running"} << "restart" << QStringList{Busy, Running}
        << QStringList{Status, Restart, Status};
}

void TestDhcpServerManager::operations()
{
    QFETCH(QString, unitState);
    QFETCH(QStringList, knobs);
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, expectedCalls);

    setFile(QStringLiteral("state"), unitState);
    DhcpServerManager manager;
    watch(manager);
    settle(manager);
    applyKnobs(knobs);

    // Builds the method name, so "run" calls runServer(). invokeMethod() returns false for an
    // unknown name, which catches a misspelt row. Within one thread the call is direct, so the
    // request is made before this line ends.
    QVERIFY(QMetaObject::invokeMethod(&manager, (operation + QStringLiteral("Server")).toLatin1().constData()));
    QTRY_COMPARE_WITH_TIMEOUT(events, expected, OperationWait);
    // Gives a surplus event time to arrive, because the wait above ends at the first match.
    QTest::qWait(50);
    QCOMPARE(events, expected);
    QCOMPARE(calls(), expectedCalls);
}

void TestDhcpServerManager::secondRequestWhileBusy_data()
{
    QTest::addColumn<QString>("second");

    QTest::newRow("start") << "run";
    QTest::newRow("stop") << "stop";
    QTest::newRow("restart") << "restart";
}

void TestDhcpServerManager::secondRequestWhileBusy()
{
    QFETCH(QString, second);

    setFile(QStringLiteral("state"), QStringLiteral("dead"));
    // Holds the start command long enough for the second request to arrive while it is still
    // running.
    setFile(QStringLiteral("start.delay"), QStringLiteral("1"));
    DhcpServerManager manager;
    watch(manager);
    settle(manager);

    manager.runServer();
    QCOMPARE(events, QStringList{Busy});
    // Waits until the start itself is recorded. Earlier, the second request would meet the status
    // check that precedes the command, not the command.
    QTRY_VERIFY_WITH_TIMEOUT(calls().contains(Start), OperationWait);
    QVERIFY(QMetaObject::invokeMethod(&manager, (second + QStringLiteral("Server")).toLatin1().constData()));
    // Compared without waiting: the refusal has to be reported during the call itself.
    QCOMPARE(events, (QStringList{Busy, AlreadyExecutes}));

    QTRY_COMPARE_WITH_TIMEOUT(events, (QStringList{Busy, AlreadyExecutes, Running}), OperationWait);
    // The refused request leaves no trace here; it is dropped and not kept for later.
    QCOMPARE(calls(), (QStringList{Status, Start, Status}));
}

// Restart stays available while the first check runs; it waits for its answer.
void TestDhcpServerManager::requestWaitsForTheCheck()
{
    setFile(QStringLiteral("state"), QStringLiteral("dead"));
    setFile(QStringLiteral("status.delay"), QStringLiteral("1"));
    DhcpServerManager manager;
    watch(manager);
    manager.checkRunning();
    // Accepted although a check is running: the request is held until the answer comes. As the
    // unit is dead, the restart then becomes a start.
    manager.restartServer();
    // Joins the check already under way. A check of its own would add a third Status to the calls
    // below.
    manager.checkRunning();
    QVERIFY(events.isEmpty());
    // Neither Busy nor the Stopped found in between is reported, since the manager has been busy
    // from the beginning and stays so until the start is done.
    QTRY_COMPARE_WITH_TIMEOUT(events, QStringList{Running}, OperationWait);
    QCOMPARE(calls(), (QStringList{Status, Start, Status}));
}

// systemctl goes missing between the check and the command: the command never
// starts, and the state found before it holds.
void TestDhcpServerManager::commandNotStarted()
{
    setFile(QStringLiteral("state"), QStringLiteral("dead"));
    DhcpServerManager manager;
    watch(manager);
    settle(manager);
    // Lets one more status check succeed and leaves systemctl unusable after it, so the failure
    // hits the start command.
    setFile(QStringLiteral("status.breaks"), QString());

    manager.runServer();
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, OperationWait);
    QCOMPARE(events.at(0), Busy);
    // Some reason has to follow the fixed text; the wording is left open because it comes from the
    // failed process start.
    QVERIFY2(events.at(1).startsWith(OperationFailed) && events.at(1).size() > OperationFailed.size(),
             qPrintable(events.at(1)));
    QCOMPARE(events.at(2), Stopped);
    QCOMPARE(manager.serverStateText(), QStringLiteral("DHCP-server is stopped"));
    // The command never ran, so there is no second check, and Stopped comes from the check before
    // it.
    QCOMPARE(calls(), QStringList{Status});

    // A later request is tried again rather than refused as overlapping.
    events.clear();
    manager.runServer();
    // systemctl stays broken until the next init(), so this request already fails at its status
    // check. Busy as the first event shows that it was accepted.
    QTRY_VERIFY2_WITH_TIMEOUT(eventsMatch({Busy, Unknown, CheckFailed + Any}),
                              qPrintable(events.join(QLatin1String(" | "))), OperationWait);
}

// A systemctl first on the caller's PATH is never run, and the real one gets
// an environment of its own.
void TestDhcpServerManager::absolutePathAndMinimalEnvironment()
{
    QTemporaryDir hostile;
    QVERIFY(hostile.isValid());
    // Appears only if the systemctl in this directory is run, which makes its absence the proof.
    const QString marker = hostile.filePath(QStringLiteral("ran"));
    QVERIFY(TestFiles::writeAll(hostile.filePath(QStringLiteral("systemctl")),
                                "#!/bin/sh\ntouch " + QFile::encodeName(marker) + "\n"));
    QVERIFY(QFile::setPermissions(hostile.filePath(QStringLiteral("systemctl")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // Goes first in the search path, so a lookup by bare name would find this systemctl before the
    // real one.
    qputenv("PATH", QFile::encodeName(hostile.path()) + ':' + path);
    qputenv("ORVO_FROM_THE_USER", "1");
    // States are recognised by systemctl's wording, so a foreign locale must not reach it. The
    // LC_ALL=C expected below takes precedence over LANG.
    qputenv("LANG", "de_DE.UTF-8");

    setFile(QStringLiteral("state"), QStringLiteral("running"));
    DhcpServerManager manager;
    watch(manager);
    manager.checkRunning();
    QTRY_COMPARE_WITH_TIMEOUT(events, QStringList{Running}, OperationWait);
    // Restored only after the check has finished, so the changed PATH is in force whenever the
    // manager starts a process.
    qputenv("PATH", path);

    QVERIFY(!QFile::exists(marker));
    QCOMPARE(calls(), QStringList{Status});
    QStringList environment = QString::fromUtf8(TestFiles::readAll(stateDir.filePath(QStringLiteral("env"))))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // What the stand-in and its shell add themselves.
    environment = environment.filter(QRegularExpression(QStringLiteral("^(?!FAKE_SYSTEMCTL_DIR=|PWD=)")));
    // The order of environment variables is not fixed, so the list is sorted before the exact
    // comparison. One additional variable, such as the one set above, would make it fail.
    environment.sort();
    QCOMPARE(environment, (QStringList{"LC_ALL=C", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"}));
}

void TestDhcpServerManager::destroyedWhileChecking()
{
    setFile(QStringLiteral("status.hang"), QString());
    // Held by pointer so that the test can destroy the manager in the middle of a check.
    auto manager = std::make_unique<DhcpServerManager>();
    manager->checkRunning();
    QTRY_VERIFY_WITH_TIMEOUT(hungPid(QStringLiteral("status")) > 0, OperationWait);
    const pid_t pid = hungPid(QStringLiteral("status"));
    manager.reset();
    // The destructor has to end the child and collect it too, since a zombie would still answer
    // signal 0.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) == -1 && errno == ESRCH, 5000);
}

// Sets up a QCoreApplication, which gives the timers and processes an event loop without needing a
// display. The .moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestDhcpServerManager)
#include "tst_dhcpservermanager.moc"
