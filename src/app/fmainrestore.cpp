// File → "Restore earlier version…": a kept copy of dhcpd.conf, of a file
// it includes or of dhcpd6.conf loaded as an unsaved change of its tree,
// which Undo takes back.

#include "app/fmain.h"
#include "ui_fmain.h"

#include "app/topology6page.h"
#include "config/configdocument.h"
#include "config/configfileset.h"
#include "config/configundo.h"
#include "config/dhcpdconfigmodel.h"
#include "dialogs/restoreversiondialog.h"
#include "files/filebackups.h"
#include "paths/paths.h"

#include <QFileInfo>

namespace {

// One configuration the dialog offers versions of: its tree, its history
// and its files as a save would write them now.
struct Restorable
{
    DhcpdConfigModel *model;
    ConfigUndo *undo;
    ConfigFileSet shown;
};

Restorable restorable(DhcpdConfigModel *model, ConfigUndo *undo, QVector<RestoreVersionDialog::File> *files)
{
    undo->flush();
    Restorable set{model, undo, {}};
    if (!model->renderFiles(&set.shown, nullptr))
        set.shown = ConfigFileSet();
    for (const QString &path : model->filePaths()) {
        // An include that could not be read holds nothing to restore into.
        if (path != model->mainFile() && !set.shown.contains(path))
            continue;
        files->append(
            {path, FileBackups(Dhcp::BackupDir, QFileInfo(path).fileName()).entries(), set.shown.value(path)});
    }
    return set;
}

// The chosen version in place of its file; the other files of the set stay.
void restoreInto(const Restorable &set, const QString &path, const QByteArray &text)
{
    ConfigFileSet restored;
    for (const ConfigFileSet::File &file : set.shown.files())
        restored.insert(file.path, file.path == path ? text : file.bytes);
    if (restored.isEmpty())
        restored.insert(set.model->mainFile(), text);
    set.model->restore(restored, true);
    set.undo->recordRestore();
}

} // namespace

// The versions of each file of the set, kept under its own name as the save
// keeps them; restoring one changes only that file. dhcpd6.conf is offered
// once it has versions kept.
void FMain::restoreEarlierVersion()
{
    QVector<RestoreVersionDialog::File> files;
    const Restorable config4 = restorable(configModel, undoController, &files);
    const int files4 = files.size();
    ConfigDocument *doc6 = topology6->document();
    const bool kept6 = !FileBackups(Dhcp::BackupDir, QFileInfo(Dhcp::Config6File).fileName()).entries().isEmpty();
    if (kept6)
        topology6->showFile();
    const Restorable config6 =
        kept6 && doc6->isLoaded() ? restorable(doc6->model(), doc6->undo(), &files) : Restorable{nullptr, nullptr, {}};
    RestoreVersionDialog dialog(files, this);
    // Asked from the IPv6 tab, the dialog starts with its file.
    if (config6.model && ipv6TabShown())
        dialog.chooseFile(files4);
    if (dialog.exec() != QDialog::Accepted || !dialog.hasChoice())
        return;
    const bool ipv6 = config6.model && dialog.chosenIndex() >= files4;
    restoreInto(ipv6 ? config6 : config4, dialog.chosenFile(), dialog.chosenText());
    if (!ipv6) {
        if (ipv6TabShown())
            form->mainTabWidget->setCurrentWidget(form->topologyTab);
        loadTopologyView();
        return;
    }
    form->mainTabWidget->setCurrentWidget(topology6);
    topology6->showRestored();
}
