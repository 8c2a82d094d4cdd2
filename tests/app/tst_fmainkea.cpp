// File > "Export for Kea…" in the window: the files it asks for, the document
// as shown (unsaved changes included), and the report.
#include "keajson.h"
#include "modalhelper.h"
#include "peerprocess.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "app/topology6page.h"
#include "config/configdocument.h"
#include "config/dhcpdconfigmodel.h"
#include "leases/dhcpdleasesmodel.h"
#include "paths/paths.h"
#include "pools/dhcpdpoolsmodel.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <grp.h>
#include <sys/stat.h>

using namespace PeerProcess;

// Drives the window's Kea export command through its dialogs, then checks the written files, the
// report shown and what had to stay untouched. Tests put the dhcpd files in place first, build a
// window with the shared fixture, and mostly go through exportForKea, which arms the answers to
// the dialogs before it triggers the action. Edits are made in the model and not saved, so a test
// can tell the shown document from the file on disk. The refusal tests plant names as another user
// and compare contents, owners and modes afterwards. State between tests is limited to the fixture
// and the dhcpd files, which init puts back.
class TestFMainKea : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, and init and cleanup around each test function, or around
    // each data row where a test has them.
    void initTestCase();
    void init();
    void cleanup();
    void exportsTheDocumentAsShown();
    void exportsLeasesWhenAsked();
    void cancelWritesNothing();
    void refusesTheConfigurationItself();
    void refusesAnotherUsersLink();
    void exportsBothHalvesOfAPair();
    void leaseViewsAgreeOnTime();
    void exportsIpv6Beside();
    // QtTest pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row.
    void exportsTheIpv6TabAsShown_data();
    void exportsTheIpv6TabAsShown();
    void refusesPlantedIpv6Files_data();
    void refusesPlantedIpv6Files();

private:
    struct Report
    {
        // Stays NoIcon, with empty texts, when the dialog is cancelled or the outcome was taken as
        // an error text instead.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QString informative;
        QString details;
    };
    // Runs the command with the export dialog's fields filled in by their
    // names (none: the dialog is cancelled), then takes the report, or the
    // error's text into `error`.
    Report exportForKea(FMain *window, const QMap<QString, QString> &fields, QString *error = nullptr);

    WindowFixture fixture;
};

namespace {

// Where another local user can plant names: "shared" (1777, like /tmp) in a
// directory of root's, beside root's own "secret" (0600).
struct AttackGround
{
    // Qt creates the directory for its owner alone and removes it with this object, so the object
    // has to outlive the paths taken from it.
    QTemporaryDir dir;
    QString shared;
    QString secret;

    // Builds the layout as one chain that stops at the first failing step, so a false return means
    // the ground is incomplete and the test must not go on. The outer directory is opened to 0755
    // so that other users can reach "shared". The modes are set by chmod after creation because
    // the umask would otherwise trim them.
    bool prepare()
    {
        shared = dir.filePath(QStringLiteral("shared"));
        secret = dir.filePath(QStringLiteral("secret"));
        return dir.isValid() && ::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0 && QDir().mkdir(shared)
            && ::chmod(QFile::encodeName(shared).constData(), 01777) == 0 && TestFiles::writeAll(secret, "root's own\n")
            && ::chmod(QFile::encodeName(secret).constData(), 0600) == 0;
    }
};

// The dialog's fields by name.
QMap<QString, QString> only(const QString &output, const QString &leases = QString())
{
    // The keys have to match the object names of the dialog's line edits, since exportForKea looks
    // its values up by those names.
    QMap<QString, QString> fields{{QStringLiteral("output"), output}};
    // Leaving the key out is how a test asks for no lease file: exportForKea empties the fields it
    // finds no value for.
    if (!leases.isEmpty())
        fields.insert(QStringLiteral("leasesOutput"), leases);
    return fields;
}

} // namespace

