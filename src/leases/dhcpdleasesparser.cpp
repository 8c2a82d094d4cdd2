#include "leases/dhcpdleasesparser.h"

#include <QDate>

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>

namespace {

using Text = std::string_view;

constexpr qint64 NoTime = DhcpdLeasesParser::NoTime;
constexpr qint64 NeverTime = DhcpdLeasesParser::NeverTime;
constexpr qint64 UnixEpochJulianDay = 2440588;

// The keywords are literals, so the comparisons below are inlined.
template<size_t N> bool startsWith(Text text, const char (&prefix)[N])
{
    return text.size() >= N - 1 && memcmp(text.data(), prefix, N - 1) == 0;
}

// "  starts 5 …", "  ends;": the keyword after the block's two-blank indentation.
// `arguments` gets the text after the keyword and its blank.
template<size_t N> bool isStatement(Text line, const char (&keyword)[N], Text *arguments)
{
    constexpr size_t next = 2 + N - 1;
    if (line.size() < next || memcmp(line.data() + 2, keyword, N - 1) != 0)
        return false;
    if (line.size() == next || line[next] == ';') {
        *arguments = Text();
        return true;
    }
    *arguments = line.substr(next + 1);
    return line[next] == ' ';
}

// Splits a line at single blanks into its first `count` fields; missing ones are empty.
void splitFields(Text line, Text fields[], int count)
{
    const char *const end = line.data() + line.size();
    const char *start = line.data();
    int found = 0;
    for (const char *pos = start; found < count; ++pos) {
        if (pos == end || *pos == ' ') {
            fields[found++] = Text(start, size_t(pos - start));
            if (pos == end)
                break;
            start = pos + 1;
        }
    }
    for (; found < count; ++found)
        fields[found] = Text();
}

Text withoutSemicolon(Text text)
{
    if (!text.empty() && text.back() == ';')
        text.remove_suffix(1);
    return text;
}

Text trimmed(Text text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool readNumber(Text text, size_t maxDigits, qint64 *value)
{
    if (text.empty() || text.size() > maxDigits)
        return false;
    qint64 number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    *value = number;
    return true;
}

// Three numbers joined by `separator` and nothing else ("2026/12/18", "12:41:58"):
// at most four digits in the first, two in the others.
bool readTriple(Text text, char separator, qint64 parts[3])
{
    // A missing field has no data pointer to count digits from.
    if (text.empty())
        return false;
    const char *pos = text.data();
    const char *const end = pos + text.size();
    for (int i = 0; i < 3; ++i) {
        const char *const digits = pos;
        const char *const limit = digits + (i == 0 ? 4 : 2);
        qint64 number = 0;
        for (; pos < end && pos < limit && *pos >= '0' && *pos <= '9'; ++pos)
            number = number * 10 + (*pos - '0');
        if (pos == digits)
            return false;
        parts[i] = number;
        if (i < 2 && (pos == end || *pos++ != separator))
            return false;
    }
    return pos == end;
}

bool readAddress(Text text, quint32 *address)
{
    quint32 value = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t dot = text.find('.');
        if ((dot == Text::npos) != (part == 3))
            return false;
        qint64 octet = 0;
        if (!readNumber(text.substr(0, dot), 3, &octet) || octet > 255)
            return false;
        value = value << 8 | quint32(octet);
        text.remove_prefix(dot == Text::npos ? text.size() : dot + 1);
    }
    *address = value;
    return true;
}

// "lease 10.213.7.100 {": only such a header opens a lease block.
bool leaseHeader(Text line, quint32 *address)
{
    const Text rest = line.substr(6);
    const size_t blank = rest.find(' ');
    return blank != Text::npos && blank > 0 && trimmed(rest.substr(blank)) == "{"
        && readAddress(rest.substr(0, blank), address);
}

// -1 for a byte that is no hex digit.
struct HexDigits
{
    signed char value[256];
    constexpr HexDigits()
        : value()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = c >= '0' && c <= '9'
                ? c - '0'
                : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1));
    }
};
constexpr HexDigits Hex;

int hexDigit(char c)
{
    return Hex.value[uchar(c)];
}

