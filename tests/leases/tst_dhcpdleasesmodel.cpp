/*
 * Checks how DhcpdLeasesModel turns dhcpd.leases files into table rows, and which signals it sends
 * when the file grows, is replaced or cannot be read. Most tests load a server-written fixture, an
 * edited copy of one, or blocks built here, and compare the cells with rows spelled out in full.
 * Where a shortcut is tested, such as reading appended bytes alone or reading in the background,
 * the reference is a second model that reads the whole file at once. The main function fixes the
 * time zone and locale on which the expected texts depend, and cleanup restores both after every
 * test row. The remaining tests cover sorting, vendors, tooltips, long cells and failover peers.
 */
#include "leases/dhcpdleasesmodel.h"
#include "leases/dhcpdleasesparser.h"
#include "leases/ouiregistry.h"
#include "modelsignals.h"
#include "paths/paths.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <time.h>

using Table = QVector<QStringList>;

namespace {

// Central European time as a rule in itself: one hour ahead of UTC, two from the last Sunday of
// March to the last Sunday of October, with the change back at three in the morning. No zone
// database is needed for it.
const char *const TestZone = "CET-1CEST,M3.5.0,M10.5.0/3";
const QLocale TestLocale(QLocale::English, QLocale::UnitedStates);

// The C library takes up a changed TZ for certain only on tzset, so the two calls belong together.
void setTimeZone(const char *zone)
{
    qputenv("TZ", zone);
    tzset();
}

// The rows every fixture written by the single server yields, with the times
// (UTC in the file) shown for the Central European zone the test runs in.
const QStringList Row100{"10.213.7.100", "02:00:5e:10:00:01",       "bench-alpha",
                         "expired",      "12/18/26 1:42:45 PM CET", "12/18/26 1:52:45 PM CET"};
const QStringList Row101{"10.213.7.101", "02:00:5e:10:00:02",       "bench-bravo",
                         "expired",      "12/18/26 1:42:22 PM CET", "12/18/26 1:52:22 PM CET"};
const QStringList Row102{"10.213.7.102", "02:00:5e:10:00:03",       "",
                         "expired",      "12/18/26 1:42:23 PM CET", "12/18/26 1:52:23 PM CET"};
// The only row here whose state is not expired: a free lease keeps its state when its end has
// passed, while an active one turns to expired.
const QStringList Row103{"10.213.7.103", "02:00:5e:10:00:05",       "",
                         "free",         "12/18/26 1:42:26 PM CET", "12/18/26 1:42:46 PM CET"};
const Table ServerTable{Row100, Row101, Row102, Row103};

// The rows hold the model's first columns from 0 on, so a model column is also the index into the
// row. Columns from VendorColumn on have no place in it. The copy leaves the shared constants
// unchanged.
QStringList with(QStringList row, int column, const QString &value)
{
    row[column] = value;
    return row;
}

Table tableOf(const QAbstractItemModel &model)
{
    Table table;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList texts;
        // Stops before the vendor, which depends on the registry set and not on the lease file.
        // That leaves address, MAC, host name, state, start and end.
        for (int column = 0; column < DhcpdLeasesModel::VendorColumn; ++column)
            texts << model.index(row, column).data().toString();
        table << texts;
    }
    return table;
}

// The rows are compared first, so a failure shows the row that differs; the sizes then catch
// missing or extra ones. A mismatch returns from this helper only, and the calling test goes on
// with the failure recorded.
void compareTables(const Table &actual, const Table &expected)
{
    for (int row = 0; row < qMin(actual.size(), expected.size()); ++row)
        QCOMPARE(actual.at(row), expected.at(row));
    QCOMPARE(actual.size(), expected.size());
}

} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the _data functions that
// fill the tables. Each row of a table gets its own model and tester; the directory and the file
// counter are shared by all tests.
class TestDhcpdLeasesModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headers();
    void cellRoles();
    void serverFiles_data();
    void serverFiles();
    void editedFiles_data();
    void editedFiles();
    void signedAddressOrder_data();
    void signedAddressOrder();
    void summerTimeZone();
    void localTimeAcrossTheYear_data();
    void localTimeAcrossTheYear();
    void largeFile();
    void readMerges();
    void reloadReplaces();
    void unreadableFile_data();
    void unreadableFile();
    void defaultFile();
    void appendedBytesOnly_data();
    void appendedBytesOnly();
    void blockWrittenInTwoParts();
    void appendedLeaseEndsOnTime_data();
    void appendedLeaseEndsOnTime();
    void wholeReadAfter_data();
    void wholeReadAfter();
    void largeFileOnSeveralThreads();
    void backgroundRead_data();
    void backgroundRead();
    void backgroundReadOfUnreadableFile();
    void reloadWaitsForBackgroundRead();
    void destroyedWhileReading();
    void sortChosenBeforeRead_data();
    void sortChosenBeforeRead();
    void sorting_data();
    void sorting();
    void sortedRowsFollowAppends();
    void vendorColumn();
    void endTimeToolTip_data();
    void endTimeToolTip();
    void failoverPeers();
    void longCellsShortened_data();
    void longCellsShortened();

private:
    QString writeFile(const QByteArray &content);
    QByteArray edited(const QString &fixture, const QByteArrayList &replacements);

    QTemporaryDir dir;
    DhcpdLeasesModel *model = nullptr;
    QAbstractItemModelTester *tester = nullptr;
    // Makes each file name in the shared directory a new one, so that no test loads or appends to
    // a file of an earlier one.
    int fileCount = 0;
};

// The tester checks the model's signals and indexes against Qt's rules throughout a test and
// reports a breach as a test failure, beside what the test itself compares.
void TestDhcpdLeasesModel::init()
{
    model = new DhcpdLeasesModel;
    tester = new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The tester watches the model and is deleted first; tests that drop it early leave a null
// pointer, which delete ignores. Zone and locale are set back here and not in the test that
// changes them, because a failing QCOMPARE leaves that test before its end.
void TestDhcpdLeasesModel::cleanup()
{
    delete tester;
    delete model;
    setTimeZone(TestZone);
    QLocale::setDefault(TestLocale);
}

// On failure the test is marked as failed, but the path is still returned and the caller goes on
// with it.
QString TestDhcpdLeasesModel::writeFile(const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("dhcpd.leases.%1").arg(++fileCount));
    if (!TestFiles::writeAll(path, content))
        QTest::qFail(qPrintable("cannot write " + path), __FILE__, __LINE__);
    return path;
}

// A copy of a fixture with each pair (from, to) of `replacements` applied to every
// occurrence; the test fails when the fixture lacks one of the texts to replace.
QByteArray TestDhcpdLeasesModel::edited(const QString &fixture, const QByteArrayList &replacements)
{
    QByteArray content = TestFiles::readAll(TestFiles::dataPath(fixture));
    // The pairs are applied one after the other, so a later pair also sees the text put in by an
    // earlier one. A last entry without a partner is ignored.
    for (int i = 0; i + 1 < replacements.size(); i += 2) {
        if (!content.contains(replacements.at(i)))
            QTest::qFail(qPrintable(fixture + " does not contain " + replacements.at(i)), __FILE__, __LINE__);
        content.replace(replacements.at(i), replacements.at(i + 1));
    }
    return content;
}

void TestDhcpdLeasesModel::headers()
{
    const QStringList expected{"IP address", "MAC address", "Host name", "Binding state", "Rental start",
                               "Rental end", "Vendor",      "Protocol",  "DUID",          "IAID"};
    QCOMPARE(model->columnCount(), expected.size());
    for (int section = 0; section < expected.size(); ++section)
        QCOMPARE(model->headerData(section, Qt::Horizontal).toString(), expected.at(section));
    // The section equal to the column count is the first one past the end and has no header. The
    // horizontal headers answer for the display role but not for the tooltip role.
    QVERIFY(!model->headerData(expected.size(), Qt::Horizontal).isValid());
    QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    model->reload(TestFiles::dataPath("leases/dhcpd.leases.rewritten"));
    // Row labels are the row numbers counted from 0, as integers and not as text.
    for (int section = 0; section < model->rowCount(); ++section) {
        const QVariant label = model->headerData(section, Qt::Vertical);
        QCOMPARE(label.userType(), int(QMetaType::Int));
        QCOMPARE(label.toInt(), section);
    }
}

