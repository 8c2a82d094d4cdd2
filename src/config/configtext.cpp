/*
 * Checks and converts single words of the configuration: addresses, masks, names, DUIDs and
 * numbers. IPv4 and MAC addresses go through one reader of separated numbers, which differs only
 * in base, count and leading zeros. The parsing functions write their results only on success and
 * accept null pointers, so the plain yes-or-no checks for these addresses call them with null.
 */
#include "config/configtext.h"

#include <arpa/inet.h>

#include <QStringList>

namespace {

const QString Octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
// A host name label may start with a hyphen but not with an underscore. The domain label below is
// stricter: 1 to 63 characters, no underscore, no hyphen at either end.
const QString Label = QStringLiteral("[A-Za-z0-9-][A-Za-z0-9_-]*");
const QString DomainLabel = QStringLiteral("[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?");

// The value of an ASCII digit in base 10 or 16; -1 for anything else.
int digitValue(QChar c, int base)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    // Setting this bit turns "A" to "F" into "a" to "f"; characters beyond ASCII keep their high
    // bits and fall outside the range.
    const ushort lower = u | 0x20;
    return base == 16 && lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// `count` numbers 0 to 255 in `base` between `separator`s, of one digit up
// to as many as 255 takes, the first highest in `value`. Without
// `leadingZeros` a number of more than one digit starts with no "0".
bool readOctets(const QString &text, int count, QChar separator, int base, bool leadingZeros, quint64 *value)
{
    const int maxDigits = base == 16 ? 2 : 3;
    quint64 result = 0;
    int at = 0;
    for (int part = 0; part < count; ++part) {
        if (part > 0 && (at >= text.size() || text.at(at++) != separator))
            return false;
        const int start = at;
        uint octet = 0;
        // Reads one digit more than allowed, so that a number too long is seen and refused below,
        // and `octet` stays far from overflowing.
        for (int digit; at < text.size() && at - start <= maxDigits && (digit = digitValue(text.at(at), base)) >= 0;
             ++at)
            octet = octet * uint(base) + uint(digit);
        const int digits = at - start;
        if (digits == 0 || digits > maxDigits || octet > 255
            || (!leadingZeros && digits > 1 && text.at(start) == QLatin1Char('0')))
            return false;
        result = result << 8 | octet;
    }
    if (at != text.size())
        return false;
    *value = result;
    return true;
}

bool readAddress(const QString &text, bool leadingZeros, quint32 *address)
{
    quint64 value = 0;
    if (!readOctets(text, 4, QLatin1Char('.'), 10, leadingZeros, &value))
        return false;
    if (address)
        *address = quint32(value);
    return true;
}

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

bool ConfigText::parseIpv4Address(const QString &text, quint32 *address)
{
    return readAddress(text, false, address);
}

bool ConfigText::readFileAddress(const QString &word, quint32 *address)
{
    return readAddress(word, true, address);
}

int ConfigText::prefixLength(quint32 netmask)
{
    int length = 0;
    while (length < 32 && (netmask & (quint32(1) << (31 - length))))
        ++length;
    return netmask == ConfigText::netmask(length) ? length : -1;
}

quint32 ConfigText::netmask(int prefixLength)
{
    return prefixLength <= 0 ? 0 : ~quint32(0) << (32 - qMin(prefixLength, 32));
}

bool ConfigText::isHostName(const QString &text)
{
    return hostNamePattern().match(text).hasMatch();
}

const QRegularExpression &ConfigText::domainNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(%1\\.)+%1$").arg(DomainLabel));
    return pattern;
}

// The pattern alone is what typing can be held to; the length and the last
// label are only known once the name is whole.
bool ConfigText::isDomainName(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QRegularExpressionMatch whole = domainNamePattern().match(text);
    return whole.hasMatch() && whole.capturedLength() == text.size() && text.size() <= MaxDomainNameLength
        && !digits.match(text.section(QLatin1Char('.'), -1)).hasMatch();
}

bool ConfigText::isQuotedDomainName(const QString &text)
{
    const QLatin1Char quote('"');
    // The size is checked because a lone quote both starts and ends with one.
    return text.size() > 2 && text.startsWith(quote) && text.endsWith(quote)
        && isDomainName(text.mid(1, text.size() - 2));
}

bool ConfigText::isSharedNetworkName(const QString &text)
{
    static const QRegularExpression quoted(QStringLiteral("^\"[^\"\\\\]+\"$"));
    return isHostName(text) || quoted.match(text).hasMatch();
}

bool ConfigText::isMacAddress(const QString &text)
{
    return parseMacAddress(text, nullptr);
}

