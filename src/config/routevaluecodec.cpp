#include "config/routevaluecodec.h"

#include "config/configtext.h"

#include <QVector>

namespace {

// One piece of a value: the numbers between two ", ". `complete` is false once a piece
// holds something the server would not read as a byte.
struct Piece
{
    QVector<int> numbers;
    bool complete = true;
};

// A cell as the dialog accepts it: four groups of one to three decimal digits, each
// 0 to 255. A leading zero is no octal prefix here ("010" in a cell is ten), as in
// the file.
bool parseAddress(const QString &text, quint32 *address)
{
    return ConfigText::readFileAddress(text, address);
}

// The first `count` octets, comma-separated and without leading zeros: the server reads
// "09" as a bad octal number and refuses the whole file.
QString commaOctets(quint32 address, int count)
{
    QStringList octets;
    for (int i = 0; i < count; ++i)
        octets.append(QString::number(address >> (24 - 8 * i) & 0xff));
    return octets.join(QLatin1Char(','));
}

QString dotted(quint32 address)
{
    return commaOctets(address, 4).replace(QLatin1Char(','), QLatin1Char('.'));
}

// Octets in network order, missing ones taken as zero.
quint32 fromOctets(const QVector<int> &octets)
{
    quint32 address = 0;
    for (int i = 0; i < 4; ++i)
        address = address << 8 | quint32(octets.value(i));
    return address;
}

bool isDigitOf(QChar c, int base)
{
    const char latin = c.toLatin1();
    if (base == 16 && ((latin >= 'a' && latin <= 'f') || (latin >= 'A' && latin <= 'F')))
        return true;
    return latin >= '0' && latin < '0' + qMin(base, 10);
}

// A number as the server reads it in a byte array: "0x" hexadecimal, a leading zero octal.
bool parseByte(const QString &token, int *value)
{
    int base = 10;
    QString digits = token;
    if (token.startsWith(QLatin1String("0x"))) {
        base = 16;
        digits = token.mid(2);
    } else if (token.size() > 1 && token.startsWith(QLatin1Char('0'))) {
        base = 8;
        digits = token.mid(1);
    }
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    for (const QChar c : qAsConst(digits)) {
        if (!isDigitOf(c, base))
            return false;
    }
    const uint number = digits.toUInt(nullptr, base);
    if (number > 255)
        return false;
    *value = int(number);
    return true;
}

// A blank next to a comma ends a piece; a comma alone only separates numbers of one piece.
QVector<Piece> pieces(const QString &value)
{
    const QStringList tokens = value.trimmed().split(QLatin1Char(','));
    QVector<Piece> result;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        const bool blankBefore = !token.isEmpty() && token.front().isSpace();
        const bool blankAfterPrevious = i > 0 && !tokens.at(i - 1).isEmpty() && tokens.at(i - 1).back().isSpace();
        if (result.isEmpty() || blankBefore || blankAfterPrevious)
            result.append(Piece());
        Piece &piece = result.last();
        int number = 0;
        if (piece.complete && parseByte(token.trimmed(), &number))
            piece.numbers.append(number);
        else
            piece.complete = false;
    }
    return result;
}

bool holds(const QVector<Piece> &list, int at, int count)
{
    return at < list.size() && list.at(at).complete && list.at(at).numbers.size() == count;
}

void appendRoute(QStringList *cells, int prefixLength, quint32 destination, quint32 gateway)
{
    cells->append(dotted(ConfigText::netmask(prefixLength)));
    cells->append(dotted(destination));
    cells->append(dotted(gateway));
}

// A route as this program writes it: the prefix length, its significant destination octets
// (no piece at all for a default route), the router. Returns the pieces used, 0 for none.
int readRoute(const QVector<Piece> &list, int at, QStringList *cells)
{
    if (!holds(list, at, 1) || list.at(at).numbers.first() > 32)
        return 0;
    const int prefixLength = list.at(at).numbers.first();
    const int significant = (prefixLength + 7) / 8;
    const int gatewayAt = at + (significant > 0 ? 2 : 1);
    if ((significant > 0 && !holds(list, at + 1, significant)) || !holds(list, gatewayAt, 4))
        return 0;
    const quint32 destination = significant > 0 ? fromOctets(list.at(at + 1).numbers) : 0;
    appendRoute(cells, prefixLength, destination, fromOctets(list.at(gatewayAt).numbers));
    return gatewayAt - at + 1;
}

