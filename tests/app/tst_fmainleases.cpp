/*
 * Drives the main window's lease table, its search, filters and sorting, the reservation dialog
 * and the Pools tab, by writing lease files and watching what the widgets show. Before each test
 * init() restores the files and writes the four leases of leaseFile(); a test that needs other
 * content writes it before it opens the window. openLeasesTab() then hands over the window with
 * the widgets most tests use. Changes made while the window is open go through a rename or an
 * append, as the server makes them, and are awaited with QTRY because the reload comes through the
 * event loop. Dialogs block the call that opens them, so their answers are set up beforehand.
 */
#include "modalhelper.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "config/dhcpdconfigmodel.h"
#include "dialogs/hostinputdialog.h"
#include "leases/dhcpdleasesmodel.h"
#include "paths/paths.h"
#include "pools/dhcpdpoolsmodel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>

// The Leases tab of the main window on lease files the real server wrote.
class TestFMainLeases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableShowsLeaseFile();
    void searchWithoutMatch();
    void searchPicksFirstMatchingColumn();
    void nextAndPreviousStopAtTheEnds();
    void nextAfterClickingARow();
    void switchingToLeasesReloads();
    void unpaintedWindowReadsLeasesWhenShown_data();
    void unpaintedWindowReadsLeasesWhenShown();
    void reserveFromDoubleClick();
    void reserveProposesCleanedName_data();
    void reserveProposesCleanedName();
    void reserveRefusedReopensWithInput();
    void reserveOfClientKnownInIncludedFileRefused();
    void contextMenuOnlyOnARow();
    void followsServerRewritingTheFile();
    void notificationsDuringAPendingReloadReadOnce();
    void stateFilter_data();
    void stateFilter();
    void headerClickSorts();
    void searchReachesTheVendorColumn();
    void poolsTabFollowsLeasesAndEdits();
    void hugeHostNameShownShortened();
    void ipv6LeasesBesideIpv4_data();
    void ipv6LeasesBesideIpv4();
    void ipv6LeasesFollowTheServer();
    void columnsFollowNewRows_data();
    void columnsFollowNewRows();

private:
    // The widgets belong to the window, so the plain pointers are valid as long as this struct,
    // which owns the window, is alive.
    struct Tab
    {
        std::unique_ptr<FMain> window;
        QTableView *table = nullptr;
        // What the table shows: its rows are numbered after filtering and sorting, and differ from
        // the rows of the lease model below it.
        QSortFilterProxyModel *filter = nullptr;
        QLineEdit *search = nullptr;
        QToolButton *previous = nullptr;
        QToolButton *next = nullptr;
    };
    Tab openLeasesTab();
    static QByteArray leaseFile();
    static QString cell(const QModelIndex &index) { return index.data().toString(); }

    // Set up once for the whole run; init() puts its files back before each test.
    WindowFixture fixture;
};

// A copy of the server's rewritten file with three "bench" host names and one
// name that also holds an address of another lease; its leases end in years
// to come, so the active ones stay active.
QByteArray TestFMainLeases::leaseFile()
{
    QByteArray text = TestFiles::readAll(TestFiles::dataPath(QStringLiteral("leases/dhcpd.leases.rewritten")));
    // Only the "ends" lines change, and the weekday changes with the date: 18 December is a Friday
    // (5) in 2026 and a Thursday (4) in 2036.
    text.replace("ends 5 2026/12/18 ", "ends 4 2036/12/18 ");
    // Puts a line directly behind a lease's opening line. A header that is not found ends the run
    // with a message, so a changed data file can't quietly yield leases without the names the
    // tests rely on.
    const auto insertAfter = [&text](const QByteArray &header, const QByteArray &line) {
        const int at = text.indexOf(header);
        if (at < 0)
            qFatal("fixture lacks %s", header.constData());
        text.insert(at + header.size(), line);
    };
    insertAfter("lease 10.213.7.102 {\n", "  client-hostname \"bench-charlie\";\n");
    insertAfter("lease 10.213.7.103 {\n", "  client-hostname \"printer-7.101\";\n");
    return text;
}

void TestFMainLeases::initTestCase()
{
    // On failure Qt Test runs none of the test functions.
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestFMainLeases::init()
{
    QVERIFY(fixture.resetFiles());
    // Comes after resetFiles(), so that the reset can't undo it, and before a test makes its
    // window.
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, leaseFile()));
}

