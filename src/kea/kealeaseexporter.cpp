/*
 * Writes dhcpd leases as the CSV rows of Kea's lease files, run() for IPv4 and run6() for IPv6.
 * Both pass silently over leases that are inactive or of the other family, add a note for each
 * active one they cannot carry, and count the rows they write. The notes and the counter belong to
 * the object, and neither function resets them, so they add up over both calls. merge() joins the
 * lists of two failover partners into one that either function can take.
 */
#include "kea/kealeaseexporter.h"

#include "kea/keaexpression.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {

// Kea's lifetime that never ends.
const qint64 InfiniteLifetime = 4294967295LL;

// One byte and up to 19 more, so 1 to 20 in all. Single digits are allowed here, and macText()
// pads them.
const QRegularExpression MacPattern(QStringLiteral("^[0-9A-Fa-f]{1,2}(:[0-9A-Fa-f]{1,2}){0,19}$"));

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), int(text.size()));
}

// Kea's CSV holds no commas or line breaks in a field; it writes a comma as "&#x2c".
QByteArray csvField(const QString &text)
{
    // Anything outside printable ASCII is dropped, so a line break in a host name cannot start a
    // new row.
    QByteArray out;
    for (const QChar c : text) {
        if (c == QLatin1Char(','))
            out += "&#x2c";
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out += char(c.unicode());
    }
    return out;
}

QByteArray macText(const QString &mac)
{
    QStringList bytes;
    // Each byte gets two lower-case digits: 0:1A:b becomes 00:1a:0b.
    for (const QString &part : mac.split(QLatin1Char(':')))
        bytes.append(part.rightJustified(2, QLatin1Char('0')).toLower());
    return bytes.join(QLatin1Char(':')).toLatin1();
}

// The client identifier the server kept, as Kea's hex; empty when there is
// none Kea would take (it wants 2 to 255 bytes). The client chose the
// bytes, so they only ever reach the file as hex.
QByteArray clientIdText(std::string_view uid)
{
    QByteArray bytes;
    // literalBytes() takes both forms dhcpd writes, quoted text and hex bytes, and has to run
    // before the size is tested. An empty result only leaves the column blank; run() still writes
    // the lease.
    if (uid.empty() || !KeaExpression::literalBytes(latin1(uid), &bytes) || bytes.size() < 2 || bytes.size() > 255)
        return QByteArray();
    return bytes.toHex(':');
}

} // namespace

QByteArray KeaLeaseExporter::header()
{
    // run() writes its fields by position, so a change of columns here needs the same change
    // there.
    return "address,hwaddr,client_id,valid_lifetime,expire,subnet_id,fqdn_fwd,fqdn_rev,hostname,state,"
           "user_context\n";
}

std::vector<DhcpdLeasesParser::Lease> KeaLeaseExporter::merge(const std::vector<DhcpdLeasesParser::Lease> &own,
                                                              const std::vector<DhcpdLeasesParser::Lease> &partner)
{
    if (partner.empty())
        return own;
    // The lease that started later wins. If both started together, an active one beats one that is
    // not.
    auto later = [](const DhcpdLeasesParser::Lease &a, const DhcpdLeasesParser::Lease &b) {
        if (a.starts != b.starts)
            return a.starts > b.starts;
        return a.state == "active" && b.state != "active";
    };
    std::vector<DhcpdLeasesParser::Lease> merged;
    merged.reserve(std::max(own.size(), partner.size()));
    auto a = own.cbegin();
    auto b = partner.cbegin();
    // Walks both lists side by side, which needs each sorted by rising key with no key twice. Own
    // keys 1, 3 and partner keys 2, 3 give 1, 2 and the later of the two leases for 3.
    while (a != own.cend() || b != partner.cend()) {
        if (b == partner.cend() || (a != own.cend() && a->key < b->key)) {
            merged.push_back(*a++);
        } else if (a == own.cend() || b->key < a->key) {
            merged.push_back(*b++);
        } else {
            // On a full tie later() is false, so the server's own lease stays.
            merged.push_back(later(*b, *a) ? *b : *a);
            ++a;
            ++b;
        }
    }
    return merged;
}

QByteArray KeaLeaseExporter::header6()
{
    // As with the IPv4 header, the order has to match the row that run6() builds.
    return "address,duid,valid_lifetime,expire,subnet_id,pref_lifetime,lease_type,iaid,prefix_len,fqdn_fwd,fqdn_rev,"
           "hostname,hwaddr,state,user_context,hwtype,hwaddr_source\n";
}

