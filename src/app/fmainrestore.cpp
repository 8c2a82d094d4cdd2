// File → "Restore earlier version…": a kept copy of dhcpd.conf loaded as an
// unsaved change, which Undo takes back.

#include "app/fmain.h"
#include "ui_fmain.h"

#include "config/configundo.h"
#include "config/dhcpdconfigmodel.h"
#include "dialogs/restoreversiondialog.h"
#include "files/filebackups.h"
#include "paths/paths.h"

#include <QFileInfo>

void FMain::restoreEarlierVersion()
{
    undoController->flush();
    QByteArray current;
    configModel->render(&current, nullptr);
    RestoreVersionDialog dialog(FileBackups(Dhcp::BackupDir, QFileInfo(Dhcp::ConfigFile).fileName()).entries(), current,
                                this);
    if (dialog.exec() != QDialog::Accepted || !dialog.hasChoice())
        return;
    configModel->restore(dialog.chosenText(), true);
    undoController->recordRestore();
    loadTopologyView();
}