void TestFMainLeases::cleanup()
{
    // Fails a test that set up an answer for a dialog which then did not appear, even when its
    // other checks passed.
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

// Makes the window first and looks the widgets up by object name, so renaming one of them in the
// form breaks these tests.
TestFMainLeases::Tab TestFMainLeases::openLeasesTab()
{
    Tab tab;
    tab.window = fixture.makeWindow();
    // The tab order is fixed: 0 is the topology, 1 the leases, 2 the pools.
    tab.window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->setCurrentIndex(1);
    tab.table = tab.window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    // Null if the table's model is not a sort filter proxy; tableShowsLeaseFile() checks for that.
    tab.filter = qobject_cast<QSortFilterProxyModel *>(tab.table->model());
    tab.search = tab.window->findChild<QLineEdit *>(QStringLiteral("searchLease"));
    tab.previous = tab.window->findChild<QToolButton *>(QStringLiteral("searchPrevLease"));
    tab.next = tab.window->findChild<QToolButton *>(QStringLiteral("searchNextLease"));
    return tab;
}

void TestFMainLeases::tableShowsLeaseFile()
{
    Tab tab = openLeasesTab();
    QVERIFY(tab.filter);
    QCOMPARE(tab.filter->rowCount(), 4);
    QCOMPARE(cell(tab.filter->index(0, 0)), QStringLiteral("10.213.7.100"));
    QCOMPARE(cell(tab.filter->index(0, 1)), QStringLiteral("02:00:5e:10:00:01"));
    QCOMPARE(cell(tab.filter->index(0, 2)), QStringLiteral("bench-alpha"));
    QCOMPARE(tab.table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(tab.table->selectionMode(), QAbstractItemView::SingleSelection);
    // Without a search text there is nothing to walk through, so both buttons start disabled.
    QVERIFY(!tab.previous->isEnabled() && !tab.next->isEnabled());
}

// A search without a hit empties the table and turns the text red; clearing the field has to undo
// both.
void TestFMainLeases::searchWithoutMatch()
{
    Tab tab = openLeasesTab();
    // Typed key by key, so the filter runs for "n", "no" and so on, as it does for a user.
    QTest::keyClicks(tab.search, QStringLiteral("nowhere"));
    QCOMPARE(tab.search->styleSheet(), QStringLiteral("QLineEdit { color: red; }"));
    QCOMPARE(tab.filter->rowCount(), 0);
    QVERIFY(!tab.previous->isEnabled() && !tab.next->isEnabled());

    tab.search->clear();
    QCOMPARE(tab.search->styleSheet(), QStringLiteral("QLineEdit { color: black; }"));
    QCOMPARE(tab.filter->rowCount(), 4);
    // All rows are back, yet the buttons stay off: they depend on there being a search, not on
    // there being rows.
    QVERIFY(!tab.previous->isEnabled() && !tab.next->isEnabled());
}

void TestFMainLeases::searchPicksFirstMatchingColumn()
{
    Tab tab = openLeasesTab();
    // "7.101" is the address of one lease and part of another's host name.
    QTest::keyClicks(tab.search, QStringLiteral("7.101"));
    QCOMPARE(tab.search->styleSheet(), QStringLiteral("QLineEdit { color: black; }"));
    QCOMPARE(tab.filter->rowCount(), 2);
    const QModelIndex current = tab.table->currentIndex();
    QCOMPARE(current.column(), 0);
    QCOMPARE(cell(current), QStringLiteral("10.213.7.101"));
    // The search selects the one matching cell, although a user's click selects the whole row.
    QCOMPARE(tab.table->selectionModel()->selectedIndexes(), QModelIndexList{current});
    QVERIFY(tab.previous->isEnabled() && tab.next->isEnabled());
    // Only the address column is walked: there is no second match in it.
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("10.213.7.101"));
}

// The walk has three stops and does not wrap round at either end.
void TestFMainLeases::nextAndPreviousStopAtTheEnds()
{
    Tab tab = openLeasesTab();
    QTest::keyClicks(tab.search, QStringLiteral("bench"));
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-alpha"));
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-bravo"));
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-charlie"));
    // A click past the last match is not remembered. If it were, the two clicks back below would
    // end at bench-bravo and not at bench-alpha.
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-charlie"));
    tab.previous->click();
    tab.previous->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-alpha"));
    tab.previous->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-alpha"));
}

void TestFMainLeases::nextAfterClickingARow()
{
    Tab tab = openLeasesTab();
    QTest::keyClicks(tab.search, QStringLiteral("bench"));
    // Moves the walk to its second match, so that the position differs from the row clicked next.
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-bravo"));
    // A click selects the whole row, which leaves the walking position alone.
    const QRect first = tab.table->visualRect(tab.filter->index(0, 1));
    // The click goes to the viewport, because visualRect() gives viewport coordinates.
    QTest::mouseClick(tab.table->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QCOMPARE(tab.table->selectionModel()->selectedIndexes().size(), int(DhcpdLeasesModel::ColumnCount));
    // The walk goes on from bench-bravo to bench-charlie. Had it started from the clicked row,
    // bench-alpha, it would stop at bench-bravo.
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-charlie"));
}

void TestFMainLeases::switchingToLeasesReloads()
{
    auto window = fixture.makeWindow();
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    auto *table = window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    // The window has read the file before its Leases tab is opened, so the smaller count below can
    // come only from a second read.
    QCOMPARE(table->model()->rowCount(), 4);
    // Replace the file without the event loop seeing it, then switch.
    const QByteArray shorter = leaseFile().left(leaseFile().indexOf("lease 10.213.7.102 {"));
    // No event is handled between this write and the switch, so a file watcher has no chance to
    // cause the reload.
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, shorter));
    tabs->setCurrentIndex(1);
    // Compared at once and not retried: the switch itself has to read the file before it returns.
    QCOMPARE(table->model()->rowCount(), 2);
}

void TestFMainLeases::unpaintedWindowReadsLeasesWhenShown_data()
{
    // The index of the tab to open; the checks on the pools run for index 2 alone.
    QTest::addColumn<int>("tab");
    QTest::newRow("Leases") << 1;
    QTest::newRow("Pools") << 2;
}

// The lease file waits for the first frame; a tab that shows the leases
// before it reads them itself, and the Pools tab, shown, counts them.
void TestFMainLeases::unpaintedWindowReadsLeasesWhenShown()
{
    QFETCH(int, tab);
    QByteArray leases = leaseFile();
    leases.replace("10.213.7.101 ", "10.0.0.11 ");
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, leases));
    // Made directly and not shown, so it does not paint a first frame.
    FMain window;
    auto *table = window.findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    const QAbstractItemModel *pools = window.findChild<QTreeView *>(QStringLiteral("poolTable"))->model();
    // Handles the events that are already waiting; the table must still be empty afterwards.
    QCoreApplication::processEvents();
    QCOMPARE(table->model()->rowCount(), 0);
    window.findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->setCurrentIndex(tab);
    QCOMPARE(table->model()->rowCount(), 4);
    if (tab != 2)
        return;
    // The subnet, the shared network and the sum of all ranges.
    QCOMPARE(pools->rowCount(), 3);
    // The first child of the first row, which is the one range of the subnet.
    const QModelIndex range = pools->index(0, 0, pools->index(0, 0));
    QCOMPARE(range.data().toString(), QStringLiteral("10.0.0.10 - 10.0.0.100"));
    QTRY_COMPARE(range.siblingAtColumn(DhcpdPoolsModel::ActiveColumn).data().toInt(), 1);
}

