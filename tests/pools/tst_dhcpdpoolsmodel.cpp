// The pools tree and its counts, judged against Debian's dhcpd-pools on the
// same two files.
#include "config/dhcpdconfigmodel.h"
#include "configtestsupport.h"
#include "leases/dhcpdleasesmodel.h"
#include "pools/dhcpdpoolsmodel.h"
#include "serverwords.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

namespace {

// generated() picks from this with random() % 6, so that number must follow the length of the
// list.
const char *const States[] = {"active", "free", "backup", "expired", "released", "abandoned"};

QByteArray dotted(quint32 address)
{
    return QByteArray::number(address >> 24) + '.' + QByteArray::number((address >> 16) & 0xff) + '.'
        + QByteArray::number((address >> 8) & 0xff) + '.' + QByteArray::number(address & 0xff);
}

// Ends in years to come unless `ends` says otherwise.
QByteArray block(quint32 address, const char *state, int serial, const QByteArray &ends = "4 2036/12/18 13:00:00")
{
    // The serial becomes the last two bytes of the hardware address, so blocks look like different
    // clients: 300 gives 01:2c. It repeats after 65536 values. The digit before a date is the
    // weekday, counted from Sunday as 0.
    return "lease " + dotted(address) + " {\n  starts 5 2026/12/18 12:00:00;\n  ends " + ends + ";\n"
        + "  cltt 5 2026/12/18 12:00:00;\n  binding state " + state + ";\n  next binding state free;\n"
        + "  hardware ethernet 02:00:5e:00:" + QByteArray::number(serial / 256 % 256, 16).rightJustified(2, '0') + ':'
        + QByteArray::number(serial % 256, 16).rightJustified(2, '0') + ";\n}\n";
}

// A shared network of two subnets (one with a pool of two ranges), subnets
// outside it on both sides of 128.0.0.0, a single-address range, and leases
// in and around them, several blocks per address in every binding state.
void generated(QByteArray *config, QByteArray *leases)
{
    *config = "ddns-update-style none;\n"
              "shared-network campus {\n"
              "  subnet 10.1.0.0 netmask 255.255.255.0 {\n    range 10.1.0.10 10.1.0.60;\n  }\n"
              "  subnet 10.1.1.0 netmask 255.255.255.0 {\n"
              "    pool {\n      range 10.1.1.10 10.1.1.20;\n      range 10.1.1.30 10.1.1.40;\n    }\n  }\n"
              "}\n"
              "subnet 192.168.5.0 netmask 255.255.255.0 {\n  range dynamic-bootp 192.168.5.100 192.168.5.199;\n"
              "  range 192.168.5.7;\n}\n"
              "subnet 100.64.0.0 netmask 255.255.254.0 {\n  range 100.64.0.200 100.64.1.50;\n}\n";
    // A fixed seed, and a generator whose sequence the C++ standard lays down, give the same
    // leases on every run, so a failure can be repeated.
    std::mt19937 random(20261218);
    const quint32 spans[][2] = {
        {0x0a010000, 0x0a0100ff}, {0x0a010100, 0x0a0101ff}, {0xc0a80500, 0xc0a805ff}, {0x64400000, 0x644001ff}};
    *leases = "# The format of this file is documented in the dhcpd.leases(5) manual page.\n"
              "authoring-byte-order little-endian;\n\n";
    int serial = 0;
    // Three rounds over the same addresses give some of them several blocks, of which the last in
    // the file holds. About one address in three gets a block in a round.
    for (int round = 0; round < 3; ++round) {
        for (const auto &span : spans) {
            for (quint32 address = span[0]; address <= span[1]; ++address) {
                if (random() % 3 == 0)
                    *leases += block(address, States[random() % 6], ++serial);
            }
        }
    }
}

// The members are filled by position, size first and active second, so their order matters to
// countedOf() and rangeCounts().
struct Counted
{
    qint64 size = 0;
    qint64 active = 0;
};

// dhcpd-pools' report in JSON: ranges under "subnets", "shared-networks" and the "summary".
QJsonObject dhcpdPoolsReport(const QString &config, const QString &leases, QString *error)
{
    QProcess pools;
    pools.start(QStringLiteral("/usr/bin/dhcpd-pools"), {"-c", config, "-l", leases, "-f", "j"});
    if (!pools.waitForFinished(30000) || pools.exitCode() != 0) {
        *error = QString::fromLocal8Bit(pools.readAllStandardError());
        return {};
    }
    // Output that is not JSON gives an empty object here, and its lookups then yield empty arrays
    // and zero counts rather than an error.
    return QJsonDocument::fromJson(pools.readAllStandardOutput()).object();
}

Counted countedOf(const QJsonObject &entry)
{
    // Going through QVariant accepts a number as well as a number written as a string, and gives 0
    // for a missing key.
    return {entry["defined"].toVariant().toLongLong(), entry["used"].toVariant().toLongLong()};
}

// dhcpd-pools' "defined" and "used" of every range, by its "FIRST - LAST" text.
QMap<QString, Counted> dhcpdPools(const QString &config, const QString &leases, QString *error)
{
    QMap<QString, Counted> ranges;
    for (const QJsonValue &subnet : dhcpdPoolsReport(config, leases, error)["subnets"].toArray())
        ranges.insert(subnet.toObject()["range"].toString(), countedOf(subnet.toObject()));
    return ranges;
}

// The server's own files, their leases made to end in years to come: an
// ended lease is where dhcpd-pools and the tab differ (endedLeases()).
QByteArray evergreen(QByteArray leases)
{
    // Only the day is replaced and the time stays: "ends 5 2026/12/18 13:00:00" becomes "ends 4
    // 2036/12/18 13:00:00". The weekday digit changes with the date. Leases ending on another day
    // are left as they are.
    return leases.replace("ends 5 2026/12/18 ", "ends 4 2036/12/18 ");
}

// Every row as "indentation name: size active backup free used".
void describe(const QAbstractItemModel &model, const QModelIndex &parent, int depth, QStringList *rows)
{
    // Writes a row before its children, so the list reads like the opened tree. Cells start at
    // column 1 because column 0 is the name, and it is the column 0 index that the children hang
    // from.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        QStringList cells;
        for (int column = 1; column < model.columnCount(); ++column)
            cells << model.index(row, column, parent).data().toString();
        const QModelIndex name = model.index(row, 0, parent);
        *rows << QString(depth * 2, QLatin1Char(' ')) + name.data().toString() + QStringLiteral(": ")
                + cells.join(QLatin1Char(' '));
        describe(model, name, depth + 1, rows);
    }
}

