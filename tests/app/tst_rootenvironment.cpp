#include "app/rootenvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

// As root, the environment of the starting user neither adds plugin paths nor
// moves settings and caches into the user's home.
class TestRootEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void pluginPathsAreRemoved();
    void homeIsRootsOwn();
    void runtimeDirectory_data();
    void runtimeDirectory();
    void unrelatedVariablesStay();
};

void TestRootEnvironment::pluginPathsAreRemoved()
{
    for (const QByteArray &name : RootEnvironment::pluginPathVariables())
        qputenv(name.constData(), "/home/user/plugins");
    QCOMPARE(RootEnvironment::pluginPathVariables(),
             (QList<QByteArray>{"QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"}));
    RootEnvironment::apply();
    for (const QByteArray &name : RootEnvironment::pluginPathVariables())
        QVERIFY2(!qEnvironmentVariableIsSet(name.constData()), name.constData());
}

void TestRootEnvironment::homeIsRootsOwn()
{
    const struct passwd *root = getpwuid(0);
    QVERIFY(root);
    QCOMPARE(RootEnvironment::rootHome(), QByteArray(root->pw_dir));

    qputenv("HOME", "/home/user");
    for (const QByteArray &name : RootEnvironment::userDirectoryVariables())
        qputenv(name.constData(), "/home/user/.somewhere");
    RootEnvironment::apply();
    QCOMPARE(qgetenv("HOME"), QByteArray(root->pw_dir));
    for (const QByteArray &name : RootEnvironment::userDirectoryVariables())
        QVERIFY2(!qEnvironmentVariableIsSet(name.constData()), name.constData());
    // What Qt derives from it.
    QCOMPARE(QDir::homePath(), QDir(QString::fromLocal8Bit(root->pw_dir)).canonicalPath());
}

void TestRootEnvironment::runtimeDirectory_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<bool>("kept");

    QTest::newRow("root's private directory") << 0700 << false << true;
    QTest::newRow("open to the group") << 0750 << false << false;
    QTest::newRow("the user's") << 0700 << true << false;
}

void TestRootEnvironment::runtimeDirectory()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QFETCH(bool, kept);

    if (geteuid() != 0)
        QSKIP("needs root to own and hand over directories");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path());
    QCOMPARE(chmod(path.constData(), mode_t(mode)), 0);
    if (otherOwner)
        QCOMPARE(chown(path.constData(), 65534, 65534), 0);
    qputenv("XDG_RUNTIME_DIR", path);
    RootEnvironment::apply();
    QCOMPARE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"), kept);

    // A symlink to a private directory is not the directory.
    const QString link = dir.filePath(QStringLiteral("link"));
    if (!otherOwner && kept) {
        QVERIFY(QFile::link(dir.path(), link));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(link));
        RootEnvironment::apply();
        QVERIFY(!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
    }
}

void TestRootEnvironment::unrelatedVariablesStay()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DISPLAY", ":5");
    RootEnvironment::apply();
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    QCOMPARE(qgetenv("DISPLAY"), QByteArray(":5"));
}

QTEST_APPLESS_MAIN(TestRootEnvironment)
#include "tst_rootenvironment.moc"