void TestDhcpdLeasesModel::cellRoles()
{
    model->reload(TestFiles::dataPath("leases/dhcpd.leases.rewritten"));
    QCOMPARE(model->rowCount(), 4);
    const QModelIndex host = model->index(0, DhcpdLeasesModel::HostNameColumn);
    QCOMPARE(host.data(Qt::DisplayRole).toString(), QStringLiteral("bench-alpha"));
    QCOMPARE(host.data(Qt::EditRole).toString(), QStringLiteral("bench-alpha"));
    // A view that gets no value for these roles uses its own defaults. The host name has a tooltip
    // only when it is too long to be shown whole, and this one is short.
    for (int role : {int(Qt::ToolTipRole), int(Qt::ForegroundRole), int(Qt::TextAlignmentRole), int(Qt::FontRole)})
        QVERIFY(!host.data(role).isValid());
    QVERIFY(!(host.flags() & Qt::ItemIsEditable));
    QVERIFY(host.flags() & Qt::ItemIsSelectable);
    // The cell can be selected but not edited: setData refuses and the text stays, although the
    // edit role does give the value.
    QVERIFY(!model->setData(host, QStringLiteral("other")));
    QCOMPARE(host.data().toString(), QStringLiteral("bench-alpha"));

    // Row 4 is the first past the end of four rows. An invalid index gives no data, and a cell has
    // no rows below it, since the table is flat.
    QVERIFY(!model->index(4, 0).isValid());
    QVERIFY(!model->index(0, DhcpdLeasesModel::ColumnCount).isValid());
    QVERIFY(!model->data(QModelIndex()).isValid());
    QCOMPARE(model->rowCount(host), 0);
}

void TestDhcpdLeasesModel::serverFiles_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Table>("expected");

    // Three forms of the same leases must give one and the same table: a file with several blocks
    // for an address, where the last one counts, a file written anew, and one with its times as
    // seconds since 1970.
    QTest::newRow("appended: the last block of each address") << "leases/dhcpd.leases.appended" << ServerTable;
    QTest::newRow("rewritten on restart") << "leases/dhcpd.leases.rewritten" << ServerTable;
    QTest::newRow("epoch times") << "leases/dhcpd.leases.epoch" << ServerTable;

    const QString start = QStringLiteral("12/18/26 1:44:03 PM CET");
    QTest::newRow("failover: peer state blocks and a server-duid with a brace give no row")
        << "leases/dhcpd.leases.failover"
        << Table{{"10.213.7.100", "", "", "backup", start, " "},
                 {"10.213.7.101", "", "", "backup", start, " "},
                 {"10.213.7.102", "02:00:5e:10:01:05", "", "backup", "12/18/26 1:44:34 PM CET",
                  "12/18/26 1:44:32 PM CET"},
                 {"10.213.7.103", "02:00:5e:10:01:02", "bench-bravo", "expired", "12/18/26 1:44:16 PM CET",
                  "12/18/26 1:54:16 PM CET"},
                 {"10.213.7.104", "", "", "free", " ", " "},
                 {"10.213.7.105", "", "", "free", " ", " "},
                 {"10.213.7.106", "", "", "free", " ", " "},
                 {"10.213.7.107", "", "", "free", " ", " "}};
}

void TestDhcpdLeasesModel::serverFiles()
{
    QFETCH(QString, fixture);
    QFETCH(Table, expected);
    QSignalSpy errors(model, &DhcpdLeasesModel::error);
    model->reload(TestFiles::dataPath(fixture));
    compareTables(tableOf(*model), expected);
    QCOMPARE(errors.count(), 0);
}

// Each case names a fixture, the pairs of text to exchange and the whole table expected. Giving
// all rows, not just the changed one, shows that an odd line does not spoil the blocks around it.
void TestDhcpdLeasesModel::editedFiles_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArrayList>("replacements");
    QTest::addColumn<Table>("expected");

    const QString rewritten = QStringLiteral("leases/dhcpd.leases.rewritten");
    const QString appended = QStringLiteral("leases/dhcpd.leases.appended");
    // The hardware line is included because an exchange applies to every place the text occurs:
    // the MAC address ties the text to the block of 10.213.7.101.
    const QByteArray bravoStates = "  binding state active;\n  next binding state free;\n"
                                   "  rewind binding state free;\n  hardware ethernet 02:00:5e:10:00:02;";

    QTest::newRow("host name with blanks") << rewritten << QByteArrayList{"\"bench-bravo\"", "\"Living Room TV\""}
                                           << Table{Row100, with(Row101, 2, "Living Room TV"), Row102, Row103};
    // Inside quotes nothing may act as syntax: neither the braces nor the semicolon, nor the words
    // that would start a statement or a new lease.
    QTest::newRow("host name holding keywords, braces and a semicolon")
        << rewritten << QByteArrayList{"\"bench-alpha\"", "\"my {hardware} ends; lease 10.0.0.1 {\""}
        << Table{with(Row100, 2, "my {hardware} ends; lease 10.0.0.1 {"), Row101, Row102, Row103};
    // A uid is quoted text of arbitrary bytes. If its raw brace closed the block, the statements
    // after it would be lost; the table must not change at all.
    QTest::newRow("uid holding raw braces and semicolons")
        << rewritten << QByteArrayList{"uid \"\\001\\002\\000^\\020\\000\\001\";", "uid \"\\001}\\002{\\000;}\\020\";"}
        << ServerTable;
    QTest::newRow("uid that looks like a header")
        << rewritten << QByteArrayList{"uid \"\\001\\002\\000^\\020\\000\\005\";", "uid \"lease 10.0.0.9 {\";"}
        << ServerTable;
    // The first value also ends a word in "ends" and goes on with "starts", so a search for the
    // bare words would find times in it. Statements count only at their own place, not within a
    // value.
    QTest::newRow("set values mentioning starts, ends and hardware")
        << rewritten
        << QByteArrayList{"set vendor-string = \"bench-vc/1\";", "set vendor-string = \"friends starts 5 x y;\";",
                          "set vendor-class-identifier = \"bench-vc/2\";",
                          "set vendor-class-identifier = \"hardware ethernet binding state client-hostname\";"}
        << ServerTable;
    // A lease without an end cannot run out, so its state is shown as active, where the same block
    // with a past end shows as expired.
    QTest::newRow("ends never") << rewritten << QByteArrayList{"ends 5 2026/12/18 12:52:45;", "ends never;"}
                                << Table{with(with(Row100, 3, "active"), 5, "never"), Row101, Row102, Row103};
    // Next and rewind tell what the state may become. Without a plain binding state line the cell
    // stays empty and must not borrow a word from these two.
    QTest::newRow("only next and rewind binding states")
        << rewritten
        << QByteArrayList{bravoStates,
                          "  next binding state free;\n  rewind binding state abandoned;\n"
                          "  hardware ethernet 02:00:5e:10:00:02;"}
        << Table{Row100, with(Row101, 3, ""), Row102, Row103};
    // The same trap in the other order: the later lines contain "binding state" too and must not
    // overwrite the state already read.
    QTest::newRow("next and rewind binding states after the state")
        << rewritten
        << QByteArrayList{bravoStates,
                          "  binding state active;\n  next binding state expired;\n"
                          "  rewind binding state abandoned;\n  hardware ethernet 02:00:5e:10:00:02;"}
        << ServerTable;

    // Lines with fewer fields than the statement needs leave the column empty; a time
    // that cannot be read shows as the single blank of an unknown time.
    QTest::newRow("hardware without address")
        << rewritten << QByteArrayList{"hardware ethernet 02:00:5e:10:00:03;", "hardware ethernet;"}
        << Table{Row100, Row101, with(Row102, 1, ""), Row103};
    QTest::newRow("bare hardware keyword")
        << rewritten << QByteArrayList{"hardware ethernet 02:00:5e:10:00:03;", "hardware;"}
        << Table{Row100, Row101, with(Row102, 1, ""), Row103};
    QTest::newRow("client-hostname without name")
        << rewritten << QByteArrayList{"client-hostname \"bench-bravo\";", "client-hostname;"}
        << Table{Row100, with(Row101, 2, ""), Row102, Row103};
    // The statement has no word to take as a state, so the cell is empty, just as without the
    // statement.
    QTest::newRow("binding state without word")
        << rewritten << QByteArrayList{bravoStates, "  binding state;\n  hardware ethernet 02:00:5e:10:00:02;"}
        << Table{Row100, with(Row101, 3, ""), Row102, Row103};
    // The weekday alone is no time. The end becomes a blank, and the state remains expired, as for
    // a lease with no end given.
    QTest::newRow("ends with weekday only") << rewritten << QByteArrayList{"ends 5 2026/12/18 12:52:23;", "ends 5;"}
                                            << Table{Row100, Row101, with(Row102, 5, " "), Row103};
    QTest::newRow("starts without time") << rewritten
                                         << QByteArrayList{"starts 5 2026/12/18 12:42:23;", "starts 5 2026/12/18;"}
                                         << Table{Row100, Row101, with(Row102, 4, " "), Row103};
    // The exchanged text includes the comment that follows the semicolon in the file, so nothing
    // is left behind the shortened statement.
    QTest::newRow("epoch without seconds")
        << "leases/dhcpd.leases.epoch"
        << QByteArrayList{"starts epoch 1797597743; # Fri Dec 18 12:42:23 2026", "starts epoch;"}
        << Table{Row100, Row101, with(Row102, 4, " "), Row103};

    const QByteArray start102 = "starts 5 2026/12/18 12:42:23;";
    // Shared by the cases of an unreadable start: only that one cell turns blank, while end, state
    // and the other cells stay.
    const Table badStart102{Row100, Row101, with(Row102, 4, " "), Row103};
    QTest::newRow("month 13") << rewritten << QByteArrayList{start102, "starts 5 2026/13/18 12:42:23;"} << badStart102;
    // A day must exist in its month. Accepting it and carrying over into March would show a date
    // that is not in the file.
    QTest::newRow("February 30") << rewritten << QByteArrayList{start102, "starts 5 2026/02/30 12:42:23;"}
                                 << badStart102;
    QTest::newRow("hour 24") << rewritten << QByteArrayList{start102, "starts 5 2026/12/18 24:42:23;"} << badStart102;
    QTest::newRow("letters in the time") << rewritten << QByteArrayList{start102, "starts 5 2026/12/18 12:4x:23;"}
                                         << badStart102;
    QTest::newRow("time without seconds")
        << rewritten << QByteArrayList{start102, "starts 5 2026/12/18 12:42;"} << badStart102;
    // The file holds UTC: 23:30:05 on December 31, 2025 is one hour later here, 12:30:05 AM on
    // January 1, 2026. Day, month and year all have to follow the hour.
    QTest::newRow("UTC evening is the next day here")
        << rewritten << QByteArrayList{"ends 5 2026/12/18 12:52:23;", "ends 3 2025/12/31 23:30:05;"}
        << Table{Row100, Row101, with(Row102, 5, "1/1/26 12:30:05 AM CET"), Row103};

    // 302 does not fit into one byte. The header is refused with its whole block, and the
    // statements in it must not reach a neighbouring lease.
    QTest::newRow("header with an invalid address gives no row")
        << rewritten << QByteArrayList{"lease 10.213.7.102 {", "lease 10.213.7.302 {"} << Table{Row100, Row101, Row103};
    QTest::newRow("header with a truncated address gives no row")
        << rewritten << QByteArrayList{"lease 10.213.7.102 {", "lease 10.213.7 {"} << Table{Row100, Row101, Row103};
    QTest::newRow("host block gives no row")
        << rewritten << QByteArrayList{"lease 10.213.7.102 {", "host bench-charlie {"} << Table{Row100, Row101, Row103};
    QTest::newRow("block left open is dropped")
        << rewritten
        << QByteArrayList{"  set vendor-class-identifier = \"bench-vc/2\";\n}\n",
                          "  set vendor-class-identifier = \"bench-vc/2\";\n"}
        << Table{Row100, Row101, Row102};
    QTest::newRow("last block still being written keeps the earlier one")
        << appended
        << QByteArrayList{"set vendor-string = \"bench-vc/2\";\n}\n", "set vendor-string = \"bench-vc/2\";\n"}
        << Table{Row100, Row101, Row102, with(with(Row103, 2, "bench-echo"), 3, "expired")};
}

