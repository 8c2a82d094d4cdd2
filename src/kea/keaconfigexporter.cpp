#include "kea/keaconfigexporter.h"

#include "config/configtext.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigparam.h"
#include "kea/keaoptiontable.h"

#include <QHostAddress>

#include <algorithm>
#include <cctype>

namespace {

// dhcpd's own defaults, which Kea does not share.
const qint64 DhcpdDefaultLeaseTime = 43200;
const qint64 DhcpdMaxLeaseTime = 86400;
// Deeper nesting is no configuration dhcpd accepts; it only guards the stack.
const int MaxDepth = 64;
// A note shows the start of a longer statement.
const int NoteTextLimit = 200;

const QString RouteOptionNames[2] = {QStringLiteral("rfc3442-classless-static-routes"),
                                     QStringLiteral("ms-classless-static-routes")};
const int RouteOptionCodes[2] = {121, 249};

bool is(const QString &word, const char *keyword)
{
    return DhcpdConfigStatement::sameKeyword(word, QLatin1String(keyword));
}

// The words of a statement without the blank padding of short statements.
QStringList wordsOf(const DhcpdConfigStatement *statement)
{
    QStringList words = statement->words();
    words.removeAll(QString());
    return words;
}

QString valueOf(const DhcpdConfigStatement *statement, int from)
{
    return wordsOf(statement).mid(from).join(QLatin1Char(' '));
}

QString plainText(const QString &word)
{
    QString text;
    return KeaOptionTable::unquote(word, &text) ? text : word;
}

// Kea reads addresses without leading zeros only, and the exporter writes
// the texts it was given.
bool parseAddress(const QString &text, quint32 *address)
{
    return ConfigText::parseIpv4Address(text, address);
}

QString addressText(quint32 address)
{
    return QHostAddress(address).toString();
}

// Colon-separated hex bytes as Kea writes them ("0:0:c0" -> "00:00:c0"); empty when malformed.
// Written out by hand: a configuration holds one per host.
QString hexBytes(const QString &text, int maxBytes)
{
    QString out;
    out.reserve(text.size() * 2);
    int digits = 0;
    int bytes = 1;
    for (const QChar c : text) {
        if (c == QLatin1Char(':')) {
            if (digits == 0 || ++bytes > maxBytes)
                return QString();
            if (digits == 1)
                out.insert(out.size() - 1, QLatin1Char('0'));
            out += c;
            digits = 0;
            continue;
        }
        if (c.unicode() > 0x7f || !isxdigit(c.unicode()) || ++digits > 2)
            return QString();
        out += c.toLower();
    }
    if (digits == 0)
        return QString();
    if (digits == 1)
        out.insert(out.size() - 1, QLatin1Char('0'));
    return out;
}

// A client identifier as dhcpd takes it (hex bytes or a quoted text) in Kea's hex form.
QString clientId(const QString &value)
{
    QString text;
    if (!KeaOptionTable::unquote(value, &text))
        return hexBytes(value, 255);
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty() || bytes.size() > 255)
        return QString();
    QStringList hex;
    for (const char byte : bytes)
        hex.append(QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0')));
    return hex.join(QLatin1Char(':'));
}

QString statementText(const DhcpdConfigStatement *statement)
{
    QString text = wordsOf(statement).join(QLatin1Char(' '));
    const auto *declaration = statement->isDeclaration() ? static_cast<const DhcpdConfigDeclaration *>(statement)
                                                         : nullptr;
    text += declaration && !declaration->isOneLine() ? QStringLiteral(" { \u2026 }") : QStringLiteral(";");
    if (text.size() > NoteTextLimit)
        text = text.left(NoteTextLimit) + QChar(0x2026);
    return text;
}

} // namespace

// dhcpd caps a lease at max-lease-time and then raises it to min-lease-time;
// Kea wants min <= valid <= max at every scope.
KeaConfigExporter::LeaseTimes KeaConfigExporter::effectiveTimes(LeaseTimes times, const LeaseTimes &outer)
{
    times.inherit(outer);
    times.maxTime = std::max(times.maxTime, times.minTime);
    times.defaultTime = std::min(std::max(times.defaultTime, times.minTime), times.maxTime);
    return times;
}

