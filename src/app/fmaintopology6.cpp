// The "Topology (IPv6)" tab beside the IPv4 one: the window's Save, Reload,
// Undo and Redo act on the configuration of the tab that is shown.

#include "app/fmain.h"
#include "ui_fmain.h"

#include "app/topology6page.h"
#include "config/configdocument.h"
#include "config/configundo.h"
#include "config/dhcpdconfigmodel.h"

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
    form->aRestoreBackup->setEnabled(!ipv6);
    // The window's own add commands build the IPv4 tree; the tab has its menu.
    if (ipv6) {
        form->aAddHost->setEnabled(false);
        form->aAddSubnet->setEnabled(false);
        form->aAddSharedNetwork->setEnabled(false);
    }
    updateUndoActions();
}