void TestFMainKea::initTestCase()
{
    // A failure here makes QtTest skip the tests, which could not run without the fixture's setup.
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestFMainKea::init()
{
    // Each test may rewrite the dhcpd files, so they are put back before the next one starts.
    QVERIFY(fixture.resetFiles());
    // Tests start without a DHCPv6 configuration and copy one in when they need it. QFile::copy
    // does not overwrite, so a leftover would make that copy fail. The result is ignored because
    // the file is often absent.
    QFile::remove(Dhcp::Config6File);
    // Undoes the switch made by exportsTheIpv6TabAsShown, so that its next row and the other tests
    // start from the same state.
    QVERIFY(fixture.setServerInstalled(false));
}

void TestFMainKea::cleanup()
{
    // The checks inside a dialog handler run only if the dialog opens. Without this, a test whose
    // dialog never appeared could pass with those checks skipped.
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

// Works by nesting: the handler for the export dialog arms the handler for the message box that
// follows, then presses OK. Both must be armed before the step that opens their dialog, because a
// modal dialog keeps that step from returning. `error` is kept as a plain pointer, so the caller's
// string must live until the call is over.
TestFMainKea::Report TestFMainKea::exportForKea(FMain *window, const QMap<QString, QString> &fields, QString *error)
{
    // Shared with the handlers, which hold it by value, so that the report stays alive for as long
    // as either of them does.
    auto report = std::make_shared<Report>();
    ModalHelper::onNextModal([report, fields, error](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("KeaExportDialog"));
        // An empty map means cancel, and no message box is awaited after it, so the report comes
        // back with its defaults.
        if (fields.isEmpty()) {
            dialog->reject();
            return;
        }
        // Every line edit is overwritten, including those the window filled in beforehand: a name
        // missing from the map gives an empty string. With only(output), for instance,
        // "leasesOutput" ends up blank.
        for (QLineEdit *field : dialog->findChildren<QLineEdit *>())
            field->setText(fields.value(field->objectName()));
        auto *ok = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
        // A disabled button would ignore the click and no report would follow; this check shows
        // that the dialog accepts the fields.
        QVERIFY(ok->isEnabled());
        // Armed before the click below, since the click may run the export and open its message
        // box before it returns.
        if (error) {
            ModalHelper::answerMessageBox(QMessageBox::Ok, error);
        } else {
            // The values are copied out while the box is still open, and accepting it lets the
            // export command finish.
            ModalHelper::onNextModal([report](QWidget *shown) {
                auto *box = qobject_cast<QMessageBox *>(shown);
                QVERIFY(box);
                report->icon = box->icon();
                report->text = box->text();
                report->informative = box->informativeText();
                report->details = box->detailedText();
                box->accept();
            });
        }
        ok->click();
    });
    // The handlers run inside this call, so the report is complete by the time it is copied and
    // returned.
    WindowFixture::action(window, "aExportKea")->trigger();
    return *report;
}

void TestFMainKea::exportsTheDocumentAsShown()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = fixture.makeWindow();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    // Read before the edit, as the reference for showing that the export did not save the document
    // on the way.
    const QByteArray onDisk = TestFiles::readAll(Dhcp::ConfigFile);
    // Adds the parameter under the top node of the model only. From here on the shown document and
    // the file on disk differ, and "ping-check" can reach the report only from the model.
    QVERIFY(model->addArbitraryParam({QStringLiteral("ping-check"), QStringLiteral("true")}, model->index(0, 0)));

    const QString output = dir.filePath(QStringLiteral("kea-dhcp4.conf"));
    const Report report = exportForKea(window.get(), only(output));
    QCOMPARE(report.icon, QMessageBox::Warning);
    QCOMPARE(report.text, QStringLiteral("The configuration was exported to '%1'.").arg(output));
    // The class, the subclass, the unknown option and the edit that is not saved yet.
    QVERIFY2(report.details.contains(QStringLiteral("ping-check true; (Kea 2.2 does not probe")),
             qPrintable(report.details));
    // This note and the one before come from one export: statements without a Kea equivalent are
    // listed in the details while the file is still written.
    QVERIFY2(report.details.contains(QStringLiteral("class \"phones\"")), qPrintable(report.details));
    QVERIFY2(report.informative.contains(QStringLiteral("as it would be saved")), qPrintable(report.informative));
    const QJsonObject json = QJsonDocument::fromJson(TestFiles::readAll(output)).object();
    // The output is parsed and not searched as text, so the check also fails on broken JSON: an
    // unparsable file gives an empty object and the value reads as false.
    QCOMPARE(json.value(QStringLiteral("Dhcp4")).toObject().value(QStringLiteral("authoritative")).toBool(), true);
    // Exporting is not saving: the file keeps its old bytes, and the document still counts as
    // modified.
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), onDisk);
    QVERIFY(model->isModified());
}

