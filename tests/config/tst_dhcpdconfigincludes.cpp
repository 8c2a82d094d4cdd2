/*
 * Checks a configuration spread over several included files as one set: read into a single tree,
 * edited, rendered and saved per file, undone as a whole, and refused where a change would not
 * fit. Each test gets its own copy of the fixture, bound over /etc/dhcp, so that absolute include
 * paths lead to it. A typical test reads the main file into a model, finds nodes by a depth-first
 * search, edits and writes, then compares bytes, file stamps or permissions. Several saved results
 * also go to the DHCP server, from which an empty verdict is expected.
 */
#include "check/dhcpdconfigwarnings.h"
#include "config/configfileset.h"
#include "config/configundo.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigmodel.h"
#include "configtestsupport.h"
#include "paths/paths.h"
#include "pools/dhcpdpoolsmodel.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList Headers{"Topology", "Value"};
const QString Hosts = QStringLiteral("/etc/dhcp/dhcpd.hosts");
const QString Pools = QStringLiteral("/etc/dhcp/dhcpd.pools");
const QString Key = QStringLiteral("/etc/dhcp/rndc.key");
const QString Lab = QStringLiteral("/etc/dhcp/hosts.d/lab.hosts");
// The main file comes first, then the included files in the order in which reading meets them: the
// key, the pools inside the subnet, the hosts and, nested in the hosts file, the lab hosts.
// roundTripWritesNothing() expects this order from paths().
const QStringList SetFiles{Dhcp::ConfigFile, Key, Pools, Hosts, Lab};

// Inode and change time: a file written by rename or in place differs in one of them.
struct Stamp
{
    ino_t inode = 0;
    // Nanoseconds since the epoch, taken from st_mtim, the time of the last change to the content.
    qint64 modified = 0;
    bool operator==(const Stamp &other) const { return inode == other.inode && modified == other.modified; }
};