// All three when they differ from the enclosing scope's: Kea checks each
// scope's values against the ones it inherits.
void KeaConfigExporter::putTimes(QJsonObject &object, const LeaseTimes &times, const LeaseTimes &outer)
{
    if (times.defaultTime == outer.defaultTime && times.minTime == outer.minTime && times.maxTime == outer.maxTime)
        return;
    object.insert(QStringLiteral("valid-lifetime"), double(times.defaultTime));
    object.insert(QStringLiteral("min-valid-lifetime"), double(times.minTime));
    object.insert(QStringLiteral("max-valid-lifetime"), double(times.maxTime));
}

void KeaConfigExporter::LeaseTimes::inherit(const LeaseTimes &outer)
{
    if (defaultTime < 0)
        defaultTime = outer.defaultTime;
    if (minTime < 0)
        minTime = outer.minTime;
    if (maxTime < 0)
        maxTime = outer.maxTime;
}

void KeaConfigExporter::Settings::inherit(const Settings &outer)
{
    for (auto it = outer.options.cbegin(); it != outer.options.cend(); ++it) {
        if (!options.contains(it.key()))
            options.insert(it.key(), it.value());
    }
    for (auto it = outer.parameters.constBegin(); it != outer.parameters.constEnd(); ++it) {
        if (!parameters.contains(it.key()))
            parameters.insert(it.key(), it.value());
    }
    times.inherit(outer.times);
    hostDeclNames = hostDeclNames || outer.hostDeclNames;
}

KeaConfigExporter::KeaConfigExporter(const DhcpdConfigDeclaration *top, LineOf lineOf)
    : top(top)
    , lineOf(std::move(lineOf))
{
}

QJsonObject KeaConfigExporter::run()
{
    walk(top, GlobalScope, global, 0);

    sortedSubnets.clear();
    for (int i = 0; i < subnets.size(); ++i)
        sortedSubnets.append(i);
    std::sort(sortedSubnets.begin(), sortedSubnets.end(),
              [this](int a, int b) { return subnets.at(a).network < subnets.at(b).network; });

    placeRanges();
    for (const Host &host : qAsConst(hosts))
        placeHost(host);

    // In file order; statements without a known line last.
    std::stable_sort(noteList.begin(), noteList.end(), [](const KeaExportNote &a, const KeaExportNote &b) {
        return (a.line > 0 ? a.line : INT_MAX) < (b.line > 0 ? b.line : INT_MAX);
    });
    return {{QStringLiteral("Dhcp4"), buildGlobal()}};
}

quint32 KeaConfigExporter::subnetIdOf(quint32 address) const
{
    const int index = subnetIndexOf(address);
    return index < 0 ? 0 : subnets.at(index).id;
}

int KeaConfigExporter::subnetIndexOf(quint32 address) const
{
    auto after = std::upper_bound(sortedSubnets.cbegin(), sortedSubnets.cend(), address,
                                  [this](quint32 value, int index) { return value < subnets.at(index).network; });
    if (after == sortedSubnets.cbegin())
        return -1;
    const int index = *(after - 1);
    return address <= subnets.at(index).last ? index : -1;
}

void KeaConfigExporter::note(const DhcpdConfigStatement *statement, const QString &reason)
{
    noteList.append({lineOf ? lineOf(statement) : 0, statementText(statement), reason});
}

void KeaConfigExporter::walk(const DhcpdConfigDeclaration *block, ScopeKind kind, Settings &settings, int depth)
{
    for (const DhcpdConfigParam *param : block->params())
        applyParam(param, kind, settings);
    // Only a group hands its statements down: Kea itself passes on what a
    // global, shared-network or subnet scope sets.
    const Settings none;
    for (const DhcpdConfigDeclaration *declaration : block->declarations())
        walkDeclaration(declaration, kind == GroupScope ? settings : none, depth + 1);
}

