/*
 * Edits one host entry: the constructor gives each field its input rules, the setters fill the
 * fields and the getters read them back. Only the host name is required by accept().
 */
#include "dialogs/hostinputdialog.h"
#include "ui_hostinputdialog.h"

#include "config/configtext.h"
#include "dialogs/inputfields.h"

#include <QRegularExpressionValidator>

HostInputDialog::HostInputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::HostInputDialog)
{
    form->setupUi(this);
    form->hostName->setValidator(new QRegularExpressionValidator(ConfigText::hostNamePattern(), this));
    // The mask must be in place before setMac() fills the field, so that the text is fitted to it.
    InputFields::makeMacField(form->hostMac);
    InputFields::makeAddressField(form->hostIp);
}

HostInputDialog::~HostInputDialog() = default;

void HostInputDialog::setHostName(const QString &text)
{
    form->hostName->setText(text);
}

void HostInputDialog::setMac(const QString &text)
{
    form->hostMac->setText(text);
}

void HostInputDialog::setIp(const QString &text)
{
    form->hostIp->setText(text);
}

QString HostInputDialog::hostName() const
{
    return form->hostName->text();
}

QString HostInputDialog::mac() const
{
    // Goes through macText() so that an untouched field gives an empty string instead of the
    // mask's colons.
    return InputFields::macText(form->hostMac);
}

QString HostInputDialog::ip() const
{
    return form->hostIp->text();
}

void HostInputDialog::accept()
{
    if (!form->hostName->text().isEmpty())
        QDialog::accept();
}
