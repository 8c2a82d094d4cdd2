#pragma once

#include "kea/keaconfigexporter.h"
#include "kea/keaexportnote.h"
#include "paths/paths.h"
#include "process/externalcommand.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>

class DhcpdCheckRunner;
class DhcpdConfigModel;
class KeaLeaseExporter;
class DhcpdConfigStatement;
class DhcpdLeasesParser;

// One export for Kea: the configuration (a file, or the document the window
// shows) to a Kea "Dhcp4" JSON file and, when asked, the lease file to Kea's
// memfile CSV. It writes only the two files it is given.
class KeaExport
{
    Q_DECLARE_TR_FUNCTIONS(KeaExport)

public:
    enum Result {
        Carried = 0, // everything was carried over
        NotAllCarried = 1, // written; notes() lists what was not carried, or dhcpd refused the source
        Failed = 2, // a file could not be read or written; errorText() says which
    };

    QString configFile = Dhcp::ConfigFile;
    QString leasesFile = Dhcp::LeasesFile;
    QString defaultsFile = Dhcp::DefaultsFile; // INTERFACESv4
    QString output;
    QString leasesOutput; // empty: no lease export
    QString ddnsOutput; // kea-dhcp-ddns's configuration, 0640 for _kea; empty: none
    QString agentOutput; // kea-ctrl-agent's configuration for the HA peer; empty: none
    // The failover partner's dhcpd.conf: its half of the HA pair is exported
    // in the same run, to the peer outputs. Empty: this server alone.
    QString peerConfigFile;
    QString peerOutput;
    QString peerAgentOutput;
    // The partner's dhcpd.leases, merged with leasesFile into both lease outputs.
    QString peerLeasesFile;
    QString peerLeasesOutput;
    // run() first asks this server whether it accepts configFile (dhcpd -6
    // for a dhcpd6.conf); run(model) shows it the text a save would write.
    bool checkSource = false;
    // configFile is a dhcpd6.conf and leasesFile a dhcpd6.leases: the export
    // is Kea's "Dhcp6" and its "lease6" CSV (see useIpv6()).
    bool ipv6 = false;
    // ipv6 on, with the system's dhcpd6.conf and dhcpd6.leases.
    void useIpv6()
    {
        ipv6 = true;
        configFile = Dhcp::Config6File;
        leasesFile = Dhcp::Leases6File;
    }
    QString dhcpd = ExternalCommand::Dhcpd;

    // Where the DHCPv6 export goes beside an IPv4 one: the same directory,
    // the name's last "4" that stands alone a "6" ("kea-dhcp4.conf",
    // "kea-leases4.csv" as Kea names its own), or a "6" before the suffix
    // of a name without one.
    static QString ipv6Beside(const QString &ipv4Output);

    // Reads configFile.
    Result run();
    // Exports the document as it is now; configFile only names it.
    Result run(const DhcpdConfigModel &model);

    const QVector<KeaExportNote> &notes() const { return noteList; }
    QString errorText() const { return error; }
    // What dhcpd said when it refused the source; empty when it accepted it
    // or was not asked.
    QString sourceRefusalText() const { return sourceRefusal; }
    int leaseCount() const { return leases; }
    // Whether a failover peer became an HA relationship.
    bool exportedPair() const { return pair; }

private:
    // The text a save writes for the tree, with the statement each line was
    // written from; false when the tree cannot be written.
    using Render = std::function<bool(QByteArray *bytes, QVector<const DhcpdConfigStatement *> *lineOwners)>;
    // Exports the statements below `root` (its first child the top node);
    // `asRead` when the tree is the file as it was read.
    Result run(const DhcpdConfigStatement *root, const Render &render, bool asRead);
    Result runIpv6(const DhcpdConfigDeclaration *top, const std::function<int(const DhcpdConfigStatement *)> &lineOf);
    static QHash<const DhcpdConfigStatement *, int> lineMap(const Render &render);
    static QVector<int> lineStartsOf(const QByteArray &text);
    static KeaConfigExporter::LineOf linesAsRead();
    Result fail(const QString &text);
    DhcpdCheckRunner checkRunner() const;
    bool writeConfigAndLeases(const QJsonObject &json, const QByteArray &csv);
    void takeLeaseNotes(const KeaLeaseExporter &exporter);
    QString checkOutputs() const;
    bool readLeases(const QString &path, DhcpdLeasesParser &parser);
    bool refusesOutput(const QString &path);
    bool write(const QString &path, const QByteArray &content);

    QVector<KeaExportNote> noteList;
    QString error;
    QString sourceRefusal;
    int leases = 0;
    bool pair = false;
};
