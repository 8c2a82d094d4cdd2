#pragma once

#include "dialogs/frameddialog.h"

#include <QString>

#include <memory>

namespace Ui {
class Host6InputDialog;
}

// Asks for a host of dhcpd6.conf: its name, the client's DUID (hex bytes)
// or MAC address, and the fixed address and prefix it gets, if any.
class Host6InputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit Host6InputDialog(QWidget *parent = nullptr);
    ~Host6InputDialog() override;

    QString name() const;
    QString duid() const;
    QString mac() const;
    QString address() const;
    QString prefix() const;
    void setName(const QString &name);
    void setDuid(const QString &duid);
    void setAddress(const QString &address);
    void setPrefix(const QString &prefix);

private:
    std::unique_ptr<Ui::Host6InputDialog> form;
};
