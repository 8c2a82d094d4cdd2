// The edit operations of dhcpd6.conf. Its statements are read and written as
// those of dhcpd.conf are; what differs is which words the server takes.

#include "config/dhcpdconfigmodel.h"

#include "config/configtext.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigedit.h"
#include "config/dhcpdconfigparam.h"
#include "files/safefilewriter.h"

#include <QFileInfo>

using namespace DhcpdConfigEdit;

namespace {

// An IPv6 address with the number of leading bits that count. The length is -1 until readPrefix()
// fills it, so the holds() tests mean something only after a successful read.
struct Prefix
{
    Q_IPV6ADDR address{};
    int length = -1;

    bool holds(const Q_IPV6ADDR &other) const { return ConfigText::samePrefix(address, other, length); }
    // Both tests are needed: with 2001:db8::/48 as this prefix, 2001:db8:0:5::/64 lies inside,
    // while 2001:db8::/32 has the same leading bits but is the larger block and is not held.
    bool holds(const Prefix &other) const { return other.length >= length && holds(other.address); }
};

// A prefix as a subnet6, range6 or fixed-prefix6 holds it: no address bit
// set after the length (the server refuses "network mask too short").
bool readPrefix(const QString &text, Prefix *prefix)
{
    // `clear` comes back separately from the parse result, so 2001:db8::1/64 can parse and still
    // be refused here for the bit set after the 64th. After false, the contents of `prefix` must
    // not be used.
    bool clear = false;
    return ConfigText::parseIpv6Prefix(text, &prefix->address, &prefix->length, &clear) && clear;
}

// The network of the subnet6 `node`, as the file holds it.
bool subnet6Network(const DhcpdConfigStatement *node, Prefix *network)
{
    // The null test lets callers pass the result of enclosingSubnet6() straight in. False also
    // covers a subnet6 whose prefix in the file does not pass readPrefix().
    return node && node->isSubnet6() && readPrefix(node->word(1), network);
}

// The items of a typed list: separated by commas, blanks around them dropped.
QStringList listItems(const QString &list)
{
    // Empty parts are kept so that a doubled or trailing comma reaches the caller's item check as
    // an empty item instead of vanishing. An empty text likewise gives one empty item, so the
    // result never has zero items.
    QStringList items = list.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (QString &item : items)
        item = item.trimmed();
    return items;
}

// One bad item makes the whole list invalid. Since listItems() gives at least one item, an empty
// text is judged by isIpv6Address() and does not pass merely for having nothing to check.
bool isAddressList(const QString &list)
{
    const QStringList items = listItems(list);
    return std::all_of(items.begin(), items.end(), [](const QString &item) { return ConfigText::isIpv6Address(item); });
}

// `"a.example", "b.example"` for a typed list of names; empty when one is no name.
QString quotedDomainList(const QString &list)
{
    QStringList quoted;
    // The item is a copy because its quotes may be stripped below. With `a.example, "b.example"`
    // both items end up bare, are checked, and are quoted again in the same form.
    for (QString item : listItems(list)) {
        // More than two characters are required so that a lone quote or an empty pair of quotes is
        // not cut down to nothing, but goes to the name check as it stands.
        if (item.size() > 2 && item.startsWith(QLatin1Char('"')) && item.endsWith(QLatin1Char('"')))
            item = item.mid(1, item.size() - 2);
        // An empty result can stand for "invalid" because a valid list holds at least one item and
        // each item brings its own two quotes.
        if (!ConfigText::isDomainName(item))
            return QString();
        quoted.append(QLatin1Char('"') + item + QLatin1Char('"'));
    }
    return quoted.join(QLatin1String(", "));
}

// Takes the length with or without the slash: "56" and "/56" both give 56. `length` is also
// written on failure (-1 for no match, 200 for "200"), so it may be used only after true.
bool isPrefixLength(const QString &text, int *length)
{
    // At most three digits keeps toInt() from overflowing, and a leading zero is not matched.
    // Values from 129 to 999 do match and are turned down by the range test below.
    static const QRegularExpression bits(QStringLiteral("^/?([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch match = bits.match(text);
    *length = match.hasMatch() ? match.captured(1).toInt() : -1;
    return *length >= 1 && *length <= 128;
}

// The subnet6 whose addresses a statement of `owner` (the subnet6 itself, a
// pool6 in it) hands out; null outside one.
const DhcpdConfigDeclaration *enclosingSubnet6(const DhcpdConfigDeclaration *owner)
{
    // Climbs block by block, taking the scope of each parent, so a pool6 is passed through on the
    // way to its subnet6.
    for (owner = scopeOf(owner); owner; owner = scopeOf(owner->parent())) {
        if (owner->isSubnet6())
            return owner;
        // These kinds end the climb even when a subnet6 lies further out: a host or group inside a
        // subnet6 gives null, and a range6 is refused there.
        if (owner->isTopNode() || owner->isSharedNetwork() || owner->isGroup() || owner->isHost())
            return nullptr;
    }
    return nullptr;
}

// The prefix of the subnet6 around `owner`, which range6Owner() found readable.
Prefix subnet6NetworkOf(const DhcpdConfigDeclaration *owner)
{
    // The result of the read is not checked here. Without a successful range6Owner() for the same
    // owner the prefix would keep its length of -1.
    Prefix network;
    subnet6Network(enclosingSubnet6(owner), &network);
    return network;
}

} // namespace

bool DhcpdConfigModel::addSubnet6(const QString &prefix, const QModelIndex &parent)
{
    Prefix network;
    // The prefix is checked before the place, so when both are wrong the message is about the
    // prefix.
    if (!readPrefix(prefix, &network))
        return refuse(tr("Error adding subnet. Invalid IPv6 prefix '%1'; give it as 2001:db8::/64").arg(prefix));
    DhcpdConfigDeclaration *owner =
        placeFor(parent, takesSubnet, tr("Error adding subnet. Can not add subnet to '%1'"));
    // placeFor() has already reported the refusal when `owner` is null, and the && keeps the node
    // from being created then. The prefix is stored as typed, not in a normalised form.
    return owner && addChild(owner, new DhcpdConfigDeclaration({QStringLiteral("subnet6"), prefix}, owner));
}

// The block a range6 goes into: one inside a subnet6, whose prefix bounds it.
DhcpdConfigDeclaration *DhcpdConfigModel::range6Owner(const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner =
        placeFor(parent, takesAnything, tr("Error adding range. Can not add range to '%1'"));
    Prefix network;
    // placeFor() alone does not settle whether a subnet6 lies around the block, so that is tested
    // separately. A subnet6 with an unreadable prefix is refused too, since there would be nothing
    // to check the range against.
    if (owner && !subnet6Network(enclosingSubnet6(owner), &network)) {
        refuse(tr("Error adding range. Can not add range to '%1'").arg(scopeOf(owner)->keyword()));
        return nullptr;
    }
    return owner;
}

bool DhcpdConfigModel::addRange6(const QString &first, const QString &last, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = range6Owner(parent);
    if (!owner)
        return false;
    const Prefix network = subnet6NetworkOf(owner);
    Q_IPV6ADDR address;
    // Both ends must lie in the subnet6: under 2001:db8:0:1::/64, 2001:db8:0:1::100 is taken and
    // 2001:db8:0:2::100 is refused. `address` is only scratch space, used again for the last
    // address; the words written are the typed ones.
    if (!ConfigText::parseIpv6Address(first, &address) || !network.holds(address))
        return refuse(tr("Error adding range. Invalid start IP '%1'").arg(first));
    if (!ConfigText::parseIpv6Address(last, &address) || !network.holds(address))
        return refuse(tr("Error adding range. Invalid end IP '%1'").arg(last));
    return addChild(owner, new DhcpdConfigParam({QStringLiteral("range6"), first, last}, owner));
}

bool DhcpdConfigModel::addRange6Prefix(const QString &prefix, bool temporary, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner = range6Owner(parent);
    if (!owner)
        return false;
    const Prefix network = subnet6NetworkOf(owner);
    Prefix range;
    // The whole range must fit, so a prefix shorter than the subnet's is refused even when it
    // starts at the same address. enclosingSubnet6() cannot be null in the message because
    // range6Owner() has succeeded.
    if (!readPrefix(prefix, &range) || !network.holds(range))
        return refuse(tr("Error adding range. '%1' is no prefix inside subnet '%2'")
                          .arg(prefix, enclosingSubnet6(owner)->word(1)));
    QStringList words{QStringLiteral("range6"), prefix};
    if (temporary)
        words.append(QStringLiteral("temporary"));
    return addChild(owner, new DhcpdConfigParam(words, owner));
}

bool DhcpdConfigModel::addPrefix6(const QString &first, const QString &last, const QString &length,
                                  const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner =
        placeFor(parent, takesAnything, tr("Error adding delegated prefixes. Can not add them to '%1'"));
    if (!owner)
        return false;
    // Only the presence of a subnet6 around the block matters. Unlike a range6, the delegated
    // prefixes are not compared with the subnet's own prefix, so they may come from another part
    // of the address space.
    if (!enclosingSubnet6(owner))
        return refuse(tr("Error adding delegated prefixes. Can not add them to '%1'").arg(scopeOf(owner)->keyword()));
    int bits = -1;
    if (!isPrefixLength(length, &bits))
        return refuse(tr("Error adding delegated prefixes. Invalid prefix length '%1'").arg(length));
    // Rebuilt from the parsed number so that "56" and "/56" are both written as "/56".
    const QString slash = QLatin1Char('/') + QString::number(bits);
    Prefix prefix;
    // Joining address and length lets readPrefix() test for stray bits: with /56, 2001:db8:0:100::
    // passes, while 2001:db8:0:180:: has a bit set after the 56th and is refused.
    if (!readPrefix(first + slash, &prefix))
        return refuse(tr("Error adding delegated prefixes. '%1' is no prefix of length %2").arg(first).arg(bits));
    if (!readPrefix(last + slash, &prefix))
        return refuse(tr("Error adding delegated prefixes. '%1' is no prefix of length %2").arg(last).arg(bits));
    return addChild(owner, new DhcpdConfigParam({QStringLiteral("prefix6"), first, last, slash}, owner));
}

bool DhcpdConfigModel::addHost6(const QString &name, const QString &duid, const QString &mac, const QString &address,
                                const QString &prefix, const QModelIndex &parent)
{
    DhcpdConfigDeclaration *owner =
        placeFor(parent, takesSharedNetwork, tr("Error adding host. Can not add host to '%1'"));
    if (!owner)
        return false;
    // All values are checked before the host is created, so a refusal leaves the tree unchanged
    // and no half-built node behind. Keep new checks above the creation.
    if (name.isEmpty() || !ConfigText::isHostName(name))
        return refuse(name.isEmpty() ? tr("Error adding host. Host name can not be empty.")
                                     : tr("Error adding host. Invalid host name '%1'").arg(name));
    if (findHost(name))
        return refuse(tr("Error adding host. Host '%1' already exists").arg(name));
    const QString duidWord = ConfigText::duidWord(duid);
    // An empty DUID is allowed at this point because a MAC address may name the client instead.
    // Only text that was given and cannot be read as a DUID is refused.
    if (!duid.isEmpty() && duidWord.isNull())
        return refuse(
            tr("Invalid DUID '%1'; give it as hex bytes, such as 00:01:00:01:2a:2b:2c:2d:00:11:22:33:44:55").arg(duid));
    if (!mac.isEmpty() && !ConfigText::isMacAddress(mac))
        return refuse(tr("Invalid MAC '%1'").arg(mac));
    if (duid.isEmpty() && mac.isEmpty())
        return refuse(tr("Error adding host. Give the client's DUID or its MAC address."));
    if (!address.isEmpty() && !isAddressList(address))
        return refuse(tr("Invalid IP '%1'").arg(address));
    // Filled only to validate the text; the host gets the prefix as it was typed.
    Prefix fixed;
    if (!prefix.isEmpty() && !readPrefix(prefix, &fixed))
        return refuse(tr("Invalid IPv6 prefix '%1'; give it as 2001:db8::/64").arg(prefix));
    // The statements are added to the host while it is still outside the tree. The addChild() at
    // the end then announces the finished host as one row and one change, instead of a row for
    // each statement.
    auto *host = new DhcpdConfigDeclaration({QStringLiteral("host"), name}, owner);
    if (!duidWord.isEmpty())
        host->addParam(new DhcpdConfigParam(
            {QStringLiteral("host-identifier"), QStringLiteral("option"), QStringLiteral("dhcp6.client-id"), duidWord},
            host));
    if (!mac.isEmpty())
        host->addParam(new DhcpdConfigParam({QStringLiteral("hardware"), QStringLiteral("ethernet"), mac}, host));
    // The list is stored as a single word with its separators evened out, so "a,b" becomes "a, b".
    if (!address.isEmpty())
        host->addParam(new DhcpdConfigParam(
            {QStringLiteral("fixed-address6"), listItems(address).join(QLatin1String(", "))}, host));
    if (!prefix.isEmpty())
        host->addParam(new DhcpdConfigParam({QStringLiteral("fixed-prefix6"), prefix}, host));
    return addChild(owner, host);
}

const DhcpdConfigStatement *DhcpdConfigModel::findHostWithDuid(const QString &duid) const
{
    const QString wanted = ConfigText::duidWord(duid);
    // Without this return, an unreadable or empty DUID would equal the null word of any host whose
    // identifier cannot be read either, and the search would name an unrelated host.
    if (wanted.isEmpty())
        return nullptr;
    return findHostWhere([&wanted](const DhcpdConfigDeclaration *host) {
        for (int row = 0; row < host->childCount(); ++row) {
            const DhcpdConfigStatement *child = host->child(row);
            // Both sides go through duidWord(), so the comparison does not depend on how the file
            // or the caller spells the bytes.
            if (!child->isDeclaration() && child->word(0) == QLatin1String("host-identifier")
                && child->word(1) == QLatin1String("option") && child->word(2) == QLatin1String("dhcp6.client-id")
                && ConfigText::duidWord(child->word(3)) == wanted)
                return true;
        }
        return false;
    });
}

bool DhcpdConfigModel::reserveHost6(const QString &name, const QString &duid, const QString &address,
                                    const QString &prefix)
{
    // The DUID is looked up first so that the message can name the existing host and its file. It
    // is also passed as the refused value.
    if (const DhcpdConfigStatement *existing = findHostWithDuid(duid)) {
        return refuse(tr("Error adding host. Host '%1' in %2 already has the DUID %3")
                          .arg(existing->word(1), filePathOf(existing), ConfigText::duidWord(duid)),
                      duid);
    }
    // Index (0, 0) is the first top node. The MAC address is left empty, so an empty DUID, which
    // the search above lets through, is refused by addHost6() for naming no client.
    return addHost6(name, duid, QString(), address, prefix, index(0, 0));
}

bool DhcpdConfigModel::addClientIdentifier(const QString &duid, const QModelIndex &host)
{
    const QString word = ConfigText::duidWord(duid);
    // The host test is part of the validity flag, so a readable DUID is not written into another
    // kind of block. In a host that already has this statement, the new value replaces the old
    // one.
    return addValue(
        {QStringLiteral("host-identifier"), QStringLiteral("option"), QStringLiteral("dhcp6.client-id"), word}, host,
        tr("Error adding DUID. Can not add to '%1'"), !word.isNull() && scope(host)->isHost(),
        tr("Invalid DUID '%1'; give it as hex bytes, such as 00:01:00:01:2a:2b:2c:2d:00:11:22:33:44:55").arg(duid));
}

bool DhcpdConfigModel::addFixedAddress6(const QString &list, const QModelIndex &host)
{
    // Called only for its check and its message: addValue() finds the block again from the index,
    // but is not told that it has to be a host.
    if (!placeFor(host, isHost, tr("Error adding fixed address. Can not add to '%1'")))
        return false;
    // The joined list is built before it is known to be valid. That does no harm, because
    // isAddressList() decides whether addValue() may write it.
    return addValue({QStringLiteral("fixed-address6"), listItems(list).join(QLatin1String(", "))}, host,
                    tr("Error adding fixed address. Can not add to '%1'"), isAddressList(list),
                    tr("Error adding fixed address. Invalid IP '%1'").arg(list));
}

bool DhcpdConfigModel::addFixedPrefix6(const QString &prefix, const QModelIndex &host)
{
    if (!placeFor(host, isHost, tr("Error adding fixed prefix. Can not add to '%1'")))
        return false;
    Prefix fixed;
    // `fixed` only receives the parsed prefix for the check; the typed text is what gets written.
    return addValue({QStringLiteral("fixed-prefix6"), prefix}, host,
                    tr("Error adding fixed prefix. Can not add to '%1'"), readPrefix(prefix, &fixed),
                    tr("Invalid IPv6 prefix '%1'; give it as 2001:db8::/64").arg(prefix));
}

bool DhcpdConfigModel::addAddressList6(const QString &option, const QString &list, const QModelIndex &parent,
                                       const QString &placeMessage)
{
    // Shared by the options whose value is an address list. `placeMessage` arrives with its %1
    // still open, for the keyword of the block that refuses.
    return addValue({QStringLiteral("option"), option, listItems(list).join(QLatin1String(", "))}, parent, placeMessage,
                    isAddressList(list), tr("Invalid one or more IP in list '%1'").arg(list));
}

bool DhcpdConfigModel::addNameServers6(const QString &list, const QModelIndex &parent)
{
    return addAddressList6(QStringLiteral("dhcp6.name-servers"), list, parent,
                           tr("Error adding DNS servers. Can not add to '%1'"));
}

bool DhcpdConfigModel::addSntpServers6(const QString &list, const QModelIndex &parent)
{
    return addAddressList6(QStringLiteral("dhcp6.sntp-servers"), list, parent,
                           tr("Error adding SNTP servers. Can not add to '%1'"));
}

bool DhcpdConfigModel::addDomainSearch6(const QString &list, const QModelIndex &parent)
{
    const QString quoted = quotedDomainList(list);
    // An empty `quoted` means that some name was invalid, so it doubles as the validity flag, and
    // the message shows the list as it was typed.
    return addValue({QStringLiteral("option"), QStringLiteral("dhcp6.domain-search"), quoted}, parent,
                    tr("Error adding domain search list. Can not add to '%1'"), !quoted.isEmpty(),
                    tr("Invalid domain name in list '%1'").arg(list));
}

bool DhcpdConfigModel::addInfoRefreshTime6(const QString &seconds, const QModelIndex &parent)
{
    return addValue({QStringLiteral("option"), QStringLiteral("dhcp6.info-refresh-time"), seconds}, parent,
                    tr("Error adding lease time. Can not add to '%1'"), ConfigText::isUnsigned32(seconds),
                    tr("Invalid time in seconds '%1'").arg(seconds));
}

bool DhcpdConfigModel::addPreferredLifetime(const QString &seconds, const QModelIndex &parent)
{
    // A statement of its own, without the `option` keyword, so the value is word 1 and not word 2
    // as in addInfoRefreshTime6(). edit6() asks valuePosition() for that reason.
    return addValue({QStringLiteral("preferred-lifetime"), seconds}, parent,
                    tr("Error adding lease time. Can not add to '%1'"), ConfigText::isUnsigned32(seconds),
                    tr("Invalid time in seconds '%1'").arg(seconds));
}

// Tries the kinds in turn. False with `handled` true is a refusal already reported; false with
// `handled` false means that the caller should try other kinds. Success only replaces words in the
// node, so announcing the change is left to the caller.
bool DhcpdConfigModel::edit6(DhcpdConfigStatement *node, const QString &text, bool *handled)
{
    *handled = true;
    Prefix prefix;
    if (node->isSubnet6()) {
        if (!readPrefix(text, &prefix))
            return refuse(tr("Error editing subnet. Invalid subnet '%1'").arg(text));
        // A new prefix must not leave the subnet's own range6 statements behind: changing
        // 2001:db8:0:1::/64 to 2001:db8:0:2::/64 is refused while a range6 starting at
        // 2001:db8:0:1::10 stands in it. This runs before replaceValue(), so a refusal changes
        // nothing.
        for (int row = 0; row < node->childCount(); ++row) {
            const DhcpdConfigStatement *child = node->child(row);
            Q_IPV6ADDR address;
            Prefix range;
            // Word 1 of a range6 is either its first address or a prefix with a length. It is
            // tried as an address first and read as a prefix when that fails. Children of other
            // kinds, prefix6 among them, do not restrict the edit.
            const bool inside = !child->isRange6()
                || (ConfigText::parseIpv6Address(child->word(1), &address)
                        ? prefix.holds(address)
                        : readPrefix(child->word(1), &range) && prefix.holds(range));
            if (!inside)
                return refuse(
                    tr("Error editing subnet. '%1' would lie outside subnet '%2'").arg(child->joinedWords(), text));
        }
        replaceValue(node, 1, text);
        return true;
    }
    if (node->isRange6()) {
        // Skipping empty parts makes repeated blanks harmless; the value is put together again
        // with single blanks.
        const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QModelIndex owner = index(node->parent());
        // Checked as a new range would be, then put in the place of this one.
        const bool prefixForm = parts.size() == 1 || (parts.size() == 2 && parts.at(1) == QLatin1String("temporary"));
        Prefix network;
        Q_IPV6ADDR first;
        Q_IPV6ADDR last;
        if (!subnet6Network(enclosingSubnet6(node->parent()), &network))
            return refuse(tr("Error editing range. Can not edit range in '%1'").arg(owner.data().toString()));
        // The size tests guard the at() calls. An empty text gives no parts, so it is not the
        // prefix form, fails the test for two parts and is refused without any element being read.
        const bool valid = prefixForm ? readPrefix(parts.at(0), &prefix) && network.holds(prefix)
                                      : parts.size() == 2 && ConfigText::parseIpv6Address(parts.at(0), &first)
                && ConfigText::parseIpv6Address(parts.at(1), &last) && network.holds(first) && network.holds(last);
        if (!valid)
            return refuse(tr("Error editing range. Invalid range '%1'").arg(text));
        replaceValue(node, 1, parts.join(QLatin1Char(' ')));
        return true;
    }
    if (node->isPrefix6()) {
        const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int bits = -1;
        // The order of the operands matters: the size test protects the at() calls, and
        // isPrefixLength() sets `bits` before the two prefixes are built from it. `prefix` is
        // overwritten by the second read, since only validity counts.
        const bool valid = parts.size() == 3 && isPrefixLength(parts.at(2), &bits)
            && readPrefix(parts.at(0) + QLatin1Char('/') + QString::number(bits), &prefix)
            && readPrefix(parts.at(1) + QLatin1Char('/') + QString::number(bits), &prefix);
        if (!valid)
            return refuse(
                tr("Error editing delegated prefixes. Invalid value '%1'; give it as FIRST LAST /LENGTH").arg(text));
        // Writes the slash whether or not it was typed: an edit ending in "56" is stored with
        // "/56", the form addPrefix6() writes.
        replaceValue(node, 1, parts.mid(0, 2).join(QLatin1Char(' ')) + QLatin1String(" /") + QString::number(bits));
        return true;
    }
    if (node->isFixedAddress6() || node->isNameServers6() || node->isSntpServers6()) {
        if (!isAddressList(text))
            return refuse(tr("Invalid one or more IP in list '%1'").arg(text));
        // The position differs by kind: the list is word 1 of a fixed-address6, but word 2 of an
        // option, after `option` and its name.
        replaceValue(node, node->valuePosition(), listItems(text).join(QLatin1String(", ")));
        return true;
    }
    if (node->isFixedPrefix6()) {
        if (!readPrefix(text, &prefix))
            return refuse(tr("Invalid IPv6 prefix '%1'; give it as 2001:db8::/64").arg(text));
        replaceValue(node, 1, text);
        return true;
    }
    if (node->isClientIdentifier()) {
        const QString word = ConfigText::duidWord(text);
        if (word.isNull())
            return refuse(
                tr("Invalid DUID '%1'; give it as hex bytes, such as 00:01:00:01:2a:2b:2c:2d:00:11:22:33:44:55")
                    .arg(text));
        // Word 3, because `host-identifier option dhcp6.client-id` takes up words 0 to 2. The
        // normalised form is stored, as when the statement is added.
        replaceValue(node, 3, word);
        return true;
    }
    if (node->isDomainSearch6()) {
        const QString quoted = quotedDomainList(text);
        if (quoted.isEmpty())
            return refuse(tr("Invalid domain name in list '%1'").arg(text));
        replaceValue(node, 2, quoted);
        return true;
    }
    if (node->isInfoRefreshTime6() || node->isPreferredLifetime()) {
        if (!ConfigText::isUnsigned32(text))
            return refuse(tr("Invalid time in seconds '%1'").arg(text));
        replaceValue(node, node->valuePosition(), text);
        return true;
    }
    *handled = false;
    return false;
}

bool DhcpdConfigModel::create(const QString &path, const QByteArray &bytes)
{
    // exists() follows links and gives false for one whose target is missing, so the link itself
    // is tested as well. Otherwise a dangling link would pass as a free path.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return refuse(tr("%1 exists already.").arg(path));
    SafeFileWriter writer(path);
    // The mode has to be set before write(), which makes the file. Neither the tree nor the path
    // of the main file is touched here, so showing the new file takes a separate read.
    writer.setNewFileMode(0644);
    if (!writer.write(bytes))
        return refuse(tr("Unable to open file '%1' for write").arg(path) + QLatin1Char('\n') + writer.errorString());
    return true;
}

QByteArray DhcpdConfigModel::skeleton6()
{
    // Only the two lifetimes are set, with no subnet6 yet. An address stays preferred for 27000 s
    // (7.5 hours) of a 43200 s (12 hour) lease; keep the first below the second when changing
    // either.
    return QByteArrayLiteral("# The DHCPv6 server's configuration (dhcpd -6).\n"
                             "\n"
                             "default-lease-time 43200;\n"
                             "preferred-lifetime 27000;\n");
}
