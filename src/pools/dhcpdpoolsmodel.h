#pragma once

#include "leases/dhcpdleasesparser.h"

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <vector>

class DhcpdConfigStatement;
class DhcpdLeasesModel;

// The address pools of the configuration and how full they are: shared
// networks, their subnets and the subnets' ranges as a tree (a subnet outside
// any shared network at the top), each range counted from the lease file and
// every other row the sum of its ranges. A last row sums all ranges.
class DhcpdPoolsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { RangeColumn, SizeColumn, ActiveColumn, BackupColumn, FreeColumn, UsedColumn, ColumnCount };
    enum Kind { SharedNetworkRow, SubnetRow, RangeRow, TotalRow };
    // UsedPercentRole: the active share of the row's addresses, 0 to 100.
    enum Role { UsedPercentRole = Qt::UserRole + 1, KindRole };

    // Where monitoring of a pool warns and where it raises an alarm.
    static constexpr double WarningPercent = 80;
    static constexpr double CriticalPercent = 95;

    explicit DhcpdPoolsModel(QObject *parent = nullptr);
    ~DhcpdPoolsModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The statement tree of dhcpd.conf (its invisible root); the rows are made afresh.
    void setConfiguration(const DhcpdConfigStatement *root);
    // The same with the tree of dhcpd6.conf, whose `subnet6`, `range6` and
    // `prefix6` rows follow those of dhcpd.conf; either may be null.
    void setConfigurations(const DhcpdConfigStatement *root, const DhcpdConfigStatement *root6);
    // The leases counted; they are counted again by recount().
    void setLeases(const DhcpdLeasesModel *leases);
    void setLeases6(const DhcpdLeasesModel *leases);
    // An IPv6 pool's size, which may pass 2^63: exact below 2^53, "2^64" for
    // a power of two, else rounded.
    static QString sizeText(double size);

    // The moment the counts hold for: a lease that ends later counts as active.
    qint64 countedAt() const { return countTime; }

public slots:
    void recount();

private:
    struct Node
    {
        Kind kind = RangeRow;
        QString name;
        quint32 first = 0;
        quint32 last = 0;
        qint64 size = 0;
        qint64 active = 0;
        qint64 backup = 0;
        // IPv6 pools: the first and last address (or delegated prefix) and the size.
        bool ipv6 = false;
        DhcpdLeasesParser::Key first6;
        DhcpdLeasesParser::Key last6;
        double size6 = 0;
        DhcpdLeasesParser::Kind kind6 = DhcpdLeasesParser::IaNa;
        Node *parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };

    void count();
    Node *node(const QModelIndex &index) const;
    static Node *addChild(Node *parent, Kind kind, const QString &name);
    static void addRange(const DhcpdConfigStatement &range, Node *owner);
    static void addRange6(const DhcpdConfigStatement &range, Node *owner);
    void walk(const DhcpdConfigStatement *top);
    void sumUp(Node *node);
    void announceCounts(const QModelIndex &parent);
    QVariant text(const Node &node, int column) const;

    Node root;
    Node *total = nullptr; // the last row of `root`, when there are ranges
    const DhcpdLeasesModel *leases = nullptr;
    const DhcpdLeasesModel *leases6 = nullptr;
    qint64 countTime = 0;
};
