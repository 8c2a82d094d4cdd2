/*
 * Adds, edits and removes statements in the tree of a dhcpd configuration, checking places and
 * values before the tree is touched. The typed add methods ask placeFor for an owner, check their
 * values and hand a new statement to addChild, or overwrite one that already states the same
 * option. The edit methods check a text and rewrite the words of an existing statement. A failed
 * check ends in refuse, which emits the error and keeps the rejected value in refused. A removed
 * statement moves into a Removal, which owns it while it is out of the tree, so that undo and redo
 * can move the same object in and out.
 */
#include "config/dhcpdconfigmodel.h"

#include "config/dhcpdconfigedit.h"

#include "config/configtext.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigparam.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>

using namespace DhcpdConfigEdit;

namespace {

bool isUsableAddress(const QString &text)
{
    if (!ConfigText::isIpv4Address(text))
        return false;
    const QHostAddress address(text);
    return !address.isLoopback() && !address.isBroadcast();
}

bool isValidIpList(const QString &list)
{
    const QStringList parts = list.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        if (!isUsableAddress(part.trimmed()))
            return false;
    }
    return true;
}

bool isQuotedDomain(const QString &name)
{
    return ConfigText::isQuotedDomainName(name);
}

// Whole seconds from 1 to 2147483647. A longer number overflows toInt, which then gives 0 and
// fails the last test.
bool isSeconds(const QString &text)
{
    // The pattern shuts out signs and other characters that toInt would accept, such as the plus
    // in "+60".
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch() && text.toInt(nullptr, 10) >= 1;
}

// The two addresses as text, in the form a subnet declaration is written with.
struct Subnet
{
    QString network;
    QString netmask;
};

// "address/prefix" or "address/netmask" with the host bits cleared; both
// addresses in the strict dotted form.
bool parseSubnetText(const QString &text, Subnet *subnet)
{
    const QString address = text.section(QLatin1Char('/'), 0, 0);
    const QString mask = text.section(QLatin1Char('/'), 1);
    // parseSubnet also takes shortened addresses, so the strict form is demanded before it runs. A
    // mask without a dot counts as a prefix length and is left for parseSubnet to judge.
    if (!ConfigText::isIpv4Address(address) || (mask.contains(QLatin1Char('.')) && !ConfigText::isIpv4Address(mask)))
        return false;
    const QPair<QHostAddress, int> parsed = QHostAddress::parseSubnet(text);
    // parseSubnet reports a text it can't read as a null address with the length -1.
    if (parsed.first.isNull() || parsed.second == -1)
        return false;
    // Serves to turn the prefix length into a netmask. The address is set first because the length
    // is taken for the family of that address.
    QNetworkAddressEntry entry;
    entry.setIp(parsed.first);
    entry.setPrefixLength(parsed.second);
    subnet->network = QHostAddress(parsed.first.toIPv4Address() & entry.netmask().toIPv4Address()).toString();
    subnet->netmask = entry.netmask().toString();
    return true;
}

// A network as its address and netmask, host bits of the address kept.
struct Network
{
    quint32 address = 0;
    quint32 netmask = 0;

    bool holds(quint32 other) const { return (other & netmask) == (address & netmask); }
};

// The network of a subnet declaration's words 1 and 3, read from the file.
bool subnetNetwork(const DhcpdConfigStatement *subnet, Network *network)
{
    // In "subnet A netmask M" these words are A and M. The last test turns down a netmask that has
    // no prefix length.
    return ConfigText::readFileAddress(subnet->word(1), &network->address)
        && ConfigText::readFileAddress(subnet->word(3), &network->netmask)
        && ConfigText::prefixLength(network->netmask) >= 0;
}

// A typed range bound: a usable address in `network`.
bool isRangeAddress(const QString &text, const Network &network, quint32 *address)
{
    // The order matters: holds reads the number that parseIpv4Address has just stored.
    return isUsableAddress(text) && ConfigText::parseIpv4Address(text, address) && network.holds(*address);
}

// Which of the parent subnet, the start and the end keeps a range from
// `start` to `end` in `subnet`: its position in that list, -1 for none.
int rangeProblem(const DhcpdConfigStatement *subnet, const QString &start, const QString &end)
{
    Network network;
    // The network comes first, since neither bound can be judged without it.
    if (!subnetNetwork(subnet, &network))
        return 0;
    quint32 first = 0;
    quint32 last = 0;
    if (!isRangeAddress(start, network, &first))
        return 1;
    if (!isRangeAddress(end, network, &last) || last < first)
        return 2;
    return -1;
}

// Swaps all words of a statement while the object itself keeps its place in the tree. The new list
// may be longer or shorter than the old one.
void replaceWords(DhcpdConfigStatement *node, const QStringList &words)
{
    node->removeWords(0, node->wordCount());
    // Makes as many places as there are new words; the loop then fills them by position.
    node->insertWords(0, words.size());
    for (int i = 0; i < words.size(); ++i)
        node->setWord(i, words.at(i));
}

