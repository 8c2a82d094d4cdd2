/*
 * Checks how DhcpServerManager and DefaultsFile read and rewrite INTERFACESv4 and INTERFACESv6 in
 * the shell file at Dhcp::DefaultsFile, both byte for byte and against what /bin/sh gets from
 * sourcing it. A bind mount covers the directory of that file for the whole run, because a manager
 * reads it when constructed. Other files live in a scratch directory that init() renews for each
 * data row. Typically readFrom() writes a file, connects the manager's signals to the shared event
 * list and has it read; the test then sets a selection and compares events, file and map.
 * Mounting, changing owners and adding links need the matching privileges.
 */
#include "paths/paths.h"
#include "privatemounts.h"
#include "service/defaultsfile.h"
#include "service/dhcpservermanager.h"
#include "service/interfacesassignment.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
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
    void hostileNamesRefused_data();
    void hostileNamesRefused();
    void writtenValueReadByShell_data();
    void writtenValueReadByShell();
    void hostileInterfaceOfTheHost();
    void readAsTheShellReads_data();
    void readAsTheShellReads();
    void readsIpv6AsTheShellReads_data();
    void readsIpv6AsTheShellReads();
    void ipv6RewriteKeepsIpv4Line();
    void startsDhcpv6_data();
    void startsDhcpv6();
    void setInterfaces6_data();
    void setInterfaces6();

private:
    void watch(DhcpServerManager &manager);
    // Writes `content` to the defaults file of the scratch directory and has
    // `manager`, watched, read it; the file's path, empty when it cannot be written.
    QString readFrom(DhcpServerManager &manager, const QByteArray &content);
    static QByteArray fixture(const char *name);
    // What a shell sourcing `path` sees in INTERFACESv4, and what it printed besides.
    static bool source(const QString &path, QByteArray *value, QByteArray *errors,
                       const QString &variable = InterfacesAssignment::Ipv4Variable);

    // Lies over the directory of Dhcp::DefaultsFile during the run. defaultsCopy is the same file
    // as that path, reached from the scratch side.
    QTemporaryDir etcDefault;
    QString defaultsCopy;
    // Replaced by init() before each data row, which also deletes the previous directory with its
    // files.
    std::unique_ptr<QTemporaryDir> dir;
    QStringList events;
};

QByteArray TestDefaultsFile::fixture(const char *name)
{
    return TestFiles::readAll(TestFiles::dataPath(QStringLiteral("service/") + QLatin1String(name)));
}

// Expects bare newlines: a text that already has CR LF would end up with two carriage returns.
static QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

void TestDefaultsFile::initTestCase()
{
    // A failure in initTestCase() keeps the test functions from running, so missing test data
    // stops here and not in every table.
    QVERIFY(!fixture("isc-dhcp-server").isEmpty());
    QVERIFY(etcDefault.isValid());
    // The copy needs the file name of the original, or it would not appear at Dhcp::DefaultsFile
    // once the directory is bound.
    defaultsCopy = etcDefault.filePath(QFileInfo(Dhcp::DefaultsFile).fileName());
    QVERIFY(PrivateMounts::bind(etcDefault.path(), QFileInfo(Dhcp::DefaultsFile).absolutePath()));
}

void TestDefaultsFile::init()
{
    // defaultsFilePath() changes and removes this file, and a manager constructed in any test
    // reads it first. The fixture names no interface, so that first read adds nothing to the map.
    QVERIFY(TestFiles::writeAll(defaultsCopy, fixture("isc-dhcp-server")));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    events.clear();
}

// Puts three signals into one list in the order they arrive, so a test can compare text and
// sequence together. It is called on a constructed manager, so what the constructor reports is not
// recorded. A second call for the same manager would record everything twice.
void TestDefaultsFile::watch(DhcpServerManager &manager)
{
    connect(&manager, &DhcpServerManager::error, this,
            [this](const QString &text) { events << QStringLiteral("error: ") + text; });
    connect(&manager, &DhcpServerManager::information, this,
            [this](const QString &text) { events << QStringLiteral("information: ") + text; });
    connect(&manager, &DhcpServerManager::interfacesChanged, this,
            [this](const QString &file) { events << QStringLiteral("interfacesChanged: ") + file; });
}

QString TestDefaultsFile::readFrom(DhcpServerManager &manager, const QByteArray &content)
{
    const QString path = dir->filePath(QStringLiteral("isc-dhcp-server"));
    if (!TestFiles::writeAll(path, content))
        return QString();
    // Connected before the read, so that errors of the read are recorded too.
    watch(manager);
    manager.readInterfaces(path);
    return path;
}

void TestDefaultsFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Selection>("expected");

    const Selection none;
    QTest::newRow("debian default") << fixture("isc-dhcp-server") << none;
    QTest::newRow("two names") << fixture("isc-dhcp-server.configured") << Selection{{"eth0", true}, {"eth1", true}};
    QTest::newRow("commented out is no assignment") << fixture("isc-dhcp-server.commented") << none;
    QTest::newRow("a later comment does not count")
        << QByteArray("INTERFACESv4=\"eth0\"\n# was: INTERFACESv4=\"eth9\"\n  #INTERFACESv4=\"eth8\"\n")
        << Selection{{"eth0", true}};
    QTest::newRow("indented, exported") << QByteArray("  export INTERFACESv4=\"br0\"\n") << Selection{{"br0", true}};
    QTest::newRow("unquoted") << QByteArray("INTERFACESv4=eth0\n") << Selection{{"eth0", true}};
    QTest::newRow("single quotes") << QByteArray("INTERFACESv4='eth0 eth1'\n")
                                   << Selection{{"eth0", true}, {"eth1", true}};
    QTest::newRow("tab between names") << QByteArray("INTERFACESv4=\"eth0\teth1\"\n")
                                       << Selection{{"eth0", true}, {"eth1", true}};
    // The variable name has to match as a whole; neither a longer beginning nor a longer end
    // counts.
    QTest::newRow("other variable") << QByteArray("MY_INTERFACESv4=\"eth0\"\nINTERFACESv4_OLD=\"eth1\"\n") << none;
    QTest::newRow("two lines, the later counts")
        << fixture("isc-dhcp-server.two-lines") << Selection{{"eth1", true}, {"eth2", true}};
    QTest::newRow("two blanks are one separator")
        << fixture("isc-dhcp-server.two-blanks") << Selection{{"eth0", true}, {"eth1", true}};
    // The carriage return after the closing quote must not become part of the last name.
    QTest::newRow("crlf") << crlf(fixture("isc-dhcp-server.configured")) << Selection{{"eth0", true}, {"eth1", true}};
    QTest::newRow("no INTERFACESv4 line") << fixture("isc-dhcp-server.no-line") << none;
    QTest::newRow("the last assignment counts") << fixture("isc-dhcp-server.malformed") << Selection{{"eth9", true}};
    QTest::newRow("trailing comment") << fixture("isc-dhcp-server.trailing-comment") << Selection{{"eth0", true}};
    // The shell joins adjoining quoted and unquoted pieces into one word. After the first equals
    // sign the pieces eth0, = and eth1 give the single name eth0=eth1.
    QTest::newRow("second equals sign, one shell word")
        << QByteArray("INTERFACESv4=\"eth0\"=\"eth1\"\n") << Selection{{"eth0=eth1", true}};
    QTest::newRow("no final newline") << QByteArray("# lan\nINTERFACESv4=\"br0 eth1\"")
                                      << Selection{{"br0", true}, {"eth1", true}};
    QTest::newRow("empty file") << QByteArray() << none;
}

void TestDefaultsFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(Selection, expected);

    DhcpServerManager manager;
    const QString path = readFrom(manager, content);
    QVERIFY(!path.isEmpty());
    QCOMPARE(manager.interfaces(), expected);
    // A read that works reports nothing, not even interfacesChanged.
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
    // Builds the expected file as the fixture with one piece exchanged. A fixture without that
    // piece ends the run, because replace() would return it unchanged and the row would expect the
    // wrong file.
    auto replaced = [](QByteArray text, const QByteArray &from, const QByteArray &to) {
        if (!text.contains(from))
            qFatal("fixture lacks %s", from.constData());
        return text.replace(from, to);
    };

    QTest::newRow("two ticked in empty quotes") << debian << Selection{{"eth0", true}, {"eth1", true}}
                                                << replaced(debian, empty, "INTERFACESv4=\"eth0 eth1\"\n");
    // Of a, b and c only b is true, so the line holds "b"; the names that are false appear nowhere
    // in the file.
    QTest::newRow("unticked names left out") << debian << Selection{{"a", false}, {"b", true}, {"c", false}}
                                             << replaced(debian, empty, "INTERFACESv4=\"b\"\n");
    QTest::newRow("nothing ticked") << configured << Selection{{"eth0", false}, {"eth1", false}}
                                    << replaced(configured, "INTERFACESv4=\"eth0 eth1\"\n", empty);
    // The names are written in QMap key order, which compares character codes: E comes before b,
    // and b before e.
    QTest::newRow("map order, capitals first") << debian << Selection{{"eth1", true}, {"br0", true}, {"Eth0", true}}
                                               << replaced(debian, empty, "INTERFACESv4=\"Eth0 br0 eth1\"\n");
    QTest::newRow("names the host lacks stay while ticked")
        << configured << Selection{{"eth0", true}, {"eth1", false}}
        << replaced(configured, "INTERFACESv4=\"eth0 eth1\"\n", "INTERFACESv4=\"eth0\"\n");
    // The comment is no assignment to rewrite, so a new line goes to the end of the file.
    QTest::newRow("commented out line stays a comment")
        << fixture("isc-dhcp-server.commented") << Selection{{"eth1", true}, {"eth2", true}}
        << fixture("isc-dhcp-server.commented") + "INTERFACESv4=\"eth1 eth2\"\n";
    // The shell keeps the last assignment. Rewriting the first one would change nothing for
    // whoever sources the file.
    QTest::newRow("the last of two lines rewritten")
        << fixture("isc-dhcp-server.two-lines") << Selection{{"eth3", true}}
        << replaced(fixture("isc-dhcp-server.two-lines"), "INTERFACESv4=\"eth1 eth2\"\n", "INTERFACESv4=\"eth3\"\n");
    QTest::newRow("a later comment stays a comment")
        << QByteArray("INTERFACESv4=\"eth0\"\n# was: INTERFACESv4=\"eth9\"\n") << Selection{{"eth1", true}}
        << QByteArray("INTERFACESv4=\"eth1\"\n# was: INTERFACESv4=\"eth9\"\n");
    QTest::newRow("indentation and export kept")
        << QByteArray("  export INTERFACESv4=eth0\n") << Selection{{"eth0", false}, {"eth1", true}}
        << QByteArray("  export INTERFACESv4=\"eth1\"\n");
    QTest::newRow("two blanks") << fixture("isc-dhcp-server.two-blanks") << Selection{{"eth0", true}, {"eth1", false}}
                                << replaced(fixture("isc-dhcp-server.two-blanks"), "INTERFACESv4=\"eth0  eth1\"\n",
                                            "INTERFACESv4=\"eth0\"\n");
    // A write that does happen turns every line ending of the file into a plain newline, not only
    // that of the changed line.
    QTest::newRow("crlf written back with newlines")
        << crlf(configured) << Selection{{"eth0", true}, {"eth1", false}}
        << replaced(configured, "INTERFACESv4=\"eth0 eth1\"\n", "INTERFACESv4=\"eth0\"\n");
    QTest::newRow("missing line appended") << fixture("isc-dhcp-server.no-line") << Selection{{"eth0", true}}
                                           << fixture("isc-dhcp-server.no-line") + "INTERFACESv4=\"eth0\"\n";
    QTest::newRow("empty file") << QByteArray() << Selection{{"eth0", true}, {"eth1", true}}
                                << QByteArray("INTERFACESv4=\"eth0 eth1\"\n");
    QTest::newRow("only the live assignment rewritten")
        << fixture("isc-dhcp-server.malformed") << Selection{{"eth1", true}}
        << replaced(fixture("isc-dhcp-server.malformed"),
                    "INTERFACESv4=\"eth0\"\n# INTERFACESv4 is read by the init script\nINTERFACESv4=eth9\n",
                    "INTERFACESv4=\"eth0\"\n# INTERFACESv4 is read by the init script\nINTERFACESv4=\"eth1\"\n");
    QTest::newRow("trailing comment kept")
        << fixture("isc-dhcp-server.trailing-comment") << Selection{{"eth1", true}}
        << replaced(fixture("isc-dhcp-server.trailing-comment"), "INTERFACESv4=\"eth0\" # lan side\n",
                    "INTERFACESv4=\"eth1\" # lan side\n");
    // The last line gets the newline it lacked.
    QTest::newRow("no final newline") << QByteArray("# lan\nOPTIONS=\"\"\nINTERFACESv4=\"\"")
                                      << Selection{{"br0", true}}
                                      << QByteArray("# lan\nOPTIONS=\"\"\nINTERFACESv4=\"br0\"\n");
    QTest::newRow("blank lines kept") << QByteArray("\n\nINTERFACESv4=\"\"\n\n") << Selection{{"br0", true}}
                                      << QByteArray("\n\nINTERFACESv4=\"br0\"\n\n");
    // Other lines come back byte for byte, whatever their encoding.
    QTest::newRow("latin-1 comment kept")
        << QByteArray("# r\xe9seau local\nINTERFACESv4=\"\"\n") << Selection{{"br0", true}}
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

    DhcpServerManager manager;
    const QString path = readFrom(manager, content);
    QVERIFY(!path.isEmpty());
    manager.setInterfaces(selection, path);

    // One successful write gives exactly one event, and that event carries the path.
    QCOMPARE(events, QStringList{QStringLiteral("interfacesChanged: ") + path});
    QCOMPARE(TestFiles::readAll(path), expected);
    // Right after the call the map still holds the unticked names as false. Reading the file again
    // drops them, since they are neither in the file nor interfaces of this namespace; {a: false,
    // b: true, c: false} comes back as {b: true}.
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
    // The file has no assignment and the map is empty, so setting that map must not append an
    // empty line.
    QTest::newRow("same selection, no line") << fixture("isc-dhcp-server.no-line") << true;
    // An empty map means there is nothing to do, not that everything is unticked. To clear the
    // line the names have to be passed as false, as in the row "nothing ticked" of write_data().
    QTest::newRow("empty selection") << crlf(fixture("isc-dhcp-server.configured")) << false;
}

