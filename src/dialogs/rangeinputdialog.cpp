/*
 * Carries two address texts into the form and out again. The getters return whatever the fields
 * hold at that moment, without checking that either address is complete or that the start precedes
 * the end.
 */
#include "dialogs/rangeinputdialog.h"
#include "ui_rangeinputdialog.h"

#include "dialogs/inputfields.h"

RangeInputDialog::RangeInputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::RangeInputDialog)
{
    form->setupUi(this);
    InputFields::makeAddressField(form->startIP);
    InputFields::makeAddressField(form->endIP);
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
