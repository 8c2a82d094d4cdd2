/*
 * Runs a complete FMain window over real configuration, lease and defaults files and checks what
 * the DHCPv6 side shows, changes and writes. Before each data row the files are written afresh;
 * the row then makes its own window, acts on it through actions, signals or models, and reads the
 * widgets, the models or the files on disk. Dialogs are modal, so the answer to one is queued
 * before the call that opens it, and an answer that opens a further dialog queues the next answer
 * first. The results land in locals captured by reference, which are compared once the blocking
 * call has returned. Several tests also compare dhcpd.conf or the IPv4 model, to show that the
 * IPv6 work left them alone.
 */
#include "configtestsupport.h"
#include "modalhelper.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "app/topology6page.h"
#include "config/configdocument.h"
#include "config/dhcpdconfigmodel.h"
#include "dialogs/host6inputdialog.h"
#include "dialogs/interfacesdialog.h"
#include "dialogs/restoreversiondialog.h"
#include "files/filebackups.h"
#include "leases/dhcpdleasesmodel.h"
#include "paths/paths.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

// The window's DHCPv6 paths beside the IPv4 ones, on real files: a lease of
// dhcpd6.leases reserved in dhcpd6.conf.
class TestFMainDhcpv6 : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each data row, so a row cannot
    // inherit the IPv6 files of the row before.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row built there.
    void reserveIpv6Lease_data();
    void reserveIpv6Lease();
    void reserveOfKnownDuidRefused();
    void hostileLeaseWritesNoStatement();
    void restoreDhcpd6Conf();
    void serviceStateCoversDhcpv6_data();
    void serviceStateCoversDhcpv6();
    void interfacesOfTheDhcpv6Server_data();
    void interfacesOfTheDhcpv6Server();
    void restoredVersionIsJudgedBeforeSaving_data();
    void restoredVersionIsJudgedBeforeSaving();

private:
    // The Leases tab shown, and the row of `address` in its table made current.
    QModelIndex leaseRow(FMain *window, const QString &address);
    // Both lookups return widgets the window owns, so the pointers are valid only while that
    // window lives.
    static Topology6Page *page6(FMain *window);
    static QTabWidget *tabs(FMain *window);

    // Shared by all tests of the run: set up once in initTestCase, its files reset in init.
    WindowFixture fixture;
};

namespace {

// The dhcpd6.conf the server of the lease fixtures ran with.
QByteArray serverConfig6()
{
    // Read anew at each call, so tests compare against the test data itself and not against the
    // copy the window may have saved over.
    return TestFiles::readAll(TestFiles::dataPath(QStringLiteral("leases/dhcpd6.conf")));
}

// The fixture's leases with their ends moved into the future, so that they are active.
QByteArray activeLeases6()
{
    QByteArray text = TestFiles::readAll(TestFiles::dataPath(QStringLiteral("leases/dhcpd6.leases.rewritten")));
    // The weekday digit has to follow the date: 19 December 2026 is a Saturday (6), the same day
    // of 2036 a Friday (5). The trailing space ends the match before the time of day, which stays
    // as it was.
    text.replace("ends 6 2026/12/19 ", "ends 5 2036/12/19 ");
    return text;
}

// Answers the next Host6InputDialog: hands it to `look`, then accepts it.
void acceptHost6(const std::function<void(Host6InputDialog *)> &look)
{
    // The lambda runs after this function has returned, hence the copy of `look`. What `look`
    // itself captures by reference must live until the dialog has closed.
    ModalHelper::onNextModal([look](QWidget *modal) {
        auto *dialog = qobject_cast<Host6InputDialog *>(modal);
        // A failing QVERIFY leaves only this lambda, not the test function, but the failure is
        // still recorded for the running test.
        QVERIFY(dialog);
        look(dialog);
        dialog->accept();
    });
}

// What the restore dialog offers: its files, and for `file` the number of
// versions and the difference the newest makes. Restores that version when
// `restore`, else cancels.
struct RestoreOffer
{
    QString first; // the file shown when the dialog opens
    QStringList files;
    // No list can have -1 entries, so an offer that was never filled in differs from a dialog
    // showing no versions.
    int versions = -1;
    QString diff;
};

// Only the pointer is copied into the handler, so the caller's `offer` must outlive the dialog. It
// is filled before the dialog closes, whichever way that happens.
void answerRestore(RestoreOffer *offer, const QString &file, bool restore)
{
    ModalHelper::onNextModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<RestoreVersionDialog *>(modal);
        QVERIFY(dialog);
        auto *chooser = dialog->findChild<QComboBox *>(QStringLiteral("fileChooser"));
        // Read before the chooser is touched, since selecting `file` below changes the current
        // text.
        offer->first = chooser->currentText();
        for (int i = 0; i < chooser->count(); ++i)
            offer->files << chooser->itemText(i);
        // The file is selected before the version list and the difference are read, as both belong
        // to the selected file.
        chooser->setCurrentIndex(int(offer->files.indexOf(file)));
        offer->versions = dialog->findChild<QListWidget *>(QStringLiteral("versionList"))->count();
        offer->diff = dialog->diffText();
        if (restore)
            dialog->accept();
        else
            dialog->reject();
    });
}

