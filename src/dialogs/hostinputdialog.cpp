#include "hostinputdialog.h"
#include "ui_hostinputdialog.h"

#include "fieldwidth.h"
#include "globals.h"

#include <QRegularExpressionValidator>

HostInputDialog::HostInputDialog(QWidget *parent)
    : QDialog(parent)
    , form(new Ui::HostInputDialog)
{
    form->setupUi(this);
    form->hostName->setValidator(new QRegularExpressionValidator(Dhcp::HostNamePattern, this));
    form->hostMac->setInputMask(QStringLiteral("HH:HH:HH:HH:HH:HH;_"));
    form->hostIp->setValidator(new QRegularExpressionValidator(Dhcp::DottedQuadPattern, this));
    FieldWidth::reserve(form->hostMac, FieldWidth::MacAddress);
    FieldWidth::reserve(form->hostIp, FieldWidth::Address);
}

HostInputDialog::~HostInputDialog()
{
    delete form;
}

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
    return form->hostMac->text();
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