Stamp stampOf(const QString &path)
{
    struct stat st
    {
    };
    // A path that cannot be examined gives the zero stamp instead of an error, so a missing file
    // compares unequal to an existing one.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The seconds are widened to 64 bits before the multiplication, which keeps the full
    // nanosecond precision: 2 seconds and 5 nanoseconds become 2000000005.
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QModelIndex findIndex(const DhcpdConfigModel &model, const std::function<bool(const DhcpdConfigStatement *)> &match,
                      const QModelIndex &parent = QModelIndex())
{
    // Depth first: a node is tested before the nodes below it, and the first match ends the
    // search. A predicate that returns false throughout turns the search into a walk over the
    // whole tree, which the bind9 test uses for counting.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (match(model.statement(index)))
            return index;
        const QModelIndex below = findIndex(model, match, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

QModelIndex includeOf(const DhcpdConfigModel &model, const QString &path)
{
    // Compares the resolved path, not the words of the statement: the include written as
    // "etc/dhcp/dhcpd.pools" is found under /etc/dhcp/dhcpd.pools. asInclude() gives null for
    // other statements and is therefore tested first.
    return findIndex(model, [&](const DhcpdConfigStatement *node) {
        return node->asInclude() && node->asInclude()->filePath() == path;
    });
}

QModelIndex hostNamed(const DhcpdConfigModel &model, const QString &name)
{
    return findIndex(model, [&](const DhcpdConfigStatement *node) { return node->isHost() && node->name() == name; });
}

} // namespace

// The configuration as a set of files: each fixture is bound over /etc/dhcp,
// read, edited and saved, and the server judges what was saved.
class TestDhcpdConfigIncludes : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests, whereas init() and cleanup() run around each test function and
    // each data row.
    void initTestCase();
    void init();
    void cleanup();
    void readsEveryFile();
    void roundTripWritesNothing();
    void editChangesOnlyItsFile();
    void addToIncludedFileWritesThere();
    void addFollowsTheIncludesScope_data();
    void addFollowsTheIncludesScope();
    void duplicateHostOfIncludedFileRefused();
    void reservationOfKnownMacRefused_data();
    void reservationOfKnownMacRefused();
    void unreadableIncludes_data();
    void unreadableIncludes();
    void sameFileIncludedTwice();
    void restoreBringsBackEveryFile();
    void snapshotRoundTrip();
    void undoSpansTheSet();
    void bind9KeyOfIncludedFileNotAddedAgain();
    void warningsAndPoolsSeeIncludedFiles();
    void includedSecretStaysPrivate();
    void includedFileOfAnotherUserNotWritten_data();
    void includedFileOfAnotherUserNotWritten();

private:
    // Reads `main` from the fixture copy as dhcpd.conf.
    void readFixture(DhcpdConfigModel &model, const QString &main = QStringLiteral("dhcpd.conf"));
    // Created in init() and deleted in cleanup(), so files written by one test are gone before the
    // next one starts.
    QTemporaryDir *dir = nullptr;
};

void TestDhcpdConfigIncludes::initTestCase()
{
    // init() binds a directory over /etc/dhcp. Outside a private mount namespace the whole system
    // would see that, so the run ends here: Qt Test runs no test function after a failed
    // initTestCase().
    QVERIFY2(PrivateMounts::isPrivate(), "run in a private mount namespace (PRIVATE_MOUNTS)");
    // The server opens a relative include from its working directory, "/".
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
}

void TestDhcpdConfigIncludes::init()
{
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    // QFile::copy() creates no directories, so hosts.d has to exist before lab.hosts is copied
    // into it.
    QVERIFY(QDir().mkpath(dir->filePath("hosts.d")));
    const QDir data(TestFiles::dataPath(QStringLiteral("includes")));
    for (const char *name : {"dhcpd.conf", "dhcpd.hosts", "dhcpd.pools", "rndc.key", "loop.conf", "loop-back.conf",
                             "missing.conf", "hosts.d/lab.hosts"})
        QVERIFY(QFile::copy(data.filePath(QString::fromLatin1(name)), dir->filePath(QString::fromLatin1(name))));
    // From here on the temporary directory and /etc/dhcp are two paths to the same files. Tests
    // write through either of them, while the model and the server use /etc/dhcp.
    QVERIFY(PrivateMounts::bind(dir->path(), QStringLiteral("/etc/dhcp")));
}

void TestDhcpdConfigIncludes::cleanup()
{
    // The mount goes before the directory behind it is deleted. Qt Test calls cleanup() after a
    // failed test function too, so a failure does not leave the mount for the next test.
    PrivateMounts::unmount(QStringLiteral("/etc/dhcp"));
    delete dir;
    dir = nullptr;
}

void TestDhcpdConfigIncludes::readFixture(DhcpdConfigModel &model, const QString &main)
{
    model.read(QStringLiteral("/etc/dhcp/") + main);
    // The model has a single top row with the configuration below it; index(0, 0) is the parent
    // that tests pass for a change to the main file itself.
    QCOMPARE(model.rowCount(), 1);
}

void TestDhcpdConfigIncludes::readsEveryFile()
{
    DhcpdConfigModel model(Headers);
    // The spy has to exist before the read, as it only records signals emitted after its creation.
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    readFixture(model);
    QCOMPARE(errors.count(), 0);
    // Each line is one node, indented by two blanks per level. The statements of an included file
    // are children of the include node, wherever that stands: the range lies below the include,
    // which lies below the subnet.
    QCOMPARE(ConfigTest::dump(model.statement(model.index(0, 0))),
             QString("P:ddns-update-style|none\n"
                     "P:authoritative|\n"
                     "P:default-lease-time|600\n"
                     "P:max-lease-time|7200\n"
                     "D:include|\"/etc/dhcp/rndc.key\"\n"
                     "  D:key|\"rndc-key\"\n"
                     "    P:algorithm|hmac-sha256\n"
                     "    P:secret|\"c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0MTI=\"\n"
                     "D:subnet|10.0.0.0|netmask|255.255.255.0\n"
                     "  P:option|routers|10.0.0.1\n"
                     "  D:include|\"etc/dhcp/dhcpd.pools\"\n"
                     "    D:range|10.0.0.100|10.0.0.199\n"
                     "D:include|\"/etc/dhcp/dhcpd.hosts\"\n"
                     "  D:host|printer\n"
                     "    P:hardware|ethernet|00:11:22:33:44:55\n"
                     "    D:fixed-address|10.0.0.5\n"
                     "  D:include|\"/etc/dhcp/hosts.d/lab.hosts\"\n"
                     "    D:host|lab1\n"
                     "      P:hardware|ethernet|00:11:22:33:44:56\n"
                     "      D:fixed-address|10.0.0.6\n"
                     "    D:host|lab2\n"
                     "      P:hardware|ethernet|00:11:22:33:44:57\n"
                     "      D:fixed-address|10.0.0.7\n"));
    // The node is labelled with the path the server opens, a relative one from "/".
    const QModelIndex pools = includeOf(model, Pools);
    QVERIFY(pools.isValid());
    QCOMPARE(pools.data().toString(), Pools);
    QCOMPARE(includeOf(model, Hosts).data().toString(), Hosts);
    // An include that was read has no tooltip; one that could not be read shows the reason there,
    // as unreadableIncludes() checks.
    QCOMPARE(includeOf(model, Hosts).data(Qt::ToolTipRole), QVariant());
}

void TestDhcpdConfigIncludes::roundTripWritesNothing()
{
    // Taken before the model touches the files, so that a rewrite with identical bytes is noticed
    // too.
    QVector<Stamp> before;
    for (const QString &path : SetFiles)
        before.append(stampOf(path));
    DhcpdConfigModel model(Headers);
    readFixture(model);
    ConfigFileSet files;
    QString reason;
    QVERIFY2(model.renderFiles(&files, &reason), qPrintable(reason));
    QCOMPARE(files.paths(), QStringList({Dhcp::ConfigFile, Key, Pools, Hosts, Lab}));
    for (const ConfigFileSet::File &file : files.files())
        QCOMPARE(file.bytes, TestFiles::readAll(file.path));
    // Lets some time pass, so that a file rewritten in place would get a later modification time
    // even where time stamps are coarse.
    QTest::qWait(20);
    // Both forms of saving are tried, with a set rendered beforehand and with the model's current
    // state. Neither may write a file whose content has not changed.
    QVERIFY(model.write(files));
    QVERIFY(model.write());
    for (int i = 0; i < SetFiles.size(); ++i)
        QVERIFY2(stampOf(SetFiles.at(i)) == before.at(i), qPrintable(SetFiles.at(i)));
}

void TestDhcpdConfigIncludes::editChangesOnlyItsFile()
{
    QMap<QString, QByteArray> bytesBefore;
    QMap<QString, Stamp> stampsBefore;
    for (const QString &path : SetFiles) {
        bytesBefore[path] = TestFiles::readAll(path);
        stampsBefore[path] = stampOf(path);
    }
    DhcpdConfigModel model(Headers);
    readFixture(model);
    const QModelIndex lab2 = hostNamed(model, "lab2");
    QVERIFY(lab2.isValid());
    // The search starts below lab2 because other hosts have a fixed address too; from the root it
    // would stop at the printer's 10.0.0.5.
    const QModelIndex address = findIndex(
        model, [](const DhcpdConfigStatement *node) { return node->isFixedAddress(); }, lab2);
    // Column 1 holds the value of a statement, while the search returns an index in column 0.
    QVERIFY(model.setData(address.siblingAtColumn(1), "10.0.0.8"));
    QVERIFY(model.write());

    QByteArray expected = bytesBefore[Lab];
    expected.replace("10.0.0.7", "10.0.0.8");
    QCOMPARE(TestFiles::readAll(Lab), expected);
    for (const QString &path : SetFiles) {
        if (path == Lab)
            continue;
        QCOMPARE(TestFiles::readAll(path), bytesBefore[path]);
        // Equal bytes alone would also result from writing the same content again; the stamp rules
        // that out.
        QVERIFY2(stampOf(path) == stampsBefore[path], qPrintable(path));
    }
    QCOMPARE(ConfigTest::dhcpdVerdict(Dhcp::ConfigFile), QString());
}

void TestDhcpdConfigIncludes::addToIncludedFileWritesThere()
{
    const QByteArray mainBefore = TestFiles::readAll(Dhcp::ConfigFile);
    DhcpdConfigModel model(Headers);
    readFixture(model);
    // The parent index decides which file receives the statement: the include node leads to
    // dhcpd.hosts, and the top node used for "copier" below leads to dhcpd.conf.
    QVERIFY(model.addHost("scanner", "00:11:22:33:44:58", "10.0.0.9", includeOf(model, Hosts)));
    QVERIFY(model.write());
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), mainBefore);
    const QByteArray hosts = TestFiles::readAll(Hosts);
    // The fixture's text must still stand unaltered at the start, so the new host can only have
    // been added after it.
    QVERIFY(hosts.startsWith(TestFiles::readAll(TestFiles::dataPath("includes/dhcpd.hosts"))));
    // A new statement at the top of an included file is not indented; in
    // its block it is indented as that file indents (two blanks, where
    // dhcpd.conf has four).
    QVERIFY2(hosts.contains("\nhost scanner {\n  hardware ethernet 00:11:22:33:44:58;\n  fixed-address 10.0.0.9;\n}\n"),
             hosts.constData());
    QVERIFY(model.addHost("copier", "00:11:22:33:44:59", "10.0.0.10", model.index(0, 0)));
    QVERIFY(model.write());
    const QByteArray main = TestFiles::readAll(Dhcp::ConfigFile);
    QVERIFY2(main.contains("\nhost copier {\n    hardware ethernet 00:11:22:33:44:59;\n"), main.constData());
    QVERIFY(!TestFiles::readAll(Lab).contains("scanner"));
    QCOMPARE(ConfigTest::dhcpdVerdict(Dhcp::ConfigFile), QString());

    // A second model reads from the disk what the first one saved, which shows that the host is in
    // the included file and not just in the tree that was edited.
    DhcpdConfigModel reread(Headers);
    readFixture(reread);
    const QModelIndex scanner = hostNamed(reread, "scanner");
    QVERIFY(scanner.isValid());
    QCOMPARE(scanner.parent(), includeOf(reread, Hosts));
    QVERIFY(hostNamed(reread, "copier").isValid());
}

