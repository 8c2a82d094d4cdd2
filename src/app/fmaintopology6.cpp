// The "Topology (IPv6)" tab beside the IPv4 one: the window's Save, Reload,
// Undo and Redo act on the configuration of the tab that is shown.

#include "app/fmain.h"
#include "ui_fmain.h"

#include "app/topology6page.h"
#include "check/dhcpdconfigcheck.h"
#include "config/configdocument.h"
#include "config/configtext.h"
#include "config/configundo.h"
#include "config/dhcpdconfigmodel.h"
#include "leases/dhcpdleasesmodel.h"
#include "paths/paths.h"
#include "service/defaultsfile.h"

#include <QFileInfo>
#include <QMessageBox>

void FMain::setUpTopology6()
{
    topology6 = new Topology6Page(form->mainTabWidget);
    topology6->setObjectName(QStringLiteral("topology6Tab"));
    form->mainTabWidget->addTab(topology6, tr("Topology (IPv6)"));
    connect(topology6, &Topology6Page::stateChanged, this, &FMain::showSaveState);
    // dhcpd6.conf is read when its tab is first shown, not at start-up.
    connect(form->mainTabWidget, &QTabWidget::currentChanged, this, [this] {
        if (ipv6TabShown())
            topology6->showFile();
        showSaveState();
    });
}

bool FMain::ipv6TabShown() const
{
    return form->mainTabWidget->currentWidget() == topology6;
}

ConfigUndo *FMain::currentUndo() const
{
    return ipv6TabShown() ? topology6->document()->undo() : undoController;
}

void FMain::showSaveState()
{
    const bool ipv6 = ipv6TabShown();
    form->aSave->setEnabled(ipv6 ? topology6->isModified() : configModel->isModified());
    // The window's own add commands build the IPv4 tree; the tab has its menu.
    if (ipv6) {
        form->aAddHost->setEnabled(false);
        form->aAddSubnet->setEnabled(false);
        form->aAddSharedNetwork->setEnabled(false);
    }
    updateUndoActions();
}

// A dhcpd6.conf the server refuses stops the init script before it starts
// either server: the saved file is checked like dhcpd.conf.
void FMain::checkDhcpv6BeforeStart(const std::function<void(bool)> &proceed)
{
    if (!QFileInfo::exists(Dhcp::Config6File) || !DefaultsFile::startsDhcpv6(Dhcp::DefaultsFile)) {
        proceed(true);
        return;
    }
    if (!startCheck6) {
        startCheck6 = new DhcpdConfigCheck(this);
        startCheck6->runner().setDhcpv6(true);
    }
    if (startCheck6->isRunning()) {
        proceed(false);
        return;
    }
    auto *answered = new QObject(this);
    connect(
        startCheck6, &DhcpdConfigCheck::finished, answered, [this, proceed, answered](const DhcpdCheckReport &report) {
            answered->deleteLater();
            const bool refused = report.outcome() == DhcpdCheckReport::Refused || report.isUnfinished();
            proceed(!refused);
            if (!refused || report.isCancelled())
                return;
            const QString text = report.isUnfinished()
                ? tr("The DHCP server did not finish checking %1 (%2), so the server was neither stopped nor started.")
                      .arg(Dhcp::Config6File, report.reason())
                : tr("The DHCPv6 server refuses %1, so the server was neither stopped nor started.\n%2")
                      .arg(Dhcp::Config6File, report.errorText());
            QMetaObject::invokeMethod(
                this, [this, text] { QMessageBox::critical(this, tr("Error"), text, QMessageBox::Ok); },
                Qt::QueuedConnection);
        });
    startCheck6->checkSaved(Dhcp::Config6File);
}

// The lease's address is the client's own; a delegated prefix goes to the
// host as its fixed prefix.
void FMain::reserveLease6(const QModelIndex &index)
{
    const auto cellText = [&index](int column) {
        return index.sibling(index.row(), column).data(Qt::EditRole).toString();
    };
    const QString leased = cellText(DhcpdLeasesModel::AddressColumn);
    const bool prefix = leased.contains(QLatin1Char('/'));
    // The client chose its name itself: only what a host name can hold is proposed.
    const QModelIndex host = topology6->reserve(
        cellText(DhcpdLeasesModel::DuidColumn), prefix ? QString() : leased, prefix ? leased : QString(),
        ConfigText::cleanedHostName(cellText(DhcpdLeasesModel::HostNameColumn)));
    if (!host.isValid())
        return;
    QMessageBox question(QMessageBox::Information, tr("Information"),
                         tr("The IP address is reserved.\nGo to topology?"), QMessageBox::Yes | QMessageBox::No, this);
    if (question.exec() != QMessageBox::Yes)
        return;
    form->mainTabWidget->setCurrentWidget(topology6);
    topology6->showStatement(host);
}
