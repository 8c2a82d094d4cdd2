#include "pools/dhcpdpoolsmodel.h"

#include "config/configtext.h"
#include "config/dhcpdconfigdeclaration.h"
#include "leases/dhcpdleasesmodel.h"
#include "pools/poolcounter.h"

#include <QLocale>

#include <tuple>

namespace {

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
    const int prefix = ConfigText::readFileAddress(subnet.subnetNetmask(), &mask) ? ConfigText::prefixLength(mask) : -1;
    if (prefix < 0)
        return subnet.subnetAddress();
    return subnet.subnetAddress() + QLatin1Char('/') + QString::number(prefix);
}

} // namespace

DhcpdPoolsModel::DhcpdPoolsModel(QObject *parent)
    : QAbstractItemModel(parent)
{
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
    if (child == &root || child->parent == &root)
        return {};
    return createIndex(child->parent->row, 0, child->parent);
}

int DhcpdPoolsModel::rowCount(const QModelIndex &parent) const
{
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
    const double used = row.size > 0 ? 100.0 * row.active / row.size : 0.0;
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == RangeColumn ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    case UsedPercentRole:
        return used;
    case KindRole:
        return int(row.kind);
    default:
        return {};
    }
}

QVariant DhcpdPoolsModel::text(const Node &row, int column) const
{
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
    beginResetModel();
    root.children.clear();
    std::vector<std::tuple<const DhcpdConfigStatement *, Node *, Node *>> pending;
    if (top)
        pending.emplace_back(top, nullptr, nullptr);
    while (!pending.empty()) {
        auto [statement, shared, subnet] = pending.back();
        pending.pop_back();
        if (statement->isSharedNetwork()) {
            shared = addChild(&root, SharedNetworkRow, unquoted(statement->name()));
            subnet = nullptr;
        } else if (statement->isSubnet()) {
            subnet = addChild(shared ? shared : &root, SubnetRow, subnetName(*statement));
        } else if (statement->isRange()) {
            addRange(*statement, subnet ? subnet : (shared ? shared : &root));
        }
        if (!statement->isDeclaration())
            continue;
        const auto &declarations = static_cast<const DhcpdConfigDeclaration *>(statement)->declarations();
        // Taken from the back, so pushed in reverse: rows keep the file's order.
        for (auto it = declarations.crbegin(); it != declarations.crend(); ++it)
            pending.emplace_back(*it, shared, subnet);
    }
    count();
    endResetModel();
}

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
    row->size = qint64(row->last) - row->first + 1;
}

void DhcpdPoolsModel::setLeases(const DhcpdLeasesModel *model)
{
    leases = model;
    recount();
}

void DhcpdPoolsModel::recount()
{
    count();
    announceCounts(QModelIndex());
}

void DhcpdPoolsModel::count()
{
    if (leases) {
        const PoolCounter counter(*leases);
        std::vector<Node *> pending{&root};
        while (!pending.empty()) {
            Node *current = pending.back();
            pending.pop_back();
            if (current->kind == RangeRow) {
                const PoolCounter::Counts counts = counter.count(current->first, current->last);
                current->active = counts.active;
                current->backup = counts.backup;
            }
            for (const auto &child : current->children)
                pending.push_back(child.get());
        }
    }
    for (const auto &child : root.children)
        sumUp(child.get());
}

void DhcpdPoolsModel::sumUp(Node *row)
{
    if (row->kind == RangeRow)
        return;
    row->size = row->active = row->backup = 0;
    for (const auto &child : row->children) {
        sumUp(child.get());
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
    emit dataChanged(index(0, SizeColumn, parent), index(rows - 1, UsedColumn, parent));
    for (int row = 0; row < rows; ++row)
        announceCounts(index(row, 0, parent));
}

DhcpdPoolsModel::Node *DhcpdPoolsModel::node(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : const_cast<Node *>(&root);
}

DhcpdPoolsModel::Node *DhcpdPoolsModel::addChild(Node *parent, Kind kind, const QString &name)
{
    auto child = std::make_unique<Node>();
    child->kind = kind;
    child->name = name;
    child->parent = parent;
    child->row = int(parent->children.size());
    parent->children.push_back(std::move(child));
    return parent->children.back().get();
}