// An included file's statements are where the include stands: a range in
// the file included inside the subnet, a subnet in one included at the top.
void TestDhcpdConfigIncludes::addFollowsTheIncludesScope_data()
{
    // "file" names the included file that receives the statement, "kind" selects the call, and
    // "taken" says whether the model must accept it.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("taken");
    QTest::newRow("range into the subnet's file") << Pools << "range" << true;
    QTest::newRow("subnet into the subnet's file") << Pools << "subnet" << false;
    QTest::newRow("shared network into the subnet's file") << Pools << "shared-network" << false;
    QTest::newRow("subnet into a top file") << Hosts << "subnet" << true;
    // The lab file is included by the hosts file, which in turn is included at the top, so no
    // subnet or other block surrounds its statements.
    QTest::newRow("subnet into a nested top file") << Lab << "subnet" << true;
    QTest::newRow("shared network into a top file") << Hosts << "shared-network" << true;
    // dhcpd.hosts is included outside the subnet, so a range in it would have no network to belong
    // to.
    QTest::newRow("range into a top file") << Hosts << "range" << false;
}

void TestDhcpdConfigIncludes::addFollowsTheIncludesScope()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    DhcpdConfigModel model(Headers);
    readFixture(model);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    const QModelIndex include = includeOf(model, file);
    QVERIFY(include.isValid());
    bool added = false;
    if (kind == "range")
        added = model.addRange("10.0.0.200", "10.0.0.210", include);
    else if (kind == "subnet")
        added = model.addSubnet("10.9.0.0", "16", include);
    else
        added = model.addSharedNetwork("lab", include);
    QCOMPARE(added, taken);
    // A refusal is reported by exactly one error signal, and an accepted change emits none.
    QCOMPARE(errors.count(), taken ? 0 : 1);
    if (!taken)
        return;
    QVERIFY(model.write());
    // The server wants a subnet in a shared network; the file is judged with one.
    if (kind == "shared-network")
        QVERIFY(model.addSubnet("10.8.0.0", "16", findIndex(model, [](const DhcpdConfigStatement *node) {
                                    return node->isSharedNetwork();
                                })));
    // Brings the subnet added for the shared network to the disk before the server judges the
    // file. For the other kinds the tree has not changed since the first write.
    QVERIFY(model.write());
    QCOMPARE(ConfigTest::dhcpdVerdict(Dhcp::ConfigFile), QString());
    // Looks for a text that the added statement brings with it, in the file behind the include:
    // the first address of the range, the subnet's address or the network's name.
    QVERIFY(TestFiles::readAll(file).contains(kind == "range" ? "10.0.0.200" : kind == "subnet" ? "10.9.0.0" : "lab"));
}