void TestDhcpdLeasesModel::editedFiles()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArrayList, replacements);
    QFETCH(Table, expected);
    const QByteArray content = edited(fixture, replacements);
    // Makes sure the exchange had an effect; an edit that changed nothing would otherwise test the
    // plain fixture again.
    QVERIFY(content != TestFiles::readAll(TestFiles::dataPath(fixture)));
    model->reload(writeFile(content));
    compareTables(tableOf(*model), expected);
}

// The MAC address tells which block a row came from, since the addresses are exchanged. The first
// address goes to the block with MAC ending in 05, the second to 02, the third to 03 and the
// fourth to 01.
void TestDhcpdLeasesModel::signedAddressOrder_data()
{
    QTest::addColumn<QStringList>("addresses"); // for the blocks of 103, 101, 102 and 100, in file order
    QTest::addColumn<QStringList>("expected"); // address and MAC of each row

    QTest::newRow("both halves") << QStringList{"10.0.0.5", "192.168.1.5", "127.255.255.255", "128.0.0.0"}
                                 << QStringList{"128.0.0.0",         "02:00:5e:10:00:01", "192.168.1.5",
                                                "02:00:5e:10:00:02", "10.0.0.5",          "02:00:5e:10:00:05",
                                                "127.255.255.255",   "02:00:5e:10:00:03"};
    QTest::newRow("extremes") << QStringList{"0.0.0.0", "255.255.255.255", "127.0.0.1", "128.0.0.1"}
                              << QStringList{"128.0.0.1", "02:00:5e:10:00:01", "255.255.255.255", "02:00:5e:10:00:02",
                                             "0.0.0.0",   "02:00:5e:10:00:05", "127.0.0.1",       "02:00:5e:10:00:03"};
    QTest::newRow("numeric, not text order")
        << QStringList{"200.1.1.1", "192.168.1.10", "192.168.1.9", "224.0.0.1"}
        << QStringList{"192.168.1.9", "02:00:5e:10:00:03", "192.168.1.10", "02:00:5e:10:00:02",
                       "200.1.1.1",   "02:00:5e:10:00:05", "224.0.0.1",    "02:00:5e:10:00:01"};
}

void TestDhcpdLeasesModel::signedAddressOrder()
{
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, expected);
    // The same block order as in the data table. The exchanged text includes "lease" and the
    // brace, which limits the change to block headers.
    const QByteArrayList original{"10.213.7.103", "10.213.7.101", "10.213.7.102", "10.213.7.100"};
    QByteArrayList replacements;
    for (int i = 0; i < original.size(); ++i)
        replacements << "lease " + original.at(i) + " {"
                     << "lease " + addresses.at(i).toLatin1() + " {";
    model->reload(writeFile(edited("leases/dhcpd.leases.rewritten", replacements)));

    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, 0).data().toString() << model->index(row, 1).data().toString();
    QCOMPARE(shown, expected);
}

void TestDhcpdLeasesModel::summerTimeZone()
{
    // The zone abbreviation belongs to the lease's own date, not to today's.
    model->reload(writeFile(
        edited("leases/dhcpd.leases.rewritten",
               {"starts 5 2026/12/18 12:42:45;", "starts 3 2026/07/01 12:00:00;", "ends 5 2026/12/18 12:52:45;",
                "ends 6 2026/10/25 00:59:59;", "starts 5 2026/12/18 12:42:22;", "starts 0 2026/10/25 01:00:00;"})));
    // On October 25 the clocks go back at 01:00 UTC. 00:59:59 UTC is still two hours ahead and
    // shows as 2:59:59 CEST; one second later, 01:00:00 UTC, is one hour ahead and shows as
    // 2:00:00 CET. The earlier instant has the later clock time, so only the abbreviation tells
    // them apart.
    compareTables(tableOf(*model),
                  {with(with(Row100, 4, "7/1/26 2:00:00 PM CEST"), 5, "10/25/26 2:59:59 AM CEST"),
                   with(Row101, 4, "10/25/26 2:00:00 AM CET"), Row102, Row103});
}