// Follows a reservation from the table to the new host in the tree. The dialog's values are copied
// out in the callback and compared after it has closed.
void TestFMainLeases::reserveFromDoubleClick()
{
    Tab tab = openLeasesTab();
    // Row 1 is bench-bravo. The column is neither the address nor the host name: a double click
    // anywhere in the row reserves that lease.
    const QModelIndex bravo = tab.filter->index(1, 3);
    QString title, ip, mac, name, question;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        ip = dialog->ip();
        mac = dialog->mac();
        name = dialog->hostName();
        // Set up before accept(), because accepting adds the host and brings up this question.
        ModalHelper::answerMessageBox(QMessageBox::Yes, &question);
        // Called through QDialog, where accept() is public; being virtual, it still runs the
        // dialog's own version if there is one.
        static_cast<QDialog *>(dialog)->accept();
    });
    emit tab.table->doubleClicked(bravo);
    QCOMPARE(title, QStringLiteral("Reserve an IP address"));
    QCOMPARE(ip, QStringLiteral("10.213.7.101"));
    QCOMPARE(mac, QStringLiteral("02:00:5e:10:00:02"));
    QCOMPARE(name, QStringLiteral("bench-bravo"));
    QCOMPARE(question, QStringLiteral("The IP address is reserved.\nGo to topology?"));

    FMain *window = tab.window.get();
    // Yes to the question leads back to the topology tab.
    QCOMPARE(window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->currentIndex(), 0);
    DhcpdConfigModel *model = WindowFixture::model(window);
    const QModelIndex host = WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("bench-bravo"));
    QVERIFY(host.isValid());
    // The reservation goes to the top of the tree and not into a subnet.
    QCOMPARE(host.parent().data().toString(), QStringLiteral("All network"));
    QVERIFY(
        WindowFixture::find(model, QStringLiteral("MAC address"), QStringLiteral("02:00:5e:10:00:02"), host).isValid());
    QVERIFY(
        WindowFixture::find(model, QStringLiteral("Fixed address"), QStringLiteral("10.213.7.101"), host).isValid());
    // Row and parent are compared instead of the indexes themselves, so the column that is current
    // does not matter.
    QCOMPARE(WindowFixture::tree(window)->currentIndex().row(), host.row());
    QCOMPARE(WindowFixture::tree(window)->currentIndex().parent(), host.parent());
}

void TestFMainLeases::reserveProposesCleanedName_data()
{
    QTest::addColumn<QByteArray>("clientName");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("blanks") << QByteArray("Living Room TV") << QStringLiteral("Living-Room-TV");
    QTest::newRow("separators a client sent") << QByteArray("lab-pc;}") << QStringLiteral("lab-pc");
    QTest::newRow("comment sign") << QByteArray("lab#1") << QStringLiteral("lab-1");
    // The four signs ";}{#" become a single hyphen, as does the blank, while the dot stays. Signs
    // at the end, as in "lab-pc;}", leave no hyphen behind.
    QTest::newRow("everything at once") << QByteArray("evil;}{#x y.lan") << QStringLiteral("evil-x-y.lan");
}

// A client chooses its own host name; what the dialog proposes is one the configuration can hold.
void TestFMainLeases::reserveProposesCleanedName()
{
    QFETCH(QByteArray, clientName);
    QFETCH(QString, proposed);
    QByteArray text = leaseFile();
    // The quotes are part of the search text, so exactly the whole name is replaced. The new name
    // goes into the file as the client sent it.
    text.replace("\"bench-bravo\"", QByteArray("\"" + clientName + "\""));
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, text));
    Tab tab = openLeasesTab();
    QString name;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        name = dialog->hostName();
        // Answers the question whether to go to the topology, which follows the accepted dialog.
        ModalHelper::answerMessageBox(QMessageBox::No);
        static_cast<QDialog *>(dialog)->accept();
    });
    // The action works on the table's current row; row 1 is the lease whose name was replaced.
    tab.table->setCurrentIndex(tab.filter->index(1, 0));
    WindowFixture::action(tab.window.get(), "aAddReserveIP")->trigger();
    QCOMPARE(name, proposed);
    // The host is in the tree although the question was answered with No: that answer concerns the
    // change of tab, not the reservation.
    QVERIFY(WindowFixture::find(WindowFixture::model(tab.window.get()), QStringLiteral("Host"), proposed).isValid());
}

