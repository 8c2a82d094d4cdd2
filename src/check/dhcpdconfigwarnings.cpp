/*
 * Walks the statement tree once and looks for settings that work against each other. The walk
 * gathers fixed addresses, ranges, subnets and the first key or zone into members and reports
 * duplicate hosts on the way; the cross-checks compare the finished lists, so they have to run
 * after it. The interfaces and listening names given to the constructor stay the same from one
 * find() to the next, while the other members are emptied at its start. The lists hold plain
 * pointers into the tree, which must live until find() returns.
 */
#include "check/dhcpdconfigwarnings.h"

#include "config/configtext.h"
#include "config/dhcpdconfigstatement.h"

#include <QSet>

#include <algorithm>

namespace {

// Takes the lowest 48 bits, highest byte first, each padded to two digits: 0x0a1b2c gives
// "00:00:00:0a:1b:2c".
QString macText(quint64 mac)
{
    QStringList octets;
    for (int shift = 40; shift >= 0; shift -= 8)
        octets << QStringLiteral("%1").arg((mac >> shift) & 0xff, 2, 16, QLatin1Char('0'));
    return octets.join(QLatin1Char(':'));
}

int prefixLength(quint32 netmask)
{
    int bits = 0;
    for (quint32 bit = 0x80000000u; bit && (netmask & bit); bit >>= 1)
        ++bits;
    return bits;
}

} // namespace

QString DhcpdConfigWarnings::Host::name() const
{
    return node->name();
}

DhcpdConfigWarnings::DhcpdConfigWarnings(const QVector<InterfaceAddresses::Entry> &interfaces,
                                         const QStringList &listening)
    : interfaces(interfaces)
    , listening(listening)
{
}

QVector<DhcpdCheckReport::Warning> DhcpdConfigWarnings::find(const DhcpdConfigStatement *root)
{
    fixedAddresses.clear();
    ranges.clear();
    subnets.clear();
    macOwners.clear();
    addressOwners.clear();
    firstKeyOrZone = nullptr;
    dynamicUpdates = false;
    warnings.clear();

    collect(root);
    checkRanges();
    checkSubnetOverlaps();
    checkInterfaces();
    checkDynamicUpdates();
    return warnings;
}

// Without recursion: a hostile file may nest deeper than the stack allows.
void DhcpdConfigWarnings::collect(const DhcpdConfigStatement *root)
{
    // Each entry carries the shared network and host it stands in by value, so what a block sets
    // reaches its children but not its siblings.
    struct Pending
    {
        const DhcpdConfigStatement *node;
        const DhcpdConfigStatement *sharedNetwork;
        Host host;
    };
    QVector<Pending> pending{{root, nullptr, {nullptr}}};
    while (!pending.isEmpty()) {
        Pending item = pending.takeLast();
        const DhcpdConfigStatement *node = item.node;
        // Looked at once per node: a large file has tens of thousands.
        const QString keyword = node->word(0);
        const auto is = [&keyword](const char *name) {
            return DhcpdConfigStatement::sameKeyword(keyword, QLatin1String(name));
        };
        if (node->isParam()) {
            // A hardware line counts only inside a host. Any update style other than none,
            // wherever it stands, sets the flag; a file without the statement leaves it false,
            // just like none.
            if (item.host.node && is("hardware"))
                addHostMac(item.host, node);
            else if (is("ddns-update-style")
                     && !DhcpdConfigStatement::sameKeyword(node->word(1), QLatin1String("none")))
                dynamicUpdates = true;
            continue;
        }

        // The context changes before the children are pushed below, so that they get this host, or
        // this shared network, and not the outer one.
        if (is("host"))
            item.host = Host{node};
        else if (is("shared-network"))
            item.sharedNetwork = node;
        else if (item.host.node && is("fixed-address"))
            addHostAddress(item.host, node);
        else if (is("range"))
            addRange(node);
        else if (is("subnet"))
            addSubnet(node, item.sharedNetwork);
        else if ((is("key") || is("zone")) && !firstKeyOrZone)
            firstKeyOrZone = node;

        // Children in reverse, so they come off the stack in file order.
        for (int row = node->childCount() - 1; row >= 0; --row)
            pending.append(Pending{node->child(row), item.sharedNetwork, item.host});
    }
}

