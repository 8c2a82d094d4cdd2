#include "dialogs/multipleipinputdialog.h"
#include "ui_multipleipinputdialog.h"

#include "config/configtext.h"
#include "dialogs/ipinputdialog.h"

#include <QHostAddress>

MultipleIpInputDialog::MultipleIpInputDialog(QWidget *parent)
    : QDialog(parent)
    , form(new Ui::MultipleIpInputDialog)
{
    form->setupUi(this);
    form->removeButton->setEnabled(false);
    connect(form->addButton, &QPushButton::clicked, this, &MultipleIpInputDialog::handleAddIp);
    connect(form->removeButton, &QPushButton::clicked, this, &MultipleIpInputDialog::removeSelected);
    connect(form->ipList, &QListWidget::currentItemChanged, form->removeButton,
            [this] { form->removeButton->setEnabled(true); });
}

MultipleIpInputDialog::~MultipleIpInputDialog() = default;

void MultipleIpInputDialog::setGroupTitle(const QString &title)
{
    form->ipGroup->setTitle(title);
}

void MultipleIpInputDialog::setAddresses(const QString &text)
{
    QString list = text;
    list.remove(QLatin1Char(' '));
    const QStringList parts = list.split(QLatin1Char(','));
    for (const QString &part : parts)
        addAddress(part);
}

QString MultipleIpInputDialog::addresses() const
{
    QStringList list;
    for (int row = 0; row < form->ipList->count(); ++row)
        list.append(form->ipList->item(row)->text());
    return list.join(QStringLiteral(", "));
}

void MultipleIpInputDialog::accept()
{
    if (form->ipList->count() > 0)
        QDialog::accept();
}

void MultipleIpInputDialog::handleAddIp()
{
    IpInputDialog dialog(this);
    dialog.setWindowTitle(tr("Add IP"));
    if (dialog.exec() == QDialog::Accepted)
        addAddress(dialog.ip());
}

void MultipleIpInputDialog::addAddress(const QString &text)
{
    // "10.1" is no address here, though inet_aton would read it as 10.0.0.1.
    const QHostAddress address(text);
    if (!ConfigText::isIpv4Address(text))
        return;
    // A server list never holds the loopback or the broadcast address.
    if (address.isLoopback() || address.isBroadcast())
        return;
    form->ipList->addItem(address.toString());
}

void MultipleIpInputDialog::removeSelected()
{
    qDeleteAll(form->ipList->selectedItems());
    if (form->ipList->count() < 1)
        form->removeButton->setEnabled(false);
}