// A refused reservation brings the dialog back with what was typed; Cancel then leaves the tree alone.
void TestFMainLeases::reserveRefusedReopensWithInput()
{
    Tab tab = openLeasesTab();
    DhcpdConfigModel *model = WindowFixture::model(tab.window.get());
    // Counts the children of the top item, which is where a reservation would be added.
    const int hostsBefore = model->rowCount(model->index(0, 0));
    QString error, secondName, secondMac, secondIp;
    WindowFixture::answerRefusedHost(QStringLiteral("printer"), QStringLiteral("10.213.7.1"), &error,
                                     [&](HostInputDialog *reopened) {
                                         secondName = reopened->hostName();
                                         secondMac = reopened->mac();
                                         secondIp = reopened->ip();
                                         reopened->reject();
                                     });
    tab.table->setCurrentIndex(tab.filter->index(1, 0));
    WindowFixture::action(tab.window.get(), "aAddReserveIP")->trigger();
    QCOMPARE(error, QStringLiteral("Error adding host. Host 'printer' already exists"));
    QCOMPARE(secondName, QStringLiteral("printer"));
    // The MAC address was not typed: it came from the lease and has to survive the refusal
    // together with the typed values.
    QCOMPARE(secondMac, QStringLiteral("02:00:5e:10:00:02"));
    QCOMPARE(secondIp, QStringLiteral("10.213.7.1"));
    // Gives a further dialog time to appear before the next line says that none is open.
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(model->rowCount(model->index(0, 0)), hostsBefore);
    // A refused and cancelled reservation leaves the user on the Leases tab.
    QCOMPARE(tab.window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->currentIndex(), 1);
}

// bench-bravo's MAC already has a host in dhcpd.hosts, included from
// dhcpd.conf: its reservation is refused naming that host and file, the
// dialog comes back, and no file of the set changes.
void TestFMainLeases::reserveOfClientKnownInIncludedFileRefused()
{
    const QString hosts = QStringLiteral("/etc/dhcp/dhcpd.hosts");
    // Removes the file on every way out of the test, also when a failing check returns early.
    const auto removeHosts = qScopeGuard([&] { QFile::remove(hosts); });
    // The MAC address has a capital E here and a small one in the lease, so the two have to be
    // compared without regard to case.
    QVERIFY(TestFiles::writeAll(hosts, "host bravo-desk {\n  hardware ethernet 02:00:5E:10:00:02;\n}\n"));
    // Written before the window is made, so the included file belongs to the configuration from
    // the start.
    QVERIFY(
        TestFiles::writeAll(Dhcp::ConfigFile, WindowFixture::windowConfig() + "include \"/etc/dhcp/dhcpd.hosts\";\n"));
    Tab tab = openLeasesTab();
    DhcpdConfigModel *model = WindowFixture::model(tab.window.get());
    QString error;
    bool reopened = false;
    WindowFixture::answerRefusedHost(QStringLiteral("bench-bravo"), QStringLiteral("10.213.7.101"), &error,
                                     [&](HostInputDialog *dialog) {
                                         reopened = true;
                                         dialog->reject();
                                     });
    tab.table->setCurrentIndex(tab.filter->index(1, 0));
    WindowFixture::action(tab.window.get(), "aAddReserveIP")->trigger();
    QCOMPARE(error,
             QStringLiteral("Error adding host. Host 'bravo-desk' in /etc/dhcp/dhcpd.hosts already has the "
                            "MAC address 02:00:5e:10:00:02"));
    // The second dialog came, and its reject() ended the exchange.
    QVERIFY(reopened);
    QVERIFY(!WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("bench-bravo")).isValid());
    // The refused host must not leave a change behind: an enabled Save would offer to write files
    // that nobody edited.
    QVERIFY(!model->isModified());
    QVERIFY(!WindowFixture::action(tab.window.get(), "aSave")->isEnabled());
}

// The menu is asked for through the table's signal, with a point in viewport coordinates, so no
// real right click is needed.
void TestFMainLeases::contextMenuOnlyOnARow()
{
    Tab tab = openLeasesTab();
    // Room below the last row, whatever the tool bars take.
    const QSize size = tab.window->size();
    tab.window->resize(size.width(), size.height() + 200);
    // The window system may apply the new size later; the empty spot is measured after that.
    QTRY_COMPARE(tab.window->size(), QSize(size.width(), size.height() + 200));
    // Two pixels in from the lower right corner, which is below the last row now that the window
    // is taller.
    const QPoint empty(tab.table->viewport()->width() - 2, tab.table->viewport()->height() - 2);
    QVERIFY(!tab.table->indexAt(empty).isValid());
    // An empty list means that no menu opened.
    QCOMPARE(ModalHelper::menuOpenedBy([&] { emit tab.table->customContextMenuRequested(empty); }), QStringList());
    const QPoint row = tab.table->visualRect(tab.filter->index(0, 0)).center();
    QCOMPARE(ModalHelper::menuOpenedBy([&] { emit tab.table->customContextMenuRequested(row); }),
             QStringList{QStringLiteral("Reserve an IP address")});
}

// Finds the watchers by what they watch. LeasesDir ends in a slash, since file names are appended
// to it directly, so the directory is looked for with and without the slash. The watchers belong
// to the window.
static QList<QFileSystemWatcher *> leaseWatchers(FMain *window)
{
    QList<QFileSystemWatcher *> found;
    for (QFileSystemWatcher *watcher : window->findChildren<QFileSystemWatcher *>()) {
        if (watcher->files().contains(Dhcp::LeasesFile) || watcher->directories().contains(Dhcp::LeasesDir)
            || watcher->directories().contains(QStringLiteral("/var/lib/dhcp")))
            found.append(watcher);
    }
    return found;
}

// Replaces the file in one step: the new content is written beside the old file and renamed over
// it. std::rename() is used because QFile::rename() refuses a target that exists. Afterwards the
// path names a different file, and a watch on the old one no longer sees what is written.
static bool replaceLeaseFile(const QByteArray &content)
{
    const QString fresh = Dhcp::LeasesDir + QStringLiteral("dhcpd.leases.new");
    return TestFiles::writeAll(fresh, content)
        && std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(Dhcp::LeasesFile).constData()) == 0;
}

// Adds to the file in place. The path keeps naming the same file, unlike after replaceLeaseFile().
static bool appendLease(const QByteArray &block)
{
    return TestFiles::appendAll(Dhcp::LeasesFile, block);
}

