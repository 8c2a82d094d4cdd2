#pragma once

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class DhcpdConfigDeclaration;
class DhcpdConfigStatement;

// A `failover peer` block as Kea's HA hook takes it: the two servers of a
// dhcpd failover pair become the two peers of one HA relationship, which talk
// HTTP through the kea-ctrl-agent of each server (at the address and port the
// block gives each of them).
class KeaHaExporter
{
    Q_DECLARE_TR_FUNCTIONS(KeaHaExporter)

public:
    using Note = std::function<void(const DhcpdConfigStatement *, const QString &, bool warning)>;

    // Where kea-dhcp4 takes commands, as Debian's own configuration has it.
    static const char ControlSocket[];

    struct Peer
    {
        const DhcpdConfigDeclaration *declaration = nullptr;
        QString name;
        bool primary = false;
        QString address;
        int port = 647; // dhcpd's default for both
        QString peerAddress;
        int peerPort = 647;
        qint64 maxResponseDelay = -1; // seconds
        int split = -1; // of 256; -1 where the block has none
        QString hba; // 32 bytes as dhcpd writes them
        bool readable = false;
    };

    // The block's settings; what Kea has no counterpart for goes to `note`.
    static Peer read(const DhcpdConfigDeclaration *block, const Note &note);
    // The first `failover peer` block of a file's statements (includes followed).
    static const DhcpdConfigDeclaration *findBlock(const DhcpdConfigDeclaration *top, const QString &name);

    // Why `partner` cannot be `self`'s partner; empty when the pair matches.
    static QString mismatch(const Peer &self, const Peer &partner);
    // Whether the pair splits its clients; unknown (a secondary alone) counts as split.
    static bool splits(const Peer &self, const Peer *partner);

    // Dhcp4's "hooks-libraries" for `self`.
    static QJsonArray hooks(const Peer &self, bool loadBalancing);
    // {"Control-agent": {...}} that passes the partner's HTTP commands to kea-dhcp4.
    static QJsonObject agentConfig(const Peer &self);
};
