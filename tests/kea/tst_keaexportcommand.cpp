// `orvo-admin-dhcp --export-kea` as an administrator runs it: no display, no
// window, exit code 0 / 1 / 2, what was not carried on stderr with its line;
// and as root where another local user prepared the ground.
#include "kea/kealeaseexporter.h"
#include "keajson.h"
#include "testfiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Starts the built program as a child process and judges it from outside, by exit code, stderr and
// the files it leaves. run() sets up the environment and collects the Result, and exportFixture()
// is the short form for one configuration. The later tests build an AttackGround, let the user
// nobody put something in the way, and compare owner, mode and content through statOf() before and
// after. Those tests change owners and switch users, so they need root and the account _kea.
class TestKeaExportCommand : public QObject
{
    Q_OBJECT

private slots:
    void exitCode_data();
    void exitCode();
    void namesLines();
    void linesWhereStatementsStart();
    void sourceDhcpdRefuses_data();
    void sourceDhcpdRefuses();
    void helpExitsZero();
    void includedFilesMigrate();
    void exportsBothHalves();
    void ddnsSecretsReadByKeaOnly();
    void refusesPlantedPartnerFile_data();
    void refusesPlantedPartnerFile();
    void exportsLeases();
    void refusesToOverwriteItsInput();
    void refusesPlantedLink_data();
    void refusesPlantedLink();
    void refusesPlantedFile();
    void createsAloneInSharedDirectory();
    void keepsKeaOwnership();
    void refusedUnderPkexec();

private:
    // Holds what one run left behind. An exitCode of -1 marks a process that a signal ended, which
    // no test expects, so a crash can't pass for a refusal.
    struct Result
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result run(const QStringList &arguments, const QStringList &variables = {});
    // The export of a fixture to a fresh directory, which `dir` holds.
    Result exportFixture(const char *relative, QTemporaryDir &dir);
};

namespace {

// TEST_DATA_DIR is a string literal set by the build, which is why it can be joined to the slash
// inside QStringLiteral.
QString data(const char *relative)
{
    return QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(relative);
}

// One active lease whose host name a client chose to be run by a shell.
const QByteArray HostileLease = "lease 10.213.7.120 {\n  starts 5 2026/12/18 12:42:22;\n  ends 3 2099/12/30 12:00:00;\n"
                                "  binding state active;\n  hardware ethernet 02:00:5e:10:00:02;\n"
                                "  client-hostname \"$(id>/tmp/orvo-pwned)\";\n}\n";

// Uses lstat, so a symbolic link is described itself and not its target; the planted-link test
// relies on that. A failed call warns and returns zeros, in which the owner reads as root, so
// check the owner together with the mode.
struct stat statOf(const QString &path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        qWarning("stat %s failed", qPrintable(path));
    return st;
}

// What the real tools show: getfacl and getfattr.
QByteArray toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Only stdout is returned. A tool that is missing or fails gives an empty array, so a caller
    // should first look for text it knows must be there.
    process.waitForFinished();
    return process.readAllStandardOutput();
}

// Without the header the text holds no file name or owner, and numeric ids don't depend on the
// account database, so two outputs can be compared as bytes.
QByteArray aclOf(const QString &path)
{
    return toolOutput(QStringLiteral("/usr/bin/getfacl"),
                      {QStringLiteral("--omit-header"), QStringLiteral("--numeric"), path});
}

// Dumps names and values; getfattr shows the user namespace by default. Absolute names keep it
// from stripping the leading slash and warning about it.
QByteArray attributesOf(const QString &path)
{
    return toolOutput(QStringLiteral("/usr/bin/getfattr"),
                      {QStringLiteral("--dump"), QStringLiteral("--absolute-names"), path});
}

// A directory as a local attacker finds it: the test's own one traversable,
// then "shared" (1777, like /tmp) and "root-only" (0700) beside each other.
struct AttackGround
{
    // QTemporaryDir creates its directory with mode 0700, so prepare() must open it to 0755 before
    // nobody can reach what lies inside.
    QTemporaryDir base;
    QString shared;
    QString rootOnly;

    // Must succeed before shared or rootOnly is used, as both paths are empty until then. The
    // chain stops at the first step that fails.
    bool prepare()
    {
        shared = base.filePath(QStringLiteral("shared"));
        rootOnly = base.filePath(QStringLiteral("root-only"));
        // The modes are set by chmod after mkdir, because the umask would otherwise cut them down;
        // 01777 needs its write bits for others and the sticky bit.
        return base.isValid() && ::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0 && QDir().mkdir(shared)
            && ::chmod(QFile::encodeName(shared).constData(), 01777) == 0 && QDir().mkdir(rootOnly)
            && ::chmod(QFile::encodeName(rootOnly).constData(), 0700) == 0;
    }
};

} // namespace

