#pragma once

#include "kea/keaddnsexporter.h"
#include "kea/keaexportnote.h"
#include "kea/keahaexporter.h"
#include "kea/keaoptiondefinitions.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <functional>

class DhcpdConfigDeclaration;
class DhcpdConfigStatement;

// Turns a dhcpd.conf statement tree into the "Dhcp4" configuration of Kea
// 2.2, and names every statement it cannot carry. Subnet ids are the
// subnet's network address, so an export of the leases made later (or
// earlier) refers to the same subnets.
class KeaConfigExporter
{
    Q_DECLARE_TR_FUNCTIONS(KeaConfigExporter)

public:
    using LineOf = std::function<int(const DhcpdConfigStatement *)>;

    // `top` holds the file's statements (the "All network" node); `lineOf`
    // gives a statement's line in the file (0 when unknown).
    explicit KeaConfigExporter(const DhcpdConfigDeclaration *top, LineOf lineOf = LineOf());

    // The interfaces Kea listens on; none means all, as with dhcpd.
    void setInterfaces(const QStringList &names) { interfaces = names; }
    // The memfile lease file Kea is to read and write; empty for Kea's default.
    void setLeaseFile(const QString &path) { leaseFile = path; }

    // Keys and zones go to a kea-dhcp-ddns configuration (ddnsConfig());
    // without one they are named as not carried.
    void setDdnsOutput(bool on) { carryDdns = on; }
    // The partner's file of a failover pair (its first child the top node):
    // the HA relationship takes the partner's half from it.
    void setPartner(const DhcpdConfigDeclaration *partnerTop) { partner = partnerTop; }

    // {"Dhcp4": {...}}; run once.
    QJsonObject run();
    // {"DhcpDdns": {...}} of the keys and zones run() found.
    QJsonObject ddnsConfig() const { return ddns.run(); }
    // Whether a failover peer became an HA relationship.
    bool hasFailover() const { return failover.readable; }
    // {"Control-agent": {...}} of this server's HA peer; run() first.
    QJsonObject agentConfig() const { return KeaHaExporter::agentConfig(failover); }
    // Why the partner's file does not make a pair with this one; empty when it does.
    QString pairError() const { return pairProblem; }

    const QVector<KeaExportNote> &notes() const { return noteList; }
    // Whether a note names what was not carried, apart from warnings.
    static bool leavesOut(const QVector<KeaExportNote> &notes);
    // The id of the subnet that holds `address` (host order); 0 for none.
    quint32 subnetIdOf(quint32 address) const;

private:
    // Lease times in seconds; -1 where the scope does not set them.
    struct LeaseTimes
    {
        qint64 defaultTime = -1;
        qint64 minTime = -1;
        qint64 maxTime = -1;
        bool isSet() const { return defaultTime >= 0 || minTime >= 0 || maxTime >= 0; }
        void inherit(const LeaseTimes &outer);
    };

    // What a scope (and the groups around it) sets: options by Kea name,
    // plain Kea parameters, lease times.
    struct Settings
    {
        QMap<QString, QJsonObject> options;
        QJsonObject parameters;
        LeaseTimes times;
        bool hostDeclNames = false;
        // Classes of conditions at this scope, evaluated once the client's subnet is known.
        QStringList requiredClasses;
        // Pool access: Kea tests of the clients allowed and denied.
        QStringList allowed;
        QStringList denied;
        QString vendorSpace;
        void inherit(const Settings &outer);
    };

    // A class, subclass or branch of a condition takes what a client class holds.
    enum ScopeKind { GlobalScope, SharedNetworkScope, SubnetScope, PoolScope, GroupScope, HostScope, ClassScope };

    struct Subclass
    {
        const DhcpdConfigDeclaration *declaration = nullptr;
        QString value; // the Kea literal
    };

    struct ClientClass
    {
        QString name;
        QString test;
        QString match; // the Kea data expression subclasses compare with
        const DhcpdConfigDeclaration *declaration = nullptr;
        Settings settings;
        bool required = false;
        QVector<Subclass> subclasses;
    };

    struct Subnet
    {
        quint32 network = 0;
        quint32 last = 0;
        int prefix = 0;
        quint32 id = 0;
        int sharedNetwork = -1; // index in sharedNetworks, or -1
        Settings settings;
        QJsonArray pools;
        QJsonArray reservations;
        QHash<QString, bool> reservedIds;
        QHash<QString, bool> reservedAddresses;
    };

