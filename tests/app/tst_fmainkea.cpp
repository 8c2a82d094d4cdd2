// File > "Export for Kea…" in the window: the files it asks for, the document
// as shown (unsaved changes included), and the report.
#include "modalhelper.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "config/dhcpdconfigmodel.h"
#include "paths/paths.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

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

private:
    struct Report
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QString informative;
        QString details;
    };
    // Runs the command; an empty `leases` answers No to the lease question.
    Report exportForKea(FMain *window, const QString &output, const QString &leases);

    WindowFixture fixture;
};

namespace {

// Types the path into the next file dialog and presses Enter; an empty one cancels it.
void answerFileDialog(const QString &path, const std::function<void()> &then)
{
    ModalHelper::onNextModal([path, then](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        if (then)
            then();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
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

TestFMainKea::Report TestFMainKea::exportForKea(FMain *window, const QString &output, const QString &leases)
{
    auto report = std::make_shared<Report>();
    auto answerReport = [report] {
        ModalHelper::onNextModal([report](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            report->icon = box->icon();
            report->text = box->text();
            report->informative = box->informativeText();
            report->details = box->detailedText();
            box->accept();
        });
    };
    answerFileDialog(output, [output, leases, answerReport] {
        if (output.isEmpty())
            return;
        const QMessageBox::StandardButton exportLeases = leases.isEmpty() ? QMessageBox::No : QMessageBox::Yes;
        ModalHelper::answerMessageBox(exportLeases, [leases, answerReport](QMessageBox *question) {
            if (leases.isEmpty())
                answerReport();
            else
                answerFileDialog(leases, answerReport);
            QVERIFY(question->text().startsWith(QStringLiteral("Also export the active leases")));
        });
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
    const Report report = exportForKea(window.get(), output, QString());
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
    const Report report = exportForKea(window.get(), output, leases);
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
    exportForKea(window.get(), QString(), QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestFMainKea::refusesTheConfigurationItself()
{
    auto window = fixture.makeWindow();
    const QByteArray before = TestFiles::readAll(Dhcp::ConfigFile);
    // The file dialog asks before it names an existing file; the export still refuses it.
    QString error;
    answerFileDialog(Dhcp::ConfigFile, [&error] {
        ModalHelper::answerMessageBox(QMessageBox::Yes, [&error](QMessageBox *) {
            ModalHelper::answerMessageBox(
                QMessageBox::No, [&error](QMessageBox *) { ModalHelper::answerMessageBox(QMessageBox::Ok, &error); });
        });
    });
    WindowFixture::action(window.get(), "aExportKea")->trigger();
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
    answerFileDialog(link, [&error] {
        ModalHelper::answerMessageBox(QMessageBox::Yes, [&error](QMessageBox *) {
            ModalHelper::answerMessageBox(
                QMessageBox::No, [&error](QMessageBox *) { ModalHelper::answerMessageBox(QMessageBox::Ok, &error); });
        });
    });
    WindowFixture::action(window.get(), "aExportKea")->trigger();
    QVERIFY2(error.contains(QStringLiteral("'%1' is a symbolic link").arg(link)), qPrintable(error));
    QCOMPARE(TestFiles::readAll(secret), QByteArray("root's own\n"));
    QVERIFY(QFileInfo(link).isSymLink());
}

QTEST_MAIN(TestFMainKea)
#include "tst_fmainkea.moc"