// One active lease without a host name, ending in 2036. The address is the only part that varies,
// so the tests use replace() on the text to change the state, the MAC address or the whole
// address.
static QByteArray leaseBlock(int lastOctet)
{
    return "lease 10.213.7." + QByteArray::number(lastOctet)
        + " {\n  starts 5 2026/12/18 13:00:00;\n  ends 4 2036/12/18 13:10:00;\n"
          "  binding state active;\n  hardware ethernet 02:00:5e:10:01:01;\n}\n";
}

// Goes through rename and append twice, because a watch that is restored after the first rename
// could still be lost at the second.
void TestFMainLeases::followsServerRewritingTheFile()
{
    Tab tab = openLeasesTab();
    QCOMPARE(tab.filter->rowCount(), 4);
    // The server writes a new file and renames it over the old one...
    QVERIFY(replaceLeaseFile(leaseFile().left(leaseFile().indexOf("lease 10.213.7.102 {"))));
    QTRY_COMPARE(tab.filter->rowCount(), 2);
    // ...and then appends to the new file, which must still be watched.
    QTest::qWait(200);
    QVERIFY(appendLease(leaseBlock(150)));
    QTRY_COMPARE(tab.filter->rowCount(), 3);
    // The complete file has four leases again and no longer holds .150, so the count shows a full
    // new read and not an addition.
    QVERIFY(replaceLeaseFile(leaseFile()));
    QTRY_COMPARE(tab.filter->rowCount(), 4);
    // Lets the events of the rename run out. Otherwise a late read for the rename could pick up
    // the appended lease and hide a lost watch.
    QTest::qWait(200);
    QVERIFY(appendLease(leaseBlock(151)));
    QTRY_COMPARE(tab.filter->rowCount(), 5);
}

// Several notifications about one change have to end in a single read of the file.
void TestFMainLeases::notificationsDuringAPendingReloadReadOnce()
{
    Tab tab = openLeasesTab();
    // The model under the filter: its reset marks a read, while the proxy could also change
    // because of filtering or sorting.
    QAbstractItemModel *leases = tab.filter->sourceModel();
    // QSignalSpy can't be copied, so the list holds shared pointers.
    QList<std::shared_ptr<QSignalSpy>> notifications;
    for (QFileSystemWatcher *watcher : leaseWatchers(tab.window.get())) {
        notifications.append(std::make_shared<QSignalSpy>(watcher, &QFileSystemWatcher::fileChanged));
        notifications.append(std::make_shared<QSignalSpy>(watcher, &QFileSystemWatcher::directoryChanged));
    }
    // A file and a directory watcher for dhcpd.leases, a directory one at
    // least for dhcpd6.leases.
    QVERIFY2(notifications.size() >= 4, qPrintable(QString::number(notifications.size())));
    // Made after the first load, so it counts only what the change below causes.
    QSignalSpy reloads(leases, &QAbstractItemModel::modelReset);
    // A rename is reported by both the file and the directory watcher.
    QVERIFY(replaceLeaseFile(leaseFile() + leaseBlock(160)));
    QTRY_COMPARE(tab.filter->rowCount(), 5);
    // A second read would come late; this leaves time for it to be counted.
    QTest::qWait(300);
    int notified = 0;
    for (const auto &spy : notifications)
        notified += spy->count();
    // At least two notifications must have come in, or a single read would prove nothing.
    QVERIFY2(notified >= 2, qPrintable(QString::number(notified)));
    QCOMPARE(reloads.count(), 1);
}

void TestFMainLeases::stateFilter_data()
{
    QTest::addColumn<QString>("state");
    // The addresses expected with the state alone; the search text and the number of rows it
    // leaves are applied after that.
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("shownWithSearch");

    QTest::newRow("All") << "All" << QStringList{"10.213.7.100", "10.213.7.101", "10.213.7.102", "10.213.7.103"}
                         << "bench" << 3;
    QTest::newRow("Active") << "Active" << QStringList{"10.213.7.100", "10.213.7.101", "10.213.7.102"} << "7.10" << 3;
    // The one free lease is named "printer-7.101", so "bench" finds nothing here although it has
    // three matches among all states.
    QTest::newRow("Free") << "Free" << QStringList{"10.213.7.103"} << "bench" << 0;
    QTest::newRow("Backup") << "Backup" << QStringList{} << "" << 0;
}

// The state picked beside the search hides the other rows; the search works within.
void TestFMainLeases::stateFilter()
{
    QFETCH(QString, state);
    QFETCH(QStringList, addresses);
    QFETCH(QString, search);
    QFETCH(int, shownWithSearch);

    Tab tab = openLeasesTab();
    auto *states = tab.window->findChild<QComboBox *>(QStringLiteral("leaseStateFilter"));
    QVERIFY(states);
    QStringList items;
    for (int i = 0; i < states->count(); ++i)
        items << states->itemText(i);
    QCOMPARE(items, QStringList({"All", "Active", "Expired", "Free", "Backup", "Abandoned"}));
    // The list of items was compared just above, so findText() finds the state.
    states->setCurrentIndex(states->findText(state));
    QStringList shown;
    for (int row = 0; row < tab.filter->rowCount(); ++row)
        shown << cell(tab.filter->index(row, 0));
    QCOMPARE(shown, addresses);
    // The Backup row ends here: it has no lease to search in.
    if (search.isEmpty())
        return;
    QTest::keyClicks(tab.search, search);
    QCOMPARE(tab.filter->rowCount(), shownWithSearch);
    QCOMPARE(tab.next->isEnabled(), shownWithSearch > 0);
    // An appended lease of another state stays hidden.
    QVERIFY(appendLease(leaseBlock(170).replace("active", state == QLatin1String("Active") ? "free" : "active")));
    // A fixed wait, because the count is expected to stay the same and a retried comparison would
    // succeed before the reload.
    QTest::qWait(300);
    // With "All" chosen it is the search that keeps the new lease out: it has no host name and
    // nothing else that contains "bench".
    QCOMPARE(tab.filter->rowCount(), shownWithSearch);
}

