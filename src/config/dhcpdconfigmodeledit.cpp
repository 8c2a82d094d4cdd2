#include "dhcpdconfigmodel.h"

#include "dhcpdconfigdeclaration.h"
#include "dhcpdconfigparam.h"
#include "globals.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>

namespace {

bool isUsableAddress(const QString &text)
{
    const QHostAddress address(text);
    return !address.isNull() && !address.isLoopback() && !address.isBroadcast();
}

bool isValidIpList(const QString &list)
{
    const QStringList parts = list.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        if (!isUsableAddress(part))
            return false;
    }
    return true;
}

bool isQuotedDomain(const QString &name)
{
    return Dhcp::QuotedDomainPattern.match(name).hasMatch();
}

bool isMacAddress(const QString &mac)
{
    return Dhcp::MacAddressPattern.match(mac).hasMatch();
}

// The server reads neither `host "my pc" {` nor `host my pc {`.
bool isValidHostName(const QString &name)
{
    for (const QChar c : name) {
        if (c.isSpace() || c == QLatin1Char('"'))
            return false;
    }
    return true;
}

struct Subnet {
    QString network;
    QString netmask;
};

// "address/prefix" or "address/netmask" with the host bits cleared.
bool parseSubnetText(const QString &text, Subnet *subnet)
{
    const QPair<QHostAddress, int> parsed = QHostAddress::parseSubnet(text);
    if (parsed.first.isNull() || parsed.second == -1)
        return false;
    QNetworkAddressEntry entry;
    entry.setIp(parsed.first);
    entry.setPrefixLength(parsed.second);
    QHostAddress network = parsed.first;
    if (network.protocol() == QAbstractSocket::IPv4Protocol)
        network = QHostAddress(network.toIPv4Address() & entry.netmask().toIPv4Address());
    subnet->network = network.toString();
    subnet->netmask = entry.netmask().toString();
    return true;
}

// Address and prefix length of a subnet declaration's words 1 and 3.
bool subnetNetwork(const DhcpdConfigStatement *subnet, QHostAddress *network, int *prefix)
{
    const QHostAddress address(subnet->word(1));
    const QHostAddress netmask(subnet->word(3));
    if (address.isNull() || netmask.isNull())
        return false;
    QNetworkAddressEntry entry;
    entry.setIp(address);
    entry.setNetmask(netmask);
    *network = address;
    *prefix = entry.prefixLength();
    return *prefix != -1;
}

bool isRangeAddress(const QHostAddress &address, const QHostAddress &network, int prefix)
{
    return !address.isNull() && address.isInSubnet(network, prefix) && !address.isLoopback()
        && !address.isBroadcast();
}

// Rewrites a statement's value in place: everything from `position` on
// becomes the one word `value`.
void replaceValue(DhcpdConfigStatement *node, int position, const QString &value)
{
    while (node->wordCount() < position)
        node->insertWords(node->wordCount(), 1);
    node->removeWords(position, node->wordCount() - position);
    node->insertWords(position, 1);
    node->setWord(position, value);
}

DhcpdConfigDeclaration *asDeclaration(DhcpdConfigStatement *node)
{
    return node && node->isDeclaration() ? static_cast<DhcpdConfigDeclaration *>(node) : nullptr;
}

} // namespace

DhcpdConfigDeclaration *DhcpdConfigModel::declarationAt(const QModelIndex &index) const
{
    // The invisible root holds only the top nodes; a statement put there would
    // shift "All network" away from row 0 and lose its own header on writing.
    DhcpdConfigStatement *node = statement(index);
    return node == root ? nullptr : asDeclaration(node);
}

