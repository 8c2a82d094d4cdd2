// `orvo-admin-dhcp --export-kea` as an administrator runs it: no display, no
// window, exit code 0 / 1 / 2, what was not carried on stderr with its line.
#include "kea/kealeaseexporter.h"
#include "testfiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestKeaExportCommand : public QObject
{
    Q_OBJECT

private slots:
    void exitCode_data();
    void exitCode();
    void namesLines();
    void linesWhereStatementsStart();
    void sourceDhcpdRefuses();
    void helpExitsZero();
    void includedFilesMigrate();
    void exportsLeases();
    void refusesToOverwriteItsInput();

private:
    struct Result
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result run(const QStringList &arguments);
    // The export of a fixture to a fresh directory, which `dir` holds.
    Result exportFixture(const char *relative, QTemporaryDir &dir);
};

namespace {

QString data(const char *relative)
{
    return QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(relative);
}

} // namespace

TestKeaExportCommand::Result TestKeaExportCommand::run(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing to show on: the export must not need it.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PROGRAM), arguments);
    Result result;
    if (!process.waitForFinished(60000))
        process.kill();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void TestKeaExportCommand::exitCode_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("output"); // relative to a fresh directory
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("error"); // a part of stderr

    QTest::newRow("all carried") << data("kea/routes.conf") << "kea.json" << 0 << QByteArray();
    QTest::newRow("groups all carried") << data("kea/groups.conf") << "kea.json" << 0 << QByteArray();
    QTest::newRow("some statements not carried")
        << data("config/dhcpd.conf.simple") << "kea.json" << 1
        << QByteArray("set vendor-string = option vendor-class-identifier;");
    QTest::newRow("configuration missing") << data("kea/missing.conf") << "kea.json" << 2
                                           << QByteArray("Unable to open file");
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
    QCOMPARE(QFile::exists(target), exitCode != 2);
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
    for (const char *expected : {"line 2: log-facility local7;", "line 3: ping-check true;",
                                 "line 6: failover peer \"fo\" {", "line 20: failover peer \"fo\";",
                                 "line 29: fixed-address printer.example.org;",
                                 "line 31: on commit {"}) {
        const QByteArray line = config.toLocal8Bit() + ": " + expected;
        const bool found = std::any_of(lines.cbegin(), lines.cend(), [&](const QByteArray &l) { return l.startsWith(line); });
        QVERIFY2(found, QByteArray(QByteArray(expected) + " missing in:\n" + result.err).constData());
    }
    QCOMPARE(lines.size(), 8); // six notes, the count, the empty tail
    QCOMPARE(lines.at(6), QByteArray("6 statement(s) could not be carried over."));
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
    const QList<QByteArray> expected = {
        prefix + "line 2: ping-check true;",
        prefix + "line 6: elsif option host-name ~= \"^pc\" {",
        prefix + "line 8: else {",
        "3 statement(s) could not be carried over.",
        prefix + "line 12: warning: range dynamic-bootp 10.1.0.5 10.1.0.9;",
    };
    QCOMPARE(lines.size(), expected.size() + 1);
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(expected.at(i)), result.err.constData());
}

void TestKeaExportCommand::sourceDhcpdRefuses()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("dhcpd.conf"));
    // dhcpd wants the range inside its subnet; the export alone would carry the subnet silently.
    QVERIFY(TestFiles::writeAll(config, "subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.5 10.0.0.9;\n"
                                        "  option routers 10.0.0.1\n}\n"));
    const Result result = run({"--export-kea", dir.filePath(QStringLiteral("kea.json")), "--config", config});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.startsWith(QByteArray("dhcpd refuses '" + config.toLocal8Bit() + "'")), result.err.constData());
    QVERIFY2(result.err.contains("line 4"), result.err.constData());

    const Result accepted = run({"--export-kea", dir.filePath(QStringLiteral("kea.json")), "--config",
                                 data("kea/routes.conf")});
    QVERIFY2(accepted.exitCode == 0 && accepted.err.isEmpty(), accepted.err.constData());
}

