#include "check/dhcpdconfigcheck.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigreader.h"
#include "config/dhcpdconfigstatement.h"
#include "loopgap.h"
#include "paths/paths.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(DhcpdCheckReport)

namespace {

const QByteArray Office = "authoritative;\n"
                          "ddns-update-style none;\n"
                          "subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                          "    range 10.0.0.10 10.0.0.100;\n"
                          "}\n";

const QByteArray IncludesHosts = "authoritative;\n"
                                 "subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                                 "    range 10.0.0.10 10.0.0.100;\n"
                                 "}\n"
                                 "include \"/etc/dhcp/dhcpd.hosts\";\n";
const QByteArray GoodHosts = "host printer {\n"
                             "    hardware ethernet 00:11:22:33:44:55;\n"
                             "    fixed-address 10.0.0.5;\n"
                             "}\n";
// Line 3: the server knows no such option.
const QByteArray BadHosts = "host printer {\n"
                            "    hardware ethernet 00:11:22:33:44:55;\n"
                            "    option foo 1;\n"
                            "}\n";

// The one report a check gives, waited for on the event loop.
DhcpdCheckReport waitForReport(DhcpdConfigCheck *check, QSignalSpy *spy, int msecs = 20000)
{
    if (spy->isEmpty() && !spy->wait(msecs))
        return DhcpdCheckReport::notChecked(QStringLiteral("no report within the test's time"));
    // Exactly one: a second one would come right behind.
    QTest::qWait(50);
    if (spy->size() != 1 || check->isRunning())
        return DhcpdCheckReport::notChecked(QStringLiteral("%1 reports").arg(spy->size()));
    return spy->first().first().value<DhcpdCheckReport>();
}

QStringList words(const DhcpdConfigStatement *node)
{
    return node ? node->words() : QStringList();
}

// The pid the stand-in dhcpd wrote into its record.
qint64 recordedPid(const QString &record)
{
    const QByteArray text = TestFiles::readAll(record);
    const int at = text.indexOf("pid: ");
    return at < 0 ? 0 : text.mid(at + 5, text.indexOf('\n', at) - at - 5).toLongLong();
}

bool processGone(qint64 pid)
{
    // A zombie would still have its directory; the check reaps what it kills.
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

} // namespace

// The check as save, Check configuration and Start use it, without a window,
// judged by the real dhcpd. /etc/dhcp is a scratch directory bound over the
// real one inside this test's mount namespace.
class TestDhcpdConfigCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void verdictOnTree_data();
    void verdictOnTree();
    void verdictOnSavedFile_data();
    void verdictOnSavedFile();
    void includedCandidateIsRead_data();
    void includedCandidateIsRead();
    void bindsStayInsideTheCheck();
    void missingIncludedTargetIsNotChecked();
    void fifoIncludeTimesOutWhileTheLoopRuns();
    void cancelKillsTheServerAndRemovesCandidates();
    void leftoversOfKilledRunsAreRemoved();

private:
    static QStringList entries();
    std::unique_ptr<DhcpdConfigDeclaration> treeOf(const QByteArray &text);

    QTemporaryDir etcDhcp;
    QTemporaryDir scratch;
};

void TestDhcpdConfigCheck::initTestCase()
{
    qRegisterMetaType<DhcpdCheckReport>();
    QVERIFY2(DhcpdCheckRunner().isAvailable(), "isc-dhcp-server is needed: the real dhcpd judges these tests");
    QVERIFY(etcDhcp.isValid() && scratch.isValid());
    QVERIFY(PrivateMounts::bind(etcDhcp.path(), QStringLiteral("/etc/dhcp")));
}

void TestDhcpdConfigCheck::init()
{
    QDir dir(QStringLiteral("/etc/dhcp"));
    for (const QString &name : entries())
        QVERIFY(dir.remove(name));
}