// An address of hex groups alone, with at most one "::", read as inet_pton
// reads it; false for anything else (a dotted IPv4 tail among them), which
// inet_pton is left to judge. The server writes every address so, and a
// dhcpd6.leases holds one in a few lines.
bool readHexGroups(Text text, quint64 halves[2])
{
    quint16 groups[8];
    int count = 0;
    int gap = -1;
    size_t i = 0;
    if (startsWith(text, "::")) {
        gap = 0;
        i = 2;
    }
    while (i < text.size()) {
        unsigned value = 0;
        size_t digits = 0;
        for (int digit; digits < 5 && i < text.size() && (digit = hexDigit(text[i])) >= 0; ++digits, ++i)
            value = value << 4 | unsigned(digit);
        if (digits == 0 || digits > 4 || count == 8)
            return false;
        groups[count++] = quint16(value);
        if (i == text.size())
            break;
        if (text[i] != ':' || ++i == text.size())
            return false;
        if (text[i] == ':') {
            if (gap >= 0)
                return false;
            gap = count;
            ++i;
        }
    }
    if (gap < 0 ? count != 8 : count > 7)
        return false;
    halves[0] = halves[1] = 0;
    const int zeros = 8 - count;
    for (int group = 0, at = 0; group < count; ++group, ++at) {
        if (group == gap)
            at += zeros;
        halves[at / 4] |= quint64(groups[group]) << (16 * (3 - at % 4));
    }
    return true;
}

// "2001:db8:1::13b" as the server writes it (inet_ntop's form); `length` is
// the prefix length after a "/", or 128 when `prefix` is false and none is there.
bool readIpv6(Text text, bool prefix, DhcpdLeasesParser::Key *key)
{
    int length = 128;
    const size_t slash = text.find('/');
    if (prefix) {
        qint64 value = 0;
        if (slash == Text::npos || !readNumber(text.substr(slash + 1), 3, &value) || value > 128)
            return false;
        length = int(value);
        text = text.substr(0, slash);
    } else if (slash != Text::npos) {
        return false;
    }
    quint64 halves[2] = {0, 0};
    if (readHexGroups(text, halves)) {
        *key = {true, quint8(length), halves[0], halves[1]};
        return true;
    }
    char buffer[INET6_ADDRSTRLEN];
    if (text.empty() || text.size() >= sizeof buffer)
        return false;
    memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    unsigned char bytes[16];
    if (inet_pton(AF_INET6, buffer, bytes) != 1)
        return false;
    for (int i = 0; i < 16; ++i)
        halves[i / 8] = halves[i / 8] << 8 | bytes[i];
    *key = {true, quint8(length), halves[0], halves[1]};
    return true;
}

// `ia-na "\013\000\020^…" {`: the quoted key with its escapes, without the quotes.
bool iaHeader(Text line, Text *key)
{
    Text rest = line.substr(6);
    if (rest.empty() || rest.front() != '"')
        return false;
    size_t close = 1;
    while (close < rest.size() && rest[close] != '"')
        close += rest[close] == '\\' ? 2 : 1;
    if (close >= rest.size() || trimmed(rest.substr(close + 1)) != "{")
        return false;
    *key = rest.substr(1, close - 1);
    return true;
}

// `failover peer "bench-fo" state {`: the peer's name between the quotes.
bool peerHeader(Text line, std::string *name)
{
    Text rest = line.substr(14);
    if (rest.empty() || rest.front() != '"')
        return false;
    const size_t close = rest.find('"', 1);
    if (close == Text::npos || trimmed(rest.substr(close + 1)) != "state {")
        return false;
    name->assign(rest.substr(1, close - 1));
    return true;
}

// `client-hostname "Living Room TV";`: everything between the quotes.
Text quotedValue(Text text)
{
    text = withoutSemicolon(trimmed(text));
    if (!text.empty() && text.front() == '"')
        text.remove_prefix(1);
    if (!text.empty() && text.back() == '"')
        text.remove_suffix(1);
    return text;
}

} // namespace

DhcpdLeasesParser::DhcpdLeasesParser()
{
    growBuckets();
}

void DhcpdLeasesParser::feed(const char *data, size_t size)
{
    const char *pos = data;
    const char *const end = data + size;
    while (pos < end) {
        const char *newline = static_cast<const char *>(memchr(pos, '\n', size_t(end - pos)));
        if (!newline) {
            unfinished.append(pos, size_t(end - pos));
            fed += end - pos;
            return;
        }
        if (unfinished.empty()) {
            parseLine(Text(pos, size_t(newline - pos)));
        } else {
            unfinished.append(pos, size_t(newline - pos));
            parseLine(unfinished);
            unfinished.clear();
        }
        fed += newline + 1 - pos;
        if (!inLease && !inPeer && !inIa)
            settled = fed;
        pos = newline + 1;
    }
}

