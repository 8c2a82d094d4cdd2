/*
 * Compares the refusals that DhcpdConfigRefusals::find draws from a model's tree with the real
 * dhcpd's verdict on the text rendered from that same tree. In the table-driven test, steps
 * written as strings edit a parsed base configuration; the result is rendered, judged by the
 * server and searched for refusals, and the two are then merged through addRefusals. A second test
 * feeds addRefusals hand-made reports to pin down which side wins, and a third runs the search on
 * a very deep tree. The scratch directory has to be bound over the configuration directory before
 * the first server check, which initTestCase does.
 */
#include "check/dhcpdcheckrunner.h"
#include "check/dhcpdconfigrefusals.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
#include "configtestsupport.h"
#include "paths/paths.h"
#include "privatemounts.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Needed only to construct the models; the tests look at column 0 alone.
const QStringList Headers{"Topology", "Value"};

// What the server accepts; every case adds to it or takes from it.
const QString Base = QStringLiteral("subnet 10.5.0.0 netmask 255.255.255.0 {\n"
                                    "    range 10.5.0.100 10.5.0.200;\n"
                                    "}\n"
                                    "shared-network campus {\n"
                                    "    subnet 10.6.0.0 netmask 255.255.255.0 {\n"
                                    "    }\n"
                                    "}\n"
                                    "group {\n"
                                    "}\n"
                                    "key upd {\n"
                                    "    algorithm hmac-md5;\n"
                                    "    secret \"aGVsbG8=\";\n"
                                    "}\n");

// These texts are compared in full, so a change of wording in the refusals has to be made here
// too. %1 is the name as the file spells it, quotes included.
const QString EmptySharedNetwork = QStringLiteral(
    "Shared network %1 holds no subnet: the DHCP server refuses a shared network without one. Add a subnet to it "
    "or remove it.");
// %1 is the full wording of the declaration around the pool, such as "shared-network campus",
// since a pool has no name of its own.
const QString EmptyPool = QStringLiteral(
    "A pool in %1 holds no address range: the DHCP server refuses a pool without one. Add a range to it or remove "
    "it.");
// %1 is the key's name, %2 the missing statement. A key lacking both gets one refusal, for the
// algorithm, as the row "key" shows.
const QString IncompleteKey = QStringLiteral(
    "Key %1 has no %2 statement: the DHCP server cannot read a key without its algorithm and its secret.");

} // namespace

// Each case is a click or two in the window, done through the model's
// operations, then a save: the real dhcpd judges the file, and whatever it
// refuses must reach the user before it is written.
class TestDhcpdConfigRefusals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addThenSave_data();
    void addThenSave();
    void serverVerdictHolds_data();
    void serverVerdictHolds();
    void deepNestingWithoutRecursion();

private:
    // A member, so that the directory behind the bind mount lasts for all the tests; QTemporaryDir
    // deletes it when destroyed.
    QTemporaryDir etcDhcp;
};

// Qt Test runs this once, first, and runs no test function if it fails. So even the tests that
// never start dhcpd need it installed.
void TestDhcpdConfigRefusals::initTestCase()
{
    QVERIFY2(DhcpdCheckRunner().isAvailable(), "isc-dhcp-server is needed: the real dhcpd judges these tests");
    QVERIFY(etcDhcp.isValid());
    // The server reads only /etc/dhcp under its AppArmor profile.
    QVERIFY(PrivateMounts::bind(etcDhcp.path(), Dhcp::ConfigDir));
}

