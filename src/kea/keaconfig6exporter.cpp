/*
 * Turns a parsed dhcpd configuration for IPv6 into the JSON object of a Kea Dhcp6 server. run()
 * first walks the tree, which fills the global scope, the shared networks and the subnets and sets
 * host declarations aside; then it places the hosts, and last it writes the JSON. During the walk,
 * currentSubnet and currentSharedNetwork say which block is open, and ranges and prefixes go to
 * that subnet. A statement that cannot be carried over is normally put on the note list with a
 * reason, and the export goes on. The lookups of subnet ids use the subnets found by the walk, so
 * they need run() to come first.
 */
#include "kea/keaconfig6exporter.h"

#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigparam.h"
#include "kea/keawords.h"

#include <QHostAddress>
#include <QRegularExpression>

using namespace KeaWords;

namespace {

// dhcpd's option names and the names Kea gives the same options.
const QPair<const char *, const char *> OptionNames[] = {
    {"dhcp6.name-servers", "dns-servers"},
    {"dhcp6.domain-search", "domain-search"},
    {"dhcp6.sntp-servers", "sntp-servers"},
    {"dhcp6.info-refresh-time", "information-refresh-time"},
};
// Lease times and the Kea parameters that hold them.
const QPair<const char *, const char *> TimeNames[] = {
    {"default-lease-time", "valid-lifetime"},
    {"max-lease-time", "max-valid-lifetime"},
    {"min-lease-time", "min-valid-lifetime"},
    {"preferred-lifetime", "preferred-lifetime"},
};

// At least two bytes, of one or two digits each: "0:1" matches, a lone "01" does not.
const QRegularExpression HexBytes(QStringLiteral("^[0-9A-Fa-f]{1,2}(:[0-9A-Fa-f]{1,2})+$"));
const QRegularExpression MacPattern(QStringLiteral("^[0-9A-Fa-f]{1,2}(:[0-9A-Fa-f]{1,2}){5}$"));

QString withoutSemicolon(QString word)
{
    if (word.endsWith(QLatin1Char(';')))
        word.chop(1);
    return word;
}

// "a, b" of a list option's words, each item as `item` makes it; false when one is not.
bool listValue(const QStringList &words, const std::function<bool(QString *)> &item, QString *value)
{
    // Joined and split again, since the commas need not fall on word borders: "a,b" and "a , b"
    // give the same items. An empty item, as in "a,,b" or a value without words, makes the list
    // unreadable, and `value` is then left as it was.
    QStringList items = words.join(QLatin1Char(' ')).split(QLatin1Char(','));
    for (QString &text : items) {
        text = withoutSemicolon(text.trimmed());
        if (text.isEmpty() || !item(&text))
            return false;
    }
    *value = items.join(QStringLiteral(", "));
    return !items.isEmpty();
}

// "2001:db8::1" as `prefix` bits of `address`, the rest zero.
KeaConfig6Exporter::Address masked(KeaConfig6Exporter::Address address, int prefix)
{
    // Prefix 0 has a branch of its own because shifting a 64-bit value by 64 is undefined.
    if (prefix <= 0)
        return {};
    // Up to 64 bits the mask falls in the high half and the low half is cleared: for /48 the shift
    // is 16. From 65 to 127 the high half stays whole and the low one is masked: for /112 the
    // shift is 16 again. At 128 nothing changes.
    if (prefix <= 64) {
        address.high &= ~quint64(0) << (64 - prefix);
        address.low = 0;
    } else if (prefix < 128) {
        address.low &= ~quint64(0) << (128 - prefix);
    }
    return address;
}

bool operator==(const KeaConfig6Exporter::Address &a, const KeaConfig6Exporter::Address &b)
{
    return a.high == b.high && a.low == b.low;
}

bool lessEqual(const KeaConfig6Exporter::Address &a, const KeaConfig6Exporter::Address &b)
{
    // The high halves decide; the low ones count only when those are equal.
    return a.high < b.high || (a.high == b.high && a.low <= b.low);
}

// Address arithmetic for prefix blocks.
__extension__ typedef unsigned __int128 Wide;

Wide wide(const KeaConfig6Exporter::Address &address)
{
    // Widened before the shift, as a quint64 cannot be shifted by 64.
    return Wide(address.high) << 64 | address.low;
}

KeaConfig6Exporter::Address narrow(Wide value)
{
    return {quint64(value >> 64), quint64(value)};
}

// The addresses in a prefix of `length` bits, less one; length is 1 to 128.
Wide spanOf(int length)
{
    // 0 for a length of 128, a single address, and 2^64 - 1 for 64. Leaving out the one lets a
    // block's last address be had as start + span without passing the top of the address space.
    // Length 0 would shift by all 128 bits, which is undefined.
    return (Wide(1) << (128 - length)) - 1;
}

} // namespace

