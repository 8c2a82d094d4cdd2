/*
 * Wraps a single MAC field set up by InputFields; mac() gives an empty string when no digit was
 * entered.
 */
#include "dialogs/macinputdialog.h"
#include "ui_macinputdialog.h"

#include "dialogs/inputfields.h"

MacInputDialog::MacInputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::MacInputDialog)
{
    form->setupUi(this);
    InputFields::makeMacField(form->mac);
}

MacInputDialog::~MacInputDialog() = default;

void MacInputDialog::setMac(const QString &text)
{
    form->mac->setText(text);
}

QString MacInputDialog::mac() const
{
    return InputFields::macText(form->mac);
}