void DhcpdLeasesParser::finish()
{
    parseLine(unfinished);
    unfinished.clear();
}

std::vector<DhcpdLeasesParser::Lease> DhcpdLeasesParser::leases() const
{
    const auto text = [this](Piece piece) { return Text(kept.data() + piece.offset, piece.size); };
    // The keys are sorted, not the blocks: a fifth of the bytes to move.
    std::vector<std::pair<Key, size_t>> order;
    order.reserve(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        order.emplace_back(blocks[i].key, i);
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Lease> result;
    result.reserve(blocks.size());
    for (const auto &sorted : order) {
        const Block &block = blocks[sorted.second];
        result.push_back({block.key.ipv6 ? 0 : block.key.ipv4(), block.key, block.kind, text(block.mac),
                          text(block.hostName), text(block.state), block.starts, block.ends, text(block.uid),
                          text(block.ia), block.cltt, block.preferredLife, block.maxLife});
    }
    return result;
}

bool DhcpdLeasesParser::splitIa(Text ia, bool bigEndian, quint32 *iaid, std::string *duid)
{
    // An IA's key is a few dozen bytes: read on the stack, the DUID of the
    // common kinds then fits the string itself.
    char buffer[256];
    std::string large;
    char *bytes = buffer;
    if (ia.size() > sizeof buffer) {
        large.resize(ia.size());
        bytes = &large[0];
    }
    const size_t size = unescape(ia, bytes);
    if (size < 4)
        return false;
    const auto byte = [bytes](size_t i) { return quint32(uchar(bytes[i])); };
    *iaid = bigEndian ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                      : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
    duid->assign(bytes + 4, size - 4);
    return true;
}

std::string DhcpdLeasesParser::quotedBytes(Text text)
{
    std::string bytes(text.size(), '\0');
    bytes.resize(unescape(text, &bytes[0]));
    return bytes;
}

// Writes the bytes of `text` (at most its size) to `bytes`; their count.
size_t DhcpdLeasesParser::unescape(Text text, char *bytes)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    size_t size = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes[size++] = text[i];
            continue;
        }
        ++i;
        int value = 0;
        size_t digits = 0;
        for (; digits < 3 && i + digits < text.size() && text[i + digits] >= '0' && text[i + digits] <= '7'; ++digits)
            value = value * 8 + (text[i + digits] - '0');
        if (digits == 0) {
            bytes[size++] = text[i];
            continue;
        }
        bytes[size++] = char(value & 0xff);
        i += digits - 1;
    }
    return size;
}

void DhcpdLeasesParser::parseLine(Text line)
{
    // Headers are never indented; most lines are a block's statements.
    if (!line.empty() && line.front() == ' ') {
        if (inIa)
            parseIaLine(line);
        else if (inPeer)
            parsePeerLine(line);
        else if (inLease)
            parseStatement(line);
        return;
    }
    // A header starts afresh whatever came before it, so a file can be read
    // from any header on (in pieces at once, or from where it grew).
    if (startsWith(line, "failover peer ")) {
        currentPeer = PeerState();
        inPeer = peerHeader(line, &currentPeer.name);
        inLease = inIa = false;
    } else if (startsWith(line, "lease ")) {
        quint32 address = 0;
        inPeer = inIa = false;
        inLease = leaseHeader(line, &address);
        current = Block();
        current.key = Key::ofIpv4(int(address));
        prefetchBucket(current.key);
    } else if (startsWith(line, "ia-na ") || startsWith(line, "ia-ta ") || startsWith(line, "ia-pd ")) {
        Text key;
        inPeer = inLease = false;
        inIa = iaHeader(line, &key);
        currentIa = Block();
        currentIa.kind = line[3] == 'n' ? IaNa : (line[3] == 't' ? IaTa : IaPd);
        if (inIa)
            currentIa.ia = keep(key);
    } else if (startsWith(line, "authoring-byte-order ")) {
        inPeer = inLease = inIa = false;
        bigEndianIaids = withoutSemicolon(trimmed(line.substr(21))) == "big-endian";
    } else if (inIa) {
        parseIaLine(line);
    } else if (inPeer) {
        parsePeerLine(line);
    } else if (inLease && !line.empty() && line.front() == '}') {
        inLease = false;
        endBlock();
    } else if (inLease) {
        parseStatement(line);
    }
}

