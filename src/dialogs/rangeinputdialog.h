#pragma once

#include "dialogs/frameddialog.h"

#include <memory>

namespace Ui {
class RangeInputDialog;
}

// Asks for the first and last address of an address range.
class RangeInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit RangeInputDialog(QWidget *parent = nullptr);
    ~RangeInputDialog() override;

    void setStartIp(const QString &text);
    void setEndIp(const QString &text);
    QString startIp() const;
    QString endIp() const;

private:
    std::unique_ptr<Ui::RangeInputDialog> form;
};
