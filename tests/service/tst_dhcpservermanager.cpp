#include "dhcpservermanager.h"
#include "globals.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <signal.h>
#include <sys/types.h>

#include <cerrno>

using States = DhcpServerManager::ServerStates;

namespace {

const QString Status = QStringLiteral("2 [status] [isc-dhcp-server]");
const QString Start = QStringLiteral("2 [start] [isc-dhcp-server]");
const QString Stop = QStringLiteral("2 [stop] [isc-dhcp-server]");
const QString Restart = QStringLiteral("2 [restart] [isc-dhcp-server]");

const QString Busy = QStringLiteral("state: ServerBusy");
const QString Running = QStringLiteral("state: ServerRunning");
const QString Stopped = QStringLiteral("state: ServerStopped");
const QString AlreadyExecutes = QStringLiteral("error: Some operation with DHCP-server already executes");
const QString OperationFailed = QStringLiteral("error: Operation with DHCP-server failed\n");

const QString JobFailed = QStringLiteral(
    "Job for isc-dhcp-server.service failed because the control process exited with error code.\n"
    "See \"systemctl status isc-dhcp-server.service\" and \"journalctl -xeu isc-dhcp-server.service\" "
    "for details.\n");

const int OperationWait = 15000;

} // namespace

class TestDhcpServerManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startupCheck_data();
    void startupCheck();
    void statusOutput_data();
    void statusOutput();
    void statusCrash_data();
    void statusCrash();
    void statusTimeout();
    void operations_data();
    void operations();
    void secondRequestWhileBusy_data();
    void secondRequestWhileBusy();
    void commandNotStarted();
    void commandNotStartedThenStatusWorks();

private:
    void watch(DhcpServerManager &manager);
    void setFile(const QString &name, const QString &content);
    void applyKnobs(const QStringList &knobs);
    QStringList calls() const;
    void clearCalls();
    QString scriptPath() const { return binDir->filePath(QStringLiteral("systemctl")); }

    QTemporaryDir etcDefault;
    std::unique_ptr<QTemporaryDir> stateDir;
    std::unique_ptr<QTemporaryDir> binDir;
    QStringList events;
};

void TestDhcpServerManager::initTestCase()
{
    // The manager reads the defaults file on construction; give it a copy.
    QVERIFY(etcDefault.isValid());
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("service/isc-dhcp-server")),
                        etcDefault.filePath(QStringLiteral("isc-dhcp-server"))));
    QVERIFY(PrivateMounts::bind(etcDefault.path(), QFileInfo(Dhcp::DefaultsFile).absolutePath()));
}

void TestDhcpServerManager::init()
{
    stateDir = std::make_unique<QTemporaryDir>();
    binDir = std::make_unique<QTemporaryDir>();
    QVERIFY(stateDir->isValid() && binDir->isValid());
    QVERIFY(QFile::copy(QStringLiteral(FAKE_SYSTEMCTL), scriptPath()));
    QVERIFY(QFile::setPermissions(scriptPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadGroup | QFile::ExeGroup));
    qputenv("FAKE_SYSTEMCTL_DIR", QFile::encodeName(stateDir->path()));
    // The stand-in alone on PATH: the host's own systemctl is never reachable.
    qputenv("PATH", QFile::encodeName(binDir->path()));
    events.clear();
}

void TestDhcpServerManager::cleanup()
{
    stateDir.reset();
    binDir.reset();
}

void TestDhcpServerManager::watch(DhcpServerManager &manager)
{
    connect(&manager, &DhcpServerManager::information, this,
            [this](const QString &text) { events << QStringLiteral("information: ") + text; });
    connect(&manager, &DhcpServerManager::error, this,
            [this](const QString &text) { events << QStringLiteral("error: ") + text; });
    connect(&manager, &DhcpServerManager::serverStateChanged, this, [this](States state) {
        events << QStringLiteral("state: ") + QMetaEnum::fromType<States>().valueToKey(state);
    });
}

void TestDhcpServerManager::setFile(const QString &name, const QString &content)
{
    QVERIFY(TestFiles::writeAll(stateDir->filePath(name), content.toUtf8()));
}

// Each knob is "file=content" for the stand-in's state directory.
void TestDhcpServerManager::applyKnobs(const QStringList &knobs)
{
    for (const QString &knob : knobs) {
        const int eq = knob.indexOf(QLatin1Char('='));
        QVERIFY2(eq > 0, qPrintable(knob));
        setFile(knob.left(eq), knob.mid(eq + 1));
    }
}