// "  my state normal at 5 2026/12/18 12:44:03;", "  partner state recover at …", "}".
void DhcpdLeasesParser::parsePeerLine(Text line)
{
    if (!line.empty() && line.front() == '}') {
        inPeer = false;
        const auto known = std::find_if(peers.begin(), peers.end(),
                                        [this](const PeerState &peer) { return peer.name == currentPeer.name; });
        // A server has a peer or two; a hostile file gets no quadratic search.
        if (known == peers.end() && peers.size() < MaxPeers)
            peers.push_back(currentPeer);
        else if (known != peers.end())
            *known = currentPeer;
        return;
    }
    Text arguments;
    std::string *state = nullptr;
    qint64 *since = nullptr;
    if (isStatement(line, "my", &arguments)) {
        state = &currentPeer.myState;
        since = &currentPeer.mySince;
    } else if (isStatement(line, "partner", &arguments)) {
        state = &currentPeer.partnerState;
        since = &currentPeer.partnerSince;
    } else {
        return;
    }
    Text fields[3];
    splitFields(arguments, fields, 3);
    if (fields[0] != "state")
        return;
    state->assign(withoutSemicolon(fields[1]));
    *since = NoTime;
    if (fields[2] == "at") {
        const size_t at = arguments.find(" at ");
        *since = leaseTime(arguments.substr(at + 4));
    }
}

// The lines of an `ia-na`, `ia-ta` or `ia-pd` block: `  cltt …;`, and its
// addresses or prefixes, each a block of its own indented by two more blanks.
void DhcpdLeasesParser::parseIaLine(Text line)
{
    if (!line.empty() && line.front() == '}') {
        if (inLease)
            endBlock();
        inLease = inIa = false;
        return;
    }
    if (inLease) {
        if (startsWith(line, "  }")) {
            inLease = false;
            endBlock();
        } else if (startsWith(line, "    ")) {
            parseStatement(line.substr(2));
        }
        return;
    }
    Text arguments;
    if (isStatement(line, "cltt", &arguments)) {
        currentIa.cltt = leaseTime(arguments);
        return;
    }
    const bool prefix = isStatement(line, "iaprefix", &arguments);
    if (!prefix && !isStatement(line, "iaaddr", &arguments))
        return;
    const size_t blank = arguments.find(' ');
    if (blank == Text::npos || trimmed(arguments.substr(blank)) != "{")
        return;
    current = currentIa;
    inLease = readIpv6(arguments.substr(0, blank), prefix, &current.key) && prefix == (currentIa.kind == IaPd);
    if (inLease)
        prefetchBucket(current.key);
}

// A statement of a lease block: two blanks, the keyword, its arguments.
void DhcpdLeasesParser::parseStatement(Text line)
{
    if (line.size() < 3 || line[0] != ' ' || line[1] != ' ')
        return;
    Text arguments;
    Text fields[2];
    switch (line[2]) {
    case 'h':
        if (isStatement(line, "hardware", &arguments)) {
            splitFields(arguments, fields, 2);
            current.mac = keep(withoutSemicolon(fields[1]));
        }
        break;
    case 'c':
        if (isStatement(line, "client-hostname", &arguments))
            current.hostName = keep(quotedValue(arguments));
        break;
    case 'u':
        if (isStatement(line, "uid", &arguments))
            current.uid = keep(withoutSemicolon(trimmed(arguments)));
        break;
    case 'b':
        if (isStatement(line, "binding", &arguments)) {
            splitFields(arguments, fields, 2);
            if (fields[0] == "state")
                current.state = keep(withoutSemicolon(fields[1]));
        }
        break;
    case 's':
        if (isStatement(line, "starts", &arguments))
            current.starts = leaseTime(arguments);
        break;
    case 'e':
        if (isStatement(line, "ends", &arguments))
            current.ends = leaseTime(arguments);
        break;
    case 'p':
        if (isStatement(line, "preferred-life", &arguments))
            readNumber(withoutSemicolon(trimmed(arguments)), 10, &current.preferredLife);
        break;
    case 'm':
        if (isStatement(line, "max-life", &arguments))
            readNumber(withoutSemicolon(trimmed(arguments)), 10, &current.maxLife);
        break;
    default:
        break;
    }
}

