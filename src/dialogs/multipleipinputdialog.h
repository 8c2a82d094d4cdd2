#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class MultipleIpInputDialog;
}

// Collects a list of addresses, one entry at a time, in canonical form.
class MultipleIpInputDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MultipleIpInputDialog(QWidget *parent = nullptr);
    ~MultipleIpInputDialog() override;

    void setGroupTitle(const QString &title);
    // Appends the comma-separated addresses of `text`; unusable ones are dropped.
    void setAddresses(const QString &text);
    QString addresses() const;

protected slots:
    void accept() override;

private slots:
    void handleAddIp();

private:
    void addAddress(const QString &text);
    void removeSelected();

    std::unique_ptr<Ui::MultipleIpInputDialog> form;
};
