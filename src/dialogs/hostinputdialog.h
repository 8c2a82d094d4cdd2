/*
 * Declares a dialog whose setters fill in a host before it is shown and whose getters read the
 * result.
 */
#pragma once

#include "dialogs/frameddialog.h"

#include <memory>

namespace Ui {
class HostInputDialog;
}

// Asks for a host's name, MAC address and fixed address.
class HostInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit HostInputDialog(QWidget *parent = nullptr);
    ~HostInputDialog() override;

    void setHostName(const QString &text);
    void setMac(const QString &text);
    void setIp(const QString &text);
    QString hostName() const;
    // Empty when no digit was entered.
    QString mac() const;
    QString ip() const;

protected slots:
    // Does nothing while the host name is empty.
    void accept() override;

private:
    std::unique_ptr<Ui::HostInputDialog> form;
};