// Only the pointer to the tree is kept, and the walk stores pointers to its hosts as well, so the
// tree must outlive run(). Both arguments may be empty: run() and note() check for that.
KeaConfig6Exporter::KeaConfig6Exporter(const DhcpdConfigDeclaration *topNode, LineOf lines)
    : top(topNode)
    , lineOf(std::move(lines))
{
}

bool KeaConfig6Exporter::readAddress(const QString &text, Address *address)
{
    QHostAddress parsed;
    // setAddress() takes IPv4 as well, hence the check of the protocol. An address with a scope,
    // such as fe80::1%eth0, is refused because Address has no room for the scope. `address` is
    // written only on success.
    if (!parsed.setAddress(text) || parsed.protocol() != QAbstractSocket::IPv6Protocol || !parsed.scopeId().isEmpty())
        return false;
    const Q_IPV6ADDR bytes = parsed.toIPv6Address();
    *address = Address();
    for (int i = 0; i < 8; ++i) {
        // Byte i enters the high half and byte 8 + i the low half, the first byte ending up on
        // top.
        address->high = address->high << 8 | bytes[i];
        address->low = address->low << 8 | bytes[8 + i];
    }
    return true;
}

QString KeaConfig6Exporter::addressText(const Address &address)
{
    Q_IPV6ADDR bytes;
    for (int i = 0; i < 8; ++i) {
        // The reverse of readAddress(): byte 0 is the top one, shifted by 56, and byte 7 the
        // lowest, shifted by 0. Text that went through both has one spelling, so 2001:DB8:0::1
        // comes out as 2001:db8::1.
        bytes[i] = quint8(address.high >> (56 - 8 * i));
        bytes[8 + i] = quint8(address.low >> (56 - 8 * i));
    }
    return QHostAddress(bytes).toString();
}

void KeaConfig6Exporter::Scope::putInto(QJsonObject &object) const
{
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        object.insert(it.key(), it.value());
    if (!options.isEmpty())
        object.insert(QStringLiteral("option-data"), options);
}

