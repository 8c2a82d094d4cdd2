/*
 * Drives a real FMain window against configuration files on disk and looks at both the widgets and
 * the bytes left in the files. A test first puts the files in place, then makes the window and
 * shows the IPv6 tab, since that is when dhcpd6.conf is read. Dialogs block their caller, so the
 * answer to each expected one is queued before the step that opens it. The fixture is shared by
 * all tests: init() puts the files back and cleanup() fails a test whose queued answer was not
 * used.
 */
#include "configtestsupport.h"
#include "modalhelper.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/filechangebar.h"
#include "app/fmain.h"
#include "app/topology6page.h"
#include "config/configdocument.h"
#include "config/dhcpdconfigmodel.h"
#include "paths/paths.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <unistd.h>

// The "Topology (IPv6)" tab on real files: dhcpd6.conf made, edited, saved,
// undone and watched beside an untouched dhcpd.conf.
class TestFMainTopology6 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void notReadBeforeTabIsShown();
    void createsMissingFile();
    void plantedLinkIsNotFollowed();
    void saveIsJudgedByDhcpv6Server();
    void undoActsOnShownTab();
    void outsideChangeShowsBar();
    void startChecksDhcpd6Conf_data();
    void startChecksDhcpd6Conf();

private:
    // Q_ASSERT is used inside because QVERIFY works only in functions returning void.
    static Topology6Page *showTab(FMain *window);
    // Has a side effect: the IPv6 tab becomes the current one, so the window's save and undo then
    // act on dhcpd6.conf.
    static DhcpdConfigModel *model6(FMain *window) { return showTab(window)->document()->model(); }

    WindowFixture fixture;
};

namespace {

// The save test expects the file to begin with exactly these bytes afterwards, comment and
// indentation included, and the tests find the subnet by its address.
const QByteArray Config6 = "# kept as written\n"
                           "default-lease-time 43200;\n"
                           "subnet6 2001:db8:0:1::/64 {\n"
                           "    range6 2001:db8:0:1::100 2001:db8:0:1::1ff;\n"
                           "}\n";

// The answer has to be queued first: save() does not return until its question is answered.
bool saveAnsweringSave(FMain *window)
{
    ModalHelper::answerMessageBox(QMessageBox::Save);
    return window->save();
}

} // namespace

void TestFMainTopology6::initTestCase()
{
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
    QVERIFY(fixture.setServerInstalled(true));
}

// Each test starts without a dhcpd6.conf; a test that needs one writes it before making the
// window.
void TestFMainTopology6::init()
{
    QVERIFY(fixture.resetFiles());
    QFile::remove(Dhcp::Config6File);
}

