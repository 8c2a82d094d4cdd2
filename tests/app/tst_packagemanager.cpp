/*
 * Checks the two ways of asking for a package's installed versions, one that returns them and one
 * that answers later through a callback, and expects the same result from both. The first tests
 * compare with the real dpkg-query; from standInOutput() on, a script takes its place so that the
 * output, the environment and a failing start can be controlled. Nothing here puts the real
 * program back, so the order of the tests matters.
 */
#include "app/packagemanager.h"

#include "standins.h"
#include "testfiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Runs against this machine's real package database, then against a stand-in
// at /usr/bin/dpkg-query (in the test's private mount namespace).
class TestPackageManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order of their declaration. A test that needs the real package
    // database has to stand before standInOutput().
    void installedPackage_data();
    void installedPackage();
    void missingPackage();
    void notTakenFromPath();
    void answeredWithoutWaiting_data();
    void answeredWithoutWaiting();
    void answerGoesWithItsContext();
    void standInOutput();
    void withoutDpkgQuery();
    void answeredWithoutDpkgQuery();

private:
    // The versions queryInstalledVersions() answers, and how often it answered.
    static QStringList answered(const QString &package, int *answers);

    QTemporaryDir scratch;
    bool standIn = false;
    QString standInScript() const { return scratch.filePath(QStringLiteral("stand-in")); }
    QString envFile() const { return scratch.filePath(QStringLiteral("env")); }
    bool installStandIn();
};

// Prints fixed lines in dpkg-query's format and records its environment.
bool TestPackageManager::installStandIn()
{
    if (standIn)
        return true;
    // The four printed lines cover the cases the parser must tell apart: installed,
    // half-installed, not installed with no version, and installed with extra spaces around it.
    // Only the first and the last may yield a version, "1.0-1" and "1.1".
    const QByteArray script = "#!/bin/sh\n/usr/bin/env > \"$ENV_FILE\"\n"
                              "printf 'installed 1.0-1\\nhalf-installed 2.0\\nnot-installed \\n installed 1.1 \\n'\n";
    standIn = TestFiles::writeAll(standInScript(), script)
        && StandIns::install(standInScript(), QStringLiteral("/usr/bin/dpkg-query"), scratch.path(),
                             {{"ENV_FILE", QFile::encodeName(envFile())}});
    return standIn;
}

void TestPackageManager::installedPackage_data()
{
    QTest::addColumn<QString>("package");
    QTest::newRow("coreutils") << QStringLiteral("coreutils");
    QTest::newRow("isc-dhcp-server") << QStringLiteral("isc-dhcp-server");
}

void TestPackageManager::installedPackage()
{
    QFETCH(QString, package);
    QProcess dpkg;
    // QProcess starts the program without a shell, so ${Version} reaches dpkg-query as it stands.
    dpkg.start(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Version}"), package});
    QVERIFY(dpkg.waitForFinished());
    const QString expected = QString::fromUtf8(dpkg.readAllStandardOutput()).trimmed();
    QVERIFY2(!expected.isEmpty(), "the package must be installed on the test machine");

    const QStringList versions = OrvoAdmin::PackageManager::getInstalledPackagesVersions(package);
    QCOMPARE(versions, QStringList{expected});
}

void TestPackageManager::missingPackage()
{
    QCOMPARE(OrvoAdmin::PackageManager::getInstalledPackagesVersions(QStringLiteral("orvo-no-such-package")),
             QStringList());
    // A name that looks like an option must not change what dpkg-query does.
    QCOMPARE(OrvoAdmin::PackageManager::getInstalledPackagesVersions(QStringLiteral("--list")), QStringList());
}

