/*
 * Checks how DhcpdLeasesModel and DhcpdLeasesParser read the leases of dhcpd -6: addresses,
 * delegated prefixes, DUIDs and IAIDs. Most tests take a server-written fixture or blocks built
 * here, write them to a temporary file, load that into the model and compare the table shown with
 * rows spelled out in full. The expected times hold only for the time zone and locale that
 * initTestCase sets before the first test. A fresh model and model tester surround every test row,
 * and the appending and rewriting tests load the same path twice to see which signals the second
 * load gives. Two tests call the parser directly to compare fields and bytes.
 */
#include "leases/dhcpdleasesmodel.h"
#include "leases/dhcpdleasesparser.h"
#include "modelsignals.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <time.h>

using Table = QVector<QStringList>;

namespace {

// The columns a row of dhcpd6.leases fills, in this order.
const QVector<int> Columns{DhcpdLeasesModel::AddressColumn, DhcpdLeasesModel::MacColumn,
                           DhcpdLeasesModel::StateColumn,   DhcpdLeasesModel::StartColumn,
                           DhcpdLeasesModel::EndColumn,     DhcpdLeasesModel::ProtocolColumn,
                           DhcpdLeasesModel::DuidColumn,    DhcpdLeasesModel::IaidColumn};

// Written by dhcpd -6 for clients with DUID-LL of 02:00:5e:10:00:0a and on:
// an address each, a temporary one, a delegated prefix, one released. The
// IAIDs are those the server logged ("iaid = 1578106890"). The leases ended
// that morning: the active ones show as expired.
const QStringList Row107{"2001:db8:1::107",
                         "02:00:5e:10:00:0a",
                         "expired",
                         "12/19/26 7:19:59 AM CET",
                         "12/19/26 7:29:59 AM CET",
                         "IPv6",
                         "00:03:00:01:02:00:5e:10:00:0a",
                         "1578106890"};
const QStringList Row13b{"2001:db8:1::13b",
                         "02:00:5e:10:00:0b",
                         "expired",
                         "12/19/26 7:20:01 AM CET",
                         "12/19/26 7:30:01 AM CET",
                         "IPv6",
                         "00:03:00:01:02:00:5e:10:00:0b",
                         "1578106891"};
const QStringList Row152{"2001:db8:1::152",
                         "02:00:5e:10:00:0d",
                         "released",
                         "12/19/26 7:20:11 AM CET",
                         "12/19/26 7:30:10 AM CET",
                         "IPv6",
                         "00:03:00:01:02:00:5e:10:00:0d",
                         "1578106893"};
// Same DUID and IAID as Row13b: one client holds both a lasting and a temporary address, so
// neither value identifies a row. Only the address does.
const QStringList RowTemporary{"2001:db8:1:0:1917:bacd:85d3:8318",
                               "02:00:5e:10:00:0b",
                               "expired",
                               "12/19/26 7:20:04 AM CET",
                               "12/19/26 7:30:04 AM CET",
                               "IPv6",
                               "00:03:00:01:02:00:5e:10:00:0b",
                               "1578106891"};
const QStringList RowPrefix{"2001:db8:1ff::/56",
                            "02:00:5e:10:00:0c",
                            "expired",
                            "12/19/26 7:20:07 AM CET",
                            "12/19/26 7:30:07 AM CET",
                            "IPv6",
                            "00:03:00:01:02:00:5e:10:00:0c",
                            "1578106892"};
const QStringList Row184{"2001:db8:1::184",
                         "02:00:5e:10:00:0e",
                         "expired",
                         "12/19/26 7:20:16 AM CET",
                         "12/19/26 7:30:16 AM CET",
                         "IPv6",
                         "00:03:00:01:02:00:5e:10:00:0e",
                         "1578106894"};

// Works on a copy of the row, so the shared constants stay as they are. The column is a model
// column and is looked up in Columns, because the rows here skip some of the model's columns; a
// column missing from Columns would give index -1.
QStringList with(QStringList row, int column, const QString &value)
{
    row[Columns.indexOf(column)] = value;
    return row;
}

Table tableOf(const QAbstractItemModel &model)
{
    Table table;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList texts;
        for (const int column : Columns)
            texts << model.index(row, column).data().toString();
        table << texts;
    }
    return table;
}