TestKeaExportCommand::Result TestKeaExportCommand::run(const QStringList &arguments, const QStringList &variables)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing to show on: the export must not need it.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // Fixes the language of the messages, which the tests compare with English text.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // Takes NAME=value apart at the first equals sign, so a value may contain more of them. These
    // are inserted last and win over the inherited environment.
    for (const QString &variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PROGRAM), arguments);
    Result result;
    if (!process.waitForFinished(60000))
        process.kill();
    // exitCode() has a meaning only after a normal end, so a crash is mapped to -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void TestKeaExportCommand::exitCode_data()
{
    // Exit code 0 means nothing was left behind, 1 that a file was written with something missing,
    // and 2 that no file was written.
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("output"); // relative to a fresh directory
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("error"); // a part of stderr

    QTest::newRow("all carried") << data("kea/routes.conf") << "kea.json" << 0 << QByteArray();
    QTest::newRow("groups all carried") << data("kea/groups.conf") << "kea.json" << 0 << QByteArray();
    QTest::newRow("some statements not carried") << data("config/dhcpd.conf.simple") << "kea.json" << 1
                                                 << QByteArray("set vendor-string = option vendor-class-identifier;");
    // The last two rows expect the same message for opposite ends: the source that can't be read
    // and the target whose directory doesn't exist.
    QTest::newRow("configuration missing")
        << data("kea/missing.conf") << "kea.json" << 2 << QByteArray("Unable to open file");
    QTest::newRow("output not writable") << data("kea/routes.conf") << "no/such/dir/kea.json" << 2
                                         << QByteArray("Unable to open file");
}

void TestKeaExportCommand::exitCode()
{
    QFETCH(QString, config);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(output);
    const Result result = run({"--export-kea", target, "--config", config});
    QVERIFY2(result.exitCode == exitCode, result.err.constData());
    QVERIFY2(result.err.contains(error), result.err.constData());
    // The directory is fresh, so an existing target can only come from this run. Codes 0 and 1
    // must leave a file and 2 must not.
    QCOMPARE(QFile::exists(target), exitCode != 2);
    // A complete export is silent, so scripts can treat output on stderr as something to look at.
    if (exitCode == 0)
        QVERIFY2(result.err.isEmpty(), result.err.constData());
    if (exitCode != 2) {
        QJsonParseError parseError{};
        const QJsonDocument json = QJsonDocument::fromJson(TestFiles::readAll(target), &parseError);
        QVERIFY2(parseError.error == QJsonParseError::NoError, qPrintable(parseError.errorString()));
        QVERIFY(json.object().contains(QStringLiteral("Dhcp4")));
    }
}

TestKeaExportCommand::Result TestKeaExportCommand::exportFixture(const char *relative, QTemporaryDir &dir)
{
    // The messages begin with the configuration's path as given here, so callers build their
    // expected lines from the same data() result.
    return run({"--export-kea", dir.filePath(QStringLiteral("kea.json")), "--config", data(relative)});
}

// Every statement left behind, with the line it has in the file.
void TestKeaExportCommand::namesLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = data("kea/notes.conf");
    const Result result = exportFixture("kea/notes.conf", dir);
    QCOMPARE(result.exitCode, 1);
    const QList<QByteArray> lines = result.err.split('\n');
    for (const char *expected :
         {"line 2: log-facility local7;", "line 3: ping-check true;", "line 13: max-unacked-updates 10;",
          "line 14: mclt 3600;", "line 29: fixed-address printer.example.org;", "line 31: on commit {"}) {
        const QByteArray line = config.toLocal8Bit() + ": " + expected;
        // Only the start of a line is compared, since the reason for the note follows the
        // statement.
        const bool found =
            std::any_of(lines.cbegin(), lines.cend(), [&](const QByteArray &l) { return l.startsWith(line); });
        QVERIFY2(found, QByteArray(QByteArray(expected) + " missing in:\n" + result.err).constData());
    }
    // The exact number catches a note too many, which the search above wouldn't notice.
    QCOMPARE(lines.size(), 9); // six notes, the count, the agent's warning, the empty tail
    // The count comes after the six notes, at index 6, and the warning after the count. The
    // warning isn't part of the 6.
    QCOMPARE(lines.at(6), QByteArray("6 statement(s) could not be carried over."));
    QVERIFY2(lines.at(7).startsWith(QByteArray(config.toLocal8Bit() + ": line 6: warning: failover peer \"fo\" {")),
             lines.at(7).constData());
}

// A branch is named where it starts, not where the brace before it closes;
// a statement after another on its line has that line; warnings come apart
// and are not counted.
void TestKeaExportCommand::linesWhereStatementsStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = data("kea/lines.conf");
    const Result result = exportFixture("kea/lines.conf", dir);
    QCOMPARE(result.exitCode, 1);
    const QByteArray prefix = config.toLocal8Bit() + ": ";
    const QList<QByteArray> lines = result.err.split('\n');
    // The order matters here: notes by line, then their count, then the warnings. The text is a
    // prefix of each line, as reasons may follow.
    const QList<QByteArray> expected = {
        prefix + "line 2: ping-check true;",
        prefix + "line 6: elsif option host-name ~= \"^pc\" {",
        prefix + "line 8: else {",
        "3 statement(s) could not be carried over.",
        prefix + "line 12: warning: range dynamic-bootp 10.1.0.5 10.1.0.9;",
    };
    // One more than expected, for the empty element after the last newline. Checking the size
    // first also keeps at(i) below within the list.
    QCOMPARE(lines.size(), expected.size() + 1);
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(expected.at(i)), result.err.constData());
}

