/*
 * Turns a dhcpd.conf statement tree into the "Dhcp4" configuration of Kea and notes what it cannot
 * carry. walk() goes through the tree first and collects subnets, shared networks, classes, ranges
 * and hosts, with `currentSubnet` and `currentSharedNetwork` telling where it stands. run() then
 * sorts the subnets and puts ranges and hosts into them by address, which has to wait until the
 * last subnet is known. buildGlobal() comes at the end and writes the collected state as JSON,
 * leaving out what a scope shares with the one around it.
 */
#include "kea/keaconfigexporter.h"

#include "config/configtext.h"
#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigparam.h"
#include "kea/keaexpression.h"
#include "kea/keaoptiontable.h"
#include "kea/keawords.h"

#include <QHostAddress>

#include <algorithm>
#include <cctype>

using namespace KeaWords;

namespace {

// dhcpd's own defaults, which Kea does not share.
const qint64 DhcpdDefaultLeaseTime = 43200;
// One day, the ceiling buildGlobal() falls back on when the file sets none and its default lease
// time is not longer.
const qint64 DhcpdMaxLeaseTime = 86400;

const QString RouteOptionNames[2] = {QStringLiteral("rfc3442-classless-static-routes"),
                                     QStringLiteral("ms-classless-static-routes")};
// Runs parallel to RouteOptionNames: index 0 is option 121, index 1 is option 249. applyOption()
// and buildGlobal() use the same index for `routeDefinitions`.
const int RouteOptionCodes[2] = {121, 249};

// Recognises `option NAME code ...` that was read as a block because its type stands in braces. A
// definition without braces reaches applyOption() as a plain statement.
bool isOptionDefinition(const DhcpdConfigDeclaration *declaration)
{
    return is(declaration->keyword(), "option") && is(wordsOf(declaration).value(2), "code");
}

// Tells placeHost() whether the host states a lease time itself. applyParam() has noted those
// statements already, so a second note is wanted only for times that came from a group.
bool ownTimes(const DhcpdConfigDeclaration *host)
{
    const auto &params = host->params();
    return std::any_of(params.cbegin(), params.cend(), [](const DhcpdConfigParam *param) {
        return param->isDefaultLeaseTime() || param->isMaxLeaseTime() || is(param->keyword(), "min-lease-time");
    });
}

// The words from index `from` on, joined by single blanks; empty when the statement is shorter.
QString valueOf(const DhcpdConfigStatement *statement, int from)
{
    return wordsOf(statement).mid(from).join(QLatin1Char(' '));
}

// Takes the quotes off where unquote() can, and otherwise keeps the word as written, so a bare
// name works as well as a quoted one.
QString plainText(const QString &word)
{
    QString text;
    return KeaOptionTable::unquote(word, &text) ? text : word;
}

// Read as dhcpd reads the file (`010.0.0.1` is 10.0.0.1); Kea takes no
// leading zeros, so addresses are written as addressText() makes them.
bool parseAddress(const QString &text, quint32 *address)
{
    return ConfigText::readFileAddress(text, address);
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
    // Room for the worst case, in which each single digit gains a zero: `0:0` has three characters
    // and grows to five, within the six reserved.
    out.reserve(text.size() * 2);
    int digits = 0;
    // Starts at 1 because the count goes up at each colon, and a text with n colons holds n + 1
    // bytes.
    int bytes = 1;
    for (const QChar c : text) {
        if (c == QLatin1Char(':')) {
            // An empty group, from a leading or doubled colon, is malformed, as is a colon that
            // would begin one byte too many.
            if (digits == 0 || ++bytes > maxBytes)
                return QString();
            // The digit has been written already, so the zero goes in front of the last character:
            // `00:0` becomes `00:00`.
            if (digits == 1)
                out.insert(out.size() - 1, QLatin1Char('0'));
            out += c;
            digits = 0;
            continue;
        }
        // The range test comes first because isxdigit() is defined only for values that fit an
        // unsigned char. A third digit in one group is refused as well.
        if (c.unicode() > 0x7f || !isxdigit(c.unicode()) || ++digits > 2)
            return QString();
        out += c.toLower();
    }
    // Catches both an empty text and one that ends in a colon.
    if (digits == 0)
        return QString();
    // No colon follows the last group, so its padding has to be done here.
    if (digits == 1)
        out.insert(out.size() - 1, QLatin1Char('0'));
    return out;
}

// A client identifier as dhcpd takes it (hex bytes or a quoted text) in Kea's hex form.
QString clientId(const QString &value)
{
    QString text;
    // What is not a quoted text must be hex bytes. The limit of 255 is the most one DHCP option
    // can hold.
    if (!KeaOptionTable::unquote(value, &text))
        return hexBytes(value, 255);
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty() || bytes.size() > 255)
        return QString();
    QStringList hex;
    // `"abc"` becomes `61:62:63`. The cast to uchar matters for bytes from 0x80 up, which a signed
    // char would turn into negative numbers.
    for (const char byte : bytes)
        hex.append(QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0')));
    return hex.join(QLatin1Char(':'));
}

} // namespace

// dhcpd caps a lease at max-lease-time and then raises it to min-lease-time;
// Kea wants min <= valid <= max at every scope.
KeaConfigExporter::LeaseTimes KeaConfigExporter::effectiveTimes(LeaseTimes times, const LeaseTimes &outer)
{
    times.inherit(outer);
    // The maximum is raised first because the next line cuts the default down to it. With default
    // 600, minimum 900 and maximum 300, the maximum becomes 900 and then the default 900 too.
    times.maxTime = std::max(times.maxTime, times.minTime);
    times.defaultTime = std::min(std::max(times.defaultTime, times.minTime), times.maxTime);
    return times;
}