// Many copies of the server's blocks under other addresses: a file read in many pieces.
void TestDhcpdLeasesModel::largeFile()
{
    const QByteArray fixture = TestFiles::readAll(TestFiles::dataPath("leases/dhcpd.leases.appended"));
    // Points at the word after the line break, so the part before it keeps the file's opening
    // lines once. If no lease is found, -1 + 1 gives 0 and the check below fails.
    const int firstBlock = fixture.indexOf("\nlease ") + 1;
    QVERIFY(firstBlock > 0);
    QByteArray content = fixture.left(firstBlock);
    Table expected;
    // 40 times 25 copies with four addresses each make 4000 rows. The prefixes run from 10.0.0. to
    // 10.39.24. in rising order, so the expected rows are added in the order the model shows them.
    for (int a = 0; a < 40; ++a) {
        for (int b = 0; b < 25; ++b) {
            const QString prefix = QStringLiteral("10.%1.%2.").arg(a).arg(b);
            content += fixture.mid(firstBlock).replace("lease 10.213.7.", QByteArray("lease " + prefix.toLatin1()));
            for (const QStringList &row : ServerTable)
                expected << with(row, 0, QString(row.at(0)).replace(QLatin1String("10.213.7."), prefix));
        }
    }
    // Guards the purpose of the test: should the fixture shrink, the file might no longer be read
    // in many pieces.
    QVERIFY(content.size() > 2 * 1024 * 1024);
    model->reload(writeFile(content));
    compareTables(tableOf(*model), expected);
}

// In these zone texts a minus sign means ahead of UTC. The locales vary the order and form of date
// and time, and the case with the zone first makes sure the abbreviation is not simply put at the
// end.
void TestDhcpdLeasesModel::localTimeAcrossTheYear_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("central Europe") << QByteArray(TestZone) << TestLocale;
    QTest::newRow("central Europe, zone first") << QByteArray(TestZone) << QLocale(QLocale::Chinese, QLocale::China);
    QTest::newRow("half-hour summer shift in the middle of an hour")
        << QByteArray("LHST-10:30LHDT-11,M10.1.0,M4.1.0") << QLocale(QLocale::French, QLocale::Canada);
    QTest::newRow("Newfoundland") << QByteArray("NST3:30NDT,M3.2.0,M11.1.0")
                                  << QLocale(QLocale::LowGerman, QLocale::Germany);
    QTest::newRow("no summer time") << QByteArray("IST-5:30") << QLocale(QLocale::Bulgarian, QLocale::Bulgaria);
    QTest::newRow("UTC") << QByteArray("UTC0") << TestLocale;
}

// Every start of the year, and every ten minutes around each change of summer
// time, reads as the C library's local time in the locale's formats.
void TestDhcpdLeasesModel::localTimeAcrossTheYear()
{
    QFETCH(QByteArray, zone);
    QFETCH(QLocale, locale);
    setTimeZone(zone.constData());
    QLocale::setDefault(locale);

    const qint64 yearStart = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 yearEnd = QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    QVector<qint64> instants;
    int changes = 0;
    for (qint64 hour = yearStart; hour < yearEnd; hour += 3600) {
        // Compares the offset at this hour with the one an hour later, so a change of summer time
        // is found wherever it falls in between, even in zones half an hour off.
        if (QDateTime::fromSecsSinceEpoch(hour, Qt::LocalTime).offsetFromUtc()
            != QDateTime::fromSecsSinceEpoch(hour + 3600, Qt::LocalTime).offsetFromUtc()) {
            ++changes;
            // Covers two hours before the change and three after it in 30 steps. Steps of 601
            // seconds, not 600, let the seconds differ from one instant to the next.
            for (qint64 near = hour - 7200; near < hour + 3 * 3600; near += 601)
                instants << near;
        }
        // Every third hour adds an instant 20 minutes and 34 seconds past the hour, which makes
        // 2920 over the 365 days.
        if (hour % (3 * 3600) == 0)
            instants << hour + 1234;
    }
    // Only the zones with summer time have commas in their rule, and they change twice a year. A
    // zone that was not taken up by the C library would show here.
    QCOMPARE(changes, zone.contains(',') ? 2 : 0);

    const QByteArray fixture = TestFiles::readAll(TestFiles::dataPath("leases/dhcpd.leases.rewritten"));
    const int blockStart = fixture.indexOf("lease 10.213.7.100 {");
    // The brace at the end of the line closes the block, and the 2 takes in the brace and the line
    // break, so that copies can be put one after the other.
    const int blockEnd = fixture.indexOf("}\n", blockStart) + 2;
    QVERIFY(blockStart > 0 && blockEnd > blockStart);
    const QByteArray block = fixture.mid(blockStart, blockEnd - blockStart);
    QVERIFY(block.contains("starts 5 2026/12/18 12:42:45;"));
    QByteArray content = fixture.left(fixture.indexOf("\nlease ") + 1);
    QStringList expected;
    for (int i = 0; i < instants.size(); ++i) {
        const qint64 seconds = instants.at(i);
        const QByteArray utc =
            QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")).toLatin1();
        // Even entries are written as a date, odd ones as seconds since 1970 with a comment
        // behind, so both ways to write a time are tried over the whole year. The weekday is
        // written as 0 throughout and has no effect on what is shown.
        const QByteArray starts = i % 2 ? QByteArray("starts epoch " + QByteArray::number(seconds) + "; # local")
                                        : QByteArray("starts 0 " + utc + ';');
        // The replace calls change their object, hence the copy of the block. The running number
        // goes into the last two bytes of the address: entry 300 becomes 10.0.1.44. The addresses
        // rise with it, so the rows come out in the order of the expected texts.
        content += QByteArray(block)
                       .replace("lease 10.213.7.100 {",
                                QByteArray("lease 10.0." + QByteArray::number(i / 256) + '.'
                                           + QByteArray::number(i % 256) + " {"))
                       .replace("starts 5 2026/12/18 12:42:45;", starts);
        // The reference is worked out by Qt from the same instant: the narrow date, a blank, then
        // the time in the locale's long format, which includes the zone.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
        expected << locale.toString(local.date(), QLocale::NarrowFormat) + ' '
                + locale.toString(local, locale.timeFormat(QLocale::LongFormat));
    }
    model->reload(writeFile(content));
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, DhcpdLeasesModel::StartColumn).data().toString();
    QCOMPARE(shown, expected);
}

void TestDhcpdLeasesModel::readMerges()
{
    const QString first = writeFile(edited("leases/dhcpd.leases.rewritten",
                                           {"lease 10.213.7.103 {", "lease 192.168.1.5 {", "lease 10.213.7.101 {",
                                            "lease 10.0.0.1 {", "02:00:5e:10:00:03", "02:00:5e:10:00:33"}));
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    model->read(first);
    compareTables(
        tableOf(*model),
        {with(Row103, 0, "192.168.1.5"), with(Row101, 0, "10.0.0.1"), Row100, with(Row102, 1, "02:00:5e:10:00:33")});
    model->read(TestFiles::dataPath("leases/dhcpd.leases.appended"));
    compareTables(tableOf(*model),
                  {with(Row103, 0, "192.168.1.5"), with(Row101, 0, "10.0.0.1"), Row100, Row101, Row102, Row103});
    // One reset per read, even though the second one changes only part of the rows.
    QCOMPARE(resets.count(), 2);
}

void TestDhcpdLeasesModel::reloadReplaces()
{
    // Gives the table an address the next file lacks, so that a reload that merged instead of
    // replacing would be noticed by its fifth row.
    model->read(writeFile(edited("leases/dhcpd.leases.rewritten", {"lease 10.213.7.103 {", "lease 192.168.1.5 {"})));
    QCOMPARE(model->rowCount(), 4);
    QSignalSpy aboutToReset(model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    model->reload(TestFiles::dataPath("leases/dhcpd.leases.appended"));
    compareTables(tableOf(*model), ServerTable);
    // The begin and end signals must come exactly once and in a pair. A view between them must not
    // use the old rows.
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(resets.count(), 1);

    // An empty file is no error; it simply leaves no rows.
    model->reload(writeFile(QByteArray()));
    QCOMPARE(model->rowCount(), 0);
}

void TestDhcpdLeasesModel::unreadableFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << dir.filePath("missing.leases");
    // A directory exists but cannot be read as a file, and must give the same message as a missing
    // path.
    QTest::newRow("directory") << dir.path();
}