void TestKeaExportCommand::sourceDhcpdRefuses_data()
{
    // The option chooses the protocol, and with it which form of dhcpd's own check the source must
    // pass.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<QString>("accepted");
    // The accepted IPv6 fixture still exits with 1 because of statements Kea can't take, so the
    // exit code alone doesn't tell acceptance from refusal.
    QTest::addColumn<int>("acceptedExit");
    // The statement before the closing brace lacks its semicolon: the
    // export alone would carry the subnet silently.
    QTest::newRow("dhcpd.conf") << "--export-kea"
                                << QByteArray("subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.5 10.0.0.9;\n"
                                              "  option routers 10.0.0.1\n}\n")
                                << data("kea/routes.conf") << 0;
    // dhcpd -6 -t judges a dhcpd6.conf, which dhcpd -t would refuse whole.
    QTest::newRow("dhcpd6.conf") << "--export-kea6"
                                 << QByteArray("subnet6 2001:db8:1::/64 {\n  range6 2001:db8:1::10 2001:db8:1::20;\n"
                                               "  option dhcp6.name-servers 2001:db8::53\n}\n")
                                 << data("kea/dhcpd6.conf") << 1;
}

void TestKeaExportCommand::sourceDhcpdRefuses()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, refused);
    QFETCH(QString, accepted);
    QFETCH(int, acceptedExit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("dhcpd.conf"));
    QVERIFY(TestFiles::writeAll(config, refused));
    const Result result = run({option, dir.filePath(QStringLiteral("kea.json")), "--config", config});
    // A refusal by dhcpd has exit code 1, the same as statements left behind, so the message that
    // follows is what identifies it.
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.startsWith(QByteArray("dhcpd refuses '" + config.toLocal8Bit() + "'")), result.err.constData());
    QVERIFY2(result.err.contains("line 4"), result.err.constData());

    // The exit code of what Kea cannot carry (a temporary range), no refusal.
    const Result fine = run({option, dir.filePath(QStringLiteral("kea.json")), "--config", accepted});
    // An expected 0 also demands an empty stderr. An expected 1 allows notes there but not the
    // word for a refusal.
    QVERIFY2(fine.exitCode == acceptedExit && (acceptedExit != 0 || fine.err.isEmpty())
                 && !fine.err.contains("refuses"),
             fine.err.constData());
}

void TestKeaExportCommand::helpExitsZero()
{
    const Result result = run({"--help"});
    QCOMPARE(result.exitCode, 0);
    // The newline belongs to the comparison: nothing may follow the program's name on the usage
    // line.
    QVERIFY2(result.out.startsWith("Usage: orvo-admin-dhcp\n"), result.out.constData());
    // Each option serves as its own failure message, so the output names the one the help text
    // lacks.
    for (const char *option : {"--export-kea", "--agent-output", "--peer-config", "--peer-output", "--peer-leases",
                               "--peer-leases-output", "--peer-agent-output"})
        QVERIFY2(result.out.contains(option), option);
    QVERIFY(result.err.isEmpty());
}

// What an included file holds is carried where it is included, and named
// with that file and its line; a missing file is named at its include.
void TestKeaExportCommand::includedFilesMigrate()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("dhcpd.conf"));
    const QString pxe = dir.filePath(QStringLiteral("pxe.conf"));
    const QString hosts = dir.filePath(QStringLiteral("hosts.conf"));
    QVERIFY(TestFiles::writeAll(config,
                                "subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.5 10.0.0.9;\n"
                                "  include \""
                                    + pxe.toLocal8Bit() + "\";\n}\ninclude \"" + hosts.toLocal8Bit() + "\";\ninclude \""
                                    + dir.filePath("none.conf").toLocal8Bit() + "\";\n"));
    QVERIFY(TestFiles::writeAll(pxe, "# boot\nfilename \"pxelinux.0\";\nping-check true;\n"));
    QVERIFY(TestFiles::writeAll(hosts,
                                "host a {\n  hardware ethernet 52:54:00:00:00:01;\n  fixed-address 10.0.0.20;\n}\n"
                                "log-facility local7;\n"));
    const QString json = dir.filePath(QStringLiteral("kea.json"));
    const Result result = run({"--export-kea", json, "--config", config});
    QCOMPARE(result.exitCode, 1);
    const QList<QByteArray> lines = result.err.split('\n');
    // Finds the notes by counting back from the summary line, so text printed ahead of them
    // doesn't matter. If the summary is missing, indexOf gives -1 and start becomes -4, which the
    // next check catches before at() is reached.
    const int start = lines.indexOf("3 statement(s) could not be carried over.") - 3;
    QVERIFY2(start >= 0, result.err.constData());
    // The note for the main file comes first although its include stands on the last line: notes
    // are grouped by file, not by the order of reading.
    QVERIFY2(lines.at(start).startsWith(QByteArray(config.toLocal8Bit() + ": line 6: include")),
             result.err.constData());
    QVERIFY2(lines.at(start + 1).startsWith(QByteArray(pxe.toLocal8Bit() + ": line 3: ping-check true;")),
             result.err.constData());
    QVERIFY2(lines.at(start + 2).startsWith(QByteArray(hosts.toLocal8Bit() + ": line 5: log-facility local7;")),
             result.err.constData());
    const QJsonObject subnet = QJsonDocument::fromJson(TestFiles::readAll(json))
                                   .object()["Dhcp4"]
                                   .toObject()["subnet4"]
                                   .toArray()
                                   .at(0)
                                   .toObject();
    // The filename statement was included inside the subnet's braces, so it must arrive as a
    // setting of that subnet and not as a global one.
    QCOMPARE(subnet.value("boot-file-name").toString(), QStringLiteral("pxelinux.0"));
    // The host was included outside the subnet. Its fixed address ends in .20 and lies in that
    // /24, which is how the reservation finds its place, though it is outside the pool of .5 to
    // .9.
    QCOMPARE(subnet.value("reservations").toArray().at(0).toObject().value("ip-address").toString(),
             QStringLiteral("10.0.0.20"));
}