// What a shell that sources `path` finds in `variable`.
QByteArray sourced(const QString &path, const QString &variable)
{
    // Reads the file the way a shell does, so quoting and trailing comments are judged by sh and
    // not by a second parser here.
    QProcess shell;
    // The path travels as the argument $1 and is never spliced into the script; "sh" only fills
    // $0. For INTERFACESv6 the script becomes: . "$1"; echo "$INTERFACESv6".
    shell.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral(". \"$1\"; echo \"$%1\"").arg(variable), QStringLiteral("sh"), path});
    if (!shell.waitForFinished(10000) || shell.exitCode() != 0)
        return "<shell failed>";
    // The line feed of echo is part of the result: a variable holding lab6 gives "lab6\n", an
    // empty one "\n".
    return shell.readAllStandardOutput();
}

// Reads a line edit by its object name, for a dialog at hand only as a QDialog.
QString field(QDialog *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(name))->text();
}

} // namespace

void TestFMainDhcpv6::initTestCase()
{
    // When initTestCase fails, Qt Test runs none of the test functions, so nothing below works on
    // files without this set-up.
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
    QVERIFY(fixture.setServerInstalled(true));
}

void TestFMainDhcpv6::init()
{
    QVERIFY(fixture.resetFiles());
    // Written after the reset, so that the IPv6 files hold these contents whatever the reset does
    // with them.
    QVERIFY(TestFiles::writeAll(Dhcp::Config6File, serverConfig6()));
    QVERIFY(TestFiles::writeAll(Dhcp::Leases6File, activeLeases6()));
}

