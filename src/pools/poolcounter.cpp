#include "pools/poolcounter.h"

#include "leases/dhcpdleasesmodel.h"

#include <algorithm>

PoolCounter::PoolCounter(const DhcpdLeasesModel &leases, qint64 now)
{
    // Address and binding in one number, so one sort orders both.
    std::vector<quint64> packed;
    packed.reserve(size_t(leases.leaseCount()));
    for (int i = 0; i < leases.leaseCount(); ++i) {
        if (!leases.leaseKey(i).ipv6) {
            packed.push_back(quint64(leases.leaseAddress(i)) << 8 | quint64(leases.leaseBinding(i, now)));
            continue;
        }
        const DhcpdLeasesModel::Binding binding = leases.leaseBinding(i, now);
        leases6.push_back({leases.leaseKey(i), leases.leaseKind(i), binding == DhcpdLeasesModel::Active,
                           binding == DhcpdLeasesModel::Backup});
    }
    std::sort(leases6.begin(), leases6.end(), [](const Lease6 &a, const Lease6 &b) { return a.key < b.key; });
    // The lease model keeps its leases ascending by the address as a signed
    // value, the few appended since its last whole read behind them: turning
    // the sorted part to unsigned order is a rotation, not a sort.
    const auto signedLess = [](quint64 a, quint64 b) { return qint32(a >> 8) < qint32(b >> 8); };
    const auto sortedEnd = std::is_sorted_until(packed.begin(), packed.end(), signedLess);
    std::rotate(packed.begin(),
                std::partition_point(packed.begin(), sortedEnd, [](quint64 lease) { return lease >> 39; }), sortedEnd);
    std::sort(sortedEnd, packed.end());
    std::inplace_merge(packed.begin(), sortedEnd, packed.end());

    addresses.reserve(packed.size());
    activeBefore.reserve(packed.size() + 1);
    backupBefore.reserve(packed.size() + 1);
    quint32 active = 0;
    quint32 backup = 0;
    for (const quint64 lease : packed) {
        activeBefore.push_back(active);
        backupBefore.push_back(backup);
        addresses.push_back(quint32(lease >> 8));
        const auto binding = DhcpdLeasesModel::Binding(lease & 0xff);
        active += binding == DhcpdLeasesModel::Active;
        backup += binding == DhcpdLeasesModel::Backup;
    }
    activeBefore.push_back(active);
    backupBefore.push_back(backup);
}

// Addresses and prefixes of other lengths lie between, so the span is walked.
PoolCounter::Counts PoolCounter::count6(DhcpdLeasesParser::Key first, DhcpdLeasesParser::Key last,
                                        DhcpdLeasesParser::Kind kind) const
{
    if (last < first)
        std::swap(first, last);
    Counts counts;
    const auto less = [](const Lease6 &lease, const DhcpdLeasesParser::Key &key) { return lease.key < key; };
    for (auto it = std::lower_bound(leases6.cbegin(), leases6.cend(), first, less);
         it != leases6.cend() && !(last < it->key); ++it) {
        if (it->key.length != first.length || it->kind != kind)
            continue;
        counts.active += it->active;
        counts.backup += it->backup;
    }
    return counts;
}

PoolCounter::Counts PoolCounter::count(quint32 first, quint32 last) const
{
    if (first > last)
        std::swap(first, last);
    const size_t from = size_t(std::lower_bound(addresses.cbegin(), addresses.cend(), first) - addresses.cbegin());
    const size_t to = size_t(std::upper_bound(addresses.cbegin(), addresses.cend(), last) - addresses.cbegin());
    return {qint64(activeBefore[to] - activeBefore[from]), qint64(backupBefore[to] - backupBefore[from])};
}