// All three when they differ from the enclosing scope's: Kea checks each
// scope's values against the ones it inherits.
void KeaConfigExporter::putTimes(QJsonObject &object, const LeaseTimes &times, const LeaseTimes &outer)
{
    // Expects times that effectiveTimes() has resolved; a negative, unset value in them would be
    // written out as it is.
    if (times.defaultTime == outer.defaultTime && times.minTime == outer.minTime && times.maxTime == outer.maxTime)
        return;
    object.insert(QStringLiteral("valid-lifetime"), double(times.defaultTime));
    object.insert(QStringLiteral("min-valid-lifetime"), double(times.minTime));
    object.insert(QStringLiteral("max-valid-lifetime"), double(times.maxTime));
}

// Negative stands for unset. Zero is a real value, so a `min-lease-time 0` is kept against a
// larger outer one.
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
    QStringList required = outer.requiredClasses;
    for (const QString &name : qAsConst(requiredClasses)) {
        if (!required.contains(name))
            required.append(name);
    }
    requiredClasses = required;
    if (vendorSpace.isEmpty())
        vendorSpace = outer.vendorSpace;
}

// The DDNS part reports through note(), so what it cannot carry lands in the same list and is
// sorted with the rest.
KeaConfigExporter::KeaConfigExporter(const DhcpdConfigDeclaration *top, LineOf lineOf)
    : top(top)
    , lineOf(std::move(lineOf))
    , ddns([this](const DhcpdConfigStatement *statement, const QString &reason) { note(statement, reason); })
{
}

// Meant to run once: the walk appends to subnets, hosts, ranges and notes without clearing them,
// so a second run would double them.
QJsonObject KeaConfigExporter::run()
{
    walk(top, GlobalScope, global, 0);

    // Indexes are sorted rather than the subnets themselves. The subnets stay in the file's order
    // for the output, while subnetIndexOf() gets the ascending order its binary search needs.
    sortedSubnets.clear();
    for (int i = 0; i < subnets.size(); ++i)
        sortedSubnets.append(i);
    std::sort(sortedSubnets.begin(), sortedSubnets.end(),
              [this](int a, int b) { return subnets.at(a).network < subnets.at(b).network; });

    // Ranges and hosts find their subnet through `sortedSubnets`, so both steps must follow the
    // sort. Each goes through its list in the order read, which makes the first of two conflicting
    // entries win.
    placeRanges();
    for (const Host &host : qAsConst(hosts))
        placeHost(host);
    // Checked after the walk, when the failover declaration is known wherever it stood. A pool's
    // peer counts as carried only if that declaration was readable and has the same name.
    for (const DhcpdConfigStatement *param : qAsConst(poolPeers)) {
        QString name;
        if (!failover.readable || !KeaOptionTable::unquote(wordsOf(param).value(2), &name) || name != failover.name)
            note(param, tr("the pool's failover peer is not carried"));
    }

    // File by file, each in the order of its lines; statements without a
    // known line last.
    QHash<QString, int> fileRank;
    // Files are ranked by their first note. Notes without an include file get -1 and so come
    // before those of included files.
    for (const KeaExportNote &note : qAsConst(noteList)) {
        if (!fileRank.contains(note.file))
            fileRank.insert(note.file, note.file.isEmpty() ? -1 : fileRank.size());
    }
    // The sort is stable, so several notes on one line keep the order in which they were made.
    std::stable_sort(noteList.begin(), noteList.end(), [&fileRank](const KeaExportNote &a, const KeaExportNote &b) {
        const int rankA = fileRank.value(a.file);
        const int rankB = fileRank.value(b.file);
        if (rankA != rankB)
            return rankA < rankB;
        return (a.line > 0 ? a.line : INT_MAX) < (b.line > 0 ? b.line : INT_MAX);
    });
    return {{QStringLiteral("Dhcp4"), buildGlobal()}};
}

// Zero can stand for "none" because addSubnet() gives no subnet that id. The answer is useful only
// after run() has filled `sortedSubnets`.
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

// Records a statement that is left out; the `false` marks it as no mere warning. Without a
// `lineOf` function the line is 0, which run() sorts to the end of its file.
void KeaConfigExporter::note(const DhcpdConfigStatement *statement, const QString &reason)
{
    noteList.append({lineOf ? lineOf(statement) : 0, statementText(statement), reason, false, fileOf(statement)});
}

// Records a statement that is carried but behaves differently in Kea; leavesOut() does not count
// these.
void KeaConfigExporter::warn(const DhcpdConfigStatement *statement, const QString &reason)
{
    noteList.append({lineOf ? lineOf(statement) : 0, statementText(statement), reason, true, fileOf(statement)});
}

// A statement that does not come from an included file has an empty path.
QString KeaConfigExporter::fileOf(const DhcpdConfigStatement *statement)
{
    const DhcpdConfigDeclaration *file = statement->file();
    const DhcpdConfigInclude *include = file ? file->asInclude() : nullptr;
    return include ? include->filePath() : QString();
}

bool KeaConfigExporter::leavesOut(const QVector<KeaExportNote> &notes)
{
    return std::any_of(notes.cbegin(), notes.cend(), [](const KeaExportNote &note) { return !note.warning; });
}

