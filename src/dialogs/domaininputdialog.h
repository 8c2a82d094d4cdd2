#pragma once

#include "dialogs/frameddialog.h"

#include <memory>

namespace Ui {
class DomainInputDialog;
}

// Asks for a domain name. The field holds the bare name; the configuration keeps it quoted.
class DomainInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit DomainInputDialog(QWidget *parent = nullptr);
    ~DomainInputDialog() override;

    void setDomainName(const QString &text);
    QString domainName() const;

protected slots:
    void accept() override;

private:
    std::unique_ptr<Ui::DomainInputDialog> form;
};
