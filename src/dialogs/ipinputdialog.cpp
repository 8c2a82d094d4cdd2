/*
 * Wraps a single IPv4 field set up by InputFields; the text is returned as typed, so the caller
 * judges whether it is complete.
 */
#include "dialogs/ipinputdialog.h"
#include "ui_ipinputdialog.h"

#include "dialogs/inputfields.h"

IpInputDialog::IpInputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::IpInputDialog)
{
    form->setupUi(this);
    InputFields::makeAddressField(form->ip);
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
