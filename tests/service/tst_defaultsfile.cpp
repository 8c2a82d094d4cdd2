#include "dhcpservermanager.h"
#include "globals.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using Selection = QMap<QString, bool>;

// Runs in a network namespace of its own that has only loopback, so the
// interface map holds exactly what the defaults file names.
class TestDefaultsFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void read_data();
    void read();
    void write_data();
    void write();
    void unchangedSelectionWritesNothing_data();
    void unchangedSelectionWritesNothing();
    void writeKeepsPermissions_data();
    void writeKeepsPermissions();
    void writeThroughSymlink();
    void writeFailure_data();
    void writeFailure();
    void defaultsFilePath();

private:
    void watch(DhcpServerManager &manager);
    static QByteArray fixture(const char *name);

    QTemporaryDir etcDefault;
    QString defaultsCopy;
    std::unique_ptr<QTemporaryDir> dir;
    QStringList events;
};

QByteArray TestDefaultsFile::fixture(const char *name)
{
    return TestFiles::readAll(TestFiles::dataPath(QStringLiteral("service/") + QLatin1String(name)));
}

static QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

void TestDefaultsFile::initTestCase()
{
    QVERIFY(!fixture("isc-dhcp-server").isEmpty());
    QVERIFY(etcDefault.isValid());
    defaultsCopy = etcDefault.filePath(QFileInfo(Dhcp::DefaultsFile).fileName());
    QVERIFY(PrivateMounts::bind(etcDefault.path(), QFileInfo(Dhcp::DefaultsFile).absolutePath()));
}

void TestDefaultsFile::init()
{
    QVERIFY(TestFiles::writeAll(defaultsCopy, fixture("isc-dhcp-server")));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    events.clear();
}

void TestDefaultsFile::watch(DhcpServerManager &manager)
{
    connect(&manager, &DhcpServerManager::error, this,
            [this](const QString &text) { events << QStringLiteral("error: ") + text; });
    connect(&manager, &DhcpServerManager::information, this,
            [this](const QString &text) { events << QStringLiteral("information: ") + text; });
    connect(&manager, &DhcpServerManager::interfacesChanged, this,
            [this](const QString &file) { events << QStringLiteral("interfacesChanged: ") + file; });
}

void TestDefaultsFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Selection>("expected");

    const Selection none;
    QTest::newRow("debian default") << fixture("isc-dhcp-server") << none;
    QTest::newRow("two names") << fixture("isc-dhcp-server.configured")
                               << Selection{{"eth0", true}, {"eth1", true}};
    QTest::newRow("commented out") << fixture("isc-dhcp-server.commented") << Selection{{"eth1", true}};
    QTest::newRow("two lines, the later counts")
        << fixture("isc-dhcp-server.two-lines") << Selection{{"eth1", true}, {"eth2", true}};
    QTest::newRow("two blanks give an empty name")
        << fixture("isc-dhcp-server.two-blanks") << Selection{{"", true}, {"eth0", true}, {"eth1", true}};
    QTest::newRow("crlf") << crlf(fixture("isc-dhcp-server.configured"))
                          << Selection{{"eth0", true}, {"eth1", true}};
    QTest::newRow("no INTERFACESv4 line") << fixture("isc-dhcp-server.no-line") << none;
    QTest::newRow("mentions without a value")
        << fixture("isc-dhcp-server.malformed") << Selection{{"eth0", true}};
    QTest::newRow("trailing comment") << fixture("isc-dhcp-server.trailing-comment") << Selection{{"eth0", true}};
    QTest::newRow("second equals sign") << QByteArray("INTERFACESv4=\"eth0\"=\"eth1\"\n")
                                        << Selection{{"eth0", true}};
    QTest::newRow("no final newline") << QByteArray("# lan\nINTERFACESv4=\"br0 eth1\"")
                                      << Selection{{"br0", true}, {"eth1", true}};
    QTest::newRow("empty file") << QByteArray() << none;
}

void TestDefaultsFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(Selection, expected);

    const QString path = dir->filePath(QStringLiteral("isc-dhcp-server"));
    QVERIFY(TestFiles::writeAll(path, content));
    DhcpServerManager manager;
    watch(manager);
    manager.readInterfaces(path);
    QCOMPARE(manager.interfaces(), expected);
    QCOMPARE(events, QStringList());
}