// Earlier versions wrote every address with four octets, except that an address looking
// like a netmask (0.0.0.0 and 255.255.255.255 aside) became its prefix length. A gateway
// never looks like a netmask, so a route of that time always ends in four octets.
bool readOldAddress(const Piece &piece, quint32 *address)
{
    if (!piece.complete)
        return false;
    if (piece.numbers.size() == 4) {
        *address = fromOctets(piece.numbers);
        return true;
    }
    if (piece.numbers.size() == 1 && piece.numbers.first() >= 1 && piece.numbers.first() <= 32) {
        *address = ConfigText::netmask(piece.numbers.first());
        return true;
    }
    return false;
}

int readOldRoute(const QVector<Piece> &list, int at, QStringList *cells)
{
    quint32 mask = 0;
    quint32 destination = 0;
    if (at + 2 >= list.size() || !readOldAddress(list.at(at), &mask) || !readOldAddress(list.at(at + 1), &destination)
        || !holds(list, at + 2, 4))
        return 0;
    cells->append(dotted(mask));
    cells->append(dotted(destination));
    cells->append(dotted(fromOctets(list.at(at + 2).numbers)));
    return 3;
}

// The bytes as a client reads them, whatever the blanks: a value written by hand as
// "24, 192, 168, 2, 10, 0, 0, 1" or without any blank. Stops at the first route that
// is cut short or has a prefix length above 32.
void readBytes(const QVector<int> &bytes, QStringList *cells)
{
    int at = 0;
    while (at < bytes.size() && bytes.at(at) <= 32) {
        const int prefixLength = bytes.at(at);
        const int significant = (prefixLength + 7) / 8;
        if (at + 1 + significant + 4 > bytes.size())
            break;
        const quint32 destination = fromOctets(bytes.mid(at + 1, significant));
        appendRoute(cells, prefixLength, destination, fromOctets(bytes.mid(at + 1 + significant, 4)));
        at += 1 + significant + 4;
    }
}

} // namespace

int RouteValueCodec::prefixLength(const QString &netmask)
{
    quint32 mask = 0;
    return parseAddress(netmask, &mask) ? ConfigText::prefixLength(mask) : -1;
}

QStringList RouteValueCodec::encode(const QStringList &cells)
{
    QStringList parts;
    for (int i = 0; i + 2 < cells.size(); i += 3) {
        quint32 mask = 0;
        quint32 destination = 0;
        quint32 gateway = 0;
        if (!parseAddress(cells.at(i), &mask) || !parseAddress(cells.at(i + 1), &destination)
            || !parseAddress(cells.at(i + 2), &gateway) || ConfigText::prefixLength(mask) < 0)
            continue;
        const int length = ConfigText::prefixLength(mask);
        parts.append(QString::number(length));
        // Host bits in the destination would make the client's route command fail.
        if (length > 0)
            parts.append(commaOctets(destination & mask, (length + 7) / 8));
        parts.append(commaOctets(gateway, 4));
    }
    return parts;
}

QStringList RouteValueCodec::decode(const QString &value)
{
    const QVector<Piece> list = pieces(value);
    QStringList cells;
    int at = 0;
    while (at < list.size()) {
        int used = readRoute(list, at, &cells);
        if (used == 0)
            used = readOldRoute(list, at, &cells);
        if (used == 0)
            break;
        at += used;
    }
    QVector<int> bytes;
    for (; at < list.size(); ++at) {
        bytes += list.at(at).numbers;
        if (!list.at(at).complete)
            break;
    }
    readBytes(bytes, &cells);
    return cells;
}