void TestDhcpdLeasesModel::unreadableFile()
{
    QFETCH(QString, path);
    const QString message = QStringLiteral("Unable to open file '%1' for read").arg(path);
    QSignalSpy errors(model, &DhcpdLeasesModel::error);
    model->reload(TestFiles::dataPath("leases/dhcpd.leases.rewritten"));

    // A failed read leaves the rows as they were, since it would only have added to them.
    model->read(path);
    compareTables(tableOf(*model), ServerTable);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.takeFirst().at(0).toString(), message);

    // A failed reload empties the table: the rows would otherwise pass for the contents of the new
    // path. The takeFirst calls empty the spy, so each count stands for one attempt.
    model->reload(path);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.takeFirst().at(0).toString(), message);
}

// Without a path, read and reload use Dhcp::LeasesFile. A temporary directory is bound over the
// real one, so the test can first find no file there and then install fixtures under the default
// name.
void TestDhcpdLeasesModel::defaultFile()
{
    QTemporaryDir leasesDir;
    QVERIFY(PrivateMounts::bind(leasesDir.path(), Dhcp::LeasesDir));
    QSignalSpy errors(model, &DhcpdLeasesModel::error);

    model->read();
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.takeFirst().at(0).toString(),
             QStringLiteral("Unable to open file '%1' for read").arg(Dhcp::LeasesFile));

    const auto install = [](const char *fixture) {
        return TestFiles::writeAll(Dhcp::LeasesFile, TestFiles::readAll(TestFiles::dataPath(QLatin1String(fixture))));
    };
    QVERIFY(install("leases/dhcpd.leases.failover"));
    model->read();
    // The eight leases of the failover file are added to an empty table, since the failed read
    // before gave none. The reload after it then leaves only the four rows of the other fixture.
    QCOMPARE(model->rowCount(), 8);
    QVERIFY(install("leases/dhcpd.leases.appended"));
    model->reload();
    compareTables(tableOf(*model), ServerTable);
    QCOMPARE(errors.count(), 0);
    // Taken off before leasesDir goes out of scope and removes the directory that is bound there.
    QVERIFY(PrivateMounts::unmount(Dhcp::LeasesDir));
}

namespace {

// The end lies in 2036, so an active lease made here also shows as active, and a test may compare
// the state without regard to the present time.
QByteArray leaseBlock(const QByteArray &address, const QByteArray &host, const QByteArray &state = "active")
{
    return "lease " + address + " {\n  starts 5 2026/12/18 13:00:00;\n  ends 4 2036/12/18 13:10:00;\n"
        + "  binding state " + state + ";\n  hardware ethernet 02:00:5e:10:01:01;\n  client-hostname \"" + host
        + "\";\n}\n";
}

} // namespace

// An active lease of `address` that ends `seconds` from now.
static QByteArray activeLease(const QByteArray &address, qint64 seconds)
{
    // Lease files hold UTC, so the times are formatted from the UTC clock and not from the zone
    // set for the tests.
    const auto at = [](qint64 offset) {
        return QDateTime::currentDateTimeUtc()
            .addSecs(offset)
            .toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))
            .toLatin1();
    };
    return "lease " + address + " {\n  starts 0 " + at(-60) + ";\n  ends 0 " + at(seconds)
        + ";\n  binding state active;\n  hardware ethernet 02:00:5e:00:00:01;\n}\n";
}

void TestDhcpdLeasesModel::appendedLeaseEndsOnTime_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("staying");
    // The model already waits for an end an hour away. The appended lease ends after 2 seconds, so
    // the wait has to be shortened when the new bytes are read.
    QTest::newRow("an appended lease ends before every other")
        << activeLease("10.0.0.1", 3600) << activeLease("10.0.0.2", 2) << "10.0.0.2"
        << "10.0.0.1";
    QTest::newRow("the lease that was to end first is renewed")
        << activeLease("10.0.0.1", 2) + activeLease("10.0.0.2", 4) << activeLease("10.0.0.1", 3600) << "10.0.0.2"
        << "10.0.0.1";
}

// The row of a lease that ends changes then, however the lease came in.
void TestDhcpdLeasesModel::appendedLeaseEndsOnTime()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, appended);
    QFETCH(QString, ending);
    QFETCH(QString, staying);
    const QString path = writeFile(file);
    model->reload(path);
    QVERIFY(TestFiles::appendAll(path, appended));
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    model->reload(path);
    // Shows that the second load took the way for appended bytes, which is the one under test
    // here; a whole read would have given a reset.
    QCOMPARE(resets.count(), 0);
    const auto rowOf = [this](const QString &address) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, DhcpdLeasesModel::AddressColumn).data().toString() == address)
                return row;
        }
        return -1;
    };
    // Created after the second reload, so that only changes the model announces of its own accord
    // are counted.
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    // A change counts if its rectangle covers both the row of the ending lease and the state
    // column. The model may announce a single cell, a row or a larger range.
    const auto announced = [&] {
        const int row = rowOf(ending);
        for (const QList<QVariant> &change : qAsConst(changes)) {
            const QModelIndex first = change.at(0).toModelIndex();
            const QModelIndex last = change.at(1).toModelIndex();
            if (first.row() <= row && row <= last.row() && first.column() <= DhcpdLeasesModel::StateColumn
                && DhcpdLeasesModel::StateColumn <= last.column())
                return true;
        }
        return false;
    };
    // Runs the event loop while it waits, which the model needs to notice the end. The wait stops
    // at the first match; the 20 seconds are only a limit for slow machines.
    QTRY_VERIFY_WITH_TIMEOUT(announced(), 20000);
    QCOMPARE(model->index(rowOf(ending), DhcpdLeasesModel::StateColumn).data().toString(), QStringLiteral("expired"));
    QCOMPARE(model->index(rowOf(staying), DhcpdLeasesModel::StateColumn).data().toString(), QStringLiteral("active"));
}

void TestDhcpdLeasesModel::appendedBytesOnly_data()
{
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("changed");

    QTest::newRow("a new address") << leaseBlock("10.213.7.120", "new-one") << 1 << 0;
    QTest::newRow("a renewal of a shown address") << leaseBlock("10.213.7.101", "renamed") << 0 << 1;
    // Both blocks arrive in the same read, so the views hear of one new row, not of an insert
    // followed by a change.
    QTest::newRow("two blocks of one new address")
        << leaseBlock("10.213.7.121", "a") + leaseBlock("10.213.7.121", "b") << 1 << 0;
    // Sorts as a negative number, so the new row goes to the top and not to the end as with
    // 10.213.7.120.
    QTest::newRow("an address above 128.0.0.0") << leaseBlock("192.168.1.9", "high") << 1 << 0;
    // Neither the peer's state nor the comment makes a row, yet leasesChanged is still expected
    // once, as in the other cases.
    QTest::newRow("a failover state and a comment")
        << QByteArray("failover peer \"x\" state {\n  my state normal at 5 2026/12/18 12:44:03;\n}\n# note\n") << 0
        << 0;
}

// The server appends; the model reads the new bytes alone and tells the views
// row by row. What it shows equals a whole read of the file.
void TestDhcpdLeasesModel::appendedBytesOnly()
{
    QFETCH(QByteArray, appended);
    QFETCH(int, inserted);
    QFETCH(int, changed);

    const QString path = writeFile(TestFiles::readAll(TestFiles::dataPath("leases/dhcpd.leases.appended")));
    model->reload(path);
    QVERIFY(TestFiles::appendAll(path, appended));
    // The spies start after the first load, whose reset would otherwise be counted with the
    // signals of the second.
    ModelSignals spies(model);
    QSignalSpy leasesChanged(model, &DhcpdLeasesModel::leasesChanged);
    model->reload(path);
    QCOMPARE(spies.resets.count(), 0);
    QCOMPARE(spies.inserted.count(), inserted);
    QCOMPARE(spies.changed.count(), changed);
    QCOMPARE(spies.removed.count(), 0);
    QCOMPARE(leasesChanged.count(), 1);

    // A new model has no position to go on from and reads the file from the start, which makes it
    // the reference for the partial read.
    DhcpdLeasesModel whole;
    whole.reload(path);
    compareTables(tableOf(*model), tableOf(whole));

    // Nothing new: no signal at all.
    ModelSignals again(model);
    model->reload(path);
    QCOMPARE(again.resets.count() + again.inserted.count() + again.changed.count(), 0);
}

