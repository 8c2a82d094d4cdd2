#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The IPv4 addresses of this machine's interfaces (loopback left out), as
// the server sees them when it looks for the subnet of each interface, and
// the interfaces that have IPv6 addresses.
class InterfaceAddresses
{
public:
    struct Entry
    {
        QString name;
        quint32 address = 0;
        quint32 netmask = 0;
    };

    static QVector<Entry> current();
    // The interfaces (loopback left out) with an IPv6 address, on which
    // the DHCPv6 server can listen; each once, in the system's order.
    static QStringList ipv6Names();
};
