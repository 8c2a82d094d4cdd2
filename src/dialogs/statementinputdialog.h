#pragma once

#include "dialogs/frameddialog.h"

#include <QStringList>

#include <memory>

namespace Ui {
class StatementInputDialog;
}

// Asks for the free text of an arbitrary parameter or declaration.
class StatementInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit StatementInputDialog(QWidget *parent = nullptr);
    ~StatementInputDialog() override;

    void setAttributesLabel(const QString &text);
    void setAttributesText(const QString &text);
    // The text's words, split at every single blank; always at least two of them.
    QStringList attributes() const;

protected slots:
    void accept() override;

private:
    std::unique_ptr<Ui::StatementInputDialog> form;
};
