/*
 * Builds a tree of networks, subnets and ranges from the parsed configurations and fills it with
 * counts from the lease models. A new configuration resets the model and makes all nodes afresh,
 * while new leases only recount the existing nodes and announce the changed columns. Counting has
 * two steps: each range asks a PoolCounter, then the rows above add up their children. Indexes
 * carry raw node pointers, so nodes may only be replaced inside a model reset. IPv4 sizes are
 * whole numbers and IPv6 sizes are doubles, which is why sizes have two fields.
 */
#include "pools/dhcpdpoolsmodel.h"

#include "config/configtext.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigparam.h"
#include "leases/dhcpdleasesmodel.h"
#include "pools/poolcounter.h"

#include <QDateTime>
#include <QFont>
#include <QHostAddress>
#include <QLocale>

#include <cmath>
#include <tuple>

namespace {

// Removes one surrounding pair of quotes; the length check keeps a lone quote from counting as
// both ends.
QString unquoted(QString name)
{
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// "10.0.0.0/24" for `subnet 10.0.0.0 netmask 255.255.255.0`.
QString subnetName(const DhcpdConfigStatement &subnet)
{
    quint32 mask = 0;
    // A netmask that cannot be read or yields no prefix length leaves the bare address as the
    // name.
    const int prefix = ConfigText::readFileAddress(subnet.subnetNetmask(), &mask) ? ConfigText::prefixLength(mask) : -1;
    if (prefix < 0)
        return subnet.subnetAddress();
    return subnet.subnetAddress() + QLatin1Char('/') + QString::number(prefix);
}

__extension__ typedef unsigned __int128 Wide;

// Reads the address into two 64-bit halves, first byte highest: 2001:db8::1 gives high
// 0x20010db800000000 and low 1. `key` is written only on success.
bool readIpv6(const QString &text, DhcpdLeasesParser::Key *key, int length = 128)
{
    QHostAddress address;
    // setAddress also accepts IPv4 text, hence the second test.
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    *key = {true, quint8(length), 0, 0};
    for (int i = 0; i < 8; ++i) {
        key->high = key->high << 8 | bytes[i];
        key->low = key->low << 8 | bytes[8 + i];
    }
    return true;
}

Wide wide(const DhcpdLeasesParser::Key &key)
{
    return Wide(key.high) << 64 | key.low;
}

DhcpdLeasesParser::Key keyOf(Wide value, int length)
{
    return {true, quint8(length), quint64(value >> 64), quint64(value)};
}

} // namespace

DhcpdPoolsModel::DhcpdPoolsModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    // A node is a RangeRow by default; the root must not be one, or count() would look up leases
    // for it.
    root.kind = SharedNetworkRow;
}

DhcpdPoolsModel::~DhcpdPoolsModel() = default;

QModelIndex DhcpdPoolsModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *owner = node(parent);
    if (row < 0 || column < 0 || column >= ColumnCount || size_t(row) >= owner->children.size())
        return {};
    return createIndex(row, column, owner->children[size_t(row)].get());
}

QModelIndex DhcpdPoolsModel::parent(const QModelIndex &index) const
{
    const Node *child = node(index);
    // Rows directly below the root have no parent index, because the root itself is not shown.
    if (child == &root || child->parent == &root)
        return {};
    return createIndex(child->parent->row, 0, child->parent);
}

int DhcpdPoolsModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only the first column has children, matching parent(), which returns
    // column 0.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(node(parent)->children.size());
}

int DhcpdPoolsModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant DhcpdPoolsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node &row = *node(index);
    const double size = row.ipv6 ? row.size6 : double(row.size);
    // An empty row counts as 0 % instead of dividing by zero; 50 active of 200 give 25.
    const double used = size > 0 ? 100.0 * row.active / size : 0.0;
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == RangeColumn ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    case UsedPercentRole:
        return used;
    case KindRole:
        return int(row.kind);
    case Qt::FontRole: {
        if (row.kind != TotalRow)
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

QString DhcpdPoolsModel::sizeText(double size)
{
    // Below 2^53 a double holds every whole number exactly, so the digits can be printed in full.
    if (size < 9007199254740992.0)
        return QString::number(qint64(size));
    int exponent = 0;
    // frexp splits a number into a fraction from 0.5 up to 1 and an exponent. Only powers of two
    // give exactly 0.5: 2^64 is 0.5 * 2^65, so the exponent 65 prints as "2^64".
    if (std::frexp(size, &exponent) == 0.5)
        return QStringLiteral("2^%1").arg(exponent - 1);
    return QLocale().toString(size, 'g', 6);
}

QVariant DhcpdPoolsModel::text(const Node &row, int column) const
{
    // Only columns that depend on the size differ for IPv6; active and backup counts are whole
    // numbers in both cases and use the switch below.
    if (row.ipv6 && (column == SizeColumn || column == FreeColumn || column == UsedColumn)) {
        // In a double a few leases vanish against a huge pool: 2^64 less 10 is still 2^64, so Free
        // can read the same as Size.
        const double free = row.size6 - double(row.active) - double(row.backup);
        if (column == SizeColumn)
            return sizeText(row.size6);
        if (column == FreeColumn)
            return sizeText(free);
        return QStringLiteral("%1 %").arg(
            QLocale().toString(row.size6 > 0 ? 100.0 * double(row.active) / row.size6 : 0.0, 'f', 1));
    }
    switch (column) {
    case RangeColumn:
        return row.name;
    case SizeColumn:
        return row.size;
    case ActiveColumn:
        return row.active;
    case BackupColumn:
        return row.backup;
    case FreeColumn:
        return row.size - row.active - row.backup;
    case UsedColumn:
        return QStringLiteral("%1 %").arg(
            QLocale().toString(row.size > 0 ? 100.0 * row.active / row.size : 0.0, 'f', 1));
    default:
        return {};
    }
}

QVariant DhcpdPoolsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case RangeColumn:
        return tr("Range");
    case SizeColumn:
        return tr("Size");
    case ActiveColumn:
        return tr("Active");
    case BackupColumn:
        return tr("Backup");
    case FreeColumn:
        return tr("Free");
    case UsedColumn:
        return tr("Used");
    default:
        return {};
    }
}

// Blocks may nest deeper than the stack allows, so the walk keeps its own:
// each entry is a statement with the shared network and subnet around it.
void DhcpdPoolsModel::setConfiguration(const DhcpdConfigStatement *top)
{
    setConfigurations(top, nullptr);
}

void DhcpdPoolsModel::setConfigurations(const DhcpdConfigStatement *top, const DhcpdConfigStatement *top6)
{
    // Counting happens before the reset ends, so views first see the new rows with their sums and
    // need no dataChanged.
    beginResetModel();
    root.children.clear();
    total = nullptr;
    walk(top);
    walk(top6);
    // Added after both walks: it has to be the last child, because count() sums the top rows in
    // order and this row reads the finished sums of the others.
    if (!root.children.empty())
        total = addChild(&root, TotalRow, tr("All ranges"));
    count();
    endResetModel();
}

// Adds the rows of one statement tree; null adds none. Blocks that are none of the kinds tested,
// such as pools, get no row, and their ranges go to the nearest subnet, else the shared network,
// else the top.
void DhcpdPoolsModel::walk(const DhcpdConfigStatement *top)
{
    std::vector<std::tuple<const DhcpdConfigStatement *, Node *, Node *>> pending;
    if (top)
        pending.emplace_back(top, nullptr, nullptr);
    while (!pending.empty()) {
        // Copied, not referenced, since pop_back destroys the entry.
        auto [statement, shared, subnet] = pending.back();
        pending.pop_back();
        if (statement->isSharedNetwork()) {
            shared = addChild(&root, SharedNetworkRow, unquoted(statement->name()));
            // A shared network starts a new context; its ranges must not land in a subnet from
            // outside it.
            subnet = nullptr;
        } else if (statement->isSubnet()) {
            subnet = addChild(shared ? shared : &root, SubnetRow, subnetName(*statement));
        } else if (statement->isSubnet6()) {
            subnet = addChild(shared ? shared : &root, SubnetRow, statement->word(1));
            subnet->ipv6 = true;
        } else if (statement->isRange()) {
            addRange(*statement, subnet ? subnet : (shared ? shared : &root));
        } else if (statement->isRange6() || statement->isPrefix6()) {
            addRange6(*statement, subnet ? subnet : (shared ? shared : &root));
        }
        if (!statement->isDeclaration())
            continue;
        const auto *block = static_cast<const DhcpdConfigDeclaration *>(statement);
        // dhcpd6.conf's pools are statements, not blocks.
        for (const DhcpdConfigParam *param : block->params()) {
            // Parameters are handled here and not pushed, so a block's own IPv6 ranges come before
            // those of the blocks nested in it.
            if (param->isRange6() || param->isPrefix6())
                addRange6(*param, subnet ? subnet : (shared ? shared : &root));
        }
        const auto &declarations = block->declarations();
        // Taken from the back, so pushed in reverse: rows keep the file's order.
        for (auto it = declarations.crbegin(); it != declarations.crend(); ++it)
            pending.emplace_back(*it, shared, subnet);
    }
}

