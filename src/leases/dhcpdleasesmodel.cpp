#include "dhcpdleasesmodel.h"

#include "dhcpdleasesparser.h"
#include "globals.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QLocale>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

DhcpdLeasesModel::DhcpdLeasesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int DhcpdLeasesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : leases.size();
}

int DhcpdLeasesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant DhcpdLeasesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= leases.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Lease &lease = leases.at(index.row());
    switch (index.column()) {
    case AddressColumn:
        return lease.address;
    case MacColumn:
        return lease.mac;
    case HostNameColumn:
        return lease.hostName;
    case StateColumn:
        return lease.state;
    case StartColumn:
        if (lease.startText.isNull())
            lease.startText = timeText(lease.starts);
        return lease.startText;
    case EndColumn:
        if (lease.endText.isNull())
            lease.endText = timeText(lease.ends);
        return lease.endText;
    default:
        return {};
    }
}

QVariant DhcpdLeasesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section;
    switch (section) {
    case AddressColumn:
        return tr("IP address");
    case MacColumn:
        return tr("MAC address");
    case HostNameColumn:
        return tr("Host name");
    case StateColumn:
        return tr("Binding state");
    case StartColumn:
        return tr("Rental start");
    case EndColumn:
        return tr("Rental end");
    default:
        return {};
    }
}

void DhcpdLeasesModel::reload(const QString &confFile)
{
    QFile file(confFile);
    const bool opened = open(file);
    beginResetModel();
    leases.clear();
    zoneHours.clear();
    if (opened)
        parseLeases(file);
    endResetModel();
}

void DhcpdLeasesModel::reload()
{
    reload(Dhcp::LeasesFile);
}

// Merges the file's leases into the rows; views are told by a reset.
void DhcpdLeasesModel::read(const QString &confFile)
{
    QFile file(confFile);
    if (!open(file))
        return;
    beginResetModel();
    zoneHours.clear();
    parseLeases(file);
    endResetModel();
}

void DhcpdLeasesModel::read()
{
    read(Dhcp::LeasesFile);
}

bool DhcpdLeasesModel::open(QFile &file)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    emit error(tr("Unable to open file '%1' for read").arg(file.fileName()));
    return false;
}

// Rows are made only for the last block of each address; the file is read in
// pieces, so it is never held in memory as a whole.
void DhcpdLeasesModel::parseLeases(QIODevice &file)
{
    DhcpdLeasesParser parser;
    constexpr qint64 ChunkSize = 1 << 18;
    QByteArray chunk(int(ChunkSize), Qt::Uninitialized);
    for (qint64 got; (got = file.read(chunk.data(), ChunkSize)) > 0;)
        parser.feed(chunk.constData(), size_t(got));
    parser.finish();

    const auto latin1 = [](std::string_view text) { return QString::fromLatin1(text.data(), int(text.size())); };
    QVector<QString> states; // a handful of distinct words, shared by all rows
    QVector<Lease> found;
    const std::vector<DhcpdLeasesParser::Lease> parsed = parser.leases();
    found.reserve(int(parsed.size()));
    for (const DhcpdLeasesParser::Lease &block : parsed) {
        Lease lease;
        lease.key = block.key;
        lease.address = QHostAddress(quint32(block.key)).toString();
        lease.mac = latin1(block.mac);
        lease.hostName = QString::fromLocal8Bit(block.hostName.data(), int(block.hostName.size()));
        lease.state = latin1(block.state);
        const auto known = std::find(states.cbegin(), states.cend(), lease.state);
        if (known == states.cend())
            states.append(lease.state);
        else
            lease.state = *known;
        lease.starts = block.starts;
        lease.ends = block.ends;
        found.append(std::move(lease));
    }
    merge(std::move(found));
}

// Adds rows ascending by key; a new row replaces an old one of the same address.
void DhcpdLeasesModel::merge(QVector<Lease> &&found)
{
    if (leases.isEmpty()) {
        leases = std::move(found);
        return;
    }
    QVector<Lease> merged;
    merged.reserve(leases.size() + found.size());
    auto old = leases.cbegin();
    for (const Lease &lease : qAsConst(found)) {
        for (; old != leases.cend() && old->key < lease.key; ++old)
            merged.append(*old);
        if (old != leases.cend() && old->key == lease.key)
            ++old;
        merged.append(lease);
    }
    for (; old != leases.cend(); ++old)
        merged.append(*old);
    leases = std::move(merged);
}

// Lease times are UTC; the user reads them in local time.
QString DhcpdLeasesModel::timeText(qint64 seconds) const
{
    if (seconds == DhcpdLeasesParser::NeverTime)
        return tr("never");
    if (seconds == DhcpdLeasesParser::NoTime)
        return QStringLiteral(" ");
    const QLocale locale;
    const ZoneHour &zone = zoneHour(seconds);
    if (!zone.uniform) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
        return locale.toString(local.date(), QLocale::NarrowFormat) + QLatin1Char(' ')
            + locale.toString(local, locale.timeFormat(QLocale::LongFormat));
    }
    const QDateTime wallClock = QDateTime::fromSecsSinceEpoch(seconds + zone.offset, Qt::UTC);
    return locale.toString(wallClock.date(), QLocale::NarrowFormat) + QLatin1Char(' ')
        + locale.toString(wallClock.time(), zone.timeFormat);
}

// Asking the C library for the local time costs microseconds a call, too slow
// for tens of thousands of rows; the offset and the zone name stay the same
// for a whole hour except in the hour of a change of summer time.
const DhcpdLeasesModel::ZoneHour &DhcpdLeasesModel::zoneHour(qint64 seconds) const
{
    const qint64 hour = (seconds >= 0 ? seconds : seconds - 3599) / 3600;
    const auto known = zoneHours.constFind(hour);
    if (known != zoneHours.constEnd())
        return *known;

    const QDateTime first = QDateTime::fromSecsSinceEpoch(hour * 3600, Qt::LocalTime);
    const QDateTime last = QDateTime::fromSecsSinceEpoch(hour * 3600 + 3599, Qt::LocalTime);
    const QString zoneName = first.timeZoneAbbreviation();
    ZoneHour zone;
    zone.offset = first.offsetFromUtc();
    zone.uniform = zone.offset == last.offsetFromUtc() && zoneName == last.timeZoneAbbreviation();
    // The zone ("t") becomes a quoted literal, so formatting needs no zone lookup.
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    const QString literal = QLatin1Char('\'') + QString(zoneName).replace(QLatin1Char('\''), QLatin1String("''"))
        + QLatin1Char('\'');
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('t') && !quoted)
            zone.timeFormat += literal;
        else
            zone.timeFormat += c;
    }
    return *zoneHours.insert(hour, zone);
}
