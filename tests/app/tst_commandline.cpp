/*
 * Checks how the program's arguments become an action: show the window, show the usage, export for
 * Kea, or refuse with a message. The cases hand a string list to CommandLine::parse() and compare
 * the action, the error text and, for an export, the file names it took. A _data function fills a
 * table, and the test of the same name runs once for each row of it. No application object is
 * created, so the cases need no display, and none of the files they name is created here.
 */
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
    // parse() gets the list without the program name, so an empty list is a plain start.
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
    // The argument is named whole, value included; it is not split at the equals sign.
    QTest::newRow("style") << QStringList{"-style=fusion"} << "-style=fusion";
    QTest::newRow("qml debugger") << QStringList{"-qmljsdebugger=port:3768"} << "-qmljsdebugger=port:3768";
    // --help counts when it stands alone. With more behind it, --help itself becomes the
    // unexpected argument.
    QTest::newRow("help among others") << QStringList{"--help", "-platform", "x"} << "--help";
    // The usual end-of-options mark has no special meaning here and is refused like the others.
    QTest::newRow("end of options") << QStringList{"--"} << "--";
    // An empty string is still an argument: the message then shows nothing between its quotes.
    QTest::newRow("empty") << QStringList{QString()} << "";
    QTest::newRow("file name") << QStringList{"/etc/dhcp/dhcpd.conf"} << "/etc/dhcp/dhcpd.conf";
}

void TestCommandLine::anyArgumentIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);

    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action(), CommandLine::Refuse);
    // In these rows the expected name is the first argument of the list, so the message has to
    // stop at the first one it cannot accept.
    QCOMPARE(line.errorText(), QStringLiteral("unexpected argument '%1'").arg(named));
    QCOMPARE(CommandLine::UsageExitCode, 2);
    // The line break is part of the comparison: the first line of the usage has to end right after
    // the program name.
    QVERIFY(CommandLine::usage().startsWith(QStringLiteral("Usage: orvo-admin-dhcp\n")));
}

void TestCommandLine::helpAloneShowsTheUsage()
{
    const CommandLine line = CommandLine::parse({QStringLiteral("--help")});
    QCOMPARE(line.action(), CommandLine::ShowUsage);
    QVERIFY(line.errorText().isEmpty());
    // A repeated --help is no longer --help alone, so it is refused too.
    QCOMPARE(CommandLine::parse({QStringLiteral("--help"), QStringLiteral("--help")}).action(), CommandLine::Refuse);
}

void TestCommandLine::argumentsSkipTheProgramName()
{
    // main() receives char * and not const char *, so the strings live in writable arrays.
    char program[] = "/usr/bin/orvo-admin-dhcp";
    char first[] = "-platform";
    // The bytes c3 a9 are é in UTF-8. Read in a one-byte encoding they would become two characters
    // and the comparison would fail.
    char second[] = "caf\xc3\xa9";
    char *argv[] = {program, first, second, nullptr};
    QCOMPARE(CommandLine::arguments(3, argv), (QStringList{"-platform", QString::fromUtf8("caf\xc3\xa9")}));
    QCOMPARE(CommandLine::arguments(1, argv), QStringList());
    // A process may be started with no arguments at all, not even its name.
    char *none[] = {nullptr};
    // With a count of 0, a plain "count minus one" would be negative, so this case needs handling
    // of its own.
    QCOMPARE(CommandLine::arguments(0, none), QStringList());
}

