/*
 * Gathers definitions one statement at a time and answers lookups from what it gathered.
 * addSpace() has to run before any definition that names the space, since define() refuses an
 * undeclared one. define() lets parseType() translate the type and then stores the result under a
 * "space.name" key, which find() and, through it, expressionPath() look up. A dhcp4 code that Kea
 * defines itself is stored too, but marked, so that optionDefs() leaves it out and optionData()
 * names it by code. optionData() is static and needs nothing but the Definition it is given.
 */
#include "kea/keaoptiondefinitions.h"

#include "config/configtext.h"
#include "kea/keaexpression.h"
#include "kea/keaoptiontable.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {

// Serves both as the space written for Kea and as the prefix of the byName keys, so an option
// named without a space is stored as "dhcp4.NAME".
const QString Dhcp4 = QStringLiteral("dhcp4");

// dhcpd's own names of the dhcp4 options (dhcp-options(5)), for class tests.
struct StandardOption
{
    // Must be lower case, because standardCode() and expressionPath() compare it with names
    // already lowered.
    const char *name;
    int code;
};
// Codes without a row, such as 93, give 0 in standardCode(); a class test can use them only
// through a definition in the configuration itself.
const StandardOption StandardOptions[] = {
    {"subnet-mask", 1},
    {"time-offset", 2},
    {"routers", 3},
    {"time-servers", 4},
    {"ien116-name-servers", 5},
    {"domain-name-servers", 6},
    {"log-servers", 7},
    {"cookie-servers", 8},
    {"lpr-servers", 9},
    {"impress-servers", 10},
    {"resource-location-servers", 11},
    {"host-name", 12},
    {"boot-size", 13},
    {"merit-dump", 14},
    {"domain-name", 15},
    {"swap-server", 16},
    {"root-path", 17},
    {"extensions-path", 18},
    {"ip-forwarding", 19},
    {"non-local-source-routing", 20},
    {"policy-filter", 21},
    {"max-dgram-reassembly", 22},
    {"default-ip-ttl", 23},
    {"path-mtu-aging-timeout", 24},
    {"path-mtu-plateau-table", 25},
    {"interface-mtu", 26},
    {"all-subnets-local", 27},
    {"broadcast-address", 28},
    {"perform-mask-discovery", 29},
    {"mask-supplier", 30},
    {"router-discovery", 31},
    {"router-solicitation-address", 32},
    {"static-routes", 33},
    {"trailer-encapsulation", 34},
    {"arp-cache-timeout", 35},
    {"ieee802-3-encapsulation", 36},
    {"default-tcp-ttl", 37},
    {"tcp-keepalive-interval", 38},
    {"tcp-keepalive-garbage", 39},
    {"nis-domain", 40},
    {"nis-servers", 41},
    {"ntp-servers", 42},
    {"vendor-encapsulated-options", 43},
    {"netbios-name-servers", 44},
    {"netbios-dd-server", 45},
    {"netbios-node-type", 46},
    {"netbios-scope", 47},
    {"font-servers", 48},
    {"x-display-manager", 49},
    {"dhcp-requested-address", 50},
    {"dhcp-lease-time", 51},
    {"dhcp-option-overload", 52},
    {"dhcp-message-type", 53},
    {"dhcp-server-identifier", 54},
    {"dhcp-parameter-request-list", 55},
    {"dhcp-message", 56},
    {"dhcp-max-message-size", 57},
    {"dhcp-renewal-time", 58},
    {"dhcp-rebinding-time", 59},
    {"vendor-class-identifier", 60},
    {"dhcp-client-identifier", 61},
    {"nwip-domain", 62},
    {"nwip-suboptions", 63},
    {"nisplus-domain", 64},
    {"nisplus-servers", 65},
    {"tftp-server-name", 66},
    {"bootfile-name", 67},
    {"mobile-ip-home-agent", 68},
    {"smtp-server", 69},
    {"pop-server", 70},
    {"nntp-server", 71},
    {"www-server", 72},
    {"finger-server", 73},
    {"irc-server", 74},
    {"streettalk-server", 75},
    {"streettalk-directory-assistance-server", 76},
    {"user-class", 77},
    {"slp-directory-agent", 78},
    {"slp-service-scope", 79},
    {"fqdn", 81},
    {"relay-agent-information", 82},
    {"nds-servers", 85},
    {"nds-tree-name", 86},
    {"nds-context", 87},
    {"bcms-controller-names", 88},
    {"bcms-controller-address", 89},
    {"client-last-transaction-time", 91},
    {"associated-ip", 92},
    {"uap-servers", 98},
    {"geoconf-civic", 99},
    {"pcode", 100},
    {"tcode", 101},
    {"v6-only-preferred", 108},
    {"netinfo-server-address", 112},
    {"netinfo-server-tag", 113},
    {"default-url", 114},
    {"auto-config", 116},
    {"name-service-search", 117},
    {"subnet-selection", 118},
    {"domain-search", 119},
    {"vivco", 124},
    {"vivso", 125},
    {"pana-agent", 136},
    {"v4-lost", 137},
    {"capwap-ac-v4", 138},
    {"sip-ua-cs-domains", 141},
    {"rdnss-selection", 146},
    {"v4-portparams", 159},
    {"option-6rd", 212},
    {"v4-access-domain", 213},
    {"subnet-allocation", 220},
    {"vss-info", 221},
};

