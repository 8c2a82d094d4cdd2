// File > "Export for Kea…" in the window: the files it asks for, the document
// as shown (unsaved changes included), and the report.
#include "keajson.h"
#include "modalhelper.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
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

#include <sys/stat.h>

class TestFMainKea : public QObject
{
    Q_OBJECT

private slots:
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

private:
    struct Report
    {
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

// The dialog's fields by name.
QMap<QString, QString> only(const QString &output, const QString &leases = QString())
{
    QMap<QString, QString> fields{{QStringLiteral("output"), output}};
    if (!leases.isEmpty())
        fields.insert(QStringLiteral("leasesOutput"), leases);
    return fields;
}

} // namespace

void TestFMainKea::initTestCase()
{
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestFMainKea::init()
{
    QVERIFY(fixture.resetFiles());
}

void TestFMainKea::cleanup()
{
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

TestFMainKea::Report TestFMainKea::exportForKea(FMain *window, const QMap<QString, QString> &fields, QString *error)
{
    auto report = std::make_shared<Report>();
    ModalHelper::onNextModal([report, fields, error](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("KeaExportDialog"));
        if (fields.isEmpty()) {
            dialog->reject();
            return;
        }
        for (QLineEdit *field : dialog->findChildren<QLineEdit *>())
            field->setText(fields.value(field->objectName()));
        auto *ok = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
        QVERIFY(ok->isEnabled());
        if (error) {
            ModalHelper::answerMessageBox(QMessageBox::Ok, error);
        } else {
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
    WindowFixture::action(window, "aExportKea")->trigger();
    return *report;
}

void TestFMainKea::exportsTheDocumentAsShown()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = fixture.makeWindow();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    const QByteArray onDisk = TestFiles::readAll(Dhcp::ConfigFile);
    QVERIFY(model->addArbitraryParam({QStringLiteral("ping-check"), QStringLiteral("true")}, model->index(0, 0)));

    const QString output = dir.filePath(QStringLiteral("kea-dhcp4.conf"));
    const Report report = exportForKea(window.get(), only(output));
    QCOMPARE(report.icon, QMessageBox::Warning);
    QCOMPARE(report.text, QStringLiteral("The configuration was exported to '%1'.").arg(output));
    // The class, the subclass, the unknown option and the edit that is not saved yet.
    QVERIFY2(report.details.contains(QStringLiteral("ping-check true; (Kea 2.2 does not probe")),
             qPrintable(report.details));
    QVERIFY2(report.details.contains(QStringLiteral("class \"phones\"")), qPrintable(report.details));
    QVERIFY2(report.informative.contains(QStringLiteral("as it would be saved")), qPrintable(report.informative));
    const QJsonObject json = QJsonDocument::fromJson(TestFiles::readAll(output)).object();
    QCOMPARE(json.value(QStringLiteral("Dhcp4")).toObject().value(QStringLiteral("authoritative")).toBool(), true);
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
    QVERIFY(TestFiles::readAll(leases).startsWith("address,hwaddr,client_id,valid_lifetime,expire,subnet_id,"));
    const QJsonObject database = QJsonDocument::fromJson(TestFiles::readAll(output))
                                     .object()
                                     .value(QStringLiteral("Dhcp4"))
                                     .toObject()
                                     .value(QStringLiteral("lease-database"))
                                     .toObject();
    QCOMPARE(database.value(QStringLiteral("name")).toString(), leases);
}

void TestFMainKea::cancelWritesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = fixture.makeWindow();
    exportForKea(window.get(), {});
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestFMainKea::refusesTheConfigurationItself()
{
    auto window = fixture.makeWindow();
    const QByteArray before = TestFiles::readAll(Dhcp::ConfigFile);
    QString error;
    exportForKea(window.get(), only(Dhcp::ConfigFile), &error);
    QVERIFY2(error.contains(QStringLiteral("is a file the export reads")), qPrintable(error));
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), before);
}

// The window writes as the headless export does: another user's link in a
// sticky directory is not followed to root's file.
void TestFMainKea::refusesAnotherUsersLink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString secret = dir.filePath(QStringLiteral("secret"));
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    QVERIFY(TestFiles::writeAll(secret, "root's own\n"));
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString link = QDir(shared).filePath(QStringLiteral("kea-dhcp4.conf"));
    QVERIFY(TestFiles::runAsNobody({"/bin/ln", "-s", secret, link}));

    auto window = fixture.makeWindow();
    QString error;
    exportForKea(window.get(), only(link), &error);
    QVERIFY2(error.contains(QStringLiteral("'%1' is a symbolic link").arg(link)), qPrintable(error));
    QCOMPARE(TestFiles::readAll(secret), QByteArray("root's own\n"));
    QVERIFY(QFileInfo(link).isSymLink());
}

// With the partner's dhcpd.conf named, both halves of the pair come out of
// one export, each with its agent's file; the partner's half needs a file.
void TestFMainKea::exportsBothHalvesOfAPair()
{
    QVERIFY(QFile::remove(Dhcp::ConfigFile));
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("kea/failover-primary.conf")), Dhcp::ConfigFile));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = fixture.makeWindow();
    QMap<QString, QString> fields;
    for (const char *name : {"output", "agentOutput", "peerOutput", "peerAgentOutput"})
        fields.insert(QLatin1String(name), dir.filePath(QLatin1String(name) + QLatin1String(".json")));
    fields.insert(QStringLiteral("peerConfig"), TestFiles::dataPath(QStringLiteral("kea/failover-secondary.conf")));
    const Report report = exportForKea(window.get(), fields);
    QVERIFY2(report.text.contains(QStringLiteral("'%1' was written too.").arg(fields["peerAgentOutput"])),
             qPrintable(report.text));
    QVERIFY2(report.details.contains(QStringLiteral("line 16: mclt 60;")), qPrintable(report.details));
    // The partner's statements name the partner's file.
    QVERIFY2(report.details.contains(fields["peerConfig"] + QStringLiteral(": line 13: max-unacked-updates 10;")),
             qPrintable(report.details));
    auto mode = [](const QString &path, const char *key) {
        return haRelationship(path)[QLatin1String(key)].toString();
    };
    QCOMPARE(mode(fields["output"], "this-server-name"), QStringLiteral("primary"));
    QCOMPARE(mode(fields["peerOutput"], "this-server-name"), QStringLiteral("secondary"));
    QCOMPARE(mode(fields["peerOutput"], "mode"), QStringLiteral("load-balancing"));
    QVERIFY(TestFiles::readAll(fields["peerAgentOutput"]).contains("\"http-port\": 847"));

    // The partner's half without a file of its own cannot be asked for.
    ModalHelper::onNextModal([&fields](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        QVERIFY(dialog);
        for (QLineEdit *field : dialog->findChildren<QLineEdit *>())
            field->setText(field->objectName() == QLatin1String("peerOutput") ? QString()
                                                                              : fields.value(field->objectName()));
        auto *ok = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled());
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
    QCOMPARE(table->model()->rowCount(), 8);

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
    QVERIFY(stateOf("10.0.0.12").data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("(10 min ago)")));
    QVERIFY(!stateOf("10.0.0.11").data(Qt::ToolTipRole).isValid());
    QCOMPARE(stateOf("10.0.0.16").data().toString(), QStringLiteral("expired"));
    QCOMPARE(stateOf("10.0.0.18").data().toString(), QStringLiteral("backup"));

    states->setCurrentIndex(states->findText(QStringLiteral("Active")));
    const QStringList active = shownAddresses(table->model());
    QCOMPARE(active, QStringList({"10.0.0.11", "10.0.0.13", "10.0.0.15", "10.0.0.17"}));
    states->setCurrentIndex(states->findText(QStringLiteral("Expired")));
    QCOMPARE(shownAddresses(table->model()), QStringList({"10.0.0.12", "10.0.0.16"}));

    tabs->setCurrentIndex(2);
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
    QCOMPARE(shownAddresses(table->model()), QStringList({"10.0.0.12", "10.0.0.16", "10.0.0.17"}));
}

QTEST_MAIN(TestFMainKea)
#include "tst_fmainkea.moc"