void TestDhcpdConfigRefusals::addThenSave_data()
{
    // Steps "operation|place|arg|…". Places: "top", "subnet", "group",
    // "campus" and its "campussubnet", "algorithm" (of key upd), "last" (the
    // last node at the top), "newest" (the node the step before added).
    QTest::addColumn<QStringList>("steps");
    // "crashes" stands for a report that is NotChecked with a reason ending in "crashed": a crash
    // is no verdict.
    QTest::addColumn<QString>("verdict"); // of dhcpd -t: accepts, refuses, crashes
    // Compared as a list, so the order counts as well as the texts.
    QTest::addColumn<QStringList>("refusals");
    // Written without the trailing space that joinedWords() leaves on a declaration without
    // arguments; the test trims before comparing.
    QTest::addColumn<QString>("subject"); // words of the node the first refusal names

    QTest::newRow("shared network") << QStringList{"addSharedNetwork|top|lab"} << "refuses"
                                    << QStringList{EmptySharedNetwork.arg("lab")} << "shared-network lab";
    QTest::newRow("shared network in a group") << QStringList{"addSharedNetwork|group|lab"} << "refuses"
                                               << QStringList{EmptySharedNetwork.arg("lab")} << "shared-network lab";
    // The quotes are part of the argument and have to come back unchanged in both the refusal and
    // the node's words.
    QTest::newRow("shared network with a quoted name")
        << QStringList{"addSharedNetwork|top|\"my lab\""} << "refuses"
        << QStringList{EmptySharedNetwork.arg("\"my lab\"")} << "shared-network \"my lab\"";
    // "last" finds lab only because a new shared network goes to the end of the top level.
    QTest::newRow("shared network and its first subnet")
        << QStringList{"addSharedNetwork|top|lab", "addSubnet|last|10.7.0.0|24"} << "accepts" << QStringList{} << "";
    // The subnet is a grandchild of lab, not a child. The server does not count it, so the search
    // must not be satisfied by it either.
    QTest::newRow("shared network whose subnet is in a group")
        << QStringList{"addSharedNetwork|top|lab", "addArbitraryDeclaration|last|group", "addSubnet|newest|10.7.0.0|24"}
        << "refuses" << QStringList{EmptySharedNetwork.arg("lab")} << "shared-network lab";
    // campus has this one subnet in the base text, so removing it leaves the network empty.
    QTest::newRow("last subnet of a shared network removed")
        << QStringList{"removeStatement|campussubnet"} << "refuses" << QStringList{EmptySharedNetwork.arg("campus")}
        << "shared-network campus";
    QTest::newRow("pool") << QStringList{"addArbitraryDeclaration|subnet|pool"} << "refuses"
                          << QStringList{EmptyPool.arg("subnet 10.5.0.0 netmask 255.255.255.0")} << "pool";
    // The pool is no longer an empty block, but a permit is not a range: the search has to look
    // for the range itself.
    QTest::newRow("pool with a permit only")
        << QStringList{"addArbitraryDeclaration|subnet|pool", "addArbitraryParam|newest|allow|unknown-clients"}
        << "refuses" << QStringList{EmptyPool.arg("subnet 10.5.0.0 netmask 255.255.255.0")} << "pool";
    QTest::newRow("pool in a shared network") << QStringList{"addArbitraryDeclaration|campus|pool"} << "refuses"
                                              << QStringList{EmptyPool.arg("shared-network campus")} << "pool";
    QTest::newRow("pool and its range") << QStringList{"addArbitraryDeclaration|subnet|pool",
                                                       "addArbitraryDeclaration|newest|range|10.5.0.10|10.5.0.20"}
                                        << "accepts" << QStringList{} << "";
    // The server dies here without saying what is wrong, so the program's own refusal is the only
    // explanation there is.
    QTest::newRow("key") << QStringList{"addArbitraryDeclaration|top|key|k"} << "crashes"
                         << QStringList{IncompleteKey.arg(QStringLiteral("k"), QStringLiteral("algorithm"))} << "key k";
    QTest::newRow("key with its algorithm only")
        << QStringList{"addArbitraryDeclaration|top|key|k", "addArbitraryParam|last|algorithm|hmac-md5"} << "crashes"
        << QStringList{IncompleteKey.arg(QStringLiteral("k"), QStringLiteral("secret"))} << "key k";
    QTest::newRow("algorithm of a key removed")
        << QStringList{"removeStatement|algorithm"} << "crashes"
        << QStringList{IncompleteKey.arg(QStringLiteral("upd"), QStringLiteral("algorithm"))} << "key upd";
    QTest::newRow("key with algorithm and secret")
        << QStringList{"addArbitraryDeclaration|top|key|k", "addArbitraryParam|last|algorithm|hmac-md5",
                       "addArbitraryParam|last|secret|\"aGVsbG8=\""}
        << "accepts" << QStringList{} << "";
    // Refusals follow the order of the file, not of the steps: the pool sits in the first subnet,
    // while lab, though added first, stands at the end.
    QTest::newRow("two at once") << QStringList{"addSharedNetwork|top|lab", "addArbitraryDeclaration|subnet|pool"}
                                 << "refuses"
                                 << QStringList{EmptyPool.arg("subnet 10.5.0.0 netmask 255.255.255.0"),
                                                EmptySharedNetwork.arg("lab")}
                                 << "pool";
    // Empty blocks the server takes.
    QTest::newRow("group") << QStringList{"addArbitraryDeclaration|top|group"} << "accepts" << QStringList{} << "";
    QTest::newRow("group in a subnet") << QStringList{"addArbitraryDeclaration|subnet|group"} << "accepts"
                                       << QStringList{} << "";
    // A block without statements is no fault in itself; this row and its neighbours guard against
    // refusing too much.
    QTest::newRow("host without statements")
        << QStringList{"addArbitraryDeclaration|top|host|h"} << "accepts" << QStringList{} << "";
    QTest::newRow("host") << QStringList{"addHost|top|pc|00:11:22:33:44:55|10.5.0.10"} << "accepts" << QStringList{}
                          << "";
    QTest::newRow("class") << QStringList{"addArbitraryDeclaration|top|class|\"k\""} << "accepts" << QStringList{}
                           << "";
    QTest::newRow("zone") << QStringList{"addArbitraryDeclaration|top|zone|example.org."} << "accepts" << QStringList{}
                          << "";
    QTest::newRow("subnet") << QStringList{"addSubnet|top|10.7.0.0|24"} << "accepts" << QStringList{} << "";
    QTest::newRow("subnet in a shared network")
        << QStringList{"addSubnet|campus|10.7.0.0|24"} << "accepts" << QStringList{} << "";
    // Refused for more than emptiness: the server's own words say what it needs.
    QTest::newRow("failover peer") << QStringList{"addArbitraryDeclaration|top|failover|peer|\"x\""} << "refuses"
                                   << QStringList{} << "";
}

