#include "modalhelper.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "dhcpdconfigmodel.h"
#include "dhcpdleasesmodel.h"
#include "fmain.h"
#include "globals.h"
#include "hostinputdialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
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
    void reserveFromDoubleClick();
    void reserveRejectedNameAsksNothingMore();
    void contextMenuOnlyOnARow();
    void followsServerRewritingTheFile();
    void notificationsDuringAPendingReloadReadOnce();

private:
    struct Tab
    {
        std::unique_ptr<FMain> window;
        QTableView *table = nullptr;
        QSortFilterProxyModel *filter = nullptr;
        QLineEdit *search = nullptr;
        QToolButton *previous = nullptr;
        QToolButton *next = nullptr;
    };
    Tab openLeasesTab();
    static QByteArray leaseFile();
    static QString cell(const QModelIndex &index) { return index.data().toString(); }

    WindowFixture fixture;
};

// A copy of the server's rewritten file with three "bench" host names and one
// name that also holds an address of another lease.
QByteArray TestFMainLeases::leaseFile()
{
    QByteArray text = TestFiles::readAll(TestFiles::dataPath(QStringLiteral("leases/dhcpd.leases.rewritten")));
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
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestFMainLeases::init()
{
    QVERIFY(fixture.resetFiles());
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, leaseFile()));
    ModalHelper::resetTimedOut();
}

void TestFMainLeases::cleanup()
{
    ModalHelper::cancelPending();
    ModalHelper::closeAllModals();
    QVERIFY2(!ModalHelper::timedOut(), "an expected dialog did not open");
}

TestFMainLeases::Tab TestFMainLeases::openLeasesTab()
{
    Tab tab;
    tab.window = fixture.makeWindow();
    tab.window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->setCurrentIndex(1);
    tab.table = tab.window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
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
    QVERIFY(!tab.previous->isEnabled() && !tab.next->isEnabled());
}

void TestFMainLeases::searchWithoutMatch()
{
    Tab tab = openLeasesTab();
    QTest::keyClicks(tab.search, QStringLiteral("nowhere"));
    QCOMPARE(tab.search->styleSheet(), QStringLiteral("QLineEdit { color: red; }"));
    QCOMPARE(tab.filter->rowCount(), 0);
    QVERIFY(!tab.previous->isEnabled() && !tab.next->isEnabled());

    tab.search->clear();
    QCOMPARE(tab.search->styleSheet(), QStringLiteral("QLineEdit { color: black; }"));
    QCOMPARE(tab.filter->rowCount(), 4);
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
    QCOMPARE(tab.table->selectionModel()->selectedIndexes(), QModelIndexList{current});
    QVERIFY(tab.previous->isEnabled() && tab.next->isEnabled());
    // Only the address column is walked: there is no second match in it.
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("10.213.7.101"));
}

void TestFMainLeases::nextAndPreviousStopAtTheEnds()
{
    Tab tab = openLeasesTab();
    QTest::keyClicks(tab.search, QStringLiteral("bench"));
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-alpha"));
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-bravo"));
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-charlie"));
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
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-bravo"));
    // A click selects the whole row, which leaves the walking position alone.
    const QRect first = tab.table->visualRect(tab.filter->index(0, 1));
    QTest::mouseClick(tab.table->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QCOMPARE(tab.table->selectionModel()->selectedIndexes().size(), int(DhcpdLeasesModel::ColumnCount));
    tab.next->click();
    QCOMPARE(cell(tab.table->currentIndex()), QStringLiteral("bench-charlie"));
}

void TestFMainLeases::switchingToLeasesReloads()
{
    auto window = fixture.makeWindow();
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    auto *table = window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    QCOMPARE(table->model()->rowCount(), 4);
    // Replace the file without the event loop seeing it, then switch.
    const QByteArray shorter = leaseFile().left(leaseFile().indexOf("lease 10.213.7.102 {"));
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, shorter));
    tabs->setCurrentIndex(1);
    QCOMPARE(table->model()->rowCount(), 2);
}

void TestFMainLeases::reserveFromDoubleClick()
{
    Tab tab = openLeasesTab();
    const QModelIndex bravo = tab.filter->index(1, 3);
    QString title, ip, mac, name, question;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        ip = dialog->ip();
        mac = dialog->mac();
        name = dialog->hostName();
        ModalHelper::answerMessageBox(QMessageBox::Yes, &question);
        static_cast<QDialog *>(dialog)->accept();
    });
    emit tab.table->doubleClicked(bravo);
    QCOMPARE(title, QStringLiteral("Reserve an IP address"));
    QCOMPARE(ip, QStringLiteral("10.213.7.101"));
    QCOMPARE(mac, QStringLiteral("02:00:5e:10:00:02"));
    QCOMPARE(name, QStringLiteral("bench-bravo"));
    QCOMPARE(question, QStringLiteral("The IP address is reserved.\nGo to topology?"));

    FMain *window = tab.window.get();
    QCOMPARE(window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->currentIndex(), 0);
    DhcpdConfigModel *model = WindowFixture::model(window);
    const QModelIndex host = WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("bench-bravo"));
    QVERIFY(host.isValid());
    QCOMPARE(host.parent().data().toString(), QStringLiteral("All network"));
    QVERIFY(WindowFixture::find(model, QStringLiteral("MAC address"), QStringLiteral("02:00:5e:10:00:02"), host).isValid());
    QVERIFY(WindowFixture::find(model, QStringLiteral("Fixed address"), QStringLiteral("10.213.7.101"), host).isValid());
    QCOMPARE(WindowFixture::tree(window)->currentIndex().row(), host.row());
    QCOMPARE(WindowFixture::tree(window)->currentIndex().parent(), host.parent());
}

