/*
 * Edits one free-form value under a label the caller chooses, returning it without surrounding
 * blanks.
 */
#include "dialogs/ipv6inputdialog.h"
#include "ui_ipv6inputdialog.h"

Ipv6InputDialog::Ipv6InputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::Ipv6InputDialog)
{
    form->setupUi(this);
    form->value->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
}

Ipv6InputDialog::~Ipv6InputDialog() = default;

void Ipv6InputDialog::setLabel(const QString &text)
{
    form->valueLabel->setText(text);
}

void Ipv6InputDialog::setValue(const QString &text)
{
    form->value->setText(text);
    // Typing at once replaces the old value.
    form->value->selectAll();
}

QString Ipv6InputDialog::value() const
{
    return form->value->text().trimmed();
}