// A block caught half written is read again whole once the server finished it.
void TestDhcpdLeasesModel::blockWrittenInTwoParts()
{
    const QString path = writeFile(TestFiles::readAll(TestFiles::dataPath("leases/dhcpd.leases.rewritten")));
    model->reload(path);
    const QByteArray block = leaseBlock("10.213.7.130", "late");
    // The first part ends after the times and before the state. Reading it must give no row with
    // an empty state, and the model must come back to the start of the block, not to the end of
    // the file it saw.
    const int cut = block.indexOf("binding");
    QVERIFY(TestFiles::appendAll(path, block.left(cut)));
    ModelSignals spies(model);
    model->reload(path);
    QCOMPARE(model->rowCount(), 4);
    QVERIFY(TestFiles::appendAll(path, block.mid(cut)));
    model->reload(path);
    // Counted over both reloads: the half block gives no signal for a row, and the finished one
    // gives a single insert.
    QCOMPARE(spies.resets.count(), 0);
    QCOMPARE(spies.inserted.count(), 1);
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->index(4, DhcpdLeasesModel::HostNameColumn).data().toString(), QStringLiteral("late"));
    QCOMPARE(model->index(4, DhcpdLeasesModel::StateColumn).data().toString(), QStringLiteral("active"));
}

void TestDhcpdLeasesModel::wholeReadAfter_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("truncated") << "truncate";
    QTest::newRow("rewritten: a new file renamed over it, the old one kept as a link") << "rename";
    // Here the file is the same and has grown, just as after an append; only the bytes before the
    // old end tell that it is not one.
    QTest::newRow("the last bytes read changed, then grown") << "overwrite";
}

void TestDhcpdLeasesModel::wholeReadAfter()
{
    QFETCH(QString, change);
    const QByteArray original = TestFiles::readAll(TestFiles::dataPath("leases/dhcpd.leases.appended"));
    const QString path = writeFile(original);
    model->reload(path);
    QByteArray now;
    if (change == QLatin1String("truncate")) {
        // Cuts at the first block of the last address, so the file becomes shorter than the
        // position the model had reached, and that lease must vanish.
        now = original.left(original.indexOf("lease 10.213.7.103"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(now.size()));
    } else if (change == QLatin1String("rename")) {
        // The new file ends in an extra block, so the outcome differs from the old table in more
        // than its order.
        now = TestFiles::readAll(TestFiles::dataPath("leases/dhcpd.leases.rewritten")) + leaseBlock("10.1.1.1", "x");
        const QString fresh = path + QStringLiteral(".new");
        QVERIFY(TestFiles::writeAll(fresh, now));
        QVERIFY(QFile::link(path, path + QStringLiteral("~")) || QFile::exists(path + QStringLiteral("~")));
        QVERIFY(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0);
    } else {
        // The comment line is exactly 8 bytes long and takes the place of the last 8. The old
        // length is kept up to there, and the new block starts just where an append would.
        now = original.left(original.size() - 8) + "# other\n" + leaseBlock("10.1.1.2", "y");
        QFile file(path);
        // Opening for reading and writing does not cut the file, and the write starts at its
        // beginning, so the same file is changed in place.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write(now) == now.size());
    }
    ModelSignals spies(model);
    model->reload(path);
    // All three changes must lead to one whole read. Going on from the old position would keep
    // leases that are gone or start within a block.
    QCOMPARE(spies.resets.count(), 1);
    DhcpdLeasesModel whole;
    whole.reload(path);
    compareTables(tableOf(*model), tableOf(whole));
    QVERIFY(model->rowCount() > 0);
}

// A file large enough to be read on several threads gives the rows a single
// pass of the parser gives, later blocks of an address winning across pieces.
// Few blocks, each made long by a `set` line, keep the tests quick under
// the sanitizers: the size decides how many threads read the file.
QByteArray severalThreadsFile()
{
    const QByteArray padding = "  set note = \"" + QByteArray(1100, 'x') + "\";\n";
    // Turns the number into the last two bytes of the address: 300 becomes 10.0.1.44. The
    // addresses rise with the number, so block i is also row i of the table.
    const auto address = [](int i) -> QByteArray {
        return "10.0." + QByteArray::number(i / 256 % 256) + '.' + QByteArray::number(i % 256);
    };
    QByteArray content = "authoring-byte-order little-endian;\n";
    // Room for the whole file at once, so that it is not copied again and again while it grows.
    content.reserve(12 * 1024 * 1024);
    for (int i = 0; i < 9000; ++i) {
        content += "lease " + address(i) + " {\n  ends never;\n  binding state active;\n";
        content += padding;
        content += "  client-hostname \"host-" + QByteArray::number(i) + "\";\n}\n";
    }
    content += "failover peer \"p\" state {\n  my state normal at 5 2026/12/18 12:44:03;\n}\n";
    // Every seventh address gets a second block at the very end, far from its first. If the file
    // is divided, the two fall into different pieces, and the later one must still win.
    for (int i = 0; i < 9000; i += 7)
        content += "lease " + address(i) + " {\n  binding state expired;\n}\n";
    return content;
}

void TestDhcpdLeasesModel::largeFileOnSeveralThreads()
{
    // The tester's walk over every row of so large a table takes many seconds.
    delete tester;
    tester = nullptr;
    const QByteArray content = severalThreadsFile();
    QVERIFY(content.size() > 10 * 1024 * 1024);
    // One parser fed with the whole content gives the reference; it makes no use of threads.
    DhcpdLeasesParser parser;
    parser.feed(content.constData(), size_t(content.size()));
    parser.finish();
    const std::vector<DhcpdLeasesParser::Lease> expected = parser.leases();

    const QString path = writeFile(content);
    model->reload(path);
    QCOMPARE(model->rowCount(), int(expected.size()));
    // Remembers the first differing row and stops, so there is one comparison to report and not
    // thousands. Address, host name and state are compared by value, which is quicker than by the
    // text of all cells.
    int differing = -1;
    for (int row = 0; row < model->rowCount() && differing < 0; ++row) {
        const DhcpdLeasesParser::Lease &lease = expected[size_t(row)];
        const QString host = model->index(row, DhcpdLeasesModel::HostNameColumn).data().toString();
        if (model->leaseAddress(row) != quint32(lease.key)
            || host != QLatin1String(lease.hostName.data(), int(lease.hostName.size()))
            || model->leaseBinding(row, QDateTime::currentSecsSinceEpoch())
                != DhcpdLeasesModel::bindingOf(QString::fromLatin1(lease.state.data(), int(lease.state.size()))))
            differing = row;
    }
    QCOMPARE(differing, -1);
    QCOMPARE(model->index(7, DhcpdLeasesModel::StateColumn).data().toString(), QStringLiteral("expired"));
    // The later block has no host name. It replaces the earlier one whole, so "host-7" must not
    // shine through. Row 8 is no multiple of 7 and keeps its only block.
    QCOMPARE(model->index(7, DhcpdLeasesModel::HostNameColumn).data().toString(), QString());
    QCOMPARE(model->index(8, DhcpdLeasesModel::StateColumn).data().toString(), QStringLiteral("active"));
    QCOMPARE(model->failoverPeers().size(), 1);

    // Read from where the threads left off: an appended block is a single insert.
    QVERIFY(TestFiles::appendAll(path, leaseBlock("10.250.0.1", "appended")));
    ModelSignals spies(model);
    model->reload(path);
    QCOMPARE(spies.resets.count(), 0);
    // Had the position after the threaded read been wrong, the model would have read the file
    // again or missed the block.
    QCOMPARE(spies.inserted.count(), 1);
}

void TestDhcpdLeasesModel::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("addresses");

    QTest::newRow("address, numeric") << int(DhcpdLeasesModel::AddressColumn) << int(Qt::AscendingOrder)
                                      << QStringList{"9.0.0.1", "10.0.0.2", "10.0.0.10", "192.168.0.1"};
    QTest::newRow("address, descending") << int(DhcpdLeasesModel::AddressColumn) << int(Qt::DescendingOrder)
                                         << QStringList{"192.168.0.1", "10.0.0.10", "10.0.0.2", "9.0.0.1"};
    // Ignoring case gives alpha, Bravo, charlie, Delta. By character code the two capital names
    // would come first.
    QTest::newRow("host name, ignoring case") << int(DhcpdLeasesModel::HostNameColumn) << int(Qt::AscendingOrder)
                                              << QStringList{"10.0.0.10", "192.168.0.1", "10.0.0.2", "9.0.0.1"};
    // The ends run from 2026 over January 5 and 6 to January 7, 2036.
    QTest::newRow("end time, by time not text") << int(DhcpdLeasesModel::EndColumn) << int(Qt::AscendingOrder)
                                                << QStringList{"10.0.0.2", "9.0.0.1", "192.168.0.1", "10.0.0.10"};
    QTest::newRow("binding state, equal ones by address")
        << int(DhcpdLeasesModel::StateColumn) << int(Qt::AscendingOrder)
        << QStringList{"9.0.0.1", "10.0.0.10", "192.168.0.1", "10.0.0.2"};
    QTest::newRow("unsorted: the signed order")
        << -1 << int(Qt::AscendingOrder) << QStringList{"192.168.0.1", "9.0.0.1", "10.0.0.2", "10.0.0.10"};
}

