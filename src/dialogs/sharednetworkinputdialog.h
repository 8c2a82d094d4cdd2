#pragma once

#include "dialogs/frameddialog.h"

#include <memory>

namespace Ui {
class SharedNetworkInputDialog;
}

// Asks for the name of a shared network.
class SharedNetworkInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit SharedNetworkInputDialog(QWidget *parent = nullptr);
    ~SharedNetworkInputDialog() override;

    void setName(const QString &text);
    // The name, quoted when it holds a blank so the server reads it as one word.
    QString name() const;

private:
    std::unique_ptr<Ui::SharedNetworkInputDialog> form;
};