void TestDefaultsFile::unchangedSelectionWritesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, sameSelection);

    DhcpServerManager manager;
    const QString path = readFrom(manager, content);
    QVERIFY(!path.isEmpty());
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
    // Sets the mode explicitly, so that the umask of the test run does not decide what the file
    // starts with.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    QCOMPARE(::chown(QFile::encodeName(path).constData(), uid_t(owner), gid_t(group)), 0);

    DhcpServerManager manager;
    manager.readInterfaces(path);
    manager.setInterfaces(Selection{{"eth0", true}}, path);

    QVERIFY(TestFiles::readAll(path).contains("\nINTERFACESv4=\"eth0\"\n"));
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type from st_mode and keeps the permission bits with setuid, setgid
    // and sticky: 0100640 becomes 0640.
    QCOMPARE(int(st.st_mode & 07777), mode);
    QCOMPARE(uint(st.st_uid), owner);
    QCOMPARE(uint(st.st_gid), group);
}

// A new file put in place of the path would turn the link into a regular file and leave the target
// old. The link has to survive and the target has to change.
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
        // The directory "gone" is never made, so this path can be neither read nor written.
        path = dir->filePath(QStringLiteral("gone/isc-dhcp-server"));
    } else if (kind == QLatin1String("readonly")) {
        QVERIFY(TestFiles::writeAll(path, content));
        // Binding the directory onto itself makes it a mount of its own. Only this mount then
        // becomes read-only, not the file system around it.
        QVERIFY(PrivateMounts::bind(dir->path(), dir->path()));
        mounted = true;
        QVERIFY(PrivateMounts::makeReadOnly(dir->path()));
    } else {
        QVERIFY(PrivateMounts::mountTinyTmpfs(dir->path(), 64 * 1024));
        mounted = true;
        // Has to be written before the filler takes the remaining space of the 65536 bytes.
        QVERIFY(TestFiles::writeAll(path, content));
        QFile filler(dir->filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Flushing after each block hands it to the file system at once. Without that, QFile's
        // buffer would accept blocks after the space had run out.
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    // Runs on every way out, including a QVERIFY that returns early. The flag is set directly
    // after each mount, so a failing step after the mount still gets it undone.
    auto unmount = qScopeGuard([&] {
        if (mounted)
            PrivateMounts::unmount(dir->path());
    });
    // Taken after mounting, so it lists the files of the mounted directory. The same list at the
    // end shows that the failed write left no extra file, hidden ones included.
    const QStringList filesBefore = QDir(dir->path()).entryList(QDir::Files | QDir::Hidden);

    DhcpServerManager manager;
    watch(manager);
    manager.readInterfaces(path);
    const Selection onDisk = manager.interfaces();
    // Drops the read error of the missing path, so that only the events of setInterfaces() are
    // compared.
    events.clear();
    manager.setInterfaces(Selection{{"eth0", false}, {"eth1", true}, {"eth2", true}}, path);

    // The manager's own writer is connected first, so its reports come first.
    QStringList expected;
    // Only the missing path cannot be read either; its read error comes before the write error.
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

// Calls the manager without a path, so it works on Dhcp::DefaultsFile itself. The test prepares
// and checks the same file through defaultsCopy.
void TestDefaultsFile::defaultsFilePath()
{
    QVERIFY(TestFiles::writeAll(defaultsCopy, fixture("isc-dhcp-server.configured")));
    DhcpServerManager manager;
    watch(manager);
    QCOMPARE(manager.interfaces(), (Selection{{"eth0", true}, {"eth1", true}}));

    manager.setInterfaces(Selection{{"eth0", true}, {"eth1", false}});
    QCOMPARE(events, QStringList{QStringLiteral("interfacesChanged: ") + Dhcp::DefaultsFile});
    QCOMPARE(TestFiles::readAll(defaultsCopy),
             fixture("isc-dhcp-server.configured").replace("INTERFACESv4=\"eth0 eth1\"", "INTERFACESv4=\"eth0\""));

    // An unreadable defaults file at construction leaves an empty map; the
    // next read reports it.
    QVERIFY(QFile::remove(defaultsCopy));
    // The file was removed on the scratch side and is therefore gone at Dhcp::DefaultsFile too,
    // which this constructor reads.
    DhcpServerManager withoutFile;
    QCOMPARE(withoutFile.interfaces(), Selection());
    watch(withoutFile);
    // The list still holds the interfacesChanged of the first manager.
    events.clear();
    withoutFile.readInterfaces();
    QCOMPARE(events, QStringList{QStringLiteral("error: Unable to open file '%1' for read").arg(Dhcp::DefaultsFile)});
}

// The path is passed as $1 and so is never parsed as shell text, and "sh" fills $0. Only %1 is
// replaced in the script, which for INTERFACESv4 ends in: printf %s "$INTERFACESv4". The quotes
// keep blanks as they are, and %s adds no newline. The two results are left untouched when the
// shell cannot be run or does not end normally.
bool TestDefaultsFile::source(const QString &path, QByteArray *value, QByteArray *errors, const QString &variable)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral(". \"$1\"; printf %s \"$%1\"").arg(variable),
                 QStringLiteral("sh"), path});
    if (!shell.waitForFinished(10000) || shell.exitStatus() != QProcess::NormalExit)
        return false;
    *value = shell.readAllStandardOutput();
    *errors = shell.readAllStandardError();
    return shell.exitCode() == 0;
}

