/*
 * Drives DhcpServerManager on an ISC defaults file in a temporary directory and compares the file,
 * its ACL and the backup directory before and after setInterfaces(). Both tests call
 * readInterfaces() first, so the manager knows the old selection before it is given a new one. One
 * test lets the backup succeed; the other blocks it and expects the file and the selection to stay
 * as they were.
 */
#include "files/filebackups.h"
#include "service/dhcpservermanager.h"
#include "testfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using Selection = QMap<QString, bool>;

// Rewriting the defaults file keeps the old one as a backup and keeps its ACL.
// Runs in a network namespace with only loopback: the file names every interface.
class TestDefaultsFileSafety : public QObject
{
    Q_OBJECT

private slots:
    void backupAndAclKept();
    void failedBackupKeepsFile();
};

static QString acl(const QString &path)
{
    QProcess getfacl;
    getfacl.start(QStringLiteral("/usr/bin/getfacl"),
                  {QStringLiteral("--omit-header"), QStringLiteral("--numeric"), path});
    getfacl.waitForFinished();
    return QString::fromUtf8(getfacl.readAllStandardOutput());
}

void TestDefaultsFileSafety::backupAndAclKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("isc-dhcp-server"));
    const QByteArray before = "# Defaults for isc-dhcp-server\nINTERFACESv4=\"eth0\"\n";
    QVERIFY(TestFiles::writeAll(path, before));
    // Named user and group entries cannot be expressed in plain mode bits, so copying the mode
    // alone would lose them. The ids are numeric and need no accounts.
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/setfacl"),
                               {QStringLiteral("-m"), QStringLiteral("g:4321:---,u:1234:r--"), path}),
             0);
    const QString aclBefore = acl(path);

    DhcpServerManager manager;
    manager.setBackupDirectory(dir.filePath(QStringLiteral("backups")));
    manager.readInterfaces(path);
    manager.setInterfaces(Selection{{QStringLiteral("eth0"), true}, {QStringLiteral("eth1"), true}}, path);

    QCOMPARE(TestFiles::readAll(path), QByteArray("# Defaults for isc-dhcp-server\nINTERFACESv4=\"eth0 eth1\"\n"));
    QCOMPARE(acl(path), aclBefore);
    const QVector<FileBackups::Entry> kept =
        FileBackups(dir.filePath(QStringLiteral("backups")), QStringLiteral("isc-dhcp-server")).entries();
    QCOMPARE(kept.size(), 1);
    // The name ends in a UTC-style stamp, such as isc-dhcp-server.20240131T101502Z.
    QVERIFY(
        QRegularExpression(QStringLiteral("/isc-dhcp-server\\.\\d{8}T\\d{6}Z$")).match(kept.first().path).hasMatch());
    QCOMPARE(TestFiles::readAll(kept.first().path), before);
}

void TestDefaultsFileSafety::failedBackupKeepsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("isc-dhcp-server"));
    const QByteArray before = "INTERFACESv4=\"eth0\"\n";
    QVERIFY(TestFiles::writeAll(path, before));
    // A regular file holds the path where the backup directory belongs, so no backup can be put
    // below it.
    QVERIFY(TestFiles::writeAll(dir.filePath(QStringLiteral("backups")), "in the way"));

    DhcpServerManager manager;
    manager.setBackupDirectory(dir.filePath(QStringLiteral("backups")));
    manager.readInterfaces(path);
    // Created after readInterfaces(), so the count covers setInterfaces() alone.
    QSignalSpy errors(&manager, &DhcpServerManager::error);
    manager.setInterfaces(Selection{{QStringLiteral("eth0"), false}, {QStringLiteral("eth1"), true}}, path);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(TestFiles::readAll(path), before);
    QCOMPARE(manager.interfaces().value(QStringLiteral("eth0")), true);
}

QTEST_GUILESS_MAIN(TestDefaultsFileSafety)
#include "tst_defaultsfilesafety.moc"