void TestFMainKea::exportsLeasesWhenAsked()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = fixture.makeWindow();
    const QString output = dir.filePath(QStringLiteral("kea-dhcp4.conf"));
    const QString leases = dir.filePath(QStringLiteral("kea-leases4.csv"));
    const Report report = exportForKea(window.get(), only(output, leases));
    QVERIFY2(report.text.contains(QStringLiteral("were exported to '%1'").arg(leases)), qPrintable(report.text));
    // Matches only the start of the header, so columns after subnet_id are left open by this test.
    QVERIFY(TestFiles::readAll(leases).startsWith("address,hwaddr,client_id,valid_lifetime,expire,subnet_id,"));
    const QJsonObject database = QJsonDocument::fromJson(TestFiles::readAll(output))
                                     .object()
                                     .value(QStringLiteral("Dhcp4"))
                                     .toObject()
                                     .value(QStringLiteral("lease-database"))
                                     .toObject();
    // The two outputs belong together: the configuration has to name the very lease file that was
    // written in the same export.
    QCOMPARE(database.value(QStringLiteral("name")).toString(), leases);
}

void TestFMainKea::cancelWritesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = fixture.makeWindow();
    // The empty map makes exportForKea reject the dialog. If a message box came up after that, no
    // handler would be armed for it.
    exportForKea(window.get(), {});
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestFMainKea::refusesTheConfigurationItself()
{
    auto window = fixture.makeWindow();
    const QByteArray before = TestFiles::readAll(Dhcp::ConfigFile);
    QString error;
    // The output is the file the export reads. Passing `error` makes the helper expect a message
    // box with the refusal instead of a report.
    exportForKea(window.get(), only(Dhcp::ConfigFile), &error);
    QVERIFY2(error.contains(QStringLiteral("is a file the export reads")), qPrintable(error));
    // The refusal must come before anything is opened for writing, or the source would already be
    // damaged when the message appears.
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), before);
}

// The window writes as the headless export does: another user's link in a
// sticky directory is not followed to root's file.
void TestFMainKea::refusesAnotherUsersLink()
{
    AttackGround ground;
    QVERIFY(ground.prepare());
    const QString &shared = ground.shared;
    const QString &secret = ground.secret;
    const QString link = QDir(shared).filePath(QStringLiteral("kea-dhcp4.conf"));
    // Made as nobody so that the link's owner differs from the user running the export. A link
    // created by the test itself would not show the case.
    QVERIFY(TestFiles::runAsNobody({"/bin/ln", "-s", secret, link}));

    auto window = fixture.makeWindow();
    QString error;
    exportForKea(window.get(), only(link), &error);
    // The message has to name the link as the user typed it, not the file it points to.
    QVERIFY2(error.contains(QStringLiteral("'%1' is a symbolic link").arg(link)), qPrintable(error));
    QCOMPARE(TestFiles::readAll(secret), QByteArray("root's own\n"));
    // The link must survive too: the export neither writes through it nor replaces it with a file
    // of its own.
    QVERIFY(QFileInfo(link).isSymLink());
}

