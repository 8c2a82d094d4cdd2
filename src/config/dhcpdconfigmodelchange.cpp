// What the last change of the tree was, in words the undo and redo commands show.
#include "config/dhcpdconfigmodel.h"

#include "config/dhcpdconfigstatement.h"

namespace {

// Longer names are cut: the text stands in a menu.
const int MaxNameLength = 40;

using KindTest = bool (DhcpdConfigStatement::*)() const;

// Pairs a test on a statement with the word shown when that test holds. The text is only marked
// for translation here; kindName translates it at lookup, so a language chosen later still takes
// effect.
struct KindName
{
    KindTest kind;
    const char *text;
};

} // namespace

// Tries the table for declarations or the one for params, and the first entry whose test holds
// gives the name. An entry placed earlier therefore wins when two tests hold for one statement.
QString DhcpdConfigModel::kindName(const DhcpdConfigStatement *node)
{
    static const KindName declarations[] = {
        {&DhcpdConfigStatement::isSubnet, QT_TR_NOOP("subnet")},
        {&DhcpdConfigStatement::isSharedNetwork, QT_TR_NOOP("shared network")},
        {&DhcpdConfigStatement::isHost, QT_TR_NOOP("host")},
        {&DhcpdConfigStatement::isRange, QT_TR_NOOP("range")},
        {&DhcpdConfigStatement::isFixedAddress, QT_TR_NOOP("fixed address")},
        {&DhcpdConfigStatement::isGroup, QT_TR_NOOP("group")},
        {&DhcpdConfigStatement::isZone, QT_TR_NOOP("zone")},
        {&DhcpdConfigStatement::isKey, QT_TR_NOOP("key")},
    };
    static const KindName params[] = {
        {&DhcpdConfigStatement::isRouters, QT_TR_NOOP("gateways")},
        {&DhcpdConfigStatement::isDomainNameServers, QT_TR_NOOP("DNS servers")},
        {&DhcpdConfigStatement::isNtpServers, QT_TR_NOOP("NTP servers")},
        {&DhcpdConfigStatement::isDomainName, QT_TR_NOOP("domain name")},
        {&DhcpdConfigStatement::isOptionDefinition, QT_TR_NOOP("option definition")},
        {&DhcpdConfigStatement::isMsClasslessStaticRoutes, QT_TR_NOOP("static route MS")},
        {&DhcpdConfigStatement::isClasslessStaticRoutes, QT_TR_NOOP("static route")},
        {&DhcpdConfigStatement::isHardwareEthernet, QT_TR_NOOP("MAC address")},
        {&DhcpdConfigStatement::isDefaultLeaseTime, QT_TR_NOOP("default lease time")},
        {&DhcpdConfigStatement::isMaxLeaseTime, QT_TR_NOOP("max lease time")},
    };
    // Generic because the two tables are arrays of different lengths, and the range loop needs the
    // real array type.
    const auto nameOf = [node](const auto &table) {
        for (const KindName &entry : table) {
            if ((node->*entry.kind)())
                return tr(entry.text);
        }
        // An empty name means no entry matched and sends the caller to the keyword below.
        return QString();
    };
    const QString name = node->isDeclaration() ? nameOf(declarations) : nameOf(params);
    if (!name.isEmpty())
        return name;
    // Any other statement is named as the file names it.
    return node->isOption() ? node->word(0) + QLatin1Char(' ') + node->word(1) : node->keyword();
}

void DhcpdConfigModel::describeChange(Change change, const DhcpdConfigStatement *node)
{
    // Without a statement there is nothing to describe, so the text of an earlier change is
    // dropped.
    if (!node) {
        lastChange.clear();
        return;
    }
    const QString kind = kindName(node);
    // Subnets and ranges are told apart by their addresses, so these two show the value where
    // other declarations show the name.
    QString name = node->isDeclaration() && !node->isSubnet() && !node->isRange() ? node->name() : node->value();
    // For a definition, word 1 is the name of the option being defined.
    if (node->isOptionDefinition())
        name = node->word(1);
    // The text sets its own quotes around the name, so those from the file would double them.
    name.remove(QLatin1Char('"'));
    // A name of 41 characters becomes its first 39 and an ellipsis, 40 in all.
    if (name.size() > MaxNameLength)
        name = name.left(MaxNameLength - 1) + QChar(0x2026);
    // Indexed by the number of the Change value, so both arrays must keep the order add, edit,
    // remove of that enum.
    static const char *const named[] = {QT_TR_NOOP("add %1 '%2'"), QT_TR_NOOP("edit %1 '%2'"),
                                        QT_TR_NOOP("remove %1 '%2'")};
    static const char *const plain[] = {QT_TR_NOOP("add %1"), QT_TR_NOOP("edit %1"), QT_TR_NOOP("remove %1")};
    const int which = int(change);
    // Both values go into one arg() call, so a "%1" inside a name is not taken for a placeholder.
    lastChange = name.isEmpty() ? tr(plain[which]).arg(kind) : tr(named[which]).arg(kind, name);
}
