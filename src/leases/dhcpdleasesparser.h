#pragma once

#include <QtGlobal>

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reads the server's lease file, fed in pieces of any size, and keeps the last
// block the server wrote for every address: `lease <address> {` blocks of
// dhcpd.leases and the `iaaddr`/`iaprefix` blocks inside the `ia-na`, `ia-ta`
// and `ia-pd` blocks of dhcpd6.leases. The values stay bytes until the caller
// takes the blocks, so a large file costs no string per field.
class DhcpdLeasesParser
{
public:
    // Times are seconds since the epoch (UTC) or one of these.
    static constexpr qint64 NoTime = std::numeric_limits<qint64>::min();
    static constexpr qint64 NeverTime = std::numeric_limits<qint64>::max();

    enum Kind : quint8 { Ipv4, IaNa, IaTa, IaPd };

    // What tells one lease from another, in the order of the rows: IPv4
    // addresses first as signed 32-bit values, then IPv6 addresses and
    // delegated prefixes by their bytes and prefix length.
    struct Key
    {
        bool ipv6 = false;
        quint8 length = 32; // 128 for an IPv6 address
        quint64 high = 0; // IPv6: the first eight bytes
        quint64 low = 0; // IPv4: the address with its top bit turned
        static Key ofIpv4(int address) { return {false, 32, 0, quint64(quint32(address) ^ 0x80000000u)}; }
        int ipv4() const { return int(quint32(low) ^ 0x80000000u); }
        bool operator==(const Key &other) const
        {
            return low == other.low && high == other.high && length == other.length && ipv6 == other.ipv6;
        }
        bool operator!=(const Key &other) const { return !(*this == other); }
        bool operator<(const Key &other) const
        {
            if (ipv6 != other.ipv6)
                return other.ipv6;
            if (high != other.high)
                return high < other.high;
            if (low != other.low)
                return low < other.low;
            return length < other.length;
        }
        quint32 hash() const
        {
            const quint64 mixed = (low ^ (high * 0x9e3779b97f4a7c15ull) ^ length) * 0x9e3779b97f4a7c15ull;
            return quint32(mixed >> 32);
        }
    };

    struct Lease
    {
        int key = 0; // an IPv4 address as a signed 32-bit value; 0 for IPv6
        Key address;
        Kind kind = Ipv4;
        std::string_view mac;
        std::string_view hostName;
        std::string_view state;
        qint64 starts = NoTime;
        qint64 ends = NoTime;
        // The client identifier as the server wrote it: a quoted text with
        // its escapes, or hex bytes.
        std::string_view uid;
        // IPv6: the IA's quoted key (the IAID's four bytes, then the client's
        // DUID) with its escapes, the client's last contact and the lifetimes.
        std::string_view ia;
        qint64 cltt = NoTime;
        qint64 preferredLife = -1;
        qint64 maxLife = -1;
    };

    // The last `failover peer "NAME" state { … }` block of a peer.
    struct PeerState
    {
        std::string name;
        std::string myState;
        qint64 mySince = NoTime;
        std::string partnerState;
        qint64 partnerSince = NoTime;
    };

    DhcpdLeasesParser();

    // Whether a lease holds its address at `now`, as the server sees it: its
    // binding state is active and its end has not come. A block without
    // `ends` ended long ago (the server reads it as the epoch).
    static bool isActive(std::string_view state, qint64 ends, qint64 now)
    {
        return state == "active" && !hasEnded(ends, now);
    }
    static bool hasEnded(qint64 ends, qint64 now) { return ends != NeverTime && (ends == NoTime || ends <= now); }

    void feed(const char *data, size_t size);
    // Parses a last line that has no newline.
    void finish();
    // The last complete block of every address, ascending by key. The texts
    // point into the parser and live as long as it does.
    std::vector<Lease> leases() const;
    const std::vector<PeerState> &peerStates() const { return peers; }
    // How the server wrote the IAIDs (`authoring-byte-order`); a read
    // that starts behind that line is told.
    bool bigEndian() const { return bigEndianIaids; }
    void setBigEndian(bool big) { bigEndianIaids = big; }
    // The bytes of a quoted text of the lease file ("\013\000^…"), its octal
    // and backslash escapes undone; the quotes are optional.
    static std::string quotedBytes(std::string_view text);
    // An IA's key (Lease::ia): the IAID in the byte order the server wrote
    // it, and the bytes of the client's DUID; false when it is too short.
    static bool splitIa(std::string_view ia, bool bigEndian, quint32 *iaid, std::string *duid);
    // Bytes fed up to the end of the last line that left no block open: a
    // later read of a growing file starts there, so a block the server was
    // still writing is read again whole.
    qint64 restartOffset() const { return settled; }

private:
    struct Piece
    {
        quint32 offset = 0;
        quint32 size = 0;
    };
    struct Block
    {
        Key key;
        Kind kind = Ipv4;
        Piece mac;
        Piece hostName;
        Piece state;
        qint64 starts = NoTime;
        qint64 ends = NoTime;
        Piece uid;
        Piece ia;
        qint64 cltt = NoTime;
        qint64 preferredLife = -1;
        qint64 maxLife = -1;
    };

    static constexpr size_t MaxPeers = 256;

    static size_t unescape(std::string_view text, char *bytes);
    void parseLine(std::string_view line);
    void parseStatement(std::string_view line);
    void parsePeerLine(std::string_view line);
    void parseIaLine(std::string_view line);
    void endBlock();
    qint64 leaseTime(std::string_view arguments);
    qint64 dayNumber(std::string_view date);
    Piece keep(std::string_view text);
    // The key's hash and its block's index in `blocks` (-1: none yet). Only
    // the hash is kept in the table, so that a table of every address stays
    // small enough for the caches; the key is compared in its block.
    struct Bucket
    {
        quint32 hash = 0;
        int index = -1;
    };
    static quint32 hashOf(const Key &key);
    void prefetchBucket(const Key &key) const;
    Bucket &bucketOf(const Key &key);
    void growBuckets();

    std::vector<Block> blocks; // one per address, in the order of first appearance
    // By open addressing; at most half full.
    std::vector<Bucket> buckets;
    int bucketBits = 9;
    std::string kept; // the bytes of every Piece
    std::string unfinished; // a line cut by the end of a piece
    Block current;
    bool inLease = false;
    bool inPeer = false;
    bool inIa = false;
    bool bigEndianIaids = false;
    Block currentIa; // what the addresses of an IA share
    PeerState currentPeer;
    std::vector<PeerState> peers;
    qint64 fed = 0;
    qint64 settled = 0;
    std::string lastDate;
    qint64 lastDay = NoTime;
};