QStringList TestDhcpdConfigCheck::entries()
{
    QStringList names =
        QDir(QStringLiteral("/etc/dhcp")).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

std::unique_ptr<DhcpdConfigDeclaration> TestDhcpdConfigCheck::treeOf(const QByteArray &text)
{
    const QString path = scratch.filePath(QStringLiteral("tree.conf"));
    QString error;
    if (!TestFiles::writeAll(path, text))
        return nullptr;
    return DhcpdConfigReader::readFile(path, &error);
}

void TestDhcpdConfigCheck::verdictOnTree_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("line"); // of the first server error, 0 for none
    QTest::addColumn<QStringList>("said"); // in the refusals, errors or warnings
    QTest::addColumn<QStringList>("node"); // the words of the first node named, empty for none

    const auto Accepted = int(DhcpdCheckReport::Accepted);
    const auto Refused = int(DhcpdCheckReport::Refused);
    const auto NotChecked = int(DhcpdCheckReport::NotChecked);
    const QByteArray copy = Office
        + "host copy {\n    hardware ethernet 00:11:22:33:44:55;\n}\n"
          "host print {\n    hardware ethernet 00:11:22:33:44:55;\n}\n";
    const QString sameMac = QStringLiteral("Hosts copy and print have the same MAC address 00:11:22:33:44:55");
    const QString noInterface = QStringLiteral("Subnet 10.0.0.0/24 is on none of the listening interfaces");
    const QString emptyShared = QStringLiteral("Shared network lab holds no subnet");
    const QString noAlgorithm = QStringLiteral("Key upd has no algorithm statement");

    const QStringList subnet{"subnet", "10.0.0.0", "netmask", "255.255.255.0"};
    QTest::newRow("accepted, the subnet on no interface")
        << Office << true << Accepted << 0 << QStringList{noInterface} << subnet;
    // The second host is the one to look at.
    QTest::newRow("accepted with a shared MAC")
        << copy << true << Accepted << 0 << QStringList{sameMac, noInterface} << QStringList{"host", "print"};
    QTest::newRow("refused by the server")
        << Office + "option foo 1;\n"
        << true << Refused << 6 << QStringList{"/etc/dhcp/dhcpd.conf line 6: unknown option dhcp.foo", noInterface}
        << subnet;
    // The program's words come first, the server's follow.
    QTest::newRow("refused, known without the server")
        << Office + "shared-network lab {\n}\n"
        << true << Refused << 7 << QStringList{emptyShared, "line 7: empty shared-network decl"}
        << QStringList{"shared-network", "lab"};
    // dhcpd crashes on it, which is no verdict; the program knows better.
    QTest::newRow("key without algorithm")
        << Office + "key upd {\n}\n"
        << true << Refused << 0 << QStringList{noAlgorithm} << QStringList{"key", "upd"};
    QTest::newRow("no server, known refusal")
        << Office + "shared-network lab {\n}\n"
        << false << Refused << 0 << QStringList{emptyShared} << QStringList{"shared-network", "lab"};
    QTest::newRow("no server, warnings only")
        << copy << false << NotChecked << 0 << QStringList{sameMac} << QStringList{"host", "print"};
}

// The verdict on the tree as a save writes it: the server's, the program's
// own refusals first, and the warnings, each naming its node of the tree.
void TestDhcpdConfigCheck::verdictOnTree()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, installed);
    QFETCH(int, outcome);
    QFETCH(int, line);
    QFETCH(QStringList, said);
    QFETCH(QStringList, node);

    const std::unique_ptr<DhcpdConfigDeclaration> tree = treeOf(config);
    QVERIFY(tree);
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, "# as saved\n"));
    DhcpdConfigCheck check;
    if (!installed)
        check.runner() = DhcpdCheckRunner(scratch.filePath(QStringLiteral("no-dhcpd")));
    QSignalSpy spy(&check, &DhcpdConfigCheck::finished);
    check.checkTree(tree.get(), Dhcp::ConfigFile, {{Dhcp::ConfigFile, config}}, {QStringLiteral("eth0")});
    QVERIFY(check.isRunning());
    const DhcpdCheckReport report = waitForReport(&check, &spy);

    QCOMPARE(int(report.outcome()), outcome);
    QVERIFY(!report.isUnfinished());
    QCOMPARE(report.firstErrorLine(), line);
    QStringList texts;
    for (const DhcpdCheckReport::Warning &refusal : report.refusals())
        texts << refusal.text;
    for (const DhcpdCheckReport::ServerError &error : report.errors())
        texts << error.message;
    for (const DhcpdCheckReport::Warning &warning : report.warnings())
        texts << warning.text;
    for (const QString &text : said)
        QVERIFY2(texts.filter(text).size() == 1, qPrintable(texts.join(QLatin1Char('\n'))));
    const DhcpdConfigStatement *first = !report.refusals().isEmpty() ? report.refusals().first().node : nullptr;
    for (int i = 0; !first && i < report.warnings().size(); ++i)
        first = report.warnings().at(i).node;
    QCOMPARE(words(first), node);
    // The file on disk is not what was checked, and nothing is left beside it.
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), QByteArray("# as saved\n"));
    QCOMPARE(entries(), QStringList{QStringLiteral("dhcpd.conf")});
}

