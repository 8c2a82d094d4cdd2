// The main window and its dialogs as they first show, in each language the
// program ships: the whole tool bar, and dialogs that show their whole title.
#include "modalhelper.h"
#include "windowfixture.h"

#include "app/fmain.h"
#include "app/translations.h"
#include "dialogs/frameddialog.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <memory>

// Each test makes its own window after the language is chosen and checks it before the translators
// are removed again. The tests share the fixture, so what lies on disk is reset between them.
class TestFMainLayout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, and init() and cleanup() around every test and
    // every data row.
    void initTestCase();
    void init();
    void cleanup();

    void toolBarWholeAtDefaultSize_data();
    void toolBarWholeAtDefaultSize();
    void addDialogShowsWholeTitle_data();
    void addDialogShowsWholeTitle();

private:
    static void addLanguages();
    static bool useLanguage(const QString &language);

    WindowFixture fixture;
};

void TestFMainLayout::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions.
    QVERIFY2(fixture.setUp(), "needs its own mount namespace and the stand-in systemctl");
}

void TestFMainLayout::init()
{
    QVERIFY(fixture.resetFiles());
}

// Runs after the test's local window is gone, so no widget is left to be retranslated when the
// translators go.
void TestFMainLayout::cleanup()
{
    QVERIFY2(ModalHelper::finish(), "an expected dialog did not open");
    // Deleting a QTranslator also takes it out of the application. Without this, the row "subnet,
    // English" would still show the German texts installed for the row before it.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
}

void TestFMainLayout::addLanguages()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
}

// As the program does at its start, before the window is made.
bool TestFMainLayout::useLanguage(const QString &language)
{
    // English is the language of the source texts, so it needs no translator and the right side is
    // not evaluated. QM_DIR has to be a string literal defined by the build.
    return language == QLatin1String("en")
        || installTranslations(*QCoreApplication::instance(), QLocale(language), QStringLiteral(QM_DIR));
}

void TestFMainLayout::toolBarWholeAtDefaultSize_data()
{
    addLanguages();
}

// No command hides behind a tool bar's extension button at the size the
// window first has, and that size fits the screen.
void TestFMainLayout::toolBarWholeAtDefaultSize()
{
    QFETCH(QString, language);
    // Must come before makeWindow(): the texts are looked up while the window is built.
    QVERIFY(useLanguage(language));
    auto window = fixture.makeWindow();
    QVERIFY(window->frameGeometry().width() <= window->screen()->availableGeometry().width());
    // Shows that German really is in use; otherwise the German row would measure the shorter
    // English labels.
    if (language == QLatin1String("de"))
        QCOMPARE(WindowFixture::action(window.get(), "aAddSharedNetwork")->text(),
                 QStringLiteral("Gemeinsames Netzwerk hinzufügen"));

    const QList<QToolBar *> toolBars = window->findChildren<QToolBar *>();
    QStringList shown;
    for (QToolBar *toolBar : toolBars) {
        // Qt gives its extension button this name. The button exists even while hidden, so a
        // missing one means the name no longer fits.
        auto *extension = toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(extension);
        // The layout settles in the event loop, hence the retries.
        QTRY_VERIFY2(!extension->isVisible(), qPrintable(toolBar->objectName()));
        QVERIFY(window->rect().contains(toolBar->geometry()));
        const QList<QAction *> actions = toolBar->actions();
        for (QAction *action : actions) {
            if (action->isSeparator())
                continue;
            QWidget *button = toolBar->widgetForAction(action);
            QVERIFY2(button && button->isVisible(), qPrintable(action->objectName()));
            // A button's geometry is in the tool bar's coordinates, as is the tool bar's own
            // rect().
            QVERIFY2(toolBar->rect().contains(button->geometry()), qPrintable(action->objectName()));
            // The whole label, not one cut short.
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(action->objectName()));
            shown.append(action->objectName());
        }
    }
    // Sorted, so the order of the tool bars does not matter. Capitals sort before small letters,
    // which puts "aSave" before "actionRestart".
    shown.sort();
    QCOMPARE(shown,
             QStringList({"aAddHost", "aAddSharedNetwork", "aAddSubnet", "aReload", "aSave", "actionRestart",
                          "actionStartStopServer"}));
}

void TestFMainLayout::addDialogShowsWholeTitle_data()
{
    QTest::addColumn<QString>("language");
    // The names are wrapped in QByteArray in the rows because a bare literal would be stored as a
    // QString and not fit this column.
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QString>("title");
    QTest::newRow("shared network, English") << "en" << QByteArray("aAddSharedNetwork") << "Add shared network";
    QTest::newRow("shared network, German")
        << "de" << QByteArray("aAddSharedNetwork") << "Gemeinsames Netzwerk hinzufügen";
    QTest::newRow("subnet, English") << "en" << QByteArray("aAddSubnet") << "Add subnet";
    QTest::newRow("subnet, German") << "de" << QByteArray("aAddSubnet") << "Subnetz hinzufügen";
    QTest::newRow("host, English") << "en" << QByteArray("aAddHost") << "Add host";
    QTest::newRow("host, German") << "de" << QByteArray("aAddHost") << "Host hinzufügen";
}

// The tool bar's Add opens its dialog with only a close button, wide enough
// for the title in the title bar's font.
void TestFMainLayout::addDialogShowsWholeTitle()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, action);
    QFETCH(QString, title);
    QVERIFY(useLanguage(language));
    auto window = fixture.makeWindow();
    QTreeView *tree = WindowFixture::tree(window.get());
    // "All network", in whatever language.
    tree->setCurrentIndex(WindowFixture::model(window.get())->index(0, 0));

    // Filled by the callback while the dialog is open. If the callback did not run, the title
    // stays empty and the comparison fails.
    QString shownTitle;
    Qt::WindowFlags flags;
    int width = 0;
    // Set up before the trigger, because the dialog blocks there until the callback rejects it.
    ModalHelper::onNextModal([&](QWidget *modal) {
        shownTitle = modal->windowTitle();
        flags = modal->windowFlags();
        width = modal->width();
        static_cast<QDialog *>(modal)->reject();
    });
    WindowFixture::action(window.get(), action.constData())->trigger();
    QCOMPARE(shownTitle, title);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Leaves two line heights beside the title: with a line height of 20, a title 150 wide needs a
    // dialog at least 190 wide.
    QVERIFY2(width >= metrics.horizontalAdvance(title) + 2 * metrics.height(), qPrintable(QString::number(width)));
}

// Supplies a main() with a QApplication. The class is declared in a .cpp file, so its moc output
// is included right below.
QTEST_MAIN(TestFMainLayout)
#include "tst_fmainlayout.moc"