// One run gives both servers of a failover pair their Kea files: each its
// HA half and its agent, both the leases of both.
void TestKeaExportCommand::exportsBothHalves()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString primaryLeases = dir.filePath(QStringLiteral("primary.leases"));
    const QString secondaryLeases = dir.filePath(QStringLiteral("secondary.leases"));
    // The first lease is active until far in the future, so the test doesn't age. The second is in
    // state backup, an address set aside for the partner and held by no client, and must give no
    // row.
    QVERIFY(TestFiles::writeAll(primaryLeases,
                                "lease 10.81.0.100 {\n  starts 5 2026/12/18 12:00:00;\n  ends 3 2099/12/30 12:00:00;\n"
                                "  binding state active;\n  hardware ethernet 02:00:5e:81:00:01;\n}\n"
                                "lease 10.81.0.120 {\n  starts 5 2026/12/18 12:00:00;\n  ends 5 2026/12/18 12:00:00;\n"
                                "  binding state backup;\n}\n"));
    // The secondary knows a client that the primary's file lacks, so a merged result can be told
    // from a copy of either file.
    QVERIFY(TestFiles::writeAll(secondaryLeases,
                                "lease 10.81.0.101 {\n  starts 5 2026/12/18 12:00:00;\n  ends 3 2099/12/30 12:00:00;\n"
                                "  binding state active;\n  hardware ethernet 02:00:5e:81:00:02;\n}\n"));
    // Maps each output option to a file named after it; name + 2 skips the two dashes. The map
    // sorts its keys, so the options reach the command line in alphabetical order and not in the
    // order of the list.
    QMap<QString, QString> files;
    for (const char *name : {"--export-kea", "--leases-output", "--agent-output", "--peer-output",
                             "--peer-leases-output", "--peer-agent-output"})
        files.insert(QLatin1String(name), dir.filePath(QLatin1String(name + 2)));
    QStringList arguments{"--config",      data("kea/failover-primary.conf"),   "--leases",      primaryLeases,
                          "--peer-config", data("kea/failover-secondary.conf"), "--peer-leases", secondaryLeases};
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        arguments << it.key() << it.value();
    const Result result = run(arguments);
    // mclt and the like, of each file.
    QVERIFY2(result.exitCode == 1, result.err.constData());
    QVERIFY2(result.err.contains(QByteArray(data("kea/failover-primary.conf").toLocal8Bit() + ": line 16: mclt 60;")),
             result.err.constData());
    QVERIFY2(result.err.contains(
                 QByteArray(data("kea/failover-secondary.conf").toLocal8Bit() + ": line 13: max-unacked-updates")),
             result.err.constData());

    auto ha = [](const QString &path) { return haRelationship(path); };
    QCOMPARE(ha(files["--export-kea"])["this-server-name"].toString(), QStringLiteral("primary"));
    QCOMPARE(ha(files["--peer-output"])["this-server-name"].toString(), QStringLiteral("secondary"));
    QCOMPARE(ha(files["--peer-output"])["mode"].toString(), QStringLiteral("load-balancing"));
    // The list of peers describes the pair and must be identical in both halves; only
    // this-server-name tells the servers apart.
    QCOMPARE(ha(files["--peer-output"])["peers"], ha(files["--export-kea"])["peers"]);
    auto agent = [](const QString &path) {
        return QJsonDocument::fromJson(TestFiles::readAll(path)).object()["Control-agent"].toObject();
    };
    QCOMPARE(agent(files["--agent-output"])["http-host"].toString(), QStringLiteral("10.81.0.1"));
    QCOMPARE(agent(files["--peer-agent-output"])["http-port"].toInt(), 847);
    // One lease file for both, with the leases of both and no row for the
    // secondary's free address.
    const QByteArray csv = TestFiles::readAll(files["--leases-output"]);
    // The two files must match byte for byte, so that both servers start from the same leases.
    QCOMPARE(TestFiles::readAll(files["--peer-leases-output"]), csv);
    const QList<QByteArray> rows = csv.split('\n');
    // Four elements: the header, one active lease from each server and the empty tail.
    QCOMPARE(rows.size(), 4);
    QVERIFY2(rows.at(1).startsWith("10.81.0.100,02:00:5e:81:00:01,"), csv.constData());
    QVERIFY2(rows.at(2).startsWith("10.81.0.101,02:00:5e:81:00:02,"), csv.constData());
    // Each configuration must name the lease file written for its own server, here the partner's
    // path.
    QCOMPARE(QJsonDocument::fromJson(TestFiles::readAll(files["--peer-output"]))
                 .object()["Dhcp4"]
                 .toObject()["lease-database"]
                 .toObject()["name"]
                 .toString(),
             files["--peer-leases-output"]);
    // Kea's group reads the agents' files; nobody else does.
    const struct group *kea = ::getgrnam("_kea");
    QVERIFY2(kea, "needs the group _kea of kea-dhcp4-server");
    for (const char *name : {"--agent-output", "--peer-agent-output", "--peer-output"}) {
        // The mask 07777 keeps the setuid, setgid and sticky bits in the comparison, so a stray
        // one would fail too.
        QCOMPARE(statOf(files[QLatin1String(name)]).st_mode & 07777, mode_t(0640));
        QCOMPARE(statOf(files[QLatin1String(name)]).st_gid, kea->gr_gid);
    }

    // The partner's files without its dhcpd.conf, or the pair without a pair.
    const Result alone =
        run({"--export-kea", files["--export-kea"], "--config", data("kea/routes.conf"), "--peer-config",
             data("kea/failover-secondary.conf"), "--peer-output", dir.filePath(QStringLiteral("other.json"))});
    // A main configuration without a failover peer can't be combined with partner options. It is
    // refused with 2, and the partner's output must not appear.
    QCOMPARE(alone.exitCode, 2);
    QVERIFY2(alone.err.contains("has no failover peer"), alone.err.constData());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("other.json"))));
}

