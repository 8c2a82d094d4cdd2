#pragma once

#include "dialogs/frameddialog.h"
#include "files/filebackups.h"

#include <QByteArray>
#include <QVector>

#include <memory>

namespace Ui {
class RestoreVersionDialog;
}

// Lists the kept earlier versions of each file of the configuration
// (dhcpd.conf and the files it includes), newest first, and shows how the
// chosen one differs from that file as the window shows it.
class RestoreVersionDialog : public FramedDialog
{
    Q_OBJECT

public:
    struct File
    {
        QString path;
        QVector<FileBackups::Entry> versions;
        QByteArray current; // as a save would write it now
    };

    explicit RestoreVersionDialog(const QVector<File> &files, QWidget *parent = nullptr);
    ~RestoreVersionDialog() override;

    // The text of the chosen version; false when none could be read.
    bool hasChoice() const { return chosenReadable; }
    QByteArray chosenText() const { return chosen; }
    // The file the chosen version is one of.
    QString chosenFile() const;
    // Where that file is in the list the dialog was given.
    int chosenIndex() const;
    // Shows the versions of the file at `index` of that list.
    void chooseFile(int index);
    QString diffText() const;

private:
    void showFile(int index);
    void showVersion(int row);

    std::unique_ptr<Ui::RestoreVersionDialog> form;
    QVector<File> files;
    QVector<FileBackups::Entry> versions;
    QByteArray current;
    QByteArray chosen;
    bool chosenReadable = false;
};
