/*
 * Installs the desktop files into a scratch root once, then loads translations from there as the
 * program would. For each locale it checks the returned flag, one text of the program and one of
 * Qt. The translators belong to the application object, which all tests share, so cleanup()
 * deletes them after each data row; otherwise German texts would leak into the rows that follow.
 */
#include "app/translations.h"
#include "installeddata.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// The program finds its installed translations relative to its own binary and
// loads the one for the user's locale, together with Qt's own.
class TestInstallTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void directoryBesideProgram();
    void locales_data();
    void locales();
    void directoryWithoutTranslation();

private:
    QString installedDirectory() const;
    QTemporaryDir root;
};

void TestInstallTranslations::initTestCase()
{
    QVERIFY(root.isValid());
    QVERIFY(installDesktopFiles(root.path()));
}

void TestInstallTranslations::cleanup()
{
    // A translator removes itself from the application when deleted.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
}

QString TestInstallTranslations::installedDirectory() const
{
    // DESTDIR is simply put in front of the install path, so joining root and BINDIR gives the
    // directory the program would be in.
    return translationsDirectory(root.path() + QStringLiteral(BINDIR));
}

void TestInstallTranslations::directoryBesideProgram()
{
    QVERIFY2(QFileInfo::exists(installedDirectory() + QStringLiteral("/orvo-admin-dhcp_de.qm")),
             qPrintable(installedDirectory()));
}

void TestInstallTranslations::locales_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("programText");
    QTest::addColumn<QString>("qtText");

    // Without a translation translate() returns the source text, so this is also what an
    // unsupported locale shows.
    const QString english = QStringLiteral("Must be superuser");
    QTest::newRow("German") << "de_DE" << true << QStringLiteral("Superuser-Rechte erforderlich")
                            << QStringLiteral("Abbrechen");
    // There is a file for de, and the Swiss locale is to be served by it as well.
    QTest::newRow("Swiss German") << "de_CH" << true << QStringLiteral("Superuser-Rechte erforderlich")
                                  << QStringLiteral("Abbrechen");
    QTest::newRow("English") << "en_US" << false << english << QStringLiteral("Cancel");
    // No program translation, but Qt's own dialogs still speak French.
    QTest::newRow("French") << "fr_FR" << false << english << QStringLiteral("Annuler");
    QTest::newRow("C") << "C" << false << english << QStringLiteral("Cancel");
}

void TestInstallTranslations::locales()
{
    QFETCH(QString, locale);
    QFETCH(bool, loaded);
    QFETCH(QString, programText);
    QFETCH(QString, qtText);

    // The flag tells about the program's own translation only: French gives false although Qt's
    // texts are loaded.
    QCOMPARE(installTranslations(*QCoreApplication::instance(), QLocale(locale), installedDirectory()), loaded);
    QCOMPARE(QCoreApplication::translate("QObject", "Must be superuser"), programText);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), qtText);
}

// The counterpart to the German row: with the same locale but an empty directory the text stays
// English, so the German one must come from the installed files.
void TestInstallTranslations::directoryWithoutTranslation()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QVERIFY(!installTranslations(*QCoreApplication::instance(), QLocale(QStringLiteral("de_DE")), empty.path()));
    QCOMPARE(QCoreApplication::translate("QObject", "Must be superuser"), QStringLiteral("Must be superuser"));
}

QTEST_GUILESS_MAIN(TestInstallTranslations)
#include "tst_installtranslations.moc"
