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
    return parseIpv4Address(text, nullptr);
}

bool ConfigText::parseIpv4Address(const QString &text, quint32 *address, Octets octets)
{
    quint32 value = 0;
    int at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && (at >= text.size() || text.at(at++) != QLatin1Char('.')))
            return false;
        const int start = at;
        uint octet = 0;
        while (at < text.size() && at - start < 4 && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9'))
            octet = octet * 10 + (text.at(at++).unicode() - '0');
        const int digits = at - start;
        if (digits == 0 || digits > 3 || octet > 255)
            return false;
        if (octets == Octets::Strict && digits > 1 && text.at(start) == QLatin1Char('0'))
            return false;
        value = value << 8 | octet;
    }
    if (at != text.size())
        return false;
    if (address)
        *address = value;
    return true;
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
