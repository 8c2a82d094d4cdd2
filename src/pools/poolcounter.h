#pragma once

#include "leases/dhcpdleasesparser.h"

#include <QtGlobal>

#include <vector>

class DhcpdLeasesModel;

// How many addresses of a range the lease file holds as active and as backup
// at one moment, by the last block of each address (an active lease whose
// end has passed counts as neither). Made once per state of the leases; each
// range then costs two binary searches.
class PoolCounter
{
public:
    struct Counts
    {
        qint64 active = 0;
        qint64 backup = 0;
    };

    PoolCounter(const DhcpdLeasesModel &leases, qint64 now);

    // `first` to `last` inclusive, in either order.
    Counts count(quint32 first, quint32 last) const;
    // IPv6: the leases of `length` bits (128 for addresses, the delegated
    // length for prefixes) from `first` to `last` inclusive.
    // Only leases of `kind` count: a temporary range holds IA_TA addresses.
    Counts count6(DhcpdLeasesParser::Key first, DhcpdLeasesParser::Key last, DhcpdLeasesParser::Kind kind) const;

private:
    struct Lease6
    {
        DhcpdLeasesParser::Key key;
        DhcpdLeasesParser::Kind kind = DhcpdLeasesParser::IaNa;
        bool active = false;
        bool backup = false;
    };
    std::vector<Lease6> leases6; // ascending by key

    std::vector<quint32> addresses; // ascending
    // Active and backup leases among the addresses before each position.
    std::vector<quint32> activeBefore;
    std::vector<quint32> backupBefore;
};