// The param of `owner` whose first words are `keywords` (case ignored), or null.
DhcpdConfigParam *paramStating(const DhcpdConfigDeclaration *owner, const QStringList &keywords)
{
    for (DhcpdConfigParam *param : owner->params()) {
        bool same = true;
        for (int i = 0; same && i < keywords.size(); ++i)
            same = DhcpdConfigStatement::sameKeyword(param->word(i), keywords.at(i));
        if (same)
            return param;
    }
    return nullptr;
}

// The isDeclaration test is what makes the static cast valid. A null node gives null, so callers
// can pass on a lookup result unchecked.
DhcpdConfigDeclaration *asDeclaration(DhcpdConfigStatement *node)
{
    return node && node->isDeclaration() ? static_cast<DhcpdConfigDeclaration *>(node) : nullptr;
}

// The addresses a range or fixed-address below a subnet puts into it; names
// and options are no addresses of the subnet.
QVector<quint32> addressesHeld(const DhcpdConfigStatement *node)
{
    if (!node->isRange() && !node->isFixedAddress())
        return {};
    QVector<quint32> addresses;
    // Word 0 is the keyword, so the search starts after it.
    for (int i = 1; i < node->wordCount(); ++i) {
        QString word = node->word(i);
        word.remove(QLatin1Char(','));
        quint32 address = 0;
        // A word that does not read as an address, such as a host name or the dynamic-bootp flag,
        // is passed over.
        if (ConfigText::readFileAddress(word, &address))
            addresses.append(address);
    }
    return addresses;
}

// The first range or fixed address below `subnet` that would fall outside
// the network, or null.
const DhcpdConfigStatement *statementOutside(const DhcpdConfigStatement *subnet, const Network &network)
{
    // Goes through the tree level by level, starting with the subnet itself, which holds no
    // addresses by the test in addressesHeld. Ranges inside pools and addresses inside hosts are
    // reached through their parents.
    QVector<const DhcpdConfigStatement *> pending{subnet};
    while (!pending.isEmpty()) {
        const DhcpdConfigStatement *node = pending.takeFirst();
        for (quint32 address : addressesHeld(node)) {
            if (!network.holds(address))
                return node;
        }
        for (int row = 0; row < node->childCount(); ++row)
            pending.append(node->child(row));
    }
    return nullptr;
}

// The rule for statements given as free words: any scope but a range or a subclass may take them.
bool takesAnyStatement(const DhcpdConfigDeclaration *owner)
{
    return !owner->isRange() && !owner->isSubclass();
}

} // namespace

DhcpdConfigDeclaration *DhcpdConfigModel::declarationAt(const QModelIndex &index) const
{
    // The invisible root holds only the top nodes; a statement put there would
    // shift "All network" away from row 0 and lose its own header on writing.
    DhcpdConfigStatement *node = statement(index);
    // Null for the root as well as for a param, so callers test one result for both.
    return node == root ? nullptr : asDeclaration(node);
}

// Finds the declaration that a new statement goes into, or emits the error and returns null. The
// `%1` of the message is filled with the keyword of the place. Callers have nothing left to report
// when they get null.
DhcpdConfigDeclaration *DhcpdConfigModel::placeFor(const QModelIndex &parent,
                                                   bool (*rule)(const DhcpdConfigDeclaration *), const QString &message)
{
    // Clears the value of an earlier refusal, so that an error about the place is not tied to an
    // old input.
    refused.reset();
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    // What is added to a file that was not read could never be written.
    if (owner && owner->asInclude() && !owner->asInclude()->isRead()) {
        emit error(owner->asInclude()->problem());
        return nullptr;
    }
    // The rule is asked about the scope that scopeOf gives, while the statement goes into the
    // owner itself. A statement added to an included file thus lands in that file but is judged by
    // its surroundings.
    if (owner && rule(scopeOf(owner)))
        return owner;
    emit error(message.arg(statement(parent)->keyword()));
    return nullptr;
}

const DhcpdConfigStatement *DhcpdConfigModel::findHost(const QString &name) const
{
    // The server tells host names apart by case, and so does this search.
    QVector<const DhcpdConfigStatement *> pending{root};
    while (!pending.isEmpty()) {
        // Searches the whole tree from the root, included files too, and so covers the names that
        // addHost and editDeclaration must keep unique.
        const DhcpdConfigStatement *node = pending.takeLast();
        if (node->isHost() && node->isDeclaration() && node->word(1) == name)
            return node;
        for (int row = 0; row < node->childCount(); ++row)
            pending.append(node->child(row));
    }
    return nullptr;
}