bool ConfigText::parseMacAddress(const QString &text, quint64 *mac)
{
    quint64 value = 0;
    if (!readOctets(text, 6, QLatin1Char(':'), 16, true, &value))
        return false;
    if (mac)
        *mac = value;
    return true;
}

QString ConfigText::cleanedHostName(const QString &text)
{
    // "_lab..My PC!" becomes "_lab..My-PC-", loses the empty part and the leading underscore, then
    // the hyphen at the end: "lab.My-PC".
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9._-]+"));
    QString name = text;
    name.replace(other, QStringLiteral("-"));
    QStringList parts = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (QString &part : parts) {
        while (part.startsWith(QLatin1Char('_')))
            part.remove(0, 1);
    }
    // A part made of underscores alone is empty by now and would leave two dots together.
    parts.removeAll(QString());
    name = parts.join(QLatin1Char('.'));
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    // The result can still be no host name, for instance when nothing is left; the caller then
    // gets an empty string.
    return isHostName(name) ? name : QString();
}

bool ConfigText::parseIpv6Address(const QString &text, Q_IPV6ADDR *address)
{
    // inet_pton takes bytes; anything beyond ASCII is no address.
    static const QRegularExpression characters(QStringLiteral("^[0-9A-Fa-f:.]{2,45}$"));
    if (!characters.match(text).hasMatch())
        return false;
    Q_IPV6ADDR parsed;
    if (::inet_pton(AF_INET6, text.toLatin1().constData(), parsed.c) != 1)
        return false;
    if (address)
        *address = parsed;
    return true;
}

bool ConfigText::parseIpv6Prefix(const QString &text, Q_IPV6ADDR *address, int *length, bool *hostBitsClear)
{
    static const QRegularExpression bits(QStringLiteral("^(0|[1-9][0-9]{0,2})$"));
    const int slash = text.indexOf(QLatin1Char('/'));
    const QString lengthText = text.mid(slash + 1);
    Q_IPV6ADDR parsed;
    // The pattern allows at most three digits, so toInt() cannot overflow. Without a slash the
    // text is refused, whatever lengthText holds.
    if (slash < 0 || !bits.match(lengthText).hasMatch() || lengthText.toInt() > 128
        || !parseIpv6Address(text.left(slash), &parsed))
        return false;
    const int prefix = lengthText.toInt();
    if (hostBitsClear) {
        *hostBitsClear = true;
        // Host bits do not make the prefix invalid, they are only reported: 2001:db8::1/32 is
        // read, with hostBitsClear false.
        for (int bit = prefix; bit < 128 && *hostBitsClear; ++bit)
            *hostBitsClear = !(parsed.c[bit / 8] & (0x80 >> (bit % 8)));
    }
    if (address)
        *address = parsed;
    if (length)
        *length = prefix;
    return true;
}

bool ConfigText::samePrefix(const Q_IPV6ADDR &a, const Q_IPV6ADDR &b, int length)
{
    // Bit 0 is the highest of the first byte; bit 17 is mask 0x40 in byte 2. A length of 0 or less
    // compares nothing and gives true.
    for (int bit = 0; bit < qBound(0, length, 128); ++bit) {
        const int mask = 0x80 >> (bit % 8);
        if ((a.c[bit / 8] & mask) != (b.c[bit / 8] & mask))
            return false;
    }
    return true;
}

QString ConfigText::duidWord(const QString &text)
{
    // Both spellings take 1 to 130 bytes and end as one form: "0:1:AB" and "0001AB" give
    // "00:01:ab". Without colons the digits must come in pairs, as a missing zero could not be
    // placed.
    static const QRegularExpression colons(QStringLiteral("^[0-9A-Fa-f]{1,2}(:[0-9A-Fa-f]{1,2}){0,129}$"));
    static const QRegularExpression run(QStringLiteral("^([0-9A-Fa-f]{2}){1,130}$"));
    QStringList bytes;
    if (colons.match(text).hasMatch()) {
        bytes = text.split(QLatin1Char(':'));
    } else if (run.match(text).hasMatch()) {
        for (int i = 0; i < text.size(); i += 2)
            bytes.append(text.mid(i, 2));
    } else {
        return QString();
    }
    for (QString &byte : bytes)
        byte = byte.rightJustified(2, QLatin1Char('0')).toLower();
    return bytes.join(QLatin1Char(':'));
}

bool ConfigText::isUnsigned32(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^(0|[1-9][0-9]{0,9})$"));
    // Ten digits can exceed 32 bits but always fit 64, so the limit is tested on the wider number:
    // 4294967295 passes, 4294967296 does not.
    return digits.match(text).hasMatch() && text.toULongLong() <= 0xffffffffULL;
}
