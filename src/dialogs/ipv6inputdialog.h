#pragma once

#include "dialogs/frameddialog.h"

#include <QString>

#include <memory>

namespace Ui {
class Ipv6InputDialog;
}

// Asks for one value of dhcpd6.conf: a prefix, an address or a list of them,
// a DUID, names. The model judges what is typed.
class Ipv6InputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit Ipv6InputDialog(QWidget *parent = nullptr);
    ~Ipv6InputDialog() override;

    void setLabel(const QString &text);
    void setValue(const QString &text);
    QString value() const;

private:
    std::unique_ptr<Ui::Ipv6InputDialog> form;
};