QStringList TestDhcpServerManager::calls() const
{
    const QString text = QString::fromUtf8(TestFiles::readAll(stateDir->filePath(QStringLiteral("calls"))));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestDhcpServerManager::clearCalls()
{
    QFile::remove(stateDir->filePath(QStringLiteral("calls")));
}

void TestDhcpServerManager::startupCheck_data()
{
    QTest::addColumn<QString>("unitState");
    QTest::addColumn<bool>("haveSystemctl");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("running");

    const QString updating = QStringLiteral("Updating DHCP-server status...");
    QTest::newRow("running") << "running" << true << QStringList{Running}
                             << "DHCP-server is running" << true;
    QTest::newRow("stopped") << "dead" << true << QStringList{Stopped} << "DHCP-server is stopped" << false;
    QTest::newRow("failed") << "failed" << true << QStringList{Stopped} << "DHCP-server is stopped" << false;
    QTest::newRow("starting") << "activating" << true << QStringList() << updating << false;
    QTest::newRow("unit not installed") << "missing" << true << QStringList() << updating << false;
    QTest::newRow("no systemctl") << "running" << false << QStringList() << updating << false;
}

void TestDhcpServerManager::startupCheck()
{
    QFETCH(QString, unitState);
    QFETCH(bool, haveSystemctl);
    QFETCH(QStringList, expected);
    QFETCH(QString, text);
    QFETCH(bool, running);

    setFile(QStringLiteral("state"), unitState);
    if (!haveSystemctl)
        QVERIFY(QFile::remove(scriptPath()));

    DhcpServerManager manager;
    watch(manager);
    QCOMPARE(manager.serverStateText(), QStringLiteral("Updating DHCP-server status..."));
    QVERIFY(calls().isEmpty()); // construction does not ask the service

    manager.checkRunning();
    QCOMPARE(events, expected);
    QCOMPARE(manager.serverStateText(), text);
    QCOMPARE(manager.isRunning(), running);
    QCOMPARE(calls(), haveSystemctl ? QStringList{Status} : QStringList());
}

void TestDhcpServerManager::statusOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("expected");

    const QString head = QStringLiteral("● isc-dhcp-server.service - LSB: DHCP server\n"
                                        "     Loaded: loaded (/etc/init.d/isc-dhcp-server; generated)\n");
    const QString tail = QStringLiteral("       Docs: man:systemd-sysv-generator(8)\n");
    auto status = [&](const QString &active) { return head + "     " + active + "\n" + tail; };

    QTest::newRow("running") << status("Active: active (running) since Thu 2024-12-19 10:15:02 UTC; 4min ago")
                             << QStringList{Running};
    QTest::newRow("dead") << status("Active: inactive (dead)") << QStringList{Stopped};
    QTest::newRow("failed") << status("Active: failed (Result: exit-code) since Thu 2024-12-19 10:15:02 UTC")
                            << QStringList{Stopped};
    QTest::newRow("activating") << status("Active: activating (start) since Thu 2024-12-19 10:15:02 UTC")
                                << QStringList();
    QTest::newRow("deactivating") << status("Active: deactivating (stop-sigterm) since Thu 2024-12-19")
                                  << QStringList();
    QTest::newRow("exited") << status("Active: active (exited) since Thu 2024-12-19 10:15:02 UTC")
                            << QStringList();
    QTest::newRow("capitals running") << status("ACTIVE: ACTIVE (RUNNING) since Thu 2024-12-19")
                                      << QStringList{Running};
    QTest::newRow("mixed case dead") << status("active: Inactive (Dead)") << QStringList{Stopped};
    QTest::newRow("mixed case failed") << status("ACTIVE: Failed (Result: timeout)") << QStringList{Stopped};
    QTest::newRow("stopped and running") << status("Active: inactive (dead)") + status("Active: active (running)")
                                         << QStringList{Stopped, Running};
    QTest::newRow("running before failed") << status("Active: active (running)") + status("Active: failed")
                                           << QStringList{Stopped, Running};
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("no Active line") << head + tail << QStringList();
}

void TestDhcpServerManager::statusOutput()
{
    QFETCH(QString, output);
    QFETCH(QStringList, expected);

    setFile(QStringLiteral("status.output"), output);
    DhcpServerManager manager;
    watch(manager);
    manager.checkRunning();
    QCOMPARE(events, expected);
}

void TestDhcpServerManager::statusCrash_data()
{
    QTest::addColumn<QString>("unitState");
    QTest::addColumn<QStringList>("before");

    QTest::newRow("while running") << "running" << QStringList{Running};
    QTest::newRow("while stopped") << "dead" << QStringList{Stopped};
}