void TestDefaultsFile::write_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray debian = fixture("isc-dhcp-server");
    const QByteArray configured = fixture("isc-dhcp-server.configured");
    const QByteArray empty = "INTERFACESv4=\"\"\n";
    auto replaced = [](QByteArray text, const QByteArray &from, const QByteArray &to) {
        if (!text.contains(from))
            qFatal("fixture lacks %s", from.constData());
        return text.replace(from, to);
    };

    QTest::newRow("two ticked in empty quotes")
        << debian << Selection{{"eth0", true}, {"eth1", true}}
        << replaced(debian, empty, "INTERFACESv4=\"eth0 eth1\"\n");
    QTest::newRow("unticked names left out")
        << debian << Selection{{"a", false}, {"b", true}, {"c", false}}
        << replaced(debian, empty, "INTERFACESv4=\"b\"\n");
    QTest::newRow("nothing ticked")
        << configured << Selection{{"eth0", false}, {"eth1", false}}
        << replaced(configured, "INTERFACESv4=\"eth0 eth1\"\n", empty);
    QTest::newRow("map order, capitals first")
        << debian << Selection{{"eth1", true}, {"br0", true}, {"Eth0", true}}
        << replaced(debian, empty, "INTERFACESv4=\"Eth0 br0 eth1\"\n");
    QTest::newRow("names the host lacks stay while ticked")
        << configured << Selection{{"eth0", true}, {"eth1", false}}
        << replaced(configured, "INTERFACESv4=\"eth0 eth1\"\n", "INTERFACESv4=\"eth0\"\n");
    QTest::newRow("commented out line becomes active")
        << fixture("isc-dhcp-server.commented") << Selection{{"eth1", true}, {"eth2", true}}
        << replaced(fixture("isc-dhcp-server.commented"), "#INTERFACESv4=\"eth1\"\n",
                    "INTERFACESv4=\"eth1 eth2\"\n");
    QTest::newRow("two lines both rewritten")
        << fixture("isc-dhcp-server.two-lines") << Selection{{"eth3", true}}
        << replaced(replaced(fixture("isc-dhcp-server.two-lines"), "INTERFACESv4=\"eth0\"\n",
                             "INTERFACESv4=\"eth3\"\n"),
                    "INTERFACESv4=\"eth1 eth2\"\n", "INTERFACESv4=\"eth3\"\n");
    QTest::newRow("two blanks")
        << fixture("isc-dhcp-server.two-blanks") << Selection{{"", true}, {"eth0", true}, {"eth1", false}}
        << replaced(fixture("isc-dhcp-server.two-blanks"), "INTERFACESv4=\"eth0  eth1\"\n",
                    "INTERFACESv4=\" eth0\"\n");
    QTest::newRow("crlf written back with newlines")
        << crlf(configured) << Selection{{"eth0", true}, {"eth1", false}}
        << replaced(configured, "INTERFACESv4=\"eth0 eth1\"\n", "INTERFACESv4=\"eth0\"\n");
    QTest::newRow("missing line appended")
        << fixture("isc-dhcp-server.no-line") << Selection{{"eth0", true}}
        << fixture("isc-dhcp-server.no-line") + "INTERFACESv4=\"eth0\"\n";
    QTest::newRow("empty file") << QByteArray() << Selection{{"eth0", true}, {"eth1", true}}
                                << QByteArray("INTERFACESv4=\"eth0 eth1\"\n");
    QTest::newRow("every mention rewritten")
        << fixture("isc-dhcp-server.malformed") << Selection{{"eth1", true}}
        << replaced(fixture("isc-dhcp-server.malformed"),
                    "INTERFACESv4=\"eth0\"\n# INTERFACESv4 is read by the init script\nINTERFACESv4=eth9\n",
                    "INTERFACESv4=\"eth1\"\nINTERFACESv4=\"eth1\"\nINTERFACESv4=\"eth1\"\n");
    QTest::newRow("trailing comment dropped")
        << fixture("isc-dhcp-server.trailing-comment") << Selection{{"eth1", true}}
        << replaced(fixture("isc-dhcp-server.trailing-comment"), "INTERFACESv4=\"eth0\" # lan side\n",
                    "INTERFACESv4=\"eth1\"\n");
    QTest::newRow("no final newline")
        << QByteArray("# lan\nOPTIONS=\"\"\nINTERFACESv4=\"\"") << Selection{{"br0", true}}
        << QByteArray("# lan\nOPTIONS=\"\"\nINTERFACESv4=\"br0\"\n");
    QTest::newRow("blank lines kept")
        << QByteArray("\n\nINTERFACESv4=\"\"\n\n") << Selection{{"br0", true}}
        << QByteArray("\n\nINTERFACESv4=\"br0\"\n\n");
    // Other lines come back byte for byte, whatever their encoding.
    QTest::newRow("latin-1 comment kept") << QByteArray("# r\xe9seau local\nINTERFACESv4=\"\"\n")
                                          << Selection{{"br0", true}}
                                          << QByteArray("# r\xe9seau local\nINTERFACESv4=\"br0\"\n");
    QTest::newRow("byte-order mark is no encoding")
        << QByteArray("\xff\xfe# x\nINTERFACESv4=\"\"\n") << Selection{{"br0", true}}
        << QByteArray("\xff\xfe# x\nINTERFACESv4=\"br0\"\n");
}