// kea-dhcp-ddns runs as _kea (Debian's unit): it reads the file of the
// keys' secrets through its group, which a root-only file would deny it;
// nobody else reads it.
void TestKeaExportCommand::ddnsSecretsReadByKeaOnly()
{
    const struct passwd *kea = ::getpwnam("_kea");
    QVERIFY2(kea, "needs the user _kea of kea-dhcp4-server");
    AttackGround ground;
    QVERIFY(ground.prepare());
    // The check further down runs as _kea and needs a directory for its lock and PID files that
    // this user can write to.
    const QString keaRun = ground.base.filePath(QStringLiteral("run-kea"));
    QVERIFY(QDir().mkdir(keaRun));
    QCOMPARE(::chown(QFile::encodeName(keaRun).constData(), kea->pw_uid, kea->pw_gid), 0);
    const QString ddns = ground.base.filePath(QStringLiteral("kea-dhcp-ddns.conf"));
    const Result result = run({"--export-kea", ground.base.filePath(QStringLiteral("kea.json")), "--config",
                               data("kea/ddns.conf"), "--ddns-output", ddns});
    // Code 1 is accepted as well: statements that weren't carried over don't matter to this test,
    // only that the files were written.
    QVERIFY2(result.exitCode != 2, result.err.constData());
    // Makes sure that the file really holds key secrets, as the owner and mode checks below would
    // otherwise prove nothing.
    QVERIFY(TestFiles::readAll(ddns).contains("\"secret\""));
    const struct stat st = statOf(ddns);
    QCOMPARE(st.st_uid, uid_t(0));
    QCOMPARE(st.st_gid, kea->pw_gid);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));

    // Loads the file with kea-dhcp-ddns in test mode after setpriv has switched user, group and
    // supplementary groups to _kea, so access is decided as it would be for the service. Returns
    // the exit code, or -1 after a crash, with both output channels merged for the failure
    // message.
    auto checkAsKea = [&](const QString &file) {
        QProcess check;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KEA_LOCKFILE_DIR"), keaRun);
        environment.insert(QStringLiteral("KEA_PIDFILE_DIR"), keaRun);
        check.setProcessEnvironment(environment);
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(QStringLiteral("/usr/bin/setpriv"),
                    {"--reuid=_kea", "--regid=_kea", "--init-groups", "/usr/sbin/kea-dhcp-ddns", "-t", file});
        check.waitForFinished(30000);
        return qMakePair(check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1, check.readAll());
    };
    const auto asKea = checkAsKea(ddns);
    QVERIFY2(asKea.first == 0, asKea.second.constData());
    // Mode 0640 gives others nothing, so cat run as nobody has to fail.
    QVERIFY(!TestFiles::runAsNobody({"/bin/cat", ddns}));
    // Root's alone, kea-dhcp-ddns could not start.
    QCOMPARE(::chown(QFile::encodeName(ddns).constData(), 0, 0), 0);
    QCOMPARE(::chmod(QFile::encodeName(ddns).constData(), 0600), 0);
    // The counter-check: the same content must now fail to load. That shows that the first success
    // came from the group's read permission and not from some other way to the file.
    QVERIFY(checkAsKea(ddns).first != 0);
}

void TestKeaExportCommand::refusesPlantedPartnerFile_data()
{
    QTest::addColumn<QString>("option");
    // One row for each option, so that an output that skipped the link check would fail under its
    // own name.
    for (const char *option : {"--agent-output", "--peer-output", "--peer-agent-output", "--peer-leases-output"})
        QTest::newRow(option) << QString::fromLatin1(option);
}

