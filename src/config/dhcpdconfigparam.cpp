/*
 * Implements the statement without children: it answers the child interface as empty, finds its
 * row through its owner and turns its words into the text of each column. Column 0 is a label,
 * column 1 the value, and later columns give the bare word at that index.
 */
#include "config/dhcpdconfigparam.h"

#include "config/dhcpdconfigdeclaration.h"

DhcpdConfigParam::DhcpdConfigParam(const QStringList &words, DhcpdConfigDeclaration *parent)
    : DhcpdConfigStatement(words, parent)
{
}

// The reader builds statements this way, from offsets into the bytes held by `file` instead of
// copied words. It passes a span whose end is still -1 and sets the end once the statement's line
// is finished.
DhcpdConfigParam::DhcpdConfigParam(DhcpdConfigDeclaration *parent, const DhcpdConfigDeclaration *file, const Span &span)
    : DhcpdConfigStatement(parent, file, span)
{
}

void DhcpdConfigParam::removeChild(DhcpdConfigStatement *) { }

// False tells the caller that nothing was removed, whatever range it asked for.
bool DhcpdConfigParam::removeChildren(int, int)
{
    return false;
}

DhcpdConfigStatement *DhcpdConfigParam::child(int) const
{
    return nullptr;
}

int DhcpdConfigParam::childCount() const
{
    return 0;
}

int DhcpdConfigParam::row() const
{
    const DhcpdConfigDeclaration *owner = parent();
    if (!owner)
        return 0;
    // The search is bounded by paramCount, so the owner has to keep its parameters ahead of its
    // other children.
    return owner->rowOf(this, 0, owner->paramCount);
}

QString DhcpdConfigParam::text(int column) const
{
    // Labels follow the block: in a failover peer, `primary;` is a role.
    if (isFailoverRole() && column < 2)
        return column == 0 ? QCoreApplication::translate("DhcpdConfigParam", "Role of this server") : keyword();
    if (column == 0) {
        // QT_TRANSLATE_NOOP only marks the labels for translation and leaves them as they are, so
        // the table can be static. Their context has to match the one handed to labelOf().
        static const KindLabel labels[] = {
            {&DhcpdConfigStatement::isRouters, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Gateways")},
            {&DhcpdConfigStatement::isDomainNameServers, QT_TRANSLATE_NOOP("DhcpdConfigParam", "DNS servers")},
            {&DhcpdConfigStatement::isDomainName, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Domain name")},
            {&DhcpdConfigStatement::isNtpServers, QT_TRANSLATE_NOOP("DhcpdConfigParam", "NTP servers")},
            {&DhcpdConfigStatement::isMsClasslessStaticRoutes,
             QT_TRANSLATE_NOOP("DhcpdConfigParam", "Static route MS")},
            {&DhcpdConfigStatement::isClasslessStaticRoutes, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Static route")},
            {&DhcpdConfigStatement::isHardwareEthernet, QT_TRANSLATE_NOOP("DhcpdConfigParam", "MAC address")},
            {&DhcpdConfigStatement::isMaxLeaseTime, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Max lease time")},
            {&DhcpdConfigStatement::isDefaultLeaseTime, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Default lease time")},
            {&DhcpdConfigStatement::isKey, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Key")},
            {&DhcpdConfigStatement::isAlgorithm, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Key generation algorithm")},
            {&DhcpdConfigStatement::isSecret, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Generated secret")},
            {&DhcpdConfigStatement::isPrimary, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Master DNS Server")},
            {&DhcpdConfigStatement::isRange6, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Range")},
            {&DhcpdConfigStatement::isPrefix6, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Delegated prefixes")},
            {&DhcpdConfigStatement::isFixedAddress6, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Fixed address")},
            {&DhcpdConfigStatement::isFixedPrefix6, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Fixed prefix")},
            {&DhcpdConfigStatement::isClientIdentifier, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Client DUID")},
            {&DhcpdConfigStatement::isNameServers6, QT_TRANSLATE_NOOP("DhcpdConfigParam", "DNS servers")},
            {&DhcpdConfigStatement::isDomainSearch6, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Domain search list")},
            {&DhcpdConfigStatement::isSntpServers6, QT_TRANSLATE_NOOP("DhcpdConfigParam", "SNTP servers")},
            {&DhcpdConfigStatement::isInfoRefreshTime6,
             QT_TRANSLATE_NOOP("DhcpdConfigParam", "Information refresh time")},
            {&DhcpdConfigStatement::isPreferredLifetime, QT_TRANSLATE_NOOP("DhcpdConfigParam", "Preferred lifetime")},
        };
        const QString label = labelOf(labels, "DhcpdConfigParam");
        return !label.isNull() ? label : word(isOption() ? 1 : 0);
    }
    if (column == 1) {
        if (isLeaseTime())
            return timeText(word(1));
        const int first = valuePosition();
        const int last = wordCount() - 1;
        // With no value after the name, the last word stands in for it, so the column is not left
        // blank.
        if (last < first)
            return word(last);
        // If the value begins at word 2 of four, words 2 and 3 are joined by one space, whatever
        // spacing the file had.
        return words().mid(first).join(QLatin1Char(' '));
    }
    return word(column);
}