// The sub-options of option 82 by dhcpd's names in its "agent" space.
const StandardOption AgentOptions[] = {
    {"circuit-id", 1},     {"remote-id", 2},     {"agent-id", 3},    {"docsis-device-class", 4},
    {"link-selection", 5}, {"subscriber-id", 6}, {"relay-port", 19},
};

// The dhcp4 codes Kea 2.2 defines itself and refuses a definition for.
const int KeaCodeRanges[][2] = {{1, 42},    {44, 79},   {81, 82},   {85, 94},   {97, 101},  {108, 108}, {112, 114},
                                {116, 119}, {124, 125}, {136, 138}, {141, 141}, {146, 146}, {159, 159}, {212, 213}};

// dhcpd's scalar types as Kea's, with the words they take.
struct ScalarType
{
    // Must be lower case with single blanks, the form parseType() brings a type into before it
    // compares whole strings.
    const char *dhcpd;
    const char *kea;
};
// The word "string" changes its meaning between the two columns: dhcpd's "text" is Kea's "string",
// while dhcpd's "string" is Kea's "binary". Code after parseType() sees Kea's words only.
const ScalarType ScalarTypes[] = {
    {"unsigned integer 8", "uint8"},
    {"unsigned integer 16", "uint16"},
    {"unsigned integer 32", "uint32"},
    {"signed integer 8", "int8"},
    {"signed integer 16", "int16"},
    {"signed integer 32", "int32"},
    {"integer 8", "int8"},
    {"integer 16", "int16"},
    {"integer 32", "int32"},
    {"ip-address", "ipv4-address"},
    {"ip6-address", "ipv6-address"},
    {"text", "string"},
    {"string", "binary"},
    {"boolean", "boolean"},
    {"domain-name", "fqdn"},
    {"zerolen", "empty"},
};

// Takes Kea's type words, not dhcpd's, so it has to be asked after the translation by ScalarTypes.
bool isVariableLength(const QString &keaType)
{
    return keaType == QLatin1String("string") || keaType == QLatin1String("binary") || keaType == QLatin1String("fqdn");
}

// One value of a Kea scalar type from a dhcpd value.
bool fieldData(const QString &type, const QString &item, QString *data)
{
    // The prefix "int" does not catch "ipv4-address" or "ipv6-address", which are handled below.
    if (type.startsWith(QLatin1String("uint")) || type.startsWith(QLatin1String("int"))) {
        const bool isSigned = type.startsWith(QLatin1Char('i'));
        // The width is read from the type's own name: "uint16" loses four characters and "int16"
        // three, and both leave 16.
        const int bits = type.mid(isSigned ? 3 : 4).toInt();
        bool ok = false;
        const qint64 value = item.toLongLong(&ok, 10);
        // For 8 bits this gives 0 to 255 unsigned and -128 to 127 signed. The shift is done in 64
        // bits because 1 << 32, needed for uint32, does not fit a 32-bit int.
        const qint64 high = isSigned ? (qint64(1) << (bits - 1)) - 1 : (qint64(1) << bits) - 1;
        const qint64 low = isSigned ? -(qint64(1) << (bits - 1)) : 0;
        if (!ok || value < low || value > high)
            return false;
        *data = QString::number(value);
        return true;
    }
    if (type == QLatin1String("ipv4-address")) {
        *data = item;
        return ConfigText::isIpv4Address(item);
    }
    if (type == QLatin1String("ipv6-address")) {
        *data = item;
        // A text that does not parse has an unknown protocol and an IPv4 address has its own, so
        // both are refused by this one test.
        return QHostAddress(item).protocol() == QAbstractSocket::IPv6Protocol;
    }
    if (type == QLatin1String("boolean")) {
        const QString word = item.toLower();
        if (word == QLatin1String("true") || word == QLatin1String("on"))
            *data = QStringLiteral("true");
        else if (word == QLatin1String("false") || word == QLatin1String("off"))
            *data = QStringLiteral("false");
        // An unknown word leaves *data as it came in, so the caller must pass an empty string.
        // optionData() does so with a fresh one for each item.
        return !data->isEmpty();
    }
    if (type == QLatin1String("string") || type == QLatin1String("fqdn")) {
        // The text must be in plain quotes; a bare word fails here, for domain names as well.
        QString text;
        if (!KeaOptionTable::unquote(item, &text))
            return false;
        // A comma would split Kea's value into fields.
        *data = text.replace(QLatin1Char(','), QLatin1String("\\,"));
        return true;
    }
    if (type == QLatin1String("binary")) {
        // The bytes go out as hex digits without separators, so 0x01 0xab becomes "01ab".
        QByteArray bytes;
        if (!KeaExpression::literalBytes(item, &bytes))
            return false;
        *data = QString::fromLatin1(bytes.toHex());
        return true;
    }
    return type == QLatin1String("empty") && item.isEmpty();
}