void KeaConfigExporter::walkDeclaration(const DhcpdConfigDeclaration *declaration, const Settings &groups,
                                        int depth)
{
    const QString keyword = declaration->keyword();
    if (keyword.isEmpty())
        return;
    if (depth > MaxDepth) {
        note(declaration, tr("nested too deeply"));
        return;
    }
    if (declaration->isSubnet()) {
        if (currentSubnet >= 0)
            note(declaration, tr("a subnet inside a subnet has no Kea counterpart"));
        else
            addSubnet(declaration, groups, depth);
    } else if (declaration->isSharedNetwork()) {
        if (currentSubnet >= 0 || currentSharedNetwork >= 0) {
            note(declaration, tr("a shared network inside another scope has no Kea counterpart"));
            return;
        }
        sharedNetworks.append({plainText(valueOf(declaration, 1)), groups});
        currentSharedNetwork = sharedNetworks.size() - 1;
        Settings own = groups;
        walk(declaration, SharedNetworkScope, own, depth);
        sharedNetworks[currentSharedNetwork].settings = own;
        currentSharedNetwork = -1;
    } else if (declaration->isRange()) {
        addRange(declaration, QJsonObject());
    } else if (is(keyword, "pool")) {
        addPool(declaration, depth);
    } else if (declaration->isHost()) {
        Host host{declaration, groups};
        for (const DhcpdConfigParam *param : declaration->params())
            applyParam(param, HostScope, host.settings);
        for (const DhcpdConfigDeclaration *inner : declaration->declarations()) {
            if (!inner->isFixedAddress())
                note(inner, tr("a Kea reservation holds no such block"));
        }
        hosts.append(host);
    } else if (declaration->isGroup()) {
        Settings inner = groups;
        walk(declaration, GroupScope, inner, depth);
    } else if (declaration->isKey()) {
        note(declaration, tr("TSIG keys belong to kea-dhcp-ddns: \"tsig-keys\" of its DhcpDdns configuration"));
    } else if (declaration->isZone()) {
        note(declaration, tr("DNS zones belong to kea-dhcp-ddns: \"forward-ddns\" or \"reverse-ddns\" of its "
                             "DhcpDdns configuration"));
    } else if (is(keyword, "class") || declaration->isSubclass()) {
        note(declaration, tr("client classes are not carried: Kea classes test expressions of their own"));
    } else if (is(keyword, "failover")) {
        note(declaration, tr("Kea does high availability with its HA hook between two servers, not failover peers"));
    } else if (is(keyword, "if") || is(keyword, "elsif") || is(keyword, "else")) {
        note(declaration, tr("conditional statements have no Kea counterpart"));
    } else if (is(keyword, "on")) {
        note(declaration, tr("event statements have no Kea counterpart; Kea runs hooks instead"));
    } else if (declaration->isFixedAddress()) {
        note(declaration, tr("a fixed address outside a host is not carried"));
    } else {
        note(declaration, tr("Kea 2.2 has no counterpart for this block"));
    }
}

void KeaConfigExporter::addSubnet(const DhcpdConfigDeclaration *declaration, const Settings &groups, int depth)
{
    const QStringList words = wordsOf(declaration);
    quint32 address = 0;
    quint32 mask = 0;
    const int prefix = words.size() >= 4 && is(words.at(2), "netmask") && parseAddress(words.at(3), &mask)
        ? ConfigText::prefixLength(mask)
        : -1;
    if (prefix < 0 || !parseAddress(words.at(1), &address)) {
        note(declaration, tr("the subnet's address or netmask cannot be read"));
        return;
    }
    Subnet subnet;
    subnet.prefix = prefix;
    subnet.network = address & mask;
    subnet.last = subnet.network | ~mask;
    subnet.sharedNetwork = currentSharedNetwork;
    subnet.id = subnet.network;
    // The network address is the id; 0 and a taken id fall back to a free one.
    auto taken = [this](quint32 id) {
        return std::any_of(subnets.cbegin(), subnets.cend(), [id](const Subnet &s) { return s.id == id; });
    };
    for (quint32 id = 1; subnet.id == 0 || subnet.id == 0xffffffffu || taken(subnet.id); ++id)
        subnet.id = id;
    subnets.append(subnet);
    currentSubnet = subnets.size() - 1;
    Settings own = groups;
    walk(declaration, SubnetScope, own, depth);
    subnets[currentSubnet].settings = own;
    currentSubnet = -1;
}