void DhcpdConfigWarnings::addRange(const DhcpdConfigStatement *node)
{
    Range range{node, 0, 0};
    if (!ConfigText::readFileAddress(node->rangeFirst(), &range.first)
        || !ConfigText::readFileAddress(node->rangeLast(), &range.last))
        return;
    // checkRanges() relies on first <= last, so ends written the wrong way round are exchanged
    // here.
    if (range.first > range.last)
        std::swap(range.first, range.last);
    ranges.append(range);
}

void DhcpdConfigWarnings::addSubnet(const DhcpdConfigStatement *node, const DhcpdConfigStatement *sharedNetwork)
{
    // A subnet outside a shared network is its own segment, so checkInterfaces() can compare
    // segments without a special case.
    Subnet subnet{node, sharedNetwork ? sharedNetwork : node, 0, 0};
    if (ConfigText::readFileAddress(node->subnetAddress(), &subnet.network)
        && ConfigText::readFileAddress(node->subnetNetmask(), &subnet.netmask))
        subnets.append(subnet);
}

void DhcpdConfigWarnings::addHostAddress(const Host &host, const DhcpdConfigStatement *fixedAddress)
{
    // Nearly every host has one address: no need to split it.
    const bool single = fixedAddress->wordCount() == 2 && !fixedAddress->word(1).contains(QLatin1Char(','));
    const QStringList addresses = single ? QStringList{fixedAddress->word(1)} : fixedAddress->valueItems();
    for (const QString &text : addresses) {
        quint32 address = 0;
        if (!ConfigText::readFileAddress(text, &address))
            continue; // a DNS name: the server looks it up when it answers
        // Kept even when another host has the address already: checkRanges() has to see each pair
        // of host and address.
        fixedAddresses.append(qMakePair(host, address));
        // The first host stays the owner. With A, B and C on one address the warnings name A and
        // B, then A and C; an address repeated within one host gives none.
        const auto owner = addressOwners.constFind(address);
        if (owner == addressOwners.constEnd())
            addressOwners.insert(address, host);
        else if (owner->node != host.node)
            warn(tr("Hosts %1 and %2 have the same fixed address %3").arg(owner->name(), host.name(), text), host.node);
    }
}

void DhcpdConfigWarnings::addHostMac(const Host &host, const DhcpdConfigStatement *hardware)
{
    quint64 mac = 0;
    // Compared as a number, so 0:1:2:a:b:c and 00:01:02:0A:0B:0C are the same address. Hardware
    // other than ethernet is left out.
    if (!DhcpdConfigStatement::sameKeyword(hardware->word(1), QLatin1String("ethernet"))
        || !ConfigText::parseMacAddress(hardware->word(2), &mac))
        return;
    const auto owner = macOwners.constFind(mac);
    if (owner == macOwners.constEnd())
        macOwners.insert(mac, host);
    else if (owner->node != host.node)
        warn(tr("Hosts %1 and %2 have the same MAC address %3").arg(owner->name(), host.name(), macText(mac)),
             host.node);
}

// The server only logs "Dynamic and static leases present" when it hands
// out the address, and may give it to another client meanwhile.
void DhcpdConfigWarnings::checkRanges()
{
    if (ranges.isEmpty())
        return;
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.first < b.first; });
    // widest[i]: of the ranges 0..i, the one reaching furthest.
    QVector<int> widest(ranges.size());
    // Ranges may overlap or nest, so the nearest start is not enough. With 10-100, 20-30 and 50-60
    // widest is 0, 0, 0: for address 70 the last range starting before it is 50-60, but widest
    // leads to 10-100, which holds it.
    for (int i = 0; i < ranges.size(); ++i)
        widest[i] = (i > 0 && ranges.at(widest.at(i - 1)).last >= ranges.at(i).last) ? widest.at(i - 1) : i;

    for (const auto &fixed : qAsConst(fixedAddresses)) {
        const quint32 address = fixed.second;
        // The first range that starts after the address; the one before it is the last that can
        // hold it, a range starting at the very address included. None before it means that the
        // address lies below all ranges.
        const auto after = std::upper_bound(ranges.cbegin(), ranges.cend(), address,
                                            [](quint32 value, const Range &range) { return value < range.first; });
        const int last = int(after - ranges.cbegin()) - 1;
        if (last < 0)
            continue;
        const Range &range = ranges.at(widest.at(last));
        if (range.last >= address)
            warn(tr("Host %1: fixed address %2 lies inside the dynamic range %3 - %4")
                     .arg(fixed.first.name(), addressText(address), addressText(range.first), addressText(range.last)),
                 fixed.first.node);
    }
}

