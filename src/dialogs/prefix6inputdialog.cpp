/*
 * Hands back the two prefixes as trimmed text and the length as decimal digits; the getters don't
 * check that a prefix parses or that the first precedes the last.
 */
#include "dialogs/prefix6inputdialog.h"
#include "ui_prefix6inputdialog.h"

Prefix6InputDialog::Prefix6InputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::Prefix6InputDialog)
{
    form->setupUi(this);
}

Prefix6InputDialog::~Prefix6InputDialog() = default;

QString Prefix6InputDialog::first() const
{
    return form->first->text().trimmed();
}

QString Prefix6InputDialog::last() const
{
    return form->last->text().trimmed();
}

QString Prefix6InputDialog::length() const
{
    return QString::number(form->length->value());
}
