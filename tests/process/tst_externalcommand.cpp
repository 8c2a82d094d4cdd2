/*
 * Runs real programs through ExternalCommand and compares each Result with what the program is
 * known to do. runBoth() takes either the blocking static run() or start() with the finished
 * signal, so one table row holds both ways to the same expectation. The other tests cover the
 * deadline, an event loop that keeps turning, one finished for each start(), and work called while
 * the program runs. Programs expected to start are named by absolute path and must exist on the
 * host.
 */
#include "process/externalcommand.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using Result = ExternalCommand::Result;

// Lets an outcome be a column of the data tables, where values are kept as QVariant.
Q_DECLARE_METATYPE(Result::Outcome)

class TestExternalCommand : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void minimalEnvironment_data();
    void minimalEnvironment();
    void timeoutKillsAndKeepsTheLoopRunning();
    void finishedOnceForEachStart();
    void workWhileRunning_data();
    void workWhileRunning();

private:
    static Result runBoth(const QString &program, const QStringList &arguments, bool async, int timeout = 5000);
};

// Synchronously, or asynchronously through the event loop.
Result TestExternalCommand::runBoth(const QString &program, const QStringList &arguments, bool async, int timeout)
{
    if (!async)
        return ExternalCommand::run(program, arguments, timeout);
    ExternalCommand command(program, arguments);
    command.setTimeout(timeout);
    QSignalSpy spy(&command, &ExternalCommand::finished);
    command.start();
    // wait() sees only signals that arrive after it is called, so finished has to come through the
    // event loop and not from inside start(). The extra ten seconds let the command's own timeout
    // report first: with 5000 the spy waits 15000 ms.
    if (!spy.wait(timeout + 10000) || spy.size() != 1)
        return Result();
    return spy.at(0).at(0).value<Result>();
}

void TestExternalCommand::outcomes_data()
{
    QTest::addColumn<bool>("async");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Result::Outcome>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("errorOutput");

    const QString sh = QStringLiteral("/bin/sh");
    // Each of the seven cases becomes two rows, such as "sync: exit code" and "async: exit code".
    for (bool async : {false, true}) {
        const char *mode = async ? "async" : "sync";
        QTest::addRow("%s: success", mode) << async << sh << QStringList{"-c", "echo out; echo err >&2"}
                                           << Result::Finished << 0 << QByteArray("out\n") << QByteArray("err\n");
        QTest::addRow("%s: exit code", mode)
            << async << sh << QStringList{"-c", "exit 3"} << Result::Finished << 3 << QByteArray() << QByteArray();
        // The shell kills itself, so no exit code exists and the -1 is not compared. What it wrote
        // to standard error before must still be in the result.
        QTest::addRow("%s: crash", mode) << async << sh << QStringList{"-c", "echo gone >&2; kill -KILL $$"}
                                         << Result::Crashed << -1 << QByteArray() << QByteArray("gone\n");
        QTest::addRow("%s: arguments are not shell", mode)
            << async << QStringLiteral("/bin/echo") << QStringList{"$(id)", ";", "`id`"} << Result::Finished << 0
            << QByteArray("$(id) ; `id`\n") << QByteArray();
        // Without arguments cat copies its standard input up to the end, so it finishes only when
        // that input ends; otherwise the row would run into the timeout.
        QTest::addRow("%s: no input", mode) << async << QStringLiteral("/bin/cat") << QStringList() << Result::Finished
                                            << 0 << QByteArray() << QByteArray();
        QTest::addRow("%s: missing program", mode) << async << QStringLiteral("/nonexistent/systemctl") << QStringList()
                                                   << Result::FailedToStart << -1 << QByteArray() << QByteArray();
        // The shell exists as /bin/sh, but a bare name must fail to start instead of being looked
        // up.
        QTest::addRow("%s: not on PATH", mode) << async << QStringLiteral("sh") << QStringList{"-c", "true"}
                                               << Result::FailedToStart << -1 << QByteArray() << QByteArray();
    }
}

void TestExternalCommand::outcomes()
{
    QFETCH(bool, async);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(Result::Outcome, outcome);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, errorOutput);

    const Result result = runBoth(program, arguments, async);
    QCOMPARE(result.outcome, outcome);
    if (outcome == Result::Finished)
        QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.output, output);
    QCOMPARE(result.errorOutput, errorOutput);
    // An exit code of 3 is still Finished and leaves errorString empty, yet it is no success; only
    // Finished with 0 is.
    QCOMPARE(result.succeeded(), outcome == Result::Finished && exitCode == 0);
    QCOMPARE(result.errorString.isEmpty(), outcome == Result::Finished);
}

void TestExternalCommand::minimalEnvironment_data()
{
    QTest::addColumn<bool>("async");
    QTest::newRow("sync") << false;
    QTest::newRow("async") << true;
}