// Goes over one block in four passes: option definitions, plain statements, conditions, then the
// other declarations. `settings` is filled in place, and the caller keeps it for the scope.
void KeaConfigExporter::walk(const DhcpdConfigDeclaration *block, ScopeKind kind, Settings &settings, int depth)
{
    // A record's definition reads as a block; the options it defines are
    // given values by the statements of the scope.
    const QVector<DhcpdConfigDeclaration *> &declarations = block->declarations();
    // Definitions go first, so that the statements of the same block can already give values to
    // the options they define.
    for (const DhcpdConfigDeclaration *declaration : declarations) {
        if (isOptionDefinition(declaration))
            defineRecord(declaration);
    }
    for (const DhcpdConfigParam *param : block->params())
        applyParam(param, kind, settings);
    // Conditions first: the classes they become are required by the scopes
    // a group hands its settings to.
    for (int i = 0; i < declarations.size(); ++i) {
        // addConditions() returns the index after the chain; one is taken off because the loop
        // adds it again.
        if (is(declarations.at(i)->keyword(), "if"))
            i = addConditions(declarations, i, kind, settings, QString(), depth + 1) - 1;
    }
    // Only a group hands its statements down: Kea itself passes on what a
    // global, shared-network or subnet scope sets.
    const Settings none;
    for (int i = 0; i < declarations.size(); ++i) {
        const DhcpdConfigDeclaration *declaration = declarations.at(i);
        if (isOptionDefinition(declaration))
            continue;
        if (const DhcpdConfigInclude *include = declaration->asInclude()) {
            // What a file holds counts where it is included, as dhcpd reads it.
            if (!include->isRead())
                note(include, include->problem());
            else if (depth >= MaxDepth)
                note(include, tr("nested too deeply"));
            else
                walk(include, kind, settings, depth + 1);
            continue;
        }
        if (is(declaration->keyword(), "if")) {
            // The chain was turned into classes by the pass above, so its branches are stepped
            // over here.
            while (i + 1 < declarations.size()
                   && (is(declarations.at(i + 1)->keyword(), "elsif") || is(declarations.at(i + 1)->keyword(), "else")))
                ++i;
            continue;
        }
        walkDeclaration(declaration, kind == GroupScope ? settings : none, depth + 1);
    }
}

// Sends one block to the method for its kind. `groups` holds what the enclosing groups set and is
// empty outside a group; it becomes the starting point for the settings of subnets, shared
// networks, hosts and inner groups.
void KeaConfigExporter::walkDeclaration(const DhcpdConfigDeclaration *declaration, const Settings &groups, int depth)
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
        // The entry is made before the walk because addSubnet() stores its index in the subnets
        // met inside.
        sharedNetworks.append({plainText(valueOf(declaration, 1)), groups});
        currentSharedNetwork = sharedNetworks.size() - 1;
        Settings own = groups;
        walk(declaration, SharedNetworkScope, own, depth);
        // The walk filled a local copy, which is put back once complete. Shared networks do not
        // nest, so the index still names this one.
        sharedNetworks[currentSharedNetwork].settings = own;
        currentSharedNetwork = -1;
    } else if (declaration->isRange()) {
        // A range outside a pool brings no options or class of its own, hence the empty object.
        addRange(declaration, QJsonObject());
    } else if (is(keyword, "pool")) {
        addPool(declaration, depth);
    } else if (declaration->isHost()) {
        // Looked for before anything else: a host that may not boot becomes a term of the class
        // DROP and must not leave a reservation as well.
        for (const DhcpdConfigParam *param : declaration->params()) {
            const QStringList words = wordsOf(param);
            if ((is(words.value(0), "deny") || is(words.value(0), "ignore")) && is(words.value(1), "booting")) {
                denyHost(declaration);
                return;
            }
        }
        // Starts from the group's settings and applies the host's own statements on top, so the
        // host's value replaces the group's.
        Host host{declaration, groups};
        for (const DhcpdConfigParam *param : declaration->params())
            applyParam(param, HostScope, host.settings);
        for (const DhcpdConfigDeclaration *inner : declaration->declarations()) {
            // The fixed address is passed over without a note because placeHost() reads it later.
            if (!inner->isFixedAddress())
                note(inner, tr("a Kea reservation holds no such block"));
        }
        // Kept for run(): the subnet that holds the host's address may stand further down in the
        // file.
        hosts.append(host);
    } else if (declaration->isGroup()) {
        // Works on a copy, so what an inner group sets does not leak into the group around it.
        Settings inner = groups;
        walk(declaration, GroupScope, inner, depth);
    } else if (declaration->isKey() && carryDdns) {
        ddns.addKey(declaration);
    } else if (declaration->isZone() && carryDdns) {
        ddns.addZone(declaration);
    } else if (declaration->isKey()) {
        note(declaration, tr("TSIG keys belong to kea-dhcp-ddns: \"tsig-keys\" of its DhcpDdns configuration"));
    } else if (declaration->isZone()) {
        note(declaration,
             tr("DNS zones belong to kea-dhcp-ddns: \"forward-ddns\" or \"reverse-ddns\" of its "
                "DhcpDdns configuration"));
    } else if (is(keyword, "class")) {
        addClass(declaration, depth);
    } else if (declaration->isSubclass()) {
        addSubclass(declaration);
    } else if (is(keyword, "failover") && is(wordsOf(declaration).value(1), "peer") && !declaration->isOneLine()) {
        addFailover(declaration);
    } else if (is(keyword, "if") || is(keyword, "elsif") || is(keyword, "else")) {
        note(declaration,
             tr("a condition here has no Kea counterpart: Kea tests classes of clients, not of "
                "reservations"));
    } else if (is(keyword, "on")) {
        note(declaration, tr("event statements have no Kea counterpart; Kea runs hooks instead"));
    } else if (declaration->isFixedAddress()) {
        note(declaration, tr("a fixed address outside a host is not carried"));
    } else {
        note(declaration, tr("Kea 2.2 has no counterpart for this block"));
    }
}