void TestDhcpdConfigCheck::verdictOnSavedFile_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("said");

    QTest::newRow("accepted") << Office << int(DhcpdCheckReport::Accepted) << 0 << QString();
    QTest::newRow("refused by the server")
        << Office + "option foo 1;\n"
        << int(DhcpdCheckReport::Refused) << 6 << QStringLiteral("unknown option dhcp.foo");
    QTest::newRow("key without algorithm")
        << Office + "key upd {\n}\n"
        << int(DhcpdCheckReport::Refused) << 0 << QStringLiteral("Key upd has no algorithm statement");
    QTest::newRow("missing") << QByteArray() << int(DhcpdCheckReport::Refused) << 0
                             << QStringLiteral("Can't open /etc/dhcp/dhcpd.conf");
}

// Before a start: the files as the server would read them now. A refusal
// of the saved tree names no node, since that tree is gone by then.
void TestDhcpdConfigCheck::verdictOnSavedFile()
{
    QFETCH(QByteArray, config);
    QFETCH(int, outcome);
    QFETCH(int, line);
    QFETCH(QString, said);

    if (!config.isEmpty())
        QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, config));
    DhcpdConfigCheck check;
    QSignalSpy spy(&check, &DhcpdConfigCheck::finished);
    check.checkSaved(Dhcp::ConfigFile);
    const DhcpdCheckReport report = waitForReport(&check, &spy);
    QCOMPARE(int(report.outcome()), outcome);
    QCOMPARE(report.firstErrorLine(), line);
    if (!said.isEmpty()) {
        const QString text = report.errorText() + QLatin1Char('\n') + report.serverOutput()
            + (report.refusals().isEmpty() ? QString() : report.refusals().first().text);
        QVERIFY2(text.contains(said), qPrintable(text));
    }
    for (const DhcpdCheckReport::Warning &refusal : report.refusals())
        QVERIFY(!refusal.node);
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), config);
}

void TestDhcpdConfigCheck::includedCandidateIsRead_data()
{
    QTest::addColumn<QByteArray>("onDisk"); // dhcpd.hosts as saved
    QTest::addColumn<QByteArray>("candidate"); // dhcpd.hosts as the save will write it
    QTest::addColumn<bool>("mainChanged"); // dhcpd.conf among the changed files
    QTest::addColumn<int>("outcome");

    QTest::newRow("refused candidate over an accepted file")
        << GoodHosts << BadHosts << false << int(DhcpdCheckReport::Refused);
    QTest::newRow("accepted candidate over a refused file")
        << BadHosts << GoodHosts << false << int(DhcpdCheckReport::Accepted);
    QTest::newRow("both changed, refused") << GoodHosts << BadHosts << true << int(DhcpdCheckReport::Refused);
    QTest::newRow("both changed, accepted") << BadHosts << GoodHosts << true << int(DhcpdCheckReport::Accepted);
}

// dhcpd reads the included file's candidate under the include's own path:
// a refusal names that file and its line, never the candidate.
void TestDhcpdConfigCheck::includedCandidateIsRead()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, candidate);
    QFETCH(bool, mainChanged);
    QFETCH(int, outcome);

    const QString hosts = QStringLiteral("/etc/dhcp/dhcpd.hosts");
    const QByteArray savedMain = mainChanged ? QByteArray("# not yet saved\n") : IncludesHosts;
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, savedMain));
    QVERIFY(TestFiles::writeAll(hosts, onDisk));
    QMap<QString, QByteArray> files{{hosts, candidate}};
    if (mainChanged)
        files.insert(Dhcp::ConfigFile, IncludesHosts);
    const std::unique_ptr<DhcpdConfigDeclaration> tree = treeOf(IncludesHosts);
    QVERIFY(tree);

    DhcpdConfigCheck check;
    QSignalSpy spy(&check, &DhcpdConfigCheck::finished);
    check.checkTree(tree.get(), Dhcp::ConfigFile, files, {});
    const DhcpdCheckReport report = waitForReport(&check, &spy);
    QCOMPARE(int(report.outcome()), outcome);
    if (outcome == DhcpdCheckReport::Refused) {
        const DhcpdCheckReport::ServerError *error = report.firstLocatedError();
        QVERIFY2(error, qPrintable(report.serverOutput()));
        QCOMPARE(error->file, hosts);
        QCOMPARE(error->fileLine, 3);
        QVERIFY2(error->message.startsWith(QLatin1String("/etc/dhcp/dhcpd.hosts line 3: unknown option dhcp.foo")),
                 qPrintable(error->message));
        QVERIFY2(!report.serverOutput().contains(QLatin1String(".check-")), qPrintable(report.serverOutput()));
    } else {
        QVERIFY2(report.errors().isEmpty(), qPrintable(report.errorText()));
    }
    QCOMPARE(TestFiles::readAll(hosts), onDisk);
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), savedMain);
    QCOMPARE(entries(), (QStringList{QStringLiteral("dhcpd.conf"), QStringLiteral("dhcpd.hosts")}));
}

