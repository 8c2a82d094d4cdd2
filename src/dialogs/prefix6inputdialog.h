#pragma once

#include "dialogs/frameddialog.h"

#include <QString>

#include <memory>

namespace Ui {
class Prefix6InputDialog;
}

// Asks for the prefixes delegated to routers: the first and the last one,
// and their length.
class Prefix6InputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit Prefix6InputDialog(QWidget *parent = nullptr);
    ~Prefix6InputDialog() override;

    QString first() const;
    QString last() const;
    QString length() const;

private:
    std::unique_ptr<Ui::Prefix6InputDialog> form;
};