// `range6 A B;`, `range6 P/L [temporary];`, `prefix6 A B /LEN;`: the
// addresses, or the delegated prefixes of LEN bits, from the first to the last.
void DhcpdPoolsModel::addRange6(const DhcpdConfigStatement &range, Node *owner)
{
    QStringList words = range.words();
    words.removeAll(QString());
    for (QString &word : words) {
        if (word.endsWith(QLatin1Char(';')))
            word.chop(1);
    }
    // A semicolon standing alone has just become an empty word, so empty words are removed a
    // second time.
    words.removeAll(QString());
    DhcpdLeasesParser::Key first;
    DhcpdLeasesParser::Key last;
    int length = 128;
    if (range.isPrefix6()) {
        bool valid = false;
        // value() gives an empty string for a missing word, so an incomplete `prefix6` ends with
        // `valid` false and adds no row.
        length = words.value(3).startsWith(QLatin1Char('/')) ? words.value(3).mid(1).toInt(&valid) : -1;
        if (!valid || length < 1 || length > 128 || !readIpv6(words.value(1), &first, length)
            || !readIpv6(words.value(2), &last, length))
            return;
    } else if (words.value(1).contains(QLatin1Char('/'))) {
        bool valid = false;
        const int prefix = words.value(1).section(QLatin1Char('/'), 1).toInt(&valid);
        if (!valid || prefix < 0 || prefix > 128 || !readIpv6(words.value(1).section(QLatin1Char('/'), 0, 0), &first))
            return;
        // Ones in the host bits: /120 gives 255. Prefix 0 is apart because shifting a 128-bit
        // number by 128 is undefined.
        const Wide span = prefix == 0 ? ~Wide(0) : (Wide(1) << (128 - prefix)) - 1;
        // Clears host bits first, so 2001:db8::5/120 runs from 2001:db8:: to 2001:db8::ff.
        first = keyOf(wide(first) & ~span, 128);
        last = keyOf(wide(first) | span, 128);
    } else if (!readIpv6(words.value(1), &first) || !readIpv6(words.value(2), &last)) {
        return;
    }
    if (last < first)
        std::swap(first, last);
    Node *row = addChild(owner, RangeRow, words.mid(1).join(QLatin1Char(' ')));
    row->ipv6 = true;
    row->first6 = first;
    row->last6 = last;
    // The distance is divided by the size of one prefix. From 2001:db8:: to 2001:db8:0:ff00:: with
    // /56 it is 255 * 2^72, scaled by 2^-72 to 255, plus 1 makes 256. With length 128 nothing is
    // scaled; a /64 range rounds to exactly 2^64.
    row->size6 = std::ldexp(double(wide(last) - wide(first)), -(128 - length)) + 1;
    row->kind6 = range.isPrefix6()                                        ? DhcpdLeasesParser::IaPd
        : words.contains(QLatin1String("temporary"), Qt::CaseInsensitive) ? DhcpdLeasesParser::IaTa
                                                                          : DhcpdLeasesParser::IaNa;
}

// Adds no row when either address cannot be read. The name keeps the order as written, while
// `first` and `last` are put in ascending order for counting.
void DhcpdPoolsModel::addRange(const DhcpdConfigStatement &range, Node *owner)
{
    const QString firstText = range.rangeFirst();
    const QString lastText = range.rangeLast();
    quint32 first = 0;
    quint32 last = 0;
    if (!ConfigText::readFileAddress(firstText, &first) || !ConfigText::readFileAddress(lastText, &last))
        return;
    Node *row = addChild(owner, RangeRow, firstText + QStringLiteral(" - ") + lastText);
    row->first = qMin(first, last);
    row->last = qMax(first, last);
    // Widened before subtracting: the whole IPv4 space has 4294967296 addresses, one more than
    // quint32 holds.
    row->size = qint64(row->last) - row->first + 1;
}

