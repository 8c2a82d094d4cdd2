/*
 * Carries the values of dhcpd's standard options over to Kea. find() gives an option's Kea name
 * and its Kind, and convert() checks a value against that Kind and writes it in Kea's text form,
 * or gives a reason why it cannot. split() and unquote() take apart dhcpd's lists and quoted
 * texts; the code for self-defined options uses them too, so a change to them reaches both. Apart
 * from the name table, built once on first use, no state is kept between calls.
 */
#include "kea/keaoptiontable.h"

#include "config/configtext.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// One row of the table: how an option is called on either side and which check its value gets in
// convert().
struct Entry
{
    // Has to be lower case, since find() lowers the name it is asked for.
    const char *dhcpdName;
    // Differs from dhcpd's name in rows such as "bootfile-name", which Kea calls "boot-file-name";
    // always write this one to Kea.
    const char *keaName;
    KeaOptionTable::Kind kind;
};

// dhcpd's names come first; they differ from Kea's only in a few places.
const Entry Entries[] = {
    {"time-offset", "time-offset", KeaOptionTable::Int32},
    {"routers", "routers", KeaOptionTable::AddressList},
    {"time-servers", "time-servers", KeaOptionTable::AddressList},
    {"ien116-name-servers", "name-servers", KeaOptionTable::AddressList},
    {"domain-name-servers", "domain-name-servers", KeaOptionTable::AddressList},
    {"log-servers", "log-servers", KeaOptionTable::AddressList},
    {"cookie-servers", "cookie-servers", KeaOptionTable::AddressList},
    {"lpr-servers", "lpr-servers", KeaOptionTable::AddressList},
    {"impress-servers", "impress-servers", KeaOptionTable::AddressList},
    {"resource-location-servers", "resource-location-servers", KeaOptionTable::AddressList},
    {"boot-size", "boot-size", KeaOptionTable::Uint16},
    {"merit-dump", "merit-dump", KeaOptionTable::Text},
    {"domain-name", "domain-name", KeaOptionTable::Fqdn},
    {"swap-server", "swap-server", KeaOptionTable::Address},
    {"root-path", "root-path", KeaOptionTable::Text},
    {"extensions-path", "extensions-path", KeaOptionTable::Text},
    {"ip-forwarding", "ip-forwarding", KeaOptionTable::Boolean},
    {"non-local-source-routing", "non-local-source-routing", KeaOptionTable::Boolean},
    {"max-dgram-reassembly", "max-dgram-reassembly", KeaOptionTable::Uint16},
    {"default-ip-ttl", "default-ip-ttl", KeaOptionTable::Uint8},
    {"path-mtu-aging-timeout", "path-mtu-aging-timeout", KeaOptionTable::Uint32},
    {"path-mtu-plateau-table", "path-mtu-plateau-table", KeaOptionTable::Uint16List},
    {"interface-mtu", "interface-mtu", KeaOptionTable::Uint16},
    {"all-subnets-local", "all-subnets-local", KeaOptionTable::Boolean},
    {"broadcast-address", "broadcast-address", KeaOptionTable::Address},
    {"perform-mask-discovery", "perform-mask-discovery", KeaOptionTable::Boolean},
    {"mask-supplier", "mask-supplier", KeaOptionTable::Boolean},
    {"router-discovery", "router-discovery", KeaOptionTable::Boolean},
    {"router-solicitation-address", "router-solicitation-address", KeaOptionTable::Address},
    {"trailer-encapsulation", "trailer-encapsulation", KeaOptionTable::Boolean},
    {"arp-cache-timeout", "arp-cache-timeout", KeaOptionTable::Uint32},
    {"ieee802-3-encapsulation", "ieee802-3-encapsulation", KeaOptionTable::Boolean},
    {"default-tcp-ttl", "default-tcp-ttl", KeaOptionTable::Uint8},
    {"tcp-keepalive-interval", "tcp-keepalive-interval", KeaOptionTable::Uint32},
    {"tcp-keepalive-garbage", "tcp-keepalive-garbage", KeaOptionTable::Boolean},
    {"nis-domain", "nis-domain", KeaOptionTable::Text},
    {"nis-servers", "nis-servers", KeaOptionTable::AddressList},
    {"ntp-servers", "ntp-servers", KeaOptionTable::AddressList},
    {"netbios-name-servers", "netbios-name-servers", KeaOptionTable::AddressList},
    {"netbios-dd-server", "netbios-dd-server", KeaOptionTable::AddressList},
    {"netbios-node-type", "netbios-node-type", KeaOptionTable::Uint8},
    {"netbios-scope", "netbios-scope", KeaOptionTable::Text},
    {"font-servers", "font-servers", KeaOptionTable::AddressList},
    {"x-display-manager", "x-display-manager", KeaOptionTable::AddressList},
    {"subnet-mask", "subnet-mask", KeaOptionTable::Address},
    {"dhcp-message", "dhcp-message", KeaOptionTable::Text},
    {"dhcp-max-message-size", "dhcp-max-message-size", KeaOptionTable::Uint16},
    {"vendor-class-identifier", "vendor-class-identifier", KeaOptionTable::Text},
    {"nwip-domain", "nwip-domain-name", KeaOptionTable::Text},
    {"nisplus-domain", "nisplus-domain-name", KeaOptionTable::Text},
    {"nisplus-servers", "nisplus-servers", KeaOptionTable::AddressList},
    {"tftp-server-name", "tftp-server-name", KeaOptionTable::Text},
    {"bootfile-name", "boot-file-name", KeaOptionTable::Text},
    {"mobile-ip-home-agent", "mobile-ip-home-agent", KeaOptionTable::AddressList},
    {"smtp-server", "smtp-server", KeaOptionTable::AddressList},
    {"pop-server", "pop-server", KeaOptionTable::AddressList},
    {"nntp-server", "nntp-server", KeaOptionTable::AddressList},
    {"www-server", "www-server", KeaOptionTable::AddressList},
    {"finger-server", "finger-server", KeaOptionTable::AddressList},
    {"irc-server", "irc-server", KeaOptionTable::AddressList},
    {"streettalk-server", "streettalk-server", KeaOptionTable::AddressList},
    {"streettalk-directory-assistance-server", "streettalk-directory-assistance-server", KeaOptionTable::AddressList},
    {"nds-servers", "nds-server", KeaOptionTable::AddressList},
    {"nds-tree-name", "nds-tree-name", KeaOptionTable::Text},
    {"nds-context", "nds-context", KeaOptionTable::Text},
    {"uap-servers", "uap-servers", KeaOptionTable::Text},
    {"pcode", "pcode", KeaOptionTable::Text},
    {"tcode", "tcode", KeaOptionTable::Text},
    {"v6-only-preferred", "v6-only-preferred", KeaOptionTable::Uint32},
    {"netinfo-server-address", "netinfo-server-address", KeaOptionTable::AddressList},
    {"netinfo-server-tag", "netinfo-server-tag", KeaOptionTable::Text},
    {"default-url", "v4-captive-portal", KeaOptionTable::Text},
    {"auto-config", "auto-config", KeaOptionTable::Uint8},
    {"name-service-search", "name-service-search", KeaOptionTable::Uint16List},
    {"domain-search", "domain-search", KeaOptionTable::FqdnList},
    {"pana-agent", "pana-agent", KeaOptionTable::AddressList},
    {"capwap-ac-v4", "capwap-ac-v4", KeaOptionTable::AddressList},
    {"sip-ua-cs-domains", "sip-ua-cs-domains", KeaOptionTable::FqdnList},
    {"static-routes", "static-routes", KeaOptionTable::AddressList},
};