// Compares the rows before the sizes, so that a failure names the first differing row and not just
// two counts. QCOMPARE returns from this helper alone: the failure is recorded, but the calling
// test runs on.
void compareTables(const Table &actual, const Table &expected)
{
    for (int row = 0; row < qMin(actual.size(), expected.size()); ++row)
        QCOMPARE(actual.at(row), expected.at(row));
    QCOMPARE(actual.size(), expected.size());
}

QByteArray fixture(const char *name)
{
    return TestFiles::readAll(TestFiles::dataPath(QStringLiteral("leases/dhcpd6.leases.") + QLatin1String(name)));
}

// The iaid is passed as the file writes it, with its octal escapes, and forms the first four bytes
// of the key; the DUID 00:03:00:01:02:00:5e:10:00:3f follows. The lease ends 600 seconds after
// cltt, which agrees with max-life.
QByteArray naBlock(const QByteArray &iaid, const QByteArray &address, const QByteArray &state = "active")
{
    return "ia-na \"" + iaid + "\\000\\003\\000\\001\\002\\000^\\020\\000\\077\" {\n  cltt 6 2026/12/19 07:00:00;\n"
        + "  iaaddr " + address + " {\n    binding state " + state
        + ";\n    preferred-life 375;\n    max-life 600;\n    ends 6 2026/12/19 07:10:00;\n  }\n}\n";
}

} // namespace

// Qt Test calls init and cleanup around each row of a data table, not just once per test function,
// so no rows or signals carry over from one case to the next. Only dir and fileCount last for the
// whole run.
class TestDhcpd6Leases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void serverFiles_data();
    void serverFiles();
    void editedFiles_data();
    void editedFiles();
    void parsedInPieces_data();
    void parsedInPieces();
    void quotedBytes_data();
    void quotedBytes();
    void appendedBytesOnly_data();
    void appendedBytesOnly();
    void rewrittenFileReadWhole();
    void severalThreadsKeepTheByteOrder();
    void sortedByAddressAfterIpv4();
    void addressForms_data();
    void addressForms();

private:
    QString writeFile(const QByteArray &content);

    QTemporaryDir dir;
    DhcpdLeasesModel *model = nullptr;
    QAbstractItemModelTester *tester = nullptr;
    // Counts across all tests, since they share one directory: a new number for each file keeps a
    // later test from overwriting or appending to an earlier one's file.
    int fileCount = 0;
};

void TestDhcpd6Leases::initTestCase()
{
    // A zone rule written out in full needs no zone database on the machine. It puts winter time
    // one hour ahead of UTC, so an end of 06:29:59 in the file must show as 7:29:59 AM CET.
    // Without tzset the C library could go on using the zone it read earlier.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestDhcpd6Leases::init()
{
    model = new DhcpdLeasesModel;
    tester = new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The tester is connected to the model and goes first. A test that drops the tester early must set
// the pointer to null, which makes the delete here do nothing.
void TestDhcpd6Leases::cleanup()
{
    delete tester;
    delete model;
}

QString TestDhcpd6Leases::writeFile(const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("dhcpd6.leases.%1").arg(++fileCount));
    // qFail records the failure but does not leave the calling test, so the path is returned in
    // either case.
    if (!TestFiles::writeAll(path, content))
        QTest::qFail(qPrintable("cannot write " + path), __FILE__, __LINE__);
    return path;
}

// The rows are expected in rising numeric order of the address, not in file order: 2001:db8:1::152
// comes before 2001:db8:1:0:1917:..., whose fifth group is no longer zero, and 2001:db8:1ff:: has
// the highest third group.
void TestDhcpd6Leases::serverFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Table>("expected");
    QTest::newRow("served: the released address's last block wins")
        << "released" << Table{Row107, Row13b, Row152, RowTemporary, RowPrefix};
    QTest::newRow("rewritten on restart: the released lease is gone")
        << "rewritten" << Table{Row107, Row13b, RowTemporary, RowPrefix};
    QTest::newRow("appended after the restart") << "appended" << Table{Row107, Row13b, Row184, RowTemporary, RowPrefix};
}

