#pragma once

#include <QModelIndexList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>

class DhcpdLeasesModel;

// Between the lease models and their table: the search text over every column,
// the binding state and the protocol the user picked. The source is one
// lease model, or the models of dhcpd.leases and dhcpd6.leases one below the
// other in a QConcatenateTablesProxyModel. Sorting is left to the lease model,
// which orders a large table from keys it keeps instead of asking for cells.
//
// A search filters once, on the texts the lease model keeps for its cells: a
// row that lacked the text stays hidden without a look while the text only
// grows, one that held it stays shown while it only shrinks, and the table is
// told of the new rows in one change, not range by range.
class LeaseFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit LeaseFilterModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;
    // A DhcpdLeasesModel::Binding, or AllBindings.
    void setBindingFilter(int binding);
    void setProtocolFilter(int protocol);
    // Shows the rows with `text` in any cell (case matters); empty shows all.
    void setSearchText(const QString &text);
    QString searchText() const { return search; }
    // The cells of the first column in which any shown row holds the search
    // text, ignoring case, top to bottom; empty without a search.
    QModelIndexList searchMatches() const;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A row is numbered by its place among the rows of both files, not within its own.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static constexpr int AllBindings = -1;
    enum Protocol { AllProtocols, Ipv4Only, Ipv6Only };
    // The lease model a row of the source comes from and its row there.
    DhcpdLeasesModel *leaseModelOf(int sourceRow, int *row) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // What the last look at a source row found for the search text.
    enum Look : quint8 { Unknown, Holds, Lacks };
    QString cellText(int sourceRow, int column) const;
    void forgetRows(int first, int last);
    void refilter();

    int binding = AllBindings;
    int protocol = AllProtocols;
    QString search;
    QVector<DhcpdLeasesModel *> leases;
    mutable QVector<quint8> looks; // a Look by source row
};