// Nothing of the caller's environment reaches the program.
void TestExternalCommand::minimalEnvironment()
{
    QFETCH(bool, async);
    // These values would show up in the output of env if they were inherited. They stay set in the
    // test process for the tests that follow.
    qputenv("PATH", "/home/user/bin:/usr/bin");
    qputenv("LD_PRELOAD", "/home/user/evil.so");
    qputenv("LANG", "de_DE.UTF-8");
    const Result result = runBoth(QStringLiteral("/usr/bin/env"), {}, async);
    QVERIFY(result.succeeded());
    // Sorted because env prints in no promised order; the whole list is compared, so one variable
    // too many fails as well.
    QStringList variables = QString::fromUtf8(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    variables.sort();
    QCOMPARE(variables, (QStringList{"LC_ALL=C", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"}));
}

void TestExternalCommand::timeoutKillsAndKeepsTheLoopRunning()
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The limit of 5000 ms lies far above the timeout of 200 ms and far below the 30 s of sleep,
    // so it tells a killed program from one waited for.
    const Result sync = ExternalCommand::run(QStringLiteral("/bin/sleep"), {"30"}, 200);
    QCOMPARE(sync.outcome, Result::TimedOut);
    QVERIFY(!sync.errorString.isEmpty());
    QVERIFY2(elapsed.elapsed() < 5000, QByteArray::number(elapsed.elapsed()).constData());

    ExternalCommand command(QStringLiteral("/bin/sleep"), {"30"});
    command.setTimeout(300);
    QSignalSpy spy(&command, &ExternalCommand::finished);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    // The ticker can fire only while the event loop turns. 300 ms at one tick every 20 ms make
    // about 15, so asking for 5 leaves room for a slow machine.
    ticker.start(20);
    elapsed.restart();
    command.start();
    QVERIFY(command.isRunning());
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.at(0).at(0).value<Result>().outcome, Result::TimedOut);
    QVERIFY2(elapsed.elapsed() < 5000, QByteArray::number(elapsed.elapsed()).constData());
    QVERIFY(!command.isRunning());
    // The window's loop went on while the command ran.
    QVERIFY2(ticks >= 5, QByteArray::number(ticks).constData());
}

void TestExternalCommand::finishedOnceForEachStart()
{
    ExternalCommand command(QStringLiteral("/nonexistent/program"), {});
    QSignalSpy spy(&command, &ExternalCommand::finished);
    command.start();
    QVERIFY(spy.wait(5000));
    // Goes on waiting after the first signal, so that a second one for the same start() would be
    // counted.
    QTest::qWait(200);
    QCOMPARE(spy.size(), 1);

    ExternalCommand again(QStringLiteral("/bin/true"), {});
    QSignalSpy spyAgain(&again, &ExternalCommand::finished);
    again.start();
    QVERIFY(spyAgain.wait(5000));
    // The same object is started again after it finished. The spy keeps both signals, so index 1
    // below is the second run.
    again.start();
    QVERIFY(spyAgain.wait(5000));
    QTest::qWait(100);
    QCOMPARE(spyAgain.size(), 2);
    QVERIFY(spyAgain.at(1).at(0).value<Result>().succeeded());
}

void TestExternalCommand::workWhileRunning_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("called");
    QTest::addColumn<Result::Outcome>("outcome");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("started") << QStringLiteral("/bin/sh") << true << Result::Finished << QByteArray("seen\n");
    QTest::newRow("missing program") << QStringLiteral("/nonexistent/dhcpd") << false << Result::FailedToStart
                                     << QByteArray();
}

// The program waits for a file only the work creates: it can only finish
// when the work ran while it was running.
void TestExternalCommand::workWhileRunning()
{
    QFETCH(QString, program);
    QFETCH(bool, called);
    QFETCH(Result::Outcome, outcome);
    QFETCH(QByteArray, output);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString flag = dir.filePath(QStringLiteral("flag"));
    // With sh -c the argument after the script becomes $0, so the path reaches the loop without
    // being pasted into the script text.
    ExternalCommand command(program, {"-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done; echo seen", flag});
    command.setTimeout(5000);
    int calls = 0;
    bool runningDuringWork = false;
    const Result result = command.run([&] {
        ++calls;
        runningDuringWork = command.isRunning();
        QFile file(flag);
        // A failure here leaves only the lambda. The file is then missing, the loop runs until the
        // timeout and the outcome comparison below fails.
        QVERIFY(file.open(QIODevice::WriteOnly));
    });
    QCOMPARE(calls, called ? 1 : 0);
    QCOMPARE(runningDuringWork, called);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.output, output);
}

QTEST_GUILESS_MAIN(TestExternalCommand)
#include "tst_externalcommand.moc"