void TestDhcpd6Leases::serverFiles()
{
    QFETCH(QString, name);
    QFETCH(Table, expected);
    QSignalSpy errors(model, &DhcpdLeasesModel::error);
    model->reload(TestFiles::dataPath(QStringLiteral("leases/dhcpd6.leases.") + name));
    compareTables(tableOf(*model), expected);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(model->index(0, 0).data(DhcpdLeasesModel::Ipv6Role).toBool(), true);
    // The first row is 2001:db8:1::107, whose block says active but whose end has passed. The role
    // gives the state as shown, not the word in the file.
    QCOMPARE(model->index(0, 0).data(DhcpdLeasesModel::BindingRole).toInt(), int(DhcpdLeasesModel::Expired));
}

void TestDhcpd6Leases::editedFiles_data()
{
    QTest::addColumn<QByteArrayList>("replacements");
    QTest::addColumn<Table>("expected");

    // The key's first four bytes are 0a 00 10 5e. Read little-endian they make 0x5e10000a, or
    // 1578106890, as in Row107; read big-endian they make 0x0a00105e, or 167776350, as the first
    // case below expects.
    const QByteArray ia107 = "ia-na \"\\012\\000\\020^\\000\\003\\000\\001\\002\\000^\\020\\000\\012\" {";
    QTest::newRow("big-endian IAIDs") << QByteArrayList{"little-endian;", "big-endian;"}
                                      << Table{with(Row107, DhcpdLeasesModel::IaidColumn, "167776350"),
                                               with(Row13b, DhcpdLeasesModel::IaidColumn, "184553566"),
                                               with(Row152, DhcpdLeasesModel::IaidColumn, "218107998"),
                                               with(RowTemporary, DhcpdLeasesModel::IaidColumn, "184553566"),
                                               with(RowPrefix, DhcpdLeasesModel::IaidColumn, "201330782")};
    // The added block has no end time of its own, so its end shows as a single blank. Its start
    // still equals that of Row107, because cltt belongs to the IA around both addresses. It sorts
    // first since fe is below 107.
    QTest::newRow("two addresses in one IA")
        << QByteArrayList{"  iaaddr 2001:db8:1::107 {",
                          "  iaaddr 2001:db8:1::fe {\n    binding state expired;\n  }\n  iaaddr 2001:db8:1::107 {"}
        << Table{with(with(with(with(Row107, DhcpdLeasesModel::AddressColumn, "2001:db8:1::fe"),
                                DhcpdLeasesModel::StateColumn, "expired"),
                           DhcpdLeasesModel::EndColumn, " "),
                      DhcpdLeasesModel::StartColumn, "12/19/26 7:19:59 AM CET"),
                 Row107,
                 Row13b,
                 Row152,
                 RowTemporary,
                 RowPrefix};
    // A DUID of type 2 holds an enterprise number and an identifier, so the MAC column must stay
    // empty. The escapes \011 and \277 show as 09 and bf, and the plain letters abc as 61:62:63.
    QTest::newRow("a DUID-EN names no hardware address")
        << QByteArrayList{ia107, "ia-na \"\\012\\000\\020^\\000\\002\\000\\000\\011\\277abc\" {"}
        << Table{with(with(Row107, DhcpdLeasesModel::MacColumn, ""), DhcpdLeasesModel::DuidColumn,
                      "00:02:00:00:09:bf:61:62:63"),
                 Row13b, Row152, RowTemporary, RowPrefix};
    // After the four IAID bytes the key holds an escaped quote and an escaped backslash, which
    // show as 22:5c. A reader that took the escaped quote for the end of the key would lose both.
    QTest::newRow("an escaped quote in the key")
        << QByteArrayList{ia107, "ia-na \"\\012\\000\\020^\\\"\\\\\" {"}
        << Table{with(with(Row107, DhcpdLeasesModel::MacColumn, ""), DhcpdLeasesModel::DuidColumn, "22:5c"), Row13b,
                 Row152, RowTemporary, RowPrefix};
    // One byte cannot hold an IAID, so both IAID and DUID stay empty, but the address is still a
    // lease and keeps its row, state and times.
    QTest::newRow("a key shorter than an IAID")
        << QByteArrayList{ia107, "ia-na \"\\012\" {"}
        << Table{with(with(with(Row107, DhcpdLeasesModel::MacColumn, ""), DhcpdLeasesModel::DuidColumn, ""),
                      DhcpdLeasesModel::IaidColumn, ""),
                 Row13b, Row152, RowTemporary, RowPrefix};
    // Two traps in one: the brace inside the string must not count, and the one that closes the
    // nested block must not close the address. Otherwise the released state after them would be
    // lost.
    QTest::newRow("a nested block inside the address is no end of it")
        << QByteArrayList{"    binding state released;",
                          "    on expiry {\n      set x = \"}\";\n    }\n    binding state released;"}
        << Table{Row107, Row13b, Row152, RowTemporary, RowPrefix};
    // The keyword must suit the kind of IA around it. Swapping the two keywords removes exactly
    // the two rows concerned and leaves the other three.
    QTest::newRow("a prefix inside ia-na and an address inside ia-pd are no leases")
        << QByteArrayList{"iaaddr 2001:db8:1::107 {", "iaprefix 2001:db8:1::/64 {", "iaprefix 2001:db8:1ff::/56 {",
                          "iaaddr 2001:db8:1ff:: {"}
        << Table{Row13b, Row152, RowTemporary};
    // Three ways to be refused: a letter that is no hex digit, a prefix length above 128, and an
    // IPv4 address after iaaddr. The rows for 107, the prefix and 13b disappear; the rest of the
    // file is still read.
    QTest::newRow("addresses the server would not write")
        << QByteArrayList{"iaaddr 2001:db8:1::107 {", "iaaddr 2001:db8:1::10x {", "2001:db8:1ff::/56",
                          "2001:db8:1ff::/129",       "iaaddr 2001:db8:1::13b {", "iaaddr 10.0.0.1 {"}
        << Table{Row152, RowTemporary};
    // One of two closing braces is taken away from the block of 107. All five rows are still
    // expected, so the gap must not swallow the blocks that follow.
    QTest::newRow("an IA closed without its address's brace ends the address")
        << QByteArrayList{"    ends 6 2026/12/19 06:29:59;\n  }\n}", "    ends 6 2026/12/19 06:29:59;\n}"}
        << Table{Row107, Row13b, Row152, RowTemporary, RowPrefix};
    // IPv4 leases come before the IPv6 ones and have neither DUID nor IAID. The block says active
    // but has no end, and such a lease shows as expired.
    QTest::newRow("an IPv4 lease block in the file")
        << QByteArrayList{"server-duid", "lease 10.0.0.9 {\n  binding state active;\n}\nserver-duid"}
        << Table{
               {"10.0.0.9", "", "expired", " ", " ", "IPv4", "", ""}, Row107, Row13b, Row152, RowTemporary, RowPrefix};
}