// With the partner's dhcpd.conf named, both halves of the pair come out of
// one export, each with its agent's file; the partner's half needs a file.
void TestFMainKea::exportsBothHalvesOfAPair()
{
    // QFile::copy fails when the target exists, so the fixture's configuration has to go first.
    QVERIFY(QFile::remove(Dhcp::ConfigFile));
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("kea/failover-primary.conf")), Dhcp::ConfigFile));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = fixture.makeWindow();
    QMap<QString, QString> fields;
    // Each field gets a file called after itself, so "peerOutput" becomes peerOutput.json in the
    // temporary directory and a mix-up of two fields shows in the checks below.
    for (const char *name : {"output", "agentOutput", "peerOutput", "peerAgentOutput"})
        fields.insert(QLatin1String(name), dir.filePath(QLatin1String(name) + QLatin1String(".json")));
    // Unlike the other four this field names an input. Giving it is what asks for the partner's
    // half.
    fields.insert(QStringLiteral("peerConfig"), TestFiles::dataPath(QStringLiteral("kea/failover-secondary.conf")));
    const Report report = exportForKea(window.get(), fields);
    QVERIFY2(report.text.contains(QStringLiteral("'%1' was written too.").arg(fields["peerAgentOutput"])),
             qPrintable(report.text));
    // Statements of the window's own configuration are listed by line alone, while those of the
    // partner carry its path in front.
    QVERIFY2(report.details.contains(QStringLiteral("line 16: mclt 60;")), qPrintable(report.details));
    // The partner's statements name the partner's file.
    QVERIFY2(report.details.contains(fields["peerConfig"] + QStringLiteral(": line 13: max-unacked-updates 10;")),
             qPrintable(report.details));
    // Reads one string out of the relationship in an exported file; despite its name it serves for
    // any key, not just "mode".
    auto mode = [](const QString &path, const char *key) {
        return haRelationship(path)[QLatin1String(key)].toString();
    };
    // The halves must not be copies of each other: the first file says "primary" and the partner's
    // says "secondary" under the same key.
    QCOMPARE(mode(fields["output"], "this-server-name"), QStringLiteral("primary"));
    QCOMPARE(mode(fields["peerOutput"], "this-server-name"), QStringLiteral("secondary"));
    QCOMPARE(mode(fields["peerOutput"], "mode"), QStringLiteral("load-balancing"));
    // The partner's agent file is checked separately, as it comes from a field of its own and
    // could be missing while the partner's configuration is right.
    QVERIFY(TestFiles::readAll(fields["peerAgentOutput"]).contains("\"http-port\": 847"));

    // The partner's half without a file of its own cannot be asked for.
    ModalHelper::onNextModal([&fields](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        QVERIFY(dialog);
        // All fields are filled as in the export above except "peerOutput". That leaves a
        // partner's configuration to read and nowhere to write its result.
        for (QLineEdit *field : dialog->findChildren<QLineEdit *>())
            field->setText(field->objectName() == QLatin1String("peerOutput") ? QString()
                                                                              : fields.value(field->objectName()));
        auto *ok = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled());
        // Clearing the input withdraws the request for the partner's half, so the same blank
        // output is acceptable again. This shows that the button follows the pair of fields as
        // they change.
        dialog->findChild<QLineEdit *>(QStringLiteral("peerConfig"))->clear();
        QVERIFY(ok->isEnabled());
        dialog->reject();
    });
    WindowFixture::action(window.get(), "aExportKea")->trigger();
}

namespace {

// A lease of window.conf's range 10.0.0.10 - 10.0.0.100 whose end lies
// `seconds` from now (the server writes UTC), or `ends` as given.
QByteArray timedLease(int lastOctet, const char *state, qint64 seconds, const QByteArray &ends = QByteArray())
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray end =
        ends.isEmpty() ? now.addSecs(seconds).toString(QStringLiteral("d yyyy/MM/dd hh:mm:ss")).toLatin1() : ends;
    const QByteArray octet = QByteArray::number(lastOctet);
    return "lease 10.0.0." + octet + " {\n  starts " + now.addSecs(-600).toString("d yyyy/MM/dd hh:mm:ss").toLatin1()
        + ";\n  ends " + end + ";\n  binding state " + state + ";\n  next binding state free;\n"
        + "  hardware ethernet 02:00:5e:00:00:" + octet.rightJustified(2, '0') + ";\n  client-hostname \"pc-" + octet
        + "\";\n}\n";
}