void TestDefaultsFile::hostileNamesRefused_data()
{
    QTest::addColumn<QString>("name");
    // The name as the error message has to print it: bytes outside printable ASCII appear as \x
    // and two hex digits, the rest unchanged.
    QTest::addColumn<QString>("shown");

    // Between the quotes of the assignment this would end the value after a, run id with its
    // output on standard error, and open an empty string. That is why the tests also compare what
    // the shell printed there.
    QTest::newRow("leaves the quotes") << "a\";id>&2;\""
                                       << "a\";id>&2;\"";
    QTest::newRow("command substitution") << "$(id)"
                                          << "$(id)";
    QTest::newRow("backquotes") << "`id`"
                                << "`id`";
    QTest::newRow("variable") << "$HOME"
                              << "$HOME";
    QTest::newRow("backslash") << "eth0\\"
                               << "eth0\\";
    // The value is split at blanks, so this one name would be read back as eth and 0.
    QTest::newRow("blank") << "eth 0"
                           << "eth 0";
    QTest::newRow("newline") << "eth0\nid"
                             << "eth0\\x0aid";
    QTest::newRow("single quote") << "it's"
                                  << "it's";
    QTest::newRow("latin-1 byte") << QString::fromLatin1("r\xe9seau") << "r\\xe9seau";
    QTest::newRow("slash") << "a/b"
                           << "a/b";
}

void TestDefaultsFile::hostileNamesRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);

    const QByteArray content = fixture("isc-dhcp-server.configured");
    DhcpServerManager manager;
    const QString path = readFrom(manager, content);
    QVERIFY(!path.isEmpty());
    const Selection before = manager.interfaces();
    // The selection also holds the acceptable names of the file. One refused name holds back the
    // whole selection, not just itself.
    Selection selection = before;
    selection.insert(name, true);
    manager.setInterfaces(selection, path);

    // Both places are filled in one pass, so nothing in the shown name can be taken for the place
    // of the path.
    QCOMPARE(events,
             QStringList{QStringLiteral("error: The interface '%1' cannot be written to %2.\n"
                                        "Only interface names of letters, digits and the characters "
                                        ". _ - : @ can be selected.")
                             .arg(shown, path)});
    QCOMPARE(TestFiles::readAll(path), content);
    QCOMPARE(manager.interfaces(), before);

    // Left unticked it is no obstacle to writing the others.
    events.clear();
    // With the odd name and eth1 both false, only eth0 is left to write, and the shell must see
    // just that.
    selection.insert(name, false);
    selection.insert(QStringLiteral("eth1"), false);
    manager.setInterfaces(selection, path);
    QCOMPARE(events, QStringList{QStringLiteral("interfacesChanged: ") + path});
    QByteArray value, errors;
    QVERIFY(source(path, &value, &errors));
    QCOMPARE(value, QByteArray("eth0"));
    QCOMPARE(errors, QByteArray());
}