QJsonObject KeaConfig6Exporter::run()
{
    if (top)
        walk(top, global, 0);
    // Hosts wait until the whole tree is walked, because a host may stand before the subnet its
    // address lies in.
    for (const DhcpdConfigDeclaration *host : qAsConst(hosts))
        addHost(host);

    QJsonObject dhcp6;
    global.putInto(dhcp6);
    // None listens on all, as dhcpd does.
    const QJsonArray names =
        QJsonArray::fromStringList(interfaces.isEmpty() ? QStringList{QStringLiteral("*")} : interfaces);
    dhcp6.insert(QStringLiteral("interfaces-config"), QJsonObject{{QStringLiteral("interfaces"), names}});
    QJsonObject database{{QStringLiteral("type"), QStringLiteral("memfile")}, {QStringLiteral("lfc-interval"), 3600}};
    if (!leaseFile.isEmpty())
        database.insert(QStringLiteral("name"), leaseFile);
    dhcp6.insert(QStringLiteral("lease-database"), database);

    const auto subnetObject = [this](const Subnet &subnet) {
        QJsonObject object{{QStringLiteral("id"), qint64(subnet.id)},
                           {QStringLiteral("subnet"),
                            QString(addressText(subnet.network) + QLatin1Char('/') + QString::number(subnet.prefix))}};
        subnet.scope.putInto(object);
        if (!subnet.pools.isEmpty())
            object.insert(QStringLiteral("pools"), subnet.pools);
        if (!subnet.pdPools.isEmpty())
            object.insert(QStringLiteral("pd-pools"), subnet.pdPools);
        if (!subnet.reservations.isEmpty())
            object.insert(QStringLiteral("reservations"), subnet.reservations);
        // With exactly one interface there is no doubt where a subnet belongs. With several,
        // nothing here tells which one it is, so the subnet names none.
        if (!interfaces.isEmpty() && interfaces.size() == 1)
            object.insert(QStringLiteral("interface"), interfaces.first());
        return object;
    };
    // Holds an object for each subnet, at the same index as in `subnets`; the loop over `outside`
    // relies on that.
    QJsonArray plain;
    QVector<QJsonArray> shared(sharedNetworks.size());
    for (const Subnet &subnet : qAsConst(subnets))
        plain.append(subnetObject(subnet));
    QJsonArray networks;
    for (const SharedNetwork &network : qAsConst(sharedNetworks)) {
        QJsonArray members;
        // Shared networks hold indexes into `subnets`, not copies, so the reservations addHost()
        // made after the walk are included.
        for (const int index : network.subnets)
            members.append(subnetObject(subnets.at(index)));
        QJsonObject object{{QStringLiteral("name"), network.name}, {QStringLiteral("subnet6"), members}};
        network.scope.putInto(object);
        networks.append(object);
    }
    // A subnet of a shared network is written there alone.
    QJsonArray outside;
    for (int i = 0; i < subnets.size(); ++i) {
        const bool inShared = std::any_of(sharedNetworks.cbegin(), sharedNetworks.cend(),
                                          [i](const SharedNetwork &network) { return network.subnets.contains(i); });
        if (!inShared)
            outside.append(plain.at(i));
    }
    dhcp6.insert(QStringLiteral("subnet6"), outside);
    if (!networks.isEmpty())
        dhcp6.insert(QStringLiteral("shared-networks"), networks);
    return QJsonObject{{QStringLiteral("Dhcp6"), dhcp6}};
}

void KeaConfig6Exporter::walk(const DhcpdConfigDeclaration *block, Scope &scope, int depth)
{
    // The block's own parameters come first, then its declarations in order.
    for (const DhcpdConfigParam *param : block->params())
        applyParam(param, scope);
    for (const DhcpdConfigDeclaration *declaration : block->declarations()) {
        // An include is walked with the scope of the block it stands in, so its parameters count
        // as that block's own. Each include adds one to the depth, which also ends a chain of
        // files that include each other.
        if (const DhcpdConfigInclude *include = declaration->asInclude()) {
            if (!include->isRead())
                note(include, include->problem());
            else if (depth >= MaxDepth)
                note(include, tr("nested too deeply"));
            else
                walk(include, scope, depth + 1);
            continue;
        }
        walkDeclaration(declaration, depth + 1);
    }
}