// Reads the model the view uses, so rows hidden by the filter are missing here. Sorting makes the
// result independent of the table's order; plain text order is enough because the addresses differ
// only in two-digit endings.
QStringList shownAddresses(const QAbstractItemModel *table)
{
    QStringList addresses;
    for (int row = 0; row < table->rowCount(); ++row)
        addresses << table->index(row, DhcpdLeasesModel::AddressColumn).data().toString();
    addresses.sort();
    return addresses;
}

} // namespace

// One lease file with ends on both sides of now: the Leases tab's state and
// its Active filter, the Pools tab and the Kea export hold the same leases
// as active, and follow the clock when a lease ends while the window is open.
void TestFMainKea::leaseViewsAgreeOnTime()
{
    // Four leases should count as active: 11 (an hour left), 13 (no end), 15 (two days left) and
    // 17 (three seconds left). 12 and 16 say "active" but their ends have passed, 14 is free and
    // 18 is backup. Lease 17 sets a deadline: the checks that still expect four have to run before
    // its three seconds are over.
    const QByteArray leases = timedLease(11, "active", 3600) + timedLease(12, "active", -600)
        + timedLease(13, "active", 0, "never") + timedLease(14, "free", -3600) + timedLease(15, "active", 2 * 86400)
        + timedLease(16, "active", -86400 * 40) + timedLease(17, "active", 3) + timedLease(18, "backup", 600);
    QVERIFY(TestFiles::writeAll(Dhcp::LeasesFile, leases));
    auto window = fixture.makeWindow();
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    auto *table = window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    auto *states = window->findChild<QComboBox *>(QStringLiteral("leaseStateFilter"));
    const QAbstractItemModel *pools = window->findChild<QTreeView *>(QStringLiteral("poolTable"))->model();
    tabs->setCurrentIndex(1);
    // Without a filter all eight are listed, the free and the ended ones included.
    QCOMPARE(table->model()->rowCount(), 8);

    // Looks the row up by address each time, because filtering moves or removes rows. An address
    // that is not shown gives an invalid index, whose data reads as an empty string and so fails
    // the comparisons below.
    const auto stateOf = [table](const QString &address) {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->model()->index(row, 0).data().toString() == address)
                return table->model()->index(row, DhcpdLeasesModel::StateColumn);
        }
        return QModelIndex();
    };
    QCOMPARE(stateOf("10.0.0.11").data().toString(), QStringLiteral("active"));
    QCOMPARE(stateOf("10.0.0.12").data().toString(), QStringLiteral("expired"));
    QVERIFY2(stateOf("10.0.0.12").data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("Ended ")),
             qPrintable(stateOf("10.0.0.12").data(Qt::ToolTipRole).toString()));
    // The end lies 600 seconds before the lease was built, so the age reads ten minutes as long as
    // less than another minute has passed.
    QVERIFY(stateOf("10.0.0.12").data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("(10 min ago)")));
    QVERIFY(!stateOf("10.0.0.11").data(Qt::ToolTipRole).isValid());
    QCOMPARE(stateOf("10.0.0.16").data().toString(), QStringLiteral("expired"));
    QCOMPARE(stateOf("10.0.0.18").data().toString(), QStringLiteral("backup"));

    states->setCurrentIndex(states->findText(QStringLiteral("Active")));
    // Kept as the reference: the pool's count and the exported file are compared with this list,
    // not with separate constants.
    const QStringList active = shownAddresses(table->model());
    QCOMPARE(active, QStringList({"10.0.0.11", "10.0.0.13", "10.0.0.15", "10.0.0.17"}));
    states->setCurrentIndex(states->findText(QStringLiteral("Expired")));
    QCOMPARE(shownAddresses(table->model()), QStringList({"10.0.0.12", "10.0.0.16"}));

    tabs->setCurrentIndex(2);
    // The range is the first child of the first top node in the pool tree; its sibling columns
    // hold the counts.
    const QModelIndex range = pools->index(0, 0, pools->index(0, 0));
    QCOMPARE(range.data().toString(), QStringLiteral("10.0.0.10 - 10.0.0.100"));
    QCOMPARE(range.siblingAtColumn(DhcpdPoolsModel::ActiveColumn).data().toInt(), active.size());
    QCOMPARE(range.siblingAtColumn(DhcpdPoolsModel::BackupColumn).data().toInt(), 1);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("kea-leases4.csv"));
    exportForKea(window.get(), only(dir.filePath(QStringLiteral("kea-dhcp4.conf")), csv));
    QStringList exported;
    const QList<QByteArray> lines = TestFiles::readAll(csv).split('\n');
    // Starts at 1 to pass over the header. The split after the final newline leaves an empty last
    // element, which is skipped.
    for (int line = 1; line < lines.size(); ++line) {
        if (!lines.at(line).isEmpty())
            exported << QString::fromLatin1(lines.at(line).split(',').first());
    }
    exported.sort();
    QCOMPARE(exported, active);

    // 10.0.0.17 ends while the window is open: no file change, yet every view follows.
    QTRY_COMPARE_WITH_TIMEOUT(range.siblingAtColumn(DhcpdPoolsModel::ActiveColumn).data().toInt(), 3, 8000);
    tabs->setCurrentIndex(1);
    QCOMPARE(stateOf("10.0.0.17").data().toString(), QStringLiteral("expired"));
    // The Expired filter chosen earlier is still set, so the lease has to turn up here by itself
    // beside the two that had ended before.
    QCOMPARE(shownAddresses(table->model()), QStringList({"10.0.0.12", "10.0.0.16", "10.0.0.17"}));
}

