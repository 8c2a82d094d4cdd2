/*
 * Loads and installs two sets of texts on the application, Qt's own and the program's, through one
 * shared helper. Only the program's set decides the result reported to the caller.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QString translationsDirectory(const QString &programDirectory)
{
    // cleanPath resolves the ".." in the text alone: /usr/bin becomes
    // /usr/share/orvo-admin-dhcp/translations.
    return QDir::cleanPath(programDirectory + QStringLiteral("/../share/orvo-admin-dhcp/translations"));
}

static bool installTranslator(QCoreApplication &app, const QLocale &locale, const QString &name,
                              const QString &directory)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(locale, name, QStringLiteral("_"), directory)) {
        // Without this the application, as parent, would keep the empty translator until it ends.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool installTranslations(QCoreApplication &app, const QLocale &locale, const QString &directory)
{
    // Qt's dialogs and standard buttons follow the user's language even where
    // the program itself has no translation yet.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString qtTranslations = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    // The result is ignored, and the program's translator goes in second because Qt asks the
    // latest one first.
    installTranslator(app, locale, QStringLiteral("qtbase"), qtTranslations);
    return installTranslator(app, locale, QStringLiteral("orvo-admin-dhcp"), directory);
}