void KeaConfig6Exporter::walkDeclaration(const DhcpdConfigDeclaration *declaration, int depth)
{
    const QString keyword = declaration->keyword();
    if (keyword.isEmpty())
        return;
    // Blocks and includes share one depth count, so mixing the two does not get past the limit.
    if (depth > MaxDepth) {
        note(declaration, tr("nested too deeply"));
    } else if (is(keyword, "subnet6")) {
        if (currentSubnet >= 0)
            note(declaration, tr("a subnet inside a subnet has no Kea counterpart"));
        else
            addSubnet(declaration, depth);
    } else if (is(keyword, "shared-network")) {
        if (currentSubnet >= 0 || currentSharedNetwork >= 0) {
            note(declaration, tr("a shared network inside another scope has no Kea counterpart"));
            return;
        }
        QString name = wordsOf(declaration).value(1);
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        sharedNetworks.append({name, Scope(), {}});
        currentSharedNetwork = sharedNetworks.size() - 1;
        // The reference into sharedNetworks stays valid during this walk because a shared network
        // met inside is refused above, so the vector does not grow. Allowing nested ones would
        // need a local scope here.
        walk(declaration, sharedNetworks.last().scope, depth);
        currentSharedNetwork = -1;
    } else if (is(keyword, "host")) {
        // Where a host is declared does not matter: addHost() picks the subnet by the reserved
        // address.
        hosts.append(declaration);
    } else {
        note(declaration, tr("not carried over to Kea"));
    }
}

void KeaConfig6Exporter::addSubnet(const DhcpdConfigDeclaration *declaration, int depth)
{
    const QString network = wordsOf(declaration).value(1);
    Subnet subnet;
    bool valid = false;
    // Without a slash the section is empty and toInt() fails, so a bare address is refused too.
    const int prefix = network.section(QLatin1Char('/'), 1).toInt(&valid);
    if (!valid || prefix < 0 || prefix > 128
        || !readAddress(network.section(QLatin1Char('/'), 0, 0), &subnet.network)) {
        note(declaration, tr("the subnet's prefix cannot be read"));
        return;
    }
    // Bits beyond the prefix are dropped, so 2001:db8::1/64 becomes 2001:db8::/64. subnetIndexOf()
    // and addRange() compare masked addresses with this one for equality and would not match
    // otherwise.
    subnet.network = masked(subnet.network, prefix);
    subnet.prefix = prefix;
    // Ids follow the order of declaration from 1, and a refused subnet uses up none. 0 stays free
    // as the answer for "no subnet".
    subnet.id = quint32(subnets.size() + 1);
    subnets.append(subnet);
    // Set before the walk, since addRange() and addPrefixes() write to subnets[currentSubnet]
    // while it runs. The local `subnet` is a mere copy from here on; changes to it would be lost.
    currentSubnet = subnets.size() - 1;
    if (currentSharedNetwork >= 0)
        sharedNetworks[currentSharedNetwork].subnets.append(currentSubnet);
    Scope scope;
    walk(declaration, scope, depth);
    subnets[currentSubnet].scope = scope;
    // Cleared so that a range after this block is not added to it, and so that the next subnet is
    // not taken for a nested one.
    currentSubnet = -1;
}

void KeaConfig6Exporter::applyParam(const DhcpdConfigStatement *param, Scope &scope)
{
    const QStringList words = wordsOf(param);
    const QString keyword = words.value(0);
    // Ranges and prefixes go to the open subnet and not to `scope`; both methods note their own
    // failures.
    if (is(keyword, "range6")) {
        addRange(param);
        return;
    }
    if (is(keyword, "prefix6")) {
        addPrefixes(param);
        return;
    }
    if (is(keyword, "option")) {
        if (!applyOption(param, scope.options))
            note(param, tr("not carried over to Kea"));
        return;
    }
    // What Kea does without being told.
    if (is(keyword, "authoritative") || (is(keyword, "ddns-update-style") && is(words.value(1), "none")))
        return;
    for (const auto &time : TimeNames) {
        if (!is(keyword, time.first))
            continue;
        bool valid = false;
        const qint64 seconds = withoutSemicolon(words.value(1)).toLongLong(&valid);
        // The upper bound is the largest unsigned 32-bit number. A time that fails is noted here
        // and the method returns, so it does not get the general note below as well.
        if (!valid || seconds < 0 || seconds > 4294967295LL)
            note(param, tr("the time cannot be read"));
        else
            scope.parameters.insert(QLatin1String(time.second), seconds);
        return;
    }
    note(param, tr("not carried over to Kea"));
}

