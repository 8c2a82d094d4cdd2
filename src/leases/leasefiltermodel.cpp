#include "leases/leasefiltermodel.h"

#include "leases/dhcpdleasesmodel.h"

LeaseFilterModel::LeaseFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

// What is known of a row goes before the proxy looks at the changed rows,
// so these connections come first.
void LeaseFilterModel::setSourceModel(QAbstractItemModel *model)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    leases = qobject_cast<DhcpdLeasesModel *>(model);
    looks.clear();
    if (model) {
        looks.resize(model->rowCount());
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            looks.insert(first, last - first + 1, Unknown);
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            looks.remove(first, last - first + 1);
        });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    forgetRows(topLeft.row(), bottomRight.row());
                });
        const auto forgetAll = [this] { looks.fill(Unknown, sourceModel()->rowCount()); };
        connect(model, &QAbstractItemModel::modelReset, this, forgetAll);
        connect(model, &QAbstractItemModel::layoutChanged, this, forgetAll);
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void LeaseFilterModel::setBindingFilter(int value)
{
    if (binding == value)
        return;
    binding = value;
    refilter();
}

void LeaseFilterModel::setSearchText(const QString &text)
{
    if (text == search)
        return;
    // A row without the old text has no longer text that holds it either.
    const bool narrows = !search.isEmpty() && text.contains(search);
    search = text;
    for (quint16 &look : looks)
        look = narrows && (look & Lacks) ? quint16(Looked | Lacks) : quint16(Unknown);
    refilter();
}

// One change for the whole table: hiding rows range by range costs the view
// a pass over all rows for every range.
void LeaseFilterModel::refilter()
{
    invalidate();
}

void LeaseFilterModel::forgetRows(int first, int last)
{
    for (int row = qMax(0, first); row <= last && row < looks.size(); ++row)
        looks[row] = Unknown;
}

QModelIndexList LeaseFilterModel::searchMatches() const
{
    if (search.isEmpty())
        return {};
    quint16 columns = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const int sourceRow = mapToSource(index(row, 0)).row();
        filterAcceptsRow(sourceRow, QModelIndex()); // looks again only where a change made it forget
        columns |= looks.value(sourceRow) & ColumnBits;
    }
    if (columns == 0)
        return {};
    int first = 0;
    while (!(columns & (1 << first)))
        ++first;
    QModelIndexList matches;
    for (int row = 0; row < rowCount(); ++row) {
        if (looks.value(mapToSource(index(row, 0)).row()) & (1 << first))
            matches.append(index(row, first));
    }
    return matches;
}

void LeaseFilterModel::sort(int column, Qt::SortOrder order)
{
    if (sourceModel())
        sourceModel()->sort(column, order);
}

QString LeaseFilterModel::cellText(int sourceRow, int column) const
{
    if (leases)
        return leases->cellText(sourceRow, column);
    return sourceModel()->index(sourceRow, column).data().toString();
}

bool LeaseFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (binding != AllBindings
        && sourceModel()->index(sourceRow, 0, sourceParent).data(DhcpdLeasesModel::BindingRole).toInt() != binding)
        return false;
    if (search.isEmpty())
        return true;
    if (sourceRow >= looks.size())
        looks.resize(sourceModel()->rowCount());
    quint16 &look = looks[sourceRow];
    if (!(look & Looked)) {
        bool holds = false;
        quint16 columns = 0;
        const int count = qMin(sourceModel()->columnCount(), 14);
        for (int column = 0; column < count; ++column) {
            const QString text = cellText(sourceRow, column);
            if (!text.contains(search, Qt::CaseInsensitive))
                continue;
            columns |= quint16(1 << column);
            holds = holds || text.contains(search);
        }
        look = quint16(Looked | (holds ? columns : quint16(Lacks)));
    }
    return !(look & Lacks);
}