// The candidate is bound only where dhcpd runs: this process, like every
// other, still sees the file on disk, and no mount is left behind.
void TestDhcpdConfigCheck::bindsStayInsideTheCheck()
{
    const QString hosts = QStringLiteral("/etc/dhcp/dhcpd.hosts");
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, IncludesHosts));
    QVERIFY(TestFiles::writeAll(hosts, GoodHosts));
    const QByteArray mountsBefore = TestFiles::readAll(QStringLiteral("/proc/self/mountinfo"));

    const QString record = scratch.filePath(QStringLiteral("record"));
    DhcpdConfigCheck check;
    check.runner() = DhcpdCheckRunner(QStringLiteral(STAND_IN_DHCPD));
    QSignalSpy spy(&check, &DhcpdConfigCheck::finished);
    const QByteArray main = "#record " + record.toUtf8() + "\nsleep\n";
    check.checkTree(nullptr, Dhcp::ConfigFile, {{Dhcp::ConfigFile, main}, {hosts, BadHosts}}, {});
    QTRY_VERIFY(recordedPid(record) > 0);
    QCOMPARE(TestFiles::readAll(hosts), GoodHosts);
    QCOMPARE(TestFiles::readAll(QStringLiteral("/proc/self/mountinfo")), mountsBefore);
    // The server's view: the candidate in the include's place.
    QCOMPARE(TestFiles::readAll(QStringLiteral("/proc/%1/root/etc/dhcp/dhcpd.hosts").arg(recordedPid(record))),
             BadHosts);
    check.cancel();
    QVERIFY(waitForReport(&check, &spy).isCancelled());
    QCOMPARE(TestFiles::readAll(QStringLiteral("/proc/self/mountinfo")), mountsBefore);
}

// An include that does not exist yet cannot be shown its new content.
void TestDhcpdConfigCheck::missingIncludedTargetIsNotChecked()
{
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, IncludesHosts));
    DhcpdConfigCheck check;
    QSignalSpy spy(&check, &DhcpdConfigCheck::finished);
    check.checkTree(nullptr, Dhcp::ConfigFile, {{QStringLiteral("/etc/dhcp/dhcpd.hosts"), GoodHosts}}, {});
    const DhcpdCheckReport report = waitForReport(&check, &spy);
    QCOMPARE(report.outcome(), DhcpdCheckReport::NotChecked);
    QVERIFY(!report.isUnfinished());
    QVERIFY2(report.reason().contains(QLatin1String("/etc/dhcp/dhcpd.hosts")), qPrintable(report.reason()));
    QVERIFY2(report.reason().contains(QLatin1String("No such file")), qPrintable(report.reason()));
    QCOMPARE(entries(), QStringList{QStringLiteral("dhcpd.conf")});
}

