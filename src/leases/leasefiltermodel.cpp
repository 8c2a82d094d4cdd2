/*
 * Filters the rows of one lease model, or of several joined by a concatenating proxy, by binding,
 * protocol and search text. A changed filter ends in invalidate(), which makes the base class ask
 * filterAcceptsRow() again, and that remembers one search result per source row. The source's
 * signals and setSearchText() keep these results in step: an entry other than Unknown must be true
 * of the present row and text. Cell texts come straight from the lease models where these are
 * known, else through data().
 */
#include "leases/leasefiltermodel.h"

#include "leases/dhcpdleasesmodel.h"

#include <QConcatenateTablesProxyModel>

LeaseFilterModel::LeaseFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

// What is known of a row goes before the proxy looks at the changed rows,
// so these connections come first.
void LeaseFilterModel::setSourceModel(QAbstractItemModel *model)
{
    // Otherwise the old model's signals would go on changing `looks`, which from here on describes
    // the new model's rows.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    leases.clear();
    if (auto *single = qobject_cast<DhcpdLeasesModel *>(model))
        leases.append(single);
    if (auto *tables = qobject_cast<QConcatenateTablesProxyModel *>(model)) {
        for (QAbstractItemModel *part : tables->sourceModels()) {
            if (auto *lease = qobject_cast<DhcpdLeasesModel *>(part))
                leases.append(lease);
        }
        // One foreign part would upset the row offsets leaseModelOf() counts, so unless every part
        // is a lease model none is used and cellText() falls back to data().
        if (leases.size() != tables->sourceModels().size())
            leases.clear();
    }
    looks.clear();
    if (model) {
        looks.resize(model->rowCount());
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            looks.insert(first, last - first + 1, quint8(Unknown));
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { looks.remove(first, last - first + 1); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    forgetRows(topLeft.row(), bottomRight.row());
                });
        // Results are stored by row number, so after a reset or a new order none can be matched to
        // its row; fill() also takes on the new row count.
        const auto forgetAll = [this] { looks.fill(quint8(Unknown), sourceModel()->rowCount()); };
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

void LeaseFilterModel::setProtocolFilter(int value)
{
    if (protocol == value)
        return;
    protocol = value;
    refilter();
}

DhcpdLeasesModel *LeaseFilterModel::leaseModelOf(int sourceRow, int *row) const
{
    // Takes off the rows of each part in turn: with parts of 3 and 5 rows, source row 4 becomes
    // row 1 of the second. Past the last part the result is null and `row` stays untouched.
    for (DhcpdLeasesModel *part : leases) {
        if (sourceRow < part->rowCount()) {
            *row = sourceRow;
            return part;
        }
        sourceRow -= part->rowCount();
    }
    return nullptr;
}

void LeaseFilterModel::setSearchText(const QString &text)
{
    if (text == search)
        return;
    // A row without the old text has no longer text that holds it either, and
    // a row with it holds every part of it.
    const bool grows = !search.isEmpty() && text.contains(search);
    // Going from "10.0" to "10.0.5" keeps Lacks and forgets Holds; the way back does the reverse.
    // If either text is empty both flags are false and every entry is forgotten.
    const bool shrinks = !text.isEmpty() && search.contains(text);
    search = text;
    for (quint8 &look : looks) {
        if (!(grows && look == Lacks) && !(shrinks && look == Holds))
            look = Unknown;
    }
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

// Column by column, as a search of the shown cells would go: mostly the
// first column decides.
QModelIndexList LeaseFilterModel::searchMatches() const
{
    if (search.isEmpty())
        return {};
    // Mapped once per row, not per cell: cellText() takes source rows, while the result holds
    // indexes of this model.
    QVector<int> sourceRows(rowCount());
    for (int row = 0; row < sourceRows.size(); ++row)
        sourceRows[row] = mapToSource(index(row, 0)).row();
    for (int column = 0; column < columnCount(); ++column) {
        QModelIndexList matches;
        for (int row = 0; row < sourceRows.size(); ++row) {
            if (cellText(sourceRows.at(row), column).contains(search, Qt::CaseInsensitive))
                matches.append(index(row, column));
        }
        if (!matches.isEmpty())
            return matches;
    }
    return {};
}

// IPv4 rows stay above IPv6 rows: each lease model sorts its own.
void LeaseFilterModel::sort(int column, Qt::SortOrder order)
{
    // The base class's sort() is not called, so the rows keep the order of the source.
    if (!leases.isEmpty()) {
        for (DhcpdLeasesModel *part : qAsConst(leases))
            part->sort(column, order);
    } else if (sourceModel()) {
        sourceModel()->sort(column, order);
    }
}

QVariant LeaseFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && leases.size() > 1) {
        const QModelIndex source = mapToSource(index(section, 0));
        return source.isValid() ? QVariant(source.row()) : QVariant();
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

QString LeaseFilterModel::cellText(int sourceRow, int column) const
{
    int row = 0;
    if (const DhcpdLeasesModel *part = leaseModelOf(sourceRow, &row))
        return part->cellText(row, column);
    return sourceModel()->index(sourceRow, column).data().toString();
}

bool LeaseFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (binding != AllBindings
        && sourceModel()->index(sourceRow, 0, sourceParent).data(DhcpdLeasesModel::BindingRole).toInt() != binding)
        return false;
    // For Ipv4Only the right side is false, so a row whose Ipv6Role is true is turned away; for
    // Ipv6Only it is the reverse.
    if (protocol != AllProtocols
        && sourceModel()->index(sourceRow, 0, sourceParent).data(DhcpdLeasesModel::Ipv6Role).toBool()
            != (protocol == Ipv6Only))
        return false;
    if (search.isEmpty())
        return true;
    // Added entries are zero, which is Unknown.
    if (sourceRow >= looks.size())
        looks.resize(sourceModel()->rowCount());
    quint8 &look = looks[sourceRow];
    // Rows the tests above turned away never get here, so no text is read for them and their entry
    // stays as it was.
    if (look == Unknown) {
        look = Lacks;
        for (int column = 0; column < sourceModel()->columnCount() && look == Lacks; ++column) {
            if (cellText(sourceRow, column).contains(search))
                look = Holds;
        }
    }
    return look == Holds;
}
