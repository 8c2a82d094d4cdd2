/*
 * Drives the window's aAddDHCPDynamicUpdate action from the first question through the file dialog
 * to the resulting tree. Each test builds a fresh window over files that init() has put back,
 * queues the answers to the coming dialogs, triggers the action and then compares the top rows of
 * the tree and the state of the save action. Answers must be queued before trigger(), because the
 * modal dialogs run inside that call. cleanup() fails a test whose queued dialog never opened.
 */
#include "modalhelper.h"
#include "privatemounts.h"
#include "standins.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "config/dhcpdconfigmodel.h"
#include "paths/paths.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// "Add DHCP dynamic zone update": from the bind9 configuration into the tree.
class TestFMainBind9 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enabledOnlyWithBind9Installed();
    void answerNoChangesNothing();
    void cancelledFileDialogReadsLocalConfig();
    void chosenFileIsRead();
    void notOnASubnet();

private:
    // Answers the question with Yes and the file dialog with `file` (empty: cancel).
    void runCommand(FMain *window, const QModelIndex &index, const QString &file, QString *startDirectory = nullptr);
    static QStringList topLevelNames(FMain *window);

    WindowFixture fixture;
};

void TestFMainBind9::initTestCase()
{
    // When a check fails in initTestCase(), Qt Test runs none of the test functions, so nothing
    // below works on files outside the private namespace.
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestFMainBind9::init()
{
    QVERIFY(fixture.resetFiles());
    // QFile::copy() refuses to overwrite, so the copy left by the previous test has to go first.
    // If there is none, remove() just returns false, which does no harm.
    QFile::remove(Dhcp::BindLocalConfig);
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("dns/key-zone.conf")), Dhcp::BindLocalConfig));
}

void TestFMainBind9::cleanup()
{
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
}

QStringList TestFMainBind9::topLevelNames(FMain *window)
{
    DhcpdConfigModel *model = WindowFixture::model(window);
    // Looks only at direct children of the first root row, so a statement nested deeper is not
    // listed. Columns 0 and 1 are joined with '=', which gives entries like "Zone served by DNS
    // server=example.com.".
    const QModelIndex top = model->index(0, 0);
    QStringList names;
    for (int row = 0; row < model->rowCount(top); ++row)
        names.append(model->index(row, 0, top).data().toString() + QLatin1Char('=')
                     + model->index(row, 1, top).data().toString());
    return names;
}

void TestFMainBind9::runCommand(FMain *window, const QModelIndex &index, const QString &file, QString *startDirectory)
{
    // The action works on the current node, so the selection has to be in place before the
    // trigger.
    WindowFixture::tree(window)->setCurrentIndex(index);
    ModalHelper::answerMessageBox(QMessageBox::Yes, [file, startDirectory](QMessageBox *box) {
        // Queued from inside the answer to the question, so this handler meets the dialog that
        // follows it. startDirectory is written while trigger() is still running and must stay
        // valid until then.
        ModalHelper::onNextModal([file, startDirectory](QWidget *dialogWidget) {
            auto *dialog = qobject_cast<QFileDialog *>(dialogWidget);
            QVERIFY(dialog);
            if (startDirectory)
                *startDirectory = dialog->directory().absolutePath();
            if (file.isEmpty()) {
                dialog->reject();
            } else {
                // As a user types the path and presses Enter.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                // fileNameEdit is the object name of the line edit in Qt's own file dialog; a
                // native dialog would have no such child.
                QVERIFY(name);
                name->setText(file);
                QTest::keyClick(name, Qt::Key_Return);
            }
        });
        // A mismatch returns from this lambda only. By then the file dialog already has its
        // handler.
        QCOMPARE(box->text(),
                 QStringLiteral("Add configuration to automatically configure binding with bind9 DNS server?"));
    });
    WindowFixture::action(window, "aAddDHCPDynamicUpdate")->trigger();
}

void TestFMainBind9::enabledOnlyWithBind9Installed()
{
    {
        auto window = fixture.makeWindow();
        // CI installs bind9; this machine's package database decides.
        QVERIFY(WindowFixture::action(window.get(), "aAddDHCPDynamicUpdate")->isEnabled());
    }
    // A package database without bind9: a stand-in over /usr/bin/dpkg-query.
    QTemporaryDir bin;
    // The script prints its fourth argument as the package that was not found and exits with 1, as
    // a failed package query does.
    const QString script = bin.filePath(QStringLiteral("no-bind9"));
    QVERIFY(TestFiles::writeAll(script, "#!/bin/sh\necho \"dpkg-query: no packages found matching $4\" >&2\nexit 1\n"));
    QVERIFY(StandIns::install(script, QStringLiteral("/usr/bin/dpkg-query"), bin.path()));
    auto window = fixture.makeWindow();
    QVERIFY(PrivateMounts::unmount(QStringLiteral("/usr/bin/dpkg-query")));
    QVERIFY(!WindowFixture::action(window.get(), "aAddDHCPDynamicUpdate")->isEnabled());
}