QByteArray sortFixture()
{
    // The arguments are address, host name, end and state. The four blocks are chosen so that each
    // sorted column gives a different order of addresses.
    const auto block = [](const char *address, const char *host, const char *ends, const char *state) -> QByteArray {
        return QByteArray("lease ") + address + " {\n  starts 5 2026/12/18 12:00:00;\n  ends " + ends
            + ";\n  binding state " + state + ";\n  hardware ethernet 02:00:5e:10:01:01;\n  client-hostname \"" + host
            + "\";\n}\n";
    };
    // "12/18/26" sorts after "1/5/36" as text; the end times are in another
    // order. The active ones end in years to come.
    return block("10.0.0.10", "alpha", "1 2036/01/07 00:00:00", "active")
        + block("9.0.0.1", "Delta", "6 2036/01/05 13:00:00", "active")
        + block("192.168.0.1", "Bravo", "0 2036/01/06 09:00:00", "active")
        + block("10.0.0.2", "charlie", "5 2026/12/18 12:30:00", "free");
}

void TestDhcpdLeasesModel::sorting()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, addresses);
    model->reload(writeFile(sortFixture()));
    const QPersistentModelIndex bravo = model->index(0, DhcpdLeasesModel::HostNameColumn);
    QCOMPARE(bravo.data().toString(), QStringLiteral("Bravo"));
    model->sort(column, Qt::SortOrder(order));
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, DhcpdLeasesModel::AddressColumn).data().toString();
    QCOMPARE(shown, addresses);
    QCOMPARE(bravo.data().toString(), QStringLiteral("Bravo"));
}

// With the rows sorted, an appended lease lands in its place and a changed one moves.
void TestDhcpdLeasesModel::sortedRowsFollowAppends()
{
    const QString path = writeFile(sortFixture());
    model->reload(path);
    model->sort(DhcpdLeasesModel::HostNameColumn, Qt::AscendingOrder);
    QVERIFY(TestFiles::appendAll(path, leaseBlock("10.9.9.9", "bob") + leaseBlock("9.0.0.1", "aardvark")));
    ModelSignals spies(model);
    model->reload(path);
    // The move must come without a reset, which would cost the views their selection and scroll
    // position.
    QCOMPARE(spies.resets.count(), 0);
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, DhcpdLeasesModel::HostNameColumn).data().toString();
    QCOMPARE(names, QStringList({"aardvark", "alpha", "bob", "Bravo", "charlie"}));
}

void TestDhcpdLeasesModel::vendorColumn()
{
    // The lines cover a plain entry, a name that holds a comma and is therefore quoted, and an
    // entry with a prefix of seven hex digits, which must not be taken for one of six.
    const QString csv = writeFile("Registry,Assignment,Organization Name,Organization Address\n"
                                  "MA-L,02005E,Example Maker,Somewhere 1 XX\n"
                                  "MA-L,F4BD9E,\"Cisco Systems, Inc\",80 West Tasman Drive San Jose CA US 94568 \n"
                                  "MA-M,F4BD9E1,Not A Prefix Of Three Bytes,\n");
    const OuiRegistry registry(csv);
    QCOMPARE(registry.vendor(QStringLiteral("02:00:5e:10:01:01")), QStringLiteral("Example Maker"));
    // Dashes work as well as colons between the bytes, but digits without separators find no
    // vendor, even though the prefix F4BD9E is listed.
    QCOMPARE(registry.vendor(QStringLiteral("F4-BD-9E-00-00-01")), QStringLiteral("Cisco Systems, Inc"));
    QCOMPARE(registry.vendor(QStringLiteral("00:11:22:33:44:55")), QString());
    QCOMPARE(registry.vendor(QStringLiteral("f4bd9e000001")), QString());

    model->setVendorRegistry(&registry);
    model->reload(TestFiles::dataPath("leases/dhcpd.leases.rewritten"));
    QCOMPARE(model->headerData(DhcpdLeasesModel::VendorColumn, Qt::Horizontal).toString(), QStringLiteral("Vendor"));
    QCOMPARE(model->index(0, DhcpdLeasesModel::VendorColumn).data().toString(), QStringLiteral("Example Maker"));

    const OuiRegistry missing(dir.filePath(QStringLiteral("no-ieee-data.csv")));
    // A registry whose file does not exist knows no vendors and is no error. The cell changes at
    // once, without another reload.
    model->setVendorRegistry(&missing);
    QCOMPARE(model->index(0, DhcpdLeasesModel::VendorColumn).data().toString(), QString());
}

void TestDhcpdLeasesModel::endTimeToolTip_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("text");
    // The units are cut off, not rounded: 725 seconds are 12 minutes. The text uses a single unit,
    // the largest one that fits, so 7300 seconds are 2 hours and 3 days and 10 seconds are 3 days.
    QTest::newRow("12 minutes ahead") << qint64(12 * 60 + 5) << "in 12 min";
    QTest::newRow("2 hours ago") << qint64(-2 * 3600 - 100) << "2 h ago";
    QTest::newRow("seconds") << qint64(-40) << "40 s ago";
    QTest::newRow("days") << qint64(3 * 86400 + 10) << "in 3 d";
}

void TestDhcpdLeasesModel::endTimeToolTip()
{
    QFETCH(qint64, offset);
    QFETCH(QString, text);
    // With both times passed in, the text does not depend on the clock and can be compared
    // exactly.
    const qint64 now = 1797600000;
    QCOMPARE(DhcpdLeasesModel::relativeTime(now + offset, now), text);

    model->reload(TestFiles::dataPath("leases/dhcpd.leases.rewritten"));
    const QString tip = model->index(0, DhcpdLeasesModel::EndColumn).data(Qt::ToolTipRole).toString();
    // The tooltip of the cell is measured from the present time, so only its form can be checked.
    // The start column has none.
    QVERIFY2(tip.endsWith(QLatin1String(" ago")) || tip.startsWith(QLatin1String("in ")), qPrintable(tip));
    QVERIFY(!model->index(0, DhcpdLeasesModel::StartColumn).data(Qt::ToolTipRole).isValid());
}

void TestDhcpdLeasesModel::longCellsShortened_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("shortened");

    // A name of exactly the limit is shown whole; the first one to be cut has one character more.
    QTest::newRow("as long as shown") << int(DhcpdLeasesModel::MaxShownLength) << false;
    QTest::newRow("one more") << DhcpdLeasesModel::MaxShownLength + 1 << true;
    QTest::newRow("a megabyte") << 1024 * 1024 << true;
}