// The partner's files go through the same door as the others.
void TestKeaExportCommand::refusesPlantedPartnerFile()
{
    QFETCH(QString, option);
    AttackGround ground;
    QVERIFY(ground.prepare());
    const QString target = QDir(ground.rootOnly).filePath(QStringLiteral("target"));
    QVERIFY(TestFiles::writeAll(target, "root's own\n"));
    const QString link = QDir(ground.shared).filePath(QStringLiteral("planted.json"));
    // The link is made by nobody, which works because shared is writable for everyone, while its
    // target lies where nobody has no access.
    QVERIFY(TestFiles::runAsNobody({"/bin/ln", "-s", target, link}));
    const QString leases = QDir(ground.rootOnly).filePath(QStringLiteral("dhcpd.leases"));
    QVERIFY(TestFiles::writeAll(leases, QByteArray()));
    // All outputs first get names in the root-only directory. One is then replaced by the link, so
    // a refusal can only be due to that option.
    QMap<QString, QString> files;
    for (const char *name : {"--export-kea", "--leases-output", "--agent-output", "--peer-output",
                             "--peer-leases-output", "--peer-agent-output"})
        files.insert(QLatin1String(name), QDir(ground.rootOnly).filePath(QLatin1String(name + 2)));
    files[option] = link;
    QStringList arguments{"--config",      data("kea/failover-primary.conf"),  "--leases", leases,
                          "--peer-config", data("kea/failover-secondary.conf")};
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        arguments << it.key() << it.value();
    const Result result = run(arguments);
    QVERIFY2(result.exitCode == 2, result.err.constData());
    QVERIFY2(result.err.contains(QFile::encodeName("'" + link + "' is a symbolic link")), result.err.constData());
    // The content is compared in addition to the exit code, since a program could write through
    // the link and report an error afterwards.
    QCOMPARE(TestFiles::readAll(target), QByteArray("root's own\n"));
}

void TestKeaExportCommand::exportsLeases()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("leases4.csv"));
    const QString json = dir.filePath(QStringLiteral("kea.json"));
    // A lease file that ends far in the future, so the lease is active whenever the test runs.
    const QString leases = dir.filePath(QStringLiteral("dhcpd.leases"));
    QFile file(leases);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("lease 10.213.7.120 {\n  starts 5 2026/12/18 12:42:22;\n  ends 3 2099/12/30 12:00:00;\n"
               "  binding state active;\n  hardware ethernet 02:00:5e:10:00:02;\n  client-hostname \"bravo\";\n}\n"
               "lease 10.213.7.121 {\n  starts 5 2026/12/18 12:42:22;\n  ends 3 2099/12/30 12:00:00;\n"
               "  binding state free;\n  hardware ethernet 02:00:5e:10:00:03;\n}\n");
    file.close();

    const Result result =
        run({"--export-kea", json, "--config", data("kea/routes.conf"), "--leases", leases, "--leases-output", csv});
    // Exit code 1 comes from the lease alone: the first exit-code test shows that this
    // configuration is carried over completely.
    QVERIFY2(result.exitCode == 1, result.err.constData());
    // 10.213.7.0/24 is no subnet of that configuration.
    QVERIFY2(result.err.contains("lease 10.213.7.120"), result.err.constData());
    // With no row to write, the file still gets its header line and nothing else.
    QCOMPARE(TestFiles::readAll(csv), KeaLeaseExporter::header());

    // Runs over the files of the first export, so it also shows that the program replaces its own
    // earlier output.
    const Result simple = run({"--export-kea", json, "--config", data("config/dhcpd.conf.simple"), "--leases", leases,
                               "--leases-output", csv});
    QCOMPARE(simple.exitCode, 1); // the "set" statement
    const QList<QByteArray> rows = TestFiles::readAll(csv).split('\n');
    // The header, the active lease and the empty tail; the free lease ending in .121 gets no row.
    QCOMPARE(rows.size(), 3);
    // The empty third column is the client id, which the source lease doesn't have.
    QVERIFY2(rows.at(1).startsWith("10.213.7.120,02:00:5e:10:00:02,,"), rows.at(1).constData());
    // The subnet id is the network address read as one number: 10, 213, 7 and 0 are the bytes 0a,
    // d5, 07 and 00. The client's host name follows two zero flags.
    QVERIFY2(rows.at(1).endsWith(QByteArray("," + QByteArray::number(0x0ad50700) + ",0,0,bravo,0,")),
             rows.at(1).constData());
    // The configuration must point Kea at the very lease file written in the same run.
    const QJsonDocument config = QJsonDocument::fromJson(TestFiles::readAll(json));
    QCOMPARE(config.object().value("Dhcp4").toObject().value("lease-database").toObject().value("name").toString(),
             csv);
}

void TestKeaExportCommand::refusesToOverwriteItsInput()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("dhcpd.conf"));
    QVERIFY(QFile::copy(data("kea/routes.conf"), config));
    const QByteArray before = TestFiles::readAll(config);
    // The source is named as the output once through the configuration option and once through the
    // lease option. In the second case the other output is harmless, yet the run must still be
    // refused.
    for (const QStringList &arguments :
         {QStringList{"--export-kea", config, "--config", config},
          QStringList{"--export-kea", dir.filePath("k.json"), "--config", config, "--leases-output", config}}) {
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains("is a file the export reads"), result.err.constData());
        // The copy must keep its bytes: the comparison of paths has to come before any output is
        // opened for writing.
        QCOMPARE(TestFiles::readAll(config), before);
    }
    // Reading leases without a place to write them is a usage error, reported before any export.
    const Result usage = run({"--export-kea", dir.filePath("k.json"), "--leases", config});
    QCOMPARE(usage.exitCode, 2);
    QVERIFY2(usage.err.contains("'--leases' needs '--leases-output'"), usage.err.constData());
}

void TestKeaExportCommand::refusesPlantedLink_data()
{
    QTest::addColumn<QString>("planted"); // json or csv
    // With a dangling link there is no target yet, and writing through the link would create one
    // in a place its maker can't reach.
    QTest::addColumn<bool>("dangling");
    QTest::newRow("configuration to a root-only file") << "json" << false;
    QTest::newRow("configuration dangling into a root-only directory") << "json" << true;
    QTest::newRow("leases to a file root sources") << "csv" << false;
    QTest::newRow("leases dangling into a root-only directory") << "csv" << true;
}