void TestDefaultsFile::writtenValueReadByShell_data()
{
    QTest::addColumn<QStringList>("names");

    QTest::newRow("one") << QStringList{"eth2"};
    // The ends of the letter and digit ranges together with each permitted punctuation character,
    // in one name.
    QTest::newRow("every allowed character") << QStringList{"Az09._-:@"};
    QTest::newRow("vlan and alias") << QStringList{"eth0.100", "eth0:1", "br-lan", "wg_0"};
    QTest::newRow("none") << QStringList();
}

// The init script sources the file: what it sees is what was selected.
void TestDefaultsFile::writtenValueReadByShell()
{
    QFETCH(QStringList, names);

    DhcpServerManager manager;
    const QString path = readFrom(manager, fixture("isc-dhcp-server.configured"));
    QVERIFY(!path.isEmpty());
    Selection selection = manager.interfaces();
    // The names of the file stay in the map as false. For the row "none" that matters: an empty
    // map would count as no change and leave eth0 and eth1 in the file.
    for (auto it = selection.begin(); it != selection.end(); ++it)
        it.value() = false;
    for (const QString &name : names)
        selection.insert(name, true);
    manager.setInterfaces(selection, path);
    QCOMPARE(events, QStringList{QStringLiteral("interfacesChanged: ") + path});

    QByteArray value, errors;
    QVERIFY(source(path, &value, &errors));
    // QMap keys and a sorted QStringList follow the same order, for example br-lan, eth0.100,
    // eth0:1, wg_0.
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(QString::fromLatin1(value), sorted.join(QLatin1Char(' ')));
    QCOMPARE(errors, QByteArray());
}

// An interface of the host named to break out of the quotes: listed, refused
// when ticked, and the file the shell sources stays harmless.
void TestDefaultsFile::hostileInterfaceOfTheHost()
{
    // Ten characters without a blank or a slash, so Linux accepts it as an interface name; the
    // limit is 15.
    const QString hostile = QStringLiteral("a\";id>&2;\"");
    // Hands the arguments to ip without a shell between, so the name arrives exactly as written.
    // Only a normal end with exit code 0 counts as true.
    auto ip = [](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral("ip"), arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };
    QVERIFY(ip({"link", "add", hostile, "type", "veth", "peer", "name", "peer0"}));
    QVERIFY(ip({"addr", "add", "192.0.2.1/24", "dev", hostile}));
    QVERIFY(ip({"link", "add", "lan0", "type", "veth", "peer", "name", "peer1"}));
    QVERIFY(ip({"addr", "add", "198.51.100.1/24", "dev", "lan0"}));

    const QByteArray content = fixture("isc-dhcp-server");
    DhcpServerManager manager;
    const QString path = readFrom(manager, content);
    QVERIFY(!path.isEmpty());
    // Both links with an address are listed, unticked because the file names none. Their peers,
    // which have no address, are absent.
    QCOMPARE(manager.interfaces(), (Selection{{hostile, false}, {"lan0", false}}));

    // lan0 alone would be accepted, but together with the other name nothing is written.
    manager.setInterfaces({{hostile, true}, {"lan0", true}}, path);
    QCOMPARE(events.size(), 1);
    QVERIFY2(events.at(0).startsWith(QStringLiteral("error: The interface '") + hostile), qPrintable(events.at(0)));
    QCOMPARE(TestFiles::readAll(path), content);

    events.clear();
    manager.setInterfaces({{hostile, false}, {"lan0", true}}, path);
    QByteArray value, errors;
    QVERIFY(source(path, &value, &errors));
    QCOMPARE(value, QByteArray("lan0"));
    QCOMPARE(errors, QByteArray()); // id never ran
    // Deleting one end of a veth pair removes the other as well. Later tests compare the whole map
    // and need a namespace with only loopback again.
    QVERIFY(ip({"link", "del", hostile}));
    QVERIFY(ip({"link", "del", "lan0"}));
}