// The table shows the start of a long host name; the tooltip and the edit
// role give all of it.
void TestDhcpdLeasesModel::longCellsShortened()
{
    QFETCH(int, length);
    QFETCH(bool, shortened);

    // The last letter differs from the others, so a text that lacks only its end is not taken for
    // the whole name.
    const QString name = QString(length - 1, QLatin1Char('h')) + QLatin1Char('z');
    model->reload(writeFile(
        edited("leases/dhcpd.leases.rewritten", {"\"bench-alpha\"", QByteArray("\"" + name.toLatin1() + "\"")})));
    const QModelIndex host = model->index(0, DhcpdLeasesModel::HostNameColumn);
    QCOMPARE(host.data(Qt::EditRole).toString(), name);
    if (!shortened) {
        QCOMPARE(host.data().toString(), name);
        QVERIFY(!host.data(Qt::ToolTipRole).isValid());
        return;
    }
    // The limit counts the characters of the name. The ellipsis comes on top, so a shortened cell
    // is one character longer than the limit.
    QCOMPARE(host.data().toString(), name.left(DhcpdLeasesModel::MaxShownLength) + QChar(0x2026));
    QCOMPARE(host.data(Qt::ToolTipRole).toString(), name);
}

void TestDhcpdLeasesModel::failoverPeers()
{
    model->reload(TestFiles::dataPath("leases/dhcpd.leases.failover"));
    QCOMPARE(model->failoverPeers().size(), 1);
    const DhcpdLeasesModel::FailoverPeer peer = model->failoverPeers().first();
    QCOMPARE(peer.name, QStringLiteral("bench-fo"));
    QCOMPARE(peer.myState, QStringLiteral("normal"));
    QCOMPARE(peer.partnerState, QStringLiteral("normal"));
    QCOMPARE(peer.mySince, qint64(1797597843)); // 2026/12/18 12:44:03 UTC
    QCOMPARE(peer.partnerSince, peer.mySince);
    // A file without peers must clear those of the file before.
    model->reload(TestFiles::dataPath("leases/dhcpd.leases.rewritten"));
    QVERIFY(model->failoverPeers().isEmpty());

    // Names apart in their bytes are two peers, even where they show alike.
    const QByteArray alike = "failover peer \"fo\xff\" state {\n  my state normal;\n}\n"
                             "failover peer \"fo\xfe\" state {\n  my state recover;\n}\n"
                             "failover peer \"fo\xff\" state {\n  my state shutdown;\n}\n";
    // The third block has the same name bytes as the first and replaces its state but keeps its
    // place in the list: the first peer ends as shutdown, the second as recover. Neither byte is
    // valid UTF-8, so names compared after decoding could fall together.
    model->reload(writeFile(alike));
    QCOMPARE(model->failoverPeers().size(), 2);
    QCOMPARE(model->failoverPeers().at(0).myState, QStringLiteral("shutdown"));
    QCOMPARE(model->failoverPeers().at(1).myState, QStringLiteral("recover"));
}

void TestDhcpdLeasesModel::backgroundRead_data()
{
    QTest::addColumn<QByteArray>("content");
    // Covers repeated blocks, peers and both ways to write a time; the two cases below add a file
    // for several threads and one with nothing in it.
    for (const char *fixture : {"rewritten", "appended", "failover", "client-names", "epoch"}) {
        const QString name = QStringLiteral("leases/dhcpd.leases.") + QLatin1String(fixture);
        QTest::newRow(fixture) << TestFiles::readAll(TestFiles::dataPath(name));
    }
    QTest::newRow("read on several threads") << severalThreadsFile();
    QTest::newRow("empty") << QByteArray();
}

// The rows, peers and the place to go on from are those of a read that waits.
void TestDhcpdLeasesModel::backgroundRead()
{
    QFETCH(QByteArray, content);
    // The shift binds more tightly than the comparison, so the limit is 1048576 bytes.
    if (content.size() > 1 << 20) { // the tester's walk over so many rows takes long
        delete tester;
        tester = nullptr;
    }
    const QString path = writeFile(content);
    DhcpdLeasesModel waited;
    waited.reload(path);

    ModelSignals spies(model);
    QSignalSpy changes(model, &DhcpdLeasesModel::leasesChanged);
    model->readInBackground(path);
    // The call returns before the rows are there. The table stays empty until the event loop runs,
    // since the result is taken over in the model's own thread.
    QVERIFY(model->isReading());
    QCOMPARE(model->rowCount(), 0);
    // Lets the event loop run until the rows arrive. The reset is expected for the empty file as
    // well, because it marks the end of the read.
    QTRY_COMPARE(spies.resets.count(), 1);
    QVERIFY(!model->isReading());
    QCOMPARE(changes.count(), 1);
    compareTables(tableOf(*model), tableOf(waited));
    QCOMPARE(model->failoverPeers().size(), waited.failoverPeers().size());
    for (int i = 0; i < waited.failoverPeers().size(); ++i)
        QCOMPARE(model->failoverPeers().at(i).myState, waited.failoverPeers().at(i).myState);

    QVERIFY(TestFiles::appendAll(path, leaseBlock("10.250.0.1", "appended")));
    // The background read must also leave behind the position it reached: the appended block comes
    // as one insert, and the count of resets stays at 1.
    model->reload(path);
    QCOMPARE(spies.resets.count(), 1);
    QCOMPARE(spies.inserted.count(), 1);
    waited.reload(path);
    compareTables(tableOf(*model), tableOf(waited));
}

void TestDhcpdLeasesModel::backgroundReadOfUnreadableFile()
{
    const QString path = dir.filePath(QStringLiteral("missing.leases"));
    QSignalSpy errors(model, &DhcpdLeasesModel::error);
    model->readInBackground(path);
    // The error is reported from the event loop, not from within the call. Afterwards the model
    // must no longer count as reading, or it would wait for a result that never comes.
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.takeFirst().at(0).toString(), QStringLiteral("Unable to open file '%1' for read").arg(path));
    QVERIFY(!model->isReading());
    QCOMPARE(model->rowCount(), 0);
}

// A read that must show the rows now takes those of the read under way.
void TestDhcpdLeasesModel::reloadWaitsForBackgroundRead()
{
    delete tester;
    tester = nullptr;
    const QString path = writeFile(severalThreadsFile());
    QVERIFY(TestFiles::appendAll(path, leaseBlock("10.250.0.1", "appended")));
    DhcpdLeasesModel waited;
    waited.reload(path);
    ModelSignals spies(model);
    model->readInBackground(path);
    // Called while the read is still under way. When it returns the rows must be complete and the
    // model idle, without any turn of the event loop.
    model->reload(path);
    QVERIFY(!model->isReading());
    compareTables(tableOf(*model), tableOf(waited));
    // Gives a result that may still be queued the chance to arrive. It must not be taken over a
    // second time, hence one reset in all.
    QCoreApplication::processEvents();
    QCOMPARE(spies.resets.count(), 1);
    QCOMPARE(model->rowCount(), waited.rowCount());
}

void TestDhcpdLeasesModel::destroyedWhileReading()
{
    const QString path = writeFile(severalThreadsFile());
    auto reading = std::make_unique<DhcpdLeasesModel>();
    QSignalSpy resets(reading.get(), &QAbstractItemModel::modelReset);
    reading->readInBackground(path);
    // Destroys the model in the middle of its read. Running the event loop afterwards would
    // deliver anything still addressed to it; no reset may come and nothing may crash.
    reading.reset();
    QCoreApplication::processEvents();
    QCOMPARE(resets.count(), 0);
}

void TestDhcpdLeasesModel::sortChosenBeforeRead_data()
{
    // The same cases and the same expected orders, so choosing the order before or after the read
    // makes no difference to the rows.
    sorting_data();
}

// The window picks the order of its table before the file is read.
void TestDhcpdLeasesModel::sortChosenBeforeRead()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, addresses);
    // The table is still empty here. The model has to keep the column and order and apply them
    // when the rows arrive from the background.
    model->sort(column, Qt::SortOrder(order));
    const QString path = writeFile(sortFixture());
    model->readInBackground(path);
    QTRY_VERIFY(!model->isReading());
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, DhcpdLeasesModel::AddressColumn).data().toString();
    QCOMPARE(shown, addresses);
}

// Written out instead of using a Qt Test macro, so that the zone is set before the application
// object exists and before any date is converted. The application object supplies the event loop
// that the background reads and the timed changes need. The return value is not zero when a test
// fails.
int main(int argc, char *argv[])
{
    // Lease files hold UTC; show them in a zone with an offset and summer time.
    setTimeZone(TestZone);
    QCoreApplication app(argc, argv);
    QLocale::setDefault(TestLocale);
    TestDhcpdLeasesModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dhcpdleasesmodel.moc"