void TestFMainTopology6::cleanup()
{
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

Topology6Page *TestFMainTopology6::showTab(FMain *window)
{
    auto *page = window->findChild<Topology6Page *>(QStringLiteral("topology6Tab"));
    Q_ASSERT(page);
    window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->setCurrentWidget(page);
    return page;
}

void TestFMainTopology6::notReadBeforeTabIsShown()
{
    QVERIFY(TestFiles::writeAll(Dhcp::Config6File, Config6));
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    auto *page = window->findChild<Topology6Page *>(QStringLiteral("topology6Tab"));
    QVERIFY(page);
    // The file is there already, so an unloaded document here means that reading waits for the tab
    // and not for the file.
    QVERIFY(!page->document()->isLoaded());
    showTab(window.get());
    QVERIFY(page->document()->isLoaded());
    QVERIFY(WindowFixture::find(page->document()->model(), "Subnet", "2001:db8:0:1::/64").isValid());
}

void TestFMainTopology6::createsMissingFile()
{
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    Topology6Page *page = showTab(window.get());
    auto *create = page->findChild<QPushButton *>(QStringLiteral("createButton"));
    // isVisibleTo() asks whether the button would be seen if the page were, so the result does not
    // hang on the window being on screen.
    QVERIFY(create && create->isVisibleTo(page));
    create->click();
    QVERIFY(QFile::exists(Dhcp::Config6File));
    // The comparison is exact: mode 0644, with the two User flags telling what the running user
    // may do. One bit more or less fails.
    QCOMPARE(QFileInfo(Dhcp::Config6File).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                 | QFile::ReadOther);
    QCOMPARE(QFileInfo(Dhcp::Config6File).ownerId(), 0u);
    QCOMPARE(ConfigTest::dhcpd6Verdict(Dhcp::Config6File), QString());
    QVERIFY(page->document()->isLoaded());
    QVERIFY(!create->isVisibleTo(page));
}

// A link put where dhcpd6.conf belongs is not written through.
void TestFMainTopology6::plantedLinkIsNotFollowed()
{
    const QString victim = QFileInfo(Dhcp::ConfigFile).absolutePath() + "/victim";
    // The link has to dangle: the target's absence at the end is what proves that nothing was
    // written through it.
    QFile::remove(victim);
    QVERIFY(QFile::link(victim, Dhcp::Config6File));
    // lchown changes the link itself. Plain chown would follow it and fail, as the target does not
    // exist.
    QVERIFY(::lchown(QFile::encodeName(Dhcp::Config6File).constData(), 65534, 65534) == 0);
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    Topology6Page *page = showTab(window.get());
    QString refusal;
    ModalHelper::answerMessageBox(QMessageBox::Ok, &refusal);
    page->findChild<QPushButton *>(QStringLiteral("createButton"))->click();
    QVERIFY2(refusal.contains(Dhcp::Config6File), qPrintable(refusal));
    QVERIFY(!QFile::exists(victim));
    // The link must also still be a link, not replaced by a new regular file.
    QVERIFY(QFileInfo(Dhcp::Config6File).isSymLink());
    QFile::remove(Dhcp::Config6File);
}

void TestFMainTopology6::saveIsJudgedByDhcpv6Server()
{
    QVERIFY(TestFiles::writeAll(Dhcp::Config6File, Config6));
    // Kept to show that saving the IPv6 tab leaves dhcpd.conf byte for byte as it was.
    const QByteArray config4 = TestFiles::readAll(Dhcp::ConfigFile);
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    DhcpdConfigModel *model = model6(window.get());
    const QModelIndex top = model->index(0, 0);
    // The second argument ends up in the file as the host-identifier line looked for below. The
    // address is an IPv4-mapped IPv6 one.
    QVERIFY(model->addHost6("laptop", "00:03:00:01:52:54:00:aa:bb:01", "", "::ffff:192.0.2.77", "", top));
    QVERIFY(WindowFixture::action(window.get(), "aSave")->isEnabled());
    QVERIFY(saveAnsweringSave(window.get()));
    const QByteArray saved = TestFiles::readAll(Dhcp::Config6File);
    // The new host is added after the old text, which has to stay untouched.
    QVERIFY2(saved.startsWith(Config6), saved.constData());
    QVERIFY(saved.contains("    host-identifier option dhcp6.client-id 00:03:00:01:52:54:00:aa:bb:01;\n"));
    QCOMPARE(ConfigTest::dhcpd6Verdict(Dhcp::Config6File), QString());
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), config4);
    QVERIFY(!WindowFixture::action(window.get(), "aSave")->isEnabled());

    // A tree the server refuses is written only when the user says so.
    const QModelIndex subnet = WindowFixture::find(model, "Subnet", "2001:db8:0:1::/64");
    // The model takes this range although 2001:db8:9:: differs from the subnet's 2001:db8:0:1:: in
    // the third group; the objection comes only when saving.
    QVERIFY(model->addArbitraryParam({"range6", "2001:db8:9::1", "2001:db8:9::5"}, subnet));
    QString warning;
    // Answers are used in the order queued: Save for the usual question, then Cancel for the
    // warning about the refused file. So save() returns false and the file keeps its earlier
    // contents.
    ModalHelper::answerMessageBox(QMessageBox::Save);
    ModalHelper::answerMessageBox(QMessageBox::Cancel, &warning);
    QVERIFY(!window->save());
    QVERIFY2(warning.contains("range6 start address is outside the subnet"), qPrintable(warning));
    QCOMPARE(TestFiles::readAll(Dhcp::Config6File), saved);
}

