// The main window with a hostile dhcpd.conf of 100000 nested "{": it opens
// (reads the file and shows the tree expanded), saves and closes without a
// crash. /etc/dhcp is a small file system here, so a save whose text does
// not fit must fail with the usual error and leave the file as it was.
#include "modalhelper.h"
#include "privatemounts.h"
#include "testfiles.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "config/dhcpdconfigmodel.h"
#include "paths/paths.h"

#include <QAbstractButton>
#include <QTreeView>
#include <QtTest>

namespace {

QString configDir()
{
    QString dir = Dhcp::ConfigDir;
    if (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

// "{" and "}" in an irregular order, no word anywhere.
QByteArray bareBraces(int count)
{
    QByteArray text;
    quint32 state = 1;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        text += (state >> 16) % 3 == 0 ? '}' : '{';
    }
    return text;
}

} // namespace

class TestDeepWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openSaveClose_data();
    void openSaveClose();

private:
    WindowFixture fixture;
};

void TestDeepWindow::initTestCase()
{
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestDeepWindow::init()
{
    QVERIFY(fixture.resetFiles());
    QVERIFY(PrivateMounts::mountTinyTmpfs(configDir(), 2 * 1024 * 1024));
}

void TestDeepWindow::cleanup()
{
    const bool allOpened = ModalHelper::finish();
    QVERIFY(PrivateMounts::unmount(configDir()));
    QVERIFY2(allOpened, "an expected dialog did not open");
}

void TestDeepWindow::openSaveClose_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("chain");

    QTest::newRow("100000 {") << QByteArray(100000, '{') << false;
    QTest::newRow("100000 { and } mixed") << bareBraces(100000) << false;
    QTest::newRow("100000 nested blocks") << QByteArray("n {\n").repeated(100000) << true;
    QTest::newRow("100000 { and } mixed, deep") << QByteArray("n { n { n { }\n").repeated(25000) << true;
}

// What was read is saved as it was, however deep: the save writes the
// file's own text, not four blanks per level.
void TestDeepWindow::openSaveClose()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, chain);
    QVERIFY(TestFiles::writeAll(Dhcp::ConfigFile, text));

    auto window = fixture.makeWindow();
    DhcpdConfigModel *model = WindowFixture::model(window.get());
    QVERIFY(model);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->rowCount(model->index(0, 0)), chain ? 1 : 0);
    WindowFixture::tree(window.get())->scrollToBottom();
    QCoreApplication::processEvents();

    ModalHelper::answerMessageBox(QMessageBox::Save);
    window->save();
    QCOMPARE(TestFiles::readAll(Dhcp::ConfigFile), text);

    // Closing with the changes unsaved asks first; the answer No closes.
    if (model->isModified())
        ModalHelper::answerMessageBox(QMessageBox::No);
    QVERIFY(window->close());
    window.reset();
}

QTEST_MAIN(TestDeepWindow)
#include "tst_deepwindow.moc"
