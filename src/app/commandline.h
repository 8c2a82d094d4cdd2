#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The program's own arguments, read before any Qt object exists. Qt would
// otherwise take options such as -platformpluginpath from them, and the
// program runs as root for whoever may start it.
//
// To add an option: a branch in parse() that recognises it (taking its value
// from the list when it has one), the fields it fills, and a word in usage().
class CommandLine
{
public:
    enum Action {
        ShowWindow, // no arguments: the window
        Refuse, // anything not understood: usage on stderr, UsageExitCode
        ExportKea, // --export-kea: the export without a window
        ShowUsage, // --help alone: usage on stdout, exit code 0
    };

    // Exit code of a refused command line.
    static constexpr int UsageExitCode = 2;

    // `arguments` without the program name.
    static CommandLine parse(const QStringList &arguments);
    // The arguments after argv[0], decoded as file names are.
    static QStringList arguments(int argc, char **argv);
    static QString usage();

    Action action() const { return act; }
    // Why the command line was refused; empty otherwise.
    QString errorText() const { return error; }

    // --export-kea OUTPUT.json [--config FILE] [--leases FILE --leases-output OUTPUT.csv];
    // empty where not given.
    // --export-kea6 OUTPUT.json: the same for dhcpd6.conf and dhcpd6.leases.
    QString keaOutput() const { return values.value(given.at(Kea6Output) ? Kea6Output : KeaOutput); }
    bool keaIpv6() const { return given.at(Kea6Output); }
    QString configFile() const { return values.value(ConfigFile); }
    QString leasesFile() const { return values.value(LeasesFile); }
    QString leasesOutput() const { return values.value(LeasesOutput); }
    // --ddns-output OUTPUT.json: kea-dhcp-ddns's configuration.
    QString ddnsOutput() const { return values.value(DdnsOutput); }
    // --agent-output OUTPUT.json: kea-ctrl-agent's configuration for the HA peer.
    QString agentOutput() const { return values.value(AgentOutput); }
    // The failover partner's half: --peer-config FILE --peer-output OUTPUT.json
    // [--peer-agent-output OUTPUT.json]; its leases, --peer-leases FILE, are
    // merged with ours into --leases-output and --peer-leases-output.
    QString peerConfig() const { return values.value(PeerConfig); }
    QString peerOutput() const { return values.value(PeerOutput); }
    QString peerLeases() const { return values.value(PeerLeases); }
    QString peerLeasesOutput() const { return values.value(PeerLeasesOutput); }
    QString peerAgentOutput() const { return values.value(PeerAgentOutput); }

private:
    enum Value {
        KeaOutput,
        ConfigFile,
        LeasesFile,
        LeasesOutput,
        DdnsOutput,
        AgentOutput,
        PeerConfig,
        PeerOutput,
        PeerLeases,
        PeerLeasesOutput,
        PeerAgentOutput,
        Kea6Output,
        ValueCount
    };

    CommandLine &refuse(const QString &reason);
    CommandLine &checkExport();

    QVector<QString> values = QVector<QString>(ValueCount);
    QVector<bool> given = QVector<bool>(ValueCount, false);

    Action act = ShowWindow;
    QString error;
};
