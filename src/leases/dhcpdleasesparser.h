#pragma once

#include <QtGlobal>

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reads the server's lease file, fed in pieces of any size, and keeps the last
// block the server wrote for every IPv4 address. Only `lease <address> {`
// blocks count; the values stay bytes until the caller takes the blocks, so a
// large file costs no string per field.
class DhcpdLeasesParser
{
public:
    // Times are seconds since the epoch (UTC) or one of these.
    static constexpr qint64 NoTime = std::numeric_limits<qint64>::min();
    static constexpr qint64 NeverTime = std::numeric_limits<qint64>::max();

    struct Lease
    {
        int key = 0; // the address as a signed 32-bit value
        std::string_view mac;
        std::string_view hostName;
        std::string_view state;
        qint64 starts = NoTime;
        qint64 ends = NoTime;
        // The client identifier as the server wrote it: a quoted text with
        // its escapes, or hex bytes.
        std::string_view uid;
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

    void feed(const char *data, size_t size);
    // Parses a last line that has no newline.
    void finish();
    // The last complete block of every address, ascending by key. The texts
    // point into the parser and live as long as it does.
    std::vector<Lease> leases() const;
    const std::vector<PeerState> &peerStates() const { return peers; }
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
        int key = 0;
        Piece mac;
        Piece hostName;
        Piece state;
        qint64 starts = NoTime;
        qint64 ends = NoTime;
        Piece uid;
    };

    static constexpr size_t MaxPeers = 256;

    void parseLine(std::string_view line);
    void parseStatement(std::string_view line);
    void parsePeerLine(std::string_view line);
    void endBlock();
    qint64 leaseTime(std::string_view arguments);
    qint64 dayNumber(std::string_view date);
    Piece keep(std::string_view text);
    std::pair<int, int> &bucketOf(int key);
    void growBuckets();

    std::vector<Block> blocks; // one per address, in the order of first appearance
    // Key and index in `blocks`, by open addressing; at most half full.
    std::vector<std::pair<int, int>> buckets;
    int bucketBits = 9;
    std::string kept; // the bytes of every Piece
    std::string unfinished; // a line cut by the end of a piece
    Block current;
    bool inLease = false;
    bool inPeer = false;
    PeerState currentPeer;
    std::vector<PeerState> peers;
    qint64 fed = 0;
    qint64 settled = 0;
    std::string lastDate;
    qint64 lastDay = NoTime;
};
