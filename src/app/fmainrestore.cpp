// File → "Restore earlier version…": a kept copy of dhcpd.conf or of a file
// it includes loaded as an unsaved change, which Undo takes back.

#include "app/fmain.h"
#include "ui_fmain.h"

#include "config/configfileset.h"
#include "config/configundo.h"
#include "config/dhcpdconfigmodel.h"
#include "dialogs/restoreversiondialog.h"
#include "files/filebackups.h"
#include "paths/paths.h"

#include <QFileInfo>

// The versions of each file of the set, kept under its own name as the save
// keeps them; restoring one changes only that file.
void FMain::restoreEarlierVersion()
{
    undoController->flush();
    ConfigFileSet shown;
    if (!configModel->renderFiles(&shown, nullptr))
        shown = ConfigFileSet();
    QVector<RestoreVersionDialog::File> files;
    for (const QString &path : configModel->filePaths()) {
        // An include that could not be read holds nothing to restore into.
        if (path != configModel->mainFile() && !shown.contains(path))
            continue;
        files.append({path, FileBackups(Dhcp::BackupDir, QFileInfo(path).fileName()).entries(), shown.value(path)});
    }
    RestoreVersionDialog dialog(files, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.hasChoice())
        return;
    ConfigFileSet restored;
    for (const ConfigFileSet::File &file : shown.files())
        restored.insert(file.path, file.path == dialog.chosenFile() ? dialog.chosenText() : file.bytes);
    if (restored.isEmpty())
        restored.insert(configModel->mainFile(), dialog.chosenText());
    configModel->restore(restored, true);
    undoController->recordRestore();
    loadTopologyView();
}