void TestFMainDhcpv6::cleanup()
{
    // Runs after a test that returned early as well. An answer still queued here means a dialog
    // did not appear, which fails the test; tests must therefore queue only the dialogs they
    // really expect.
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

QTabWidget *TestFMainDhcpv6::tabs(FMain *window)
{
    return window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
}

Topology6Page *TestFMainDhcpv6::page6(FMain *window)
{
    return window->findChild<Topology6Page *>(QStringLiteral("topology6Tab"));
}

// The index returned belongs to the model the view shows, so it can be handed back to the view's
// own signals. With no matching row it is invalid, which callers check before going on.
QModelIndex TestFMainDhcpv6::leaseRow(FMain *window, const QString &address)
{
    tabs(window)->setCurrentIndex(1);
    auto *table = window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    const QAbstractItemModel *rows = table->model();
    // One exact hit in the address column is enough. The default flags of match() compare
    // prefixes, so 2001:db8:1::1 would also find 2001:db8:1::13b.
    const QModelIndexList found =
        rows->match(rows->index(0, DhcpdLeasesModel::AddressColumn), Qt::DisplayRole, address, 1, Qt::MatchExactly);
    // The reserve action is triggered without an index, so the current row is what tells it which
    // lease is meant.
    table->setCurrentIndex(found.value(0));
    return found.value(0);
}

void TestFMainDhcpv6::reserveIpv6Lease_data()
{
    QTest::addColumn<QString>("leased");
    QTest::addColumn<QString>("duid");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("written");
    // A lease gives either an address or a prefix; the empty column states that the dialog must
    // leave the other field empty. `written` is a whole line of the saved file, indentation
    // included.
    QTest::newRow("address of an ia-na") << "2001:db8:1::13b"
                                         << "00:03:00:01:02:00:5e:10:00:0b"
                                         << "2001:db8:1::13b"
                                         << ""
                                         << "  fixed-address6 2001:db8:1::13b;";
    QTest::newRow("prefix of an ia-pd") << "2001:db8:1ff::/56"
                                        << "00:03:00:01:02:00:5e:10:00:0c"
                                        << ""
                                        << "2001:db8:1ff::/56"
                                        << "  fixed-prefix6 2001:db8:1ff::/56;";
}

// The reservation of an IPv6 lease: the host dialog of dhcpd6.conf with the
// client's DUID and its address or prefix, a host under the top node that
// Undo takes back, and a saved file the DHCPv6 server accepts.
void TestFMainDhcpv6::reserveIpv6Lease()
{
    QFETCH(QString, leased);
    QFETCH(QString, duid);
    QFETCH(QString, address);
    QFETCH(QString, prefix);
    QFETCH(QString, written);
    // Kept to prove at the end that saving the IPv6 tree did not touch the IPv4 file.
    const QByteArray config4 = TestFiles::readAll(Dhcp::ConfigFile);
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    const QModelIndex row = leaseRow(window.get(), leased);
    QVERIFY(row.isValid());
    QString title, shownDuid, shownAddress, shownPrefix, question;
    acceptHost6([&](Host6InputDialog *dialog) {
        title = dialog->windowTitle();
        shownDuid = dialog->duid();
        shownAddress = dialog->address();
        shownPrefix = dialog->prefix();
        // These leases propose no name, so the test has to type one before accepting.
        QVERIFY(dialog->name().isEmpty());
        dialog->findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("client-1"));
        // Queued before the dialog is accepted, because the question about the topology follows
        // from that accept.
        ModalHelper::answerMessageBox(QMessageBox::Yes, &question);
    });
    // A directly connected slot runs inside this emit, nested dialogs included, so the captured
    // values are ready on the next line.
    emit window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"))->doubleClicked(row);
    QCOMPARE(title, QStringLiteral("Reserve an IP address"));
    QCOMPARE(shownDuid, duid);
    QCOMPARE(shownAddress, address);
    QCOMPARE(shownPrefix, prefix);
    QCOMPARE(question, QStringLiteral("The IP address is reserved.\nGo to topology?"));

    Topology6Page *page = page6(window.get());
    QCOMPARE(tabs(window.get())->currentWidget(), page);
    DhcpdConfigModel *model = page->document()->model();
    const QModelIndex host = WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("client-1"));
    QVERIFY(host.isValid());
    // The host must be a direct child of the top node, not of a subnet that happens to contain the
    // address.
    QCOMPARE(host.parent(), model->index(0, 0));
    // The current index may lie in any column, while find() is compared here by the first one.
    QCOMPARE(page->findChild<QTreeView *>()->currentIndex().siblingAtColumn(0), host);
    QVERIFY(!WindowFixture::model(window.get())->isModified());

    QAction *undo = WindowFixture::action(window.get(), "aUndo");
    // The QTRY macros run the event loop while they wait, so a change that arrives only after the
    // edit is still seen.
    QTRY_VERIFY(undo->isEnabled());
    undo->trigger();
    // The host is looked up again each time, because undo removes its row and the earlier index no
    // longer counts.
    QTRY_VERIFY(!WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("client-1")).isValid());
    WindowFixture::action(window.get(), "aRedo")->trigger();
    QTRY_VERIFY(WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("client-1")).isValid());

    ModalHelper::answerMessageBox(QMessageBox::Save);
    QVERIFY(window->save());
    const QByteArray saved = TestFiles::readAll(Dhcp::Config6File);
    const QStringList lines = QString::fromUtf8(saved).split('\n');
    // The file must begin with the old text byte for byte: the new host is appended and nothing
    // before it is reformatted.
    QVERIFY2(saved.startsWith(serverConfig6()), saved.constData());
    QVERIFY2(lines.contains("host client-1 {"), saved.constData());
    QVERIFY2(lines.contains("  host-identifier option dhcp6.client-id " + duid + ";"), saved.constData());
    QVERIFY2(lines.contains(written), saved.constData());
    // An empty verdict means that the DHCPv6 server accepted the file.
    QCOMPARE(ConfigTest::dhcpd6Verdict(Dhcp::Config6File), QString());
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), config4);
}