// The DUID and the address come as bytes and numbers, never as the client's
// text, so no field of the row is the client's to shape.
QByteArray KeaLeaseExporter::run6(const std::vector<DhcpdLeasesParser::Lease> &leases, bool bigEndian,
                                  const SubnetId6Of &subnetIdOf, qint64 now)
{
    QByteArray out = header6();
    for (const DhcpdLeasesParser::Lease &lease : leases) {
        if (lease.kind == DhcpdLeasesParser::Ipv4 || !DhcpdLeasesParser::isActive(lease.state, lease.ends, now))
            continue;
        Q_IPV6ADDR bytes;
        for (int i = 0; i < 8; ++i) {
            // `high` holds the first eight bytes of the address and `low` the last eight, most
            // significant byte first: i = 0 shifts by 56, i = 7 by 0.
            bytes[i] = quint8(lease.address.high >> (56 - 8 * i));
            bytes[8 + i] = quint8(lease.address.low >> (56 - 8 * i));
        }
        const QString addressText = QHostAddress(bytes).toString();
        const QString statement = lease.kind == DhcpdLeasesParser::IaPd
            ? tr("prefix %1/%2").arg(addressText).arg(lease.address.length)
            : tr("lease %1").arg(addressText);
        if (lease.kind == DhcpdLeasesParser::IaTa) {
            noteList.append({0, statement, tr("Kea 2.2 hands out no temporary addresses")});
            continue;
        }
        quint32 iaid = 0;
        std::string duid;
        // A DUID is a two-byte type followed by 1 to 128 bytes, hence 3 to 130.
        if (!DhcpdLeasesParser::splitIa(lease.ia, bigEndian, &iaid, &duid) || duid.size() < 3 || duid.size() > 130) {
            noteList.append({0, statement, tr("Kea needs the client's DUID, which the lease lacks")});
            continue;
        }
        const quint32 subnetId = subnetIdOf(lease.address);
        // 0 is the callback's answer for no subnet, so no real subnet may have the ID 0.
        if (subnetId == 0) {
            noteList.append({0, statement, tr("the address lies in no subnet of the configuration")});
            continue;
        }
        // A last contact in the future is cut to now, and a missing one counts as now.
        const qint64 since = lease.cltt == DhcpdLeasesParser::NoTime ? now : std::min(lease.cltt, now);
        // Counted from the last contact, so that expire gives back the end of the lease: contact
        // at 900 and end at 1500 give a lifetime of 600 and an expiry of 1500. The result is at
        // least 1.
        qint64 valid =
            lease.ends == DhcpdLeasesParser::NeverTime ? InfiniteLifetime : std::max<qint64>(lease.ends - since, 1);
        valid = std::min(valid, InfiniteLifetime);
        // The preferred lifetime may not exceed the valid one. A negative value means the lease
        // has none, and the valid lifetime takes its place.
        const qint64 preferred = lease.preferredLife >= 0 ? std::min(lease.preferredLife, valid) : valid;
        // Kea's lease types: 0 is an address, 2 a delegated prefix.
        const int type = lease.kind == DhcpdLeasesParser::IaPd ? 2 : 0;
        // fromRawData() only borrows the DUID's bytes, which is enough because toHex() makes its
        // own copy within the same expression. The constant tail fills the last eight columns,
        // with host name, hardware address and user context left empty.
        const QByteArray row = addressText.toLatin1() + ','
            + QByteArray::fromRawData(duid.data(), int(duid.size())).toHex(':') + ',' + QByteArray::number(valid) + ','
            + QByteArray::number(since + valid) + ',' + QByteArray::number(subnetId) + ','
            + QByteArray::number(preferred) + ',' + QByteArray::number(type) + ',' + QByteArray::number(iaid) + ','
            + QByteArray::number(int(lease.address.length)) + ",0,0,,,0,,0,0\n";
        out.append(row);
        ++carriedCount;
    }
    return out;
}

QByteArray KeaLeaseExporter::run(const std::vector<DhcpdLeasesParser::Lease> &leases, const SubnetIdOf &subnetIdOf,
                                 qint64 now)
{
    QByteArray out = header();
    for (const DhcpdLeasesParser::Lease &lease : leases) {
        if (lease.kind != DhcpdLeasesParser::Ipv4 || !DhcpdLeasesParser::isActive(lease.state, lease.ends, now))
            continue;
        // For an IPv4 lease the low 32 bits of the key are the address.
        const quint32 address = quint32(lease.key);
        const QString addressText = QHostAddress(address).toString();
        const QString statement = tr("lease %1").arg(addressText);
        const quint32 subnetId = subnetIdOf(address);
        if (subnetId == 0) {
            noteList.append({0, statement, tr("the address lies in no subnet of the configuration")});
            continue;
        }
        const QString mac = latin1(lease.mac);
        // macText() does not check its input, so this has to come before the row is built.
        if (!MacPattern.match(mac).hasMatch()) {
            noteList.append({0, statement, tr("Kea needs the client's hardware address, which the lease lacks")});
            continue;
        }
        // The lease began when the client last got it; Kea keeps the length and the end.
        const qint64 starts = lease.starts == DhcpdLeasesParser::NoTime ? now : std::min(lease.starts, now);
        // A lease from 1000 to 4600 gets a lifetime of 3600, and adding that to the start gives
        // 4600 again as the expiry.
        qint64 lifetime = lease.ends == DhcpdLeasesParser::NeverTime ? InfiniteLifetime : lease.ends - starts;
        lifetime = std::min(lifetime, InfiniteLifetime);
        // For a lease that never ends this sum goes past 32 bits, so it has to stay a qint64.
        const qint64 expire = starts + lifetime;
        // One row built apart, then appended: += of the built row would reserve
        // exactly and copy the whole output for every lease.
        const QByteArray row = addressText.toLatin1() + ',' + macText(mac) + ',' + clientIdText(lease.uid) + ','
            + QByteArray::number(lifetime) + ',' + QByteArray::number(expire) + ',' + QByteArray::number(subnetId)
            + ",0,0," + csvField(latin1(lease.hostName)) + ",0,\n";
        out.append(row);
        ++carriedCount;
    }
    return out;
}