// A FIFO holds the real dhcpd in its open(): the event loop keeps running,
// and past its time the check ends unfinished, with dhcpd and the
// candidate gone.
void TestDhcpdConfigCheck::fifoIncludeTimesOutWhileTheLoopRuns()
{
    const QString fifo = QStringLiteral("/etc/dhcp/blocked");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray config = Office + "include \"/etc/dhcp/blocked\";\n";
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, "# as saved\n"));
    const std::unique_ptr<DhcpdConfigDeclaration> tree = treeOf(config);

    DhcpdConfigCheck check;
    check.runner().setTimeout(1500);
    QSignalSpy spy(&check, &DhcpdConfigCheck::finished);
    QElapsedTimer took;
    took.start();
    LoopGap gap;
    check.checkTree(tree.get(), Dhcp::ConfigFile, {{Dhcp::ConfigFile, config}}, {});
    QVERIFY(spy.wait(10000));
    const qint64 elapsed = took.elapsed();
    QVERIFY2(gap.worst() <= LoopGap::Bound,
             qPrintable(QStringLiteral("the loop stood still for %1 ms").arg(gap.worst())));
    const DhcpdCheckReport report = waitForReport(&check, &spy);
    QVERIFY(report.isUnfinished());
    QVERIFY(!report.isCancelled());
    QCOMPARE(report.outcome(), DhcpdCheckReport::NotChecked);
    QVERIFY2(report.reason().contains(QLatin1String("did not finish within 2 seconds")), qPrintable(report.reason()));
    // Nothing of what the program knows follows from an unfinished check.
    QVERIFY(report.warnings().isEmpty());
    QVERIFY2(elapsed >= 1400 && elapsed < 6000, qPrintable(QString::number(elapsed)));
    QCOMPARE(entries(), (QStringList{QStringLiteral("blocked"), QStringLiteral("dhcpd.conf")}));
}

void TestDhcpdConfigCheck::cancelKillsTheServerAndRemovesCandidates()
{
    const QString record = scratch.filePath(QStringLiteral("cancel-record"));
    DhcpdConfigCheck check;
    check.runner() = DhcpdCheckRunner(QStringLiteral(STAND_IN_DHCPD));
    QSignalSpy spy(&check, &DhcpdConfigCheck::finished);
    check.checkTree(nullptr, Dhcp::ConfigFile, {{Dhcp::ConfigFile, "#record " + record.toUtf8() + "\nsleep\n"}}, {});
    QTRY_VERIFY(recordedPid(record) > 0);
    const qint64 pid = recordedPid(record);
    QVERIFY(pid > 0 && !processGone(pid));
    QCOMPARE(entries().filter(QStringLiteral(".dhcpd.conf.check-")).size(), 1);

    check.cancel();
    QCOMPARE(spy.size(), 1); // at once
    const DhcpdCheckReport report = waitForReport(&check, &spy);
    QVERIFY(report.isCancelled());
    QVERIFY(report.isUnfinished());
    QVERIFY(processGone(pid));
    QVERIFY(entries().isEmpty());
    check.cancel(); // nothing runs: no second report
    QCOMPARE(spy.size(), 1);
}

// What a killed run leaves in /etc/dhcp is root's own candidate, named with
// the check's prefix; nothing else there is touched.
void TestDhcpdConfigCheck::leftoversOfKilledRunsAreRemoved()
{
    const QDir dir(QStringLiteral("/etc/dhcp"));
    const QStringList kept{QStringLiteral(".dhcpd.conf.check-abc"), QStringLiteral(".dhcpd.conf.check-abcdefg"),
                           QStringLiteral("dhcpd.conf"), QStringLiteral("dhcpd.conf.check-abc123")};
    for (const QString &name : kept)
        QVERIFY(TestFiles::writeAll(dir.filePath(name), "kept\n"));
    const QStringList removed{QStringLiteral(".dhcpd.conf.check-Ab12Cd"), QStringLiteral(".dhcpd.hosts.check-x1Y2z3")};
    for (const QString &name : removed)
        QVERIFY(TestFiles::writeAll(dir.filePath(name), "key secret\n"));
    // Not root's: somebody else's file, a link to root's file.
    const QString foreign = dir.filePath(QStringLiteral(".dhcpd.conf.check-Foreig"));
    QVERIFY(TestFiles::writeAll(foreign, "not ours\n"));
    QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    const QString link = dir.filePath(QStringLiteral(".dhcpd.conf.check-LinkTo"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("dhcpd.conf")), link));

    DhcpdCheckRunner::removeLeftovers(dir.path());
    QStringList expected = kept;
    expected << QStringLiteral(".dhcpd.conf.check-Foreig") << QStringLiteral(".dhcpd.conf.check-LinkTo");
    expected.sort();
    QCOMPARE(entries(), expected);
    QCOMPARE(TestFiles::readAll(dir.filePath(QStringLiteral("dhcpd.conf"))), QByteArray("kept\n"));
}

QTEST_GUILESS_MAIN(TestDhcpdConfigCheck)
#include "tst_dhcpdconfigcheck.moc"
