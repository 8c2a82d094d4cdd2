#pragma once

#include "kea/keaexportnote.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

#include <functional>

class DhcpdConfigDeclaration;
class DhcpdConfigStatement;

// Turns a dhcpd6.conf statement tree into the "Dhcp6" configuration of Kea
// 2.2 and names every statement it cannot carry. Subnet ids count the
// subnets in the file's order from 1.
class KeaConfig6Exporter
{
    Q_DECLARE_TR_FUNCTIONS(KeaConfig6Exporter)

public:
    using LineOf = std::function<int(const DhcpdConfigStatement *)>;
    // An IPv6 address as two halves, the first eight bytes first.
    struct Address
    {
        quint64 high = 0;
        quint64 low = 0;
    };

    explicit KeaConfig6Exporter(const DhcpdConfigDeclaration *top, LineOf lineOf = LineOf());

    void setInterfaces(const QStringList &names) { interfaces = names; }
    void setLeaseFile(const QString &path) { leaseFile = path; }

    // {"Dhcp6": {...}}; run once.
    QJsonObject run();
    const QVector<KeaExportNote> &notes() const { return noteList; }
    // The id of the subnet that holds `address`; 0 for none.
    quint32 subnetIdOf(const Address &address) const;
    // The same for a lease: an address (`length` 128), or a delegated prefix
    // of one of the subnet's pd-pools.
    quint32 subnetIdOfLease(const Address &address, int length) const;

    // An address in any form dhcpd takes (compressed, embedded IPv4).
    static bool readAddress(const QString &text, Address *address);
    static QString addressText(const Address &address);

private:
    struct Scope
    {
        QJsonObject parameters;
        QJsonArray options;
        void putInto(QJsonObject &object) const;
    };
    struct Subnet
    {
        Address network;
        int prefix = 0;
        quint32 id = 0;
        Scope scope;
        QJsonArray pools;
        QJsonArray pdPools;
        QJsonArray reservations;
        QHash<QString, bool> reservedIds;
        QVector<QPair<Address, Address>> delegated; // first and last address of each pd-pool
    };
    struct SharedNetwork
    {
        QString name;
        Scope scope;
        QVector<int> subnets;
    };

    void walk(const DhcpdConfigDeclaration *block, Scope &scope, int depth);
    void walkDeclaration(const DhcpdConfigDeclaration *declaration, int depth);
    void addSubnet(const DhcpdConfigDeclaration *declaration, int depth);
    void applyParam(const DhcpdConfigStatement *param, Scope &scope);
    bool applyOption(const DhcpdConfigStatement *param, QJsonArray &options);
    void addRange(const DhcpdConfigStatement *range);
    void addPrefixes(const DhcpdConfigStatement *prefix);
    void addHost(const DhcpdConfigDeclaration *host);
    int subnetIndexOf(const Address &address) const;
    void note(const DhcpdConfigStatement *statement, const QString &reason);

    const DhcpdConfigDeclaration *top;
    LineOf lineOf;
    QStringList interfaces;
    QString leaseFile;
    Scope global;
    QVector<Subnet> subnets;
    QVector<SharedNetwork> sharedNetworks;
    QVector<const DhcpdConfigDeclaration *> hosts;
    int currentSubnet = -1;
    int currentSharedNetwork = -1;
    QVector<KeaExportNote> noteList;
};