// Walks the whole tree but keeps just the range rows, since subnets and shared networks repeat the
// counts of what lies below them. The key is the displayed text, so two ranges with the same text
// would become one entry.
void rangeCounts(const QAbstractItemModel &model, const QModelIndex &parent, QMap<QString, Counted> *ranges)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex name = model.index(row, 0, parent);
        if (name.data(DhcpdPoolsModel::KindRole).toInt() == DhcpdPoolsModel::RangeRow)
            ranges->insert(name.data().toString(),
                           {model.index(row, DhcpdPoolsModel::SizeColumn, parent).data().toLongLong(),
                            model.index(row, DhcpdPoolsModel::ActiveColumn, parent).data().toLongLong()});
        rangeCounts(model, name, ranges);
    }
}

// The models behind the Pools tab, the pools model under a tester.
struct Models
{
    Models()
        : config({QStringLiteral("Topology"), QStringLiteral("Value")})
        , tester(&pools, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }
    // The order of the members matters. The tester needs the pools model to exist first, and
    // destruction runs backwards: tester, pools, then the leases and configuration the pools model
    // was given.
    DhcpdConfigModel config;
    DhcpdLeasesModel leases;
    DhcpdPoolsModel pools;
    QAbstractItemModelTester tester;
};

} // namespace

// Most tests follow one path: load() writes both files and fills the models from them, the server
// is asked whether it accepts the configuration, and the models' rows are compared with
// dhcpd-pools' report on the same paths or with counts worked out by hand.
class TestDhcpdPoolsModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchesDhcpdPools_data();
    void matchesDhcpdPools();
    void totalsMatchDhcpdPools_data();
    void totalsMatchDhcpdPools();
    void endedLeases();
    void tree();
    void usedPercent_data();
    void usedPercent();
    void leadingZerosReadAsTheServerDoes();
    void rangeWordsReadAsTheServerDoes_data();
    void rangeWordsReadAsTheServerDoes();
    void followsTheLeases();
    void deepNesting();

