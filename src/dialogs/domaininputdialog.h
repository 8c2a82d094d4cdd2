#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DomainInputDialog;
}

// Asks for a domain name. The field holds the bare name; the configuration keeps it quoted.
class DomainInputDialog : public QDialog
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
