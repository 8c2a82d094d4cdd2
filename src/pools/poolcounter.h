#pragma once

#include <QtGlobal>

#include <vector>

class DhcpdLeasesModel;

// How many addresses of a range the lease file holds as active and as backup,
// by the binding state of the last block of each address. Made once per
// state of the leases; each range then costs two binary searches.
class PoolCounter
{
public:
    struct Counts
    {
        qint64 active = 0;
        qint64 backup = 0;
    };

    explicit PoolCounter(const DhcpdLeasesModel &leases);

    // `first` to `last` inclusive, in either order.
    Counts count(quint32 first, quint32 last) const;

private:
    std::vector<quint32> addresses; // ascending
    // Active and backup leases among the addresses before each position.
    std::vector<quint32> activeBefore;
    std::vector<quint32> backupBefore;
};
