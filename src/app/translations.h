#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>

// Where the installed program finds its .qm files:
// <prefix>/share/orvo-admin-dhcp/translations beside <prefix>/bin.
QString translationsDirectory(const QString &programDirectory = QCoreApplication::applicationDirPath());

// Installs the program's translation for the locale from the directory, and
// Qt's own (qtbase) translation for it, on the application. Returns false
// when the program has no translation for the locale; the texts then stay in
// the source language.
bool installTranslations(QCoreApplication &app, const QLocale &locale = QLocale(),
                         const QString &directory = translationsDirectory());
