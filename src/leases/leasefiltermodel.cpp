#include "leases/leasefiltermodel.h"

#include "leases/dhcpdleasesmodel.h"

LeaseFilterModel::LeaseFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void LeaseFilterModel::setBindingFilter(int value)
{
    if (binding == value)
        return;
    binding = value;
    invalidateFilter();
}

void LeaseFilterModel::sort(int column, Qt::SortOrder order)
{
    if (sourceModel())
        sourceModel()->sort(column, order);
}

bool LeaseFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (binding != AllBindings
        && sourceModel()->index(sourceRow, 0, sourceParent).data(DhcpdLeasesModel::BindingRole).toInt() != binding)
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
