/*
 * Runs bind9's own named-checkconf on each *.conf fixture in the dns test data and fails where the
 * tool does. initTestCase() finds the tool and binds a temporary copy of the etc-bind fixtures
 * over /etc/bind, so that includes resolve to test data and not to the machine's files. The data
 * function then makes one row per fixture, and the test runs the tool on that row's path.
 */
#include "privatemounts.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Every bind9 fixture must be a configuration bind9 itself accepts; otherwise the
// tests that read them prove nothing about real files.
class TestBindFixtures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void namedCheckconf_data();
    void namedCheckconf();

private:
    QString checkconf;
    QTemporaryDir etcBind;
    // Set only after the bind succeeded, so that cleanup after an earlier failure does not unmount
    // an /etc/bind this test never mounted.
    bool mounted = false;
};

void TestBindFixtures::initTestCase()
{
    checkconf = QStandardPaths::findExecutable(QStringLiteral("named-checkconf"));
    // An ordinary user's PATH may lack /usr/sbin, hence the second search in fixed directories.
    if (checkconf.isEmpty())
        checkconf = QStandardPaths::findExecutable(QStringLiteral("named-checkconf"),
                                                   {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    QVERIFY2(!checkconf.isEmpty(),
             "named-checkconf not found: install the Debian packages bind9 and bind9utils "
             "(listed in tools/debian-packages)");

    // The fixtures include files from /etc/bind; give them a private copy.
    QVERIFY(etcBind.isValid());
    const QDir includes(TestFiles::dataPath(QStringLiteral("dns/etc-bind")));
    const QStringList names = includes.entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QVERIFY(QFile::copy(includes.filePath(name), etcBind.filePath(name)));
    QVERIFY(PrivateMounts::bind(etcBind.path(), QStringLiteral("/etc/bind")));
    mounted = true;
}

void TestBindFixtures::cleanupTestCase()
{
    if (mounted)
        PrivateMounts::unmount(QStringLiteral("/etc/bind"));
}

void TestBindFixtures::namedCheckconf_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(TestFiles::dataPath(QStringLiteral("dns")));
    const QStringList fixtures = dir.entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name);
    QVERIFY2(!fixtures.isEmpty(), "no bind9 fixtures in tests/data/dns");
    for (const QString &name : fixtures)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void TestBindFixtures::namedCheckconf()
{
    QFETCH(QString, path);
    QProcess process;
    // Merged, so that the failure message shows what the tool wrote to either stream.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(checkconf, {path});
    QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
    const QByteArray output = process.readAll();
    // The exit code means nothing after a crash, so the exit status is tested first.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output.constData());
}

QTEST_GUILESS_MAIN(TestBindFixtures)
#include "tst_bindfixtures.moc"
