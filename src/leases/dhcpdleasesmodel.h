#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QVector>

class QFile;
class QIODevice;

// The server's lease database as a read-only table: one row per leased IPv4
// address, the last block the server wrote for it. Rows are ordered by the
// address taken as a signed 32-bit value, so 128.0.0.0 and above come first.
class DhcpdLeasesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Column { AddressColumn, MacColumn, HostNameColumn, StateColumn, StartColumn, EndColumn, ColumnCount };

    explicit DhcpdLeasesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public slots:
    void reload(const QString &confFile);
    void reload();
    void read(const QString &confFile);
    void read();

signals:
    void error(const QString &message);

private:
    // Times are seconds since the epoch (UTC); the texts are made on first display.
    struct Lease
    {
        int key = 0;
        QString address;
        QString mac;
        QString hostName;
        QString state;
        qint64 starts = 0;
        qint64 ends = 0;
        mutable QString startText;
        mutable QString endText;
    };

    // The local offset from UTC and the time format naming the zone, for one hour.
    struct ZoneHour
    {
        int offset = 0;
        QString timeFormat;
        bool uniform = false; // false in the hour of a change to or from summer time
    };

    bool open(QFile &file);
    void parseLeases(QIODevice &file);
    void merge(QVector<Lease> &&found);
    QString timeText(qint64 seconds) const;
    const ZoneHour &zoneHour(qint64 seconds) const;

    QVector<Lease> leases; // ascending by key, one entry per address
    mutable QHash<qint64, ZoneHour> zoneHours; // by hour since the epoch
};