void TestDefaultsFile::write()
{
    QFETCH(QByteArray, content);
    QFETCH(Selection, selection);
    QFETCH(QByteArray, expected);

    const QString path = dir->filePath(QStringLiteral("isc-dhcp-server"));
    QVERIFY(TestFiles::writeAll(path, content));
    DhcpServerManager manager;
    watch(manager);
    manager.readInterfaces(path);
    manager.setInterfaces(selection, path);

    QCOMPARE(events, QStringList{QStringLiteral("interfacesChanged: ") + path});
    QCOMPARE(TestFiles::readAll(path), expected);
    QCOMPARE(manager.interfaces(), selection);

    // What was written reads back as the selection's ticked names.
    Selection ticked;
    for (auto it = selection.cbegin(); it != selection.cend(); ++it) {
        if (it.value())
            ticked.insert(it.key(), true);
    }
    manager.readInterfaces(path);
    QCOMPARE(manager.interfaces(), ticked);
}

void TestDefaultsFile::unchangedSelectionWritesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("sameSelection");

    // CRLF and the missing line would both be changed by any write.
    QTest::newRow("same selection") << crlf(fixture("isc-dhcp-server.configured")) << true;
    QTest::newRow("same selection, no line") << fixture("isc-dhcp-server.no-line") << true;
    QTest::newRow("empty selection") << crlf(fixture("isc-dhcp-server.configured")) << false;
}

void TestDefaultsFile::unchangedSelectionWritesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, sameSelection);

    const QString path = dir->filePath(QStringLiteral("isc-dhcp-server"));
    QVERIFY(TestFiles::writeAll(path, content));
    DhcpServerManager manager;
    watch(manager);
    manager.readInterfaces(path);
    const Selection before = manager.interfaces();
    manager.setInterfaces(sameSelection ? before : Selection(), path);

    QCOMPARE(events, QStringList());
    QCOMPARE(TestFiles::readAll(path), content);
    QCOMPARE(manager.interfaces(), before);
}

void TestDefaultsFile::writeKeepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("group");

    QTest::newRow("0644 root") << 0644 << 0u << 0u;
    QTest::newRow("0640 root, group 4") << 0640 << 0u << 4u;
    QTest::newRow("0600 owner 1") << 0600 << 1u << 1u;
}

void TestDefaultsFile::writeKeepsPermissions()
{
    QFETCH(int, mode);
    QFETCH(uint, owner);
    QFETCH(uint, group);

    const QString path = dir->filePath(QStringLiteral("isc-dhcp-server"));
    QVERIFY(TestFiles::writeAll(path, fixture("isc-dhcp-server")));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    QCOMPARE(::chown(QFile::encodeName(path).constData(), uid_t(owner), gid_t(group)), 0);

    DhcpServerManager manager;
    manager.readInterfaces(path);
    manager.setInterfaces(Selection{{"eth0", true}}, path);

    QVERIFY(TestFiles::readAll(path).contains("\nINTERFACESv4=\"eth0\"\n"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), mode);
    QCOMPARE(uint(st.st_uid), owner);
    QCOMPARE(uint(st.st_gid), group);
}

