/*
 * Checks the search and binding filter of the lease list against a plain QSortFilterProxyModel on
 * the same source model. Each test, and each data row, starts from a freshly written file of 240
 * generated leases, which the lease model loads and both proxies filter. The tests change the
 * search text, the binding or the file, then compare the rows that remain and the cells reported
 * as matches. Results are compared in source coordinates, since the two proxies are separate
 * models whose indexes cannot be compared directly.
 */
#include "leases/dhcpdleasesmodel.h"
#include "leases/leasefiltermodel.h"
#include "leases/ouiregistry.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Cells = QVector<QPair<int, int>>; // source row and column

// An empty host leaves the client-hostname line out altogether instead of writing an empty name.
// Start and end are the same for every block.
QByteArray leaseBlock(const QByteArray &address, const QByteArray &host, const QByteArray &mac, const QByteArray &state)
{
    QByteArray block = "lease " + address + " {\n  starts 5 2026/12/18 13:00:00;\n  ends 4 2036/12/18 13:10:00;\n"
        + "  binding state " + state + ";\n  hardware ethernet " + mac + ";\n";
    if (!host.isEmpty())
        block += "  client-hostname \"" + host + "\";\n";
    return block + "}\n";
}

// Addresses on both sides of 128.0.0.0, names of several kinds and cases,
// some without a name, MACs of two registered makers and of none.
QByteArray mixedLeases()
{
    const QByteArrayList names{"pc-", "Printer-", "laptop", "", "PC", "renamed"};
    const QByteArrayList makers{"02:00:5e", "f4:bd:9e", "0a:1b:2c"};
    const QByteArrayList states{"active", "free", "expired", "backup"};
    QByteArray content;
    for (int i = 0; i < 240; ++i) {
        const QByteArray address =
            (i % 3 ? "10.0." : "192.168.") + QByteArray::number(i / 100) + '.' + QByteArray::number(i % 100 + 1);
        const QByteArray name = names.at(i % names.size());
        const QByteArray host = name.isEmpty() ? name : name + QByteArray::number(i);
        const QByteArray mac = makers.at(i % makers.size()) + ':'
            + QByteArray::number(i / 256, 16).rightJustified(2, '0') + ':'
            + QByteArray::number(i % 256, 16).rightJustified(2, '0') + ":01";
        content += leaseBlock(address, host, mac, states.at(i % states.size()));
    }
    return content;
}

// Keeps the order of the proxy, so comparing two results also compares how the rows are sorted.
QVector<int> sourceRows(const QSortFilterProxyModel &proxy)
{
    QVector<int> rows;
    for (int row = 0; row < proxy.rowCount(); ++row)
        rows << proxy.mapToSource(proxy.index(row, 0)).row();
    return rows;
}

Cells sourceCells(const QSortFilterProxyModel &proxy, const QModelIndexList &cells)
{
    Cells found;
    for (const QModelIndex &cell : cells)
        found << qMakePair(proxy.mapToSource(cell).row(), cell.column());
    return found;
}

// What the window searched with before: the cells of the first column that
// holds the text in any case, as the proxy's match() finds them.
Cells matchedCells(const QSortFilterProxyModel &proxy, const QString &text)
{
    // Every cell contains the empty text, so match() would return the whole first column; no text
    // has to mean no matches.
    if (text.isEmpty())
        return {};
    for (int column = 0; column < proxy.columnCount(); ++column) {
        const QModelIndexList hits =
            proxy.match(proxy.index(0, column), Qt::DisplayRole, text, -1, Qt::MatchContains | Qt::MatchRecursive);
        // The leftmost column with a hit ends the search, so a text that also occurs further right
        // is reported for this column alone.
        if (!hits.isEmpty())
            return sourceCells(proxy, hits);
    }
    return {};
}

} // namespace

// The lease search against Qt's own fixed-string filter over every column,
// on the same lease model: the same rows, the same matched cells, however
// the text changes and whatever the server appends meanwhile.
class TestLeaseFilterModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typing_data();
    void typing();
    void appendedWhileNarrowed_data();
    void appendedWhileNarrowed();
    void bindingAndSearch_data();
    void bindingAndSearch();

