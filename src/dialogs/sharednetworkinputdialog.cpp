#include "sharednetworkinputdialog.h"
#include "ui_sharednetworkinputdialog.h"

#include "globals.h"

#include <QRegularExpressionValidator>

SharedNetworkInputDialog::SharedNetworkInputDialog(QWidget *parent)
    : QDialog(parent)
    , form(new Ui::SharedNetworkInputDialog)
{
    form->setupUi(this);
    form->name->setValidator(new QRegularExpressionValidator(Dhcp::HostNamePattern, this));
}

SharedNetworkInputDialog::~SharedNetworkInputDialog()
{
    delete form;
}

void SharedNetworkInputDialog::setName(const QString &text)
{
    form->name->setText(text);
}

QString SharedNetworkInputDialog::name() const
{
    const QString text = form->name->text();
    if (text.indexOf(QLatin1Char(' ')) >= 0)
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}