private:
    QString write(const QString &name, const QByteArray &content);
    void load(Models &models, const QByteArray &configText, const QByteArray &leasesText);

    // Shared by the tests. load() overwrites the same two files in it, so what lies on disk
    // belongs to the latest load() and must be compared before the next one.
    QTemporaryDir dir;
};

void TestDhcpdPoolsModel::initTestCase()
{
    // QTest runs this first and skips the other tests if it fails, so a missing tool gives one
    // clear message instead of many failures.
    QVERIFY(dir.isValid());
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/dhcpd-pools")), "needs Debian's dhcpd-pools");
}

QString TestDhcpdPoolsModel::write(const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    // QVERIFY contains a plain return and does not fit a function that returns a value. qFail()
    // records the failure but does not leave, so the path is returned in either case.
    if (!TestFiles::writeAll(path, content))
        QTest::qFail(qPrintable("cannot write " + path), __FILE__, __LINE__);
    return path;
}

void TestDhcpdPoolsModel::load(Models &models, const QByteArray &configText, const QByteArray &leasesText)
{
    // The files are written and parsed before the pools model gets them, and they stay on disk for
    // dhcpd and dhcpd-pools to read. The invalid index stands for the root of the configuration.
    models.config.read(write(QStringLiteral("dhcpd.conf"), configText));
    models.leases.reload(write(QStringLiteral("dhcpd.leases"), leasesText));
    models.pools.setLeases(&models.leases);
    models.pools.setConfiguration(models.config.statement(QModelIndex()));
}

void TestDhcpdPoolsModel::matchesDhcpdPools_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("leases");
    // The expected number of ranges, so that a row cannot pass because both sides found nothing.
    QTest::addColumn<int>("ranges");

    const auto fixture = [](const char *name) { return TestFiles::readAll(TestFiles::dataPath(QLatin1String(name))); };
    QTest::newRow("server appending") << fixture("config/dhcpd.conf.simple")
                                      << evergreen(fixture("leases/dhcpd.leases.appended")) << 1;
    QTest::newRow("failover primary with backup leases")
        << fixture("config/dhcpd.conf.failover") << evergreen(fixture("leases/dhcpd.leases.failover")) << 1;
    QByteArray config;
    QByteArray leases;
    generated(&config, &leases);
    QTest::newRow("shared network, pools, every binding state") << config << leases << 6;
}

void TestDhcpdPoolsModel::matchesDhcpdPools()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, leases);
    QFETCH(int, ranges);

    Models models;
    load(models, config, leases);

    // The verdict is empty when the server accepts the file. Without this, the two programs could
    // agree on a configuration that dhcpd would refuse to run.
    const QString verdict = ConfigTest::dhcpdVerdict(dir.filePath(QStringLiteral("dhcpd.conf")));
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));

    QString error;
    const QMap<QString, Counted> theirs =
        dhcpdPools(dir.filePath(QStringLiteral("dhcpd.conf")), dir.filePath(QStringLiteral("dhcpd.leases")), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QMap<QString, Counted> ours;
    rangeCounts(models.pools, QModelIndex(), &ours);
    QCOMPARE(ours.size(), ranges);
    // Both maps sort by their keys, so the order in which the tree and the report list the ranges
    // does not matter.
    QCOMPARE(ours.keys(), theirs.keys());
    qint64 active = 0;
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
        QCOMPARE(ours.value(it.key()).size, it->size);
        QCOMPARE(ours.value(it.key()).active, it->active);
        active += it->active;
    }
    // Guards against an empty agreement: with no active lease on either side the comparisons above
    // would pass without testing the counting.
    QVERIFY(active > 0);
}

void TestDhcpdPoolsModel::totalsMatchDhcpdPools_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("leases");
    QTest::addColumn<QStringList>("sharedNetworks");

    QByteArray config;
    QByteArray leases;
    generated(&config, &leases);
    QTest::newRow("a shared network beside lone subnets") << config << leases << QStringList{"campus"};
    config.replace("subnet 192.168.5.0", "shared-network \"lab\" {\nsubnet 192.168.5.0");
    config.replace("subnet 100.64.0.0", "}\nsubnet 100.64.0.0");
    QTest::newRow("two shared networks, one of them quoted") << config << leases << QStringList{"campus", "lab"};
}

