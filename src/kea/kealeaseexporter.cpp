#include "kea/kealeaseexporter.h"

#include "kea/keaexpression.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {

// Kea's lifetime that never ends.
const qint64 InfiniteLifetime = 4294967295LL;

const QRegularExpression MacPattern(QStringLiteral("^[0-9A-Fa-f]{1,2}(:[0-9A-Fa-f]{1,2}){0,19}$"));

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), int(text.size()));
}

// Kea's CSV holds no commas or line breaks in a field; it writes a comma as "&#x2c".
QByteArray csvField(const QString &text)
{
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
    if (uid.empty() || !KeaExpression::literalBytes(latin1(uid), &bytes) || bytes.size() < 2 || bytes.size() > 255)
        return QByteArray();
    return bytes.toHex(':');
}

} // namespace

QByteArray KeaLeaseExporter::header()
{
    return "address,hwaddr,client_id,valid_lifetime,expire,subnet_id,fqdn_fwd,fqdn_rev,hostname,state,"
           "user_context\n";
}

std::vector<DhcpdLeasesParser::Lease> KeaLeaseExporter::merge(const std::vector<DhcpdLeasesParser::Lease> &own,
                                                              const std::vector<DhcpdLeasesParser::Lease> &partner)
{
    if (partner.empty())
        return own;
    auto later = [](const DhcpdLeasesParser::Lease &a, const DhcpdLeasesParser::Lease &b) {
        if (a.starts != b.starts)
            return a.starts > b.starts;
        return a.state == "active" && b.state != "active";
    };
    std::vector<DhcpdLeasesParser::Lease> merged;
    merged.reserve(std::max(own.size(), partner.size()));
    auto a = own.cbegin();
    auto b = partner.cbegin();
    while (a != own.cend() || b != partner.cend()) {
        if (b == partner.cend() || (a != own.cend() && a->key < b->key)) {
            merged.push_back(*a++);
        } else if (a == own.cend() || b->key < a->key) {
            merged.push_back(*b++);
        } else {
            merged.push_back(later(*b, *a) ? *b : *a);
            ++a;
            ++b;
        }
    }
    return merged;
}

QByteArray KeaLeaseExporter::run(const std::vector<DhcpdLeasesParser::Lease> &leases, const SubnetIdOf &subnetIdOf,
                                 qint64 now)
{
    QByteArray out = header();
    for (const DhcpdLeasesParser::Lease &lease : leases) {
        if (lease.kind != DhcpdLeasesParser::Ipv4 || lease.state != "active" || lease.ends == DhcpdLeasesParser::NoTime
            || lease.ends <= now)
            continue;
        const quint32 address = quint32(lease.key);
        const QString addressText = QHostAddress(address).toString();
        const QString statement = tr("lease %1").arg(addressText);
        const quint32 subnetId = subnetIdOf(address);
        if (subnetId == 0) {
            noteList.append({0, statement, tr("the address lies in no subnet of the configuration")});
            continue;
        }
        const QString mac = latin1(lease.mac);
        if (!MacPattern.match(mac).hasMatch()) {
            noteList.append({0, statement, tr("Kea needs the client's hardware address, which the lease lacks")});
            continue;
        }
        // The lease began when the client last got it; Kea keeps the length and the end.
        const qint64 starts = lease.starts == DhcpdLeasesParser::NoTime ? now : std::min(lease.starts, now);
        qint64 lifetime = lease.ends == DhcpdLeasesParser::NeverTime ? InfiniteLifetime : lease.ends - starts;
        lifetime = std::min(lifetime, InfiniteLifetime);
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