void TestFMainLeases::headerClickSorts()
{
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile,
                                leaseFile() + leaseBlock(9).replace("10.213.7.9", "9.0.0.1")
                                    + leaseBlock(9).replace("10.213.7.9", "192.168.0.1")));
    Tab tab = openLeasesTab();
    // Reads a column from top to bottom as the table shows it, after filtering and sorting.
    const auto column = [&tab](int section) {
        QStringList texts;
        for (int row = 0; row < tab.filter->rowCount(); ++row)
            texts << cell(tab.filter->index(row, section));
        return texts;
    };
    // Numeric address order from the start.
    QCOMPARE(column(0),
             QStringList({"9.0.0.1", "10.213.7.100", "10.213.7.101", "10.213.7.102", "10.213.7.103", "192.168.0.1"}));
    QHeaderView *header = tab.table->horizontalHeader();
    // Clicks the middle of a section, away from the edges where a press would start resizing it.
    // The position is taken in the viewport, so scrolling is accounted for.
    const auto clickSection = [header](int section) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
    };
    // The first click on a column sorts it upwards, which puts the two leases without a host name
    // in front.
    clickSection(DhcpdLeasesModel::HostNameColumn);
    QCOMPARE(column(DhcpdLeasesModel::HostNameColumn),
             QStringList({"", "", "bench-alpha", "bench-bravo", "bench-charlie", "printer-7.101"}));
    // The second click on the same column turns the order round.
    clickSection(DhcpdLeasesModel::HostNameColumn);
    QCOMPARE(column(DhcpdLeasesModel::HostNameColumn).first(), QStringLiteral("printer-7.101"));
    // The search walks the sorted rows.
    QTest::keyClicks(tab.search, QStringLiteral("bench"));
    // Downwards, bench-charlie is the first match from the top; in address order it would be
    // bench-alpha.
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-charlie"));
}

// The vendor comes from Debian's IEEE registry; the search finds it there.
void TestFMainLeases::searchReachesTheVendorColumn()
{
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/ieee-data/oui.csv")), "needs Debian's ieee-data");
    // The added lease gets a MAC address whose prefix is in the registry; the search below has to
    // find this row and no other.
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile,
                                leaseFile() + leaseBlock(160).replace("02:00:5e:10:01:01", "f4:bd:9e:00:00:01")));
    Tab tab = openLeasesTab();
    QCOMPARE(tab.filter->headerData(DhcpdLeasesModel::VendorColumn, Qt::Horizontal).toString(),
             QStringLiteral("Vendor"));
    QCOMPARE(tab.filter->columnCount(), int(DhcpdLeasesModel::ColumnCount));
    QTest::keyClicks(tab.search, QStringLiteral("Cisco"));
    QCOMPARE(tab.filter->rowCount(), 1);
    // The current cell is in the column that matched, so the name was found as a vendor and not in
    // another column.
    QCOMPARE(tab.table->currentIndex().column(), int(DhcpdLeasesModel::VendorColumn));
    QVERIFY(cell(tab.table->currentIndex()).startsWith(QLatin1String("Cisco")));
}