void TestDefaultsFile::readAsTheShellReads_data()
{
    QTest::addColumn<QByteArray>("content"); // MARKER: a file that must never be made
    // True when the line can be read exactly as the shell would read it. False means that it has
    // to be reported as unreadable and left alone.
    QTest::addColumn<bool>("exact");

    // The escaped quote does not end the string, so the value is eth0" ;touch MARKER; # and the
    // names are the four words eth0", ;touch, MARKER; and #.
    QTest::newRow("escaped quote inside double quotes")
        << QByteArray("INTERFACESv4=\"eth0\\\" ;touch MARKER; #\"\n") << true;
    QTest::newRow("two names") << QByteArray("INTERFACESv4=\"eth0 eth2\"\n") << true;
    QTest::newRow("single quotes keep what is inside") << QByteArray("INTERFACESv4='eth0 \"x\\\" eth2'\n") << true;
    // The backslash keeps the assignment one shell word, but the value contains a blank. Two names
    // come out, eth0 and eth2.
    QTest::newRow("backslash quotes a blank") << QByteArray("INTERFACESv4=eth0\\ eth2\n") << true;
    // Inside double quotes a backslash disappears only before certain characters, among them the
    // dollar sign, the backquote and the backslash. The value is a\b c\d e$f g`h, with the
    // backslash before b kept.
    QTest::newRow("backslash inside double quotes") << QByteArray("INTERFACESv4=\"a\\b c\\\\d e\\$f g\\`h\"\n") << true;
    // Outside quotes each backslash is dropped and the character after it kept, which gives
    // ab\c;d.
    QTest::newRow("unquoted backslashes") << QByteArray("INTERFACESv4=a\\b\\\\c\\;d\n") << true;
    QTest::newRow("quoted pieces joined") << QByteArray("INTERFACESv4=eth0'eth1'\"eth2\"\n") << true;
    // The single quotes end, an escaped quote follows, and they start again: the value is eth0's.
    QTest::newRow("single quote closed and opened again") << QByteArray("INTERFACESv4='eth0'\\''s'\n") << true;
    // A hash starts a comment only at the beginning of a word, so the name is eth0#x.
    QTest::newRow("hash inside a word") << QByteArray("INTERFACESv4=eth0#x\n") << true;
    QTest::newRow("comment after the value") << QByteArray("INTERFACESv4=\"eth0\" # \"; touch MARKER\n") << true;
    QTest::newRow("semicolon inside quotes") << QByteArray("INTERFACESv4=\"eth0;touch MARKER\"\n") << true;
    QTest::newRow("exported") << QByteArray("export INTERFACESv4=\"br0\"\n") << true;
    QTest::newRow("empty value") << QByteArray("INTERFACESv4=\n") << true;
    QTest::newRow("no assignment yet") << QByteArray("OPTIONS=\"\"\n") << true;
    // The apostrophe in the comment opens no quote, and the quotes of OPTIONS close on their own
    // line. Taking either for an open quote would swallow the assignment after it.
    QTest::newRow("quotes of other lines closed")
        << QByteArray("# don't\nOPTIONS=\"-q 'x' \\\"y\"\nINTERFACESv4=\"eth0\"\n") << true;

    // From here on the rows are not exact. The tests never give these files to the shell, so the
    // commands in them do not run.
    QTest::newRow("command substitution") << QByteArray("INTERFACESv4=\"$(touch MARKER)\"\n") << false;
    QTest::newRow("backquotes") << QByteArray("INTERFACESv4=`touch MARKER`\n") << false;
    QTest::newRow("variable") << QByteArray("INTERFACESv4=\"${HOME}\"\n") << false;
    QTest::newRow("tilde") << QByteArray("INTERFACESv4=~root\n") << false;
    QTest::newRow("glob") << QByteArray("INTERFACESv4=eth*\n") << false;
    QTest::newRow("second command") << QByteArray("INTERFACESv4=eth0 ;touch MARKER\n") << false;
    // An assignment in front of a command holds for that command only and does not set the
    // variable in the shell.
    QTest::newRow("environment of a command") << QByteArray("INTERFACESv4=eth0 touch MARKER\n") << false;
    QTest::newRow("quote open to the next line") << QByteArray("INTERFACESv4=\"eth0\ntouch MARKER\"\n") << false;
    // The shell removes a backslash together with the newline after it, so the value eth0eth2 is
    // spread over two lines.
    QTest::newRow("continued on the next line") << QByteArray("INTERFACESv4=eth0\\\neth2\n") << false;
    // The quote opened by OPTIONS ends just before eth0. What looks like an assignment is part of
    // the value of OPTIONS, and touch is a command of its own.
    QTest::newRow("inside a quote of an earlier line")
        << QByteArray("OPTIONS=\"\nINTERFACESv4=\"eth0 ;touch MARKER; #\"\n") << false;
    QTest::newRow("two assignments on a line") << QByteArray("INTERFACESv4=eth0; INTERFACESv4=eth2\n") << false;
    QTest::newRow("conditional") << QByteArray("[ -e /x ] && INTERFACESv4=\"eth0\"\n") << false;
    QTest::newRow("in a block") << QByteArray("{\nINTERFACESv4=\"eth0\"\n}\n") << false;
    // There is no assignment to misread, but a line appended at the end would land inside the open
    // block.
    QTest::newRow("no assignment, a block left open") << QByteArray("OPTIONS=\"\"\n{\n") << false;
    QTest::newRow("in a here-document") << QByteArray("cat <<EOF >/dev/null\nINTERFACESv4=\"eth0\"\nEOF\n") << false;
    // The last assignment depends on the value before it, so its own text does not give the names.
    QTest::newRow("built from itself") << QByteArray("INTERFACESv4=\"eth0\"\nINTERFACESv4=\"$INTERFACESv4 eth2\"\n")
                                       << false;
}

// The program's reading of a line against the shell's, and a rewrite the
// shell then reads as the selection without running anything else.
void TestDefaultsFile::readAsTheShellReads()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exact);

    const QString marker = dir->filePath(QStringLiteral("ran"));
    // Puts a real path into the commands, so that one that runs leaves a file to find. The later
    // comparisons use the content with this path in it.
    content.replace("MARKER", QFile::encodeName(marker));
    DhcpServerManager manager;
    const QString path = readFrom(manager, content);
    QVERIFY(!path.isEmpty());
    DefaultsFile file;
    QVERIFY(file.read(path));
    // unreadableLine() is 0 when the assignment can be read exactly, otherwise the number of the
    // line, counted from 1.
    QCOMPARE(file.unreadableLine() == 0, exact);
    if (exact) {
        QByteArray value, errors;
        QVERIFY(source(path, &value, &errors));
        // Splits at blank, tab and newline, the separators the shell uses by default. Empty parts
        // are skipped, so an empty value and a missing assignment both give an empty list.
        QCOMPARE(file.listeningNames(),
                 QString::fromLatin1(value).split(QRegularExpression(QStringLiteral("[ \t\n]+")), Qt::SkipEmptyParts));
        QCOMPARE(DefaultsFile::listeningNames(path), file.listeningNames());
    } else {
        QCOMPARE(file.listeningNames(), QStringList());
    }
    // Clears the marker after the first sourcing, so that the last check speaks only of the
    // rewritten file.
    QFile::remove(marker);

    // The selection has eth1 alone. Names read earlier are not in it and must vanish from the
    // line.
    manager.setInterfaces(Selection{{"eth1", true}}, path);
    if (!exact) {
        // The events were not cleared after the read, so a count of one also shows that reading
        // such a file reports nothing; only the attempt to write does.
        QCOMPARE(events.size(), 1);
        QVERIFY2(events.at(0).startsWith(QStringLiteral("error: %1 is left as it is: line %2 may set INTERFACESv4")
                                             .arg(path)
                                             .arg(file.unreadableLine())),
                 qPrintable(events.at(0)));
        QCOMPARE(TestFiles::readAll(path), content);
        QCOMPARE(manager.interfaces(), Selection());
        return;
    }
    QCOMPARE(events, QStringList{QStringLiteral("interfacesChanged: ") + path});
    QByteArray value, errors;
    QVERIFY(source(path, &value, &errors));
    QCOMPARE(value, QByteArray("eth1"));
    QCOMPARE(errors, QByteArray());
    QVERIFY2(!QFile::exists(marker), "sourcing the rewritten file ran a command");
}

