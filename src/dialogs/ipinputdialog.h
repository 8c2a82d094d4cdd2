#pragma once

#include <QDialog>

namespace Ui {
class IpInputDialog;
}

// Asks for one IPv4 address; keystrokes outside a dotted quad of digit groups are refused.
class IpInputDialog : public QDialog
{
    Q_OBJECT

public:
    explicit IpInputDialog(QWidget *parent = nullptr);
    ~IpInputDialog() override;

    void setIp(const QString &text);
    QString ip() const;

private:
    Ui::IpInputDialog *form;
};
