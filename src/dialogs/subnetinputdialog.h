#pragma once

#include "dialogs/frameddialog.h"

#include <memory>

namespace Ui {
class SubnetInputDialog;
}

// Asks for a subnet's address and netmask. An address typed with "/prefix" fills and locks
// the netmask.
class SubnetInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit SubnetInputDialog(QWidget *parent = nullptr);
    ~SubnetInputDialog() override;

    void setAddress(const QString &text);
    void setNetmask(const QString &text);
    // The address without its "/prefix".
    QString address() const;
    QString netmask() const;

private slots:
    void handleAddressEdited(const QString &text);

private:
    std::unique_ptr<Ui::SubnetInputDialog> form;
};
