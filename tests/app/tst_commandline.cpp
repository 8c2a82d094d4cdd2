#include "app/commandline.h"

#include <QTest>

// Arguments are read before Qt sees any; the window takes none.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void noArgumentsShowTheWindow();
    void anyArgumentIsRefused_data();
    void anyArgumentIsRefused();
    void helpAloneShowsTheUsage();
    void argumentsSkipTheProgramName();
    void exportForKea_data();
    void exportForKea();
    void exportForKeaRefused_data();
    void exportForKeaRefused();
};

void TestCommandLine::noArgumentsShowTheWindow()
{
    const CommandLine line = CommandLine::parse({});
    QCOMPARE(line.action(), CommandLine::ShowWindow);
    QVERIFY(line.errorText().isEmpty());
}

void TestCommandLine::anyArgumentIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");

    // Qt's own options first: each of them would load or configure code.
    QTest::newRow("platform plugin path")
        << QStringList{"-platformpluginpath", "/home/u/p", "-platform", "x"} << "-platformpluginpath";
    QTest::newRow("platform") << QStringList{"-platform", "offscreen"} << "-platform";
    QTest::newRow("plugin") << QStringList{"-plugin", "evdevkeyboard"} << "-plugin";
    QTest::newRow("style") << QStringList{"-style=fusion"} << "-style=fusion";
    QTest::newRow("qml debugger") << QStringList{"-qmljsdebugger=port:3768"} << "-qmljsdebugger=port:3768";
    QTest::newRow("help among others") << QStringList{"--help", "-platform", "x"} << "--help";
    QTest::newRow("end of options") << QStringList{"--"} << "--";
    QTest::newRow("empty") << QStringList{QString()} << "";
    QTest::newRow("file name") << QStringList{"/etc/dhcp/dhcpd.conf"} << "/etc/dhcp/dhcpd.conf";
}

void TestCommandLine::anyArgumentIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);

    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action(), CommandLine::Refuse);
    QCOMPARE(line.errorText(), QStringLiteral("unexpected argument '%1'").arg(named));
    QCOMPARE(CommandLine::UsageExitCode, 2);
    QVERIFY(CommandLine::usage().startsWith(QStringLiteral("Usage: orvo-admin-dhcp\n")));
}

void TestCommandLine::helpAloneShowsTheUsage()
{
    const CommandLine line = CommandLine::parse({QStringLiteral("--help")});
    QCOMPARE(line.action(), CommandLine::ShowUsage);
    QVERIFY(line.errorText().isEmpty());
    QCOMPARE(CommandLine::parse({QStringLiteral("--help"), QStringLiteral("--help")}).action(), CommandLine::Refuse);
}

void TestCommandLine::argumentsSkipTheProgramName()
{
    char program[] = "/usr/bin/orvo-admin-dhcp";
    char first[] = "-platform";
    char second[] = "caf\xc3\xa9";
    char *argv[] = {program, first, second, nullptr};
    QCOMPARE(CommandLine::arguments(3, argv), (QStringList{"-platform", QString::fromUtf8("caf\xc3\xa9")}));
    QCOMPARE(CommandLine::arguments(1, argv), QStringList());
    // A process may be started with no arguments at all, not even its name.
    char *none[] = {nullptr};
    QCOMPARE(CommandLine::arguments(0, none), QStringList());
}

void TestCommandLine::exportForKea_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("values"); // output, config, leases, leases output, DDNS output

    QTest::newRow("output only") << QStringList{"--export-kea", "k.json"} << QStringList{"k.json", "", "", "", ""};
    QTest::newRow("every option, any order")
        << QStringList{"--leases-output", "l.csv",        "--ddns-output", "d2.json",  "--config",
                       "d.conf",          "--export-kea", "k.json",        "--leases", "d.leases"}
        << QStringList{"k.json", "d.conf", "d.leases", "l.csv", "d2.json"};
    QTest::newRow("leases from the default file") << QStringList{"--export-kea", "k.json", "--leases-output", "l.csv"}
                                                  << QStringList{"k.json", "", "", "l.csv", ""};
}

void TestCommandLine::exportForKea()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, values);

    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action(), CommandLine::ExportKea);
    QCOMPARE(
        (QStringList{line.keaOutput(), line.configFile(), line.leasesFile(), line.leasesOutput(), line.ddnsOutput()}),
        values);
}

void TestCommandLine::exportForKeaRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("no output") << QStringList{"--export-kea"} << "'--export-kea' needs a file name";
    QTest::newRow("option as output") << QStringList{"--export-kea", "--config", "d.conf"}
                                      << "'--export-kea' needs a file name";
    QTest::newRow("twice") << QStringList{"--export-kea", "a", "--export-kea", "b"} << "'--export-kea' given twice";
    QTest::newRow("config alone") << QStringList{"--config", "d.conf"}
                                  << "'--config', '--leases', '--leases-output' and '--ddns-output' belong to "
                                     "'--export-kea'";
    QTest::newRow("DDNS output alone") << QStringList{"--ddns-output", "d2.json"}
                                       << "'--config', '--leases', '--leases-output' and '--ddns-output' belong to "
                                          "'--export-kea'";
    QTest::newRow("leases without output")
        << QStringList{"--export-kea", "k.json", "--leases", "d.leases"} << "'--leases' needs '--leases-output'";
    QTest::newRow("Qt option after it") << QStringList{"--export-kea", "k.json", "-platform", "xcb"}
                                        << "unexpected argument '-platform'";
}

void TestCommandLine::exportForKeaRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action(), CommandLine::Refuse);
    QCOMPARE(line.errorText(), error);
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