// INTERFACESv6 is read by the same rules, judged by the same shell.
void TestDefaultsFile::readsIpv6AsTheShellReads_data()
{
    // The rows are written for INTERFACESv4; the test exchanges the name before it uses them.
    readAsTheShellReads_data();
}

void TestDefaultsFile::readsIpv6AsTheShellReads()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exact);

    const QString marker = dir->filePath(QStringLiteral("ran"));
    // Every occurrence is renamed, so the row "built from itself" refers to INTERFACESv6 on both
    // sides.
    content.replace("MARKER", QFile::encodeName(marker)).replace("INTERFACESv4", "INTERFACESv6");
    // The IPv4 line before it is not the IPv6 one.
    content.prepend("INTERFACESv4=\"v4only\"\n");
    const QString path = dir->filePath(QStringLiteral("isc-dhcp-server.v6"));
    QVERIFY(TestFiles::writeAll(path, content));
    DefaultsFile file(InterfacesAssignment::Ipv6Variable);
    QVERIFY(file.read(path));
    QCOMPARE(file.unreadableLine() == 0, exact);
    if (!exact) {
        QCOMPARE(file.listeningNames(), QStringList());
        // rewrite() returns false when the assignment was not read exactly.
        QVERIFY(!file.rewrite(path, {QStringLiteral("eth1")}, QString()));
        QFile::remove(marker);
        return;
    }
    QByteArray value, errors;
    QVERIFY(source(path, &value, &errors, InterfacesAssignment::Ipv6Variable));
    QFile::remove(marker);
    QCOMPARE(file.listeningNames(),
             QString::fromLatin1(value).split(QRegularExpression(QStringLiteral("[ \t\n]+")), Qt::SkipEmptyParts));
    // The names are written in the order given, eth1 before br0. The sorted order seen in the
    // tests of the manager comes from its map.
    QVERIFY(file.rewrite(path, {QStringLiteral("eth1"), QStringLiteral("br0")}, QString()));
    QVERIFY(source(path, &value, &errors, InterfacesAssignment::Ipv6Variable));
    QCOMPARE(value, QByteArray("eth1 br0"));
    QVERIFY2(errors.isEmpty(), errors.constData());
    QVERIFY(!QFile::exists(marker));
    // The shell must still find the IPv4 value put in front, after the rewrite of the other line.
    QVERIFY(source(path, &value, &errors));
    QCOMPARE(value, QByteArray("v4only"));
}

// Only the last line may differ afterwards; the IPv4 line keeps its three blanks and its comment.
void TestDefaultsFile::ipv6RewriteKeepsIpv4Line()
{
    const QByteArray content = "# Defaults for isc-dhcp-server\n"
                               "INTERFACESv4=\"eth0\"   # the office\n"
                               "INTERFACESv6=\"\"\n";
    const QString path = dir->filePath(QStringLiteral("isc-dhcp-server.both"));
    QVERIFY(TestFiles::writeAll(path, content));
    DefaultsFile file(InterfacesAssignment::Ipv6Variable);
    QVERIFY(file.read(path));
    QVERIFY(file.rewrite(path, {QStringLiteral("eth0")}, QString()));
    QCOMPARE(TestFiles::readAll(path),
             QByteArray("# Defaults for isc-dhcp-server\n"
                        "INTERFACESv4=\"eth0\"   # the office\n"
                        "INTERFACESv6=\"eth0\"\n"));
    QCOMPARE(DefaultsFile::listeningNames(path), QStringList{QStringLiteral("eth0")});
}

// As the init script decides: dhcpd -6 runs when INTERFACESv6 names
// interfaces, or when neither variable does.
void TestDefaultsFile::startsDhcpv6_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("starts");
    QTest::newRow("IPv4 only") << QByteArray("INTERFACESv4=\"eth0\"\nINTERFACESv6=\"\"\n") << false;
    QTest::newRow("IPv6 only") << QByteArray("INTERFACESv4=\"\"\nINTERFACESv6=\"eth0\"\n") << true;
    QTest::newRow("both") << QByteArray("INTERFACESv4=eth0\nINTERFACESv6=eth1\n") << true;
    QTest::newRow("neither") << QByteArray("INTERFACESv4=\"\"\nINTERFACESv6=\"\"\n") << true;
    // The commented line sets nothing, so only INTERFACESv4 names an interface and the answer is
    // false.
    QTest::newRow("IPv6 in a comment") << QByteArray("INTERFACESv4=eth0\n#INTERFACESv6=eth0\n") << false;
    // Taking the unread value as empty would give false here, since INTERFACESv4 names eth0. An
    // assignment that is there but cannot be read counts as naming interfaces.
    QTest::newRow("IPv6 not read exactly") << QByteArray("INTERFACESv4=eth0\nINTERFACESv6=$(echo eth0)\n") << true;
    // The init script takes INTERFACES of old as INTERFACESv4.
    QTest::newRow("INTERFACES of old") << QByteArray("INTERFACES=\"eth0\"\n") << false;
    QTest::newRow("INTERFACES of old beside INTERFACESv6")
        << QByteArray("INTERFACES=\"eth0\"\nINTERFACESv6=\"eth1\"\n") << true;
}