// A client a host of any file of dhcpd6.conf's set knows by its DUID is
// refused naming that host and file; the dialog comes back and nothing changes.
void TestFMainDhcpv6::reserveOfKnownDuidRefused()
{
    const QString hosts = QStringLiteral("/etc/dhcp/dhcpd6.hosts");
    // init does not write this extra file, so the guard removes it, even when a QVERIFY returns
    // early.
    const auto removeHosts = qScopeGuard([&] { QFile::remove(hosts); });
    // The DUID is in capitals here (5E, 0B) and in small letters in the lease (5e, 0b), so the
    // test also requires a comparison that ignores case.
    QVERIFY(TestFiles::writeAll(hosts,
                                "host desk-13b {\n  host-identifier option dhcp6.client-id "
                                "00:03:00:01:02:00:5E:10:00:0B;\n}\n"));
    QVERIFY(TestFiles::writeAll(Dhcp::Config6File, serverConfig6() + "include \"/etc/dhcp/dhcpd6.hosts\";\n"));
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    const QModelIndex row = leaseRow(window.get(), QStringLiteral("2001:db8:1::13b"));
    QVERIFY(row.isValid());
    QString refusal, againDuid;
    acceptHost6([&](Host6InputDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("client-13b"));
        // Three dialogs follow one another: the host dialog, the refusal and the host dialog
        // again. Each handler queues the next before its own dialog closes, and rejecting the last
        // one ends the round. The references stay valid because trigger() returns only after that.
        ModalHelper::answerMessageBox(QMessageBox::Ok, [&](QMessageBox *box) {
            refusal = box->text();
            ModalHelper::onNextModal([&](QWidget *again) {
                againDuid = field(qobject_cast<QDialog *>(again), "duid");
                qobject_cast<QDialog *>(again)->reject();
            });
        });
    });
    WindowFixture::action(window.get(), "aAddReserveIP")->trigger();
    QCOMPARE(refusal,
             QStringLiteral("Error adding host. Host 'desk-13b' in /etc/dhcp/dhcpd6.hosts already has the "
                            "DUID 00:03:00:01:02:00:5e:10:00:0b"));
    QCOMPARE(againDuid, QStringLiteral("00:03:00:01:02:00:5e:10:00:0b"));
    DhcpdConfigModel *model = page6(window.get())->document()->model();
    QVERIFY(!WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("client-13b")).isValid());
    QVERIFY(!model->isModified());
    // A refused reservation leaves the user on the Leases tab.
    QCOMPARE(tabs(window.get())->currentIndex(), 1);
}