// `option NAME code N = { TYPE, ... };` reads as a block whose fields are
// no statement; they are taken from the text between the braces.
void KeaConfigExporter::defineRecord(const DhcpdConfigDeclaration *declaration)
{
    // The offsets of the two braces cut the field list out of the source. With the braces at 20
    // and 40, the 19 bytes from 21 on are taken.
    const QByteArray *source = declaration->sourceText();
    const int open = declaration->span().terminator;
    const int close = declaration->closing().brace;
    QString reason;
    // Without the source text, or with a brace missing or out of order, there is nothing to cut
    // from.
    if (!source || open < 0 || close <= open) {
        note(declaration, tr("the option's type cannot be read"));
        return;
    }
    QStringList words = wordsOf(declaration);
    // Puts the statement together again with its braces and hands it to the same define() that
    // serves one-line definitions. simplified() folds line breaks and runs of blanks into single
    // blanks.
    words << QStringLiteral("{")
          << DhcpdConfigCodec::decode(source->constData() + open + 1, close - open - 1).simplified()
          << QStringLiteral("}");
    if (!definitions.define(words, &reason))
        note(declaration, reason);
}

// Reads `subnet ADDRESS netmask MASK` and walks the block with `currentSubnet` set, which is how a
// subnet inside it is recognised.
void KeaConfigExporter::addSubnet(const DhcpdConfigDeclaration *declaration, const Settings &groups, int depth)
{
    const QStringList words = wordsOf(declaration);
    quint32 address = 0;
    quint32 mask = 0;
    // A prefix of -1 stands for a missing or unreadable netmask and leads to the note below.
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
    // Appended only after its id is settled, since taken() searches this list and would otherwise
    // find the subnet itself.
    subnets.append(subnet);
    currentSubnet = subnets.size() - 1;
    // Begins with what the enclosing groups set; the statements of the block then replace it where
    // they name the same thing.
    Settings own = groups;
    walk(declaration, SubnetScope, own, depth);
    subnets[currentSubnet].settings = own;
    currentSubnet = -1;
}

// Statements and conditions are read first and the ranges last, because addRange() copies the
// finished pool object. A range written above an option of its pool gets that option all the same.
void KeaConfigExporter::addPool(const DhcpdConfigDeclaration *declaration, int depth)
{
    Settings own;
    for (const DhcpdConfigParam *param : declaration->params())
        applyParam(param, PoolScope, own);
    const QVector<DhcpdConfigDeclaration *> &inner = declaration->declarations();
    for (int i = 0; i < inner.size(); ++i) {
        if (is(inner.at(i)->keyword(), "if"))
            i = addConditions(inner, i, PoolScope, own, QString(), depth + 1) - 1;
    }
    // Must follow the conditions, which add the classes the pool requires to `own`.
    QJsonObject pool = scopeObject(own, nullptr);
    // This may append a helper class to `classes`, so it has to happen before buildClasses() runs.
    const QString access = poolClass(own);
    if (!access.isEmpty())
        pool.insert(QStringLiteral("client-class"), access);
    // True while the loop is inside an `if` chain, whose branches were handled above. An `elsif`
    // or `else` that follows no `if` leaves it false and is noted like any other foreign block.
    bool inCondition = false;
    for (const DhcpdConfigDeclaration *statement : inner) {
        const bool branch = is(statement->keyword(), "elsif") || is(statement->keyword(), "else");
        inCondition = is(statement->keyword(), "if") || (inCondition && branch);
        if (inCondition)
            continue;
        // dhcpd allows several ranges in one pool. Here each becomes a Kea pool of its own with
        // the same options and class.
        if (statement->isRange())
            addRange(statement, pool);
        else if (statement->isHost())
            // dhcpd declares a host for the whole server wherever it stands.
            walkDeclaration(statement, Settings(), depth + 1);
        else if (depth < MaxDepth)
            note(statement, tr("a Kea pool holds only address ranges and options"));
    }
}

// Checks the range and stores it with its pool's options; placeRanges() finds the subnet once all
// are known.
void KeaConfigExporter::addRange(const DhcpdConfigStatement *range, const QJsonObject &pool)
{
    QStringList words = wordsOf(range).mid(1);
    if (!words.isEmpty() && is(words.first(), "dynamic-bootp")) {
        words.removeFirst();
        warn(range, tr("carried for DHCP clients only: Kea answers BOOTP clients only with its BOOTP hook"));
    }
    quint32 first = 0;
    quint32 last = 0;
    // A single address is a range of one, since first() and last() then name the same word.
    // Reversed ends are refused.
    if (words.isEmpty() || words.size() > 2 || !parseAddress(words.first(), &first)
        || !parseAddress(words.last(), &last) || last < first) {
        note(range, tr("the range's addresses cannot be read"));
        return;
    }
    ranges.append({range, addressText(first), addressText(last), pool});
}