void TestCommandLine::exportForKea_data()
{
    QTest::addColumn<QStringList>("arguments");
    // output, config, leases, leases output, DDNS output, agent output, then the partner's
    // config, output, leases, leases output, agent output
    QTest::addColumn<QStringList>("values");

    // Stands for the agent output and the five partner values, so a row spells out its first five
    // values and adds these six to reach eleven.
    const QStringList none{"", "", "", "", "", ""};
    QTest::newRow("output only") << QStringList{"--export-kea", "k.json"}
                                 << QStringList{"k.json", "", "", "", ""} + none;
    // The options come in another order than the expected values, which shows that they are found
    // by name and not by position.
    QTest::newRow("every option, any order")
        << QStringList{"--leases-output", "l.csv",        "--ddns-output", "d2.json",  "--config",
                       "d.conf",          "--export-kea", "k.json",        "--leases", "d.leases"}
        << QStringList{"k.json", "d.conf", "d.leases", "l.csv", "d2.json"} + none;
    // The leases file stays empty in the result: parse() reports that none was given and does not
    // fill in a default path.
    QTest::newRow("leases from the default file") << QStringList{"--export-kea", "k.json", "--leases-output", "l.csv"}
                                                  << QStringList{"k.json", "", "", "l.csv", ""} + none;
    QTest::newRow("failover pair") << QStringList{"--export-kea",         "k.json",  "--leases-output",     "l.csv",
                                                  "--agent-output",       "a.json",  "--peer-config",       "p.conf",
                                                  "--peer-output",        "pk.json", "--peer-leases",       "p.leases",
                                                  "--peer-leases-output", "pl.csv",  "--peer-agent-output", "pa.json"}
                                   << QStringList{"k.json", "",        "",         "l.csv",  "",       "a.json",
                                                  "p.conf", "pk.json", "p.leases", "pl.csv", "pa.json"};
}

void TestCommandLine::exportForKea()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, values);

    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action(), CommandLine::ExportKea);
    // The accessors follow the order of the values column. Comparing the eleven together also
    // shows that an option left out leaves its value empty and does not land in another one.
    QCOMPARE((QStringList{line.keaOutput(), line.configFile(), line.leasesFile(), line.leasesOutput(),
                          line.ddnsOutput(), line.agentOutput(), line.peerConfig(), line.peerOutput(),
                          line.peerLeases(), line.peerLeasesOutput(), line.peerAgentOutput()}),
             values);
}

void TestCommandLine::exportForKeaRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("no output") << QStringList{"--export-kea"} << "'--export-kea' needs a file name";
    // A word that is itself an option is not taken as the missing file name.
    QTest::newRow("option as output") << QStringList{"--export-kea", "--config", "d.conf"}
                                      << "'--export-kea' needs a file name";
    // A repeated option is an error; neither the first nor the last value wins.
    QTest::newRow("twice") << QStringList{"--export-kea", "a", "--export-kea", "b"} << "'--export-kea' given twice";
    QTest::newRow("config alone") << QStringList{"--config", "d.conf"} << "'--config' belongs to '--export-kea'";
    QTest::newRow("DDNS output alone") << QStringList{"--ddns-output", "d2.json"}
                                       << "'--ddns-output' belongs to '--export-kea'";
    // Both options lack --export-kea here; the first one given is the one named.
    QTest::newRow("partner alone") << QStringList{"--peer-config", "p.conf", "--peer-output", "pk.json"}
                                   << "'--peer-config' belongs to '--export-kea'";
    // The same message is expected whichever half of the pair is missing, as the next row shows.
    QTest::newRow("partner without its output") << QStringList{"--export-kea", "k.json", "--peer-config", "p.conf"}
                                                << "'--peer-config' and '--peer-output' go together";
    QTest::newRow("partner's output without its file")
        << QStringList{"--export-kea", "k.json", "--peer-output", "pk.json"}
        << "'--peer-config' and '--peer-output' go together";
    QTest::newRow("partner's agent without its file")
        << QStringList{"--export-kea", "k.json", "--peer-agent-output", "pa.json"}
        << "'--peer-agent-output' needs '--peer-config'";
    // --peer-config is missing here as well, yet the message speaks of the leases output, so the
    // order of these checks in parse() is visible to the user.
    QTest::newRow("partner's leases without the merged output")
        << QStringList{"--export-kea", "k.json", "--peer-leases", "p.leases"}
        << "'--peer-leases' needs '--leases-output'";
    QTest::newRow("leases without output")
        << QStringList{"--export-kea", "k.json", "--leases", "d.leases"} << "'--leases' needs '--leases-output'";
    // A complete export does not end the checking: what follows it is still refused.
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

// The include below has to come after the class: moc's output for a Q_OBJECT class declared in a
// .cpp file needs the full declaration in view.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