// A lease whose client sent a name and a DUID of quotes, semicolons, braces
// and a line feed: the proposed host holds a name the file can hold and the
// DUID as hex bytes; what is saved is that one host, which the server takes.
void TestFMainDhcpv6::hostileLeaseWritesNoStatement()
{
    // The quoted key starts with four bytes that are not part of the DUID; the twelve after them
    // are. The client-hostname closes its quote and tries to open a host statement of its own,
    // which must not reach dhcpd6.conf as a statement.
    const QByteArray hostile = "ia-na \"\\015\\000\\020^\\000\\003\\000\\001\\\"};{\\012#\\000\\015\" {\n"
                               "  cltt 6 2026/12/19 06:20:01;\n"
                               "  iaaddr 2001:db8:1::13d {\n"
                               "    binding state active;\n"
                               "    preferred-life 375;\n"
                               "    max-life 600;\n"
                               "    ends 5 2036/12/19 06:30:01;\n"
                               "    client-hostname \"pc\\\"; } host evil { fixed-address6 2001:db8:1::66; } #\";\n"
                               "  }\n"
                               "}\n";
    QVERIFY(TestFiles::appendAll(Dhcp::Leases6File, hostile));
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    const QModelIndex row = leaseRow(window.get(), QStringLiteral("2001:db8:1::13d"));
    QVERIFY(row.isValid());
    QString name, duid;
    acceptHost6([&](Host6InputDialog *dialog) {
        name = dialog->name();
        duid = dialog->duid();
        ModalHelper::answerMessageBox(QMessageBox::No);
    });
    WindowFixture::action(window.get(), "aAddReserveIP")->trigger();
    // Traced from the key: \000\003\000\001 gives 00:03:00:01, the characters "};{ give
    // 22:7d:3b:7b, \012 is 0a, # is 23, and \000\015 gives 00:0d.
    QCOMPARE(duid, QStringLiteral("00:03:00:01:22:7d:3b:7b:0a:23:00:0d"));
    // The exact cleaned name is left open; only its letters are limited. The value captured here
    // is then used to build the expected file text.
    QVERIFY2(!name.isEmpty() && !name.contains(QRegularExpression("[^A-Za-z0-9.-]")), qPrintable(name));

    // The question was answered No, so the test shows the IPv6 tab itself before saving.
    tabs(window.get())->setCurrentWidget(page6(window.get()));
    ModalHelper::answerMessageBox(QMessageBox::Save);
    QVERIFY(window->save());
    const QByteArray saved = TestFiles::readAll(Dhcp::Config6File);
    // Everything after the original text is compared as a whole, so one additional statement or
    // line would fail the test.
    QCOMPARE(QString::fromUtf8(saved.mid(serverConfig6().size())),
             "host " + name + " {\n  host-identifier option dhcp6.client-id " + duid
                 + ";\n  fixed-address6 2001:db8:1::13d;\n}\n");
    QVERIFY(saved.startsWith(serverConfig6()));
    QCOMPARE(ConfigTest::dhcpd6Verdict(Dhcp::Config6File), QString());
}