// The Pools tab counts the lease file as it grows and the ranges as they are edited.
void TestFMainLeases::poolsTabFollowsLeasesAndEdits()
{
    Tab tab = openLeasesTab();
    auto *tabs = tab.window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    // Topology, Leases, Pools, and the IPv6 configuration after them.
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(2), QStringLiteral("Pools"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Topology (IPv6)"));
    auto *poolTable = tab.window->findChild<QTreeView *>(QStringLiteral("poolTable"));
    QVERIFY(poolTable);
    const QAbstractItemModel *pools = poolTable->model();
    QStringList headers;
    for (int section = 0; section < pools->columnCount(); ++section)
        headers << pools->headerData(section, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Range", "Size", "Active", "Backup", "Free", "Used"}));
    // window.conf: a subnet with one range, a shared network with an empty
    // subnet; then the sum of all ranges.
    QCOMPARE(pools->rowCount(), 3);
    QCOMPARE(pools->index(2, 0).data().toString(), QStringLiteral("All ranges"));
    const QModelIndex subnet = pools->index(0, 0);
    QCOMPARE(subnet.data().toString(), QStringLiteral("10.0.0.0/24"));
    QCOMPARE(pools->index(0, 0, subnet).data().toString(), QStringLiteral("10.0.0.10 - 10.0.0.100"));
    // Both ends count: 100 - 10 + 1 = 91.
    QCOMPARE(pools->index(0, DhcpdPoolsModel::SizeColumn, subnet).data().toInt(), 91);
    // The leases at the start are all in 10.213.7.x, outside this range.
    QCOMPARE(pools->index(0, DhcpdPoolsModel::ActiveColumn, subnet).data().toInt(), 0);

    tabs->setCurrentIndex(2);
    // Adding a host belongs to the topology, so the action is off while the pools are shown.
    QVERIFY(!WindowFixture::action(tab.window.get(), "aAddHost")->isEnabled());
    QVERIFY(appendLease(leaseBlock(1).replace("10.213.7.1 ", "10.0.0.11 ")));
    // The indexes are fetched anew at each try, because a reload may reset the model and make the
    // earlier ones invalid.
    QTRY_COMPARE(pools->index(0, DhcpdPoolsModel::ActiveColumn, pools->index(0, 0)).data().toInt(), 1);

    DhcpdConfigModel *config = WindowFixture::model(tab.window.get());
    const QModelIndex office =
        WindowFixture::find(config, QStringLiteral("Subnet"), QStringLiteral("10.1.0.0 / 255.255.0.0"));
    QVERIFY(office.isValid());
    QVERIFY(config->addRange(QStringLiteral("10.1.0.10"), QStringLiteral("10.1.0.19"), office));
    // Three levels deep: the shared network "office" in row 1, its subnet, and below that the new
    // range.
    QTRY_COMPARE(pools->rowCount(pools->index(0, 0, pools->index(1, 0))), 1);
    QCOMPARE(pools->index(1, 0).data().toString(), QStringLiteral("office"));
    QCOMPARE(pools->index(1, DhcpdPoolsModel::SizeColumn).data().toInt(), 10);
}

void TestFMainLeases::columnsFollowNewRows_data()
{
    // Chooses how the lease arrives: by a rename over the file or by an append to it.
    QTest::addColumn<bool>("rewrite");
    QTest::newRow("the server appends") << false;
    QTest::newRow("the server rewrites its file") << true;
}

// The table was sized while it held no lease (the headers alone); a lease the
// server adds then shows whole: no column elides what its rows hold.
void TestFMainLeases::columnsFollowNewRows()
{
    QFETCH(bool, rewrite);
    const QByteArray empty = "# The format of this file is documented in the dhcpd.leases(5) manual page.\n"
                             "authoring-byte-order little-endian;\n";
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, empty));
    auto window = fixture.makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->setCurrentIndex(1);
    auto *table = window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    QCOMPARE(table->model()->rowCount(), 0);
    const QHeaderView *header = table->horizontalHeader();
    // The width with nothing but the header to fit; it must have grown once the MAC address is in
    // the table.
    const int macWidth = header->sectionSize(DhcpdLeasesModel::MacColumn);

    const QByteArray lease =
        leaseBlock(150).replace("}\n", "  client-hostname \"a-rather-long-host-name-of-the-lab\";\n}\n");
    QVERIFY(rewrite ? replaceLeaseFile(empty + lease) : appendLease(lease));
    QTRY_COMPARE(table->model()->rowCount(), 1);
    // The columns may be resized after the row has arrived, so this waits for it before the widths
    // are compared.
    QTRY_VERIFY(header->sectionSize(DhcpdLeasesModel::MacColumn) > macWidth);
    const QAbstractItemView *view = table; // where the hint is public
    // Stops before the vendor column, whose width is not checked.
    for (int column = 0; column < DhcpdLeasesModel::VendorColumn; ++column) {
        const QModelIndex cell = table->model()->index(0, column);
        QVERIFY2(header->sectionSize(column) >= view->sizeHintForColumn(column),
                 qPrintable(QStringLiteral("column %1 is %2 wide for \"%3\", which needs %4")
                                .arg(column)
                                .arg(header->sectionSize(column))
                                .arg(cell.data().toString())
                                .arg(view->sizeHintForColumn(column))));
    }
}

// A client may send a host name of megabytes: the tab shows its start at
// once; the tooltip and the reservation's cleaning still see all of it.
void TestFMainLeases::hugeHostNameShownShortened()
{
    // 6 + 10,485,760 + 1 characters. The "x" at the far end shows later whether the whole name was
    // used or just its start.
    const QString huge = QStringLiteral("pc.lan") + QString(10 * 1024 * 1024, QLatin1Char(' ')) + QStringLiteral("x");
    QByteArray text = leaseFile();
    text.replace("\"bench-bravo\"", QByteArray("\"" + huge.toLatin1() + "\""));
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, text));
    std::unique_ptr<FMain> window = fixture.makeWindow();
    window->show();
    // Without an exposed window the table would not really paint, and the time measured below
    // would mean little.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    auto *table = window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));

    QElapsedTimer timer;
    timer.start();
    tabs->setCurrentWidget(window->findChild<QWidget *>(QStringLiteral("leasesTab")));
    // repaint() draws at once, so painting the long name falls within the measured time.
    table->viewport()->repaint();
    QCoreApplication::processEvents();
    const qint64 shown = timer.elapsed();
    qInfo("the Leases tab showed in %lld ms", shown);
    QVERIFY2(shown < 1500, qPrintable(QStringLiteral("the Leases tab took %1 ms").arg(shown)));

    // Row 1 is the lease that was bench-bravo.
    const QModelIndex cell = table->model()->index(1, DhcpdLeasesModel::HostNameColumn);
    const QString displayed = cell.data().toString();
    // The cut text plus one character for the ellipsis, U+2026, that marks the cut.
    QCOMPARE(displayed.size(), DhcpdLeasesModel::MaxShownLength + 1);
    QVERIFY(displayed.startsWith(QStringLiteral("pc.lan   ")));
    QCOMPARE(displayed.back(), QChar(0x2026));
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), huge);
    // Only the displayed text is shortened; the edit role keeps the full name.
    QCOMPARE(cell.data(Qt::EditRole).toString(), huge);
    // A short name has no tooltip of its own.
    QCOMPARE(table->model()->index(0, DhcpdLeasesModel::HostNameColumn).data(Qt::ToolTipRole), QVariant());

    // The blanks become one hyphen only where the whole name is cleaned.
    QString proposed;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        proposed = dialog->hostName();
        // Rejected after the name is read, so no host is added and no question follows.
        static_cast<QDialog *>(dialog)->reject();
    });
    table->setCurrentIndex(cell);
    WindowFixture::action(window.get(), "aAddReserveIP")->trigger();
    // A name cleaned from the shortened text would lack the "x".
    QCOMPARE(proposed, QStringLiteral("pc.lan-x"));
}

