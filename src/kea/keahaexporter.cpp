/*
 * Turns a dhcpd `failover peer` block into the JSON that Kea's HA hook and control agent read.
 * findBlock() locates a block by name, read() copies it into a Peer and reports what has no
 * counterpart, and mismatch() checks two such Peers against each other. splits() decides whether
 * both servers take clients, the distinction hooks() writes as its mode. Nothing is kept between
 * calls, as everything travels in the Peer. read() returns a Peer even when it fails, so
 * `readable` has to be checked before the rest is used.
 */
#include "kea/keahaexporter.h"

#include "config/configtext.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigparam.h"
#include "kea/keawords.h"

#include <QJsonObject>

using namespace KeaWords;

const char KeaHaExporter::ControlSocket[] = "/run/kea/kea4-ctrl-socket";

namespace {

const QString Primary = QStringLiteral("primary");
const QString Secondary = QStringLiteral("secondary");

// The length test leaves a lone quote as it is instead of cutting it on both sides.
QString unquoted(const QString &word)
{
    return word.size() >= 2 && word.startsWith(QLatin1Char('"')) && word.endsWith(QLatin1Char('"'))
        ? word.mid(1, word.size() - 2)
        : word;
}

// *port is written only on success, so a bad value leaves the default in place. The range is 1 to
// 65535.
bool readPort(const QString &word, int *port)
{
    bool ok = false;
    const int value = word.toInt(&ok);
    if (!ok || value <= 0 || value > 65535)
        return false;
    *port = value;
    return true;
}

QString url(const QString &address, int port)
{
    return QStringLiteral("http://%1:%2/").arg(address).arg(port);
}

// The name a server has in the relationship; both files give it alike.
QString serverName(bool primary)
{
    return primary ? Primary : Secondary;
}

} // namespace

KeaHaExporter::Peer KeaHaExporter::read(const DhcpdConfigDeclaration *block, const Note &note)
{
    Peer peer;
    peer.declaration = block;
    // The name is the third word of `failover peer "name"`; value() gives an empty string if it is
    // missing.
    peer.name = unquoted(wordsOf(block).value(2));
    bool role = false;
    bool addresses = true;
    for (const DhcpdConfigParam *param : block->params()) {
        // first() below needs at least one word in each statement.
        const QStringList words = wordsOf(param);
        const QString &keyword = words.first();
        // A leading `peer` marks the partner's setting and shifts the rest by one word: in `peer
        // port 847` the value is word 2, in `port 647` it is word 1.
        const bool ofPeer = is(keyword, "peer") && words.size() >= 2;
        const QString setting = ofPeer ? words.at(1) : keyword;
        const QString value = words.value(ofPeer ? 2 : 1);
        if (is(keyword, "primary") || is(keyword, "secondary")) {
            peer.primary = is(keyword, "primary");
            role = true;
        } else if (is(setting, "address")) {
            // A host name is reported but still stored, so the check for missing settings after
            // the loop does not report it a second time. `addresses` alone keeps the block from
            // being readable.
            if (!ConfigText::isIpv4Address(value)) {
                note(param, tr("Kea's HA peers are reached by address, not by the name \"%1\"").arg(value), false);
                addresses = false;
            }
            (ofPeer ? peer.peerAddress : peer.address) = value;
        } else if (is(setting, "port")) {
            if (!readPort(value, ofPeer ? &peer.peerPort : &peer.port)) {
                note(param, tr("the port cannot be read"), false);
                addresses = false;
            }
        } else if (is(keyword, "max-response-delay") && words.size() == 2 && value.toLongLong() > 0) {
            peer.maxResponseDelay = value.toLongLong();
        } else if (is(keyword, "split") && words.size() == 2 && value.toInt() >= 0 && value.toInt() <= 256) {
            peer.split = value.toInt();
        } else if (is(keyword, "hba") && words.size() == 2) {
            // Lower case matters, since splits() counts the digit f.
            peer.hba = value.toLower();
        } else if (is(keyword, "mclt")) {
            note(param,
                 tr("Kea's partner acknowledges every lease before the client gets it, so there is no lead "
                    "time to bound"),
                 false);
        } else if (is(keyword, "max-unacked-updates")) {
            note(param, tr("Kea waits for the partner's answer to every lease update"), false);
        } else if (is(keyword, "load")) {
            note(param, tr("Kea's load balancing never answers the partner's clients while the partner answers"),
                 false);
        } else if (is(keyword, "auto-partner-down")) {
            // Passed as a warning because Kea does take over, only by another rule; the notes
            // around it report settings that are lost.
            note(param, tr("Kea takes over by itself once the partner has not answered for max-response-delay"), true);
        } else {
            note(param, tr("Kea's HA peers share every pool; they hold no free leases of their own to balance"), false);
        }
    }
    // The ports are not asked for, as both have a default. Returning here leaves `readable` false.
    if (!role || peer.address.isEmpty() || peer.peerAddress.isEmpty()) {
        note(block, tr("Kea's HA needs the server's role, its address and its peer's address"), false);
        return peer;
    }
    peer.readable = addresses;
    return peer;
}

// Searches in file order and enters includes where they stand, so the first match wins. Includes
// that were not read are passed over, and blocks of other kinds are not entered. The one-line form
// `failover peer "x";` only refers to a pair and does not count.
const DhcpdConfigDeclaration *KeaHaExporter::findBlock(const DhcpdConfigDeclaration *top, const QString &name)
{
    for (const DhcpdConfigDeclaration *declaration : top->declarations()) {
        if (const DhcpdConfigInclude *include = declaration->asInclude()) {
            if (const DhcpdConfigDeclaration *found = include->isRead() ? findBlock(include, name) : nullptr)
                return found;
        } else if (is(declaration->keyword(), "failover") && is(wordsOf(declaration).value(1), "peer")
                   && unquoted(wordsOf(declaration).value(2)) == name && !declaration->isOneLine()) {
            return declaration;
        }
    }
    return nullptr;
}