// The rows of the shared networks and the last row, of all ranges, against
// dhcpd-pools' "shared-networks" and "summary".
void TestDhcpdPoolsModel::totalsMatchDhcpdPools()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, leases);
    QFETCH(QStringList, sharedNetworks);

    Models models;
    load(models, config, leases);
    const QString verdict = ConfigTest::dhcpdVerdict(dir.filePath(QStringLiteral("dhcpd.conf")));
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    QString error;
    const QJsonObject report = dhcpdPoolsReport(dir.filePath(QStringLiteral("dhcpd.conf")),
                                                dir.filePath(QStringLiteral("dhcpd.leases")), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Uses just the row number and looks it up at the top level, so it must not be given an index
    // from deeper in the tree.
    const auto counted = [&models](const QModelIndex &row) {
        return Counted{models.pools.index(row.row(), DhcpdPoolsModel::SizeColumn).data().toLongLong(),
                       models.pools.index(row.row(), DhcpdPoolsModel::ActiveColumn).data().toLongLong()};
    };
    QStringList ours;
    for (int row = 0; row < models.pools.rowCount(); ++row) {
        const QModelIndex name = models.pools.index(row, 0);
        if (name.data(DhcpdPoolsModel::KindRole).toInt() == DhcpdPoolsModel::SharedNetworkRow)
            ours << name.data().toString();
    }
    QCOMPARE(ours, sharedNetworks);

    const QJsonArray theirs = report["shared-networks"].toArray();
    QCOMPARE(theirs.size(), sharedNetworks.size());
    for (const QJsonValue &network : theirs) {
        const QString name = network.toObject()["location"].toString();
        // Without MatchRecursive the search stays among the top-level rows, and it starts at the
        // first of them. If nothing matches, value(0) gives an invalid index, which the next line
        // reports under the network's name.
        const QModelIndex row =
            models.pools.match(models.pools.index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly).value(0);
        QVERIFY2(row.isValid(), qPrintable(name));
        QCOMPARE(counted(row).size, countedOf(network.toObject()).size);
        QCOMPARE(counted(row).active, countedOf(network.toObject()).active);
    }

    const QModelIndex total = models.pools.index(models.pools.rowCount() - 1, 0);
    QCOMPARE(total.data().toString(), QStringLiteral("All ranges"));
    QCOMPARE(total.data(DhcpdPoolsModel::KindRole).toInt(), int(DhcpdPoolsModel::TotalRow));
    QVERIFY(total.data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(models.pools.rowCount(total), 0);
    const Counted summary = countedOf(report["summary"].toObject());
    QVERIFY(summary.active > 0);
    QCOMPARE(counted(total).size, summary.size);
    QCOMPARE(counted(total).active, summary.active);
    // Free is what is neither active nor backup. In the tree() test that is 281 - 2 - 1 = 278.
    QCOMPARE(total.siblingAtColumn(DhcpdPoolsModel::FreeColumn).data().toLongLong(),
             summary.size - summary.active - total.siblingAtColumn(DhcpdPoolsModel::BackupColumn).data().toLongLong());
}

// dhcpd-pools 2.29 counts a lease as used by its binding state alone, also
// once its end has passed (or when it has no end); the server no longer
// holds such an address for the client, and the tab counts it as free.
void TestDhcpdPoolsModel::endedLeases()
{
    // One reading of the clock serves all the leases and the check of countedAt() at the end. It
    // is UTC because dhcpd writes lease times in UTC by default.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto at = [&now](qint64 seconds) {
        return now.addSecs(seconds).toString(QStringLiteral("d yyyy/MM/dd hh:mm:ss")).toLatin1();
    };
    // Five active leases, of which dhcpd-pools counts all five, and one backup lease. The fifth
    // has a lone weekday digit as its end, with no date.
    const QByteArray leases = block(0x0a000001, "active", 1, at(3600)) + block(0x0a000002, "active", 2, at(-60))
        + block(0x0a000003, "active", 3, at(-86400 * 30)) + block(0x0a000004, "active", 4, "never")
        + block(0x0a000005, "active", 5, "5") + block(0x0a000006, "backup", 6, at(-60));
    Models models;
    load(models, "subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.1 10.0.0.10;\n}\n", leases);
    QString error;
    const QMap<QString, Counted> theirs =
        dhcpdPools(dir.filePath(QStringLiteral("dhcpd.conf")), dir.filePath(QStringLiteral("dhcpd.leases")), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QMap<QString, Counted> ours;
    rangeCounts(models.pools, QModelIndex(), &ours);
    QCOMPARE(ours.keys(), theirs.keys());
    QCOMPARE(theirs.first().active, qint64(5));
    // One ending in an hour, one that never ends.
    QCOMPARE(ours.first().active, qint64(2));
    const QModelIndex range = models.pools.index(0, 0, models.pools.index(0, 0));
    // The backup lease still counts as backup although its end has passed; the end matters for
    // active leases here. Free is 10 - 2 - 1 = 7: four addresses without a lease and three whose
    // active lease no longer holds.
    QCOMPARE(range.siblingAtColumn(DhcpdPoolsModel::BackupColumn).data().toInt(), 1);
    QCOMPARE(range.siblingAtColumn(DhcpdPoolsModel::FreeColumn).data().toInt(), 7);
    QVERIFY(qAbs(models.pools.countedAt() - now.toSecsSinceEpoch()) < 60);
}

void TestDhcpdPoolsModel::tree()
{
    QByteArray config;
    QByteArray leases;
    generated(&config, &leases);
    leases = block(0x0a01000a, "active", 1) + block(0x0a01000b, "backup", 2) + block(0x0a01000c, "active", 3)
        + block(0x0a01000c, "free", 4) + block(0x0a01010a, "active", 5) + block(0x0a010150, "active", 6)
        + block(0xc0a80507, "abandoned", 7) + block(0x644001ff, "active", 8) + block(0x64400032, "active", 9);
    Models models;
    load(models, config, leases);

    QStringList headers;
    for (int section = 0; section < models.pools.columnCount(); ++section)
        headers << models.pools.headerData(section, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Range", "Size", "Active", "Backup", "Free", "Used"}));

    QStringList rows;
    describe(models.pools, QModelIndex(), 0, &rows);
    const QStringList expected{
        "campus: 73 2 1 70 2.7 %",
        "  10.1.0.0/24: 51 1 1 49 2.0 %",
        "    10.1.0.10 - 10.1.0.60: 51 1 1 49 2.0 %",
        "  10.1.1.0/24: 22 1 0 21 4.5 %",
        "    10.1.1.10 - 10.1.1.20: 11 1 0 10 9.1 %",
        "    10.1.1.30 - 10.1.1.40: 11 0 0 11 0.0 %",
        "192.168.5.0/24: 101 0 0 101 0.0 %",
        "  192.168.5.100 - 192.168.5.199: 100 0 0 100 0.0 %",
        "  192.168.5.7 - 192.168.5.7: 1 0 0 1 0.0 %",
        "100.64.0.0/23: 107 0 0 107 0.0 %",
        "  100.64.0.200 - 100.64.1.50: 107 0 0 107 0.0 %",
        "All ranges: 281 2 1 278 0.7 %",
    };
    QCOMPARE(rows, expected);
}

void TestDhcpdPoolsModel::usedPercent_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<double>("percent");
    QTest::newRow("empty") << 0 << 0.0;
    QTest::newRow("one of ten") << 1 << 10.0;
    QTest::newRow("full") << 10 << 100.0;
}

void TestDhcpdPoolsModel::usedPercent()
{
    QFETCH(int, active);
    QFETCH(double, percent);
    QByteArray leases;
    for (int i = 0; i < active; ++i)
        leases += block(0x0a000001 + quint32(i), "active", i);
    Models models;
    load(models, "subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.1 10.0.0.10;\n}\n", leases);
    const QModelIndex range = models.pools.index(0, DhcpdPoolsModel::UsedColumn, models.pools.index(0, 0));
    // UsedPercentRole gives the plain number, where the display text is rounded and ends in "%".
    // The subnet holds this one range, so its own row must show the same value.
    QCOMPARE(range.data(DhcpdPoolsModel::UsedPercentRole).toDouble(), percent);
    QCOMPARE(models.pools.index(0, DhcpdPoolsModel::UsedColumn).data(DhcpdPoolsModel::UsedPercentRole).toDouble(),
             percent);
}

// The server reads "090" as ninety: octal would refuse the 9, so its
// acceptance of the file shows how it reads the range.
void TestDhcpdPoolsModel::leadingZerosReadAsTheServerDoes()
{
    Models models;
    load(models, "subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.090 10.0.0.099;\n}\n",
         block(0x0a00005f, "active", 1) + block(0x0a000008, "active", 2));
    const QString verdict = ConfigTest::dhcpdVerdict(dir.filePath(QStringLiteral("dhcpd.conf")));
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    QStringList rows;
    describe(models.pools, QModelIndex(), 0, &rows);
    QCOMPARE(rows,
             (QStringList{"10.0.0.0/24: 10 1 0 9 10.0 %", "  10.0.0.090 - 10.0.0.099: 10 1 0 9 10.0 %",
                          "All ranges: 10 1 0 9 10.0 %"}));
}

void TestDhcpdPoolsModel::rangeWordsReadAsTheServerDoes_data()
{
    // The rows come from a table in ServerWords, with the word as written in the file and the
    // address the server reads from it.
    ServerWords::addReadWords();
}

// A range that starts at the table's word holds the 21 addresses the server
// gives out from it, one of them leased.
void TestDhcpdPoolsModel::rangeWordsReadAsTheServerDoes()
{
    QFETCH(QString, word);
    QFETCH(quint32, address);
    // Both ends of a range belong to it, so 20 further on makes 21 addresses. The lease at +5
    // falls inside and the one at +30 outside, which leaves one active.
    const QString last = ServerWords::dotted(address + 20);
    Models models;
    load(models,
         QString("subnet %1 netmask 255.255.255.0 {\n  range %2 %3;\n}\n")
             .arg(ServerWords::dotted(address), word, last)
             .toUtf8(),
         block(address + 5, "active", 1) + block(address + 30, "active", 2));
    const QString verdict = ConfigTest::dhcpdVerdict(dir.filePath(QStringLiteral("dhcpd.conf")));
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    QMap<QString, Counted> ranges;
    rangeCounts(models.pools, QModelIndex(), &ranges);
    QCOMPARE(ranges.keys(), QStringList{word + " - " + last});
    QCOMPARE(ranges.first().size, qint64(21));
    QCOMPARE(ranges.first().active, qint64(1));
}

// Appended leases are counted on recount(), which announces the changed cells.
void TestDhcpdPoolsModel::followsTheLeases()
{
    Models models;
    load(models, "subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.1 10.0.0.10;\n}\n",
         block(0x0a000001, "active", 1));
    // The same index is read again after recount(), so the rows have to stay in place while the
    // counts change.
    const QModelIndex active = models.pools.index(0, DhcpdPoolsModel::ActiveColumn, models.pools.index(0, 0));
    QCOMPARE(active.data().toInt(), 1);

    QFile file(dir.filePath(QStringLiteral("dhcpd.leases")));
    QVERIFY(file.open(QIODevice::Append));
    file.write(block(0x0a000002, "active", 2) + block(0x0a000001, "free", 3) + block(0x0a000003, "backup", 4));
    // Closing flushes the appended blocks to disk, which has to happen before the model reads the
    // file again by its name.
    file.close();
    models.leases.reload(file.fileName());
    // The spy starts after the reload, so the signals it sees come from recount() and not from the
    // leases being read.
    QSignalSpy changes(&models.pools, &QAbstractItemModel::dataChanged);
    models.pools.recount();
    QVERIFY(!changes.isEmpty());
    QCOMPARE(active.data().toInt(), 1);
    QCOMPARE(active.siblingAtColumn(DhcpdPoolsModel::BackupColumn).data().toInt(), 1);
    QCOMPARE(active.siblingAtColumn(DhcpdPoolsModel::FreeColumn).data().toInt(), 8);
}

// A hostile file nests blocks far deeper than any stack would take by recursion.
void TestDhcpdPoolsModel::deepNesting()
{
    // Reading the file, counting the range and destroying the models at the end of the test all
    // meet this depth.
    const int depth = 100000;
    QByteArray config = "subnet 10.0.0.0 netmask 255.255.255.0 {\n";
    for (int i = 0; i < depth; ++i)
        config += "group {\n";
    config += "range 10.0.0.1 10.0.0.4;\n";
    for (int i = 0; i < depth; ++i)
        config += "}\n";
    config += "}\n";
    Models models;
    load(models, config, block(0x0a000002, "active", 1));
    QCOMPARE(models.pools.rowCount(), 2); // the subnet and the sum of all ranges
    QCOMPARE(models.pools.index(0, DhcpdPoolsModel::SizeColumn).data().toInt(), 4);
    QCOMPARE(models.pools.index(0, DhcpdPoolsModel::ActiveColumn).data().toInt(), 1);
}

QTEST_GUILESS_MAIN(TestDhcpdPoolsModel)
#include "tst_dhcpdpoolsmodel.moc"