void TestFMainTopology6::undoActsOnShownTab()
{
    QVERIFY(TestFiles::writeAll(Dhcp::Config6File, Config6));
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    DhcpdConfigModel *model4 = WindowFixture::model(window.get());
    // Counted before the IPv6 tab is touched, to show later that undo left the IPv4 tree alone.
    const int rows4 = model4->rowCount(model4->index(0, 0));
    DhcpdConfigModel *model = model6(window.get());
    const QModelIndex top = model->index(0, 0);
    const int rows = model->rowCount(top);
    QVERIFY(model->addSubnet6("2001:db8:0:2::/64", top));
    QCOMPARE(model->rowCount(top), rows + 1);
    QAction *undo = WindowFixture::action(window.get(), "aUndo");
    QTRY_VERIFY(undo->isEnabled());
    undo->trigger();
    // The top node is asked for again, because a plain QModelIndex must not be relied on once the
    // model has changed.
    QTRY_COMPARE(model->rowCount(model->index(0, 0)), rows);
    QCOMPARE(model4->rowCount(model4->index(0, 0)), rows4);
    // Shown again, the IPv4 tab has nothing to undo.
    window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->setCurrentIndex(0);
    QVERIFY(!undo->isEnabled());
}

void TestFMainTopology6::outsideChangeShowsBar()
{
    QVERIFY(TestFiles::writeAll(Dhcp::Config6File, Config6));
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    Topology6Page *page = showTab(window.get());
    auto *bar = page->findChild<FileChangeBar *>();
    QVERIFY(bar && !bar->isVisibleTo(page));
    QVERIFY(TestFiles::writeAll(Dhcp::Config6File, Config6 + "# by hand\n"));
    // Polled, because news of a change on disk arrives through the event loop.
    QTRY_VERIFY(bar->isVisibleTo(page));
    QCOMPARE(bar->message(), QString("%1 was changed by another program.").arg(Dhcp::Config6File));
    page->reload();
    QVERIFY(!bar->isVisibleTo(page));
    QVERIFY(page->document()->model()->index(0, 0).isValid());
}

// An empty INTERFACESv6 means different things: with INTERFACESv4 empty too both servers run, but
// with INTERFACESv4 set only the IPv4 one does, and the bad dhcpd6.conf no longer matters.
void TestFMainTopology6::startChecksDhcpd6Conf_data()
{
    QTest::addColumn<QByteArray>("defaults");
    QTest::addColumn<bool>("started");
    QTest::newRow("the DHCPv6 server runs") << QByteArray("INTERFACESv4=\"\"\nINTERFACESv6=\"eth0\"\n") << false;
    QTest::newRow("both servers run") << QByteArray("INTERFACESv4=\"\"\nINTERFACESv6=\"\"\n") << false;
    QTest::newRow("only the IPv4 server runs") << QByteArray("INTERFACESv4=\"eth0\"\nINTERFACESv6=\"\"\n") << true;
}

// A dhcpd6.conf the DHCPv6 server refuses keeps the service from starting
// when the init script would start that server.
void TestFMainTopology6::startChecksDhcpd6Conf()
{
    QFETCH(QByteArray, defaults);
    QFETCH(bool, started);
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile,
                                TestFiles::readAll(TestFiles::dataPath(QStringLiteral("config/dhcpd.conf.simple")))));
    // Only the start of the range is wrong: 2001:db8:1::1 lies outside 2001:db8::/64, while
    // 2001:db8::9 lies inside. The message must therefore speak of the start address.
    QVERIFY(
        TestFiles::writeAll(Dhcp::Config6File, "subnet6 2001:db8::/64 {\n  range6 2001:db8:1::1 2001:db8::9;\n}\n"));
    QVERIFY(TestFiles::writeAll(Dhcp::DefaultsFile, defaults));
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    QAction *startStop = WindowFixture::action(window.get(), "actionStartStopServer");
    QTRY_VERIFY(startStop->isEnabled());
    QString said;
    // Queued only where a refusal is expected; an answer left over would fail the test in
    // cleanup().
    if (!started)
        ModalHelper::answerMessageBox(QMessageBox::Ok, &said);
    startStop->trigger();
    if (started) {
        QTRY_VERIFY2(fixture.serviceCalls().contains("[start] [isc-dhcp-server]"), qPrintable(fixture.serviceCalls()));
        return;
    }
    QTRY_VERIFY(!said.isEmpty());
    QVERIFY2(said.contains(Dhcp::Config6File) && said.contains("range6 start address is outside the subnet"),
             qPrintable(said));
    // Showing the message is not enough: no start call may have been made for any unit.
    QVERIFY(!fixture.serviceCalls().contains("[start]"));
}

QTEST_MAIN(TestFMainTopology6)
#include "tst_fmaintopology6.moc"