private:
    void compareWithReference(const QString &text);

    // The raw pointers run from tester to filter, from both proxies to leases, and from leases to
    // registry. Whatever is pointed to must outlive its user. The registry is made once for all
    // tests, the four models anew for each.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<OuiRegistry> registry;
    std::unique_ptr<DhcpdLeasesModel> leases;
    std::unique_ptr<LeaseFilterModel> filter;
    std::unique_ptr<QSortFilterProxyModel> reference;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

void TestLeaseFilterModel::initTestCase()
{
    QVERIFY(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("oui.csv"));
    QVERIFY(TestFiles::writeAll(csv,
                                "Registry,Assignment,Organization Name,Organization Address\n"
                                "MA-L,02005E,Example Maker,Somewhere 1 XX\n"
                                "MA-L,F4BD9E,\"Cisco Systems, Inc\",80 West Tasman Drive San Jose CA US 94568\n"));
    registry = std::make_unique<OuiRegistry>(csv);
}

void TestLeaseFilterModel::init()
{
    path = dir.filePath(QStringLiteral("dhcpd.leases"));
    // Written again each time, because appendedWhileNarrowed() adds blocks to this file.
    QVERIFY(TestFiles::writeAll(path, mixedLeases()));
    leases = std::make_unique<DhcpdLeasesModel>();
    leases->setVendorRegistry(registry.get());
    leases->reload(path);
    QCOMPARE(leases->rowCount(), 240);
    filter = std::make_unique<LeaseFilterModel>();
    filter->setSourceModel(leases.get());
    tester = std::make_unique<QAbstractItemModelTester>(filter.get(),
                                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    reference = std::make_unique<QSortFilterProxyModel>();
    reference->setSourceModel(leases.get());
    // Column -1 makes the proxy accept a row when any of its columns holds the text.
    reference->setFilterKeyColumn(-1);
}

void TestLeaseFilterModel::cleanup()
{
    // Users go before what they use: the tester watches the filter, and both proxies read from the
    // lease model.
    tester.reset();
    reference.reset();
    filter.reset();
    leases.reset();
}

// The filter must already have this text and let all bindings through, as the reference knows no
// bindings. Rows are compared with case, the proxy's default, but matches without it, and only
// among the rows left. A failed QCOMPARE returns from this helper only, so the caller carries on.
void TestLeaseFilterModel::compareWithReference(const QString &text)
{
    reference->setFilterFixedString(text);
    QCOMPARE(sourceRows(*filter), sourceRows(*reference));
    QCOMPARE(sourceCells(*filter, filter->searchMatches()), matchedCells(*reference, text));
}

void TestLeaseFilterModel::typing_data()
{
    QTest::addColumn<QStringList>("texts"); // one after the other, as typed
    QTest::newRow("an address, growing") << QStringList{"1", "19", "192.", "192.168.1", "192.168.1.2"};
    // Shortening the text must bring hidden rows back, up to all 240 for the empty text at the
    // end.
    QTest::newRow("a name, then back again") << QStringList{"p", "pc", "pc-1", "pc-12", "pc-1", "pc", "p", ""};
    QTest::newRow("case matters in the rows, not in the matches") << QStringList{"printer", "Printer", "PC", "pc"};
    QTest::newRow("one text for another") << QStringList{"laptop", "free", "renamed"};
    QTest::newRow("only the vendor holds it") << QStringList{"Cis", "Cisco", "Cisco Systems, Inc"};
    QTest::newRow("nothing, then more of it") << QStringList{"zz", "zzz", "zz", "z"};
    // Block 0 is active and has a MAC starting with 02, yet none of its cells holds active02: each
    // cell is searched by itself.
    QTest::newRow("across two cells is no match") << QStringList{"active02", "10.0.0.1\n"};
    QTest::newRow("the state column") << QStringList{"exp", "expired", "backup"};
}

void TestLeaseFilterModel::typing()
{
    QFETCH(QStringList, texts);
    for (const QString &text : texts) {
        filter->setSearchText(text);
        QCOMPARE(filter->searchText(), text);
        compareWithReference(text);
    }
}

void TestLeaseFilterModel::appendedWhileNarrowed_data()
{
    QTest::addColumn<QByteArray>("appended");
    // 10.0.0.2 is "Printer-1": it lacked the text and now holds it.
    QTest::newRow("a hidden row now holds it") << leaseBlock("10.0.0.2", "renamed-now", "0a:1b:2c:00:00:01", "active");
    // 10.0.0.6 is "renamed5": it held the text and now lacks it.
    QTest::newRow("a shown row no longer holds it") << leaseBlock("10.0.0.6", "gone", "0a:1b:2c:00:00:02", "free");
    QTest::newRow("a new row between the others")
        << leaseBlock("10.0.0.150", "renamed-new", "02:00:5e:00:00:03", "active");
    QTest::newRow("a new row without it") << leaseBlock("10.0.0.151", "other", "02:00:5e:00:00:04", "active");
    QByteArray blocks;
    // Every second block holds the text: 15 of these 30 new leases are to appear and 15 to stay
    // hidden.
    for (int i = 0; i < 30; ++i)
        blocks += leaseBlock("10.5.0." + QByteArray::number(i + 1), i % 2 ? "renamed-x" : "plain", "02:00:5e:00:01:01",
                             "active");
    QTest::newRow("many rows") << blocks;
}

// The server appends while the search has only grown: what the filter knew
// of a row no longer holds for the changed and new ones.
void TestLeaseFilterModel::appendedWhileNarrowed()
{
    QFETCH(QByteArray, appended);
    for (const QString &text : {QStringLiteral("ren"), QStringLiteral("renamed")}) {
        filter->setSearchText(text);
        compareWithReference(text);
    }
    QVERIFY(TestFiles::appendAll(path, appended));
    leases->reload(path);
    // The filter's text is not set again here, so the reload alone must bring its rows up to date.
    compareWithReference(QStringLiteral("renamed"));
    // The generated names run like renamed5, without a dash, so only appended leases can hold this
    // longer text: one for renamed-now, 15 for the many rows, none for gone or other.
    filter->setSearchText(QStringLiteral("renamed-"));
    compareWithReference(QStringLiteral("renamed-"));
}

void TestLeaseFilterModel::bindingAndSearch_data()
{
    QTest::addColumn<int>("binding");
    QTest::addColumn<QString>("text");
    // Printer comes with i % 6 == 1 and free with i % 4 == 1, so both meet at i % 12 == 1, in 20
    // of the 240 blocks.
    QTest::newRow("free with a name") << int(DhcpdLeasesModel::Free) << QStringLiteral("Printer");
    QTest::newRow("active, an address") << int(DhcpdLeasesModel::Active) << QStringLiteral("192.168");
    QTest::newRow("backup, no text") << int(DhcpdLeasesModel::Backup) << QString();
    QTest::newRow("all, a vendor") << LeaseFilterModel::AllBindings << QStringLiteral("Example");
}

void TestLeaseFilterModel::bindingAndSearch()
{
    QFETCH(int, binding);
    QFETCH(QString, text);
    filter->setSearchText(text);
    filter->setBindingFilter(binding);
    // The reference has no binding filter, so the expected rows are worked out from the lease
    // model itself: the binding must agree, and some column must hold the text, with case.
    QVector<int> expected;
    for (int row = 0; row < leases->rowCount(); ++row) {
        if (binding != LeaseFilterModel::AllBindings
            && leases->index(row, 0).data(DhcpdLeasesModel::BindingRole) != binding)
            continue;
        bool holds = text.isEmpty();
        for (int column = 0; column < leases->columnCount(); ++column)
            holds = holds || leases->index(row, column).data().toString().contains(text);
        if (holds)
            expected << row;
    }
    // An empty expectation would also be met by a filter that hides everything.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(sourceRows(*filter), expected);
    // Back to all bindings: the search alone.
    filter->setBindingFilter(LeaseFilterModel::AllBindings);
    compareWithReference(text);
}

QTEST_MAIN(TestLeaseFilterModel)
#include "tst_leasefiltermodel.moc"
