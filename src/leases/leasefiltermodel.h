#pragma once

#include <QSortFilterProxyModel>

// Between the lease model and its table: the search text over every column
// and the binding state the user picked. Sorting is left to the lease model,
// which orders a large table from keys it keeps instead of asking for cells.
class LeaseFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit LeaseFilterModel(QObject *parent = nullptr);

    // A DhcpdLeasesModel::Binding, or AllBindings.
    void setBindingFilter(int binding);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    static constexpr int AllBindings = -1;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int binding = AllBindings;
};