// The words of a value, a quoted text being one.
QStringList blankSeparated(const QString &value)
{
    // A run of blanks yields empty words, which are dropped next; otherwise each would count as a
    // value and upset the field count in optionData().
    QStringList words = KeaOptionTable::split(value, QLatin1Char(' '));
    words.removeAll(QString());
    return words;
}

} // namespace

// Ignores case and returns 0 for an unknown name, which no row of the table uses as a code.
int KeaOptionDefinitions::standardCode(const QString &dhcpdName)
{
    // Built on the first call and shared by all later ones.
    static const QHash<QString, int> codes = [] {
        QHash<QString, int> table;
        for (const StandardOption &option : StandardOptions)
            table.insert(QLatin1String(option.name), option.code);
        return table;
    }();
    return codes.value(dhcpdName.toLower());
}

// Both ends of a range belong to it. Code 43 lies between {1, 42} and {44, 79} and is therefore
// free to define, while 60 is not.
bool KeaOptionDefinitions::keaDefinesCode(int code)
{
    for (const auto &range : KeaCodeRanges) {
        if (code >= range[0] && code <= range[1])
            return true;
    }
    return false;
}

void KeaOptionDefinitions::addSpace(const QString &name)
{
    // Only the key matters, the value is a filler. Names are kept in lower case to match
    // hasSpace(), and declaring a space twice changes nothing.
    spaces.insert(name.toLower(), true);
}

// Works on a local Definition and stores it only after every check has passed, so a refused
// statement leaves the earlier definitions untouched.
bool KeaOptionDefinitions::define(const QStringList &words, QString *reason)
{
    // option NAME code N = TYPE...
    const QString fullName = words.value(1).toLower();
    // With "ipxe.bus-id" the dot is at 4, giving the space "ipxe" and the name "bus-id". Without a
    // dot the index is -1, so mid(0) below takes the whole name.
    const int dot = fullName.indexOf(QLatin1Char('.'));
    Definition definition;
    definition.space = dot < 0 ? Dhcp4 : fullName.left(dot);
    definition.name = fullName.mid(dot + 1);
    bool ok = false;
    definition.code = words.value(3).toInt(&ok);
    // A statement with too few words ends up here as well, since value() gives an empty string
    // past the end. Codes 0 and 255 are DHCP's pad and end markers and cannot be options.
    if (!ok || definition.code < 1 || definition.code > 254 || words.value(4) != QLatin1String("=")) {
        *reason = tr("the option's code cannot be read");
        return false;
    }
    // dhcp4 is never declared by the configuration, so it is exempt from the check.
    if (definition.space != Dhcp4 && !hasSpace(definition.space)) {
        *reason = tr("the option space \"%1\" is not declared").arg(definition.space);
        return false;
    }
    if (!parseType(words.mid(5).join(QLatin1Char(' ')), &definition, reason))
        return false;
    // Only dhcp4 codes can collide with Kea's own; the same number in another space is free.
    definition.keaDefines = definition.space == Dhcp4 && keaDefinesCode(definition.code);
    // Such a definition is left out of optionDefs(), the only place that writes "encapsulate", so
    // the link to the inner space would be lost without notice.
    if (definition.keaDefines && !definition.encapsulate.isEmpty()) {
        *reason = tr("Kea defines option %1 itself and it encapsulates no other space").arg(definition.code);
        return false;
    }
    const QString key = definition.space + QLatin1Char('.') + definition.name;
    // Two names for one code in a space are refused. The same name passes, because that is a
    // redefinition and is handled below.
    for (int i = 0; i < definitions.size(); ++i) {
        if (definitions.at(i).space == definition.space && definitions.at(i).code == definition.code
            && definitions.at(i).name != definition.name) {
            *reason = tr("another option of the space has this code");
            return false;
        }
    }
    // A redefinition overwrites the entry at its old index, so the indexes held in byName stay
    // right and the last statement wins.
    if (byName.contains(key))
        definitions[byName.value(key)] = definition;
    else {
        byName.insert(key, definitions.size());
        definitions.append(definition);
    }
    return true;
}