void KeaConfigExporter::addPool(const DhcpdConfigDeclaration *declaration, int depth)
{
    Settings own;
    for (const DhcpdConfigParam *param : declaration->params())
        applyParam(param, PoolScope, own);
    QJsonObject pool;
    if (!own.options.isEmpty()) {
        QJsonArray data;
        for (const QJsonObject &option : qAsConst(own.options))
            data.append(option);
        pool.insert(QStringLiteral("option-data"), data);
    }
    for (const DhcpdConfigDeclaration *inner : declaration->declarations()) {
        if (inner->isRange())
            addRange(inner, pool);
        else if (depth < MaxDepth)
            note(inner, tr("a Kea pool holds only address ranges and options"));
    }
}

void KeaConfigExporter::addRange(const DhcpdConfigStatement *range, const QJsonObject &pool)
{
    QStringList words = wordsOf(range).mid(1);
    if (!words.isEmpty() && is(words.first(), "dynamic-bootp")) {
        words.removeFirst();
        note(range, tr("carried for DHCP clients only: Kea answers BOOTP clients only with its BOOTP hook"));
    }
    quint32 first = 0;
    quint32 last = 0;
    if (words.isEmpty() || words.size() > 2 || !parseAddress(words.first(), &first)
        || !parseAddress(words.last(), &last) || last < first) {
        note(range, tr("the range's addresses cannot be read"));
        return;
    }
    ranges.append({range, words.first(), words.last(), pool});
}

void KeaConfigExporter::placeRanges()
{
    QHash<int, QVector<QPair<quint32, quint32>>> placed;
    for (const PendingRange &range : qAsConst(ranges)) {
        quint32 first = 0;
        quint32 last = 0;
        parseAddress(range.first, &first);
        parseAddress(range.last, &last);
        const int index = subnetIndexOf(first);
        if (index < 0 || last > subnets.at(index).last) {
            note(range.statement, tr("the range lies in no declared subnet"));
            continue;
        }
        QVector<QPair<quint32, quint32>> &taken = placed[index];
        const bool overlaps = std::any_of(taken.cbegin(), taken.cend(), [&](const QPair<quint32, quint32> &other) {
            return first <= other.second && other.first <= last;
        });
        if (overlaps) {
            note(range.statement, tr("the range overlaps another range of its subnet, which Kea refuses"));
            continue;
        }
        taken.append({first, last});
        QJsonObject pool = range.pool;
        pool.insert(QStringLiteral("pool"), QString(range.first + QLatin1String(" - ") + range.last));
        subnets[index].pools.append(pool);
    }
}