void TestKeaExportCommand::helpExitsZero()
{
    const Result result = run({"--help"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith("Usage: orvo-admin-dhcp\n"), result.out.constData());
    QVERIFY(result.out.contains("--export-kea"));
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
    QVERIFY(TestFiles::writeAll(config, "subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.5 10.0.0.9;\n"
                                        "  include \"" + pxe.toLocal8Bit() + "\";\n}\ninclude \""
                                            + hosts.toLocal8Bit() + "\";\ninclude \"" + dir.filePath("none.conf").toLocal8Bit()
                                            + "\";\n"));
    QVERIFY(TestFiles::writeAll(pxe, "# boot\nfilename \"pxelinux.0\";\nping-check true;\n"));
    QVERIFY(TestFiles::writeAll(hosts, "host a {\n  hardware ethernet 52:54:00:00:00:01;\n  fixed-address 10.0.0.20;\n}\n"
                                       "log-facility local7;\n"));
    const QString json = dir.filePath(QStringLiteral("kea.json"));
    const Result result = run({"--export-kea", json, "--config", config});
    QCOMPARE(result.exitCode, 1);
    const QList<QByteArray> lines = result.err.split('\n');
    const int start = lines.indexOf("3 statement(s) could not be carried over.") - 3;
    QVERIFY2(start >= 0, result.err.constData());
    QVERIFY2(lines.at(start).startsWith(QByteArray(config.toLocal8Bit() + ": line 6: include")), result.err.constData());
    QVERIFY2(lines.at(start + 1).startsWith(QByteArray(pxe.toLocal8Bit() + ": line 3: ping-check true;")), result.err.constData());
    QVERIFY2(lines.at(start + 2).startsWith(QByteArray(hosts.toLocal8Bit() + ": line 5: log-facility local7;")),
             result.err.constData());
    const QJsonObject subnet =
        QJsonDocument::fromJson(TestFiles::readAll(json)).object()["Dhcp4"].toObject()["subnet4"].toArray().at(0).toObject();
    QCOMPARE(subnet.value("boot-file-name").toString(), QStringLiteral("pxelinux.0"));
    QCOMPARE(subnet.value("reservations").toArray().at(0).toObject().value("ip-address").toString(),
             QStringLiteral("10.0.0.20"));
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

    const Result result = run({"--export-kea", json, "--config", data("kea/routes.conf"), "--leases", leases,
                               "--leases-output", csv});
    QVERIFY2(result.exitCode == 1, result.err.constData());
    // 10.213.7.0/24 is no subnet of that configuration.
    QVERIFY2(result.err.contains("lease 10.213.7.120"), result.err.constData());
    QCOMPARE(TestFiles::readAll(csv), KeaLeaseExporter::header());

    const Result simple = run({"--export-kea", json, "--config", data("config/dhcpd.conf.simple"), "--leases",
                               leases, "--leases-output", csv});
    QCOMPARE(simple.exitCode, 1); // the "set" statement
    const QList<QByteArray> rows = TestFiles::readAll(csv).split('\n');
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows.at(1).startsWith("10.213.7.120,02:00:5e:10:00:02,,"), rows.at(1).constData());
    QVERIFY2(rows.at(1).endsWith(QByteArray("," + QByteArray::number(0x0ad50700) + ",0,0,bravo,0,")),
             rows.at(1).constData());
    const QJsonDocument config = QJsonDocument::fromJson(TestFiles::readAll(json));
    QCOMPARE(config.object().value("Dhcp4").toObject().value("lease-database").toObject().value("name").toString(), csv);
}

void TestKeaExportCommand::refusesToOverwriteItsInput()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("dhcpd.conf"));
    QVERIFY(QFile::copy(data("kea/routes.conf"), config));
    const QByteArray before = TestFiles::readAll(config);
    for (const QStringList &arguments : {QStringList{"--export-kea", config, "--config", config},
                                         QStringList{"--export-kea", dir.filePath("k.json"), "--config", config,
                                                     "--leases-output", config}}) {
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains("is a file the export reads"), result.err.constData());
        QCOMPARE(TestFiles::readAll(config), before);
    }
    const Result usage = run({"--export-kea", dir.filePath("k.json"), "--leases", config});
    QCOMPARE(usage.exitCode, 2);
    QVERIFY2(usage.err.contains("'--leases' needs '--leases-output'"), usage.err.constData());
}

QTEST_GUILESS_MAIN(TestKeaExportCommand)
#include "tst_keaexportcommand.moc"
