#include "config/configtext.h"

#include <QStringList>

namespace {

const QString Octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
const QString Label = QStringLiteral("[A-Za-z0-9-][A-Za-z0-9_-]*");

} // namespace

const QRegularExpression &ConfigText::ipv4AddressPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^%1(\\.%1){3}$").arg(Octet));
    return pattern;
}

const QRegularExpression &ConfigText::hostNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^%1(\\.%1)*\\.?$").arg(Label));
    return pattern;
}

bool ConfigText::isIpv4Address(const QString &text)
{
    return ipv4AddressPattern().match(text).hasMatch();
}

bool ConfigText::isHostName(const QString &text)
{
    return hostNamePattern().match(text).hasMatch();
}

bool ConfigText::isSharedNetworkName(const QString &text)
{
    static const QRegularExpression quoted(QStringLiteral("^\"[^\"\\\\]+\"$"));
    return isHostName(text) || quoted.match(text).hasMatch();
}

bool ConfigText::isMacAddress(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{1,2}(:[0-9A-Fa-f]{1,2}){5}$"));
    return pattern.match(text).hasMatch();
}

QString ConfigText::cleanedHostName(const QString &text)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9._-]+"));
    QString name = text;
    name.replace(other, QStringLiteral("-"));
    QStringList parts = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (QString &part : parts) {
        while (part.startsWith(QLatin1Char('_')))
            part.remove(0, 1);
    }
    parts.removeAll(QString());
    name = parts.join(QLatin1Char('.'));
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    return isHostName(name) ? name : QString();
}
