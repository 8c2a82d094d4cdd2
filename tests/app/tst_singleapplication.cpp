#include "app/singleapplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

// The second instance is this same executable started with ORVO_SECOND_INSTANCE
// set to the runtime directory: it exits 1 after sending "raise" when it finds
// a running instance, 0 when it does not.
static int runSecondInstance(int argc, char **argv, const QString &dir)
{
    SingleApplication app(argc, argv, dir);
    if (app.isRunning()) {
        app.sendMessage(QStringLiteral("raise"), 5000);
        return 1;
    }
    return 0;
}

class TestSingleApplication : public QObject
{
    Q_OBJECT

public:
    explicit TestSingleApplication(SingleApplication *app)
        : app(app)
    {
    }

private slots:
    void firstInstanceIsNotRunning();
    void secondInstanceSendsRaise();
    void raiseActivatesWindow();
    void otherUserIsIgnored();
    void openDirectoryIsNotTrusted();

private:
    int startSecond(const QString &dir, const QStringList &wrapper = {});

    SingleApplication *app;
};

int TestSingleApplication::startSecond(const QString &dir, const QStringList &wrapper)
{
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVO_SECOND_INSTANCE"), dir);
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList command = wrapper;
    command.append(QCoreApplication::applicationFilePath());
    second.start(command.takeFirst(), command);
    // The first instance must keep answering while the second one talks to it.
    if (!second.waitForStarted(5000))
        return -1;
    if (!QTest::qWaitFor([&second] { return second.state() == QProcess::NotRunning; }, 10000))
        return -3;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
}

void TestSingleApplication::firstInstanceIsNotRunning()
{
    QVERIFY(!app->isRunning());
    QVERIFY(!app->isRunning()); // asking again does not find itself
}

void TestSingleApplication::secondInstanceSendsRaise()
{
    QSignalSpy messages(app, &SingleApplication::messageReceived);
    QCOMPARE(startSecond(qEnvironmentVariable("ORVO_TEST_RUNTIME_DIR")), 1);
    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("raise"));
}

void TestSingleApplication::raiseActivatesWindow()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Configure DHCP server"));
    window.showMinimized();
    app->setActivationWindow(&window, true);
    QCOMPARE(app->activationWindow(), &window);
    QCOMPARE(startSecond(qEnvironmentVariable("ORVO_TEST_RUNTIME_DIR")), 1);
    QTRY_VERIFY(!(window.windowState() & Qt::WindowMinimized));
    QTRY_VERIFY(window.isActiveWindow());
    app->setActivationWindow(nullptr, false);
}

void TestSingleApplication::otherUserIsIgnored()
{
    if (geteuid() != 0)
        QSKIP("needs root to start a process as another user");
    QSignalSpy messages(app, &SingleApplication::messageReceived);
    // nobody can neither see the lock nor reach the socket: it counts as no
    // running instance and its message never arrives.
    const int code = startSecond(qEnvironmentVariable("ORVO_TEST_RUNTIME_DIR"),
                                 {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                  QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")});
    QCOMPARE(code, 0);
    QTest::qWait(200);
    QCOMPARE(messages.count(), 0);
}

void TestSingleApplication::openDirectoryIsNotTrusted()
{
    QTemporaryDir open;
    QVERIFY(open.isValid());
    QVERIFY(chmod(QFile::encodeName(open.path()).constData(), 0777) == 0);
    // A directory others can write is not used: no lock is taken there, so a
    // fake lock file planted by another user cannot stop the program.
    QFile planted(QDir(open.path()).filePath(QStringLiteral("planted")));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    QCOMPARE(startSecond(open.path()), 0);
    QCOMPARE(QDir(open.path()).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("planted")});
}

int main(int argc, char **argv)
{
    const QString secondDir = qEnvironmentVariable("ORVO_SECOND_INSTANCE");
    if (!secondDir.isEmpty())
        return runSecondInstance(argc, argv, secondDir);

    QTemporaryDir base;
    if (!base.isValid())
        return 2;
    // Let an unprivileged peer reach the directory's parent, so only the
    // directory's own mode keeps it out.
    chmod(QFile::encodeName(base.path()).constData(), 0755);
    const QString dir = QDir(base.path()).filePath(QStringLiteral("run"));
    qputenv("ORVO_TEST_RUNTIME_DIR", dir.toUtf8());

    SingleApplication app(argc, argv, dir);
    TestSingleApplication test(&app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapplication.moc"
