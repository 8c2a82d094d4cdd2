#include "files/watchedfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// A file of the set watched as another program changes it: in place, by a
// rename over it, by the server's hard-link rewrite, and a path that names
// no regular file.
class TestWatchedFile : public QObject
{
    Q_OBJECT

private slots:
    void changeInPlaceIsSeen();
    void ownVersionIsNoChange();
    void writtenBytesAreTheKnownVersion();
    void watchKeptThroughRenameOver();
    void watchKeptThroughHardLinkRewrite();
    void removedAndMissingFilesDiffer();
    void fifoIsNeitherReadNorWaitedFor();
};

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Until the file was touched again, at most two seconds.
bool touchedAgain(QSignalSpy &spy)
{
    return !spy.isEmpty() || spy.wait(2000);
}

} // namespace

void TestWatchedFile::changeInPlaceIsSeen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dhcpd.hosts"));
    QVERIFY(writeFile(path, "host a { hardware ethernet 00:11:22:33:44:55; }\n"));
    WatchedFile file(path);
    file.remember();
    QVERIFY(!file.isChanged());
    QSignalSpy touched(&file, &WatchedFile::touched);
    QVERIFY(writeFile(path, "host b { hardware ethernet 00:11:22:33:44:56; }\n"));
    QVERIFY(touchedAgain(touched));
    QVERIFY(file.isChanged());
}

// A save here writes the file and remembers it: the notifications that
// follow are no change.
void TestWatchedFile::ownVersionIsNoChange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dhcpd.conf"));
    QVERIFY(writeFile(path, "option domain-name \"a\";\n"));
    WatchedFile file(path);
    file.remember();
    QSignalSpy touched(&file, &WatchedFile::touched);
    QVERIFY(writeFile(path, "option domain-name \"b\";\n"));
    file.remember();
    QVERIFY(touchedAgain(touched));
    QVERIFY(!file.isChanged());
}

// A save remembers the bytes it wrote without reading the file back: what
// another writer put there right after is a change, even when it came first.
void TestWatchedFile::writtenBytesAreTheKnownVersion()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dhcpd.conf"));
    const QByteArray written = "option domain-name \"ours\";\n";
    QVERIFY(writeFile(path, written));
    WatchedFile file(path);
    file.remember(written);
    QVERIFY(!file.isChanged());
    QVERIFY(writeFile(path, "option domain-name \"them\";\n"));
    QVERIFY(file.isChanged());
    // Swapped before the save remembered its bytes: still theirs, still a change.
    file.remember(written);
    QVERIFY(file.isChanged());
    QVERIFY(writeFile(path, written));
    QVERIFY(!file.isChanged());
}

// An editor or SafeFileWriter renames a new file over the path: the watch
// follows the path to the new inode, so a later change in place is seen.
void TestWatchedFile::watchKeptThroughRenameOver()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dhcpd.hosts"));
    const QString fresh = dir.filePath(QStringLiteral(".dhcpd.hosts.new"));
    QVERIFY(writeFile(path, "# first\n"));
    WatchedFile file(path);
    file.remember();
    QSignalSpy touched(&file, &WatchedFile::touched);
    QVERIFY(writeFile(fresh, "# second\n"));
    QCOMPARE(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
    QVERIFY(touchedAgain(touched));
    QVERIFY(file.isChanged());
    file.remember();
    QVERIFY(!file.isChanged());
    touched.clear();
    QVERIFY(writeFile(path, "# third\n"));
    QVERIFY(touchedAgain(touched));
    QVERIFY(file.isChanged());
}

// dhcpd rewrites its lease file as a new file, keeps the old one as a hard
// link (dhcpd.leases~) and renames the new one over the path.
void TestWatchedFile::watchKeptThroughHardLinkRewrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dhcpd.leases"));
    const QString old = path + QLatin1Char('~');
    const QString fresh = path + QStringLiteral(".new");
    QVERIFY(writeFile(path, "lease 10.0.0.5 {\n}\n"));
    WatchedFile file(path);
    file.remember();
    QSignalSpy touched(&file, &WatchedFile::touched);
    QVERIFY(writeFile(fresh, "lease 10.0.0.6 {\n}\n"));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()), 0);
    QCOMPARE(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
    QVERIFY(touchedAgain(touched));
    QVERIFY(file.isChanged());
    file.remember();
    touched.clear();
    // The old inode lives on as dhcpd.leases~: a change to it is not this file's.
    QVERIFY(writeFile(old, "lease 10.0.0.7 {\n}\n"));
    QTest::qWait(100);
    QVERIFY(!file.isChanged());
    touched.clear();
    QFile appended(path);
    QVERIFY(appended.open(QIODevice::Append));
    QVERIFY(appended.write("lease 10.0.0.8 {\n}\n") > 0);
    appended.close();
    QVERIFY(touchedAgain(touched));
    QVERIFY(file.isChanged());
}

void TestWatchedFile::removedAndMissingFilesDiffer()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dhcpd.pools"));
    QVERIFY(writeFile(path, "# pools\n"));
    WatchedFile file(path);
    file.remember();
    QSignalSpy touched(&file, &WatchedFile::touched);
    QVERIFY(QFile::remove(path));
    QVERIFY(touchedAgain(touched));
    QVERIFY(file.isChanged());
    // A file missing when it was remembered is watched for the program that
    // puts it in place.
    file.remember();
    QVERIFY(!file.isChanged());
    touched.clear();
    QVERIFY(writeFile(path, "# pools again\n"));
    QVERIFY(touchedAgain(touched));
    QVERIFY(file.isChanged());
}

// An include may name a FIFO: opening it to read would wait for a writer,
// reading it for its data. It is neither watched nor read; its digest is the
// one of a file that cannot be read, at once.
void TestWatchedFile::fifoIsNeitherReadNorWaitedFor()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blocking.conf"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    WatchedFile file(path);
    file.remember();
    QVERIFY(!file.isChanged());
    QCOMPARE(file.digest(), WatchedFile::digestOf(dir.filePath(QStringLiteral("missing"))));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestWatchedFile)
#include "tst_watchedfile.moc"
