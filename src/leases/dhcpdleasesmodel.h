#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTimer>
#include <QVector>

#include "leases/dhcpdleasesparser.h"

#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

class QFile;
class OuiRegistry;

// One of the server's lease databases as a read-only table: one row per leased
// address (dhcpd.leases), or per leased IPv6 address and delegated prefix
// (dhcpd6.leases), the last block the server wrote for it. Unsorted, IPv4
// rows are ordered by the address taken as a signed 32-bit value, so
// 128.0.0.0 and above come first, and IPv6 rows follow them; sort() orders
// them by any column.
//
// reload() of the file read last reads only what the server appended since,
// as long as the file is the same one and has only grown; the changed rows
// are then announced one by one, so views keep their place.
class DhcpdLeasesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Column {
        AddressColumn,
        MacColumn,
        HostNameColumn,
        StateColumn,
        StartColumn,
        EndColumn,
        VendorColumn,
        ProtocolColumn,
        DuidColumn,
        IaidColumn,
        ColumnCount
    };
    enum Binding { OtherBinding, Active, Free, Backup, Expired, Released, Abandoned, Reset };
    enum Role { BindingRole = Qt::UserRole + 1, Ipv6Role };
    using Key = DhcpdLeasesParser::Key;
    // Characters of a cell the table shows, as many as the tree shows of a
    // value; the rest is elided.
    static constexpr int MaxShownLength = 4096;

    // The last `failover peer … state` block of one peer; times as in Lease.
    struct FailoverPeer
    {
        QString name;
        QString myState;
        qint64 mySince = 0;
        QString partnerState;
        qint64 partnerSince = 0;
    };

    explicit DhcpdLeasesModel(QObject *parent = nullptr);
    ~DhcpdLeasesModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Reads `path` whole on other threads and returns at once; the rows come
    // with a reset once the event loop runs after the read. Any other read
    // waits for it first.
    void readInBackground(const QString &path);
    bool isReading() const { return reader.joinable(); }
    // What data() shows in a cell, without the QVariant; empty outside the table.
    QString cellText(int row, int column) const;
    // Where the "Vendor" column looks names up; the system's registry by default.
    void setVendorRegistry(const OuiRegistry *registry);
    const QVector<FailoverPeer> &failoverPeers() const { return peers; }
    // Every lease in no particular order, for counting: the address and its
    // binding at `now` (an active lease whose end has passed is Expired).
    int leaseCount() const { return store.size(); }
    quint32 leaseAddress(int lease) const { return store.at(lease).address; }
    Binding leaseBinding(int lease, qint64 now) const { return bindingAt(store.at(lease), now); }
    const Key &leaseKey(int lease) const { return store.at(lease).key; }
    DhcpdLeasesParser::Kind leaseKind(int lease) const { return store.at(lease).kind; }
    // An IPv6 row's client: the DUID as hex bytes joined by ':', empty for IPv4.
    QString duidOf(int row) const;

    static Binding bindingOf(const QString &state);
    // "in 12 min", "2 h ago" for a time `seconds` since the epoch, seen at `now`.
    static QString relativeTime(qint64 seconds, qint64 now);

public slots:
    void reload(const QString &confFile);
    void reload();
    void read(const QString &confFile);
    void read();

signals:
    void error(const QString &message);
    // After every read that changed rows or failover states.
    void leasesChanged();

private:
    struct Lease
    {
        Key key;
        quint32 address = 0; // IPv4
        DhcpdLeasesParser::Kind kind = DhcpdLeasesParser::Ipv4;
        Binding binding = OtherBinding;
        QString mac;
        QString hostName;
        QString state;
        qint64 starts = 0;
        qint64 ends = 0;
        QString duid;
        qint64 iaid = -1;
        mutable QString addressText;
        mutable QString startText;
        mutable QString endText;
        mutable QString vendorText;
        mutable bool vendorKnown = false;
    };
    struct ZoneHour
    {
        int offset = 0;
        QString timeFormat;
        bool uniform = false; // false in the hour of a change to or from summer time
    };
    // The file the rows describe, up to where it was read.
    struct Position
    {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 offset = 0;
        QByteArray tail; // the bytes before `offset`
        bool bigEndian = false; // the IAIDs' byte order
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const { return key.hash(); }
    };

    // A whole file as read: its leases ascending by signed key, its failover
    // states in file order, and where a later read goes on.
    struct WholeFile
    {
        bool opened = false;
        QVector<Lease> leases;
        std::vector<DhcpdLeasesParser::PeerState> peerStates;
        Position position;
    };

    static Binding bindingAt(const Lease &lease, qint64 now);
    static bool endedActive(const Lease &lease, qint64 now);
    void scheduleEndCheck();
    void announceEnded();
    bool open(QFile &file);
    bool readAppended(QFile &file);
    void readWhole(QFile &file, bool replace);
    static WholeFile parseWhole(QFile &file);
    void takeBackgroundRead();
    void clearRows();
    void replaceRows(WholeFile &&whole);
    static Position positionOf(QFile &file, qint64 offset);
    static QVector<Lease> leasesOf(const std::vector<DhcpdLeasesParser::Lease> &parsed, bool bigEndian);
    // The rows of [first, last), with room for `headroom` more.
    static QVector<Lease> leasesOf(const DhcpdLeasesParser::Lease *first, const DhcpdLeasesParser::Lease *last,
                                   int headroom, bool bigEndian);
    static QVector<Lease> mergedRows(const std::vector<std::vector<DhcpdLeasesParser::Lease>> &pieces, bool bigEndian);
    static void takeIa(std::string_view ia, bool bigEndian, Lease *lease);
    void takePeers(const std::vector<DhcpdLeasesParser::PeerState> &states);
    void merge(QVector<Lease> &&found);
    void updateLease(Lease &&lease);
    int find(const Key &key) const;
    static int compareAddress(const Lease &x, const Lease &y);
    int rowOf(int lease) const;
    int insertPosition(int lease) const;
    bool lessThan(int a, int b) const;
    void sortOrder();
    void indexAppended();
    QString displayText(const Lease &lease, int column, qint64 now) const;
    QString displayText(const Lease &lease, int column) const;
    QString timeText(qint64 seconds) const;
    const ZoneHour &zoneHour(qint64 seconds) const;

    QVector<Lease> store; // the first `sortedCount` ascending by signed key
    int sortedCount = 0;
    std::unordered_map<Key, int, KeyHash> appended; // key to position in `store`, beyond `sortedCount`
    QVector<int> rows; // position in `store` of every row
    int sortColumn = -1;
    Qt::SortOrder sortDirection = Qt::AscendingOrder;
    QVector<FailoverPeer> peers;
    // Each peer's name as the file's bytes: two names may decode to one text.
    QVector<QByteArray> peerNames;
    Position position;
    const OuiRegistry *registry;
    mutable QHash<qint64, ZoneHour> zoneHours; // by hour since the epoch
    // Fires when the next active lease ends, so views and counts follow the clock.
    QTimer endTimer;
    qint64 endsCheckedAt = 0;
    qint64 nextEnd = DhcpdLeasesParser::NeverTime; // the end endTimer waits for
    // While an append is announced: the soonest end of an active lease it brought.
    std::optional<qint64> appendedEnd;
    // The time the state of a sort is taken at: one for the whole sort.
    qint64 orderedAt = 0;
    std::thread reader;
    std::unique_ptr<WholeFile> readerResult; // written by `reader` until it is joined
};
