#pragma once

#include "dialogs/frameddialog.h"

#include <QString>

#include <memory>

namespace Ui {
class TimeInputDialog;
}

// Asks for a time span in months (of 30 days), days, hours, minutes and seconds.
class TimeInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit TimeInputDialog(QWidget *parent = nullptr);
    ~TimeInputDialog() override;

    // Spreads the seconds over the boxes; each box clamps its share to its range.
    void setTimeInSeconds(int seconds);
    QString timeInSeconds() const;

private:
    std::unique_ptr<Ui::TimeInputDialog> form;
};
