#include "dialogs/ipinputdialog.h"
#include "ui_ipinputdialog.h"

#include "dialogs/fieldwidth.h"
#include "config/configtext.h"

#include <QRegularExpressionValidator>

IpInputDialog::IpInputDialog(QWidget *parent)
    : QDialog(parent)
    , form(new Ui::IpInputDialog)
{
    form->setupUi(this);
    form->ip->setValidator(new QRegularExpressionValidator(ConfigText::ipv4AddressPattern(), this));
    FieldWidth::reserve(form->ip, FieldWidth::Address);
}

IpInputDialog::~IpInputDialog() = default;

void IpInputDialog::setIp(const QString &text)
{
    form->ip->setText(text);
}

QString IpInputDialog::ip() const
{
    return form->ip->text();
}