// The server refuses a second host of one name in any file of the set:
// so does the add, naming the file the first one is in.
void TestDhcpdConfigIncludes::duplicateHostOfIncludedFileRefused()
{
    // The first half asks the server itself what it does with a duplicate, so without the program
    // there is nothing to hold the model against.
    if (ConfigTest::dhcpdProgram().isEmpty())
        QSKIP("isc-dhcp-server is not installed");
    // Adds a second lab1 to dhcpd.conf while the first is in the nested lab file, two includes
    // away.
    QVERIFY(TestFiles::writeAll(dir->filePath("dhcpd.conf"),
                                TestFiles::readAll(dir->filePath("dhcpd.conf"))
                                    + "host lab1 { hardware ethernet 00:11:22:33:44:99; "
                                      "fixed-address 10.0.0.99; }\n"));
    QVERIFY2(ConfigTest::dhcpdVerdict(Dhcp::ConfigFile).contains("host lab1: already exists"),
             qPrintable(ConfigTest::dhcpdVerdict(Dhcp::ConfigFile)));
    // dhcpd.conf now contains the duplicate itself. The model therefore reads an unaltered copy
    // under another name, which includes the same files.
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("includes/dhcpd.conf")), dir->filePath("plain.conf")));
    DhcpdConfigModel model(Headers);
    readFixture(model, QStringLiteral("plain.conf"));
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QVERIFY(!model.addHost("lab1", "00:11:22:33:44:99", "10.0.0.99", model.index(0, 0)));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().toString(),
             QStringLiteral("Error adding host. Host 'lab1' already exists in /etc/dhcp/hosts.d/lab.hosts"));
    // A refused host must leave the tree as it was, so there is nothing to save afterwards.
    QVERIFY(!model.isModified());
}

void TestDhcpdConfigIncludes::reservationOfKnownMacRefused_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("refusal"); // empty: reserved
    QTest::newRow("host of dhcpd.hosts")
        << "00:11:22:33:44:55"
        << "Error adding host. Host 'printer' in /etc/dhcp/dhcpd.hosts already has the MAC address 00:11:22:33:44:55";
    // The test first changes lab2's address in the file from ending in 57 to ending in 5a. The
    // request has 5A, so the comparison must ignore case, and the message repeats the spelling of
    // the request.
    QTest::newRow("host of a nested include, other case")
        << "00:11:22:33:44:5A"
        << "Error adding host. Host 'lab2' in /etc/dhcp/hosts.d/lab.hosts already has the MAC address "
           "00:11:22:33:44:5A";
    QTest::newRow("unknown client") << "00:11:22:33:44:99"
                                    << "";
}

// A lease's client that a host of any file already names is known: its
// reservation is refused, naming that host and its file. A new client is
// reserved under "All network", in dhcpd.conf, and the server takes the set.
void TestDhcpdConfigIncludes::reservationOfKnownMacRefused()
{
    QFETCH(QString, mac);
    QFETCH(QString, refusal);
    QVERIFY(TestFiles::writeAll(
        dir->filePath("hosts.d/lab.hosts"),
        TestFiles::readAll(dir->filePath("hosts.d/lab.hosts")).replace("00:11:22:33:44:57", "00:11:22:33:44:5a")));
    DhcpdConfigModel model(Headers);
    readFixture(model);
    // Content of the two files with hosts, kept to show that a reservation made in dhcpd.conf
    // leaves both as they are.
    const QMap<QString, QByteArray> before{{Hosts, TestFiles::readAll(Hosts)}, {Lab, TestFiles::readAll(Lab)}};
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    // No parent index is passed: reserveHost() chooses the place itself, and the checks below
    // establish that it is the top node and thus the main file.
    const bool reserved = model.reserveHost("bench-new", mac, "10.0.0.99");
    QCOMPARE(reserved, refusal.isEmpty());
    // There must be an error exactly when a refusal is expected; an unexpected one fails the row
    // for the unknown client as well.
    QCOMPARE(errors.isEmpty(), refusal.isEmpty());
    if (!refusal.isEmpty()) {
        QCOMPARE(errors.first().first().toString(), refusal);
        QVERIFY(!model.isModified());
        return;
    }
    const QModelIndex host = hostNamed(model, "bench-new");
    QCOMPARE(host.parent(), model.index(0, 0));
    QCOMPARE(model.filePathOf(model.statement(host)), Dhcp::ConfigFile);
    QVERIFY(model.write(Dhcp::ConfigFile));
    QVERIFY(TestFiles::readAll(Dhcp::ConfigFile).contains("host bench-new"));
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        QCOMPARE(TestFiles::readAll(file.key()), file.value());
    if (!ConfigTest::dhcpdProgram().isEmpty())
        QCOMPARE(ConfigTest::dhcpdVerdict(Dhcp::ConfigFile), QString());
}