// Changes a real file the way another server version or a hostile client
// might have written it.
void TestDhcpd6Leases::editedFiles()
{
    QFETCH(QByteArrayList, replacements);
    QFETCH(Table, expected);
    QByteArray content = fixture("released");
    // The list holds pairs of old and new text, applied in turn to the content already changed by
    // the pairs before. The check makes a case fail when its text is not in the fixture, instead
    // of passing on an unedited file.
    for (int i = 0; i + 1 < replacements.size(); i += 2) {
        QVERIFY2(content.contains(replacements.at(i)), replacements.at(i).constData());
        content.replace(replacements.at(i), replacements.at(i + 1));
    }
    model->reload(writeFile(content));
    compareTables(tableOf(*model), expected);
}

// Pieces of one byte put a cut between every two bytes, thus inside each keyword, number and
// escape; the larger sizes let some tokens through whole and cut others.
void TestDhcpd6Leases::parsedInPieces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pieceSize");
    for (const char *name : {"released", "rewritten", "appended"}) {
        for (int size : {1, 2, 5, 64, 4096})
            QTest::addRow("%s in pieces of %d", name, size) << QString::fromLatin1(name) << size;
    }
}

// What a read in pieces finds equals a read at once, field by field.
void TestDhcpd6Leases::parsedInPieces()
{
    QFETCH(QString, name);
    QFETCH(int, pieceSize);
    const QByteArray content = fixture(name.toLatin1().constData());
    DhcpdLeasesParser whole;
    whole.feed(content.constData(), size_t(content.size()));
    whole.finish();
    DhcpdLeasesParser pieces;
    // The last piece is usually shorter than the others, and qMin keeps the feed within the
    // content.
    for (int pos = 0; pos < content.size(); pos += pieceSize)
        pieces.feed(content.constData() + pos, size_t(qMin(pieceSize, content.size() - pos)));
    pieces.finish();
    const auto a = whole.leases();
    const auto b = pieces.leases();
    // The smallest of the three fixtures yields four leases. Without this check two parsers that
    // both found nothing would count as equal.
    QVERIFY(a.size() >= 4);
    QCOMPARE(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        QVERIFY(a[i].address == b[i].address);
        QCOMPARE(a[i].kind, b[i].kind);
        QCOMPARE(a[i].state, b[i].state);
        QCOMPARE(a[i].ia, b[i].ia);
        QCOMPARE(a[i].cltt, b[i].cltt);
        QCOMPARE(a[i].ends, b[i].ends);
        QCOMPARE(a[i].preferredLife, qint64(375));
        QCOMPARE(b[i].maxLife, qint64(600));
        QVERIFY(a[i].ends > a[i].cltt);
    }
    // The leases come out in address order, which puts the delegated prefix last.
    QCOMPARE(a.back().kind, DhcpdLeasesParser::IaPd);
    QCOMPARE(int(a.back().address.length), 56);
}

