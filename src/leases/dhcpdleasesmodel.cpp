#include "leases/dhcpdleasesmodel.h"

#include "leases/dhcpdleasesparser.h"
#include "leases/ouiregistry.h"
#include "paths/paths.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <sys/stat.h>

namespace {

using ParsedLease = DhcpdLeasesParser::Lease;

constexpr qint64 ChunkSize = 1 << 18;
// Bytes before the read offset that must be unchanged for a file to count as grown.
constexpr int TailSize = 64;
// Beyond this many changed rows a reset is cheaper than announcing each.
constexpr int MaxAnnouncedRows = 2000;
// Each thread of a whole read takes at least this much of the file.
constexpr qint64 MinPieceSize = qint64(4) << 20;
constexpr unsigned MaxThreads = 8;

template<typename T> int compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Splits a mapped file into `count` pieces, each ending where a line opens a
// block (the parser reads from any such line as from the start).
std::vector<std::string_view> splitAtHeaders(const char *data, qint64 size, unsigned count)
{
    std::vector<std::string_view> pieces;
    const std::string_view all(data, size_t(size));
    size_t start = 0;
    for (unsigned i = 1; i < count; ++i) {
        size_t cut = std::max(start, size_t(size * i / count));
        for (;;) {
            cut = all.find('\n', cut);
            if (cut == std::string_view::npos) {
                cut = all.size();
                break;
            }
            ++cut;
            const std::string_view line = all.substr(cut, 14);
            const std::string_view word = line.substr(0, 6);
            if (word == "lease " || word == "ia-na " || word == "ia-ta " || word == "ia-pd "
                || line == "failover peer ")
                break;
        }
        pieces.push_back(all.substr(start, cut - start));
        start = cut;
    }
    pieces.push_back(all.substr(start));
    return pieces;
}

// Lists ascending by key, each given by its first and its end, in file
// order; on equal keys the later list's lease is kept. One pass over all of
// them: the leases are copied once.
std::vector<ParsedLease> mergeParsed(std::vector<std::pair<const ParsedLease *, const ParsedLease *>> lists)
{
    size_t total = 0;
    for (const auto &list : lists)
        total += size_t(list.second - list.first);
    std::vector<ParsedLease> merged;
    merged.reserve(total);
    for (;;) {
        const ParsedLease *least = nullptr;
        for (const auto &list : lists) {
            if (list.first != list.second && (!least || !(least->address < list.first->address)))
                least = list.first;
        }
        if (!least)
            return merged;
        merged.push_back(*least);
        const DhcpdLeasesParser::Key key = least->address;
        for (auto &list : lists) {
            if (list.first != list.second && list.first->address == key)
                ++list.first;
        }
    }
}

// Where `count` stretches of the pieces' merged addresses start, each holding
// about as many leases: quantiles of a sample of every piece. A piece holds
// the addresses of its part of the file, which need not span the others'
// (the server hands out a range in order, and appends).
std::vector<DhcpdLeasesParser::Key> stretchStarts(const std::vector<std::vector<ParsedLease>> &pieces, size_t count)
{
    constexpr size_t SamplesPerPiece = 64;
    std::vector<std::pair<DhcpdLeasesParser::Key, size_t>> samples; // a key and the leases it stands for
    size_t total = 0;
    for (const std::vector<ParsedLease> &piece : pieces) {
        const size_t taken = std::min(SamplesPerPiece, piece.size());
        for (size_t i = 0; i < taken; ++i)
            samples.emplace_back(piece[piece.size() * i / taken].address,
                                 piece.size() * (i + 1) / taken - piece.size() * i / taken);
        total += piece.size();
    }
    std::sort(samples.begin(), samples.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<DhcpdLeasesParser::Key> starts;
    size_t before = 0;
    for (const auto &sample : samples) {
        if (starts.size() + 1 == count)
            break;
        if (before >= total * (starts.size() + 1) / count && (starts.empty() || starts.back() < sample.first))
            starts.push_back(sample.first);
        before += sample.second;
    }
    return starts;
}

// "00:03:00:01:…", written straight into the text a row keeps.
QString hexWithColons(const char *bytes, int size)
{
    static const char digits[] = "0123456789abcdef";
    QString text(qMax(0, 3 * size - 1), Qt::Uninitialized);
    QChar *at = text.data();
    for (int i = 0; i < size; ++i) {
        if (i > 0)
            *at++ = QLatin1Char(':');
        *at++ = QLatin1Char(digits[uchar(bytes[i]) >> 4]);
        *at++ = QLatin1Char(digits[uchar(bytes[i]) & 0xf]);
    }
    return text;
}

// Room for the addresses the server appends after a whole read: growing the
// store copies every lease, tens of milliseconds at 100,000 rows.
int withHeadroom(int size)
{
    return size + size / 2 + 1024;
}

QString dotted(quint32 address)
{
    QString text;
    text.reserve(15);
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += QString::number((address >> shift) & 0xff);
        if (shift > 0)
            text += QLatin1Char('.');
    }
    return text;
}

// "2001:db8:1::13b", "2001:db8:100::/56" for a delegated prefix.
QString ipv6Text(const DhcpdLeasesParser::Key &key, DhcpdLeasesParser::Kind kind)
{
    unsigned char bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = uchar(key.high >> (56 - 8 * i));
        bytes[8 + i] = uchar(key.low >> (56 - 8 * i));
    }
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, bytes, text, sizeof text);
    QString address = QString::fromLatin1(text);
    if (kind == DhcpdLeasesParser::IaPd)
        address += QLatin1Char('/') + QString::number(key.length);
    return address;
}

} // namespace