void TestDhcpdConfigIncludes::unreadableIncludes_data()
{
    QTest::addColumn<QString>("main");
    // Beginnings of the messages, one for each include that fails, in the order in which the tree
    // holds them.
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("missing files") << "missing.conf"
                                   << QStringList{"The file /etc/dhcp/dhcpd.absent does not exist.",
                                                  "The file /etc/dhcp/subnet.absent does not exist."};
    QTest::newRow("loop") << "loop.conf"
                          << QStringList{"The file /etc/dhcp/loop.conf includes itself through this statement."};
    // The expected text ends at the colon. The reason that follows is left open, which works
    // because the test only looks for it as a part or as a beginning.
    QTest::newRow("directory") << "directory.conf" << QStringList{"The file /etc/dhcp/hosts.d cannot be read: "};
}

// The node says why and keeps its place; the message names each file once;
// the including file is written as it was, byte for byte.
void TestDhcpdConfigIncludes::unreadableIncludes()
{
    QFETCH(QString, main);
    QFETCH(QStringList, problems);
    // This main file is not among the copied fixtures, so it is written here; its include names an
    // existing directory instead of a file.
    QVERIFY(TestFiles::writeAll(dir->filePath("directory.conf"), "include \"/etc/dhcp/hosts.d\";\n"));
    const QByteArray before = TestFiles::readAll(QStringLiteral("/etc/dhcp/") + main);
    DhcpdConfigModel model(Headers);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    readFixture(model, main);
    // The whole read gives a single error signal, however many includes failed: missing.conf has
    // two of them and still one message.
    QCOMPARE(errors.count(), 1);
    const QString message = errors.first().first().toString();
    for (const QString &problem : problems)
        QCOMPARE(message.count(problem), 1);

    QStringList shown;
    // Includes that were read are passed over, so the list holds only failures and must match the
    // expected ones in number and order.
    for (const DhcpdConfigInclude *include : DhcpdConfigInclude::includesBelow(model.statement(model.index(0, 0)))) {
        if (!include->isRead())
            shown << include->problem();
    }
    QCOMPARE(shown.size(), problems.size());
    for (int i = 0; i < problems.size(); ++i)
        QVERIFY2(shown.at(i).startsWith(problems.at(i)), qPrintable(shown.at(i)));
    const QModelIndex failed = findIndex(
        model, [](const DhcpdConfigStatement *node) { return node->asInclude() && !node->asInclude()->isRead(); });
    // Only the first 20 characters are compared. For missing.conf that is "The file /etc/dhcp/d",
    // enough to tell that the tooltip carries the problem.
    QVERIFY(failed.data(Qt::ToolTipRole).toString().startsWith(problems.first().left(20)));
    // An icon is demanded only where an icon theme is set; without one the lookup may find
    // nothing.
    QVERIFY(!failed.data(Qt::DecorationRole).isNull() || QIcon::themeName().isEmpty());

    // Nothing can be added to a file that was not read.
    errors.clear();
    QVERIFY(!model.addRouters("10.0.0.1", failed));
    QCOMPARE(errors.count(), 1);

    // An include that could not be read must still be rendered as it was written. Otherwise saving
    // the main file would drop the statement along with the file it names.
    QByteArray bytes;
    QVERIFY(model.render(&bytes, nullptr));
    QCOMPARE(bytes, before);
    ConfigFileSet files;
    QVERIFY(model.renderFiles(&files, nullptr));
    // The main file is the first entry of a rendered set, also when includes have failed.
    QCOMPARE(files.files().first().bytes, before);
}