bool DhcpdConfigModel::addArbitraryDeclaration(const QStringList &words, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner || owner->isRange() || owner->isSubclass()) {
        emit error(tr("Error adding declaration. Can not add declaration to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    beginResetModel();
    owner->addDeclaration(new DhcpdConfigDeclaration(words, owner));
    endResetModel();
    markModified();
    return true;
}

bool DhcpdConfigModel::addArbitraryParam(const QStringList &words, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner || owner->isRange() || owner->isSubclass()) {
        emit error(tr("Error adding parameter. Can not add parameter to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    beginResetModel();
    owner->addParam(new DhcpdConfigParam(words, owner));
    endResetModel();
    markModified();
    return true;
}

bool DhcpdConfigModel::addSharedNetwork(const QString &name, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner || !(owner->isTopNode() || owner->isGroup())) {
        emit error(tr("Error adding shared-network. Can not add shared-network to '%1'")
                       .arg(statement(parent)->keyword()));
        return false;
    }
    beginResetModel();
    owner->addDeclaration(new DhcpdConfigDeclaration({QStringLiteral("shared-network"), name}, owner));
    endResetModel();
    markModified();
    return true;
}

bool DhcpdConfigModel::addSubnet(const QString &address, const QString &prefix, const QModelIndex &parent)
{
    const QString text = prefix.isEmpty() ? address : address + QLatin1Char('/') + prefix;
    Subnet subnet;
    if (!parseSubnetText(text, &subnet)) {
        emit error(tr("Error adding subnet. Invalid subnet '%1'").arg(text));
        return false;
    }
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner || !(owner->isTopNode() || owner->isSharedNetwork() || owner->isGroup())) {
        emit error(tr("Error adding subnet. Can not add subnet to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    beginResetModel();
    owner->addDeclaration(new DhcpdConfigDeclaration(
        {QStringLiteral("subnet"), subnet.network, QStringLiteral("netmask"), subnet.netmask}, owner));
    endResetModel();
    markModified();
    return true;
}

bool DhcpdConfigModel::addRange(const QString &start, const QString &end, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner) {
        emit error(tr("Error adding range. Can not add range to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    if (owner->wordCount() < 3) {
        emit error(tr("Error adding range. Invalid attributes of parent subnet"));
        return false;
    }
    if (!owner->isSubnet()) {
        emit error(tr("Error adding range. Can not add range to '%1'").arg(owner->keyword()));
        return false;
    }
    QHostAddress network;
    int prefix = -1;
    if (!subnetNetwork(owner, &network, &prefix)) {
        emit error(tr("Error adding range. Invalid parent subnet"));
        return false;
    }
    const QHostAddress first(start);
    if (!isRangeAddress(first, network, prefix)) {
        emit error(tr("Error adding range. Invalid start IP '%1'").arg(start));
        return false;
    }
    const QHostAddress last(end);
    if (!isRangeAddress(last, network, prefix) || last.toIPv4Address() < first.toIPv4Address()) {
        emit error(tr("Error adding range. Invalid end IP '%1'").arg(end));
        return false;
    }
    beginResetModel();
    owner->addDeclaration(
        new DhcpdConfigDeclaration({QStringLiteral("range"), first.toString(), last.toString()}, owner));
    endResetModel();
    markModified();
    return true;
}

bool DhcpdConfigModel::addHost(const QString &name, const QString &mac, const QString &ip, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner || !(owner->isTopNode() || owner->isGroup())) {
        emit error(tr("Error adding host. Can not add host to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    if (name.isEmpty()) {
        emit error(tr("Error adding host. Host name can not be empty."));
        return false;
    }
    if (!isValidHostName(name)) {
        emit error(tr("Error adding host. Invalid host name '%1'").arg(name));
        return false;
    }
    if (!isUsableAddress(ip)) {
        emit error(tr("Invalid IP '%1'").arg(ip));
        return false;
    }
    beginResetModel();
    auto *host = owner->addDeclaration(new DhcpdConfigDeclaration({QStringLiteral("host"), name}, owner));
    if (!mac.isEmpty()) {
        const QString hardware = isMacAddress(mac) ? mac : QStringLiteral("00:00:00:00:00:00");
        host->addParam(new DhcpdConfigParam({QStringLiteral("hardware"), QStringLiteral("ethernet"), hardware}, host));
    }
    host->addDeclaration(
        new DhcpdConfigDeclaration({QStringLiteral("fixed-address"), QHostAddress(ip).toString()}, host));
    endResetModel();
    markModified();
    return true;
}

bool DhcpdConfigModel::addFixedAddress(const QString &ip, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner || !owner->isHost()) {
        emit error(tr("Error adding fixed address. Can not add to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    if (!isUsableAddress(ip)) {
        emit error(tr("Error adding fixed address. Invalid IP '%1'").arg(ip));
        return false;
    }
    const QString address = QHostAddress(ip).toString();
    if (DhcpdConfigDeclaration *existing = owner->findFixedAddress()) {
        replaceValue(existing, 1, address);
    } else {
        beginResetModel();
        owner->addDeclaration(new DhcpdConfigDeclaration({QStringLiteral("fixed-address"), address}, owner));
        endResetModel();
    }
    markModified();
    return true;
}

bool DhcpdConfigModel::addMacAddress(const QString &mac, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner || !owner->isHost()) {
        emit error(tr("Error adding fixed MAC address. Can not add to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    beginResetModel();
    owner->addParam(new DhcpdConfigParam({QStringLiteral("hardware"), QStringLiteral("ethernet"), mac}, owner));
    endResetModel();
    markModified();
    return true;
}

bool DhcpdConfigModel::addRouters(const QString &list, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner) {
        emit error(tr("Error adding gateways. Can not add to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    if (!isValidIpList(list)) {
        emit error(tr("Invalid one or more IP in list '%1'").arg(list));
        return false;
    }
    return addOrReplace(owner, owner->findRouters(), {QStringLiteral("option"), QStringLiteral("routers"), list}, 2);
}

bool DhcpdConfigModel::addDns(const QString &list, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner) {
        emit error(tr("Error adding DNS servers. Can not add to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    if (!isValidIpList(list)) {
        emit error(tr("Invalid one or more IP in list '%1'").arg(list));
        return false;
    }
    return addOrReplace(owner, owner->findDomainNameServers(),
                        {QStringLiteral("option"), QStringLiteral("domain-name-servers"), list}, 2);
}

bool DhcpdConfigModel::addNtp(const QString &list, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner) {
        emit error(tr("Error adding NTP servers address. Can not add to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    if (!isValidIpList(list)) {
        emit error(tr("Invalid one or more IP in list '%1'").arg(list));
        return false;
    }
    return addOrReplace(owner, owner->findNtpServers(), {QStringLiteral("option"), QStringLiteral("ntp-servers"), list},
                        2);
}

bool DhcpdConfigModel::addDefaultLeaseTime(const QString &seconds, const QModelIndex &parent)
{
    return addLeaseTime(QStringLiteral("default-lease-time"), seconds, parent);
}

bool DhcpdConfigModel::addMaxLeaseTime(const QString &seconds, const QModelIndex &parent)
{
    return addLeaseTime(QStringLiteral("max-lease-time"), seconds, parent);
}

bool DhcpdConfigModel::addLeaseTime(const QString &keyword, const QString &seconds, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner) {
        emit error(tr("Error adding lease time. Can not add to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    if (seconds.toInt(nullptr, 10) < 1) {
        emit error(tr("Invalid time in seconds '%1'").arg(seconds));
        return false;
    }
    return addOrReplace(owner, owner->findParam(keyword), {keyword, seconds}, 1);
}

bool DhcpdConfigModel::addDomainName(const QString &name, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = declarationAt(parent);
    if (!owner) {
        emit error(tr("Error adding domain name. Can not add to '%1'").arg(statement(parent)->keyword()));
        return false;
    }
    if (!isQuotedDomain(name)) {
        emit error(tr("Invalid domain name '%1'").arg(name));
        return false;
    }
    return addOrReplace(owner, owner->findDomainName(), {QStringLiteral("option"), QStringLiteral("domain-name"), name},
                        2);
}

// The option definition goes to the global scope: the server refuses the
// whole file when one stands inside a subnet, shared network or host.
bool DhcpdConfigModel::addStaticRoute(const QStringList &routes, bool ms, const QModelIndex &index)
{
    DhcpdConfigStatement *node = statement(index);
    DhcpdConfigDeclaration *target = declarationAt(index);
    if (!target) {
        emit error(tr("Error adding static route. Can not add static rout to '%1'").arg(node->keyword()));
        return false;
    }
    if (routes.isEmpty()) {
        emit error(tr("Error adding static route. Static route parametrs can not be empty."));
        return false;
    }
    const QString name = ms ? QStringLiteral("ms-classless-static-routes") : QStringLiteral("classless-static-routes");
    const QString definition =
        ms ? QStringLiteral("code 249 = array of unsigned integer 8") : QStringLiteral("code 121 = array of unsigned integer 8");
    auto holdsVariant = [ms](const DhcpdConfigDeclaration *scope) {
        return scope && (ms ? scope->findMsClasslessStaticRoutes() : scope->findClasslessStaticRoutes());
    };
    DhcpdConfigDeclaration *top = target;
    while (top->parent() && top->parent() != root)
        top = top->parent();

    beginResetModel();
    if (!holdsVariant(top) && !holdsVariant(target->parent()) && !holdsVariant(target))
        top->addParam(new DhcpdConfigParam({QStringLiteral("option"), name, definition}, top));
    target->addParam(new DhcpdConfigParam({QStringLiteral("option"), name, routes.join(QLatin1String(", "))}, target));
    endResetModel();
    markModified();
    return true;
}

void DhcpdConfigModel::removeStatement(const QModelIndex &index)
{
    beginResetModel();
    DhcpdConfigStatement *node = statement(index);
    if (DhcpdConfigDeclaration *owner = node->parent())
        owner->removeChild(node);
    endResetModel();
    markModified();
}

bool DhcpdConfigModel::setStatementWords(const QModelIndex &index, const QStringList &words)
{
    if (!index.isValid())
        return false;
    DhcpdConfigStatement *node = statement(index);
    QStringList padded = words;
    while (padded.size() < 2)
        padded.append(QString());
    node->removeWords(0, node->wordCount());
    node->insertWords(0, padded.size());
    for (int i = 0; i < padded.size(); ++i)
        node->setWord(i, padded.at(i));
    markModified();
    return true;
}

bool DhcpdConfigModel::addOrReplace(DhcpdConfigDeclaration *owner, DhcpdConfigParam *existing, const QStringList &words,
                                    int valuePosition)
{
    if (existing) {
        replaceValue(existing, valuePosition, words.value(valuePosition));
    } else {
        beginResetModel();
        owner->addParam(new DhcpdConfigParam(words, owner));
        endResetModel();
    }
    markModified();
    return true;
}

bool DhcpdConfigModel::editParam(DhcpdConfigStatement *node, const QVariant &value)
{
    const QString text = value.toString();
    if (node->isHardwareEthernet())
        return editMacAddress(node, text);
    if (!node->isOption()) {
        if (node->isLeaseTime() && value.toInt() <= 0) {
            emit error(tr("Invalid time in seconds '%1").arg(text));
            return false;
        }
        replaceValue(node, 1, text);
        return true;
    }
    if ((node->isRouters() || node->isDomainNameServers() || node->isNtpServers()) && !isValidIpList(text)) {
        emit error(tr("Invalid one or more IP in list '%1'").arg(text));
        return false;
    }
    if (node->isDomainName() && !isQuotedDomain(text)) {
        emit error(tr("Invalid domain name '%1'").arg(text));
        return false;
    }
    replaceValue(node, 2, text);
    return true;
}

bool DhcpdConfigModel::editDeclaration(DhcpdConfigStatement *node, const QVariant &value)
{
    if (!node || node->isTopNode() || node->isGroup())
        return false;
    const QString text = value.toString();
    if (node->isRange())
        return editRange(node, text);
    if (node->isSubnet())
        return editSubnet(node, text);
    if (node->isFixedAddress())
        return editFixedAddress(node, text);
    if (node->isHost() && !isValidHostName(text)) {
        emit error(tr("Error editing host. Invalid host name '%1'").arg(text));
        return false;
    }
    replaceValue(node, 1, text);
    return true;
}

bool DhcpdConfigModel::editMacAddress(DhcpdConfigStatement *node, const QString &text)
{
    if (!isMacAddress(text)) {
        emit error(tr("Invalid MAC '%1'").arg(text));
        return false;
    }
    replaceValue(node, 2, text);
    return true;
}

bool DhcpdConfigModel::editSubnet(DhcpdConfigStatement *node, const QString &text)
{
    Subnet subnet;
    if (!parseSubnetText(text, &subnet)) {
        emit error(tr("Error editing subnet. Invalid subnet '%1'").arg(text));
        return false;
    }
    const QString keyword = node->keyword();
    node->removeWords(0, node->wordCount());
    node->insertWords(0, 4);
    node->setWord(0, keyword);
    node->setWord(1, subnet.network);
    node->setWord(2, QStringLiteral("netmask"));
    node->setWord(3, subnet.netmask);
    return true;
}

bool DhcpdConfigModel::editRange(DhcpdConfigStatement *node, const QString &text)
{
    DhcpdConfigDeclaration *owner = node->parent();
    DhcpdConfigDeclaration *grandOwner = owner ? owner->parent() : nullptr;
    const DhcpdConfigDeclaration *subnet = nullptr;
    if (owner && owner->isSubnet())
        subnet = owner;
    else if (grandOwner && grandOwner->isSubnet())
        subnet = grandOwner;
    if (!subnet) {
        emit error(tr("Error editing range. Can not edit range in '%1'").arg(grandOwner ? grandOwner->keyword() : QString()));
        return false;
    }
    if (subnet->wordCount() <= 2) {
        emit error(tr("Error editing range. Invalid attributes of parent subnet"));
        return false;
    }
    const QStringList parts = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const QHostAddress first(parts.value(0));
    const QHostAddress last(parts.value(1));
    QHostAddress network;
    int prefix = -1;
    if (!subnetNetwork(subnet, &network, &prefix)) {
        emit error(tr("Error editing range. Invalid parent subnet"));
        return false;
    }
    if (!isRangeAddress(first, network, prefix)) {
        emit error(tr("Error editing range. Invalid start IP '%1'").arg(first.toString()));
        return false;
    }
    if (!isRangeAddress(last, network, prefix) || last.toIPv4Address() < first.toIPv4Address()) {
        emit error(tr("Error editing range. Invalid end IP '%1'").arg(last.toString()));
        return false;
    }
    const QString keyword = node->keyword();
    node->removeWords(0, node->wordCount());
    node->insertWords(0, 3);
    node->setWord(0, keyword);
    node->setWord(1, first.toString());
    node->setWord(2, last.toString());
    return true;
}

bool DhcpdConfigModel::editFixedAddress(DhcpdConfigStatement *node, const QString &text)
{
    if (!isUsableAddress(text)) {
        emit error(tr("Invalid IP '%1'").arg(text));
        return false;
    }
    replaceValue(node, 1, QHostAddress(text).toString());
    return true;
}

QStringList defaultRange(const QString &subnet)
{
    const QPair<QHostAddress, int> parsed = QHostAddress::parseSubnet(subnet);
    if (parsed.first.isNull() || parsed.second == -1 || parsed.first.protocol() != QAbstractSocket::IPv4Protocol)
        return {QString(), QString()};
    const quint32 netmask = parsed.second == 0 ? 0 : ~quint32(0) << (32 - parsed.second);
    const quint32 network = parsed.first.toIPv4Address() & netmask;
    const quint32 hosts = ~netmask;
    const quint32 last = hosts <= 1 ? network + hosts : network + hosts - 1;
    return {QHostAddress(network + 1).toString(), QHostAddress(last).toString()};
}