// Gives each range to the subnet that holds its first address. The last address must lie in that
// same subnet, or the range is noted and dropped.
void KeaConfigExporter::placeRanges()
{
    QHash<int, QVector<QPair<quint32, quint32>>> placed;
    for (const PendingRange &range : qAsConst(ranges)) {
        quint32 first = 0;
        quint32 last = 0;
        // These texts were written by addRange() from parsed addresses, so reading them back needs
        // no check.
        parseAddress(range.first, &first);
        parseAddress(range.last, &last);
        const int index = subnetIndexOf(first);
        if (index < 0 || last > subnets.at(index).last) {
            note(range.statement, tr("the range lies in no declared subnet"));
            continue;
        }
        QVector<QPair<quint32, quint32>> &taken = placed[index];
        const bool overlaps = std::any_of(taken.cbegin(), taken.cend(), [&](const QPair<quint32, quint32> &other) {
            // Both ends belong to a range, hence `<=`: 10 to 20 and 20 to 30 share the address 20
            // and count as overlapping.
            return first <= other.second && other.first <= last;
        });
        if (overlaps) {
            note(range.statement, tr("the range overlaps another range of its subnet, which Kea refuses"));
            continue;
        }
        // Only ranges that were accepted are remembered, so a refused one does not block a later
        // range.
        taken.append({first, last});
        QJsonObject pool = range.pool;
        pool.insert(QStringLiteral("pool"), QString(range.first + QLatin1String(" - ") + range.last));
        subnets[index].pools.append(pool);
    }
}

// Builds one reservation for the host and then copies it to where it belongs: into the subnet of
// each fixed address, or to the global list if there is none. A host that cannot be identified is
// noted and left out.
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
    // The client identifier goes before the hardware address. If it is present but unreadable the
    // host is dropped, rather than matched by its hardware address instead.
    if (identifier) {
        const QString id = clientId(valueOf(identifier, 2));
        if (id.isEmpty()) {
            note(identifier, tr("the client identifier cannot be read"));
            return;
        }
        reservation.insert(QStringLiteral("client-id"), id);
        // The prefix keeps the two kinds apart in the duplicate checks, where a client identifier
        // and a hardware address could have the same bytes.
        key = QLatin1String("id:") + id;
        if (hardware)
            note(hardware, tr("a Kea reservation matches one identifier; the client identifier was carried"));
    } else if (hardware) {
        const QStringList words = wordsOf(hardware);
        // Exactly `hardware TYPE ADDRESS` is accepted; a different number of words leaves `mac`
        // empty and is noted below.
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
    // These are the scope parameters a reservation may hold too, whether the host or one of its
    // groups set them.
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
    // The host's own lease times were named where they stand.
    if (host.settings.times.isSet() && !ownTimes(declaration))
        note(declaration, tr("the lease times of its group are not carried: a Kea reservation has none"));

    const DhcpdConfigDeclaration *fixed = declaration->findFixedAddress();
    // Without a fixed address no subnet can be chosen, so the reservation becomes global, and its
    // identifier must be unique among the global ones.
    if (!fixed) {
        if (globalReservedIds.contains(key)) {
            note(declaration, tr("another host has the same identifier"));
            return;
        }
        globalReservedIds.insert(key, true);
        // Kea refuses a reservation that gives nothing; a host that only
        // makes its client known (for `deny unknown-clients`) says so.
        if (reservation.size() == 1)
            reservation.insert(QStringLiteral("client-classes"), QJsonArray{QStringLiteral("KNOWN")});
        globalReservations.append(reservation);
        return;
    }
    // `fixed-address` may list several addresses, often one for each subnet the host visits. An
    // item that fails is noted and the others are still placed.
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
        // Identifier and address must both be new to the subnet. Of two addresses of one host in
        // the same subnet the first is kept, since the second meets its own identifier.
        if (subnet.reservedIds.contains(key) || subnet.reservedAddresses.contains(addressText(address))) {
            note(fixed, tr("another reservation in the subnet of %1 has the same identifier or address").arg(item));
            continue;
        }
        subnet.reservedIds.insert(key, true);
        subnet.reservedAddresses.insert(addressText(address), true);
        // A copy per subnet, so that the address of one does not end up in the next.
        QJsonObject inSubnet = reservation;
        inSubnet.insert(QStringLiteral("ip-address"), addressText(address));
        subnet.reservations.append(inSubnet);
    }
}

