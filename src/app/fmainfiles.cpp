// Reading, reloading and saving dhcpd.conf, closing with unsaved changes,
// and changes another program makes to the file while the window is open.

#include "app/fmain.h"
#include "ui_fmain.h"

#include "app/filechangebar.h"
#include "app/topology6page.h"
#include "config/configfileset.h"
#include "config/configundo.h"
#include "config/dhcpdconfigmodel.h"
#include "files/fileio.h"
#include "files/watchedfile.h"
#include "paths/paths.h"

#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// The answer of the save question that takes the file's version instead.
constexpr int ReloadAnswer = -1;

// The bytes of a file; nothing when it cannot be read (or is gone). Only a
// regular file is read, opened without waiting, as the reader opens it.
std::optional<QByteArray> fileBytes(const QString &path)
{
    bool notRegular = false;
    const FileIo::Descriptor fd = FileIo::openRegularFile(path, &notRegular);
    QByteArray bytes;
    if (!fd.isValid() || !FileIo::readAll(fd.get(), &bytes))
        return std::nullopt;
    return bytes;
}

bool holdsText(const QString &path)
{
    const std::optional<QByteArray> bytes = fileBytes(path);
    return bytes && !bytes->trimmed().isEmpty();
}

} // namespace

void FMain::setUpFileSafety()
{
    // Above the tree, inside the Topology tab.
    configChangeBar = new FileChangeBar(form->topologyTab);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    form->horizontalLayout->removeWidget(form->topologyTree);
    column->addWidget(configChangeBar);
    refusedSaveBar = new FileChangeBar(form->topologyTab);
    refusedSaveBar->setObjectName(QStringLiteral("refusedSaveBar"));
    refusedSaveBar->setActionsVisible(false);
    column->addWidget(refusedSaveBar);
    column->addWidget(form->topologyTree);
    form->horizontalLayout->addLayout(column);
    connect(configChangeBar, &FileChangeBar::reloadRequested, this, &FMain::reloadFromBar);
    connect(configChangeBar, &FileChangeBar::keepRequested, this, &FMain::keepMyVersion);
    connect(form->aRestoreBackup, &QAction::triggered, this, &FMain::restoreEarlierVersion);
    form->aRestoreBackup->setIcon(QIcon::fromTheme(QStringLiteral("document-revert")));
}