// Fills type, array, recordTypes and encapsulate. On failure some of them may already be set, so
// the caller has to discard the Definition, as define() does.
bool KeaOptionDefinitions::parseType(const QString &text, Definition *definition, QString *reason) const
{
    QString type = text.simplified().toLower();
    // Blanks are put around the braces so that "{ip-address,integer 8}" and "{ ip-address, integer
    // 8 }" both start with "{ " and end with " }", as the record test below expects.
    type.replace(QLatin1Char('{'), QLatin1String(" { ")).replace(QLatin1Char('}'), QLatin1String(" } "));
    type = type.simplified();
    // The flag is set before the rest of the type is known; the branches below refuse the arrays
    // Kea cannot hold.
    if (type.startsWith(QLatin1String("array of "))) {
        definition->array = true;
        type = type.mid(9);
    }
    if (type.startsWith(QLatin1String("encapsulate "))) {
        const QString space = type.mid(12).trimmed();
        if (definition->array || !hasSpace(space)) {
            *reason = tr("the option space \"%1\" is not declared").arg(space);
            return false;
        }
        // The outer option carries no value of its own, only the options of the space it names.
        definition->type = QStringLiteral("empty");
        definition->encapsulate = space;
        return true;
    }
    if (type == QLatin1String("domain-list") || type == QLatin1String("domain-list compressed")) {
        // Kea writes domain lists in the compressed form.
        definition->type = QStringLiteral("fqdn");
        definition->array = true;
        return true;
    }
    // Compares the whole word and returns an empty string for an unknown type, which both callers
    // below take as a refusal.
    auto scalar = [](const QString &word) {
        for (const ScalarType &candidate : ScalarTypes) {
            if (word == QLatin1String(candidate.dhcpd))
                return QString(QLatin1String(candidate.kea));
        }
        return QString();
    };
    if (type.startsWith(QLatin1String("{ ")) && type.endsWith(QLatin1String(" }"))) {
        // Cuts two characters at each end, the braces with their blanks, before splitting. "{
        // ip-address, integer 8 }" leaves "ip-address" and "integer 8", which become ipv4-address
        // and int8.
        const QStringList fields = type.mid(2, type.size() - 4).split(QLatin1Char(','));
        for (int i = 0; i < fields.size(); ++i) {
            const QString field = scalar(fields.at(i).trimmed());
            // Kea reads a text or binary field only at a record's end.
            if (field.isEmpty() || field == QLatin1String("empty")
                || (isVariableLength(field) && i + 1 < fields.size())) {
                *reason = tr("Kea has no record of these fields");
                return false;
            }
            definition->recordTypes.append(field);
        }
        // Kea reads the values of an array of records as one record.
        if (definition->array) {
            *reason = tr("Kea has no array of records");
            return false;
        }
        definition->type = QStringLiteral("record");
        return true;
    }
    definition->type = scalar(type);
    if (definition->type.isEmpty()) {
        *reason = tr("Kea has no option type for \"%1\"").arg(text.simplified());
        return false;
    }
    // Arrays of domain names are not among the refused ones: fqdn passes here, as it does for
    // domain-list above.
    if (definition->array
        && (definition->type == QLatin1String("string") || definition->type == QLatin1String("binary")
            || definition->type == QLatin1String("empty"))) {
        *reason = tr("Kea has no array of texts");
        return false;
    }
    return true;
}

// Knows only what define() stored, not dhcpd's standard options. The pointer leads into the
// vector, so a later define() may leave it dangling; use it before adding more.
const KeaOptionDefinitions::Definition *KeaOptionDefinitions::find(const QString &dhcpdName) const
{
    const QString name = dhcpdName.toLower();
    const QString key = name.contains(QLatin1Char('.')) ? name : Dhcp4 + QLatin1Char('.') + name;
    const auto it = byName.constFind(key);
    return it == byName.cend() ? nullptr : &definitions.at(it.value());
}

// The space must be given in lower case, as define() stores it. When several dhcp4 options
// encapsulate the space, the first one defined is returned.
const KeaOptionDefinitions::Definition *KeaOptionDefinitions::encapsulating(const QString &space) const
{
    for (const Definition &definition : definitions) {
        if (definition.space == Dhcp4 && definition.encapsulate == space)
            return &definition;
    }
    return nullptr;
}