bool KeaConfig6Exporter::applyOption(const DhcpdConfigStatement *param, QJsonArray &options)
{
    const QStringList words = wordsOf(param);
    // The names in OptionNames are lower case, so the configured name is lowered before the
    // comparison.
    const QString name = words.value(1).toLower();
    const QStringList value = words.mid(2);
    for (const auto &known : OptionNames) {
        if (name != QLatin1String(known.first))
            continue;
        QString data;
        bool read = false;
        if (name == QLatin1String("dhcp6.domain-search")) {
            read = listValue(
                value,
                [](QString *text) {
                    // Each item must carry its own quotes: "a.example", "b.example" becomes
                    // a.example, b.example. Commas and spaces inside a name are refused because
                    // they separate the items in the result.
                    if (text->size() < 2 || !text->startsWith(QLatin1Char('"')) || !text->endsWith(QLatin1Char('"')))
                        return false;
                    *text = text->mid(1, text->size() - 2);
                    return !text->isEmpty() && !text->contains(QLatin1Char('"')) && !text->contains(QLatin1Char(','))
                        && !text->contains(QLatin1Char(' '));
                },
                &data);
        } else if (name == QLatin1String("dhcp6.info-refresh-time")) {
            bool valid = false;
            const qint64 seconds = withoutSemicolon(value.value(0)).toLongLong(&valid);
            // Exactly one word is allowed. Writing the parsed number back also normalizes it, so
            // 0600 gives 600.
            read = valid && value.size() == 1 && seconds >= 0 && seconds <= 4294967295LL;
            data = QString::number(seconds);
        } else {
            read = listValue(
                value,
                [](QString *text) {
                    Address address;
                    // Read and written again, so addresses reach Kea in one spelling; one bad
                    // address rejects the whole option.
                    if (!readAddress(*text, &address))
                        return false;
                    *text = addressText(address);
                    return true;
                },
                &data);
        }
        if (!read)
            return false;
        options.append(
            QJsonObject{{QStringLiteral("name"), QLatin1String(known.second)}, {QStringLiteral("data"), data}});
        return true;
    }
    return false;
}

// `range6 A B;`, `range6 P/L;`; Kea 2.2 has no temporary addresses.
void KeaConfig6Exporter::addRange(const DhcpdConfigStatement *range)
{
    if (currentSubnet < 0) {
        note(range, tr("a range outside a subnet has no Kea counterpart"));
        return;
    }
    const QStringList words = wordsOf(range);
    const QString first = withoutSemicolon(words.value(1));
    const QString second = withoutSemicolon(words.value(2));
    // The word stands third, as in `range6 P/L temporary;`, and is checked before the count of
    // words, which would take it for the end of a range.
    if (is(second, "temporary")) {
        note(range, tr("Kea 2.2 hands out no temporary addresses"));
        return;
    }
    Address from;
    Address to;
    QString pool;
    // The count includes the keyword itself: two words for a prefix, three for a pair of
    // addresses. `pool` stays empty when either form fails to read, and that is what the check
    // after it looks for.
    if (words.size() == 2 && first.contains(QLatin1Char('/'))) {
        bool valid = false;
        const int prefix = first.section(QLatin1Char('/'), 1).toInt(&valid);
        if (valid && prefix >= 0 && prefix <= 128 && readAddress(first.section(QLatin1Char('/'), 0, 0), &from))
            pool = addressText(masked(from, prefix)) + QLatin1Char('/') + QString::number(prefix);
    } else if (words.size() == 3 && readAddress(first, &from) && readAddress(second, &to)) {
        // The ends may stand in either order: `range6 2001:db8::1ff 2001:db8::100;` gives
        // 2001:db8::100-2001:db8::1ff.
        if (!lessEqual(from, to))
            std::swap(from, to);
        pool = addressText(from) + QLatin1Char('-') + addressText(to);
    }
    if (pool.isEmpty()) {
        note(range, tr("the range cannot be read"));
        return;
    }
    if (!(masked(from, subnets.at(currentSubnet).prefix) == subnets.at(currentSubnet).network)) {
        note(range, tr("the range lies outside its subnet"));
        return;
    }
    subnets[currentSubnet].pools.append(QJsonObject{{QStringLiteral("pool"), pool}});
}