// Hands the test declarations only, so the static cast holds. With several matches, the first in
// the order of the tree is returned.
const DhcpdConfigStatement *
DhcpdConfigModel::findHostWhere(const std::function<bool(const DhcpdConfigDeclaration *)> &matches) const
{
    QVector<const DhcpdConfigStatement *> pending{root};
    while (!pending.isEmpty()) {
        const DhcpdConfigStatement *node = pending.takeLast();
        if (node->isHost() && node->isDeclaration() && matches(static_cast<const DhcpdConfigDeclaration *>(node)))
            return node;
        // Children are pushed last to first because takeLast takes from the end; the first child
        // is then visited next.
        for (int row = node->childCount() - 1; row >= 0; --row)
            pending.append(node->child(row));
    }
    return nullptr;
}

// MAC addresses are compared as the numbers they parse to, not as text. A text that is no MAC
// address finds nothing, and so does a host whose own hardware address can't be parsed.
const DhcpdConfigStatement *DhcpdConfigModel::findHostWithMac(const QString &mac) const
{
    quint64 wanted = 0;
    if (!ConfigText::parseMacAddress(mac, &wanted))
        return nullptr;
    return findHostWhere([wanted](const DhcpdConfigDeclaration *host) {
        const DhcpdConfigParam *hardware = host->findHardwareEthernet();
        quint64 held = 0;
        return hardware && ConfigText::parseMacAddress(hardware->word(2), &held) && held == wanted;
    });
}

// The path of the included file a statement belongs to. Anything outside an include, a null node
// among it, counts as part of the main file.
QString DhcpdConfigModel::filePathOf(const DhcpdConfigStatement *node) const
{
    const DhcpdConfigDeclaration *file = node ? node->file() : nullptr;
    const DhcpdConfigInclude *include = file ? file->asInclude() : nullptr;
    return include ? include->filePath() : mainPath;
}

// Only the place is checked; the words go into the tree as given. The && keeps the declaration
// from being created when there is no owner to take it.
bool DhcpdConfigModel::addArbitraryDeclaration(const QStringList &words, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner =
        placeFor(parent, takesAnyStatement, tr("Error adding declaration. Can not add declaration to '%1'"));
    return owner && addChild(owner, new DhcpdConfigDeclaration(words, owner));
}

bool DhcpdConfigModel::addArbitraryParam(const QStringList &words, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner =
        placeFor(parent, takesAnyStatement, tr("Error adding parameter. Can not add parameter to '%1'"));
    // Like addArbitraryDeclaration, but the words become a param, which has no children of its
    // own.
    return owner && addChild(owner, new DhcpdConfigParam(words, owner));
}

bool DhcpdConfigModel::addSharedNetwork(const QString &name, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner =
        placeFor(parent, takesSharedNetwork, tr("Error adding shared-network. Can not add shared-network to '%1'"));
    if (!owner)
        return false;
    // The empty name is tested apart only to choose the clearer message; both cases record the
    // name as the refused value.
    if (name.isEmpty() || !ConfigText::isSharedNetworkName(name))
        return refuse(name.isEmpty() ? tr("Error adding shared-network. Shared-network name can not be empty.")
                                     : tr("Error adding shared-network. Invalid name '%1'").arg(name),
                      name);
    return addChild(owner, new DhcpdConfigDeclaration({QStringLiteral("shared-network"), name}, owner));
}

bool DhcpdConfigModel::addSubnet(const QString &address, const QString &prefix, const QModelIndex &parent)
{
    // An empty prefix means that the address field already holds the whole "address/mask" text.
    const QString text = prefix.isEmpty() ? address : address + QLatin1Char('/') + prefix;
    Subnet subnet;
    if (!parseSubnetText(text, &subnet))
        return refuse(tr("Error adding subnet. Invalid subnet '%1'").arg(text), address);
    DhcpdConfigDeclaration *owner =
        placeFor(parent, takesSubnet, tr("Error adding subnet. Can not add subnet to '%1'"));
    return owner
        && addChild(owner,
                    new DhcpdConfigDeclaration(
                        {QStringLiteral("subnet"), subnet.network, QStringLiteral("netmask"), subnet.netmask}, owner));
}

bool DhcpdConfigModel::addRange(const QString &start, const QString &end, const QModelIndex &parent)
{
    // The rule lets any scope through because the checks below have messages of their own for a
    // wrong parent.
    DhcpdConfigDeclaration *owner =
        placeFor(parent, takesAnything, tr("Error adding range. Can not add range to '%1'"));
    if (!owner)
        return false;
    const DhcpdConfigDeclaration *subnet = scopeOf(owner);
    // Tested before the kind of scope, so a parent with one or two words, such as a group, gets
    // this message and not the next one.
    if (subnet->wordCount() < 3)
        return refuse(tr("Error adding range. Invalid attributes of parent subnet"));
    if (!subnet->isSubnet())
        return refuse(tr("Error adding range. Can not add range to '%1'").arg(subnet->keyword()));
    // The result -1 matches no case and falls through to the insertion.
    switch (rangeProblem(subnet, start, end)) {
    case 0:
        return refuse(tr("Error adding range. Invalid parent subnet"));
    case 1:
        return refuse(tr("Error adding range. Invalid start IP '%1'").arg(start), start);
    case 2:
        return refuse(tr("Error adding range. Invalid end IP '%1'").arg(end), end);
    }
    return addChild(owner, new DhcpdConfigDeclaration({QStringLiteral("range"), start, end}, owner));
}

