#pragma once

#include "dialogs/frameddialog.h"

#include <QString>

#include <memory>

namespace Ui {
class Range6InputDialog;
}

// Asks for a range6: addresses from a first to a last one, or every
// address of a prefix, for temporary addresses or not.
class Range6InputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit Range6InputDialog(QWidget *parent = nullptr);
    ~Range6InputDialog() override;

    enum Kind { Addresses, Prefix, Temporary };
    Kind kind() const;
    QString first() const;
    QString last() const;
    QString prefix() const;
    void setAddresses(const QString &first, const QString &last);

private slots:
    void showKind();

private:
    std::unique_ptr<Ui::Range6InputDialog> form;
};
