#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariant>

// The editable route table: one row per route with the columns netmask, destination
// network and gateway, each cell a text.
class RouteModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RouteModel(QObject *parent = nullptr);
    ~RouteModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Appends one row per three cell texts; one or two texts left over are dropped.
    void addRoutes(const QStringList &cells);
    void removeRoute(const QModelIndex &index);

private:
    QString displayText(const QModelIndex &index) const;

    QList<QMap<int, QVariant>> rows;
};