// Asks the server first and the search second, both on the same state of the model, and merges
// them only after each has been compared on its own.
void TestDhcpdConfigRefusals::addThenSave()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, verdict);
    QFETCH(QStringList, refusals);
    QFETCH(QString, subject);

    DhcpdConfigModel model(Headers);
    model.parse(Base);
    // Stays invalid until a step inserts something, because the connection is made after the base
    // text is parsed. It is a plain index, good only until the model changes again, which suffices
    // for the step right after.
    QModelIndex newest;
    connect(&model, &DhcpdConfigModel::rowsInserted, this,
            [&](const QModelIndex &parent, int first) { newest = model.index(first, 0, parent); });
    // Looks a place up anew for every step, since earlier steps may have moved or removed rows.
    const auto place = [&](const QString &name) {
        const QModelIndex top = model.index(0, 0);
        // Searches breadth first, so of several nodes with the same words the one nearest the top
        // wins. The comparison is exact, trailing space included.
        const auto find = [&](const QString &words) {
            QModelIndexList pending{top};
            while (!pending.isEmpty()) {
                const QModelIndex index = pending.takeFirst();
                if (model.statement(index)->joinedWords() == words)
                    return index;
                for (int row = 0; row < model.rowCount(index); ++row)
                    pending.append(model.index(row, 0, index));
            }
            return QModelIndex();
        };
        if (name == "top")
            return top;
        if (name == "last")
            return model.index(model.rowCount(top) - 1, 0, top);
        if (name == "newest")
            return newest;
        // "group " needs its trailing space: that is how joinedWords() spells a declaration
        // without arguments.
        const QHash<QString, QString> words{{"subnet", "subnet 10.5.0.0 netmask 255.255.255.0"},
                                            {"group", "group "},
                                            {"campus", "shared-network campus"},
                                            {"campussubnet", "subnet 10.6.0.0 netmask 255.255.255.0"},
                                            {"algorithm", "algorithm hmac-md5"}};
        return find(words.value(name));
    };
    for (const QString &step : steps) {
        const QStringList parts = step.split('|');
        const QString operation = parts.at(0);
        const QModelIndex at = place(parts.at(1));
        QVERIFY2(at.isValid(), qPrintable(step));
        const QStringList args = parts.mid(2);
        // Stays true for removeStatement, whose result is not looked at; its effect shows in the
        // verdict and the refusals.
        bool done = true;
        if (operation == "addSharedNetwork")
            done = model.addSharedNetwork(args.at(0), at);
        else if (operation == "addSubnet")
            done = model.addSubnet(args.at(0), args.at(1), at);
        else if (operation == "addHost")
            done = model.addHost(args.at(0), args.at(1), args.at(2), at);
        else if (operation == "addArbitraryDeclaration")
            done = model.addArbitraryDeclaration(args, at);
        else if (operation == "addArbitraryParam")
            done = model.addArbitraryParam(args, at);
        else if (operation == "removeStatement")
            model.removeStatement(at);
        else
            QFAIL(qPrintable("unknown operation " + operation));
        QVERIFY2(done, qPrintable(step));
    }

    // What a save would write, checked as a save checks it.
    QByteArray bytes;
    QString reason;
    QVERIFY2(model.render(&bytes, &reason), qPrintable(reason));
    DhcpdCheckReport report = DhcpdCheckRunner().checkBytes(bytes, Dhcp::ConfigFile);
    // Printed when a verdict differs: the rendered file, then the server's words or the reason it
    // gave none.
    const QString shown = QString::fromUtf8(bytes) + "\n" + report.serverOutput() + report.reason();
    // This has to come before addRefusals, which can change the outcome; here the server's verdict
    // is tested alone.
    if (verdict == "accepts")
        QVERIFY2(report.outcome() == DhcpdCheckReport::Accepted, qPrintable(shown));
    else if (verdict == "refuses")
        QVERIFY2(report.outcome() == DhcpdCheckReport::Refused && !report.errors().isEmpty(), qPrintable(shown));
    else
        QVERIFY2(report.outcome() == DhcpdCheckReport::NotChecked && report.reason().endsWith("crashed"),
                 qPrintable(shown));

    // The nodes found belong to the model's tree, so the model has to outlive them.
    const QVector<DhcpdCheckReport::Warning> found = DhcpdConfigRefusals::find(model.statement(QModelIndex()));
    QStringList texts;
    for (const DhcpdCheckReport::Warning &refusal : found) {
        texts << refusal.text;
        QVERIFY(refusal.node);
    }
    QCOMPARE(texts, refusals);
    if (!found.isEmpty())
        QCOMPARE(found.first().node->joinedWords().trimmed(), subject);

    // Nothing the server does not take passes as accepted, not even a crash.
    report.addRefusals(found);
    // A crash with a refusal beside it may not end as Accepted. For the failover peer, where the
    // search finds nothing, the server's refusal alone has to hold.
    QCOMPARE(report.outcome() == DhcpdCheckReport::Accepted, verdict == "accepts");
    QCOMPARE(report.refusals().size(), found.size());
}