// `prefix6 A B /LEN;`: the prefixes of LEN bits from A to B, as the
// aligned blocks Kea's pd-pools take.
void KeaConfig6Exporter::addPrefixes(const DhcpdConfigStatement *prefix)
{
    if (currentSubnet < 0) {
        note(prefix, tr("a range outside a subnet has no Kea counterpart"));
        return;
    }
    const QStringList words = wordsOf(prefix);
    Address from;
    Address to;
    bool valid = false;
    const QString lengthText = withoutSemicolon(words.value(3));
    // The length needs its slash; without one `valid` stays false and the statement is refused.
    const int length = lengthText.startsWith(QLatin1Char('/')) ? lengthText.mid(1).toInt(&valid) : -1;
    if (words.size() != 4 || !valid || length < 1 || length > 128 || !readAddress(words.value(1), &from)
        || !readAddress(words.value(2), &to)) {
        note(prefix, tr("the prefixes cannot be read"));
        return;
    }
    from = masked(from, length);
    to = masked(to, length);
    if (!lessEqual(from, to))
        std::swap(from, to);
    Wide start = wide(from);
    // The last address of the last prefix, inclusive, so a range that reaches the top of the
    // address space does not overflow.
    const Wide end = wide(to) + spanOf(length);
    // A range splits into at most 254 aligned blocks, so the loop ends at the break and the bound
    // is not reached.
    for (int blocks = 0; blocks < 256; ++blocks) {
        // The largest aligned block at `start` that ends by `end`.
        int bits = length;
        // One bit less doubles the block, as long as `start` is aligned to the doubled size and
        // the block still ends by `end`. For 2001:db8:0:100:: to 2001:db8:0:300:: with /56, the
        // first block stays a /56, since 100 is not a multiple of 200 (hex). The second starts at
        // 200, grows to a /55 and reaches the end. Stopping at 1 bit keeps spanOf() within its
        // range.
        while (bits > 1 && (start & spanOf(bits - 1)) == 0 && spanOf(bits - 1) <= end - start)
            --bits;
        // The first and last address are kept next to the JSON for subnetIdOfLease().
        subnets[currentSubnet].delegated.append({narrow(start), narrow(start + spanOf(bits))});
        subnets[currentSubnet].pdPools.append(QJsonObject{{QStringLiteral("prefix"), addressText(narrow(start))},
                                                          {QStringLiteral("prefix-len"), bits},
                                                          {QStringLiteral("delegated-len"), length}});
        // Leaving before the addition keeps `start` from wrapping past the highest address.
        if (spanOf(bits) >= end - start)
            break;
        start += spanOf(bits) + 1;
    }
}