// Another user links the output name in a sticky directory to where root
// keeps a secret, or to a file root sources: root writes neither.
void TestKeaExportCommand::refusesPlantedLink()
{
    QFETCH(QString, planted);
    QFETCH(bool, dangling);
    AttackGround ground;
    QVERIFY(ground.prepare());
    const QString target = QDir(ground.rootOnly).filePath(QStringLiteral("target"));
    const QByteArray secret = "#!/bin/sh\nroot's own\n";
    if (!dangling) {
        QVERIFY(TestFiles::writeAll(target, secret));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    }
    const QString leases = QDir(ground.rootOnly).filePath(QStringLiteral("dhcpd.leases"));
    QVERIFY(TestFiles::writeAll(leases, HostileLease));
    // Only the output under test goes to the shared directory. The other one lies in the root-only
    // directory, so it can't be the cause of the refusal.
    const QString json = planted == "json" ? QDir(ground.shared).filePath(QStringLiteral("kea.json"))
                                           : QDir(ground.rootOnly).filePath(QStringLiteral("kea.json"));
    const QString csv = planted == "csv" ? QDir(ground.shared).filePath(QStringLiteral("kea-leases4.csv"))
                                         : QDir(ground.rootOnly).filePath(QStringLiteral("kea-leases4.csv"));
    const QString link = planted == "json" ? json : csv;
    QVERIFY(TestFiles::runAsNobody({"/bin/ln", "-s", target, link}));
    // Confirms that the link belongs to nobody, uid 65534. A link made by root would be a
    // different case and test nothing here.
    QCOMPARE(statOf(link).st_uid, uid_t(65534));

    const Result result = run({"--export-kea", json, "--config", data("config/dhcpd.conf.simple"), "--leases", leases,
                               "--leases-output", csv});
    // The same configuration exits with 1 when it is exported normally, so 2 can't be mistaken for
    // statements left behind.
    QVERIFY2(result.exitCode == 2, result.err.constData());
    QVERIFY2(result.err.contains(QFile::encodeName("'" + link + "' is a symbolic link")), result.err.constData());
    // A target that was there must still be there, and a dangling link must not have brought one
    // into being.
    QCOMPARE(QFile::exists(target), !dangling);
    if (!dangling) {
        QCOMPARE(TestFiles::readAll(target), secret);
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0600));
        QCOMPARE(statOf(target).st_uid, uid_t(0));
    }
    // The link itself must stay a link: the program neither follows it nor replaces it with a file
    // of its own.
    QVERIFY(S_ISLNK(statOf(link).st_mode));
}

// Made 0666 beforehand so that its maker can add a hook library line after
// root's export: root leaves it as it was.
void TestKeaExportCommand::refusesPlantedFile()
{
    AttackGround ground;
    QVERIFY(ground.prepare());
    const QString json = QDir(ground.shared).filePath(QStringLiteral("kea.json"));
    // The path is passed as the argument after the script and reaches it as $0, so it needs no
    // quoting within the script text. A umask of 0 makes the new file 0666.
    QVERIFY(TestFiles::runAsNobody({"/bin/sh", "-c", "umask 0; printf '{}' >\"$0\"", json}));
    QCOMPARE(statOf(json).st_mode & 07777, mode_t(0666));

    const Result result = run({"--export-kea", json, "--config", data("kea/routes.conf")});
    QVERIFY2(result.exitCode == 2, result.err.constData());
    QVERIFY2(result.err.contains(QFile::encodeName("'" + json + "'")), result.err.constData());
    const struct stat st = statOf(json);
    // Content, mode and owner are checked together: taking the file over by chown or chmod would
    // count as a change as well.
    QCOMPARE(TestFiles::readAll(json), QByteArray("{}"));
    QCOMPARE(st.st_mode & 07777, mode_t(0666));
    QCOMPARE(st.st_uid, uid_t(65534));
}

// A name nobody took yet is root's, 0640 for Kea's group, and no one else
// can change it afterwards.
void TestKeaExportCommand::createsAloneInSharedDirectory()
{
    AttackGround ground;
    QVERIFY(ground.prepare());
    const struct group *kea = ::getgrnam("_kea");
    QVERIFY2(kea, "needs the group _kea of kea-dhcp4-server");
    const QString json = QDir(ground.shared).filePath(QStringLiteral("kea.json"));
    const Result result = run({"--export-kea", json, "--config", data("kea/routes.conf")});
    QVERIFY2(result.exitCode == 0, result.err.constData());
    const struct stat st = statOf(json);
    QCOMPARE(st.st_uid, uid_t(0));
    QCOMPARE(st.st_gid, kea->gr_gid);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    // Read before the attempt below, to have something to compare with afterwards.
    const QByteArray written = TestFiles::readAll(json);
    QVERIFY(QJsonDocument::fromJson(written).object().contains(QStringLiteral("Dhcp4")));
    // The append must fail, and the comparison after it shows that nothing got through. The
    // program's name for the shell is the path again, as $0.
    QVERIFY(!TestFiles::runAsNobody({"/bin/sh", "-c", "echo '\"hooks-libraries\"' >>\"$0\"", json}));
    QCOMPARE(TestFiles::readAll(json), written);
}

