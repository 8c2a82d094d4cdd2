#pragma once

#include "kea/keaexportnote.h"
#include "leases/dhcpdleasesparser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QVector>

#include <functional>
#include <vector>

// Writes the active leases of dhcpd's lease file as Kea 2.2's memfile
// "lease4" CSV, so that Kea hands every client the address it holds.
class KeaLeaseExporter
{
    Q_DECLARE_TR_FUNCTIONS(KeaLeaseExporter)

public:
    // The subnet id of an address (host order), 0 for none.
    using SubnetIdOf = std::function<quint32(quint32)>;

    static QByteArray header();
    // The leases of two failover partners (each ascending by address) as one
    // list: of an address both hold, the lease that began last, the active
    // one when they began alike.
    static std::vector<DhcpdLeasesParser::Lease> merge(const std::vector<DhcpdLeasesParser::Lease> &own,
                                                       const std::vector<DhcpdLeasesParser::Lease> &partner);

    // The CSV of the leases whose binding state is active and whose end lies
    // after `now` (seconds since the epoch); a lease Kea could not hold is
    // named in notes().
    QByteArray run(const std::vector<DhcpdLeasesParser::Lease> &leases, const SubnetIdOf &subnetIdOf, qint64 now);

    // The subnet id of an IPv6 address or delegated prefix, 0 for none.
    using SubnetId6Of = std::function<quint32(const DhcpdLeasesParser::Key &)>;
    static QByteArray header6();
    // The same for dhcpd6.leases as Kea's "lease6" CSV; `bigEndian` is the
    // file's byte order of the IAIDs.
    QByteArray run6(const std::vector<DhcpdLeasesParser::Lease> &leases, bool bigEndian, const SubnetId6Of &subnetIdOf,
                    qint64 now);

    const QVector<KeaExportNote> &notes() const { return noteList; }
    int carried() const { return carriedCount; }

private:
    QVector<KeaExportNote> noteList;
    int carriedCount = 0;
};
