#include "check/dhcpdcheckrunner.h"
#include "paths/paths.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

// The real dhcpd judges every case; /etc/dhcp is a scratch directory bound
// over the real one inside this test's mount namespace.
class TestDhcpdCheckRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void checkBytes_data();
    void checkBytes();
    void includedFileErrorNamesNoLine();
    void candidateRemovedAndTargetUntouched_data();
    void candidateRemovedAndTargetUntouched();
    void checkFile();
    void notInstalled();
    void runsPrivatelyWithCleanEnvironment();
    void stuckServerIsBounded();

private:
    static QStringList entries();

    QTemporaryDir etcDhcp;
    QTemporaryDir scratch;
};

void TestDhcpdCheckRunner::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip all the test functions, so without the server
    // or the bind nothing below touches the real /etc/dhcp.
    QVERIFY2(DhcpdCheckRunner().isAvailable(), "isc-dhcp-server is needed: the real dhcpd judges these tests");
    QVERIFY(etcDhcp.isValid() && scratch.isValid());
    QVERIFY(PrivateMounts::bind(etcDhcp.path(), QStringLiteral("/etc/dhcp")));
    // Set in the test's own environment, which a child process inherits by default.
    // runsPrivatelyWithCleanEnvironment() later checks that it did not reach the server.
    qputenv("ORVO_SECRET_SHOULD_NOT_PASS", "1");
}

// Qt Test calls this before every data row too, so rows cannot see each other's files.
void TestDhcpdCheckRunner::init()
{
    QDir dir(QStringLiteral("/etc/dhcp"));
    for (const QString &name : entries())
        QVERIFY(dir.remove(name));
}

