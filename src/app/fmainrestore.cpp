// File → "Restore earlier version…": a kept copy of dhcpd.conf loaded as an
// unsaved change, which Undo takes back.

#include "fmain.h"
#include "ui_fmain.h"

#include "dhcpdconfigmodel.h"
#include "filebackups.h"
#include "globals.h"
#include "restoreversiondialog.h"

#include <QFileInfo>

void FMain::restoreEarlierVersion()
{
    takePendingSnapshot();
    QByteArray current;
    configModel->render(&current, nullptr);
    RestoreVersionDialog dialog(FileBackups(Dhcp::BackupDir, QFileInfo(Dhcp::ConfigFile).fileName()).entries(),
                                current, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.hasChoice())
        return;
    configModel->restore(dialog.chosenText(), true);
    recordEdit();
    loadTopologyView();
}