// A save of dhcpd6.conf keeps the version it replaces; the restore dialog
// then offers dhcpd6.conf beside dhcpd.conf, and the chosen version becomes
// an unsaved change of the IPv6 tree alone, which Undo takes back.
void TestFMainDhcpv6::restoreDhcpd6Conf()
{
    const QByteArray config4 = TestFiles::readAll(Dhcp::ConfigFile);
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    Topology6Page *page = page6(window.get());
    tabs(window.get())->setCurrentWidget(page);
    QAction *restore = WindowFixture::action(window.get(), "aRestoreBackup");
    QVERIFY(restore->isEnabled());
    RestoreOffer before;
    answerRestore(&before, Dhcp::ConfigFile, false);
    restore->trigger();
    // No version of dhcpd6.conf has been kept yet, so only the IPv4 file is offered although the
    // IPv6 tab is shown.
    QCOMPARE(before.files, QStringList{Dhcp::ConfigFile});

    DhcpdConfigModel *model = page->document()->model();
    // The host goes straight into the model, without a dialog; it only serves to make the coming
    // save differ from the file.
    QVERIFY(model->addHost6("client-a", "00:03:00:01:02:00:5e:10:00:0a", "", "2001:db8:1::a", "", model->index(0, 0)));
    ModalHelper::answerMessageBox(QMessageBox::Save);
    QVERIFY(window->save());
    const QByteArray edited = TestFiles::readAll(Dhcp::Config6File);
    QVERIFY(edited.contains("host client-a {"));
    const QVector<FileBackups::Entry> kept = FileBackups(Dhcp::BackupDir, QStringLiteral("dhcpd6.conf")).entries();
    QCOMPARE(kept.size(), 1);
    // The version kept is the text that was replaced, not the text just saved.
    QCOMPARE(TestFiles::readAll(kept.first().path), serverConfig6());

    // Asked from the IPv6 tab, the dialog opens on dhcpd6.conf.
    RestoreOffer fromIpv6;
    answerRestore(&fromIpv6, Dhcp::Config6File, false);
    restore->trigger();
    QCOMPARE(fromIpv6.first, Dhcp::Config6File);
    QCOMPARE(fromIpv6.files, (QStringList{Dhcp::ConfigFile, Dhcp::Config6File}));
    QVERIFY(!model->isModified());

    // Asked from the IPv4 tab, on dhcpd.conf; dhcpd6.conf restored shows the IPv6 tab.
    tabs(window.get())->setCurrentIndex(0);
    RestoreOffer offer;
    answerRestore(&offer, Dhcp::Config6File, true);
    restore->trigger();
    QCOMPARE(offer.first, Dhcp::ConfigFile);
    QCOMPARE(offer.files, (QStringList{Dhcp::ConfigFile, Dhcp::Config6File}));
    QCOMPARE(offer.versions, 1);
    // The difference runs from the configuration shown to the version, so a line with a minus is
    // one that restoring would take away, here the added host.
    QVERIFY2(offer.diff.startsWith("--- configuration shown\n+++ dhcpd6.conf."), qPrintable(offer.diff));
    QVERIFY2(offer.diff.contains("\n-host client-a {"), qPrintable(offer.diff));
    QCOMPARE(tabs(window.get())->currentWidget(), page);
    QVERIFY(!WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("client-a")).isValid());
    QVERIFY(model->isModified());
    QVERIFY(!WindowFixture::model(window.get())->isModified());
    // Restoring changes only the tree; the file on disk holds the edited text until the save
    // below.
    QCOMPARE(TestFiles::readAll(Dhcp::Config6File), edited);

    QAction *undo = WindowFixture::action(window.get(), "aUndo");
    QTRY_VERIFY(undo->isEnabled());
    undo->trigger();
    QTRY_VERIFY(WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("client-a")).isValid());
    WindowFixture::action(window.get(), "aRedo")->trigger();
    QTRY_VERIFY(!WindowFixture::find(model, QStringLiteral("Host"), QStringLiteral("client-a")).isValid());
    ModalHelper::answerMessageBox(QMessageBox::Save);
    QVERIFY(window->save());
    // A restored version is written back byte for byte, not in a layout made anew from the tree.
    QCOMPARE(TestFiles::readAll(Dhcp::Config6File), serverConfig6());
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), config4);
}

void TestFMainDhcpv6::restoredVersionIsJudgedBeforeSaving_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("refused");
    QTest::newRow("accepted") << QByteArray("subnet6 2001:db8:1::/64 {\n  range6 2001:db8:1::10 2001:db8:1::20;\n}\n")
                              << false;
    // The subnet covers addresses starting with 2001:db8:1:0, while the range starts with
    // 2001:db8:2:0. The syntax is sound, so only the server's own test can refuse it.
    QTest::newRow("refused by the DHCPv6 server")
        << QByteArray("subnet6 2001:db8:1::/64 {\n  range6 2001:db8:2::10 2001:db8:2::20;\n}\n") << true;
}

