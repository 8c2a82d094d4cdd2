#pragma once

#include "dialogs/frameddialog.h"

#include <memory>

namespace Ui {
class MacInputDialog;
}

// Asks for a MAC address through a mask of six hexadecimal pairs.
class MacInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit MacInputDialog(QWidget *parent = nullptr);
    ~MacInputDialog() override;

    void setMac(const QString &text);
    QString mac() const;

private:
    std::unique_ptr<Ui::MacInputDialog> form;
};
