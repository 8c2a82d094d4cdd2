#pragma once

#include <QCoreApplication>
#include <QString>

// The standard DHCPv4 options Kea 2.2 lets an administrator set, under the
// names dhcpd.conf gives them, and the turn of a dhcpd.conf value into the
// "data" text Kea reads for each of them.
class KeaOptionTable
{
    Q_DECLARE_TR_FUNCTIONS(KeaOptionTable)

public:
    enum Kind {
        Unknown,
        Address, // one IPv4 address
        AddressList, // comma-separated IPv4 addresses
        Text, // one quoted string
        Fqdn, // one quoted domain name
        FqdnList, // comma-separated quoted domain names
        Uint8,
        Uint16,
        Uint16List,
        Uint32,
        Int32,
        Boolean,
        ByteList, // comma-separated numbers 0 to 255 (the route options)
    };

    struct Option
    {
        QString keaName;
        Kind kind = Unknown;
    };

    // The Kea option for a dhcpd option name (any case); kind Unknown when Kea has none.
    static Option find(const QString &dhcpdName);

    // Kea's "data" for a dhcpd value of the given kind. False, with the
    // reason, when the value cannot be carried (a host name where Kea needs
    // an address, a number out of range, ...).
    static bool convert(Kind kind, const QString &value, QString *data, QString *reason);

    // The comma-separated items of a value; commas inside quotes do not split.
    static QStringList items(const QString &value) { return split(value, QLatin1Char(',')); }
    // The parts of a value between separators outside quotes, trimmed.
    static QStringList split(const QString &value, QChar separator);
    // The text of a quoted string with its quotes taken off; false when it is not one.
    static bool unquote(const QString &item, QString *text);
};