void KeaConfigExporter::placeHost(const Host &host)
{
    const DhcpdConfigDeclaration *declaration = host.declaration;
    QJsonObject reservation;
    QString key;
    const DhcpdConfigParam *hardware = declaration->findParam(QStringLiteral("hardware"));
    const DhcpdConfigParam *identifier = nullptr;
    const DhcpdConfigParam *hostName = nullptr;
    for (const DhcpdConfigParam *param : declaration->params()) {
        if (param->isOption() && is(param->word(1), "dhcp-client-identifier"))
            identifier = param;
        if (param->isOption() && is(param->word(1), "host-name"))
            hostName = param;
    }
    if (identifier) {
        const QString id = clientId(valueOf(identifier, 2));
        if (id.isEmpty()) {
            note(identifier, tr("the client identifier cannot be read"));
            return;
        }
        reservation.insert(QStringLiteral("client-id"), id);
        key = QLatin1String("id:") + id;
        if (hardware)
            note(hardware, tr("a Kea reservation matches one identifier; the client identifier was carried"));
    } else if (hardware) {
        const QStringList words = wordsOf(hardware);
        const QString mac = words.size() == 3 ? hexBytes(words.at(2), 20) : QString();
        if (!is(words.value(1), "ethernet") || mac.isEmpty()) {
            note(hardware, tr("only an Ethernet hardware address can be carried"));
            return;
        }
        reservation.insert(QStringLiteral("hw-address"), mac);
        key = QLatin1String("hw:") + mac;
    } else {
        note(declaration, tr("a Kea reservation needs a hardware address or a client identifier"));
        return;
    }

    if (hostName) {
        QString name;
        if (KeaOptionTable::unquote(valueOf(hostName, 2), &name))
            reservation.insert(QStringLiteral("hostname"), name);
        else
            note(hostName, tr("only a plain quoted host name can be carried"));
    } else if (host.settings.hostDeclNames || global.hostDeclNames) {
        reservation.insert(QStringLiteral("hostname"), plainText(valueOf(declaration, 1)));
    }
    for (const char *name : {"next-server", "server-hostname", "boot-file-name"}) {
        const QString parameter = QLatin1String(name);
        if (host.settings.parameters.contains(parameter))
            reservation.insert(parameter, host.settings.parameters.value(parameter));
    }
    if (!host.settings.options.isEmpty()) {
        QJsonArray data;
        for (const QJsonObject &option : host.settings.options)
            data.append(option);
        reservation.insert(QStringLiteral("option-data"), data);
    }
    if (host.settings.times.isSet())
        note(declaration, tr("the lease times of its group are not carried: a Kea reservation has none"));

    const DhcpdConfigDeclaration *fixed = declaration->findFixedAddress();
    if (!fixed) {
        if (globalReservedIds.contains(key)) {
            note(declaration, tr("another host has the same identifier"));
            return;
        }
        globalReservedIds.insert(key, true);
        globalReservations.append(reservation);
        return;
    }
    for (const QString &item : KeaOptionTable::items(valueOf(fixed, 1))) {
        quint32 address = 0;
        if (!parseAddress(item, &address)) {
            note(fixed, tr("Kea needs an address here, not the host name \"%1\"").arg(item));
            continue;
        }
        const int index = subnetIndexOf(address);
        if (index < 0) {
            note(fixed, tr("the address %1 lies in no declared subnet").arg(item));
            continue;
        }
        Subnet &subnet = subnets[index];
        if (subnet.reservedIds.contains(key) || subnet.reservedAddresses.contains(item)) {
            note(fixed, tr("another reservation in the subnet of %1 has the same identifier or address").arg(item));
            continue;
        }
        subnet.reservedIds.insert(key, true);
        subnet.reservedAddresses.insert(item, true);
        QJsonObject inSubnet = reservation;
        inSubnet.insert(QStringLiteral("ip-address"), item);
        subnet.reservations.append(inSubnet);
    }
}

void KeaConfigExporter::applyParam(const DhcpdConfigStatement *param, ScopeKind kind, Settings &settings)
{
    const QStringList words = wordsOf(param);
    if (words.isEmpty())
        return;
    const QString &keyword = words.first();
    if (param->isOption()) {
        applyOption(param, kind, settings);
        return;
    }
    if (is(keyword, "allow") || is(keyword, "deny") || is(keyword, "ignore")) {
        note(param, tr("Kea selects clients through client classes; access rules are not carried"));
        return;
    }
    if (is(keyword, "failover")) {
        note(param, tr("Kea does high availability with its HA hook between two servers, not failover peers"));
        return;
    }
    if (kind == PoolScope) {
        note(param, tr("a Kea pool takes only options"));
        return;
    }
    if (applyLeaseTime(param, settings)) {
        if (kind == HostScope)
            note(param, tr("a Kea reservation has no lease times"));
        return;
    }
    if (kind == HostScope && is(keyword, "hardware"))
        return;

    const bool hostless = kind != HostScope;
    if (hostless && (is(keyword, "authoritative") || (is(keyword, "not") && is(words.value(1), "authoritative")))) {
        settings.parameters.insert(QStringLiteral("authoritative"), is(keyword, "authoritative"));
    } else if (is(keyword, "next-server") && words.size() == 2 && ConfigText::isIpv4Address(words.at(1))) {
        settings.parameters.insert(QStringLiteral("next-server"), words.at(1));
    } else if ((is(keyword, "server-name") || is(keyword, "filename")) && words.size() == 2
               && words.at(1).startsWith(QLatin1Char('"'))) {
        QString text;
        if (!KeaOptionTable::unquote(words.at(1), &text)) {
            note(param, tr("only a plain quoted text can be carried"));
            return;
        }
        settings.parameters.insert(is(keyword, "filename") ? QStringLiteral("boot-file-name")
                                                           : QStringLiteral("server-hostname"),
                                   text);
    } else if (is(keyword, "ddns-update-style") && kind == GlobalScope && words.size() == 2) {
        ddnsUpdates = !is(words.at(1), "none") && !is(words.at(1), "ad-hoc");
        if (ddnsUpdates)
            note(param, tr("carried as \"dhcp-ddns\" updates; kea-dhcp-ddns sends them with its own "
                           "configuration"));
    } else if (hostless && is(keyword, "ddns-domainname") && words.size() == 2) {
        settings.parameters.insert(QStringLiteral("ddns-qualifying-suffix"), plainText(words.at(1)));
    } else if (hostless && is(keyword, "ddns-updates") && words.size() == 2) {
        settings.parameters.insert(QStringLiteral("ddns-send-updates"), is(words.at(1), "on") || is(words.at(1), "true"));
    } else if (hostless && kind != SubnetScope && kind != SharedNetworkScope && is(keyword, "use-host-decl-names")) {
        settings.hostDeclNames = is(words.value(1), "on") || is(words.value(1), "true");
    } else if (is(keyword, "log-facility")) {
        note(param, tr("Kea logs through the \"loggers\" of its own configuration"));
    } else if (is(keyword, "ping-check") || is(keyword, "ping-timeout")) {
        note(param, tr("Kea 2.2 does not probe an address before offering it"));
    } else if (is(keyword, "include")) {
        note(param, tr("included files are not read"));
    } else {
        note(param, tr("Kea 2.2 has no counterpart for this statement here"));
    }
}