QStringList TestDhcpdCheckRunner::entries()
{
    // Hidden files have to be listed because the runner's candidate has a name starting with a
    // dot. Without that flag a forgotten candidate would go unnoticed.
    return QDir(QStringLiteral("/etc/dhcp")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestDhcpdCheckRunner::checkBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("excerpt");
    QTest::addColumn<bool>("dhcpv6");

    const QByteArray simple = TestFiles::readAll(TestFiles::dataPath(QStringLiteral("config/dhcpd.conf.simple")));
    // An unread fixture would come back empty, and an empty file is accepted, as the next row
    // shows. The row would then pass without testing anything.
    QVERIFY(!simple.isEmpty());
    QTest::newRow("accepted fixture") << simple << int(DhcpdCheckReport::Accepted) << 0 << QString() << QString()
                                      << false;
    QTest::newRow("empty file") << QByteArray() << int(DhcpdCheckReport::Accepted) << 0 << QString() << QString()
                                << false;
    // The second router address lacks the comma before it, so the server expects the statement to
    // end there. Its excerpt stops at the offending token, which is why the expected text ends in
    // "10." and not in the full address.
    QTest::newRow("semicolon missing") << QByteArray(
        "subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.10 10.0.0.20;\n"
        "  option routers 10.0.0.1 10.0.0.2;\n}\n")
                                       << int(DhcpdCheckReport::Refused) << 3
                                       << QStringLiteral("/etc/dhcp/dhcpd.conf line 3: semicolon expected.")
                                       << QStringLiteral("  option routers 10.0.0.1 10.") << false;
    QTest::newRow("unknown option") << QByteArray("authoritative;\noption foo 1;\n") << int(DhcpdCheckReport::Refused)
                                    << 2 << QStringLiteral("/etc/dhcp/dhcpd.conf line 2: unknown option dhcp.foo")
                                    << QStringLiteral("option foo 1;") << false;
    QTest::newRow("host name the server cannot read")
        << QByteArray("host lab-pc;} {\n  hardware ethernet 00:11:22:33:44:55;\n}\n") << int(DhcpdCheckReport::Refused)
        << 1 << QString() << QString() << false;
    // The byte 0xe9 followed by a carriage return is not valid UTF-8, so this row covers a file
    // that cannot be treated as UTF-8 text without loss.
    QTest::newRow("CRLF and Latin-1 bytes") << QByteArray("# caf\xe9\r\nauthoritative;\r\n")
                                            << int(DhcpdCheckReport::Accepted) << 0 << QString() << QString() << false;

    // The DHCPv6 server judges dhcpd6.conf; the IPv4 one refuses its statements.
    const QByteArray dualStack =
        TestFiles::readAll(TestFiles::dataPath(QStringLiteral("config/dhcpd6-dualstack.conf")));
    QVERIFY(!dualStack.isEmpty());
    QTest::newRow("dhcpd6.conf by the DHCPv6 server")
        << dualStack << int(DhcpdCheckReport::Accepted) << 0 << QString() << QString() << true;
    QTest::newRow("dhcpd6.conf by the IPv4 server")
        << dualStack << int(DhcpdCheckReport::Refused) << 6 << QString() << QString() << false;
    // 2001:db8::/64 fixes the first four groups as 2001:db8:0:0. The start address has 1 as its
    // third group and lies outside, while the end address 2001:db8::9 lies inside.
    QTest::newRow("range6 outside its subnet6")
        << QByteArray("subnet6 2001:db8::/64 {\n  range6 2001:db8:1::1 2001:db8::9;\n}\n")
        << int(DhcpdCheckReport::Refused) << 2
        << QStringLiteral("/etc/dhcp/dhcpd6.conf line 2: range6 start address is outside the subnet")
        << QStringLiteral("  range6 2001:db8:1::1 2") << true;
}

void TestDhcpdCheckRunner::checkBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(int, line);
    QFETCH(QString, message);
    QFETCH(QString, excerpt);
    QFETCH(bool, dhcpv6);

    DhcpdCheckRunner runner;
    runner.setDhcpv6(dhcpv6);
    // The path has to agree with the chosen protocol, because it is the name under which the
    // errors are reported.
    const DhcpdCheckReport report = runner.checkBytes(bytes, dhcpv6 ? Dhcp::Config6File : Dhcp::ConfigFile);
    QCOMPARE(int(report.outcome()), outcome);
    QCOMPARE(report.firstErrorLine(), line);
    if (outcome == DhcpdCheckReport::Refused) {
        QVERIFY(!report.errors().isEmpty());
        // Written as the user knows the file, never the candidate's name.
        QVERIFY2(!report.errorText().contains(QLatin1String(".check-")), qPrintable(report.errorText()));
        // The server's closing advice and its banner are not errors and must not reach the user.
        QVERIFY(!report.errorText().contains(QLatin1String("If you think")));
        QVERIFY(!report.errorText().contains(QLatin1String("Internet Systems Consortium")));
    } else {
        QVERIFY2(report.errors().isEmpty(), qPrintable(report.errorText()));
    }
    // Also keeps accepted rows away from first() on an empty error list. value() yields an empty
    // string when an excerpt line is missing, so the comparison fails instead of reading past the
    // end. The caret is trimmed because its column is not compared.
    if (!message.isEmpty()) {
        QCOMPARE(report.errors().first().message, message);
        QCOMPARE(report.errors().first().excerpt.value(0), excerpt);
        QCOMPARE(report.errors().first().excerpt.value(1).trimmed(), QStringLiteral("^"));
    }
}

void TestDhcpdCheckRunner::includedFileErrorNamesNoLine()
{
    QVERIFY(TestFiles::writeAll(QStringLiteral("/etc/dhcp/extra.conf"), "authoritative;\nbogus-word 1;\n"));
    const DhcpdCheckReport report =
        DhcpdCheckRunner().checkBytes("authoritative;\ninclude \"/etc/dhcp/extra.conf\";\n");
    QCOMPARE(report.outcome(), DhcpdCheckReport::Refused);
    QVERIFY2(report.errors().first().message.startsWith(QLatin1String("/etc/dhcp/extra.conf line 2:")),
             qPrintable(report.errorText()));
    // Line 2 of the other file is not a line of the file being saved; the
    // server then blames the include statement, which is.
    QCOMPARE(report.errors().first().line, 0);
    QCOMPARE(report.firstErrorLine(), 2);
}

void TestDhcpdCheckRunner::candidateRemovedAndTargetUntouched_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("accepted") << QByteArray("authoritative;\n");
    QTest::newRow("refused") << QByteArray("authoritative\n");
}

