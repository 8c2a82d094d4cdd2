#include "packagemanager.h"

#include <QProcess>
#include <QTest>

// Runs against this machine's real package database.
class TestPackageManager : public QObject
{
    Q_OBJECT

private slots:
    void installedPackage_data();
    void installedPackage();
    void missingPackage();
    void withoutDpkgQuery();
};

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

void TestPackageManager::withoutDpkgQuery()
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray("/nonexistent"));
    const QStringList versions = OrvoAdmin::PackageManager::getInstalledPackagesVersions(QStringLiteral("coreutils"));
    qputenv("PATH", path);
    QCOMPARE(versions, QStringList());
}

QTEST_GUILESS_MAIN(TestPackageManager)
#include "tst_packagemanager.moc"
