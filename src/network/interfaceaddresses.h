#pragma once

#include <QString>
#include <QVector>

// The IPv4 addresses of this machine's interfaces (loopback left out), as
// the server sees them when it looks for the subnet of each interface.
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
};