DhcpdLeasesModel::DhcpdLeasesModel(QObject *parent)
    : QAbstractListModel(parent)
    , registry(&OuiRegistry::system())
{
    endTimer.setSingleShot(true);
    connect(&endTimer, &QTimer::timeout, this, &DhcpdLeasesModel::announceEnded);
    connect(this, &DhcpdLeasesModel::leasesChanged, this, &DhcpdLeasesModel::scheduleEndCheck);
}

DhcpdLeasesModel::~DhcpdLeasesModel()
{
    if (reader.joinable())
        reader.join();
}

int DhcpdLeasesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int DhcpdLeasesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant DhcpdLeasesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const Lease &lease = store.at(rows.at(index.row()));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    switch (role) {
    case Qt::DisplayRole: {
        // The view measures and draws a cell on every paint: a client's host
        // name of megabytes froze the tab.
        const QString text = displayText(lease, index.column());
        return text.size() > MaxShownLength ? text.left(MaxShownLength) + QChar(0x2026) : text;
    }
    case Qt::EditRole:
        return displayText(lease, index.column());
    case Qt::ToolTipRole:
        if (index.column() == StateColumn && endedActive(lease, now) && lease.ends != DhcpdLeasesParser::NoTime)
            return tr("Ended %1 (%2)").arg(displayText(lease, EndColumn), relativeTime(lease.ends, now));
        if (index.column() != EndColumn) {
            const QString text = displayText(lease, index.column());
            return text.size() > MaxShownLength ? QVariant(text) : QVariant();
        }
        if (lease.ends == DhcpdLeasesParser::NoTime || lease.ends == DhcpdLeasesParser::NeverTime)
            return {};
        return relativeTime(lease.ends, now);
    case BindingRole:
        return int(bindingAt(lease, now));
    case Ipv6Role:
        return lease.key.ipv6;
    default:
        return {};
    }
}

QString DhcpdLeasesModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rows.size())
        return {};
    return displayText(store.at(rows.at(row)), column);
}

QString DhcpdLeasesModel::displayText(const Lease &lease, int column) const
{
    return displayText(lease, column, QDateTime::currentSecsSinceEpoch());
}

QString DhcpdLeasesModel::displayText(const Lease &lease, int column, qint64 now) const
{
    switch (column) {
    case AddressColumn:
        if (lease.addressText.isNull())
            lease.addressText = lease.key.ipv6 ? ipv6Text(lease.key, lease.kind) : dotted(lease.address);
        return lease.addressText;
    case MacColumn:
        return lease.mac;
    case HostNameColumn:
        return lease.hostName;
    case StateColumn:
        // The server's own word for a lease whose time has run out.
        return endedActive(lease, now) ? QStringLiteral("expired") : lease.state;
    case StartColumn:
        if (lease.startText.isNull())
            lease.startText = timeText(lease.starts);
        return lease.startText;
    case EndColumn:
        if (lease.endText.isNull())
            lease.endText = timeText(lease.ends);
        return lease.endText;
    case VendorColumn:
        if (!lease.vendorKnown) {
            lease.vendorText = registry ? registry->vendor(lease.mac) : QString();
            lease.vendorKnown = true;
        }
        return lease.vendorText;
    case ProtocolColumn:
        return lease.key.ipv6 ? QStringLiteral("IPv6") : QStringLiteral("IPv4");
    case DuidColumn:
        return lease.duid;
    case IaidColumn:
        return lease.iaid < 0 ? QString() : QString::number(lease.iaid);
    default:
        return {};
    }
}