// A dhcpd failover pair becomes Kea's one HA relationship; the mode follows
// whether the primary splits the clients.
void KeaConfigExporter::addFailover(const DhcpdConfigDeclaration *declaration)
{
    if (failover.declaration) {
        note(declaration, tr("Kea 2.2 pairs a server with one partner only"));
        return;
    }
    // The reader reports through one callback with a flag; this spreads its messages over warn()
    // and note().
    const auto noteOrWarn = [this](const DhcpdConfigStatement *statement, const QString &reason, bool warning) {
        if (warning)
            warn(statement, reason);
        else
            note(statement, reason);
    };
    failover = KeaHaExporter::read(declaration, noteOrWarn);
    if (!failover.readable)
        return;
    KeaHaExporter::Peer other;
    const DhcpdConfigDeclaration *partnerBlock = partner ? KeaHaExporter::findBlock(partner, failover.name) : nullptr;
    if (partnerBlock) {
        // The partner's block is read with a callback that does nothing, since the notes are about
        // this server's file.
        other = KeaHaExporter::read(partnerBlock, [](const DhcpdConfigStatement *, const QString &, bool) {});
        pairProblem = KeaHaExporter::mismatch(failover, other);
    } else if (partner) {
        pairProblem = tr("the partner's file has no failover peer \"%1\"").arg(failover.name);
    }
    loadBalancing = KeaHaExporter::splits(failover, partnerBlock ? &other : nullptr);
    // When this server is the secondary and the partner's block was not found, `primary` refers to
    // an unfilled `other`. The first branch below catches that case before its values are read.
    const KeaHaExporter::Peer &primary = failover.primary ? failover : other;
    if (!failover.primary && !partnerBlock)
        warn(declaration,
             tr("Kea's mode follows the primary's split, which this file lacks: load balancing was taken; "
                "export with the primary's file as the partner's"));
    else if (loadBalancing && (primary.split != 128 || !primary.hba.isEmpty()))
        warn(declaration, tr("Kea's load balancing splits the clients half and half"));
    else if (!loadBalancing && primary.split == 0)
        warn(declaration, tr("Kea's standby answers only while the primary does not; dhcpd's split gave it all"));
    warn(declaration,
         tr("kea-ctrl-agent takes every command from whoever reaches %1 port %2: let only the partner reach it")
             .arg(failover.address)
             .arg(failover.port));
}

