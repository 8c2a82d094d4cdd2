/*
 * A Help menu whose two entries open the program's About box, built from the application's
 * description and version, and Qt's own.
 */
#include "app/orvohelpmenu.h"

#include "app/orvointegration.h"

#include <QApplication>
#include <QMessageBox>

OrvoHelpMenu::OrvoHelpMenu(QWidget *parent)
    : QMenu(tr("Help"), parent)
{
    setObjectName(QStringLiteral("menuHelp"));
    addAction(QIcon::fromTheme(QStringLiteral("help-about")), tr("About"), this, &OrvoHelpMenu::showAbout);
    addAction(tr("About Qt"), qApp, &QApplication::aboutQt);
}

QString OrvoHelpMenu::aboutText() const
{
    // The text is HTML, so inserted values are escaped. QT_VERSION_STR is fixed at build time;
    // qVersion() reports the library loaded.
    return tr("<h3>%1</h3><p>Version %2</p><p>Built with Qt %3, running on Qt %4.</p>")
        .arg(orvoDescription().toHtmlEscaped(), QCoreApplication::applicationVersion().toHtmlEscaped(),
             QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()));
}

void OrvoHelpMenu::showAbout()
{
    QMessageBox::about(parentWidget(), tr("About"), aboutText());
}