bool KeaConfigExporter::applyLeaseTime(const DhcpdConfigStatement *param, Settings &settings)
{
    qint64 *target = param->isDefaultLeaseTime() ? &settings.times.defaultTime
        : param->isMaxLeaseTime()               ? &settings.times.maxTime
        : is(param->keyword(), "min-lease-time") ? &settings.times.minTime
                                                 : nullptr;
    if (!target)
        return false;
    bool ok = false;
    const qint64 seconds = param->word(1).toLongLong(&ok);
    if (!ok || seconds < 0 || seconds > 4294967294LL) {
        note(param, tr("the lease time cannot be read"));
        return true;
    }
    *target = seconds;
    return true;
}

void KeaConfigExporter::applyOption(const DhcpdConfigStatement *param, ScopeKind kind, Settings &settings)
{
    const QStringList words = wordsOf(param);
    const QString name = words.value(1).toLower();
    if (words.size() > 2 && is(words.at(2), "code")) {
        const int code = words.value(3).toInt();
        if (code == 121 || code == 249)
            routeCodes.insert(name, code);
        else
            note(param, tr("option definitions other than the classless static routes are not carried"));
        return;
    }
    if (is(name, "space") || name.contains(QLatin1Char('.'))) {
        note(param, tr("options of vendor spaces are not carried"));
        return;
    }
    if (kind == HostScope && (name == QLatin1String("host-name") || name == QLatin1String("dhcp-client-identifier")))
        return;

    KeaOptionTable::Option option = KeaOptionTable::find(name);
    if (routeCodes.contains(name)) {
        const int which = routeCodes.value(name) == 121 ? 0 : 1;
        routeDefinitions[which] = true;
        option = {RouteOptionNames[which], KeaOptionTable::ByteList};
    }
    if (option.kind == KeaOptionTable::Unknown) {
        note(param, tr("Kea 2.2 has no standard option of this name"));
        return;
    }
    QString data;
    QString reason;
    if (!KeaOptionTable::convert(option.kind, valueOf(param, 2), &data, &reason)) {
        note(param, reason);
        return;
    }
    settings.options.insert(option.keaName,
                            QJsonObject{{QStringLiteral("name"), option.keaName}, {QStringLiteral("data"), data}});
}

QJsonObject KeaConfigExporter::scopeObject(const Settings &settings, const Settings *outer) const
{
    QJsonObject object = settings.parameters;
    QJsonArray data;
    for (auto it = settings.options.cbegin(); it != settings.options.cend(); ++it) {
        // What the enclosing Kea scope already sends need not be repeated.
        if (!outer || outer->options.value(it.key()) != it.value())
            data.append(it.value());
    }
    if (outer) {
        for (auto it = outer->parameters.constBegin(); it != outer->parameters.constEnd(); ++it) {
            if (object.value(it.key()) == it.value())
                object.remove(it.key());
        }
    }
    if (!data.isEmpty())
        object.insert(QStringLiteral("option-data"), data);
    return object;
}

