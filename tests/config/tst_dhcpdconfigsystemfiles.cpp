/*
 * Checks reading and saving the DHCP server configuration at its default path while another file
 * system is mounted over that directory. Each test gets a fresh temporary directory, then binds it
 * or mounts a tiny tmpfs over the configuration directory, drives a DhcpdConfigModel through it
 * and counts the error signals. The tests of failing writes also require the old file to stay byte
 * for byte. The mounts hide the system's own directory, so the program has to run in a private
 * mount namespace, and cleanup() takes them down after each test.
 */
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
#include "paths/paths.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QtTest>

namespace {

const QStringList Headers{"Topology", "Value"};
const QByteArray Original =
    "authoritative;\nsubnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.10 10.0.0.20;\n}\n";

// Cuts off one trailing slash, so "/etc/dhcp/" would become "/etc/dhcp", and mounting, unmounting
// and listing share one spelling.
QString configDir()
{
    QString dir = Dhcp::ConfigDir;
    if (dir.endsWith('/'))
        dir.chop(1);
    return dir;
}

// A configuration far larger than the tiny file systems below.
QString largeConfiguration()
{
    // Each host takes over 70 characters, so 20000 of them exceed a megabyte, against the 64 KiB
    // mounted below. The addresses stay distinct and valid: i = 19999 gives 00:00:00:00:4e:1f and
    // 10.1.79.250.
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QString("host h%1 { hardware ethernet 00:00:00:00:%2:%3; fixed-address 10.1.%4.%5; }\n")
                    .arg(i)
                    .arg(i / 256 % 256, 2, 16, QChar('0'))
                    .arg(i % 256, 2, 16, QChar('0'))
                    .arg(i / 250)
                    .arg(i % 250 + 1);
    return text;
}

} // namespace

class TestDhcpdConfigSystemFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultPaths();
    void missingDefaultFile();
    void fullDiskKeepsOldFile();
    void nearlyFullDiskKeepsOldFile();
    void readOnlyFileSystemKeepsOldFile();

private:
    QTemporaryDir *dir = nullptr;
    // Mount points in the order of mounting. A test adds one only after its mount has succeeded.
    QStringList mounted;
};

void TestDhcpdConfigSystemFiles::initTestCase()
{
    QVERIFY2(PrivateMounts::isPrivate(), "run in a private mount namespace (PRIVATE_MOUNTS)");
    QVERIFY(QFileInfo(configDir()).isDir());
}

void TestDhcpdConfigSystemFiles::init()
{
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
}

void TestDhcpdConfigSystemFiles::cleanup()
{
    // A failed QVERIFY leaves only the test function, so this still runs then. The last mount goes
    // first, and all go before the directory that may be bound there is deleted.
    while (!mounted.isEmpty())
        PrivateMounts::unmount(mounted.takeLast());
    delete dir;
    dir = nullptr;
}

void TestDhcpdConfigSystemFiles::defaultPaths()
{
    QVERIFY(TestFiles::writeAll(dir->filePath("dhcpd.conf"), Original));
    QVERIFY(PrivateMounts::bind(dir->path(), configDir()));
    mounted << configDir();

    DhcpdConfigModel model(Headers);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    model.read();
    // The two rows are authoritative and the subnet, both below the single top node.
    QCOMPARE(model.rowCount(model.index(0, 0)), 2);
    QVERIFY(model.setData(model.index(0, 1, model.index(0, 0)), "x"));
    QVERIFY(model.write());
    // Read through the bound directory, not the default path, to show that both lead to the same
    // file.
    QCOMPARE(TestFiles::readAll(dir->filePath("dhcpd.conf")),
             QByteArray(Original).replace("authoritative", "authoritative x"));
    model.reload();
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(!model.isModified());
    QCOMPARE(model.data(model.index(0, 1, model.index(0, 0))).toString(), QString("x"));
    QCOMPARE(errors.count(), 0);
}

