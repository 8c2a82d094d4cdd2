#include "dialogs/routemodel.h"

#include "config/configtext.h"
#include "dialogs/inputpatterns.h"

#include <QBrush>

namespace {
constexpr int ColumnCount = 3;
}

RouteModel::RouteModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

RouteModel::~RouteModel() = default;

// Cells have no children: views and proxies walk a table as a tree of depth one.
int RouteModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int RouteModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString RouteModel::displayText(const QModelIndex &index) const
{
    const QString text = rows.at(index.row()).value(index.column()).toString();
    // Only text that has begun to look like an address is shown.
    return text.contains(Dhcp::DottedNumberStartPattern) ? text : QString();
}

QVariant RouteModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return displayText(index);
    case Qt::ForegroundRole: {
        const QString text = displayText(index);
        if (!text.isEmpty() && !ConfigText::isIpv4Address(text))
            return QBrush(Qt::red);
        return QVariant();
    }
    default:
        return QVariant();
    }
}

bool RouteModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    rows[index.row()][index.column()] = value.toString();
    emit dataChanged(index, index);
    return true;
}

QVariant RouteModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section;
    switch (section) {
    case 0:
        return tr("Net mask");
    case 1:
        return tr("IP net");
    case 2:
        return tr("Gateway");
    default:
        return QVariant();
    }
}

Qt::ItemFlags RouteModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void RouteModel::addRoutes(const QStringList &cells)
{
    QMap<int, QVariant> row;
    for (int i = 0; i < cells.size(); ++i) {
        row.insert(i % ColumnCount, cells.at(i));
        if (i % ColumnCount == ColumnCount - 1) {
            beginInsertRows(QModelIndex(), rows.size(), rows.size());
            rows.append(row);
            endInsertRows();
        }
    }
}

void RouteModel::removeRoute(const QModelIndex &index)
{
    // The table may have no current row when Remove is clicked.
    if (!index.isValid() || index.model() != this || index.row() >= rows.size())
        return;
    // A removal alone: nested inside a reset, views would get two structural
    // changes at once and Qt 6's model checks refuse that.
    beginRemoveRows(index.parent(), index.row(), index.row());
    rows.removeAt(index.row());
    endRemoveRows();
}
