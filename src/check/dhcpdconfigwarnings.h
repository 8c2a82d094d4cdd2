#pragma once

#include "check/dhcpdcheckreport.h"
#include "network/interfaceaddresses.h"

#include <QCoreApplication>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVector>

class DhcpdConfigStatement;

// What the server accepts in dhcpd.conf but does not do as meant: a fixed
// address the server may also lease to someone else, one MAC address or one
// fixed address in two hosts, overlapping subnets, subnets and listening
// interfaces that do not meet (the server then refuses to start), and keys
// and zones that stay unused because dynamic updates are off.
class DhcpdConfigWarnings
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdConfigWarnings)

public:
    // `listening` are the names of INTERFACESv4; empty means every interface.
    DhcpdConfigWarnings(const QVector<InterfaceAddresses::Entry> &interfaces, const QStringList &listening);

    QVector<DhcpdCheckReport::Warning> find(const DhcpdConfigStatement *root);

private:
    struct Host
    {
        const DhcpdConfigStatement *node;
        QString name() const;
    };
    struct Range
    {
        const DhcpdConfigStatement *node;
        quint32 first;
        quint32 last;
    };
    struct Subnet
    {
        const DhcpdConfigStatement *node;
        const DhcpdConfigStatement *segment; // its shared network, or the subnet itself
        quint32 network;
        quint32 netmask;
    };

    void collect(const DhcpdConfigStatement *root);
    void addHostAddress(const Host &host, const DhcpdConfigStatement *fixedAddress);
    void addHostMac(const Host &host, const DhcpdConfigStatement *hardware);
    void addRange(const DhcpdConfigStatement *node);
    void addSubnet(const DhcpdConfigStatement *node, const DhcpdConfigStatement *sharedNetwork);
    void checkRanges();
    void checkSubnetOverlaps();
    void checkInterfaces();
    void checkDynamicUpdates();
    void warn(const QString &text, const DhcpdConfigStatement *node);

    static QString addressText(quint32 address);
    static QString subnetText(const Subnet &subnet);

    QVector<InterfaceAddresses::Entry> interfaces;
    QStringList listening;

    QVector<QPair<Host, quint32>> fixedAddresses;
    QVector<Range> ranges;
    QVector<Subnet> subnets;
    QHash<quint64, Host> macOwners;
    QHash<quint32, Host> addressOwners;
    const DhcpdConfigStatement *firstKeyOrZone = nullptr;
    bool dynamicUpdates = false;
    QVector<DhcpdCheckReport::Warning> warnings;
};
