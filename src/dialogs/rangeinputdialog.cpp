#include "dialogs/rangeinputdialog.h"
#include "ui_rangeinputdialog.h"

#include "dialogs/fieldwidth.h"
#include "config/configtext.h"

#include <QRegularExpressionValidator>

RangeInputDialog::RangeInputDialog(QWidget *parent)
    : QDialog(parent)
    , form(new Ui::RangeInputDialog)
{
    form->setupUi(this);
    auto *validator = new QRegularExpressionValidator(ConfigText::ipv4AddressPattern(), this);
    form->startIP->setValidator(validator);
    form->endIP->setValidator(validator);
    FieldWidth::reserve(form->startIP, FieldWidth::Address);
    FieldWidth::reserve(form->endIP, FieldWidth::Address);
}

RangeInputDialog::~RangeInputDialog() = default;

void RangeInputDialog::setStartIp(const QString &text)
{
    form->startIP->setText(text);
}

void RangeInputDialog::setEndIp(const QString &text)
{
    form->endIP->setText(text);
}

QString RangeInputDialog::startIp() const
{
    return form->startIP->text();
}

QString RangeInputDialog::endIp() const
{
    return form->endIP->text();
}