namespace {

// One lease of dhcpd6.conf's first subnet that ends long after the test.
const QByteArray ActiveLease6 = "authoring-byte-order little-endian;\n\n"
                                "ia-na \"\\001\\000\\000\\000\\000\\003\\000\\001\\002\\000^\\020\\000\\021\" {\n"
                                "  cltt 6 2026/12/19 07:00:00;\n  iaaddr 2001:db8:0:1::111 {\n"
                                "    binding state active;\n    preferred-life 1800;\n    max-life 3600;\n"
                                "    ends 3 2099/12/30 12:00:00;\n  }\n}\n";

// Points Kea's pid and lock files at the test's directory, so the check does not depend on the
// system's own run directories.
QStringList keaEnvironment(const QString &dir)
{
    return {QStringLiteral("KEA_PIDFILE_DIR=") + dir, QStringLiteral("KEA_LOCKFILE_DIR=") + dir};
}

} // namespace

// With a dhcpd6.conf the export writes Kea's DHCPv6 files beside the IPv4
// ones, named as Kea names its own, and reports both in one report; the
// statements of dhcpd6.conf name that file.
void TestFMainKea::exportsIpv6Beside()
{
    // Both IPv6 files are put in place before the window is made, so that it starts with them.
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("kea/dhcpd6.conf")), Dhcp::Config6File));
    QVERIFY(TestFiles::writeAll(Dhcp::Leases6File, ActiveLease6));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = fixture.makeWindow();
    // Only the IPv4 names are given. The IPv6 ones are expected next to them with the 4 replaced
    // by a 6, for example kea-leases4.csv beside kea-leases6.csv.
    const Report report = exportForKea(
        window.get(),
        only(dir.filePath(QStringLiteral("kea-dhcp4.conf")), dir.filePath(QStringLiteral("kea-leases4.csv"))));
    const QString output6 = dir.filePath(QStringLiteral("kea-dhcp6.conf"));
    const QString leases6 = dir.filePath(QStringLiteral("kea-leases6.csv"));
    QCOMPARE(report.icon, QMessageBox::Warning);
    QVERIFY2(report.text.contains(QStringLiteral("The DHCPv6 configuration was exported to '%1'.").arg(output6)),
             qPrintable(report.text));
    QVERIFY2(report.text.contains(QStringLiteral("1 active IPv6 lease(s) were exported to '%1'.").arg(leases6)),
             qPrintable(report.text));
    QVERIFY2(report.details.contains(Dhcp::Config6File + QStringLiteral(": line 9: log-facility local7;")),
             qPrintable(report.details));
    QVERIFY2(!report.informative.contains(QStringLiteral("refuses")), qPrintable(report.informative));

    // With -t kea-dhcp6 checks the file and exits without serving, so Kea itself judges the output
    // and not just this test's idea of it.
    const Result check = run(QStringLiteral("kea-dhcp6"), {"-t", output6}, keaEnvironment(dir.path()));
    QVERIFY2(check.exitCode == 0, check.output.constData());
    const QJsonObject dhcp6 = QJsonDocument::fromJson(TestFiles::readAll(output6)).object().value("Dhcp6").toObject();
    QCOMPARE(dhcp6.value("lease-database").toObject().value("name").toString(), leases6);
    QCOMPARE(dhcp6.value("subnet6").toArray().at(0).toObject().value("subnet").toString(),
             QStringLiteral("2001:db8:0:1::/64"));
    // The newline in front ties the match to the beginning of a row, so the address must be its
    // first column.
    QVERIFY(TestFiles::readAll(leases6).contains("\n2001:db8:0:1::111,00:03:00:01:02:00:5e:10:00:11,"));
    // Kea reads them as _kea.
    const struct group *kea = getgrnam("_kea");
    // getgrnam returns null for an unknown group, and the group is read in the loop below.
    QVERIFY2(kea, "needs the group _kea of kea-dhcp6-server");
    for (const QString &path : {output6, leases6}) {
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        // Mode 0640 with Kea's group lets the daemon read the files while other users get nothing;
        // both the mode and the group are needed for that.
        QCOMPARE(status.st_mode & 0777, mode_t(0640));
        QCOMPARE(status.st_gid, kea->gr_gid);
    }
}

