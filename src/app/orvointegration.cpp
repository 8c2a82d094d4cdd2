/*
 * Keeps the program's identity in Qt's application object: orvoInit() stores it there and
 * orvoDescription() reads the description back.
 */
#include "app/orvointegration.h"

#include <QCoreApplication>
#include <QVariant>

static const char DescriptionProperty[] = "orvoDescription";

void orvoInit(const QString &version, const QString &description)
{
    QCoreApplication::setApplicationVersion(version);
    // The vendor of the polkit action; also where the settings are kept.
    QCoreApplication::setOrganizationName(QStringLiteral("orvo"));
    // The static setters above work without an application object, but a property needs one.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(DescriptionProperty, description);
}

QString orvoDescription()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property(DescriptionProperty).toString() : QString();
}