// Needs a name that is new to the whole configuration and at least one of MAC and IP. A MAC alone
// makes a host served from a pool, an IP alone makes one with just a fixed address. With neither,
// the IP check refuses the host.
bool DhcpdConfigModel::addHost(const QString &name, const QString &mac, const QString &ip, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner =
        placeFor(parent, takesSharedNetwork, tr("Error adding host. Can not add host to '%1'"));
    if (!owner)
        return false;
    if (name.isEmpty() || !ConfigText::isHostName(name))
        return refuse(name.isEmpty() ? tr("Error adding host. Host name can not be empty.")
                                     : tr("Error adding host. Invalid host name '%1'").arg(name),
                      name);
    // The server refuses a second host of one name in any file of the set.
    if (const DhcpdConfigStatement *existing = findHost(name)) {
        // The file is named only when the other host stands outside the main file, where the user
        // may not be looking.
        const QString file = filePathOf(existing);
        return refuse(file == mainPath ? tr("Error adding host. Host '%1' already exists").arg(name)
                                       : tr("Error adding host. Host '%1' already exists in %2").arg(name, file),
                      name);
    }
    if (!mac.isEmpty() && !ConfigText::isMacAddress(mac))
        return refuse(tr("Invalid MAC '%1'").arg(mac), mac);
    // A known client without a fixed address gets one from a pool; a host
    // with neither would name no client at all.
    const bool fromPool = ip.isEmpty() && !mac.isEmpty();
    if (!fromPool && !isUsableAddress(ip))
        return refuse(tr("Invalid IP '%1'").arg(ip), ip);
    // Built whole before it is inserted: one new row.
    auto *host = new DhcpdConfigDeclaration({QStringLiteral("host"), name}, owner);
    if (!mac.isEmpty())
        host->addParam(new DhcpdConfigParam({QStringLiteral("hardware"), QStringLiteral("ethernet"), mac}, host));
    // A fixed-address is kept as a declaration in this tree, unlike the hardware param above, so
    // the two go in by different calls.
    if (!fromPool)
        host->addDeclaration(new DhcpdConfigDeclaration({QStringLiteral("fixed-address"), ip}, host));
    return addChild(owner, host);
}

// Adds a host at the first top row after making sure that no other host has the MAC address. A
// text that is no MAC finds no host here and is left for addHost to judge.
bool DhcpdConfigModel::reserveHost(const QString &name, const QString &mac, const QString &ip)
{
    if (const DhcpdConfigStatement *existing = findHostWithMac(mac)) {
        return refuse(tr("Error adding host. Host '%1' in %2 already has the MAC address %3")
                          .arg(existing->word(1), filePathOf(existing), mac),
                      mac);
    }
    return addHost(name, mac, ip, index(0, 0));
}

bool DhcpdConfigModel::addFixedAddress(const QString &ip, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = placeFor(parent, isHost, tr("Error adding fixed address. Can not add to '%1'"));
    if (!owner)
        return false;
    if (!isUsableAddress(ip))
        return refuse(tr("Error adding fixed address. Invalid IP '%1'").arg(ip), ip);
    // A host keeps one fixed-address statement: a second call overwrites the value of the first
    // and adds no row.
    if (DhcpdConfigDeclaration *existing = owner->findFixedAddress()) {
        replaceValue(existing, 1, ip);
        return changed(existing);
    }
    return addChild(owner, new DhcpdConfigDeclaration({QStringLiteral("fixed-address"), ip}, owner));
}

// editHost comes here only for a host without a hardware param; a MAC that is already there is
// changed through setData instead.
bool DhcpdConfigModel::addMacAddress(const QString &mac, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = placeFor(parent, isHost, tr("Error adding fixed MAC address. Can not add to '%1'"));
    if (!owner)
        return false;
    if (!ConfigText::isMacAddress(mac))
        return refuse(tr("Invalid MAC '%1'").arg(mac), mac);
    return addChild(owner, new DhcpdConfigParam({QStringLiteral("hardware"), QStringLiteral("ethernet"), mac}, owner));
}

bool DhcpdConfigModel::addRouters(const QString &list, const QModelIndex &parent)
{
    return addAddressList(QStringLiteral("routers"), list, parent, tr("Error adding gateways. Can not add to '%1'"));
}

