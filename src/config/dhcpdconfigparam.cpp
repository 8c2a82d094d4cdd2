#include "config/dhcpdconfigparam.h"

#include "config/dhcpdconfigdeclaration.h"

DhcpdConfigParam::DhcpdConfigParam(const QStringList &words, DhcpdConfigDeclaration *parent)
    : DhcpdConfigStatement(words, parent)
{
}

void DhcpdConfigParam::removeChild(DhcpdConfigStatement *)
{
}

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
    const auto &list = owner->params();
    if (position >= 0 && position < list.size() && list.at(position) == this)
        return position;
    return list.indexOf(const_cast<DhcpdConfigParam *>(this));
}

QString DhcpdConfigParam::text(int column) const
{
    if (column == 0) {
        if (isOption()) {
            if (isRouters())
                return tr("Gateways");
            if (isDomainNameServers())
                return tr("DNS servers");
            if (isDomainName())
                return tr("Domain name");
            if (isNtpServers())
                return tr("NTP servers");
            if (isMsClasslessStaticRoutes())
                return tr("Static route MS");
            if (isClasslessStaticRoutes())
                return tr("Static route");
            return word(1);
        }
        if (isHardwareEthernet())
            return tr("MAC address");
        if (isMaxLeaseTime())
            return tr("Max lease time");
        if (isDefaultLeaseTime())
            return tr("Default lease time");
        if (isKey())
            return tr("Key");
        if (isAlgorithm())
            return tr("Key generation algorithm");
        if (isSecret())
            return tr("Generated secret");
        if (isPrimary())
            return tr("Master DNS Server");
        return word(0);
    }
    if (column == 1) {
        if (isLeaseTime())
            return timeText(word(1));
        const int first = valuePosition();
        const int last = wordCount() - 1;
        if (last < first)
            return word(last);
        return words().mid(first).join(QLatin1Char(' '));
    }
    return word(column);
}