// The input may come with its surrounding quotes, as in the first case, or without them. Results
// with a zero byte are given an explicit length, because QByteArray would otherwise stop at that
// byte.
void TestDhcpd6Leases::quotedBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("octal escapes and plain bytes")
        << QByteArray("\"\\013\\000\\020^\"") << QByteArray("\x0b\x00\x10^", 4);
    QTest::newRow("escaped quote and backslash") << QByteArray("a\\\"b\\\\c") << QByteArray("a\"b\\c");
    QTest::newRow("one- and two-digit escapes") << QByteArray("\\7\\77x") << QByteArray("\x07\x3fx");
    // Octal 400 is 256, one more than a byte holds; the low eight bits are 0, so a single zero
    // byte is expected.
    QTest::newRow("an escape of 400 keeps eight bits") << QByteArray("\\400") << QByteArray("\x00", 1);
    QTest::newRow("a backslash at the end") << QByteArray("ab\\") << QByteArray("ab\\");
    QTest::newRow("an escape that is no digit") << QByteArray("\\n") << QByteArray("n");
}

void TestDhcpd6Leases::quotedBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    const std::string found = DhcpdLeasesParser::quotedBytes(std::string_view(text.constData(), size_t(text.size())));
    QCOMPARE(QByteArray(found.data(), int(found.size())), bytes);
}

void TestDhcpd6Leases::appendedBytesOnly_data()
{
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("changed");
    QTest::newRow("a new address") << naBlock("\\020\\000\\020^", "2001:db8:1::1a0") << 1 << 0;
    // The DUID in naBlock differs from the one the fixture has for this address. The row still
    // counts as changed and not as inserted, since the address alone decides which row a block
    // belongs to.
    QTest::newRow("the released address active again") << naBlock("\\015\\000\\020^", "2001:db8:1::152") << 0 << 1;
    QTest::newRow("a new delegated prefix")
        << QByteArray("ia-pd \"\\001\\000\\000\\000\\000\\003\\000\\001\\002\\000^\\020\\000\\001\" {\n"
                      "  cltt 6 2026/12/19 07:00:00;\n  iaprefix 2001:db8:100::/56 {\n    binding state active;\n"
                      "  }\n}\n")
        << 1 << 0;
}