bool DhcpdConfigModel::addDns(const QString &list, const QModelIndex &parent)
{
    return addAddressList(QStringLiteral("domain-name-servers"), list, parent,
                          tr("Error adding DNS servers. Can not add to '%1'"));
}

bool DhcpdConfigModel::addNtp(const QString &list, const QModelIndex &parent)
{
    return addAddressList(QStringLiteral("ntp-servers"), list, parent,
                          tr("Error adding NTP servers address. Can not add to '%1'"));
}

// The list is checked while the arguments are built, but addValue looks at the place first, so a
// wrong place is reported before a wrong address.
bool DhcpdConfigModel::addAddressList(const QString &option, const QString &list, const QModelIndex &parent,
                                      const QString &placeMessage)
{
    return addValue({QStringLiteral("option"), option, list}, parent, placeMessage, isValidIpList(list),
                    tr("Invalid one or more IP in list '%1'").arg(list));
}

bool DhcpdConfigModel::addDefaultLeaseTime(const QString &seconds, const QModelIndex &parent)
{
    return addLeaseTime(QStringLiteral("default-lease-time"), seconds, parent);
}

bool DhcpdConfigModel::addMaxLeaseTime(const QString &seconds, const QModelIndex &parent)
{
    return addLeaseTime(QStringLiteral("max-lease-time"), seconds, parent);
}

// These statements have no "option" in front, so the value is word 1 and the keyword alone
// identifies an existing one.
bool DhcpdConfigModel::addLeaseTime(const QString &keyword, const QString &seconds, const QModelIndex &parent)
{
    return addValue({keyword, seconds}, parent, tr("Error adding lease time. Can not add to '%1'"), isSeconds(seconds),
                    tr("Invalid time in seconds '%1'").arg(seconds));
}

// The name must come with its quotes, which are stored as part of the word.
bool DhcpdConfigModel::addDomainName(const QString &name, const QModelIndex &parent)
{
    return addValue({QStringLiteral("option"), QStringLiteral("domain-name"), name}, parent,
                    tr("Error adding domain name. Can not add to '%1'"), isQuotedDomain(name),
                    tr("Invalid domain name '%1'").arg(name));
}

// The option definition goes to the global scope: the server refuses the
// whole file when one stands inside a subnet, shared network or host. A
// scope holds one value statement per option (the server keeps only the
// last), so new routes join the routes it already has.
bool DhcpdConfigModel::addStaticRoute(const QStringList &routes, bool ms, const QModelIndex &index)
{
    // Fetched apart from the target because the error needs a keyword even when the index names no
    // declaration.
    DhcpdConfigStatement *node = statement(index);
    DhcpdConfigDeclaration *target = declarationAt(index);
    if (!target)
        return refuse(tr("Error adding static route. Can not add static rout to '%1'").arg(node->keyword()));
    if (routes.isEmpty())
        // Spelled as the program always has; kept on purpose.
        return refuse(tr("Error adding static route. Static route parametrs can not be empty."));
    const QString name = ms ? QStringLiteral("ms-classless-static-routes") : QStringLiteral("classless-static-routes");
    // One word each, as the reader stores a definition read from the file.
    const QStringList definition = QStringList{QStringLiteral("option"), name, QStringLiteral("code")}
        + QStringList{ms ? QStringLiteral("249") : QStringLiteral("121"),
                      QStringLiteral("="),
                      QStringLiteral("array"),
                      QStringLiteral("of"),
                      QStringLiteral("unsigned"),
                      QStringLiteral("integer"),
                      QStringLiteral("8")};
    // Accepts null, since the parent of the target is passed in below and may be missing.
    auto holdsVariant = [ms](const DhcpdConfigDeclaration *scope) {
        return scope && (ms ? scope->findMsClasslessStaticRoutes() : scope->findClasslessStaticRoutes());
    };
    // Climbs to the ancestor directly below the root, which is the global scope. A target that is
    // already a top node stays as it is.
    DhcpdConfigDeclaration *top = target;
    while (top->parent() && top->parent() != root)
        top = top->parent();

    // The definition is left out when the top, the parent of the target or the target already has
    // this variant. It goes in before the value that relies on it.
    if (!holdsVariant(top) && !holdsVariant(target->parent()) && !holdsVariant(target))
        appendChild(top, new DhcpdConfigParam(definition, top));
    const QString value = routes.join(QLatin1String(", "));
    // A definition has the same option name in word 1 as a value statement, so it must be ruled
    // out or the routes would be written into it.
    for (DhcpdConfigParam *param : target->params()) {
        if (param->wordCount() > 2 && DhcpdConfigStatement::sameKeyword(param->word(1), name)
            && !param->isOptionDefinition()) {
            QString held = param->words().mid(2).join(QLatin1Char(' '));
            held.remove(QStringLiteral("  "));
            // Old and new routes end up in one list: "24, 10, 1, 2, 10, 0, 0, 1" stays in front
            // and the new numbers follow after a comma.
            replaceValue(param, 2, held + QLatin1String(", ") + value);
            return changed(param);
        }
    }
    return addChild(target, new DhcpdConfigParam({QStringLiteral("option"), name, value}, target));
}