void TestDhcpdCheckRunner::candidateRemovedAndTargetUntouched()
{
    QFETCH(QByteArray, bytes);
    const QByteArray old = "# as it was\nauthoritative;\n";
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, old));
    // The report is ignored on purpose: whatever the verdict, the candidate must be gone and the
    // saved file must keep its old bytes.
    DhcpdCheckRunner().checkBytes(bytes);
    QCOMPARE(entries(), QStringList{QStringLiteral("dhcpd.conf")});
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), old);
}

void TestDhcpdCheckRunner::checkFile()
{
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, "authoritative;\nmax-lease-time ;\n"));
    DhcpdCheckReport report = DhcpdCheckRunner().checkFile();
    QCOMPARE(report.outcome(), DhcpdCheckReport::Refused);
    QCOMPARE(report.firstErrorLine(), 2);
    // The same path is checked again with a valid value, so the second verdict has to come from
    // the file's present content.
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, "authoritative;\nmax-lease-time 7200;\n"));
    report = DhcpdCheckRunner().checkFile();
    QCOMPARE(report.outcome(), DhcpdCheckReport::Accepted);
    QCOMPARE(entries(), QStringList{QStringLiteral("dhcpd.conf")});
}

void TestDhcpdCheckRunner::notInstalled()
{
    const DhcpdCheckRunner runner(scratch.filePath(QStringLiteral("no-dhcpd")));
    QVERIFY(!runner.isAvailable());
    // These bytes lack a semicolon and would be refused if a server read them, so NotChecked shows
    // that a missing program is not mistaken for a verdict.
    const DhcpdCheckReport report = runner.checkBytes("authoritative\n");
    QCOMPARE(report.outcome(), DhcpdCheckReport::NotChecked);
    QVERIFY(report.reason().contains(QLatin1String("not installed")));
    QVERIFY(entries().isEmpty());
}

void TestDhcpdCheckRunner::runsPrivatelyWithCleanEnvironment()
{
    const QString record = scratch.filePath(QStringLiteral("record"));
    const DhcpdCheckRunner runner(QStringLiteral(STAND_IN_DHCPD));
    const DhcpdCheckReport report = runner.checkBytes("#record " + record.toUtf8() + "\nrefuse\n");
    QCOMPARE(report.outcome(), DhcpdCheckReport::Refused);
    QCOMPARE(report.firstErrorLine(), 2);
    QCOMPARE(report.errors().first().message, QStringLiteral("/etc/dhcp/dhcpd.conf line 2: stand-in refuses."));

    const QString seen = QString::fromUtf8(TestFiles::readAll(record));
    // The arguments carry the candidate's hidden name, although the message above names
    // dhcpd.conf, so the runner has translated it. The multiline option lets the pattern match one
    // whole line of the record.
    QVERIFY2(seen.contains(QRegularExpression(QStringLiteral("^args: -t -cf /etc/dhcp/\\.dhcpd\\.conf\\.check-\\S+$"),
                                              QRegularExpression::MultilineOption)),
             qPrintable(seen));
    QVERIFY2(seen.contains(QLatin1String("mode: 600\n")), qPrintable(seen));
    QVERIFY2(seen.contains(QLatin1String("dir: /etc/dhcp\n")), qPrintable(seen));
    QVERIFY2(seen.contains(QLatin1String("env: PATH=/usr/sbin:/usr/bin:/sbin:/bin\n")), qPrintable(seen));
    QVERIFY2(!seen.contains(QLatin1String("ORVO_SECRET_SHOULD_NOT_PASS")), qPrintable(seen));
    QVERIFY(entries().isEmpty());
}

void TestDhcpdCheckRunner::stuckServerIsBounded()
{
    DhcpdCheckRunner runner(QStringLiteral(STAND_IN_DHCPD));
    runner.setTimeout(500);
    QElapsedTimer timer;
    timer.start();
    const DhcpdCheckReport report = runner.checkBytes("#\nsleep\n");
    QVERIFY(timer.elapsed() < 5000);
    // A server that never answered has not judged the file, so the outcome must not be Refused.
    QCOMPARE(report.outcome(), DhcpdCheckReport::NotChecked);
    QVERIFY2(report.reason().contains(QLatin1String("did not finish")), qPrintable(report.reason()));
    QVERIFY(entries().isEmpty());
}

// The guiless main creates only a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestDhcpdCheckRunner)
#include "tst_dhcpdcheckrunner.moc"