void TestDhcpServerManager::statusCrash()
{
    QFETCH(QString, unitState);
    QFETCH(QStringList, before);

    setFile(QStringLiteral("state"), unitState);
    DhcpServerManager manager;
    watch(manager);
    manager.checkRunning();
    QCOMPARE(events, before);
    const QString text = manager.serverStateText();

    events.clear();
    setFile(QStringLiteral("status.crash"), QStringLiteral("Failed to connect to bus: Connection refused\n"));
    manager.checkRunning();
    QCOMPARE(events, QStringList{QStringLiteral("error: Checking DHCP-server status failed\n"
                                                "Failed to connect to bus: Connection refused\n")});
    QCOMPARE(manager.serverStateText(), text);
}

void TestDhcpServerManager::statusTimeout()
{
    setFile(QStringLiteral("state"), QStringLiteral("running"));
    DhcpServerManager manager;
    watch(manager);
    manager.checkRunning();
    QCOMPARE(events, QStringList{Running});

    events.clear();
    setFile(QStringLiteral("status.hang"), QString());
    manager.setStatusTimeout(300);
    QElapsedTimer timer;
    timer.start();
    manager.checkRunning();
    QVERIFY2(timer.elapsed() < 5000, QByteArray::number(timer.elapsed()).constData());
    QCOMPARE(events, QStringList());
    QVERIFY(manager.isRunning());

    // The hanging systemctl was killed and reaped, not left behind.
    const QByteArray pidText = TestFiles::readAll(stateDir->filePath(QStringLiteral("status.pid"))).trimmed();
    bool ok = false;
    const pid_t pid = pidText.toInt(&ok);
    QVERIFY(ok && pid > 0);
    QCOMPARE(::kill(pid, 0), -1);
    QCOMPARE(errno, ESRCH);

    // The process object serves the next commands as before.
    QVERIFY(QFile::remove(stateDir->filePath(QStringLiteral("status.hang"))));
    setFile(QStringLiteral("state"), QStringLiteral("dead"));
    manager.runServer();
    QTRY_COMPARE_WITH_TIMEOUT(events, (QStringList{Stopped, Busy, Running}), OperationWait);
}

void TestDhcpServerManager::operations_data()
{
    QTest::addColumn<QString>("unitState");
    QTest::addColumn<QStringList>("knobs");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("expectedCalls");

    const QString crash = QStringLiteral("Segmentation fault\n");
    const QString notFound = QStringLiteral(
        "Failed to start isc-dhcp-server.service: Unit isc-dhcp-server.service not found.\n");

    QTest::newRow("start while stopped")
        << "dead" << QStringList() << "run" << QStringList{Stopped, Busy, Running}
        << QStringList{Status, Start, Status};
    QTest::newRow("start while failed")
        << "failed" << QStringList() << "run" << QStringList{Stopped, Busy, Running}
        << QStringList{Status, Start, Status};
    QTest::newRow("start while running")
        << "running" << QStringList() << "run"
        << QStringList{Running, QStringLiteral("information: DHCP-server already running")}
        << QStringList{Status};
    QTest::newRow("start that fails")
        << "dead" << QStringList{"start.fail=" + JobFailed} << "run"
        << QStringList{Stopped, Busy, OperationFailed + JobFailed, Stopped}
        << QStringList{Status, Start, Status};
    QTest::newRow("start that crashes")
        << "dead" << QStringList{"start.crash=" + crash} << "run"
        << QStringList{Stopped, Busy, OperationFailed + crash, Stopped} << QStringList{Status, Start, Status};
    QTest::newRow("start of a removed unit")
        << "dead" << QStringList{"state=missing"} << "run" << QStringList{Busy, OperationFailed + notFound}
        << QStringList{Status, Start, Status};
    QTest::newRow("stop while running")
        << "running" << QStringList() << "stop" << QStringList{Running, Busy, Stopped}
        << QStringList{Status, Stop, Status};
    QTest::newRow("stop while stopped")
        << "dead" << QStringList() << "stop"
        << QStringList{Stopped, QStringLiteral("information: DHCP-server already stopped")}
        << QStringList{Status};
    QTest::newRow("stop while failed")
        << "failed" << QStringList() << "stop"
        << QStringList{Stopped, QStringLiteral("information: DHCP-server already stopped")}
        << QStringList{Status};
    QTest::newRow("stop after an inconclusive check")
        << "running" << QStringList{"state=activating"} << "stop" << QStringList{Busy, Stopped}
        << QStringList{Status, Stop, Status};
    QTest::newRow("stop that fails")
        << "running" << QStringList{"stop.fail=" + JobFailed} << "stop"
        << QStringList{Running, Busy, OperationFailed + JobFailed, Running}
        << QStringList{Status, Stop, Status};
    QTest::newRow("restart while running")
        << "running" << QStringList() << "restart" << QStringList{Running, Busy, Running}
        << QStringList{Status, Restart, Status};
    QTest::newRow("restart while stopped")
        << "dead" << QStringList() << "restart" << QStringList{Stopped, Stopped, Busy, Running}
        << QStringList{Status, Status, Start, Status};
    QTest::newRow("restart that fails")
        << "running" << QStringList{"restart.fail=" + JobFailed} << "restart"
        << QStringList{Running, Busy, OperationFailed + JobFailed, Stopped}
        << QStringList{Status, Restart, Status};
    QTest::newRow("restart that crashes")
        << "running" << QStringList{"restart.crash=" + crash} << "restart"
        << QStringList{Running, Busy, OperationFailed + crash, Running}
        << QStringList{Status, Restart, Status};
    for (const char *operation : {"run", "stop", "restart"}) {
        QTest::addRow("%s after an inconclusive start-up", operation)
            << "activating" << QStringList() << operation << QStringList{AlreadyExecutes} << QStringList();
    }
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
    manager.checkRunning();
    events.clear();
    clearCalls();
    applyKnobs(knobs);

    QVERIFY(QMetaObject::invokeMethod(&manager, (operation + QStringLiteral("Server")).toLatin1().constData()));
    QTRY_COMPARE_WITH_TIMEOUT(events, expected, OperationWait);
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
    setFile(QStringLiteral("start.delay"), QStringLiteral("1"));
    DhcpServerManager manager;
    watch(manager);
    manager.checkRunning();
    events.clear();
    clearCalls();

    manager.runServer();
    QCOMPARE(events, (QStringList{Stopped, Busy}));
    QVERIFY(QMetaObject::invokeMethod(&manager, (second + QStringLiteral("Server")).toLatin1().constData()));
    QCOMPARE(events, (QStringList{Stopped, Busy, AlreadyExecutes}));

    QTRY_COMPARE_WITH_TIMEOUT(events, (QStringList{Stopped, Busy, AlreadyExecutes, Running}), OperationWait);
    QCOMPARE(calls(), (QStringList{Status, Start, Status}));
}

