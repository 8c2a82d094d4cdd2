#pragma once

#include "paths/paths.h"
#include "kea/keaexportnote.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>

class DhcpdConfigModel;
class DhcpdConfigStatement;

// One export for Kea: the configuration (a file, or the document the window
// shows) to a Kea "Dhcp4" JSON file and, when asked, the lease file to Kea's
// memfile CSV. It writes only the two files it is given.
class KeaExport
{
    Q_DECLARE_TR_FUNCTIONS(KeaExport)

public:
    enum Result {
        Carried = 0,       // everything was carried over
        NotAllCarried = 1, // written; notes() lists what was not carried
        Failed = 2,        // a file could not be read or written; errorText() says which
    };

    QString configFile = Dhcp::ConfigFile;
    QString leasesFile = Dhcp::LeasesFile;
    QString defaultsFile = Dhcp::DefaultsFile; // INTERFACESv4
    QString output;
    QString leasesOutput; // empty: no lease export

    // Reads configFile.
    Result run();
    // Exports the document as it is now; configFile only names it.
    Result run(const DhcpdConfigModel &model);

    const QVector<KeaExportNote> &notes() const { return noteList; }
    QString errorText() const { return error; }
    int leaseCount() const { return leases; }

private:
    // The text a save writes for the tree, with the statement each line was
    // written from; false when the tree cannot be written.
    using Render = std::function<bool(QByteArray *bytes, QVector<const DhcpdConfigStatement *> *lineOwners)>;
    // Exports the statements below `root` (its first child the top node).
    Result run(const DhcpdConfigStatement *root, const Render &render);
    static QHash<const DhcpdConfigStatement *, int> lineMap(const Render &render);
    Result fail(const QString &text);
    bool refusesOutput(const QString &path);
    bool write(const QString &path, const QByteArray &content);

    QVector<KeaExportNote> noteList;
    QString error;
    int leases = 0;
};