QJsonObject KeaConfigExporter::buildGlobal()
{
    QJsonObject dhcp4 = scopeObject(global, nullptr);
    const LeaseTimes globalTimes = effectiveTimes(
        global.times, {DhcpdDefaultLeaseTime, 0, std::max(DhcpdMaxLeaseTime, global.times.defaultTime)});
    putTimes(dhcp4, globalTimes, LeaseTimes());

    dhcp4.insert(QStringLiteral("interfaces-config"),
                 QJsonObject{{QStringLiteral("interfaces"),
                              QJsonArray::fromStringList(interfaces.isEmpty() ? QStringList{QStringLiteral("*")}
                                                                              : interfaces)}});
    QJsonObject database{{QStringLiteral("type"), QStringLiteral("memfile")},
                         {QStringLiteral("persist"), true},
                         {QStringLiteral("lfc-interval"), 3600}};
    if (!leaseFile.isEmpty())
        database.insert(QStringLiteral("name"), leaseFile);
    dhcp4.insert(QStringLiteral("lease-database"), database);
    dhcp4.insert(QStringLiteral("dhcp-ddns"), QJsonObject{{QStringLiteral("enable-updates"), ddnsUpdates}});

    QJsonArray definitions;
    for (int which = 0; which < 2; ++which) {
        if (routeDefinitions[which])
            definitions.append(QJsonObject{{QStringLiteral("name"), RouteOptionNames[which]},
                                           {QStringLiteral("code"), RouteOptionCodes[which]},
                                           {QStringLiteral("type"), QStringLiteral("uint8")},
                                           {QStringLiteral("array"), true},
                                           {QStringLiteral("space"), QStringLiteral("dhcp4")}});
    }
    if (!definitions.isEmpty())
        dhcp4.insert(QStringLiteral("option-def"), definitions);
    if (!globalReservations.isEmpty()) {
        dhcp4.insert(QStringLiteral("reservations"), globalReservations);
        dhcp4.insert(QStringLiteral("reservations-global"), true);
        dhcp4.insert(QStringLiteral("reservations-in-subnet"), true);
    }

    QVector<QJsonArray> networkSubnets(sharedNetworks.size());
    QJsonArray plainSubnets;
    for (const Subnet &subnet : qAsConst(subnets)) {
        const Settings *outer = subnet.sharedNetwork >= 0 ? &sharedNetworks.at(subnet.sharedNetwork).settings : &global;
        QJsonObject object = scopeObject(subnet.settings, outer);
        LeaseTimes outerTimes = globalTimes;
        if (subnet.sharedNetwork >= 0)
            outerTimes = effectiveTimes(sharedNetworks.at(subnet.sharedNetwork).settings.times, globalTimes);
        putTimes(object, effectiveTimes(subnet.settings.times, outerTimes), outerTimes);
        object.insert(QStringLiteral("id"), double(subnet.id));
        object.insert(QStringLiteral("subnet"),
                      QString(addressText(subnet.network) + QLatin1Char('/') + QString::number(subnet.prefix)));
        if (!subnet.pools.isEmpty())
            object.insert(QStringLiteral("pools"), subnet.pools);
        if (!subnet.reservations.isEmpty())
            object.insert(QStringLiteral("reservations"), subnet.reservations);
        if (subnet.sharedNetwork >= 0)
            networkSubnets[subnet.sharedNetwork].append(object);
        else
            plainSubnets.append(object);
    }
    QJsonArray networks;
    for (int i = 0; i < sharedNetworks.size(); ++i) {
        const SharedNetwork &network = sharedNetworks.at(i);
        QJsonObject object = scopeObject(network.settings, &global);
        putTimes(object, effectiveTimes(network.settings.times, globalTimes), globalTimes);
        object.insert(QStringLiteral("name"), network.name);
        object.insert(QStringLiteral("subnet4"), networkSubnets.at(i));
        networks.append(object);
    }
    if (!networks.isEmpty())
        dhcp4.insert(QStringLiteral("shared-networks"), networks);
    dhcp4.insert(QStringLiteral("subnet4"), plainSubnets);
    return dhcp4;
}