// The tree is the same in all rows and yields one refusal; only the server's answer varies.
// Acceptance drops the refusal (0 left), a server refusal keeps it beside the server's error (1
// and 1), and without an answer it alone turns NotChecked into Refused (1 and 0).
void TestDhcpdConfigRefusals::serverVerdictHolds_data()
{
    QTest::addColumn<int>("exitCode"); // -1: the server could not be asked
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("errors");

    QTest::newRow("accepted by the server") << 0 << int(DhcpdCheckReport::Accepted) << 0 << 0;
    QTest::newRow("refused by the server") << 1 << int(DhcpdCheckReport::Refused) << 1 << 1;
    QTest::newRow("server not asked") << -1 << int(DhcpdCheckReport::Refused) << 1 << 0;
}

void TestDhcpdConfigRefusals::serverVerdictHolds()
{
    QFETCH(int, exitCode);
    QFETCH(int, outcome);
    QFETCH(int, refusals);
    QFETCH(int, errors);

    const QString path = QStringLiteral("/etc/dhcp/dhcpd.conf");
    DhcpdCheckReport report = exitCode < 0
        ? DhcpdCheckReport::notChecked("/usr/sbin/dhcpd is not installed")
        : DhcpdCheckReport::fromServerOutput(exitCode, path + " line 4: empty shared-network decl\n}\n ^\n", path,
                                             path);
    DhcpdConfigModel model(Headers);
    model.parse("shared-network lab {\n}\n");
    report.addRefusals(DhcpdConfigRefusals::find(model.statement(QModelIndex())));
    QCOMPARE(int(report.outcome()), outcome);
    QCOMPARE(report.refusals().size(), refusals);
    QCOMPARE(report.errors().size(), errors);
    // The merge changes the outcome but must keep the reason why the server was not asked.
    if (exitCode < 0)
        QCOMPARE(report.reason(), QStringLiteral("/usr/sbin/dhcpd is not installed"));
}

// A search that called itself for each level would need 100000 nested calls here. Only the search
// runs on the small stack; parsing is done before.
void TestDhcpdConfigRefusals::deepNestingWithoutRecursion()
{
    const int depth = 100000;
    const QString text = QStringLiteral("group {\n").repeated(depth) + QStringLiteral("pool {\n}\n")
        + QStringLiteral("}\n").repeated(depth);
    DhcpdConfigModel model(Headers);
    model.parse(text);
    QVector<DhcpdCheckReport::Warning> found;
    ConfigTest::runWithSmallStack([&] { found = DhcpdConfigRefusals::find(model.statement(QModelIndex())); });
    // The groups are empty of addresses too, but only the pool is refused.
    QCOMPARE(found.size(), 1);
    // Levels count from 0 at the top: inside two groups the pool would be at level 2, so here its
    // level equals the depth.
    QCOMPARE(found.first().node->level(), depth);
}

// Runs the tests under QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestDhcpdConfigRefusals)
#include "tst_dhcpdconfigrefusals.moc"