// Sorts one statement into the settings of its scope or notes why it cannot go there. The order of
// the checks matters: options, access rules and failover are tried before the point where a pool
// refuses everything else.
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
        if (!applyPermit(param, kind, settings))
            note(param, tr("Kea selects clients through client classes; this access rule has no counterpart"));
        return;
    }
    if (is(keyword, "failover")) {
        // The pool's reference to its peer is put aside, and run() compares the name when the
        // failover declaration is known.
        if (kind == PoolScope && is(words.value(1), "peer") && words.size() == 3)
            poolPeers.append(param);
        else
            note(param, tr("Kea's HA relationship covers the whole server, not a scope"));
        return;
    }
    if (kind == PoolScope) {
        note(param, tr("a Kea pool takes only options"));
        return;
    }
    // Option 43 is defined once for the whole server, so the first space named wins. Giving the
    // option as raw bytes excludes a space, and applyVendorBytes() checks the same conflict from
    // the other side.
    if (is(keyword, "vendor-option-space") && words.size() == 2) {
        const QString space = words.at(1).toLower();
        if (!definitions.hasSpace(space)) {
            note(param, tr("the option space \"%1\" is not declared").arg(space));
        } else if (!vendorSpace.isEmpty() && vendorSpace != space) {
            note(param, tr("Kea's option 43 encapsulates one space, here \"%1\"").arg(vendorSpace));
        } else if (rawVendorOptions) {
            note(param, tr("Kea defines option 43 one way for the whole server, here as bytes given whole"));
        } else {
            vendorSpace = space;
            settings.vendorSpace = space;
        }
        return;
    }
    // applyLeaseTime() stores the time for a host as well, although the host cannot use it; that
    // is why placeHost() asks ownTimes() before it adds a note.
    if (applyLeaseTime(param, settings)) {
        if (kind == HostScope)
            note(param, tr("a Kea reservation has no lease times"));
        return;
    }
    // placeHost() reads the hardware address from the declaration itself.
    if (kind == HostScope && is(keyword, "hardware"))
        return;

    // What a client class or a reservation holds is less than a scope's.
    const bool hostless = kind != HostScope && kind != ClassScope;
    if (hostless && (is(keyword, "authoritative") || (is(keyword, "not") && is(words.value(1), "authoritative")))) {
        // `not authoritative` is carried as an explicit false, so a subnet can differ from a
        // global `authoritative`.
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
        settings.parameters.insert(
            is(keyword, "filename") ? QStringLiteral("boot-file-name") : QStringLiteral("server-hostname"), text);
    } else if (is(keyword, "ddns-update-style") && kind == GlobalScope && words.size() == 2) {
        // Kept apart from the settings, because buildGlobal() writes it into the one `dhcp-ddns`
        // block of the server.
        ddnsUpdates = !is(words.at(1), "none") && !is(words.at(1), "ad-hoc");
        if (ddnsUpdates && !carryDdns)
            warn(param,
                 tr("carried as \"dhcp-ddns\" updates; kea-dhcp-ddns sends them with its own "
                    "configuration"));
    } else if (hostless && is(keyword, "ddns-domainname") && words.size() == 2) {
        settings.parameters.insert(QStringLiteral("ddns-qualifying-suffix"), plainText(words.at(1)));
    } else if (hostless && is(keyword, "ddns-updates") && words.size() == 2) {
        settings.parameters.insert(QStringLiteral("ddns-send-updates"),
                                   is(words.at(1), "on") || is(words.at(1), "true"));
    } else if ((kind == SubnetScope || kind == SharedNetworkScope) && is(keyword, "interface") && words.size() == 2) {
        settings.parameters.insert(QStringLiteral("interface"), plainText(words.at(1)));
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

// Returns true for any lease time statement, even an unreadable one, since that has been noted
// here. False tells applyParam() to go on looking.
bool KeaConfigExporter::applyLeaseTime(const DhcpdConfigStatement *param, Settings &settings)
{
    qint64 *target = param->isDefaultLeaseTime() ? &settings.times.defaultTime
        : param->isMaxLeaseTime()                ? &settings.times.maxTime
        : is(param->keyword(), "min-lease-time") ? &settings.times.minTime
                                                 : nullptr;
    if (!target)
        return false;
    bool ok = false;
    const qint64 seconds = param->word(1).toLongLong(&ok);
    // The largest 32-bit value, 4294967295, is left out because DHCP reads it as an infinite
    // lease.
    if (!ok || seconds < 0 || seconds > 4294967294LL) {
        note(param, tr("the lease time cannot be read"));
        return true;
    }
    *target = seconds;
    return true;
}

// Handles the forms of `option` in turn: a definition, a space, a value for an option the file
// defines, and then dhcpd's standard options. The file's own definitions are asked first, so they
// win over a standard option of the same name.
void KeaConfigExporter::applyOption(const DhcpdConfigStatement *param, ScopeKind kind, Settings &settings)
{
    const QStringList words = wordsOf(param);
    const QString name = words.value(1).toLower();
    if (words.size() > 2 && is(words.at(2), "code")) {
        const int code = words.value(3).toInt();
        QString reason;
        // An option the file defines for code 121 or 249 is remembered by its name instead of
        // being defined as written. A later value for it goes out under the matching name in
        // RouteOptionNames.
        if (!name.contains(QLatin1Char('.')) && (code == 121 || code == 249))
            routeCodes.insert(name, code);
        else if (kind != GlobalScope)
            note(param, tr("Kea defines options for the whole server only"));
        else if (!definitions.define(words, &reason))
            note(param, reason);
        return;
    }
    if (is(name, "space")) {
        if (words.size() >= 3 && kind == GlobalScope)
            definitions.addSpace(words.at(2));
        else
            note(param, tr("Kea declares option spaces for the whole server only"));
        return;
    }
    if (const KeaOptionDefinitions::Definition *defined = definitions.find(name)) {
        QJsonObject data;
        QString reason;
        if (!KeaOptionDefinitions::optionData(*defined, valueOf(param, 2), &data, &reason)) {
            note(param, reason);
            return;
        }
        // The key joins space and name, so options with the same name in different spaces do not
        // replace each other.
        addOptionData(settings, defined->space + QLatin1Char('.') + defined->name, data);
        // Kea sends the options of a space inside the option that encapsulates it.
        const KeaOptionDefinitions::Definition *outer = definitions.encapsulating(defined->space);
        if (outer)
            addOptionData(settings, QLatin1String("dhcp4.") + outer->name,
                          QJsonObject{{QStringLiteral("name"), outer->name}});
        else if (defined->space == settings.vendorSpace)
            addOptionData(settings, QStringLiteral("dhcp4.vendor-encapsulated-options"),
                          QJsonObject{{QStringLiteral("name"), QStringLiteral("vendor-encapsulated-options")}});
        else if (defined->space != QLatin1String("dhcp4"))
            note(param, tr("no option encapsulates the space \"%1\" here").arg(defined->space));
        return;
    }
    // A dotted name belongs to a declared space, so if it was not found above, the standard table
    // cannot help either.
    if (name.contains(QLatin1Char('.'))) {
        note(param, tr("the option is not defined"));
        return;
    }
    // placeHost() reads both from the declaration, as the host name and the identifier of the
    // reservation.
    if (kind == HostScope && (name == QLatin1String("host-name") || name == QLatin1String("dhcp-client-identifier")))
        return;
    if (name == QLatin1String("vendor-encapsulated-options")) {
        applyVendorBytes(param, settings);
        return;
    }

    KeaOptionTable::Option option = KeaOptionTable::find(name);
    // For a remembered route option this replaces whatever the table said. The flag makes
    // buildGlobal() write the definition, which it does only for the codes that are given a value.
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
    // A later value for the same option replaces the earlier one, including one that came from a
    // group.
    settings.options.insert(option.keaName,
                            QJsonObject{{QStringLiteral("name"), option.keaName}, {QStringLiteral("data"), data}});
}

// Option 43 given whole, as bytes dhcpd sends as they are: Kea takes them
// as hex when it is not defined to encapsulate a space.
void KeaConfigExporter::applyVendorBytes(const DhcpdConfigStatement *param, Settings &settings)
{
    QByteArray bytes;
    if (!KeaExpression::literalBytes(valueOf(param, 2), &bytes) || bytes.isEmpty()) {
        note(param, tr("only hex bytes or a quoted text can be carried"));
        return;
    }
    // Option 43 cannot be raw bytes and the carrier of a space in one configuration, so whichever
    // was read first stands.
    if (!vendorSpace.isEmpty()) {
        note(param, tr("Kea's option 43 encapsulates the space \"%1\" here").arg(vendorSpace));
        return;
    }
    rawVendorOptions = true;
    settings.options.insert(QStringLiteral("dhcp4.vendor-encapsulated-options"),
                            QJsonObject{{QStringLiteral("name"), QStringLiteral("vendor-encapsulated-options")},
                                        {QStringLiteral("csv-format"), false},
                                        {QStringLiteral("data"), QString::fromLatin1(bytes.toHex())}});
}

void KeaConfigExporter::addOptionData(Settings &settings, const QString &key, const QJsonObject &data)
{
    // An entry with data always goes in. One that has just a name, made for an encapsulating
    // option, must not wipe out data stored under the same key.
    if (!settings.options.contains(key) || data.contains(QStringLiteral("data")))
        settings.options.insert(key, data);
}

// Writes the settings of one scope as a Kea object. With `outer` given, options, parameters and
// required classes that it shares with the enclosing scope are left out; without it everything is
// written.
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
            // Both key and value must agree. A parameter that differs from the outer one stays,
            // because it overrides it.
            if (object.value(it.key()) == it.value())
                object.remove(it.key());
        }
    }
    if (!data.isEmpty())
        object.insert(QStringLiteral("option-data"), data);
    QStringList required = settings.requiredClasses;
    if (outer) {
        for (const QString &name : outer->requiredClasses)
            required.removeAll(name);
    }
    if (!required.isEmpty())
        object.insert(QStringLiteral("require-client-classes"), QJsonArray::fromStringList(required));
    return object;
}