// Over Kea's own files (_kea's lease file in _kea's directory, root's
// configuration for the group _kea), each with an ACL and an attribute: all
// of it stays, so Kea can still read its configuration and write its leases.
void TestKeaExportCommand::keepsKeaOwnership()
{
    const struct passwd *kea = ::getpwnam("_kea");
    QVERIFY2(kea, "needs the user _kea of kea-dhcp4-server");
    AttackGround ground;
    QVERIFY(ground.prepare());
    const QString keaHome = ground.base.filePath(QStringLiteral("lib-kea"));
    const QString keaEtc = ground.base.filePath(QStringLiteral("etc-kea"));
    QVERIFY(QDir().mkdir(keaHome) && QDir().mkdir(keaEtc));
    QCOMPARE(::chown(QFile::encodeName(keaHome).constData(), kea->pw_uid, kea->pw_gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(keaHome).constData(), 0750), 0);
    const QString csv = QDir(keaHome).filePath(QStringLiteral("kea-leases4.csv"));
    const QString json = QDir(keaEtc).filePath(QStringLiteral("kea-dhcp4.conf"));
    // One existing file with the owner and the ACL entries it should have before the export; the
    // group is _kea's for both.
    struct Owned
    {
        QString path;
        uid_t uid;
        const char *acl;
    };
    // The lease file belongs to _kea and the configuration to root, so an export that gave both
    // the same owner would fail on one of them.
    for (const Owned &file : {Owned{csv, kea->pw_uid, "u:65534:r--"}, Owned{json, 0, "g:65534:---,u:65534:r--"}}) {
        QVERIFY(TestFiles::writeAll(file.path, "old\n"));
        const QByteArray name = QFile::encodeName(file.path);
        QCOMPARE(::chown(name.constData(), file.uid, kea->pw_gid), 0);
        // The mode is set before the ACL, because once there is a mask, chmod changes the mask and
        // not the group's entry. setfacl then computes the mask from read-only entries, which
        // leaves the mode at 0640.
        QCOMPARE(::chmod(name.constData(), 0640), 0);
        QCOMPARE(QProcess::execute("/usr/bin/setfacl", {"-m", QString::fromLatin1(file.acl), file.path}), 0);
        QCOMPARE(QProcess::execute("/usr/bin/setfattr", {"-n", "user.origin", "-v", "kea-migration", file.path}), 0);
    }
    const QString leases = ground.base.filePath(QStringLiteral("dhcpd.leases"));
    QVERIFY(TestFiles::writeAll(leases, HostileLease));
    // The state before the export, kept as the tools' own text and compared with the same text
    // afterwards.
    QMap<QString, QByteArray> acls, attributes;
    for (const QString &path : {csv, json}) {
        acls[path] = aclOf(path);
        attributes[path] = attributesOf(path);
        // Proves that the ACL and the attribute were really set. Otherwise two empty outputs would
        // be equal and the test would pass without checking anything.
        QVERIFY2(acls[path].contains("mask::"), acls[path].constData());
        QVERIFY2(attributes[path].contains("user.origin=\"kea-migration\""), attributes[path].constData());
    }

    const Result result = run({"--export-kea", json, "--config", data("config/dhcpd.conf.simple"), "--leases", leases,
                               "--leases-output", csv});
    QVERIFY2(result.exitCode == 1, result.err.constData()); // the "set" statement
    // The client's host name is carried into the CSV unchanged, as data: the export neither drops
    // nor rewrites the shell characters.
    QVERIFY2(TestFiles::readAll(csv).contains(",$(id>/tmp/orvo-pwned),"), TestFiles::readAll(csv).constData());
    QVERIFY(TestFiles::readAll(json).contains("\"Dhcp4\""));
    for (const QString &path : {csv, json}) {
        const struct stat st = statOf(path);
        // Replacing a file by writing a new one and renaming it would make root the owner of both,
        // so the lease file's owner is the telling case.
        QCOMPARE(st.st_uid, path == csv ? kea->pw_uid : uid_t(0));
        QCOMPARE(st.st_gid, kea->pw_gid);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        // Compared after the export with the text saved before it, so an entry lost, added or
        // altered shows up.
        QCOMPARE(aclOf(path), acls[path]);
        QCOMPARE(attributesOf(path), attributes[path]);
    }
}

// pkexec passes any caller's arguments on to root; the export needs no root.
void TestKeaExportCommand::refusedUnderPkexec()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString json = dir.filePath(QStringLiteral("kea.json"));
    // pkexec sets PKEXEC_UID to the caller's uid; setting the variable by hand gives the program
    // the same sign without pkexec being installed.
    const Result result = run({"--export-kea", json, "--config", data("kea/routes.conf")}, {"PKEXEC_UID=1000"});
    QCOMPARE(result.exitCode, 2);
    // The whole of stderr is compared, so the refusal must come before the configuration is read
    // and notes or warnings are printed.
    QCOMPARE(result.err, QByteArray("orvo-admin-dhcp: run the export as yourself\n"));
    QVERIFY(!QFile::exists(json));
    // Without it the same export runs.
    QCOMPARE(run({"--export-kea", json, "--config", data("kea/routes.conf")}).exitCode, 0);
}

// Needs no GUI application object, so the test itself also runs without a display, like the
// program it starts.
QTEST_GUILESS_MAIN(TestKeaExportCommand)
#include "tst_keaexportcommand.moc"