// The IPv6 tab's tree is exported as shown, its unsaved host included; dhcpd
// -6 judges that text, and what it refuses is said before the notes.
void TestFMainKea::exportsTheIpv6TabAsShown_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("accepted") << false;
    QTest::newRow("dhcpd -6 refuses a second host of one name") << true;
}

void TestFMainKea::exportsTheIpv6TabAsShown()
{
    QFETCH(bool, refused);
    // The server must count as installed before the export, since one row depends on the verdict
    // of the real dhcpd -6.
    QVERIFY2(fixture.setServerInstalled(true), "isc-dhcp-server is needed: the real dhcpd -6 judges the source");
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("kea/dhcpd6.conf")), Dhcp::Config6File));
    // dhcpd -6 refuses a second host of one name, which the tree reads.
    if (refused)
        QVERIFY(TestFiles::appendAll(Dhcp::Config6File, "host printer {\n  fixed-address6 2001:db8:0:1::45;\n}\n"));
    // Taken after the extra host was appended, so the comparison at the end sees only changes made
    // by the window.
    const QByteArray onDisk = TestFiles::readAll(Dhcp::Config6File);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = fixture.makeWindow();
    auto *page = window->findChild<Topology6Page *>(QStringLiteral("topology6Tab"));
    window->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->setCurrentWidget(page);
    // The host is added to this document's model next, which requires the file to have been read.
    QVERIFY(page->document()->isLoaded());
    DhcpdConfigModel *model = page->document()->model();
    // Puts the host under the top node without saving, so its address can reach the output only
    // through the tree.
    QVERIFY(model->addHost6(QStringLiteral("desk"), QStringLiteral("00:03:00:01:02:00:5e:10:00:44"), QString(),
                            QStringLiteral("2001:db8:0:1::44"), QString(), model->index(0, 0)));

    const QString output6 = dir.filePath(QStringLiteral("kea-dhcp6.conf"));
    const Report report = exportForKea(window.get(), only(dir.filePath(QStringLiteral("kea-dhcp4.conf"))));
    QVERIFY2(report.text.contains(QStringLiteral("The DHCPv6 configuration was exported to '%1'.").arg(output6)),
             qPrintable(report.text));
    // One comparison covers both rows: a refused source must open the text with this sentence, and
    // an accepted one must not. The export is written in either case.
    QCOMPARE(report.informative.startsWith(QStringLiteral("dhcpd -6 refuses '%1'").arg(Dhcp::Config6File)), refused);
    QVERIFY2(report.informative.contains(QStringLiteral("as it would be saved")), qPrintable(report.informative));
    const QJsonObject dhcp6 = QJsonDocument::fromJson(TestFiles::readAll(output6)).object().value("Dhcp6").toObject();
    // The new host is looked for among the first subnet's reservations, the subnet its address
    // belongs to.
    const QJsonArray reserved = dhcp6.value("subnet6").toArray().at(0).toObject().value("reservations").toArray();
    QVERIFY2(QJsonDocument(reserved).toJson().contains("\"2001:db8:0:1::44\""), QJsonDocument(reserved).toJson());
    QCOMPARE(TestFiles::readAll(Dhcp::Config6File), onDisk);
    QVERIFY(model->isModified());
}

