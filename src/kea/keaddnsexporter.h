#pragma once

#include "kea/keaexportnote.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

#include <functional>

class DhcpdConfigDeclaration;
class DhcpdConfigStatement;

// The `key` and `zone` blocks of dhcpd.conf as the "DhcpDdns" configuration
// of kea-dhcp-ddns: its TSIG keys and its forward and reverse domains. The
// keys' secrets go only there, never into the Dhcp4 file.
class KeaDdnsExporter
{
    Q_DECLARE_TR_FUNCTIONS(KeaDdnsExporter)

public:
    using Note = std::function<void(const DhcpdConfigStatement *, const QString &)>;

    explicit KeaDdnsExporter(Note note);

    void addKey(const DhcpdConfigDeclaration *key);
    void addZone(const DhcpdConfigDeclaration *zone);
    bool isEmpty() const { return keys.isEmpty() && forward.isEmpty() && reverse.isEmpty(); }

    // {"DhcpDdns": {...}}; zones whose key is not carried are left out.
    QJsonObject run() const;

private:
    Note note;
    QJsonArray keys;
    QStringList keyNames;
    QJsonArray forward;
    QJsonArray reverse;
};
