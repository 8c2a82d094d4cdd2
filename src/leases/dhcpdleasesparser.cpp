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
    char buffer[INET6_ADDRSTRLEN];
    if (text.empty() || text.size() >= sizeof buffer)
        return false;
    memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    unsigned char bytes[16];
    if (inet_pton(AF_INET6, buffer, bytes) != 1)
        return false;
    quint64 halves[2] = {0, 0};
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
    std::vector<Lease> result;
    result.reserve(blocks.size());
    for (const Block &block : blocks)
        result.push_back({block.key.ipv6 ? 0 : block.key.ipv4(), block.key, block.kind, text(block.mac),
                          text(block.hostName), text(block.state), block.starts, block.ends, text(block.uid),
                          text(block.ia), block.cltt, block.preferredLife, block.maxLife});
    std::sort(result.begin(), result.end(), [](const Lease &a, const Lease &b) { return a.address < b.address; });
    return result;
}

bool DhcpdLeasesParser::splitIa(Text ia, bool bigEndian, quint32 *iaid, std::string *duid)
{
    const std::string bytes = quotedBytes(ia);
    if (bytes.size() < 4)
        return false;
    const auto byte = [&bytes](size_t i) { return quint32(uchar(bytes[i])); };
    *iaid = bigEndian ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                      : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
    duid->assign(bytes, 4, std::string::npos);
    return true;
}

std::string DhcpdLeasesParser::quotedBytes(Text text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        ++i;
        int value = 0;
        size_t digits = 0;
        for (; digits < 3 && i + digits < text.size() && text[i + digits] >= '0' && text[i + digits] <= '7'; ++digits)
            value = value * 8 + (text[i + digits] - '0');
        if (digits == 0) {
            bytes += text[i];
            continue;
        }
        bytes += char(value & 0xff);
        i += digits - 1;
    }
    return bytes;
}

void DhcpdLeasesParser::parseLine(Text line)
{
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
    std::pair<Key, int> &bucket = bucketOf(current.key);
    if (bucket.second >= 0) {
        blocks[size_t(bucket.second)] = current;
        return;
    }
    bucket = {current.key, int(blocks.size())};
    blocks.push_back(current);
    if (2 * blocks.size() > buckets.size())
        growBuckets();
}

// The arguments of a `starts` or `ends` line: "5 2026/12/18 12:41:58;" in UTC,
// "epoch 1797597746; # …" or "never;".
qint64 DhcpdLeasesParser::leaseTime(Text arguments)
{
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

std::pair<DhcpdLeasesParser::Key, int> &DhcpdLeasesParser::bucketOf(const Key &key)
{
    size_t slot = (key.ipv6 ? key.hash() : quint32(key.low) * 0x9e3779b1u) >> (32 - bucketBits);
    while (buckets[slot].second >= 0 && buckets[slot].first != key)
        slot = (slot + 1) & (buckets.size() - 1);
    return buckets[slot];
}

// Rebuilds the table with room for four times the blocks there are.
void DhcpdLeasesParser::growBuckets()
{
    while ((size_t(1) << bucketBits) < 4 * blocks.size())
        ++bucketBits;
    buckets.assign(size_t(1) << bucketBits, {Key(), -1});
    for (size_t i = 0; i < blocks.size(); ++i)
        bucketOf(blocks[i].key) = {blocks[i].key, int(i)};
}
