#pragma once

#include "dialogs/frameddialog.h"

#include <QString>

#include <memory>

class QLineEdit;
class QToolButton;

namespace Ui {
class KeaExportDialog;
}

// The files of an export for Kea: this server's (the Kea configuration and,
// when named, its leases, kea-dhcp-ddns's and kea-ctrl-agent's files) and,
// for a failover pair, the partner's dhcpd.conf with the partner's files.
// An empty field is a file not written.
class KeaExportDialog : public FramedDialog
{
    Q_OBJECT

public:
    struct Files
    {
        QString output;
        QString leasesOutput;
        QString ddnsOutput;
        QString agentOutput;
        QString peerConfig;
        QString peerLeases;
        QString peerOutput;
        QString peerLeasesOutput;
        QString peerAgentOutput;
    };

    // `leasesFile` is the lease file whose active leases are exported.
    explicit KeaExportDialog(const QString &suggestedOutput = QString(), const QString &leasesFile = QString(),
                             QWidget *parent = nullptr);
    ~KeaExportDialog() override;

    Files files() const;

private:
    enum Kind { SaveFile, OpenFile };
    void browse(QLineEdit *field, Kind kind, const QString &filter);
    void updateOk();

    std::unique_ptr<Ui::KeaExportDialog> form;
};