QString DhcpdLeasesModel::duidOf(int row) const
{
    return row >= 0 && row < rows.size() ? store.at(rows.at(row)).duid : QString();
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
    case VendorColumn:
        return tr("Vendor");
    case ProtocolColumn:
        return tr("Protocol");
    case DuidColumn:
        return tr("DUID");
    case IaidColumn:
        return tr("IAID");
    default:
        return {};
    }
}

void DhcpdLeasesModel::sort(int column, Qt::SortOrder order)
{
    if (column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QVector<int> leasesBefore;
    leasesBefore.reserve(before.size());
    for (const QModelIndex &index : before)
        leasesBefore.append(rows.at(index.row()));

    sortColumn = column;
    sortDirection = order;
    sortOrder();

    QVector<int> rowOfLease(store.size());
    for (int row = 0; row < rows.size(); ++row)
        rowOfLease[rows.at(row)] = row;
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i)
        after.append(index(rowOfLease.at(leasesBefore.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DhcpdLeasesModel::setVendorRegistry(const OuiRegistry *vendors)
{
    registry = vendors;
    for (const Lease &lease : qAsConst(store))
        lease.vendorKnown = false;
    if (!rows.isEmpty())
        emit dataChanged(index(0, VendorColumn), index(rows.size() - 1, VendorColumn));
}

DhcpdLeasesModel::Binding DhcpdLeasesModel::bindingAt(const Lease &lease, qint64 now)
{
    return endedActive(lease, now) ? Expired : lease.binding;
}

// The server has not written it yet, but an active lease past its end holds
// its address no longer.
bool DhcpdLeasesModel::endedActive(const Lease &lease, qint64 now)
{
    return lease.binding == Active && DhcpdLeasesParser::hasEnded(lease.ends, now);
}

// Looks for the next end of a lease still active: every read may bring one.
void DhcpdLeasesModel::scheduleEndCheck()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    qint64 next = DhcpdLeasesParser::NeverTime;
    if (appendedEnd) {
        // A busy server appends many times a second: only the appended leases
        // can end sooner than the timer waits for. A renewed lease that was to
        // end first lets the timer fire early; that look finds nothing ended
        // and looks at every lease again.
        next = *std::exchange(appendedEnd, std::nullopt);
        if (next >= nextEnd)
            return;
    } else {
        endsCheckedAt = now;
        for (const Lease &lease : qAsConst(store)) {
            if (lease.binding == Active && lease.ends > now && lease.ends < next)
                next = lease.ends;
        }
    }
    nextEnd = next;
    if (next == DhcpdLeasesParser::NeverTime) {
        endTimer.stop();
        return;
    }
    // At most once a second however many leases end; at least once a day.
    const qint64 wait = qBound(qint64(1), next - now, qint64(86400));
    endTimer.start(int(wait * 1000));
}

// The rows of the leases that ended since the last look change state.
void DhcpdLeasesModel::announceEnded()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 since = endsCheckedAt;
    QVector<int> endedRows;
    for (int row = 0; row < rows.size(); ++row) {
        const Lease &lease = store.at(rows.at(row));
        if (lease.binding == Active && lease.ends > since && lease.ends <= now)
            endedRows.append(row);
    }
    if (endedRows.size() > MaxAnnouncedRows) {
        emit dataChanged(index(0, StateColumn), index(rows.size() - 1, StateColumn));
    } else {
        for (const int row : qAsConst(endedRows))
            emit dataChanged(index(row, StateColumn), index(row, StateColumn));
    }
    if (endedRows.isEmpty()) {
        scheduleEndCheck();
        return;
    }
    if (sortColumn == StateColumn)
        sort(sortColumn, sortDirection);
    emit leasesChanged();
}

DhcpdLeasesModel::Binding DhcpdLeasesModel::bindingOf(const QString &state)
{
    static const QHash<QString, Binding> known{
        {QStringLiteral("active"), Active},     {QStringLiteral("free"), Free},
        {QStringLiteral("backup"), Backup},     {QStringLiteral("expired"), Expired},
        {QStringLiteral("released"), Released}, {QStringLiteral("abandoned"), Abandoned},
        {QStringLiteral("reset"), Reset},
    };
    return known.value(state, OtherBinding);
}

QString DhcpdLeasesModel::relativeTime(qint64 seconds, qint64 now)
{
    const qint64 distance = qAbs(seconds - now);
    QString amount;
    if (distance < 60)
        amount = tr("%1 s").arg(distance);
    else if (distance < 3600)
        amount = tr("%1 min").arg(distance / 60);
    else if (distance < 48 * 3600)
        amount = tr("%1 h").arg(distance / 3600);
    else
        amount = tr("%1 d").arg(distance / 86400);
    return seconds >= now ? tr("in %1").arg(amount) : tr("%1 ago").arg(amount);
}

void DhcpdLeasesModel::reload(const QString &confFile)
{
    takeBackgroundRead();
    QFile file(confFile);
    const bool opened = open(file);
    if (opened && readAppended(file))
        return;
    // Most servers keep no dhcpd6.leases: its table stays empty without a reset.
    if (!opened && store.isEmpty() && peers.isEmpty() && position.path.isEmpty())
        return;
    beginResetModel();
    clearRows();
    position = Position();
    if (opened)
        readWhole(file, true);
    endResetModel();
    emit leasesChanged();
}

void DhcpdLeasesModel::reload()
{
    reload(Dhcp::LeasesFile);
}

// Merges the file's leases into the rows; views are told by a reset.
void DhcpdLeasesModel::read(const QString &confFile)
{
    takeBackgroundRead();
    QFile file(confFile);
    if (!open(file))
        return;
    beginResetModel();
    zoneHours.clear();
    readWhole(file, store.isEmpty());
    endResetModel();
    emit leasesChanged();
}

void DhcpdLeasesModel::read()
{
    read(Dhcp::LeasesFile);
}

void DhcpdLeasesModel::readInBackground(const QString &path)
{
    takeBackgroundRead();
    readerResult = std::make_unique<WholeFile>();
    WholeFile *result = readerResult.get();
    reader = std::thread([this, path, result] {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            *result = parseWhole(file);
        else
            result->position.path = path;
        QMetaObject::invokeMethod(this, &DhcpdLeasesModel::takeBackgroundRead, Qt::QueuedConnection);
    });
}

// Everything a whole read fills; the caller resets the model around it.
void DhcpdLeasesModel::clearRows()
{
    store.clear();
    sortedCount = 0;
    appended.clear();
    rows.clear();
    peers.clear();
    peerNames.clear();
    zoneHours.clear();
}

// Waits for a read in the background, if one runs, and shows what it read.
void DhcpdLeasesModel::takeBackgroundRead()
{
    if (!reader.joinable())
        return;
    reader.join();
    const std::unique_ptr<WholeFile> whole = std::move(readerResult);
    if (!whole->opened) {
        emit error(tr("Unable to open file '%1' for read").arg(whole->position.path));
        return;
    }
    beginResetModel();
    clearRows();
    replaceRows(std::move(*whole));
    endResetModel();
    emit leasesChanged();
}

bool DhcpdLeasesModel::open(QFile &file)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    emit error(tr("Unable to open file '%1' for read").arg(file.fileName()));
    return false;
}

// Reads what the server appended since the last read, when the file is the
// one read last and has only grown; false when it must be read whole.
bool DhcpdLeasesModel::readAppended(QFile &file)
{
    struct stat status;
    if (position.path != file.fileName() || fstat(file.handle(), &status) != 0
        || quint64(status.st_dev) != position.device || quint64(status.st_ino) != position.inode
        || status.st_size < position.offset)
        return false;
    const qint64 tailStart = position.offset - position.tail.size();
    if (!file.seek(tailStart) || file.read(position.tail.size()) != position.tail)
        return false;
    if (status.st_size == position.offset)
        return true;

    DhcpdLeasesParser parser;
    parser.setBigEndian(position.bigEndian);
    QByteArray chunk(int(ChunkSize), Qt::Uninitialized);
    for (qint64 got; (got = file.read(chunk.data(), ChunkSize)) > 0;)
        parser.feed(chunk.constData(), size_t(got));
    parser.finish();
    QVector<Lease> found = leasesOf(parser.leases(), parser.bigEndian());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    qint64 soonestEnd = DhcpdLeasesParser::NeverTime;
    for (const Lease &lease : qAsConst(found)) {
        if (lease.binding == Active && lease.ends > now)
            soonestEnd = qMin(soonestEnd, lease.ends);
    }
    if (found.size() > MaxAnnouncedRows) {
        beginResetModel();
        indexAppended();
        merge(std::move(found));
        sortOrder();
        endResetModel();
    } else {
        for (Lease &lease : found)
            updateLease(std::move(lease));
    }
    takePeers(parser.peerStates());
    position = positionOf(file, position.offset + parser.restartOffset());
    position.bigEndian = parser.bigEndian();
    appendedEnd = soonestEnd;
    emit leasesChanged();
    appendedEnd.reset();
    return true;
}

// The whole file: in pieces on several threads when it is large. `replace`
// says the rows are empty, so they describe this file alone afterwards.
void DhcpdLeasesModel::readWhole(QFile &file, bool replace)
{
    WholeFile whole = parseWhole(file);
    if (!replace)
        whole.position = Position();
    replaceRows(std::move(whole));
}

// Merges a file's leases into the rows (the whole store when it is empty).
void DhcpdLeasesModel::replaceRows(WholeFile &&whole)
{
    indexAppended();
    merge(std::move(whole.leases));
    takePeers(whole.peerStates);
    sortOrder();
    position = std::move(whole.position);
}

// Touches no member: it runs on the thread of a read in the background too.
DhcpdLeasesModel::WholeFile DhcpdLeasesModel::parseWhole(QFile &file)
{
    const qint64 size = file.size();
    const unsigned threads = std::min({MaxThreads, std::max(1u, std::thread::hardware_concurrency()),
                                       unsigned(std::max<qint64>(1, size / MinPieceSize))});
    uchar *mapped = threads > 1 ? file.map(0, size) : nullptr;
    std::vector<std::unique_ptr<DhcpdLeasesParser>> parsers;
    // Each piece's leases sorted by the thread that read it, in file order.
    std::vector<std::vector<ParsedLease>> sortedPieces;
    qint64 lastPieceStart = 0;
    if (mapped) {
        const char *const bytes = reinterpret_cast<const char *>(mapped);
        const std::vector<std::string_view> pieces = splitAtHeaders(bytes, size, threads);
        lastPieceStart = pieces.back().data() - bytes;
        std::vector<std::thread> workers;
        sortedPieces.resize(pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            parsers.push_back(std::make_unique<DhcpdLeasesParser>());
            DhcpdLeasesParser *parser = parsers.back().get();
            workers.emplace_back([parser, piece = pieces[i], sorted = &sortedPieces[i]] {
                parser->feed(piece.data(), piece.size());
                parser->finish();
                *sorted = parser->leases();
            });
        }
        for (std::thread &worker : workers)
            worker.join();
    } else {
        parsers.push_back(std::make_unique<DhcpdLeasesParser>());
        file.seek(0); // a failed check for appended bytes has moved it
        QByteArray chunk(int(ChunkSize), Qt::Uninitialized);
        for (qint64 got; (got = file.read(chunk.data(), ChunkSize)) > 0;)
            parsers.back()->feed(chunk.constData(), size_t(got));
        parsers.back()->finish();
        sortedPieces.push_back(parsers.back()->leases());
    }
    // Only the first piece holds the file's `authoring-byte-order`.
    const bool bigEndian = parsers.front()->bigEndian();
    WholeFile whole;
    whole.opened = true;
    whole.leases = mergedRows(sortedPieces, bigEndian);
    for (const std::unique_ptr<DhcpdLeasesParser> &parser : parsers)
        whole.peerStates.insert(whole.peerStates.end(), parser->peerStates().cbegin(), parser->peerStates().cend());
    if (mapped)
        file.unmap(mapped);
    // Every piece starts at a header, where a later read may start too.
    whole.position = positionOf(file, lastPieceStart + parsers.back()->restartOffset());
    whole.position.bigEndian = bigEndian;
    return whole;
}

DhcpdLeasesModel::Position DhcpdLeasesModel::positionOf(QFile &file, qint64 offset)
{
    struct stat status;
    if (fstat(file.handle(), &status) != 0)
        return {};
    Position position;
    position.path = file.fileName();
    position.device = quint64(status.st_dev);
    position.inode = quint64(status.st_ino);
    position.offset = offset;
    const qint64 tailStart = qMax<qint64>(0, offset - TailSize);
    if (file.seek(tailStart))
        position.tail = file.read(offset - tailStart);
    if (position.tail.size() != offset - tailStart)
        return {};
    return position;
}

QVector<DhcpdLeasesModel::Lease> DhcpdLeasesModel::leasesOf(const std::vector<ParsedLease> &parsed, bool bigEndian)
{
    const int size = int(parsed.size());
    return leasesOf(parsed.data(), parsed.data() + size, withHeadroom(size) - size, bigEndian);
}

QVector<DhcpdLeasesModel::Lease> DhcpdLeasesModel::leasesOf(const ParsedLease *first, const ParsedLease *last,
                                                            int headroom, bool bigEndian)
{
    QVector<QString> states; // a handful of distinct words, shared by all rows
    QVector<Lease> found;
    found.reserve(int(last - first) + headroom);
    for (const ParsedLease *at = first; at != last; ++at) {
        const ParsedLease &block = *at;
        Lease lease;
        lease.key = block.address;
        lease.kind = block.kind;
        lease.address = quint32(block.key);
        lease.mac = QString::fromLatin1(block.mac.data(), int(block.mac.size()));
        lease.hostName = QString::fromLocal8Bit(block.hostName.data(), int(block.hostName.size()));
        const QString state = QString::fromLatin1(block.state.data(), int(block.state.size()));
        const int known = states.indexOf(state);
        if (known < 0)
            states.append(state);
        lease.state = known < 0 ? state : states.at(known);
        lease.binding = bindingOf(lease.state);
        lease.starts = block.starts;
        lease.ends = block.ends;
        if (block.kind != DhcpdLeasesParser::Ipv4) {
            // dhcpd6 writes when the client was last heard from, not when the lease began.
            if (lease.starts == DhcpdLeasesParser::NoTime)
                lease.starts = block.cltt;
            takeIa(block.ia, bigEndian, &lease);
        }
        found.append(std::move(lease));
    }
    return found;
}

// The pieces' leases as rows, the later piece winning an address. Each
// thread takes one stretch of addresses from every piece, merges them and
// makes the rows' texts; the stretches are joined in order.
QVector<DhcpdLeasesModel::Lease> DhcpdLeasesModel::mergedRows(const std::vector<std::vector<ParsedLease>> &pieces,
                                                              bool bigEndian)
{
    if (pieces.size() == 1)
        return leasesOf(pieces.front(), bigEndian);
    const std::vector<DhcpdLeasesParser::Key> starts = stretchStarts(pieces, pieces.size());
    const size_t stretches = starts.size() + 1;
    std::vector<QVector<Lease>> parts(stretches);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < stretches; ++i) {
        workers.emplace_back([&, i] {
            std::vector<std::pair<const ParsedLease *, const ParsedLease *>> lists;
            for (const std::vector<ParsedLease> &piece : pieces) {
                const auto from = [&](size_t stretch) {
                    if (stretch == 0)
                        return piece.data();
                    if (stretch == stretches)
                        return piece.data() + piece.size();
                    return std::lower_bound(piece.data(), piece.data() + piece.size(), starts[stretch - 1],
                                            [](const ParsedLease &lease, const DhcpdLeasesParser::Key &key) {
                                                return lease.address < key;
                                            });
                };
                lists.emplace_back(from(i), from(i + 1));
            }
            const std::vector<ParsedLease> merged = mergeParsed(std::move(lists));
            parts[i] = leasesOf(merged.data(), merged.data() + merged.size(), 0, bigEndian);
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    int total = 0;
    for (const QVector<Lease> &part : parts)
        total += part.size();
    QVector<Lease> found;
    found.reserve(withHeadroom(total));
    for (QVector<Lease> &part : parts)
        for (Lease &lease : part)
            found.append(std::move(lease));
    return found;
}

// The IA's key: the IAID in the byte order the server wrote, then the DUID.
// A DUID made from an Ethernet address (DUID-LLT, DUID-LL) names it.
void DhcpdLeasesModel::takeIa(std::string_view ia, bool bigEndian, Lease *lease)
{
    quint32 iaid = 0;
    std::string bytes;
    if (!DhcpdLeasesParser::splitIa(ia, bigEndian, &iaid, &bytes))
        return;
    lease->iaid = iaid;
    const int size = int(bytes.size());
    lease->duid = hexWithColons(bytes.data(), size);
    const auto byte = [&bytes](int i) { return int(uchar(bytes[size_t(i)])); };
    const int type = size >= 4 ? byte(0) << 8 | byte(1) : 0;
    const int hardware = size >= 4 ? byte(2) << 8 | byte(3) : 0;
    const int macAt = type == 1 ? 8 : (type == 3 ? 4 : -1);
    if (macAt > 0 && hardware == 1 && size == macAt + 6)
        lease->mac = hexWithColons(bytes.data() + macAt, 6);
}

void DhcpdLeasesModel::takePeers(const std::vector<DhcpdLeasesParser::PeerState> &states)
{
    const auto text = [](const std::string &bytes) { return QString::fromLatin1(bytes.data(), int(bytes.size())); };
    for (const DhcpdLeasesParser::PeerState &state : states) {
        const QByteArray name(state.name.data(), int(state.name.size()));
        FailoverPeer peer{QString::fromLocal8Bit(name), text(state.myState), state.mySince, text(state.partnerState),
                          state.partnerSince};
        const int known = peerNames.indexOf(name);
        if (known < 0) {
            peers.append(peer);
            peerNames.append(name);
        } else {
            peers[known] = peer;
        }
    }
}

// Folds the leases appended since the last whole read into the sorted part.
void DhcpdLeasesModel::indexAppended()
{
    if (sortedCount < store.size())
        std::sort(store.begin(), store.end(), [](const Lease &a, const Lease &b) { return a.key < b.key; });
    sortedCount = store.size();
    appended.clear();
}

// Adds leases ascending by key to the sorted store; a new lease replaces an old
// one of the same address. The rows are made afresh.
void DhcpdLeasesModel::merge(QVector<Lease> &&found)
{
    if (store.isEmpty()) {
        store = std::move(found);
    } else {
        QVector<Lease> merged;
        merged.reserve(withHeadroom(store.size() + found.size()));
        auto old = store.cbegin();
        for (const Lease &lease : qAsConst(found)) {
            for (; old != store.cend() && old->key < lease.key; ++old)
                merged.append(*old);
            if (old != store.cend() && old->key == lease.key)
                ++old;
            merged.append(lease);
        }
        for (; old != store.cend(); ++old)
            merged.append(*old);
        store = std::move(merged);
    }
    sortedCount = store.size();
    rows.reserve(withHeadroom(store.size()));
    rows.resize(store.size());
    std::iota(rows.begin(), rows.end(), 0);
}

// One lease read from the appended bytes: its row changes, moves or is new.
void DhcpdLeasesModel::updateLease(Lease &&lease)
{
    orderedAt = QDateTime::currentSecsSinceEpoch();
    const Key key = lease.key;
    int at = find(key);
    if (at < 0) {
        at = store.size();
        store.append(std::move(lease));
        appended.emplace(key, at);
        const int row = insertPosition(at);
        beginInsertRows(QModelIndex(), row, row);
        rows.insert(row, at);
        endInsertRows();
        return;
    }
    store[at] = std::move(lease);
    const int row = rowOf(at);
    const bool inPlace =
        (row == 0 || !lessThan(at, rows.at(row - 1))) && (row + 1 == rows.size() || !lessThan(rows.at(row + 1), at));
    if (inPlace) {
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    rows.remove(row);
    endRemoveRows();
    const int newRow = insertPosition(at);
    beginInsertRows(QModelIndex(), newRow, newRow);
    rows.insert(newRow, at);
    endInsertRows();
}

int DhcpdLeasesModel::find(const Key &key) const
{
    const auto sortedEnd = store.cbegin() + sortedCount;
    const auto found = std::lower_bound(store.cbegin(), sortedEnd, key,
                                        [](const Lease &lease, const Key &value) { return lease.key < value; });
    if (found != sortedEnd && found->key == key)
        return int(found - store.cbegin());
    const auto later = appended.find(key);
    return later == appended.end() ? -1 : later->second;
}

// IPv4 before IPv6; an IPv4 address as an unsigned value.
int DhcpdLeasesModel::compareAddress(const Lease &x, const Lease &y)
{
    if (x.key.ipv6 != y.key.ipv6 || x.key.ipv6)
        return x.key < y.key ? -1 : (y.key < x.key ? 1 : 0);
    return compare(x.address, y.address);
}

int DhcpdLeasesModel::rowOf(int lease) const
{
    return int(std::find(rows.cbegin(), rows.cend(), lease) - rows.cbegin());
}

int DhcpdLeasesModel::insertPosition(int lease) const
{
    return int(std::upper_bound(rows.cbegin(), rows.cend(), lease, [this](int a, int b) { return lessThan(a, b); })
               - rows.cbegin());
}

// The order of the sort column; equal values by address. Unsorted, the
// address as a signed value.
bool DhcpdLeasesModel::lessThan(int a, int b) const
{
    const Lease &x = store.at(a);
    const Lease &y = store.at(b);
    int order = 0;
    switch (sortColumn) {
    case AddressColumn:
        break;
    case MacColumn:
        order = x.mac.compare(y.mac, Qt::CaseInsensitive);
        break;
    case HostNameColumn:
        order = x.hostName.compare(y.hostName, Qt::CaseInsensitive);
        break;
    case StateColumn:
        order = displayText(x, StateColumn, orderedAt).compare(displayText(y, StateColumn, orderedAt));
        break;
    case StartColumn:
        order = compare(x.starts, y.starts);
        break;
    case EndColumn:
        order = compare(x.ends, y.ends);
        break;
    case VendorColumn:
        order = displayText(x, VendorColumn).compare(displayText(y, VendorColumn), Qt::CaseInsensitive);
        break;
    case ProtocolColumn:
        order = compare(x.key.ipv6, y.key.ipv6);
        break;
    case DuidColumn:
        order = x.duid.compare(y.duid);
        break;
    case IaidColumn:
        order = compare(x.iaid, y.iaid);
        break;
    default:
        return x.key < y.key;
    }
    if (order == 0)
        order = compareAddress(x, y);
    return sortDirection == Qt::AscendingOrder ? order < 0 : order > 0;
}

void DhcpdLeasesModel::sortOrder()
{
    orderedAt = QDateTime::currentSecsSinceEpoch();
    if (sortColumn < 0 && appended.empty() && rows.size() == sortedCount) {
        std::iota(rows.begin(), rows.end(), 0);
        return;
    }
    // The store is ascending by key: by address it is the same order from
    // 0.0.0.0 on, with 128.0.0.0 and above moved behind the IPv4 rows.
    if (sortColumn == AddressColumn && appended.empty() && rows.size() == sortedCount) {
        const auto ipv4End =
            std::partition_point(store.cbegin(), store.cend(), [](const Lease &lease) { return !lease.key.ipv6; });
        const int low =
            int(std::partition_point(store.cbegin(), ipv4End, [](const Lease &lease) { return int(lease.address) < 0; })
                - store.cbegin());
        const int ipv4 = int(ipv4End - store.cbegin());
        std::iota(rows.begin(), rows.begin() + ipv4 - low, low);
        std::iota(rows.begin() + ipv4 - low, rows.begin() + ipv4, 0);
        std::iota(rows.begin() + ipv4, rows.end(), ipv4);
        if (sortDirection == Qt::DescendingOrder)
            std::reverse(rows.begin(), rows.end());
        return;
    }
    std::sort(rows.begin(), rows.end(), [this](int a, int b) { return lessThan(a, b); });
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
    const QString literal =
        QLatin1Char('\'') + QString(zoneName).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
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