void TestFMainLeases::ipv6LeasesBesideIpv4_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QStringList>("addresses");
    const QStringList ipv4{"10.213.7.100", "10.213.7.101", "10.213.7.102", "10.213.7.103"};
    // In numeric order as in the table, not in the order of the text: the prefix with its /56
    // comes last.
    const QStringList ipv6{"2001:db8:1::107", "2001:db8:1::13b", "2001:db8:1::152", "2001:db8:1:0:1917:bacd:85d3:8318",
                           "2001:db8:1ff::/56"};
    QTest::newRow("IPv4 and IPv6") << 0 << ipv4 + ipv6;
    // The number is the index in the protocol box: 0 for both, 1 for IPv4, 2 for IPv6.
    QTest::newRow("IPv4") << 1 << ipv4;
    QTest::newRow("IPv6") << 2 << ipv6;
}

// dhcpd6.leases as the real server wrote it, below dhcpd.leases in one table.
void TestFMainLeases::ipv6LeasesBesideIpv4()
{
    QFETCH(int, protocol);
    QFETCH(QStringList, addresses);
    // QFile::copy() does not overwrite, so no dhcpd6.leases may be there yet. It is copied before
    // the window opens, so the first read covers both files.
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("leases/dhcpd6.leases.released")), Dhcp::Leases6File));
    Tab tab = openLeasesTab();
    auto *protocols = tab.window->findChild<QComboBox *>(QStringLiteral("leaseProtocolFilter"));
    QVERIFY(protocols);
    QCOMPARE(protocols->count(), 3);
    protocols->setCurrentIndex(protocol);
    QStringList shown;
    for (int row = 0; row < tab.filter->rowCount(); ++row)
        shown << cell(tab.filter->index(row, DhcpdLeasesModel::AddressColumn));
    QCOMPARE(shown, addresses);
    const int last = tab.filter->rowCount() - 1;
    // Rows are numbered through both files.
    QCOMPARE(tab.filter->headerData(last, Qt::Vertical).toInt(), protocol == 2 ? 8 : last);
    QCOMPARE(cell(tab.filter->index(last, DhcpdLeasesModel::ProtocolColumn)),
             protocol == 1 ? QStringLiteral("IPv4") : QStringLiteral("IPv6"));

    // The search covers both files and the DUID.
    QTest::keyClicks(tab.search, QStringLiteral("5e:10:00:0d"));
    // One IPv6 lease has this in its DUID; with IPv4 alone it is filtered out.
    QCOMPARE(tab.filter->rowCount(), protocol == 1 ? 0 : 1);
}

// The lease dhcpd -6 appends shows within a second, also in a file the
// server made after the window started, and after it renamed a new one over it.
void TestFMainLeases::ipv6LeasesFollowTheServer()
{
    Tab tab = openLeasesTab();
    QCOMPARE(tab.filter->rowCount(), 4);
    const QByteArray released =
        TestFiles::readAll(TestFiles::dataPath(QStringLiteral("leases/dhcpd6.leases.released")));
    // The file did not exist when the window started, so a watch on the file alone could not have
    // noticed it.
    QVERIFY(TestFiles::writeAll(Dhcp::Leases6File, released));
    // Four IPv4 leases and five from the new file.
    QTRY_COMPARE_WITH_TIMEOUT(tab.filter->rowCount(), 9, 1000);

    // The backslashes are doubled so that the file itself gets the escapes, which is how the
    // server writes the identifier.
    const QByteArray block = "ia-na \"\\001\\000\\000\\000\\000\\003\\000\\001\\002\\000^\\020\\000\\001\" {\n"
                             "  cltt 6 2026/12/19 07:00:00;\n  iaaddr 2001:db8:1::1c0 {\n    binding state active;\n"
                             "    ends 6 2026/12/19 07:10:00;\n  }\n}\n";
    QElapsedTimer clock;
    clock.start();
    {
        // In a block of its own, so that the file is closed and its buffer written out before the
        // wait begins.
        QFile file(Dhcp::Leases6File);
        QVERIFY(file.open(QIODevice::Append) && file.write(block) == block.size());
    }
    QTRY_COMPARE_WITH_TIMEOUT(tab.filter->rowCount(), 10, 1000);
    // Measured from before the append, so the time for opening and writing counts as well.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // Checks the address too, since a count of 10 does not say which lease was added.
    QVERIFY(!tab.filter->match(tab.filter->index(0, 0), Qt::DisplayRole, QStringLiteral("2001:db8:1::1c0")).isEmpty());

    const QString fresh = Dhcp::LeasesDir + QStringLiteral("dhcpd6.leases.new");
    // Written under another name in the same directory, so the rename puts the finished file in
    // place in one step.
    QVERIFY(TestFiles::writeAll(
        fresh, TestFiles::readAll(TestFiles::dataPath(QStringLiteral("leases/dhcpd6.leases.rewritten")))));
    QVERIFY(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(Dhcp::Leases6File).constData()) == 0);
    // The rewritten file holds four leases, which makes eight with the IPv4 ones.
    QTRY_COMPARE_WITH_TIMEOUT(tab.filter->rowCount(), 8, 1000);
    // Lets the events of the rename pass, so that the next append has to be noticed by itself.
    QTest::qWait(200);
    {
        QFile file(Dhcp::Leases6File);
        QVERIFY(file.open(QIODevice::Append) && file.write(block) == block.size());
    }
    // The same block once more, now on the renamed file: 8 + 1 rows, provided the new file is
    // watched.
    QTRY_COMPARE_WITH_TIMEOUT(tab.filter->rowCount(), 9, 1000);
}

QTEST_MAIN(TestFMainLeases)

#include "tst_fmainleases.moc"