void TestDefaultsFile::writeThroughSymlink()
{
    const QString target = dir->filePath(QStringLiteral("real"));
    const QString link = dir->filePath(QStringLiteral("isc-dhcp-server"));
    QVERIFY(TestFiles::writeAll(target, fixture("isc-dhcp-server")));
    QVERIFY(QFile::link(target, link));

    DhcpServerManager manager;
    manager.readInterfaces(link);
    manager.setInterfaces(Selection{{"eth0", true}}, link);

    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(TestFiles::readAll(target).contains("\nINTERFACESv4=\"eth0\"\n"));
}

void TestDefaultsFile::writeFailure_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("missing directory") << "missing";
    QTest::newRow("read-only file system") << "readonly";
    QTest::newRow("full file system") << "full";
}

void TestDefaultsFile::writeFailure()
{
    QFETCH(QString, kind);

    const QByteArray content = fixture("isc-dhcp-server.configured");
    QString path = dir->filePath(QStringLiteral("isc-dhcp-server"));
    bool mounted = false;
    if (kind == QLatin1String("missing")) {
        path = dir->filePath(QStringLiteral("gone/isc-dhcp-server"));
    } else if (kind == QLatin1String("readonly")) {
        QVERIFY(TestFiles::writeAll(path, content));
        QVERIFY(PrivateMounts::bind(dir->path(), dir->path()));
        mounted = true;
        QVERIFY(PrivateMounts::makeReadOnly(dir->path()));
    } else {
        QVERIFY(PrivateMounts::mountTinyTmpfs(dir->path(), 64 * 1024));
        mounted = true;
        QVERIFY(TestFiles::writeAll(path, content));
        QFile filler(dir->filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    auto unmount = qScopeGuard([&] {
        if (mounted)
            PrivateMounts::unmount(dir->path());
    });
    const QStringList filesBefore = QDir(dir->path()).entryList(QDir::Files | QDir::Hidden);

    DhcpServerManager manager;
    watch(manager);
    manager.readInterfaces(path);
    const Selection onDisk = manager.interfaces();
    events.clear();
    manager.setInterfaces(Selection{{"eth0", false}, {"eth1", true}, {"eth2", true}}, path);

    // The manager's own writer is connected first, so its reports come first.
    QStringList expected;
    if (kind == QLatin1String("missing"))
        expected << QStringLiteral("error: Unable to open file '%1' for read").arg(path);
    expected << QStringLiteral("error: Unable to open file '%1' for write").arg(path)
             << QStringLiteral("interfacesChanged: ") + path;
    QCOMPARE(events, expected);
    // The map follows the file again; the refused selection is gone.
    QCOMPARE(manager.interfaces(), onDisk);
    if (kind != QLatin1String("missing")) {
        QCOMPARE(TestFiles::readAll(path), content);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }
}

void TestDefaultsFile::defaultsFilePath()
{
    QVERIFY(TestFiles::writeAll(defaultsCopy, fixture("isc-dhcp-server.configured")));
    DhcpServerManager manager;
    watch(manager);
    QCOMPARE(manager.interfaces(), (Selection{{"eth0", true}, {"eth1", true}}));

    manager.setInterfaces(Selection{{"eth0", true}, {"eth1", false}});
    QCOMPARE(events, QStringList{QStringLiteral("interfacesChanged: ") + Dhcp::DefaultsFile});
    QCOMPARE(TestFiles::readAll(defaultsCopy),
             fixture("isc-dhcp-server.configured")
                 .replace("INTERFACESv4=\"eth0 eth1\"", "INTERFACESv4=\"eth0\""));

    // An unreadable defaults file at construction leaves an empty map; the
    // next read reports it.
    QVERIFY(QFile::remove(defaultsCopy));
    DhcpServerManager withoutFile;
    QCOMPARE(withoutFile.interfaces(), Selection());
    watch(withoutFile);
    events.clear();
    withoutFile.readInterfaces();
    QCOMPARE(events, QStringList{QStringLiteral("error: Unable to open file '%1' for read").arg(Dhcp::DefaultsFile)});
}

QTEST_GUILESS_MAIN(TestDefaultsFile)
#include "tst_defaultsfile.moc"