// systemctl goes missing between the check and the command: the command never
// starts, and the state must not stay busy for good.
void TestDhcpServerManager::commandNotStarted()
{
    setFile(QStringLiteral("state"), QStringLiteral("dead"));
    DhcpServerManager manager;
    watch(manager);
    manager.checkRunning();
    events.clear();
    clearCalls();
    setFile(QStringLiteral("status.breaks"), QString());

    manager.runServer();
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 4, OperationWait);
    QCOMPARE(events.at(0), Stopped);
    QCOMPARE(events.at(1), Busy);
    QVERIFY2(events.at(2).startsWith(OperationFailed) && events.at(2).size() > OperationFailed.size(),
             qPrintable(events.at(2)));
    QCOMPARE(events.at(3), Stopped);
    QCOMPARE(manager.serverStateText(), QStringLiteral("DHCP-server is stopped"));
    QCOMPARE(calls(), QStringList{Status});

    // A later request is tried again rather than refused as overlapping.
    events.clear();
    manager.runServer();
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, OperationWait);
    QCOMPARE(events.at(0), Busy);
    QVERIFY2(events.at(1).startsWith(OperationFailed), qPrintable(events.at(1)));
    QCOMPARE(events.at(2), Stopped);
    QVERIFY(!events.contains(AlreadyExecutes));
}

// When systemctl is back by the time of the following check, that check sets the state.
void TestDhcpServerManager::commandNotStartedThenStatusWorks()
{
    setFile(QStringLiteral("state"), QStringLiteral("dead"));
    DhcpServerManager manager;
    watch(manager);
    manager.checkRunning();
    events.clear();
    clearCalls();
    setFile(QStringLiteral("status.breaks"), QString());

    connect(&manager, &DhcpServerManager::error, this, [this] {
        QFile::setPermissions(scriptPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setFile(QStringLiteral("state"), QStringLiteral("running"));
    });
    manager.runServer();
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 4, OperationWait);
    QCOMPARE(events.at(0), Stopped);
    QCOMPARE(events.at(1), Busy);
    QVERIFY2(events.at(2).startsWith(OperationFailed), qPrintable(events.at(2)));
    QCOMPARE(events.at(3), Running);
    QCOMPARE(calls(), (QStringList{Status, Status}));
}

QTEST_GUILESS_MAIN(TestDhcpServerManager)
#include "tst_dhcpservermanager.moc"