void DhcpdConfigModel::removeStatement(const QModelIndex &index)
{
    DhcpdConfigStatement *node = statement(index);
    // Described while the statement is still in the tree, because the text is built from its
    // words.
    describeChange(Change::Remove, node);
    auto removal = std::make_unique<Removal>();
    if (DhcpdConfigDeclaration *owner = node->parent()) {
        // Row and parent are read before takeChild, which is what takes them away. The view must
        // hear of the removal before it happens.
        const int row = node->row();
        beginRemoveRows(index.parent(), row, row);
        // The place is recorded along with the removal, so that putBack can return the statement
        // to where it stood.
        if (owner->takeChild(node, &removal->place)) {
            removal->owner = owner;
            removal->node = node;
        }
        endRemoveRows();
    }
    markModified();
    // A removal that took nothing out leaves the earlier one in place.
    if (removal->node)
        lastRemoval = std::move(removal);
}

// Ownership follows the flag: a statement outside the tree belongs to the Removal and dies with
// it, while one that was put back belongs to the tree.
DhcpdConfigModel::Removal::~Removal()
{
    if (out)
        delete node;
}

// Hands the last removal over to the caller and leaves none behind, so a second call gives null
// until another statement is removed.
std::unique_ptr<DhcpdConfigModel::Removal> DhcpdConfigModel::takeRemoval()
{
    return std::move(lastRemoval);
}

// Undoes a removal. The caller must own the Removal, taken with takeRemoval, because lastRemoval
// is cleared here and would destroy one it still held.
bool DhcpdConfigModel::putBack(Removal *removal, bool modifiedAfter)
{
    const int row = removal->place.row;
    // A row equal to the child count is allowed and puts the statement at the end. Nothing changes
    // if the statement is already in the tree or the row no longer fits.
    if (!removal->out || row < 0 || row > removal->owner->childCount())
        return false;
    beginInsertRows(index(removal->owner), row, row);
    removal->owner->putBack(removal->node, removal->place);
    // From here on the tree owns the statement, and the destructor of the Removal leaves it alone.
    removal->out = false;
    endInsertRows();
    lastRemoval.reset();
    // The caller supplies the modified state, since an undo may lead back to the saved one.
    setModified(modifiedAfter);
    return true;
}

// Redoes a removal that putBack has undone. The statement must stand at its recorded row;
// otherwise nothing is touched.
bool DhcpdConfigModel::takeOutAgain(Removal *removal, bool modifiedAfter)
{
    const int row = removal->place.row;
    if (removal->out || removal->owner->child(row) != removal->node)
        return false;
    beginRemoveRows(index(removal->owner), row, row);
    // takeChild writes the place anew, so a later putBack uses the position of this removal.
    removal->out = removal->owner->takeChild(removal->node, &removal->place);
    endRemoveRows();
    lastRemoval.reset();
    setModified(modifiedAfter);
    return true;
}

// Compares the three fields with the host and changes only those that differ. A refused field does
// not stop the others: its false stays in the result, while the fields that passed remain changed.
bool DhcpdConfigModel::editHost(const QModelIndex &index, const QString &name, const QString &mac, const QString &ip)
{
    const DhcpdConfigStatement *node = statement(index);
    if (!index.isValid() || !node->isHost())
        return false;
    const auto *host = static_cast<const DhcpdConfigDeclaration *>(node);
    bool ok = true;
    if (name != host->name())
        ok &= setData(this->index(host, 1), name, Qt::EditRole);
    const DhcpdConfigParam *hardware = host->findHardwareEthernet();
    // An empty MAC removes the hardware param, a different one replaces it, and a new one is added
    // to a host that had none.
    if (hardware && mac.isEmpty())
        removeStatement(this->index(hardware));
    else if (hardware && mac != hardware->value())
        ok &= setData(this->index(hardware, 1), mac, Qt::EditRole);
    else if (!hardware && !mac.isEmpty())
        ok &= addMacAddress(mac, this->index(host));
    const DhcpdConfigDeclaration *fixed = host->findFixedAddress();
    // An empty IP does not remove an existing fixed address the way an empty MAC removes the
    // hardware param; it goes to setData like any other changed value.
    if (fixed && ip != fixed->value())
        ok &= setData(this->index(fixed, 1), ip, Qt::EditRole);
    else if (!fixed && !ip.isEmpty())
        ok &= addFixedAddress(ip, this->index(host));
    // Undone as one step, named for the host.
    describeChange(Change::Edit, host);
    return ok;
}