void DhcpdConfigWarnings::checkSubnetOverlaps()
{
    QVector<Subnet> sorted = subnets;
    // By first address, and of two with the same start the wider one first, since its netmask is
    // the smaller number.
    std::sort(sorted.begin(), sorted.end(), [](const Subnet &a, const Subnet &b) {
        const quint32 firstA = a.network & a.netmask;
        const quint32 firstB = b.network & b.netmask;
        return firstA != firstB ? firstA < firstB : a.netmask < b.netmask;
    });
    int reaching = -1; // the subnet so far whose end lies furthest
    quint32 reach = 0;
    for (int i = 0; i < sorted.size(); ++i) {
        const quint32 first = sorted.at(i).network & sorted.at(i).netmask;
        const quint32 last = first | ~sorted.at(i).netmask;
        if (reaching >= 0 && first <= reach)
            warn(tr("Subnets %1 and %2 overlap").arg(subnetText(sorted.at(reaching)), subnetText(sorted.at(i))),
                 sorted.at(i).node);
        if (reaching < 0 || last > reach) {
            reaching = i;
            reach = last;
        }
    }
}

// The server needs a subnet for every interface it is told to listen on, or
// it does not start; `dhcpd -t` does not look at the interfaces at all.
void DhcpdConfigWarnings::checkInterfaces()
{
    QSet<const DhcpdConfigStatement *> served;
    QSet<QString> withSubnet;
    QSet<QString> withAddress;
    for (const InterfaceAddresses::Entry &entry : qAsConst(interfaces)) {
        if (!listening.isEmpty() && !listening.contains(entry.name))
            continue;
        withAddress.insert(entry.name);
        for (const Subnet &subnet : qAsConst(subnets)) {
            if ((entry.address & subnet.netmask) == (subnet.network & subnet.netmask)) {
                served.insert(subnet.segment);
                withSubnet.insert(entry.name);
            }
        }
    }
    for (const QString &name : qAsConst(listening)) {
        // Asked first, because an interface without an address is missing from withSubnet too.
        // These warnings have no node, as the name does not come from the tree.
        if (!withAddress.contains(name))
            warn(tr("Listening interface %1 has no IPv4 address; the server will not start").arg(name), nullptr);
        else if (!withSubnet.contains(name))
            warn(tr("Listening interface %1 is in no subnet declaration; the server will not start").arg(name),
                 nullptr);
    }
    for (const Subnet &subnet : qAsConst(subnets)) {
        if (!served.contains(subnet.segment))
            warn(tr("Subnet %1 is on none of the listening interfaces (the server answers there only through a "
                    "relay agent)")
                     .arg(subnetText(subnet)),
                 subnet.node);
    }
}

void DhcpdConfigWarnings::checkDynamicUpdates()
{
    if (firstKeyOrZone && !dynamicUpdates)
        warn(tr("Keys and zones are present while ddns-update-style is none: the server makes no dynamic DNS "
                "updates"),
             firstKeyOrZone);
}

void DhcpdConfigWarnings::warn(const QString &text, const DhcpdConfigStatement *node)
{
    warnings.append(DhcpdCheckReport::Warning{text, node});
}

QString DhcpdConfigWarnings::addressText(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

QString DhcpdConfigWarnings::subnetText(const Subnet &subnet)
{
    // The address is shown as declared, not masked, so that it can be found in the file.
    return addressText(subnet.network) + QLatin1Char('/') + QString::number(prefixLength(subnet.netmask));
}
