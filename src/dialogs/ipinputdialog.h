#pragma once

#include "dialogs/frameddialog.h"

#include <memory>

namespace Ui {
class IpInputDialog;
}

// Asks for one IPv4 address; keystrokes outside a dotted quad of digit groups are refused.
class IpInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit IpInputDialog(QWidget *parent = nullptr);
    ~IpInputDialog() override;

    void setIp(const QString &text);
    QString ip() const;

private:
    std::unique_ptr<Ui::IpInputDialog> form;
};