// The model is borrowed, not owned, and read again at every recount, so it must stay alive until
// another or null is set.
void DhcpdPoolsModel::setLeases(const DhcpdLeasesModel *model)
{
    leases = model;
    recount();
}

void DhcpdPoolsModel::setLeases6(const DhcpdLeasesModel *model)
{
    leases6 = model;
    recount();
}

// Rows stay the same here, so no reset is needed and views keep their selection and expanded
// branches.
void DhcpdPoolsModel::recount()
{
    count();
    announceCounts(QModelIndex());
}

void DhcpdPoolsModel::count()
{
    countTime = QDateTime::currentSecsSinceEpoch();
    if (leases || leases6) {
        // An empty model stands in for the one not set, so ranges of that family count zero.
        const DhcpdLeasesModel none;
        const PoolCounter counter(leases ? *leases : none, countTime);
        const PoolCounter counter6(leases6 ? *leases6 : none, countTime);
        // The order of this walk does not matter, as each range is counted on its own.
        std::vector<Node *> pending{&root};
        while (!pending.empty()) {
            Node *current = pending.back();
            pending.pop_back();
            if (current->kind == RangeRow) {
                const PoolCounter::Counts counts = current->ipv6
                    ? counter6.count6(current->first6, current->last6, current->kind6)
                    : counter.count(current->first, current->last);
                current->active = counts.active;
                current->backup = counts.backup;
            }
            for (const auto &child : current->children)
                pending.push_back(child.get());
        }
    }
    // Only now do all ranges have their counts, so the sums can be built.
    for (const auto &child : root.children)
        sumUp(child.get());
}

// Recomputes a row from its children, from zero so that repeated counts do not pile up. Recursion
// stays shallow: walk() makes at most three levels, shared network, subnet and range.
void DhcpdPoolsModel::sumUp(Node *row)
{
    if (row->kind == RangeRow)
        return;
    if (row->kind == TotalRow) {
        row->size = row->active = row->backup = 0;
        row->size6 = 0;
        for (const auto &other : root.children) {
            if (other.get() == row)
                continue;
            row->ipv6 = row->ipv6 || other->ipv6;
            // One IPv6 row makes the total an IPv6 row, shown from `size6`, so IPv4 sizes are
            // added there too.
            row->size6 += other->ipv6 ? other->size6 : double(other->size);
            row->size += other->size;
            row->active += other->active;
            row->backup += other->backup;
        }
        return;
    }
    row->size = row->active = row->backup = 0;
    row->size6 = 0;
    for (const auto &child : row->children) {
        sumUp(child.get());
        row->ipv6 = row->ipv6 || child->ipv6;
        row->size6 += child->ipv6 ? child->size6 : double(child->size);
        row->size += child->size;
        row->active += child->active;
        row->backup += child->backup;
    }
}

void DhcpdPoolsModel::announceCounts(const QModelIndex &parent)
{
    const int rows = rowCount(parent);
    if (rows == 0)
        return;
    // Names do not change with the leases, so the range column is left out. No roles are given,
    // which tells views that all of them, UsedPercentRole included, may have changed.
    emit dataChanged(index(0, SizeColumn, parent), index(rows - 1, UsedColumn, parent));
    for (int row = 0; row < rows; ++row)
        announceCounts(index(row, 0, parent));
}

DhcpdPoolsModel::Node *DhcpdPoolsModel::node(const QModelIndex &index) const
{
    // An invalid index means the root, as Qt's models use it for the top level.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : const_cast<Node *>(&root);
}

DhcpdPoolsModel::Node *DhcpdPoolsModel::addChild(Node *parent, Kind kind, const QString &name)
{
    // Nodes are allocated singly so their addresses survive growth of the vector; walk(), `parent`
    // and the model indexes all hold such pointers.
    auto child = std::make_unique<Node>();
    child->kind = kind;
    child->name = name;
    child->parent = parent;
    // Stays right because children are only appended, or all cleared together.
    child->row = int(parent->children.size());
    parent->children.push_back(std::move(child));
    return parent->children.back().get();
}