void TestFMainLeases::reserveRejectedNameAsksNothingMore()
{
    QByteArray text = leaseFile();
    text.replace("\"bench-bravo\"", "\"Living Room TV\"");
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, text));
    Tab tab = openLeasesTab();
    QString error;
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->hostName(), QStringLiteral("Living Room TV"));
        ModalHelper::answerMessageBox(QMessageBox::Ok, &error);
        static_cast<QDialog *>(dialog)->accept();
    });
    tab.table->setCurrentIndex(tab.filter->index(1, 0));
    WindowFixture::action(tab.window.get(), "aAddReserveIP")->trigger();
    QCOMPARE(error, QStringLiteral("Error adding host. Invalid host name 'Living Room TV'"));
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!WindowFixture::find(WindowFixture::model(tab.window.get()), QStringLiteral("Host"),
                                 QStringLiteral("Living Room TV"))
                 .isValid());
}

void TestFMainLeases::contextMenuOnlyOnARow()
{
    Tab tab = openLeasesTab();
    QStringList shown;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&shown] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *item : menu->actions())
                shown.append(item->text());
            menu->close();
        }
    });
    poll.start();
    const QPoint empty(tab.table->viewport()->width() - 2, tab.table->viewport()->height() - 2);
    QVERIFY(!tab.table->indexAt(empty).isValid());
    emit tab.table->customContextMenuRequested(empty);
    QTest::qWait(200);
    QCOMPARE(shown, QStringList());
    emit tab.table->customContextMenuRequested(tab.table->visualRect(tab.filter->index(0, 0)).center());
    QTRY_COMPARE(shown, QStringList{QStringLiteral("Reserve an IP address")});
}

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

static bool replaceLeaseFile(const QByteArray &content)
{
    const QString fresh = Dhcp::LeasesDir + QStringLiteral("dhcpd.leases.new");
    return TestFiles::writeAll(fresh, content)
        && std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(Dhcp::LeasesFile).constData()) == 0;
}

static bool appendLease(const QByteArray &block)
{
    QFile file(Dhcp::LeasesFile);
    return file.open(QIODevice::Append) && file.write(block) == block.size();
}

static QByteArray leaseBlock(int lastOctet)
{
    return "lease 10.213.7." + QByteArray::number(lastOctet)
        + " {\n  starts 5 2026/12/18 13:00:00;\n  ends 5 2026/12/18 13:10:00;\n"
          "  binding state active;\n  hardware ethernet 02:00:5e:10:01:01;\n}\n";
}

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
    QVERIFY(replaceLeaseFile(leaseFile()));
    QTRY_COMPARE(tab.filter->rowCount(), 4);
    QTest::qWait(200);
    QVERIFY(appendLease(leaseBlock(151)));
    QTRY_COMPARE(tab.filter->rowCount(), 5);
}

void TestFMainLeases::notificationsDuringAPendingReloadReadOnce()
{
    Tab tab = openLeasesTab();
    QAbstractItemModel *leases = tab.filter->sourceModel();
    QList<std::shared_ptr<QSignalSpy>> notifications;
    for (QFileSystemWatcher *watcher : leaseWatchers(tab.window.get())) {
        notifications.append(std::make_shared<QSignalSpy>(watcher, &QFileSystemWatcher::fileChanged));
        notifications.append(std::make_shared<QSignalSpy>(watcher, &QFileSystemWatcher::directoryChanged));
    }
    QCOMPARE(notifications.size(), 4);
    QSignalSpy reloads(leases, &QAbstractItemModel::modelReset);
    // A rename is reported by both the file and the directory watcher.
    QVERIFY(replaceLeaseFile(leaseFile() + leaseBlock(160)));
    QTRY_COMPARE(tab.filter->rowCount(), 5);
    QTest::qWait(300);
    int notified = 0;
    for (const auto &spy : notifications)
        notified += spy->count();
    QVERIFY2(notified >= 2, qPrintable(QString::number(notified)));
    QCOMPARE(reloads.count(), 1);
}

QTEST_MAIN(TestFMainLeases)
#include "tst_fmainleases.moc"