// A restored version is saved as any tree of the tab: after dhcpd -6 -t,
// and one it refuses only when the user saves it all the same.
void TestFMainDhcpv6::restoredVersionIsJudgedBeforeSaving()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, refused);
    QString reason;
    // The version is put straight into the backup directory, so no earlier save is needed and its
    // text can be one the server refuses.
    QVERIFY2(FileBackups(Dhcp::BackupDir, QStringLiteral("dhcpd6.conf")).keep(version, &reason), qPrintable(reason));
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    RestoreOffer offer;
    answerRestore(&offer, Dhcp::Config6File, true);
    WindowFixture::action(window.get(), "aRestoreBackup")->trigger();
    QCOMPARE(offer.versions, 1);
    QCOMPARE(tabs(window.get())->currentWidget(), page6(window.get()));
    QString warning;
    ModalHelper::answerMessageBox(QMessageBox::Save);
    // Answers are used in the order queued: first the save question, then the warning. The second
    // is queued only for the refused row, since cleanup fails on an answer that was never asked
    // for.
    if (refused)
        ModalHelper::answerMessageBox(QMessageBox::Cancel, &warning);
    // Cancelling the warning makes save() return false, and the file must then still hold its old
    // text.
    QCOMPARE(window->save(), !refused);
    if (refused) {
        QVERIFY2(warning.contains("range6 start address is outside the subnet"), qPrintable(warning));
        QCOMPARE(TestFiles::readAll(Dhcp::Config6File), serverConfig6());
        return;
    }
    QCOMPARE(TestFiles::readAll(Dhcp::Config6File), version);
    QCOMPARE(ConfigTest::dhcpd6Verdict(Dhcp::Config6File), QString());
}

void TestFMainDhcpv6::serviceStateCoversDhcpv6_data()
{
    QTest::addColumn<QByteArray>("defaults");
    QTest::addColumn<bool>("dhcpv6Dead");
    QTest::addColumn<QString>("label");
    // The defaults file decides which servers are expected: both when both variables are present,
    // otherwise only the one named. IPv4 alone has the plain label without a suffix.
    QTest::newRow("both servers") << QByteArray("INTERFACESv4=\"\"\nINTERFACESv6=\"\"\n") << false
                                  << "DHCP-server is running (IPv4 and IPv6)";
    QTest::newRow("the DHCPv6 server died") << QByteArray("INTERFACESv4=\"\"\nINTERFACESv6=\"\"\n") << true
                                            << "DHCP-server is running (IPv4), the DHCPv6 server is not";
    QTest::newRow("the DHCPv6 server alone")
        << QByteArray("INTERFACESv6=\"eth1\"\n") << false << "DHCP-server is running (IPv6)";
    QTest::newRow("the IPv4 server alone")
        << QByteArray("INTERFACESv4=\"eth0\"\n") << false << "DHCP-server is running";
}

// The status bar tells which of the servers the init script started run.
void TestFMainDhcpv6::serviceStateCoversDhcpv6()
{
    QFETCH(QByteArray, defaults);
    QFETCH(bool, dhcpv6Dead);
    QFETCH(QString, label);
    QVERIFY(TestFiles::writeAll(Dhcp::DefaultsFile, defaults));
    QVERIFY(fixture.setServiceState(QStringLiteral("running")));
    // Marks the DHCPv6 server as dead while the service as a whole stays "running"; set before the
    // window is made, so its first look already finds it.
    if (dhcpv6Dead)
        QVERIFY(fixture.setServiceControl(QStringLiteral("dhcpd6.dead"), QByteArray()));
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    // The label is recognised by its indent of 5. Without such a label the result is an empty
    // string, and the polling below goes on until it times out.
    const auto shown = [&window] {
        for (QLabel *candidate :
             window->findChild<QStatusBar *>(QStringLiteral("statusBar"))->findChildren<QLabel *>()) {
            if (candidate->indent() == 5)
                return candidate->text();
        }
        return QString();
    };
    QTRY_COMPARE(shown(), label);
    // The action goes by the service as a whole, so it offers to stop it even when only the IPv4
    // server runs.
    QCOMPARE(WindowFixture::action(window.get(), "actionStartStopServer")->text(), QStringLiteral("Stop DHCP-server"));
}