// Replaces a whole statement by free words, without the checks on values that the typed edits
// make.
bool DhcpdConfigModel::setStatementWords(const QModelIndex &index, const QStringList &words)
{
    if (!index.isValid())
        return false;
    DhcpdConfigStatement *node = statement(index);
    if (node->asInclude())
        return refuse(tr("An include statement names the file that its statements are written to; it cannot be "
                         "changed here."));
    // A statement gets at least two words: a lone keyword such as "authoritative" is stored with
    // an empty second one.
    QStringList padded = words;
    while (padded.size() < 2)
        padded.append(QString());
    replaceWords(node, padded);
    return changed(node);
}

// The last word is the value and the words before it say which statement is meant. An existing
// statement with the same leading words gets the new value, so repeated calls keep one per owner.
// The caller has already judged the value and passes the result in `valid`.
bool DhcpdConfigModel::addValue(const QStringList &words, const QModelIndex &parent, const QString &placeMessage,
                                bool valid, const QString &invalidMessage)
{
    DhcpdConfigDeclaration *owner = placeFor(parent, takesAnything, placeMessage);
    if (!owner)
        return false;
    if (!valid)
        return refuse(invalidMessage, words.constLast());
    const int position = words.size() - 1;
    if (DhcpdConfigParam *existing = paramStating(owner, words.mid(0, position))) {
        replaceValue(existing, position, words.at(position));
        return changed(existing);
    }
    return addChild(owner, new DhcpdConfigParam(words, owner));
}

// For errors that no single input caused. The false result lets a caller report and leave in one
// return statement.
bool DhcpdConfigModel::refuse(const QString &message)
{
    refused.reset();
    emit error(message);
    return false;
}

bool DhcpdConfigModel::refuse(const QString &message, const QString &value)
{
    // Stored before the signal goes out, so a directly connected slot can already read which value
    // was refused.
    refused = value;
    emit error(message);
    return false;
}

// Checks the new value by the kind of param and writes it behind the words that name it: word 1
// for a plain param, word 2 for an option or a hardware address.
bool DhcpdConfigModel::editParam(DhcpdConfigStatement *node, const QVariant &value)
{
    const QString text = value.toString();
    bool handled = false;
    // edit6 gets the first look at the statement. Its result counts only when it sets `handled`;
    // otherwise the checks below decide.
    const bool edited = edit6(node, text, &handled);
    if (handled)
        return edited;
    // Must come before the test for options: a hardware param is no option, yet its value is word
    // 2, behind "ethernet".
    if (node->isHardwareEthernet())
        return editMacAddress(node, text);
    if (!node->isOption()) {
        if (node->isLeaseTime() && !isSeconds(text))

            // The message has always lacked its closing quote; kept as users know it.
            return refuse(tr("Invalid time in seconds '%1").arg(text), text);
        replaceValue(node, 1, text);
        return true;
    }
    if ((node->isRouters() || node->isDomainNameServers() || node->isNtpServers()) && !isValidIpList(text))
        return refuse(tr("Invalid one or more IP in list '%1'").arg(text), text);
    if (node->isDomainName() && !isQuotedDomain(text))
        return refuse(tr("Invalid domain name '%1'").arg(text), text);
    // Options other than those tested above take the text as it is.
    replaceValue(node, 2, text);
    return true;
}

bool DhcpdConfigModel::editDeclaration(DhcpdConfigStatement *node, const QVariant &value)
{
    // Top nodes, groups and includes have no value to edit here, so they are turned down without
    // an error message.
    if (!node || node->isTopNode() || node->isGroup() || node->asInclude())
        return false;
    const QString text = value.toString();
    bool handled = false;
    const bool edited = edit6(node, text, &handled);
    if (handled)
        return edited;
    if (node->isRange())
        return editRange(node, text);
    if (node->isSubnet())
        return editSubnet(node, text);
    if (node->isFixedAddress())
        return editFixedAddress(node, text);
    if (node->isHost()) {
        if (!ConfigText::isHostName(text))
            return refuse(tr("Error editing host. Invalid host name '%1'").arg(text), text);
        // A host may be given the name it already has, so finding the edited host itself is no
        // clash.
        const DhcpdConfigStatement *named = findHost(text);
        if (named && named != node)
            return refuse(tr("Error editing host. Host '%1' already exists").arg(text), text);
    }
    if (node->isSharedNetwork() && !ConfigText::isSharedNetworkName(text))
        return refuse(tr("Error editing shared-network. Invalid name '%1'").arg(text), text);
    // Reached by hosts and shared networks that passed their checks and by the remaining kinds,
    // which are named by word 1.
    replaceValue(node, 1, text);
    return true;
}

bool DhcpdConfigModel::editMacAddress(DhcpdConfigStatement *node, const QString &text)
{
    if (!ConfigText::isMacAddress(text))
        return refuse(tr("Invalid MAC '%1'").arg(text), text);
    replaceValue(node, 2, text);
    return true;
}