void TestDhcpdConfigIncludes::sameFileIncludedTwice()
{
    // The pools file is included once at the top and once inside a group, so the tree holds two
    // copies of its statements.
    QVERIFY(
        TestFiles::writeAll(dir->filePath("twice.conf"),
                            "include \"/etc/dhcp/dhcpd.pools\";\ngroup {\n  include \"/etc/dhcp/dhcpd.pools\";\n}\n"));
    DhcpdConfigModel model(Headers);
    readFixture(model, "twice.conf");
    ConfigFileSet files;
    QString reason;
    QVERIFY(model.renderFiles(&files, &reason));
    // Both copies still agree, so the set has one entry for the shared path rather than two.
    QCOMPARE(files.paths(), QStringList({"/etc/dhcp/twice.conf", Pools}));

    // The search returns the first range only, and removing it leaves the other copy untouched.
    // The two copies then ask for different content in one file, so renderFiles() has to fail and
    // name that file.
    const QModelIndex range = findIndex(model, [](const DhcpdConfigStatement *node) { return node->isRange(); });
    QVERIFY(model.removeRows(range.row(), 1, range.parent()));
    QVERIFY(!model.renderFiles(&files, &reason));
    QVERIFY(reason.contains(Pools));
}

// Undo goes back to a set: the included files come from it, not from the disk.
void TestDhcpdConfigIncludes::restoreBringsBackEveryFile()
{
    DhcpdConfigModel model(Headers);
    readFixture(model);
    ConfigFileSet before;
    QVERIFY(model.renderFiles(&before, nullptr));
    // Two edits in two files: lab1 leaves the lab file and "scanner" enters dhcpd.hosts. Neither
    // is saved, so the disk keeps the earlier text of both throughout this test.
    QVERIFY(model.removeRows(hostNamed(model, "lab1").row(), 1, hostNamed(model, "lab1").parent()));
    QVERIFY(model.addHost("scanner", "", "10.0.0.9", includeOf(model, Hosts)));
    ConfigFileSet edited;
    QVERIFY(model.renderFiles(&edited, nullptr));
    QVERIFY(edited != before);

    model.restore(before, false);
    ConfigFileSet restored;
    QVERIFY(model.renderFiles(&restored, nullptr));
    QVERIFY(restored == before);
    // This direction shows where the included files come from: the disk has neither edit, so
    // "scanner" can only have come from the set.
    model.restore(edited, true);
    QVERIFY(model.renderFiles(&restored, nullptr));
    QVERIFY(restored == edited);
    QVERIFY(!hostNamed(model, "lab1").isValid());
    QVERIFY(hostNamed(model, "scanner").isValid());

    // An earlier version of the main file keeps the included files' edits.
    model.restore(before.main().bytes, true);
    // Only the main file's bytes were handed over this time. The included files must keep the
    // state they had in the tree, which differs from what is on disk.
    QVERIFY(model.renderFiles(&restored, nullptr));
    QCOMPARE(restored.value(Hosts), edited.value(Hosts));
    QCOMPARE(restored.value(Lab), edited.value(Lab));
}

void TestDhcpdConfigIncludes::snapshotRoundTrip()
{
    ConfigFileSet files;
    files.insert("/etc/dhcp/dhcpd.conf", "include \"/etc/dhcp/a\";\n");
    // Blank lines, a line with just a number, a NUL and the byte 255 without a final line break
    // must survive the snapshot unchanged. The length is given because a literal would otherwise
    // end at the NUL: 9 bytes for the first line, 2 for the brace, 1 for the blank line, 3 for
    // "12" with its break and 2 single bytes make 17.
    files.insert("/etc/dhcp/a", QByteArray("host a {\n}\n\n12\n\0\xff", 17));
    // An empty file is still an entry of the set, so three files have to come back and not two.
    files.insert("/etc/dhcp/empty", QByteArray());
    QCOMPARE(ConfigFileSet::fromSnapshot(files.toSnapshot()).files().size(), 3);
    QVERIFY(ConfigFileSet::fromSnapshot(files.toSnapshot()) == files);
    // Inserting under a path that is already there replaces its bytes, and the number of files
    // stays at three.
    files.insert("/etc/dhcp/a", "changed");
    QCOMPARE(files.size(), 3);
    QCOMPARE(ConfigFileSet::fromSnapshot(files.toSnapshot()).value("/etc/dhcp/a"), QByteArray("changed"));
}

void TestDhcpdConfigIncludes::undoSpansTheSet()
{
    DhcpdConfigModel model(Headers);
    readFixture(model);
    ConfigFileSet read;
    QVERIFY(model.renderFiles(&read, nullptr));
    // Created on the unedited tree, so the set rendered just before is the state that the last
    // undo has to reach.
    ConfigUndo undo(&model, read.main().bytes);
    QVERIFY(model.removeRows(hostNamed(model, "lab1").row(), 1, hostNamed(model, "lab1").parent()));
    // Each flush() closes a step, so the removal in one included file and the addition in another
    // are undone one after the other.
    undo.flush();
    QVERIFY(model.addHost("scanner", "", "10.0.0.9", includeOf(model, Hosts)));
    undo.flush();

    undo.undo();
    // The first undo takes back the addition only; lab1 is still missing until the second one.
    QVERIFY(!hostNamed(model, "scanner").isValid());
    QVERIFY(!hostNamed(model, "lab1").isValid());
    undo.undo();
    QVERIFY(hostNamed(model, "lab1").isValid());
    QVERIFY(!model.isModified());
    ConfigFileSet back;
    QVERIFY(model.renderFiles(&back, nullptr));
    QVERIFY(back == read);
    undo.redo();
    undo.redo();
    QVERIFY(hostNamed(model, "scanner").isValid());
    // Finding the host again is not enough: it must hang below the include of dhcpd.hosts, or a
    // save would write it to another file.
    QCOMPARE(hostNamed(model, "scanner").parent(), includeOf(model, Hosts));
    QVERIFY(model.isModified());
}