// Puts the whole "Dhcp4" object together from what the walk and the placing left behind. It has to
// come last, as definitions, classes, ranges and reservations are all expected to be complete.
QJsonObject KeaConfigExporter::buildGlobal()
{
    QJsonObject dhcp4 = scopeObject(global, nullptr);
    // A `default-lease-time` of 172800 without a maximum lifts the fallback to 172800 as well;
    // with 86400 the default would be cut in half.
    const LeaseTimes globalTimes =
        effectiveTimes(global.times, {DhcpdDefaultLeaseTime, 0, std::max(DhcpdMaxLeaseTime, global.times.defaultTime)});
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
    QJsonObject dhcpDdns{{QStringLiteral("enable-updates"), ddnsUpdates}};
    if (carryDdns) {
        // Where kea-dhcp-ddns listens by the configuration it is given.
        dhcpDdns.insert(QStringLiteral("server-ip"), QStringLiteral("127.0.0.1"));
        dhcpDdns.insert(QStringLiteral("server-port"), 53001);
    }
    dhcp4.insert(QStringLiteral("dhcp-ddns"), dhcpDdns);

    QJsonArray optionDefs = definitions.optionDefs();
    // The type `empty` says that option 43 has no data of its own and just wraps the options of
    // the vendor space.
    if (!vendorSpace.isEmpty())
        optionDefs.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("vendor-encapsulated-options")},
                                      {QStringLiteral("code"), 43},
                                      {QStringLiteral("space"), QStringLiteral("dhcp4")},
                                      {QStringLiteral("type"), QStringLiteral("empty")},
                                      {QStringLiteral("encapsulate"), vendorSpace}});
    for (int which = 0; which < 2; ++which) {
        if (routeDefinitions[which])
            optionDefs.append(QJsonObject{{QStringLiteral("name"), RouteOptionNames[which]},
                                          {QStringLiteral("code"), RouteOptionCodes[which]},
                                          {QStringLiteral("type"), QStringLiteral("uint8")},
                                          {QStringLiteral("array"), true},
                                          {QStringLiteral("space"), QStringLiteral("dhcp4")}});
    }
    if (!optionDefs.isEmpty())
        dhcp4.insert(QStringLiteral("option-def"), optionDefs);
    const QJsonArray clientClasses = buildClasses();
    if (!clientClasses.isEmpty())
        dhcp4.insert(QStringLiteral("client-classes"), clientClasses);
    // An unreadable or absent failover declaration leaves the server standing alone, without hooks
    // or control socket.
    if (failover.readable) {
        dhcp4.insert(QStringLiteral("control-socket"),
                     QJsonObject{{QStringLiteral("socket-type"), QStringLiteral("unix")},
                                 {QStringLiteral("socket-name"), QLatin1String(KeaHaExporter::ControlSocket)}});
        dhcp4.insert(QStringLiteral("hooks-libraries"), KeaHaExporter::hooks(failover, loadBalancing));
    }
    // These come from hosts without a fixed address. Subnets can have reservations beside them, so
    // both kinds of lookup are switched on.
    if (!globalReservations.isEmpty()) {
        dhcp4.insert(QStringLiteral("reservations"), globalReservations);
        dhcp4.insert(QStringLiteral("reservations-global"), true);
        dhcp4.insert(QStringLiteral("reservations-in-subnet"), true);
    }

    // One list per shared network, at the same index as in `sharedNetworks`. The subnets are
    // sorted into these lists first, and the networks are written after them.
    QVector<QJsonArray> networkSubnets(sharedNetworks.size());
    QJsonArray plainSubnets;
    for (const Subnet &subnet : qAsConst(subnets)) {
        // The scope that really encloses the subnet decides what may be left out: its shared
        // network if it has one, otherwise the global scope.
        const Settings *outer = subnet.sharedNetwork >= 0 ? &sharedNetworks.at(subnet.sharedNetwork).settings : &global;
        QJsonObject object = scopeObject(subnet.settings, outer);
        // Times are resolved from the outside in. With a global default of 43200 and a network
        // maximum of 3600, the network's default becomes 3600; a subnet without times of its own
        // then gets the same values and writes none.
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
        // Written even when the network has no subnets, as an empty list.
        object.insert(QStringLiteral("subnet4"), networkSubnets.at(i));
        networks.append(object);
    }
    if (!networks.isEmpty())
        dhcp4.insert(QStringLiteral("shared-networks"), networks);
    // Subnets outside any shared network; the key is present even if there are none.
    dhcp4.insert(QStringLiteral("subnet4"), plainSubnets);
    return dhcp4;
}