bool DhcpdConfigModel::editSubnet(DhcpdConfigStatement *node, const QString &text)
{
    Subnet subnet;
    if (!parseSubnetText(text, &subnet))
        return refuse(tr("Error editing subnet. Invalid subnet '%1'").arg(text), text.section(QLatin1Char('/'), 0, 0));
    Network network;
    // The texts come from parseSubnetText, which wrote them as plain dotted addresses, so they are
    // read back without a check.
    ConfigText::parseIpv4Address(subnet.network, &network.address);
    ConfigText::parseIpv4Address(subnet.netmask, &network.netmask);
    if (const DhcpdConfigStatement *outside = statementOutside(node, network))
        return refuse(tr("Error editing subnet. '%1' would lie outside subnet '%2'")
                          .arg(outside->joinedWords(), subnet.network + QLatin1Char('/') + subnet.netmask));
    // The keyword is taken from the statement, so its spelling in the file is kept.
    replaceWords(node, {node->keyword(), subnet.network, QStringLiteral("netmask"), subnet.netmask});
    return true;
}

// Takes "start end" and checks both against the subnet around the range, by the same rules as
// addRange.
bool DhcpdConfigModel::editRange(DhcpdConfigStatement *node, const QString &text)
{
    DhcpdConfigDeclaration *owner = scopeOf(node->parent());
    // A range may stand directly in the subnet or one scope deeper, as in a pool, so two levels
    // are tried.
    DhcpdConfigDeclaration *grandOwner = owner ? scopeOf(owner->parent()) : nullptr;
    const DhcpdConfigDeclaration *subnet = nullptr;
    if (owner && owner->isSubnet())
        subnet = owner;
    else if (grandOwner && grandOwner->isSubnet())
        subnet = grandOwner;
    if (!subnet)
        return refuse(
            tr("Error editing range. Can not edit range in '%1'").arg(grandOwner ? grandOwner->keyword() : QString()));
    if (subnet->wordCount() <= 2)
        return refuse(tr("Error editing range. Invalid attributes of parent subnet"));
    // Empty parts are kept, so two spaces between the addresses make the end empty and the range
    // is refused. A missing end reads as empty too, and words after the second are ignored.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const QString start = parts.value(0);
    const QString end = parts.value(1);
    // The message shows the address as parsed: nothing for a text that is none.
    auto shown = [](const QString &address) {
        return ConfigText::isIpv4Address(address) ? QHostAddress(address).toString() : QString();
    };
    switch (rangeProblem(subnet, start, end)) {
    case 0:
        return refuse(tr("Error editing range. Invalid parent subnet"));
    case 1:
        return refuse(tr("Error editing range. Invalid start IP '%1'").arg(shown(start)), start);
    case 2:
        return refuse(tr("Error editing range. Invalid end IP '%1'").arg(shown(end)), end);
    }
    // A range for BOOTP clients stays one.
    QStringList words{node->keyword()};
    // The flag is copied as it stands in the file, between the keyword and the two addresses.
    if (node->isDynamicBootp())
        words.append(node->valueWords().first());
    replaceWords(node, words << start << end);
    return true;
}

// Follows the same address check as addFixedAddress and writes from word 1, behind the keyword.
bool DhcpdConfigModel::editFixedAddress(DhcpdConfigStatement *node, const QString &text)
{
    if (!isUsableAddress(text))
        return refuse(tr("Invalid IP '%1'").arg(text), text);
    replaceValue(node, 1, text);
    return true;
}

// `subnet` joins the words of the file's subnet declaration.
QStringList defaultRange(const QString &subnet)
{
    // Suggests the first and last host address of "address/prefix" or "address/netmask". The
    // result has two entries even on failure, both empty then, so a caller can read them without
    // checking the size.
    const QString mask = subnet.section(QLatin1Char('/'), 1);
    quint32 address = 0;
    quint32 netmask = 0;
    bool prefixGiven = false;
    const int prefix = mask.toInt(&prefixGiven, 10);
    if (!ConfigText::readFileAddress(subnet.section(QLatin1Char('/'), 0, 0), &address))
        return {QString(), QString()};
    if (prefixGiven && prefix >= 0 && prefix <= 32)
        netmask = ConfigText::netmask(prefix);
    else if (!ConfigText::readFileAddress(mask, &netmask) || ConfigText::prefixLength(netmask) < 0)
        return {QString(), QString()};
    const quint32 network = address & netmask;
    // The inverted netmask is the highest host number: 255 for a /24.
    const quint32 hosts = ~netmask;
    const quint32 last = hosts <= 1 ? network + hosts : network + hosts - 1;
    return {QHostAddress(network + 1).toString(), QHostAddress(last).toString()};
}