// Turns the rows into a hash by dhcpd's name. A name listed twice would keep its last row, because
// insert() replaces.
const QHash<QString, KeaOptionTable::Option> &table()
{
    static const QHash<QString, KeaOptionTable::Option> byName = [] {
        QHash<QString, KeaOptionTable::Option> names;
        for (const Entry &entry : Entries)
            names.insert(QLatin1String(entry.dhcpdName), {QLatin1String(entry.keaName), entry.kind});
        return names;
    }();
    return byName;
}

// Kea's fqdn: labels of letters, digits, '-' and '_', an optional final dot.
const QRegularExpression FqdnPattern(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?"
                                                    "(\\.[A-Za-z0-9_]([A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?)*\\.?$"));

// Both limits are allowed values. The number is written anew, so "007" comes out as "7"; hex forms
// such as "0x10" fail in base 10.
bool number(const QString &text, qint64 low, qint64 high, QString *data)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || value < low || value > high)
        return false;
    *data = QString::number(value);
    return true;
}

} // namespace

// Ignores case. A name without a row gives a default-constructed Option, not an error.
KeaOptionTable::Option KeaOptionTable::find(const QString &dhcpdName)
{
    return table().value(dhcpdName.toLower());
}

// Separators inside double quotes do not split: "a,b", c gives two items at commas, the first
// still with its quotes. There is at least one item even for an empty value, and two separators in
// a row give an empty item between them.
QStringList KeaOptionTable::split(const QString &value, QChar separator)
{
    QStringList list;
    QString current;
    bool quoted = false;
    for (const QChar c : value) {
        // The quote only toggles the state and is still added to the item below, because unquote()
        // needs it to tell a text from a bare word.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == separator && !quoted) {
            list.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    // The last item has no separator after it and is added here; after an unclosed quote it holds
    // all the rest.
    list.append(current.trimmed());
    return list;
}

// Leaves *text untouched when it returns false. An empty pair of quotes is valid and gives an
// empty text.
bool KeaOptionTable::unquote(const QString &item, QString *text)
{
    // The length test keeps out a lone quote, which would otherwise count as both the opening and
    // the closing one.
    if (item.size() < 2 || !item.startsWith(QLatin1Char('"')) || !item.endsWith(QLatin1Char('"')))
        return false;
    const QString inner = item.mid(1, item.size() - 2);
    // dhcpd's escapes (\" \\ \ooo) have no plain Kea text form.
    if (inner.contains(QLatin1Char('"')) || inner.contains(QLatin1Char('\\')))
        return false;
    *text = inner;
    return true;
}

// Sets *data only on success and *reason only on failure. Cases that break out of the switch share
// the general reason at the end, while those that can name the bad item return with their own.
bool KeaOptionTable::convert(Kind kind, const QString &value, QString *data, QString *reason)
{
    const QStringList list = items(value);
    const bool single = list.size() == 1;
    QStringList out;
    switch (kind) {
    case Unknown:
        break;
    case Address:
    case AddressList:
        // The single and the list kind share one loop and differ only here: two addresses are fine
        // for routers but not for broadcast-address.
        if (kind == Address && !single)
            break;
        for (const QString &item : list) {
            if (!ConfigText::isIpv4Address(item)) {
                *reason = tr("Kea needs an IPv4 address here, not \"%1\"").arg(item);
                return false;
            }
            out.append(item);
        }
        *data = out.join(QLatin1String(", "));
        return true;
    case Text: {
        QString text;
        // A comma within the quotes does not split the value, so such a text still counts as one
        // item and gets its comma escaped below.
        if (!single || !unquote(list.first(), &text)) {
            *reason = tr("only a plain quoted text can be carried");
            return false;
        }
        // A comma would split Kea's value into fields.
        *data = text.replace(QLatin1Char(','), QLatin1String("\\,"));
        return true;
    }
    case Fqdn:
    case FqdnList:
        if (kind == Fqdn && !single)
            break;
        for (const QString &item : list) {
            QString name;
            // The quotes come off first, as the pattern covers the bare name. A label has 1 to 63
            // characters (1 + 61 + 1) and neither starts nor ends with '-': "example.com." passes,
            // "-a.com" does not.
            if (!unquote(item, &name) || !FqdnPattern.match(name).hasMatch()) {
                *reason = tr("Kea needs domain names here, not %1").arg(item);
                return false;
            }
            out.append(name);
        }
        *data = out.join(QLatin1String(", "));
        return true;
    case Uint8:
    case Uint16:
    case Uint32:
    case Int32:
    case Uint16List:
    case ByteList: {
        qint64 low = 0;
        // Kinds not named here get 65535, the limit for Uint16 and Uint16List. Int32 passes
        // through with it too and has both limits replaced just below.
        qint64 high = kind == Uint8 || kind == ByteList ? 255 : kind == Uint32 ? 4294967295LL : 65535;
        if (kind == Int32) {
            low = -2147483648LL;
            high = 2147483647LL;
        }
        // Several numbers for a single-number kind end in the general reason, as no one item is at
        // fault.
        if (!single && kind != Uint16List && kind != ByteList)
            break;
        for (const QString &item : list) {
            QString text;
            if (!number(item, low, high, &text)) {
                *reason = tr("Kea needs numbers from %1 to %2 here, not \"%3\"").arg(low).arg(high).arg(item);
                return false;
            }
            out.append(text);
        }
        *data = out.join(QLatin1String(", "));
        return true;
    }
    case Boolean: {
        // Read before the count is checked, so items() must give at least one entry.
        const QString word = list.first().toLower();
        // dhcpd's on and off become the true and false that Kea reads, in any case of letters.
        if (single && (word == QLatin1String("on") || word == QLatin1String("true"))) {
            *data = QStringLiteral("true");
            return true;
        }
        if (single && (word == QLatin1String("off") || word == QLatin1String("false"))) {
            *data = QStringLiteral("false");
            return true;
        }
        break;
    }
    }
    *reason = tr("the value cannot be read as this option's type");
    return false;
}