// The server appends to dhcpd6.leases as to dhcpd.leases: only the new bytes
// are read, in the byte order the file's start gave, and the rows equal a
// whole read.
void TestDhcpd6Leases::appendedBytesOnly()
{
    QFETCH(QByteArray, appended);
    QFETCH(int, inserted);
    QFETCH(int, changed);
    // The appended block has no byte-order line. With a big-endian file the model must remember
    // the order from its first read, or the IAIDs would differ from those of the whole read below.
    const QString path = writeFile(fixture("released").replace("little-endian;", "big-endian;"));
    model->reload(path);
    QVERIFY(TestFiles::appendAll(path, appended));
    // Set up after the first load, so that the reset of that load is not counted.
    ModelSignals spies(model);
    model->reload(path);
    QCOMPARE(spies.resets.count(), 0);
    QCOMPARE(spies.inserted.count(), inserted);
    QCOMPARE(spies.changed.count(), changed);
    DhcpdLeasesModel whole;
    whole.reload(path);
    compareTables(tableOf(*model), tableOf(whole));
    QCOMPARE(model->rowCount(), 5 + inserted);
}

// dhcpd rewrites the file on a restart by renaming a new one over it.
void TestDhcpd6Leases::rewrittenFileReadWhole()
{
    const QString path = writeFile(fixture("released"));
    model->reload(path);
    QCOMPARE(model->rowCount(), 5);
    const QString fresh = path + QStringLiteral(".new");
    QVERIFY(TestFiles::writeAll(fresh, fixture("rewritten")));
    // std::rename replaces an existing target in one step, while QFile::rename refuses to when the
    // target exists.
    QVERIFY(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0);
    ModelSignals spies(model);
    model->reload(path);
    QCOMPARE(spies.resets.count(), 1);
    compareTables(tableOf(*model), Table{Row107, Row13b, RowTemporary, RowPrefix});
}

// The pieces of a large file after the first are read without the line that
// says the IAIDs' byte order; they are shown in it all the same.
void TestDhcpd6Leases::severalThreadsKeepTheByteOrder()
{
    // The tester walks the table on changes, which takes too long with 9000 rows.
    delete tester;
    tester = nullptr;
    QByteArray content = "authoring-byte-order big-endian;\n";
    const QByteArray padding = "    set note = \"" + QByteArray(1100, 'x') + "\";\n";
    // Room made first: += of a built string reserves only what it adds, and
    // without realloc's growth in place (the sanitizer's) the copies add up.
    content.reserve(9000 * (padding.size() + 128));
    for (int i = 0; i < 9000; ++i) {
        const QByteArray address = "2001:db8:2::" + QByteArray::number(i, 16);
        content += "ia-na \"\\000\\000\\000\\001\\000\\003\\000\\001\\002\\000^\\020\\000\\001\" {\n  iaaddr " + address
            + " {\n    binding state active;\n" + padding + "  }\n}\n";
    }
    QVERIFY(content.size() > 10 * 1024 * 1024);
    model->reload(writeFile(content));
    QCOMPARE(model->rowCount(), 9000);
    // 8999 is 0x2327. The addresses rise with i, so row and block number agree.
    QCOMPARE(model->index(8999, DhcpdLeasesModel::AddressColumn).data().toString(), QStringLiteral("2001:db8:2::2327"));
    // Every 97th row is enough to reach all parts of the file. The key starts with 00 00 00 01:
    // big-endian that is 1, little-endian it would be 16777216.
    for (int row = 0; row < model->rowCount(); row += 97)
        QCOMPARE(model->index(row, DhcpdLeasesModel::IaidColumn).data().toString(), QStringLiteral("1"));
}