// bind9's rndc.key is included from dhcpd.conf: its key stays the one the zone names.
void TestDhcpdConfigIncludes::bind9KeyOfIncludedFileNotAddedAgain()
{
    DhcpdConfigModel model(Headers);
    readFixture(model);
    // One flat list of words: the key with its algorithm and secret, then the zone with its
    // primary server and the key it uses.
    const QStringList words{"key",         "\"rndc-key\"", "algorithm",
                            "hmac-sha256", "secret",       "\"c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0MTI=\"",
                            "zone",        "example.org.", "primary",
                            "127.0.0.1",   "key",          "\"rndc-key\""};
    QVERIFY(model.addBind9(words, model.index(0, 0)));
    int keys = 0;
    int zones = 0;
    // The predicate returns false for each node, so the search visits the whole tree and serves as
    // a counter; its result is not needed.
    findIndex(model, [&](const DhcpdConfigStatement *node) {
        // Only declarations are counted, because the zone names the key once more without defining
        // it.
        keys += node->isDeclaration() && node->isKey();
        zones += node->isZone();
        return false;
    });
    QCOMPARE(keys, 1);
    QCOMPARE(zones, 1);
    QVERIFY(model.write());
    QVERIFY(TestFiles::readAll(Dhcp::ConfigFile).contains("zone example.org."));
    // The algorithm is part of the key's definition, so its absence shows that the definition was
    // not copied into dhcpd.conf, while the new zone was written there.
    QVERIFY(!TestFiles::readAll(Dhcp::ConfigFile).contains("hmac-sha256"));
    QCOMPARE(ConfigTest::dhcpdVerdict(Dhcp::ConfigFile), QString());
}

// A host in one included file meets the range of another and the MAC of a third's host.
void TestDhcpdConfigIncludes::warningsAndPoolsSeeIncludedFiles()
{
    QVERIFY(TestFiles::writeAll(Lab, "host lab3 { hardware ethernet 00:11:22:33:44:55; fixed-address 10.0.0.150; }\n"));
    DhcpdConfigModel model(Headers);
    readFixture(model);
    const QVector<DhcpdCheckReport::Warning> warnings =
        DhcpdConfigWarnings({}, {}).find(model.statement(QModelIndex()));
    QStringList texts;
    for (const DhcpdCheckReport::Warning &warning : warnings)
        texts << warning.text;
    const QString all = texts.join('\n');
    QVERIFY2(all.contains("10.0.0.150"), qPrintable(all));
    QVERIFY2(all.contains("00:11:22:33:44:55"), qPrintable(all));

    DhcpdPoolsModel pools;
    // An invalid index stands for the root of the tree, so the pools are gathered from the
    // included files as well.
    pools.setConfiguration(model.statement(QModelIndex()));
    QStringList rows;
    // Declared as std::function because the lambda calls itself by name, which an auto variable
    // would not allow within its own initialiser.
    std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &parent) {
        for (int row = 0; row < pools.rowCount(parent); ++row) {
            rows << pools.index(row, 0, parent).data().toString();
            collect(pools.index(row, 0, parent));
        }
    };
    collect(QModelIndex());
    QVERIFY2(rows.contains("10.0.0.100 - 10.0.0.199"), qPrintable(rows.join(", ")));
}