// A reservation goes to the subnet of its address, as Kea finds it.
void KeaConfig6Exporter::addHost(const DhcpdConfigDeclaration *host)
{
    QJsonObject reservation;
    QJsonArray addresses;
    QJsonArray prefixes;
    QString id;
    int subnet = -1;
    for (const DhcpdConfigParam *param : host->params()) {
        const QStringList words = wordsOf(param);
        const QString keyword = words.value(0);
        if (is(keyword, "host-identifier") && is(words.value(1), "option")
            && words.value(2).compare(QLatin1String("dhcp6.client-id"), Qt::CaseInsensitive) == 0
            && HexBytes.match(withoutSemicolon(words.value(3))).hasMatch() && words.size() == 4) {
            id = QStringLiteral("duid");
            // Lower case makes the same identifier in other letters equal in the check for
            // duplicates below.
            reservation.insert(id, withoutSemicolon(words.value(3)).toLower());
        } else if (param->isHardwareEthernet() && MacPattern.match(withoutSemicolon(words.value(2))).hasMatch()) {
            id = QStringLiteral("hw-address");
            reservation.insert(id, withoutSemicolon(words.value(2)).toLower());
        } else if (is(keyword, "fixed-address6")) {
            Address address;
            if (!readAddress(withoutSemicolon(words.value(1)), &address) || words.size() != 2) {
                note(param, tr("the address cannot be read"));
                continue;
            }
            // The first address that lies in a known subnet decides where the reservation goes;
            // later ones are added to it without another search.
            if (subnet < 0)
                subnet = subnetIndexOf(address);
            addresses.append(addressText(address));
        } else if (is(keyword, "fixed-prefix6")) {
            const QString text = withoutSemicolon(words.value(1));
            Address address;
            bool valid = false;
            const int length = text.section(QLatin1Char('/'), 1).toInt(&valid);
            if (!valid || length < 1 || length > 128 || !readAddress(text.section(QLatin1Char('/'), 0, 0), &address)) {
                note(param, tr("the prefix cannot be read"));
                continue;
            }
            // A prefix does not choose the subnet, so a host with prefixes alone is noted and left
            // out.
            prefixes.append(QString(addressText(masked(address, length)) + QLatin1Char('/') + QString::number(length)));
        } else {
            note(param, tr("not carried over to Kea"));
        }
    }
    if (id.isEmpty()) {
        note(host, tr("Kea reserves by the client's DUID or hardware address, which the host lacks"));
        return;
    }
    if (subnet < 0) {
        note(host, tr("the reserved address lies in no subnet6 of the configuration"));
        return;
    }
    // The kind is part of the key, so a DUID and a hardware address with the same bytes remain two
    // clients. The first host wins within a subnet; the same client may still be reserved for in
    // another one.
    const QString key = id + QLatin1Char(' ') + reservation.value(id).toString();
    if (subnets.at(subnet).reservedIds.contains(key)) {
        note(host, tr("the subnet already reserves for this client"));
        return;
    }
    subnets[subnet].reservedIds.insert(key, true);
    // Not empty at this point, since only a readable address can have set `subnet`.
    reservation.insert(QStringLiteral("ip-addresses"), addresses);
    if (!prefixes.isEmpty())
        reservation.insert(QStringLiteral("prefixes"), prefixes);
    subnets[subnet].reservations.append(reservation);
}

int KeaConfig6Exporter::subnetIndexOf(const Address &address) const
{
    // The first match in order of declaration wins when subnets overlap. A subnet of prefix 0
    // matches any address, as masked() gives the zero address for both.
    for (int i = 0; i < subnets.size(); ++i) {
        if (masked(address, subnets.at(i).prefix) == subnets.at(i).network)
            return i;
    }
    return -1;
}

quint32 KeaConfig6Exporter::subnetIdOfLease(const Address &address, int length) const
{
    // A full length means a single address, found by its subnet's prefix. A delegated prefix need
    // not lie within that prefix, so it is looked up by its first address in the blocks
    // addPrefixes() recorded.
    if (length == 128)
        return subnetIdOf(address);
    for (const Subnet &subnet : subnets) {
        for (const auto &pool : subnet.delegated) {
            if (lessEqual(pool.first, address) && lessEqual(address, pool.second))
                return subnet.id;
        }
    }
    return 0;
}

quint32 KeaConfig6Exporter::subnetIdOf(const Address &address) const
{
    const int index = subnetIndexOf(address);
    // 0 stands for no subnet, which no real id can be.
    return index < 0 ? 0 : subnets.at(index).id;
}

void KeaConfig6Exporter::note(const DhcpdConfigStatement *statement, const QString &reason)
{
    // The path is filled in only for a statement from an included file and stays empty otherwise.
    // Without a line function the line is 0.
    const DhcpdConfigDeclaration *file = statement->file();
    const DhcpdConfigInclude *include = file ? file->asInclude() : nullptr;
    noteList.append({lineOf ? lineOf(statement) : 0, statementText(statement), reason, false,
                     include ? include->filePath() : QString()});
}
