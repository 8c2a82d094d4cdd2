#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

// The earlier versions of one file, kept in a directory of their own and
// named after the file and the UTC time they were taken:
// "dhcpd.conf.20261218T185500Z". Only the newest few are kept.
class FileBackups
{
public:
    struct Entry
    {
        QString path;
        QDateTime taken; // UTC
    };

    FileBackups(const QString &directory, const QString &baseName, int kept = DefaultKept);

    // Newest first.
    QVector<Entry> entries() const;

    // Stores `bytes` as the newest version and forgets all but the newest
    // `kept`. When the newest version already holds these bytes, nothing is
    // stored again. False, with a reason, when nothing could be stored.
    bool keep(const QByteArray &bytes, QString *reason, QString *path = nullptr) const;

    static constexpr int DefaultKept = 30;

private:
    int openDirectory(QString *reason) const;
    void prune() const;
    QString pathAt(const QDateTime &taken, int sequence) const;

    QString directory;
    QString baseName;
    int kept;
};