// The IPv4 blocks stand before and after the IPv6 ones in the file, so the expected order can only
// come from sorting: IPv4 first, each family by numeric value. Descending turns the whole list
// round. By protocol, row 6 is the last of seven.
void TestDhcpd6Leases::sortedByAddressAfterIpv4()
{
    const QByteArray content = "lease 192.168.1.5 {\n  binding state active;\n}\n" + fixture("released")
        + "lease 10.0.0.5 {\n  binding state active;\n}\n";
    model->reload(writeFile(content));
    model->sort(DhcpdLeasesModel::AddressColumn, Qt::AscendingOrder);
    QStringList addresses;
    for (int row = 0; row < model->rowCount(); ++row)
        addresses << model->index(row, DhcpdLeasesModel::AddressColumn).data().toString();
    const QStringList ascending{"10.0.0.5",         "192.168.1.5",     "2001:db8:1::107",
                                "2001:db8:1::13b",  "2001:db8:1::152", "2001:db8:1:0:1917:bacd:85d3:8318",
                                "2001:db8:1ff::/56"};
    QCOMPARE(addresses, ascending);
    model->sort(DhcpdLeasesModel::AddressColumn, Qt::DescendingOrder);
    QCOMPARE(model->index(0, 0).data().toString(), ascending.last());
    model->sort(DhcpdLeasesModel::ProtocolColumn, Qt::DescendingOrder);
    QCOMPARE(model->index(0, DhcpdLeasesModel::ProtocolColumn).data().toString(), QStringLiteral("IPv6"));
    QCOMPARE(model->index(6, DhcpdLeasesModel::ProtocolColumn).data().toString(), QStringLiteral("IPv4"));
}

void TestDhcpd6Leases::addressForms_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("shown"); // empty: the block is no lease
    QTest::newRow("as the server writes it") << QByteArray("2001:db8:1::13b") << "2001:db8:1::13b";
    QTest::newRow("upper case, every group") << QByteArray("2001:DB8:1:0:0:0:0:13B") << "2001:db8:1::13b";
    QTest::newRow("leading zeros") << QByteArray("2001:0db8:0001::013b") << "2001:db8:1::13b";
    QTest::newRow("unspecified") << QByteArray("::") << "::";
    QTest::newRow("zeros first") << QByteArray("::1") << "::1";
    QTest::newRow("zeros last") << QByteArray("2001:db8::") << "2001:db8::";
    // A gap that stands for a single group is accepted, but is written back as 0: only two or more
    // zero groups are shortened to a double colon.
    QTest::newRow("one zero group as a gap") << QByteArray("1:2:3:4:5:6:7::") << "1:2:3:4:5:6:7:0";
    QTest::newRow("a dotted IPv4 tail") << QByteArray("::ffff:192.0.2.1") << "::ffff:192.0.2.1";
    QTest::newRow("two gaps") << QByteArray("2001:db8::1::2") << QString();
    QTest::newRow("nine groups") << QByteArray("1:2:3:4:5:6:7:8:9") << QString();
    // Eight groups already fill the address, so a gap has nothing left to stand for and the
    // address is refused.
    QTest::newRow("eight groups and a gap") << QByteArray("1:2:3:4:5:6:7:8::") << QString();
    QTest::newRow("five digits") << QByteArray("2001:db8:12345::1") << QString();
    QTest::newRow("a colon at the end") << QByteArray("2001:db8:1:") << QString();
    QTest::newRow("a colon at the start") << QByteArray(":2001:db8::1") << QString();
    QTest::newRow("three colons") << QByteArray("2001:::1") << QString();
    QTest::newRow("no hex digit") << QByteArray("2001:db8::g") << QString();
    QTest::newRow("seven groups") << QByteArray("1:2:3:4:5:6:7") << QString();
}

// An address is read as inet_pton reads it, whatever its form.
void TestDhcpd6Leases::addressForms()
{
    QFETCH(QByteArray, written);
    QFETCH(QString, shown);
    model->reload(writeFile(naBlock("\\001\\000\\000\\000", written)));
    // A refused address drops the whole block, so the table is empty; an accepted one gives
    // exactly one row, in the shortened lower-case form.
    QCOMPARE(model->rowCount(), shown.isEmpty() ? 0 : 1);
    if (!shown.isEmpty())
        QCOMPARE(model->index(0, DhcpdLeasesModel::AddressColumn).data().toString(), shown);
}

QTEST_GUILESS_MAIN(TestDhcpd6Leases)

#include "tst_dhcpd6leases.moc"