void TestDhcpdConfigSystemFiles::missingDefaultFile()
{
    QVERIFY(PrivateMounts::bind(dir->path(), configDir()));
    mounted << configDir();

    DhcpdConfigModel model(Headers);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    model.read();
    // The bound directory is empty, so the read reports one error and leaves no top node.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QString("Unable to open file '/etc/dhcp/dhcpd.conf' for read"));
    QCOMPARE(model.rowCount(), 0);
}

void TestDhcpdConfigSystemFiles::fullDiskKeepsOldFile()
{
    QVERIFY(PrivateMounts::mountTinyTmpfs(configDir(), 64 * 1024));
    mounted << configDir();
    const QString path = Dhcp::ConfigFile;
    QVERIFY(TestFiles::writeAll(path, Original));

    DhcpdConfigModel model(Headers);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    model.read();
    model.parse(largeConfiguration());
    QVERIFY(!model.write());
    QCOMPARE(errors.count(), 1);
    const QString message = errors.at(0).at(0).toString();
    QVERIFY2(message.startsWith("Unable to open file '/etc/dhcp/dhcpd.conf' for write\n"), qPrintable(message));
    QCOMPARE(TestFiles::readAll(path), Original);
    // Hidden files are listed too, so a partly written file left beside the old one would show
    // here.
    QCOMPARE(QDir(configDir()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"dhcpd.conf"});

    // The same file system still takes a configuration that fits.
    model.reload();
    QVERIFY(model.write());
    QCOMPARE(errors.count(), 1);
}

// A configuration small enough to stay in the file's write buffer until the
// final flush must still fail, not commit an empty file.
void TestDhcpdConfigSystemFiles::nearlyFullDiskKeepsOldFile()
{
    QVERIFY(PrivateMounts::mountTinyTmpfs(configDir(), 64 * 1024));
    mounted << configDir();
    const QString path = Dhcp::ConfigFile;
    QVERIFY(TestFiles::writeAll(path, Original));
    QFile filler(QDir(configDir()).filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    // write() may only fill the buffer and still return 512; flush() is what meets the full disk
    // and ends the loop.
    while (filler.write(QByteArray(512, 'x')) == 512 && filler.flush()) { }
    filler.close();

    DhcpdConfigModel model(Headers);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    model.read();
    model.addArbitraryParam({QStringLiteral("ddns-update-style"), QStringLiteral("none")}, model.index(0, 0));
    QVERIFY(model.statement(QModelIndex())->serialize().size() < 4096);
    QVERIFY(!model.write());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(TestFiles::readAll(path), Original);
}

void TestDhcpdConfigSystemFiles::readOnlyFileSystemKeepsOldFile()
{
    QVERIFY(TestFiles::writeAll(dir->filePath("dhcpd.conf"), Original));
    QVERIFY(PrivateMounts::bind(dir->path(), configDir()));
    mounted << configDir();
    // Comes after the file is written and the directory bound. Reading must still work, so only
    // write() may report an error.
    QVERIFY(PrivateMounts::makeReadOnly(configDir()));

    DhcpdConfigModel model(Headers);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    model.read();
    QCOMPARE(errors.count(), 0);
    QVERIFY(model.setData(model.index(0, 1, model.index(0, 0)), "x"));
    QVERIFY(!model.write());
    QCOMPARE(errors.count(), 1);
    QVERIFY(errors.at(0).at(0).toString().startsWith("Unable to open file '/etc/dhcp/dhcpd.conf' for write"));
    QCOMPARE(TestFiles::readAll(dir->filePath("dhcpd.conf")), Original);
    // After a failed write the edit still counts as unsaved.
    QVERIFY(model.isModified());
}

// Needs no GUI. The class is declared in this .cpp file, so its moc code is included below.
QTEST_GUILESS_MAIN(TestDhcpdConfigSystemFiles)
#include "tst_dhcpdconfigsystemfiles.moc"
