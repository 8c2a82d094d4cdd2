#pragma once

#include <QString>
#include <QStringList>

// The text form of a classless static route option. The server sends the value to clients
// as the bytes it lists, and clients read them route by route: the prefix length, only the
// significant octets of the destination, then the four router octets. The text keeps each
// route's pieces apart: "24, 192,168,2, 192,168,1,1" is 192.168.2.0/24 via 192.168.1.1, and
// a default route has no destination piece: "0, 192,168,1,1".
class RouteValueCodec
{
public:
    // Route parts of the cell texts, given row by row, three cells (netmask, destination,
    // gateway) per route; routes that cannot be sent (a cell that is no address, a netmask
    // that is not contiguous) are left out.
    static QStringList encode(const QStringList &cells);
    // Cell texts of a route value, three dotted quads per route. Values written by earlier
    // versions of the program (every address with all four octets) are read as they were
    // meant; a broken tail gives no routes.
    static QStringList decode(const QString &value);
    // Prefix length of a contiguous netmask in dotted form, 0 to 32; -1 for anything else.
    static int prefixLength(const QString &netmask);
};