void FMain::closeEvent(QCloseEvent *event)
{
    if (topology6->isModified() && !configModel->isModified()) {
        form->mainTabWidget->setCurrentWidget(topology6);
    }
    if (!configModel->isModified() && !topology6->isModified()) {
        event->accept();
        return;
    }
    QMessageBox question(QMessageBox::Question, tr("Confirmation"), tr("There are unsaved changes, save?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    question.setDefaultButton(QMessageBox::NoButton);
    switch (question.exec()) {
    case QMessageBox::Yes:
        // A cancelled or failed save keeps the window and the edits.
        if ((!topology6->isModified() || topology6->save()) && (!configModel->isModified() || saveTopology()))
            event->accept();
        else
            event->ignore();
        break;
    case QMessageBox::No:
        event->accept();
        break;
    default:
        event->ignore();
        break;
    }
}

void FMain::reload()
{
    const QWidget *page = form->mainTabWidget->currentWidget();
    if (page == form->leasesTab || page == form->poolsTab) {
        leaseReload();
        return;
    }
    if (page == form->topologyTab && askToReload())
        reloadConfiguration();
    if (page == topology6)
        topology6->reload();
}

// The bar's Reload asks only when there is something to lose.
void FMain::reloadFromBar()
{
    if (!configModel->isModified() || askToReload())
        reloadConfiguration();
}

bool FMain::askToReload()
{
    QMessageBox question(QMessageBox::Information, tr("Information"),
                         tr("Do you want to reload configuration from file?"), QMessageBox::Yes | QMessageBox::No,
                         this);
    question.setDefaultButton(QMessageBox::Yes);
    if (configModel->isModified()) {
        const int edits = undoController->editsSinceSaved();
        question.setInformativeText(edits > 1
                                        ? tr("%1 unsaved edits will be discarded. Undo brings them back.").arg(edits)
                                        : tr("1 unsaved edit will be discarded. Undo brings it back."));
    }
    return question.exec() == QMessageBox::Yes;
}

// A file that cannot be read leaves everything as it was; the model has
// said why.
void FMain::reloadConfiguration()
{
    if (!configModel->reload(Dhcp::ConfigFile))
        return;
    rememberConfigOnDisk();
    undoController->recordLoad();
    loadTopologyView();
}

bool FMain::save()
{
    return ipv6TabShown() ? topology6->save() : saveTopology();
}

bool FMain::saveTopology()
{
    for (;;) {
        noticeOutsideChange();
        const QByteArray asked = outsideDigest();
        const int answer = askToSave();
        if (answer == ReloadAnswer) {
            reloadConfiguration();
            return false;
        }
        if (answer != QMessageBox::Save)
            return false;
        // Another program wrote while the question was open: ask again, now saying so.
        if (outsideDigest() == asked)
            break;
    }
    // The undo state already holds what the tree writes; only a tree without
    // one (it cannot be written) is rendered, to say why.
    ConfigFileSet files;
    if (!undoController->currentFiles(&files) && !renderForSave(&files))
        return false;
    if (!confirmReplacingWithEmpty(files.main().bytes))
        return false;
    serverVerdict.reset();
    if (!checkBeforeSave(files))
        return false;
    return writeConfiguration(files);
}

// The first line is the one the window always asked; the rest tells what
// another program did and offers its version.
int FMain::askToSave()
{
    // The wording, "rewrited" included, is the one users know; kept on purpose.
    const QString text = configChangedOnDisk
        ? tr("The configuration has been changed.\nDo you want to overwrite the configuration?")
        : tr("Current configuration in file will be rewrited.\nDo you want to save changes?");
    QMessageBox question(QMessageBox::Information, tr("Information"), text, QMessageBox::Save | QMessageBox::Cancel,
                         this);
    question.setDefaultButton(QMessageBox::Save);
    QPushButton *reloadButton = nullptr;
    const QList<WatchedFile *> changed = outsideChanges();
    if (!changed.isEmpty()) {
        QStringList paths;
        for (const WatchedFile *file : changed)
            paths << file->path();
        question.setInformativeText(tr("Another program changed %1 after it was loaded here. Saving replaces "
                                       "that program's version with the one shown.")
                                        .arg(paths.join(QStringLiteral(", "))));
        reloadButton = question.addButton(tr("Reload"), QMessageBox::ResetRole);
    }
    question.exec();
    if (reloadButton && question.clickedButton() == reloadButton)
        return ReloadAnswer;
    return question.standardButton(question.clickedButton());
}

// What keeps the tree from being written is in the tree, not in the file:
// the statement is shown before the reason is.
bool FMain::renderForSave(ConfigFileSet *files)
{
    QString reason;
    if (configModel->renderFiles(files, &reason))
        return true;
    const QModelIndex index = configModel->index(configModel->unwritableStatement());
    if (index.isValid()) {
        form->mainTabWidget->setCurrentIndex(0);
        showNode(index);
    }
    QMessageBox::critical(this, tr("Error"), reason, QMessageBox::Ok);
    return false;
}

bool FMain::confirmReplacingWithEmpty(const QByteArray &bytes)
{
    if (!bytes.trimmed().isEmpty() || !holdsText(Dhcp::ConfigFile))
        return true;
    QMessageBox question(QMessageBox::Warning, tr("Warning!"),
                         tr("The configuration is empty.\nSaving replaces %1, which is not empty, with an empty "
                            "file.")
                             .arg(Dhcp::ConfigFile),
                         QMessageBox::Save | QMessageBox::Cancel, this);
    question.setDefaultButton(QMessageBox::Cancel);
    return question.exec() == QMessageBox::Save;
}

// The written bytes are the files' new version: the tree already shows
// them, so nothing is read back. A change made to a file after the write
// differs from them and is shown as another program's.
bool FMain::writeConfiguration(const ConfigFileSet &files)
{
    if (!configModel->write(files))
        return false;
    // The file now holds what the server was shown: what it said stays in sight.
    if (serverVerdict) {
        if (serverVerdict->isEmpty())
            refusedSaveBar->hide();
        else
            refusedSaveBar->showMessage(
                tr("The saved configuration is refused by the DHCP server: %1").arg(*serverVerdict));
    }
    configChangedOnDisk = false;
    watchConfigFiles();
    for (WatchedFile *file : configFiles) {
        if (files.contains(file->path()))
            file->remember(files.value(file->path()));
        else
            file->remember();
    }
    dismissedDigest.clear();
    configChangeBar->hide();
    configModel->markSaved();
    undoController->recordSave(files);
    return true;
}

QByteArray FMain::rememberConfigOnDisk()
{
    const std::optional<QByteArray> bytes = fileBytes(Dhcp::ConfigFile);
    watchConfigFiles();
    // The main file's bytes were just read: no second read for its digest.
    for (WatchedFile *file : configFiles) {
        if (bytes && file->path() == Dhcp::ConfigFile)
            file->remember(*bytes);
        else
            file->remember();
    }
    dismissedDigest.clear();
    if (configChangeBar)
        configChangeBar->hide();
    return bytes.value_or(QByteArray());
}

// Every file of the set, as the tree read last names them; a file that is
// missing is watched for the program that puts it in place.
void FMain::watchConfigFiles()
{
    const QStringList paths = configModel->filePaths();
    QList<WatchedFile *> kept;
    for (WatchedFile *file : std::as_const(configFiles)) {
        if (paths.contains(file->path()))
            kept.append(file);
        else
            delete file;
    }
    configFiles.clear();
    for (const QString &path : paths) {
        auto same =
            std::find_if(kept.cbegin(), kept.cend(), [&](const WatchedFile *file) { return file->path() == path; });
        if (same != kept.cend()) {
            configFiles.append(*same);
            continue;
        }
        auto *file = new WatchedFile(path, this);
        connect(file, &WatchedFile::touched, this, &FMain::configChanged);
        configFiles.append(file);
    }
}

QList<WatchedFile *> FMain::outsideChanges() const
{
    QList<WatchedFile *> changed;
    for (WatchedFile *file : configFiles) {
        if (file->isChanged())
            changed.append(file);
    }
    return changed;
}

// What the files hold now, all in one: the version kept over is this one.
QByteArray FMain::outsideDigest() const
{
    QByteArray digest;
    for (const WatchedFile *file : configFiles)
        digest += file->digest();
    return digest;
}

void FMain::configChanged()
{
    noticeOutsideChange();
}

// One write produces several notifications (file, directory, old inode, our
// own temporary file); only a content that differs from what the tree was
// read from or saved as is a change.
void FMain::noticeOutsideChange()
{
    if (outsideChanges().isEmpty()) {
        configChangeBar->hide();
        return;
    }
    configChangedOnDisk = true;
    if (outsideDigest() != dismissedDigest)
        showOutsideChange();
}

void FMain::showOutsideChange()
{
    QStringList lines;
    for (const WatchedFile *file : outsideChanges()) {
        lines << (!QFile::exists(file->path()) ? tr("%1 was removed by another program.").arg(file->path())
                                               : tr("%1 was changed by another program.").arg(file->path()));
    }
    configChangeBar->showMessage(lines.join(QLatin1Char('\n')));
}

void FMain::keepMyVersion()
{
    dismissedDigest = outsideDigest();
    configChangeBar->hide();
}