// With "ipxe" encapsulated by option 175, an option of code 177 in it becomes
// "option[175].option[177]". The path has two levels at most, because encapsulating() looks only
// at dhcp4 options.
QString KeaOptionDefinitions::expressionPath(const QString &dhcpdName) const
{
    const QString name = dhcpdName.toLower();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        // The configuration's own definition goes before dhcpd's standard name. An unknown name
        // leaves the code at 0 and gives an empty path.
        const Definition *definition = find(name);
        const int code = definition ? definition->code : standardCode(name);
        return code > 0 ? QStringLiteral("option[%1]").arg(code) : QString();
    }
    const QString space = name.left(dot);
    const QString inner = name.mid(dot + 1);
    if (space == QLatin1String("agent")) {
        // The agent space is answered from the fixed table alone, as relay data:
        // "agent.circuit-id" becomes "relay4[1]".
        for (const StandardOption &option : AgentOptions) {
            if (inner == QLatin1String(option.name))
                return QStringLiteral("relay4[%1]").arg(option.code);
        }
        return QString();
    }
    const Definition *definition = find(name);
    // Both are needed: a defined option whose space no dhcp4 option carries has no place in the
    // packet to be tested at.
    const Definition *outer = encapsulating(space);
    if (!definition || !outer)
        return QString();
    return QStringLiteral("option[%1].option[%2]").arg(outer->code).arg(definition->code);
}

// Builds the object in a local and sets *data only on success, so a refused value leaves the
// caller's object as it was.
bool KeaOptionDefinitions::optionData(const Definition &definition, const QString &value, QJsonObject *data,
                                      QString *reason)
{
    QJsonObject option;
    // The name in dhcpd.conf is free and need not be Kea's name for that code, whereas the code
    // means the same to both.
    if (definition.keaDefines)
        option.insert(QStringLiteral("code"), definition.code);
    else
        option.insert(QStringLiteral("name"), definition.name);
    if (definition.space != Dhcp4)
        option.insert(QStringLiteral("space"), definition.space);
    // Returns before the value is looked at; an option of this type has no "data" entry.
    if (definition.type == QLatin1String("empty")) {
        *data = option;
        return true;
    }
    const QStringList fieldTypes =
        definition.type == QLatin1String("record") ? definition.recordTypes : QStringList{definition.type};
    // Records and arrays list their values apart, by commas or blanks.
    QStringList items;
    for (const QString &item : KeaOptionTable::items(value)) {
        // A single value is kept whole, so blanks inside it do not turn it into several fields.
        if (fieldTypes.size() > 1 || definition.array)
            items += blankSeparated(item);
        else
            items.append(item);
    }
    // A record of three fields needs exactly three items. An array takes any number above zero,
    // since parseType() lets no array have more than one field type.
    if (items.isEmpty() || (!definition.array && items.size() != fieldTypes.size())
        || (definition.array && items.size() % fieldTypes.size() != 0)) {
        *reason = tr("the value does not fit the option's type");
        return false;
    }
    QStringList out;
    // The remainder picks the field's type: item i of a record meets type i, and every item of an
    // array meets type 0.
    for (int i = 0; i < items.size(); ++i) {
        QString field;
        if (!fieldData(fieldTypes.at(i % fieldTypes.size()), items.at(i), &field)) {
            *reason = tr("\"%1\" does not fit the option's type").arg(items.at(i));
            return false;
        }
        out.append(field);
    }
    // Tells Kea that the data is a string of hex digits and not comma-separated text.
    if (definition.type == QLatin1String("binary"))
        option.insert(QStringLiteral("csv-format"), false);
    option.insert(QStringLiteral("data"), out.join(QLatin1String(", ")));
    *data = option;
    return true;
}

QJsonArray KeaOptionDefinitions::optionDefs() const
{
    QJsonArray list;
    for (const Definition &definition : definitions) {
        // Kea refuses a definition for these codes; the values still go out through optionData().
        if (definition.keaDefines)
            continue;
        QJsonObject def{{QStringLiteral("name"), definition.name},
                        {QStringLiteral("code"), definition.code},
                        {QStringLiteral("space"), definition.space},
                        {QStringLiteral("type"), definition.type},
                        {QStringLiteral("array"), definition.array}};
        if (!definition.recordTypes.isEmpty())
            def.insert(QStringLiteral("record-types"), definition.recordTypes.join(QLatin1String(", ")));
        if (!definition.encapsulate.isEmpty())
            def.insert(QStringLiteral("encapsulate"), definition.encapsulate);
        list.append(def);
    }
    return list;
}