    struct SharedNetwork
    {
        QString name;
        Settings settings;
    };

    struct Host
    {
        const DhcpdConfigDeclaration *declaration = nullptr;
        Settings settings;
    };

    struct PendingRange
    {
        const DhcpdConfigStatement *statement = nullptr;
        QString first;
        QString last;
        QJsonObject pool; // the pool's other settings
    };

    void walk(const DhcpdConfigDeclaration *block, ScopeKind kind, Settings &settings, int depth);
    void walkDeclaration(const DhcpdConfigDeclaration *declaration, const Settings &groups, int depth);
    void applyParam(const DhcpdConfigStatement *param, ScopeKind kind, Settings &settings);
    void applyOption(const DhcpdConfigStatement *param, ScopeKind kind, Settings &settings);
    void applyVendorBytes(const DhcpdConfigStatement *param, Settings &settings);
    bool applyLeaseTime(const DhcpdConfigStatement *param, Settings &settings);
    void addSubnet(const DhcpdConfigDeclaration *declaration, const Settings &groups, int depth);
    void defineRecord(const DhcpdConfigDeclaration *declaration);
    void addPool(const DhcpdConfigDeclaration *declaration, int depth);
    void addRange(const DhcpdConfigStatement *range, const QJsonObject &pool);
    void placeRanges();
    void placeHost(const Host &host);
    void addFailover(const DhcpdConfigDeclaration *declaration);
    void note(const DhcpdConfigStatement *statement, const QString &reason);
    void warn(const DhcpdConfigStatement *statement, const QString &reason);
    static QString fileOf(const DhcpdConfigStatement *statement);

    // Classes and conditions (keaconfigclasses.cpp).
    void addClass(const DhcpdConfigDeclaration *declaration, int depth);
    void addSubclass(const DhcpdConfigDeclaration *declaration);
    int addConditions(const QVector<DhcpdConfigDeclaration *> &siblings, int first, ScopeKind kind, Settings &settings,
                      const QString &outerTest, int depth);
    bool applyPermit(const DhcpdConfigStatement *param, ScopeKind kind, Settings &settings);
    QString poolClass(const Settings &settings);
    QString translate(const DhcpdConfigStatement *statement, int from, bool isTest);
    void denyHost(const DhcpdConfigDeclaration *declaration);
    QJsonObject classObject(const ClientClass &clientClass) const;
    QJsonArray buildClasses() const;

    static LeaseTimes effectiveTimes(LeaseTimes times, const LeaseTimes &outer);
    static void putTimes(QJsonObject &object, const LeaseTimes &times, const LeaseTimes &outer);
    QJsonObject scopeObject(const Settings &settings, const Settings *outer) const;
    void addOptionData(Settings &settings, const QString &key, const QJsonObject &data);
    QJsonObject buildGlobal();
    int subnetIndexOf(quint32 address) const;

    const DhcpdConfigDeclaration *top;
    LineOf lineOf;
    QStringList interfaces;
    QString leaseFile;

    Settings global;
    QVector<Subnet> subnets;
    QVector<SharedNetwork> sharedNetworks;
    QVector<Host> hosts;
    QVector<PendingRange> ranges;
    QJsonArray globalReservations;
    QHash<QString, bool> globalReservedIds;
    QHash<QString, int> routeCodes; // dhcpd option name -> 121 or 249
    QVector<int> sortedSubnets; // indexes into subnets by network
    int currentSharedNetwork = -1;
    int currentSubnet = -1;
    KeaOptionDefinitions definitions;
    QVector<ClientClass> classes;
    QHash<QString, int> classIndex; // dhcpd class name -> index in classes
    QStringList dropTests; // clients dhcpd is told to ignore
    QString vendorSpace; // the space option 43 encapsulates
    int conditionCount = 0;
    bool rawVendorOptions = false; // option 43 given as bytes somewhere
    bool ddnsUpdates = false;
    bool carryDdns = false;
    KeaDdnsExporter ddns;
    const DhcpdConfigDeclaration *partner = nullptr;
    KeaHaExporter::Peer failover;
    bool loadBalancing = false;
    QString pairProblem;
    QVector<const DhcpdConfigStatement *> poolPeers; // `failover peer` of the pools
    bool routeDefinitions[2] = {false, false}; // 121, 249 used
    QVector<KeaExportNote> noteList;
};