void TestFMainDhcpv6::interfacesOfTheDhcpv6Server_data()
{
    QTest::addColumn<QStringList>("untick4");
    QTest::addColumn<QStringList>("untick6");
    // Holds a QMessageBox button as an int, cast back where the answer is queued. An empty
    // `written` means that the file must stay as it was.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("written");
    const QByteArray head = "# Defaults for isc-dhcp-server\n";
    // Unticking lab7 turns "lab6 lab7" into "lab6"; the comment behind the value and its spacing
    // stay in place.
    QTest::newRow("one unticked") << QStringList() << QStringList{"lab7"} << int(QMessageBox::Save)
                                  << QByteArray(head + "INTERFACESv4=\"lab4\"\nINTERFACESv6=\"lab6\"   # the lab\n");
    QTest::newRow("both servers' lines in one save")
        << QStringList{"lab4"} << QStringList{"lab6"} << int(QMessageBox::Save)
        << QByteArray(head + "INTERFACESv4=\"\"\nINTERFACESv6=\"lab7\"   # the lab\n");
    QTest::newRow("cancelled") << QStringList() << QStringList{"lab7"} << int(QMessageBox::Cancel) << QByteArray();
}

// The interfaces dialog shows INTERFACESv6 as a group of its own; the save
// writes it by the rules of INTERFACESv4, comments and other lines kept.
void TestFMainDhcpv6::interfacesOfTheDhcpv6Server()
{
    QFETCH(QStringList, untick4);
    QFETCH(QStringList, untick6);
    QFETCH(int, answer);
    QFETCH(QByteArray, written);
    const QByteArray before = "# Defaults for isc-dhcp-server\nINTERFACESv4=\"lab4\"\n"
                              "INTERFACESv6=\"lab6 lab7\"   # the lab\n";
    QVERIFY(TestFiles::writeAll(Dhcp::DefaultsFile, before));
    const std::unique_ptr<FMain> window = fixture.makeWindow();
    QStringList ticked4, ticked6;
    // A box is recorded before it may be unticked, so `ticked` holds what the dialog showed on
    // opening and not the state after the test's clicks.
    const auto untick = [](QGroupBox *group, const QStringList &names, QStringList *ticked) {
        for (QCheckBox *box : group->findChildren<QCheckBox *>()) {
            if (box->isChecked())
                *ticked << box->text();
            if (names.contains(box->text()))
                box->setChecked(false);
        }
    };
    ModalHelper::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<InterfacesDialog *>(modal);
        QVERIFY(dialog);
        auto *group6 = dialog->findChild<QGroupBox *>(QStringLiteral("groupBox6"));
        // Visibility can be asked here because the handler runs while the dialog is open.
        QVERIFY(group6 && group6->isVisible());
        untick(dialog->findChild<QGroupBox *>(QStringLiteral("groupBox")), untick4, &ticked4);
        untick(group6, untick6, &ticked6);
        ModalHelper::answerMessageBox(QMessageBox::StandardButton(answer));
        dialog->accept();
    });
    WindowFixture::action(window.get(), "actionInterfaces")->trigger();
    // Exactly the interfaces named in the file are ticked, each in the group of its own variable.
    QCOMPARE(ticked4, QStringList{"lab4"});
    QCOMPARE(ticked6, (QStringList{"lab6", "lab7"}));
    const QByteArray after = TestFiles::readAll(Dhcp::DefaultsFile);
    if (written.isEmpty()) {
        QCOMPARE(after, before);
        return;
    }
    QCOMPARE(after, written);
    // Worked out apart from the table: with lab6 unticked, lab7 remains and the shell must print
    // "lab7\n". The comment behind the value must not become part of it.
    QStringList expected{"lab6", "lab7"};
    for (const QString &name : untick6)
        expected.removeAll(name);
    QCOMPARE(sourced(Dhcp::DefaultsFile, "INTERFACESv6"), expected.join(' ').toUtf8() + '\n');
    QCOMPARE(sourced(Dhcp::DefaultsFile, "INTERFACESv4"), QByteArray(untick4.isEmpty() ? "lab4\n" : "\n"));
}

// The class is declared in a .cpp file, so its moc output is included below; without it the
// meta-object that lists the test slots would be missing at link time.
QTEST_MAIN(TestFMainDhcpv6)
#include "tst_fmaindhcpv6.moc"