// A dpkg-query first on the caller's PATH is never asked.
void TestPackageManager::notTakenFromPath()
{
    QVERIFY(scratch.isValid());
    const QString fake = scratch.filePath(QStringLiteral("dpkg-query"));
    QVERIFY(TestFiles::writeAll(fake, "#!/bin/sh\necho 'installed 6.6.6'\n"));
    // Without the execute bit the search along PATH would pass over the fake, and the test would
    // prove nothing.
    QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QStringList real = OrvoAdmin::PackageManager::getInstalledPackagesVersions(QStringLiteral("coreutils"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(scratch.path()) + ':' + path);
    const QStringList versions = OrvoAdmin::PackageManager::getInstalledPackagesVersions(QStringLiteral("coreutils"));
    // PATH is put back before anything is checked, because a failing check returns at once and
    // would leave the changed value to the tests that follow.
    qputenv("PATH", path);
    QVERIFY(!real.isEmpty());
    QCOMPARE(versions, real);
}

QStringList TestPackageManager::answered(const QString &package, int *answers)
{
    QObject context;
    QStringList versions;
    *answers = 0;
    OrvoAdmin::PackageManager::queryInstalledVersions(package, &context, [&](const QStringList &found) {
        versions = found;
        ++*answers;
    });
    // The callback must not run inside the call itself, as a caller may not be ready for it yet.
    // qFail() only marks the test as failed; the function goes on.
    if (*answers != 0)
        QTest::qFail("answered before the query returned", __FILE__, __LINE__);
    // Waits for the answer and also for the context to have no child objects left, so a query that
    // answers but stays behind until its context dies fails here.
    if (!QTest::qWaitFor([&] { return *answers > 0 && !context.findChild<QObject *>(); }, 10000))
        QTest::qFail("no answer, or the query was kept", __FILE__, __LINE__);
    QTest::qWait(50); // a second answer would come now
    return versions;
}

void TestPackageManager::answeredWithoutWaiting_data()
{
    QTest::addColumn<QString>("package");
    QTest::newRow("installed") << QStringLiteral("coreutils");
    QTest::newRow("not installed") << QStringLiteral("orvo-no-such-package");
    QTest::newRow("a name like an option") << QStringLiteral("--list");
}

void TestPackageManager::answeredWithoutWaiting()
{
    QFETCH(QString, package);
    int answers = 0;
    const QStringList versions = answered(package, &answers);
    QCOMPARE(answers, 1);
    QCOMPARE(versions, OrvoAdmin::PackageManager::getInstalledPackagesVersions(package));
}

// A window closed before the package database answered gets no answer.
void TestPackageManager::answerGoesWithItsContext()
{
    int answers = 0;
    {
        // The context dies at the end of this block, before the event loop has had a turn. The
        // counter is declared outside, so a wrong late answer would still have a valid place to
        // count.
        QObject context;
        OrvoAdmin::PackageManager::queryInstalledVersions(QStringLiteral("coreutils"), &context,
                                                          [&](const QStringList &) { ++answers; });
    }
    QTest::qWait(1000);
    QCOMPARE(answers, 0);
}

void TestPackageManager::standInOutput()
{
    QVERIFY(installStandIn());
    // Set so that the check of the environment shows that the caller's language does not reach the
    // program.
    qputenv("LANG", "de_DE.UTF-8");
    QCOMPARE(OrvoAdmin::PackageManager::getInstalledPackagesVersions(QStringLiteral("isc-dhcp-server")),
             (QStringList{"1.0-1", "1.1"}));
    QStringList environment =
        QString::fromUtf8(TestFiles::readAll(envFile())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    environment = environment.filter(QRegularExpression(QStringLiteral("^(?!ENV_FILE=|PWD=)")));
    environment.sort();
    QCOMPARE(environment, (QStringList{"LC_ALL=C", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"}));
}

void TestPackageManager::withoutDpkgQuery()
{
    QVERIFY(installStandIn());
    // The file is still there but cannot be started, not even by root, since no execute bit is
    // left. The result must be an empty list.
    QVERIFY(QFile::setPermissions(QStringLiteral("/usr/bin/dpkg-query"), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(OrvoAdmin::PackageManager::getInstalledPackagesVersions(QStringLiteral("coreutils")), QStringList());
}

void TestPackageManager::answeredWithoutDpkgQuery()
{
    QVERIFY(installStandIn());
    QVERIFY(QFile::setPermissions(QStringLiteral("/usr/bin/dpkg-query"), QFile::ReadOwner | QFile::WriteOwner));
    int answers = 0;
    // A QProcess that fails to start reports an error and never sends finished(), so the callback
    // has to be served on that path too, and just once.
    QCOMPARE(answered(QStringLiteral("coreutils"), &answers), QStringList());
    QCOMPARE(answers, 1);
}

// The answers that come later need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPackageManager)
#include "tst_packagemanager.moc"
