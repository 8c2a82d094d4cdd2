#pragma once

#include "files/filebackups.h"

#include <QByteArray>
#include <QDialog>
#include <QVector>

#include <memory>

namespace Ui {
class RestoreVersionDialog;
}

// Lists the kept earlier versions of dhcpd.conf, newest first, and shows
// how the chosen one differs from the configuration shown in the window.
class RestoreVersionDialog : public QDialog
{
    Q_OBJECT

public:
    RestoreVersionDialog(const QVector<FileBackups::Entry> &versions, const QByteArray &current,
                         QWidget *parent = nullptr);
    ~RestoreVersionDialog() override;

    // The text of the chosen version; false when none could be read.
    bool hasChoice() const { return chosenReadable; }
    QByteArray chosenText() const { return chosen; }
    QString diffText() const;

private:
    void showVersion(int row);

    std::unique_ptr<Ui::RestoreVersionDialog> form;
    QVector<FileBackups::Entry> versions;
    QByteArray current;
    QByteArray chosen;
    bool chosenReadable = false;
};
