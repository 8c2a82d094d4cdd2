/*
 * Shows how a kept version differs from the present text of its file, and holds the bytes read so
 * that the caller can restore them. Picking a file runs showFile(), which refills the version list
 * and selects its first row; picking a row runs showVersion(), which reads that version from disk
 * and rebuilds the diff. The members `versions`, `current`, `chosen` and `chosenReadable` follow
 * the file and row on display.
 */
#include "dialogs/restoreversiondialog.h"
#include "ui_restoreversiondialog.h"

#include "files/unifieddiff.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPushButton>

RestoreVersionDialog::RestoreVersionDialog(const QVector<File> &files, QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::RestoreVersionDialog)
    , files(files)
{
    form->setupUi(this);
    form->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Restore"));
    form->diffView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // With dhcpd.conf alone there is nothing to choose.
    form->fileLabel->setVisible(files.size() > 1);
    form->fileChooser->setVisible(files.size() > 1);
    for (const File &file : files)
        form->fileChooser->addItem(file.path);
    connect(form->versionList, &QListWidget::currentRowChanged, this, &RestoreVersionDialog::showVersion);
    connect(form->fileChooser, qOverload<int>(&QComboBox::currentIndexChanged), this, &RestoreVersionDialog::showFile);
    // The chooser was filled before its signal was connected, so the first file has to be shown by
    // hand. With no files the index is -1, for which value() in showFile() yields an empty File.
    showFile(form->fileChooser->currentIndex());
}

QString RestoreVersionDialog::chosenFile() const
{
    return form->fileChooser->currentText();
}

int RestoreVersionDialog::chosenIndex() const
{
    return form->fileChooser->currentIndex();
}

void RestoreVersionDialog::chooseFile(int index)
{
    form->fileChooser->setCurrentIndex(index);
}

void RestoreVersionDialog::showFile(int index)
{
    const File file = files.value(index);
    versions = file.versions;
    current = file.current;
    // Reset before anything is read: a file without versions must leave hasChoice() false, not
    // offer the text chosen for the previous file.
    chosen.clear();
    chosenReadable = false;
    if (files.size() > 1) {
        form->hint->setText(
            tr("Earlier versions of %1, newest first. The chosen one is loaded as an unsaved change.").arg(file.path));
    }
    // Clearing and refilling the list can change the current row and emit currentRowChanged. With
    // the signals blocked, showVersion() runs just once, through the direct call at the end.
    const QSignalBlocker quiet(form->versionList);
    form->versionList->clear();
    for (const FileBackups::Entry &version : versions)
        form->versionList->addItem(version.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (versions.isEmpty()) {
        form->diffView->setPlainText(tr("No earlier versions are kept yet."));
        form->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    } else {
        form->versionList->setCurrentRow(0);
        showVersion(0);
    }
}

RestoreVersionDialog::~RestoreVersionDialog() = default;

QString RestoreVersionDialog::diffText() const
{
    return form->diffView->toPlainText();
}

// The diff reads as what restoring would change in the configuration shown.
void RestoreVersionDialog::showVersion(int row)
{
    // Row -1 means that no row is current; the version shown last then stays the chosen one.
    if (row < 0 || row >= versions.size())
        return;
    QFile file(versions.at(row).path);
    if (!file.open(QIODevice::ReadOnly)) {
        chosen.clear();
        chosenReadable = false;
        form->diffView->setPlainText(tr("Unable to open file '%1' for read").arg(versions.at(row).path));
        form->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
        return;
    }
    chosen = file.readAll();
    chosenReadable = true;
    const QString diff =
        UnifiedDiff::between(current, chosen, tr("configuration shown"), QFileInfo(versions.at(row).path).fileName());
    form->diffView->setPlainText(diff.isEmpty() ? tr("This version is the same as the configuration shown.") : diff);
    form->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}