void TestFMainBind9::answerNoChangesNothing()
{
    auto window = fixture.makeWindow();
    const QStringList before = topLevelNames(window.get());
    ModalHelper::answerMessageBox(QMessageBox::No);
    WindowFixture::action(window.get(), "aAddDHCPDynamicUpdate")->trigger();
    // Gives a file dialog that opens late, after the No, time to show up before the next line
    // looks for one.
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(topLevelNames(window.get()), before);
    QVERIFY(!WindowFixture::action(window.get(), "aSave")->isEnabled());
}

void TestFMainBind9::cancelledFileDialogReadsLocalConfig()
{
    auto window = fixture.makeWindow();
    QString startDirectory;
    // The empty file name rejects the file dialog. That does not end the command: it falls back to
    // Dhcp::BindLocalConfig, which init() filled from key-zone.conf.
    runCommand(window.get(), WindowFixture::model(window.get())->index(0, 0), QString(), &startDirectory);
    QCOMPARE(startDirectory, QStringLiteral("/etc/bind"));
    const QStringList names = topLevelNames(window.get());
    QVERIFY2(names.contains(QStringLiteral("Key information=\"ddns-key\"")), qPrintable(names.join(QLatin1Char('\n'))));
    QVERIFY2(names.contains(QStringLiteral("Zone served by DNS server=example.com.")),
             qPrintable(names.join(QLatin1Char('\n'))));
    QVERIFY(WindowFixture::action(window.get(), "aSave")->isEnabled());
    // The secret is in the tree, but not shown.
    const QModelIndex secret =
        WindowFixture::find(WindowFixture::model(window.get()), QStringLiteral("Generated secret"));
    // An invalid index would yield an empty string and let the next check pass without a secret in
    // the tree.
    QVERIFY(secret.isValid());
    QVERIFY(!secret.siblingAtColumn(1).data().toString().contains(QStringLiteral("jksCaF9")));
}

void TestFMainBind9::chosenFileIsRead()
{
    QTemporaryDir elsewhere;
    const QString file = elsewhere.filePath(QStringLiteral("other.conf"));
    // The local configuration from init() is still there and holds example.com, so the absence of
    // that zone below shows that the chosen file is read instead of it, not in addition to it.
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("dns/mixed.conf")), file));
    auto window = fixture.makeWindow();
    runCommand(window.get(), WindowFixture::model(window.get())->index(0, 0), file);
    const QStringList names = topLevelNames(window.get());
    QVERIFY2(!names.contains(QStringLiteral("Zone served by DNS server=example.com.")),
             qPrintable(names.join(QLatin1Char('\n'))));
    QVERIFY2(names.contains(QStringLiteral("Zone served by DNS server=office.example.")),
             qPrintable(names.join(QLatin1Char('\n'))));
}

void TestFMainBind9::notOnASubnet()
{
    auto window = fixture.makeWindow();
    const QModelIndex subnet = WindowFixture::find(WindowFixture::model(window.get()), QStringLiteral("Subnet"),
                                                   QStringLiteral("10.0.0.0 / 255.255.255.0"));
    QString error;
    WindowFixture::tree(window.get())->setCurrentIndex(subnet);
    // Three dialogs follow one another: the question, the file dialog and the error box. Each
    // handler queues the next before its own dialog closes. runCommand() is not used because it
    // knows only the first two.
    ModalHelper::answerMessageBox(QMessageBox::Yes, [&error](QMessageBox *) {
        ModalHelper::onNextModal([&error](QWidget *dialogWidget) {
            ModalHelper::answerMessageBox(QMessageBox::Ok, &error);
            qobject_cast<QFileDialog *>(dialogWidget)->reject();
        });
    });
    WindowFixture::action(window.get(), "aAddDHCPDynamicUpdate")->trigger();
    QVERIFY2(error.startsWith(QStringLiteral("Error adding bind9.")), qPrintable(error));
    // A disabled save action shows that the failed command left the tree unmodified.
    QVERIFY(!WindowFixture::action(window.get(), "aSave")->isEnabled());
}

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output must be included below,
// under this file's own name.
QTEST_MAIN(TestFMainBind9)
#include "tst_fmainbind9.moc"
