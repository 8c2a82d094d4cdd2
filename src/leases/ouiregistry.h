#pragma once

#include <QHash>
#include <QString>

// The IEEE registry of hardware vendors (Debian's ieee-data package): the
// organisation that owns the first three bytes of a MAC address. The file is
// read on the first question and never again; a missing file gives no names.
class OuiRegistry
{
public:
    explicit OuiRegistry(const QString &path);

    // The registry the system has, /usr/share/ieee-data/oui.csv.
    static const OuiRegistry &system();

    // "02:00:5e:…" or "02-00-5E-…"; empty when unknown.
    QString vendor(const QString &mac) const;

private:
    void load() const;

    QString path;
    mutable bool loaded = false;
    mutable QHash<quint32, QString> vendors; // by the first three bytes
};
