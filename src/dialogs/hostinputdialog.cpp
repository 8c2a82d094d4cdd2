#include "dialogs/hostinputdialog.h"
#include "ui_hostinputdialog.h"

#include "dialogs/fieldwidth.h"
#include "config/configtext.h"

#include <QRegularExpressionValidator>

HostInputDialog::HostInputDialog(QWidget *parent)
    : QDialog(parent)
    , form(new Ui::HostInputDialog)
{
    form->setupUi(this);
    form->hostName->setValidator(new QRegularExpressionValidator(ConfigText::hostNamePattern(), this));
    form->hostMac->setInputMask(QStringLiteral("HH:HH:HH:HH:HH:HH;_"));
    form->hostIp->setValidator(new QRegularExpressionValidator(ConfigText::ipv4AddressPattern(), this));
    FieldWidth::reserve(form->hostMac, FieldWidth::MacAddress);
    FieldWidth::reserve(form->hostIp, FieldWidth::Address);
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

// Empty while no digit is typed: the input mask alone gives ":::::".
QString HostInputDialog::mac() const
{
    const QString text = form->hostMac->text();
    return QString(text).remove(QLatin1Char(':')).isEmpty() ? QString() : text;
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