// The key's file is the one that is kept from others, not dhcpd.conf.
void TestDhcpdConfigIncludes::includedSecretStaysPrivate()
{
    // The key file starts out readable by others, so the check after the save can tell that the
    // save took this right away.
    QVERIFY(QFile::setPermissions(Key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    DhcpdConfigModel model(Headers);
    readFixture(model);
    // The key file has to be edited, because a file with unchanged content is not written and
    // would keep its permissions.
    const QModelIndex key = findIndex(model, [](const DhcpdConfigStatement *node) { return node->isAlgorithm(); });
    QVERIFY(model.setData(key.siblingAtColumn(1), "hmac-sha512"));
    // A second file is changed for contrast: dhcpd.hosts contains no secret and must still be
    // readable by others after the same save.
    QVERIFY(model.addRouters("10.0.0.2", includeOf(model, Hosts)));
    QVERIFY(model.write());
    QVERIFY(TestFiles::readAll(Key).contains("hmac-sha512"));
    QCOMPARE(QFile::permissions(Key) & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), QFile::Permissions());
    QVERIFY(QFile::permissions(Hosts) & QFile::ReadOther);
}

void TestDhcpdConfigIncludes::includedFileOfAnotherUserNotWritten_data()
{
    QTest::addColumn<QString>("included"); // as dhcpd.conf names it
    QTest::addColumn<QStringList>("planted"); // run as nobody in /etc/dhcp
    QTest::addColumn<QString>("victim"); // a file of root's the plant points at, or empty
    QTest::addColumn<QStringList>("swapped"); // run as nobody after the read, unless empty
    const QByteArray hostsText = "host printer { hardware ethernet 00:11:22:33:44:55; }\n";
    // The file is created by a shell running as nobody, since a file written by the test itself
    // would belong to root.
    QTest::newRow("file of nobody in a world-writable directory")
        << "/etc/dhcp/shared/dhcpd.hosts"
        << QStringList{"sh", "-c", "printf '" + QString::fromLatin1(hostsText.trimmed()) + "\\n' > shared/dhcpd.hosts"}
        << QString() << QStringList();
    // A FIFO would hold a save that opened it to compare or to keep a copy.
    QTest::newRow("FIFO of nobody put in place after the read")
        << "/etc/dhcp/shared/dhcpd.hosts"
        << QStringList{"sh", "-c", "printf '" + QString::fromLatin1(hostsText.trimmed()) + "\\n' > shared/dhcpd.hosts"}
        << QString()
        << QStringList{"sh", "-c", "rm /etc/dhcp/shared/dhcpd.hosts && mkfifo /etc/dhcp/shared/dhcpd.hosts"};
    QTest::newRow("link of nobody to a file of root")
        << "/etc/dhcp/shared/dhcpd.hosts" << QStringList{"ln", "-s", "/etc/dhcp/victim.hosts", "shared/dhcpd.hosts"}
        << "/etc/dhcp/victim.hosts" << QStringList();
    // Root's own file, but in a directory nobody may change at any time.
    QTest::newRow("file of root in a directory of nobody")
        << "/etc/dhcp/nobodys/dhcpd.hosts" << QStringList{"true"} << QString() << QStringList();
}

// An include may name a place another local user can change: root reads
// what is there, but a save neither writes through that user's link nor
// replaces that user's file. It is refused naming the file, and leaves
// dhcpd.conf as it was too.
void TestDhcpdConfigIncludes::includedFileOfAnotherUserNotWritten()
{
    QFETCH(QString, included);
    QFETCH(QStringList, planted);
    QFETCH(QString, victim);
    QFETCH(QStringList, swapped);
    QVERIFY(QDir().mkpath(dir->filePath("shared")));
    // Everyone may create files in this directory, while the sticky bit keeps users from removing
    // those of others. The mode is set explicitly because the umask limits what mkpath() gives.
    QCOMPARE(::chmod(QFile::encodeName(dir->filePath("shared")).constData(), 01777), 0);
    QVERIFY(QDir().mkpath(dir->filePath("nobodys")));
    QCOMPARE(::chown(QFile::encodeName(dir->filePath("nobodys")).constData(), 65534, 65534), 0);
    // QTemporaryDir creates its directory for the owner alone; without this change nobody could
    // not reach the places below it.
    QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 0755), 0);
    const QByteArray victimText = "host printer { hardware ethernet 00:11:22:33:44:55; }\n";
    QVERIFY(TestFiles::writeAll(QStringLiteral("/etc/dhcp/victim.hosts"), victimText));
    QVERIFY(TestFiles::writeAll(QStringLiteral("/etc/dhcp/nobodys/dhcpd.hosts"), victimText));
    // Some planted commands use paths such as shared/dhcpd.hosts, which are relative to the
    // configuration directory.
    QVERIFY(QDir::setCurrent(QStringLiteral("/etc/dhcp")));
    const bool plantedOk = TestFiles::runAsNobody(planted);
    // The working directory is set back before the result is checked, because a failed check
    // returns at once. Later tests resolve relative includes from "/", and a working directory
    // inside the mount would keep it busy.
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    QVERIFY(plantedOk);
    const QByteArray mainText = "include \"" + included.toLocal8Bit() + "\";\n";
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, mainText));
    const QFileInfo before(included);
    const QByteArray includedBefore = TestFiles::readAll(included);

    DhcpdConfigModel model(Headers);
    readFixture(model);
    const QModelIndex include = includeOf(model, included);
    QVERIFY(include.isValid());
    QVERIFY2(hostNamed(model, "printer").isValid(), "root reads what the include names");
    // The save has to have a reason to write the included file; with unchanged content it would
    // pass it over and nothing would be refused.
    QVERIFY(model.addHost("lab9", "00:11:22:33:44:99", "10.0.0.99", include));
    if (!swapped.isEmpty())
        QVERIFY(TestFiles::runAsNobody(swapped));
    const QFileInfo held(included);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QVERIFY(!model.write(Dhcp::ConfigFile));
    QCOMPARE(errors.count(), 1);
    const QString message = errors.first().first().toString();
    // The message has to give the path as the include names it, which for the link is the link
    // itself and not the file it points at.
    QVERIFY2(message.startsWith(QStringLiteral("Unable to open file '%1' for write").arg(included)),
             qPrintable(message));
    const QFileInfo after(included);
    // Skipped after a swap, because opening a FIFO for reading waits until something opens it for
    // writing.
    if (swapped.isEmpty())
        QCOMPARE(TestFiles::readAll(included), includedBefore);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.ownerId(), before.ownerId());
    QCOMPARE(after.isFile(), held.isFile());
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), mainText);
    // For the link, the file it points at is read by its own path, which shows directly that
    // nothing was written through the link.
    if (!victim.isEmpty())
        QCOMPARE(TestFiles::readAll(victim), victimText);
}

QTEST_GUILESS_MAIN(TestDhcpdConfigIncludes)
#include "tst_dhcpdconfigincludes.moc"