void TestFMainKea::refusesPlantedIpv6Files_data()
{
    QTest::addColumn<QString>("planted"); // the name another user took first
    QTest::addColumn<bool>("link"); // a link to root's file, else a file of their own
    // The rows cross the two DHCPv6 names with the two kinds of obstacle, a link to a protected
    // file and an ordinary file of another user.
    QTest::newRow("a link as the DHCPv6 configuration") << "kea-dhcp6.conf" << true;
    QTest::newRow("a link as the IPv6 leases") << "kea-leases6.csv" << true;
    QTest::newRow("their file as the DHCPv6 configuration") << "kea-dhcp6.conf" << false;
    QTest::newRow("their file as the IPv6 leases") << "kea-leases6.csv" << false;
}

// Another user who can write where the IPv4 export goes takes the names of
// the DHCPv6 files first: root's file behind a link stays as it was, their
// own file is not written, and the report says which.
void TestFMainKea::refusesPlantedIpv6Files()
{
    QFETCH(QString, planted);
    QFETCH(bool, link);
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("kea/dhcpd6.conf")), Dhcp::Config6File));
    QVERIFY(TestFiles::writeAll(Dhcp::Leases6File, ActiveLease6));
    AttackGround ground;
    QVERIFY(ground.prepare());
    const QString &shared = ground.shared;
    const QString &secret = ground.secret;
    // Just one of the two DHCPv6 names is taken in each row; the IPv4 names stay free.
    const QString path = QDir(shared).filePath(planted);
    if (link)
        QVERIFY(TestFiles::runAsNobody({"/bin/ln", "-s", secret, path}));
    else
        QVERIFY(TestFiles::runAsNobody({"/bin/sh", "-c", "umask 0; printf 'theirs' >\"$0\"", path}));

    auto window = fixture.makeWindow();
    const Report report = exportForKea(window.get(),
                                       only(QDir(shared).filePath(QStringLiteral("kea-dhcp4.conf")),
                                            QDir(shared).filePath(QStringLiteral("kea-leases4.csv"))));
    // One taken DHCPv6 name is enough to turn the whole report into an error.
    QCOMPARE(report.icon, QMessageBox::Critical);
    QVERIFY2(report.text.contains(QStringLiteral("The DHCPv6 export failed: ")), qPrintable(report.text));
    QVERIFY2(report.text.contains(QStringLiteral("'%1'").arg(path)), qPrintable(report.text));
    // Holds for the link rows, where a followed link would have changed this file, and costs
    // nothing in the others.
    QCOMPARE(TestFiles::readAll(secret), QByteArray("root's own\n"));
    struct stat status;
    // lstat looks at the name itself; stat would follow a link and describe the protected file
    // instead.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
    // The owner must still be the one who planted the name, which rules out that it was deleted
    // and created anew by the export.
    QCOMPARE(status.st_uid, uid_t(65534));
    if (link) {
        QVERIFY(S_ISLNK(status.st_mode));
    } else {
        QCOMPARE(TestFiles::readAll(path), QByteArray("theirs"));
        // Content and mode are both compared, as the export could otherwise have left the text
        // alone and still changed the permissions.
        QCOMPARE(status.st_mode & 07777, mode_t(0666));
    }
}

// Supplies a main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFMainKea)
#include "tst_fmainkea.moc"