void TestDefaultsFile::startsDhcpv6()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, starts);
    const QString path = dir->filePath(QStringLiteral("isc-dhcp-server.start"));
    QVERIFY(TestFiles::writeAll(path, content));
    QCOMPARE(DefaultsFile::startsDhcpv6(path), starts);
}

void TestDefaultsFile::setInterfaces6_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<Selection>("selection6");
    QTest::addColumn<QByteArray>("written");
    // Holds %1 where the path belongs. Rows with an error leave `written` empty, because the file
    // then has to equal `content`.
    QTest::addColumn<QString>("error");

    const QByteArray both = "# Defaults for isc-dhcp-server\n"
                            "INTERFACESv4=\"eth0\"   # the office\n"
                            "INTERFACESv6=\"\"\n"
                            "OPTIONS=\"\"\n";
    QTest::newRow("ticked") << both << Selection{{"eth0", true}} << Selection{{"eth1", true}, {"eth2", true}}
                            << QByteArray("# Defaults for isc-dhcp-server\nINTERFACESv4=\"eth0\"   # the office\n"
                                          "INTERFACESv6=\"eth1 eth2\"\nOPTIONS=\"\"\n")
                            << QString();
    // The two selections arrive in separate calls, so the second write has to keep what the first
    // one changed.
    QTest::newRow("both lines in one save")
        << both << Selection{{"eth0", false}, {"br0", true}} << Selection{{"eth1", true}}
        << QByteArray("# Defaults for isc-dhcp-server\nINTERFACESv4=\"br0\"   # the office\n"
                      "INTERFACESv6=\"eth1\"\nOPTIONS=\"\"\n")
        << QString();
    QTest::newRow("trailing comment and export kept")
        << QByteArray("INTERFACESv4=\"\"\nexport INTERFACESv6='eth1'  # lab\n") << Selection()
        << Selection{{"eth1", false}, {"eth2", true}}
        << QByteArray("INTERFACESv4=\"\"\nexport INTERFACESv6=\"eth2\"  # lab\n") << QString();
    QTest::newRow("commented-out line stays, a live one is added")
        << QByteArray("INTERFACESv4=\"eth0\"\n#INTERFACESv6=\"eth9\"\n") << Selection() << Selection{{"eth1", true}}
        << QByteArray("INTERFACESv4=\"eth0\"\n#INTERFACESv6=\"eth9\"\nINTERFACESv6=\"eth1\"\n") << QString();
    // The file has no INTERFACESv4 line, and writing the IPv6 selection must not add one.
    QTest::newRow("none ticked") << QByteArray("INTERFACESv6=\"eth1\"\n") << Selection() << Selection{{"eth1", false}}
                                 << QByteArray("INTERFACESv6=\"\"\n") << QString();
    // The message counts lines from 1 and quotes the line it could not read, so the user can find
    // it.
    QTest::newRow("unreadable line left alone")
        << QByteArray("INTERFACESv4=\"eth0\"\nINTERFACESv6=\"$(cat /etc/ifaces6)\"\n") << Selection()
        << Selection{{"eth1", true}} << QByteArray()
        << QString("%1 is left as it is: line 2 may set INTERFACESv6 in a way that cannot be read here exactly.\n"
                   "INTERFACESv6=\"$(cat /etc/ifaces6)\"\nChange that line by hand, for example to "
                   "INTERFACESv6=\"eth0 eth1\".");
    QTest::newRow("hostile name refused")
        << both << Selection() << Selection{{"eth1\";reboot;\"", true}} << QByteArray()
        << QString("The interface 'eth1\";reboot;\"' cannot be written to %1.\nOnly interface names of letters, "
                   "digits and the characters . _ - : @ can be selected.");
}

// The DHCPv6 server's interfaces are written to INTERFACESv6 by the rules
// of INTERFACESv4: what the shell then reads is the selection, every other
// line stays as it was, and a line not read exactly is not touched.
void TestDefaultsFile::setInterfaces6()
{
    QFETCH(QByteArray, content);
    QFETCH(Selection, selection);
    QFETCH(Selection, selection6);
    QFETCH(QByteArray, written);
    QFETCH(QString, error);

    DhcpServerManager manager;
    const QString path = readFrom(manager, content);
    QVERIFY(!path.isEmpty());
    events.clear();
    // Rows with an empty first selection test setInterfaces6() alone.
    if (!selection.isEmpty())
        manager.setInterfaces(selection, path);
    manager.setInterfaces6(selection6, path);
    if (!error.isEmpty()) {
        // The error must be the only event: a refused write sends no interfacesChanged. The test
        // then returns before the shell sources the file, so the substitution in it never runs.
        QCOMPARE(events, QStringList{"error: " + error.arg(path)});
        QCOMPARE(TestFiles::readAll(path), content);
        return;
    }
    QCOMPARE(TestFiles::readAll(path), written);
    QByteArray value, errors;
    QVERIFY(source(path, &value, &errors, InterfacesAssignment::Ipv6Variable));
    // Collected in map order, the order in which the manager writes the names.
    QStringList ticked;
    for (auto it = selection6.cbegin(); it != selection6.cend(); ++it) {
        if (it.value())
            ticked << it.key();
    }
    QCOMPARE(QString::fromLatin1(value), ticked.join(' '));
    QVERIFY2(errors.isEmpty(), errors.constData());
    // Read again, the file gives the selection back.
    manager.readInterfaces(path);
    // value() gives false for a name that is not in the map, so this asks for each name to be
    // present and ticked.
    for (const QString &name : ticked)
        QVERIFY(manager.interfaces6().value(name));
}

// Provides a QCoreApplication without needing a display.
QTEST_GUILESS_MAIN(TestDefaultsFile)
#include "tst_defaultsfile.moc"