// The server appends a block per change of a lease: a later block of an address replaces the earlier one.
void DhcpdLeasesParser::endBlock()
{
    Bucket &bucket = bucketOf(current.key);
    if (bucket.index >= 0) {
        blocks[size_t(bucket.index)] = current;
        return;
    }
    bucket.index = int(blocks.size());
    blocks.push_back(current);
    if (2 * blocks.size() > buckets.size())
        growBuckets();
}

// The arguments of a `starts` or `ends` line: "5 2026/12/18 12:41:58;" in UTC,
// "epoch 1797597746; # …" or "never;".
qint64 DhcpdLeasesParser::leaseTime(Text arguments)
{
    // The form the server writes, read by place: two of each block's lines.
    const auto digits = [arguments](size_t at) {
        const char high = arguments[at];
        const char low = arguments[at + 1];
        return high >= '0' && high <= '9' && low >= '0' && low <= '9' ? (high - '0') * 10 + (low - '0') : -1;
    };
    if (arguments.size() == 22 && arguments[0] >= '0' && arguments[0] <= '6' && arguments[1] == ' '
        && arguments[12] == ' ' && arguments[15] == ':' && arguments[18] == ':' && arguments[21] == ';') {
        const int hours = digits(13);
        const int minutes = digits(16);
        const int secs = digits(19);
        if (hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59 && secs >= 0 && secs <= 59) {
            const qint64 day = dayNumber(arguments.substr(2, 10));
            return day == NoTime ? NoTime : day * 86400 + hours * 3600 + minutes * 60 + secs;
        }
    }
    Text fields[3];
    splitFields(arguments, fields, 3);
    const Text kind = withoutSemicolon(fields[0]);
    if (kind == "never")
        return NeverTime;
    qint64 seconds = 0;
    if (kind == "epoch")
        return readNumber(withoutSemicolon(fields[1]), 12, &seconds) ? seconds : NoTime;

    const qint64 day = dayNumber(fields[1]);
    qint64 time[3];
    if (day == NoTime || !readTriple(withoutSemicolon(fields[2]), ':', time) || time[0] > 23 || time[1] > 59
        || time[2] > 59)
        return NoTime;
    return day * 86400 + time[0] * 3600 + time[1] * 60 + time[2];
}

// Days since the epoch of "2026/12/18". Most blocks of a file share a few
// dates, so the last one is remembered.
qint64 DhcpdLeasesParser::dayNumber(Text date)
{
    if (date == lastDate)
        return lastDay;
    qint64 parts[3];
    const QDate day = readTriple(date, '/', parts) ? QDate(int(parts[0]), int(parts[1]), int(parts[2])) : QDate();
    lastDate.assign(date);
    lastDay = day.isValid() ? day.toJulianDay() - UnixEpochJulianDay : NoTime;
    return lastDay;
}

// Beyond 4 GiB of kept texts (a file many times that size) the texts stay empty.
DhcpdLeasesParser::Piece DhcpdLeasesParser::keep(Text text)
{
    if (kept.size() + text.size() > std::numeric_limits<quint32>::max())
        return {};
    const Piece piece{quint32(kept.size()), quint32(text.size())};
    kept.append(text);
    return piece;
}

quint32 DhcpdLeasesParser::hashOf(const Key &key)
{
    return key.ipv6 ? key.hash() : quint32(key.low) * 0x9e3779b1u;
}

// The table is far larger than the caches: its bucket for a block is asked
// for from memory when the block opens, to be there when it ends.
void DhcpdLeasesParser::prefetchBucket(const Key &key) const
{
    __builtin_prefetch(&buckets[hashOf(key) >> (32 - bucketBits)]);
}

// An empty bucket it returns holds the key's hash already.
DhcpdLeasesParser::Bucket &DhcpdLeasesParser::bucketOf(const Key &key)
{
    const quint32 hash = hashOf(key);
    size_t slot = hash >> (32 - bucketBits);
    for (;; slot = (slot + 1) & (buckets.size() - 1)) {
        Bucket &bucket = buckets[slot];
        if (bucket.index < 0) {
            bucket.hash = hash;
            return bucket;
        }
        if (bucket.hash == hash && blocks[size_t(bucket.index)].key == key)
            return bucket;
    }
}

// Rebuilds the table with room for four times the blocks there are.
void DhcpdLeasesParser::growBuckets()
{
    while ((size_t(1) << bucketBits) < 4 * blocks.size())
        ++bucketBits;
    buckets.assign(size_t(1) << bucketBits, Bucket());
    for (size_t i = 0; i < blocks.size(); ++i)
        bucketOf(blocks[i].key).index = int(i);
}
