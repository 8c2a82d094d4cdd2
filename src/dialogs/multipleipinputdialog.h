#pragma once

#include "dialogs/frameddialog.h"

#include <memory>

class QListWidgetItem;

namespace Ui {
class MultipleIpInputDialog;
}

// Collects a list of addresses, one entry at a time, in canonical form and
// in the order clients are to try them; no address twice.
class MultipleIpInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit MultipleIpInputDialog(QWidget *parent = nullptr);
    ~MultipleIpInputDialog() override;

    void setGroupTitle(const QString &title);
    // Appends the comma-separated addresses of `text`; unusable ones are dropped.
    void setAddresses(const QString &text);
    QString addresses() const;

protected slots:
    void accept() override;

private slots:
    void handleAddIp();

private:
    // False, with nothing added, for an address the list holds already.
    bool addAddress(const QString &text);
    // The entry showing `address` in canonical form, or null.
    QListWidgetItem *entryOf(const QString &address) const;
    void removeSelected();
    // Moves the current entry `by` rows; it stays current.
    void moveCurrent(int by);
    void updateButtons();

    std::unique_ptr<Ui::MultipleIpInputDialog> form;
};