QString KeaHaExporter::mismatch(const Peer &self, const Peer &partner)
{
    // This comes first because the other fields of an unreadable Peer may be missing or wrong.
    if (!partner.readable)
        return tr("the partner's failover peer \"%1\" cannot be carried").arg(self.name);
    if (partner.primary == self.primary)
        return tr("both files are the %1 of failover peer \"%2\"").arg(serverName(self.primary), self.name);
    // The comparison is crosswise: if this server has port 647 and peer port 847, the partner must
    // have port 847 and peer port 647.
    if (partner.address != self.peerAddress || partner.port != self.peerPort || partner.peerAddress != self.address
        || partner.peerPort != self.port)
        return tr("the two files give failover peer \"%1\" other addresses or ports").arg(self.name);
    return QString();
}

bool KeaHaExporter::splits(const Peer &self, const Peer *partner)
{
    // Only the primary's split or hba counts. For a secondary whose partner is not given the
    // answer is unknown, and true is returned.
    const Peer *primary = self.primary ? &self : partner;
    if (!primary)
        return true;
    if (!primary->hba.isEmpty()) {
        // A map of nothing but 0 or nothing but f gives all clients to one server, so it is no
        // split; any mix is. The colons go first, or the counts could never equal the length. An
        // hba takes precedence over split.
        QString bits = primary->hba;
        bits.remove(QLatin1Char(':'));
        return bits.count(QLatin1Char('0')) != bits.size() && bits.count(QLatin1Char('f')) != bits.size();
    }
    // A split of 128 shares the clients. 0, 256 and the unset -1 do not.
    return primary->split > 0 && primary->split < 256;
}

QJsonArray KeaHaExporter::hooks(const Peer &self, bool loadBalancing)
{
    const QString dir = QStringLiteral(KEA_HOOKS_DIR "/");
    // dhcpd's max-response-delay is in seconds; Kea's heartbeat must come
    // more often than the partner is given up.
    const qint64 maxResponseDelay = self.maxResponseDelay > 0 ? self.maxResponseDelay * 1000 : 60000;
    // A third of the response delay, kept between one and ten seconds: 60 s gives 20000 ms, cut to
    // 10000; 15 s gives 5000; 2 s gives 666, raised to 1000.
    const qint64 heartbeatDelay = std::max<qint64>(1000, std::min<qint64>(10000, maxResponseDelay / 3));
    // In hot standby the second server's role is "standby", though its name stays "secondary".
    // Role and name are separate fields.
    const QString otherRole = loadBalancing ? Secondary : QStringLiteral("standby");
    const QJsonObject thisPeer{{QStringLiteral("name"), serverName(self.primary)},
                               {QStringLiteral("url"), url(self.address, self.port)},
                               {QStringLiteral("role"), self.primary ? Primary : otherRole}};
    const QJsonObject otherPeer{{QStringLiteral("name"), serverName(!self.primary)},
                                {QStringLiteral("url"), url(self.peerAddress, self.peerPort)},
                                {QStringLiteral("role"), self.primary ? otherRole : Primary}};
    // this-server-name has to equal the name of one of the peers, as that is how the hook finds
    // its own entry. The primary is listed first on either server, so both files show the peers in
    // the same order.
    const QJsonObject relationship{
        {QStringLiteral("this-server-name"), serverName(self.primary)},
        {QStringLiteral("mode"), loadBalancing ? QStringLiteral("load-balancing") : QStringLiteral("hot-standby")},
        {QStringLiteral("heartbeat-delay"), double(heartbeatDelay)},
        {QStringLiteral("max-response-delay"), double(maxResponseDelay)},
        // A dhcpd server whose partner stops answering goes on serving;
        // Kea does once the partner has missed max-response-delay, without
        // first waiting for clients the partner leaves unanswered.
        {QStringLiteral("max-unacked-clients"), 0},
        {QStringLiteral("peers"), self.primary ? QJsonArray{thisPeer, otherPeer} : QJsonArray{otherPeer, thisPeer}}};
    // The HA library works through the lease commands, so that library has to be loaded along with
    // it.
    return QJsonArray{QJsonObject{{QStringLiteral("library"), QString(dir + QLatin1String("libdhcp_lease_cmds.so"))}},
                      QJsonObject{{QStringLiteral("library"), QString(dir + QLatin1String("libdhcp_ha.so"))},
                                  {QStringLiteral("parameters"),
                                   QJsonObject{{QStringLiteral("high-availability"), QJsonArray{relationship}}}}}};
}

QJsonObject KeaHaExporter::agentConfig(const Peer &self)
{
    // This socket has to be the one kea-dhcp4 itself opens, or the agent cannot pass any command
    // on.
    const QJsonObject dhcp4{{QStringLiteral("socket-type"), QStringLiteral("unix")},
                            {QStringLiteral("socket-name"), QLatin1String(ControlSocket)}};
    // The agent listens on the same address and port that hooks() puts into this server's URL, so
    // both must be built from the same Peer.
    return {{QStringLiteral("Control-agent"),
             QJsonObject{{QStringLiteral("http-host"), self.address},
                         {QStringLiteral("http-port"), self.port},
                         {QStringLiteral("control-sockets"), QJsonObject{{QStringLiteral("dhcp4"), dhcp4}}}}}};
}
