/*
 * Serves three kinds of range with one form and enables the inputs that fit the kind picked in the
 * combo box. The getters read their fields whatever the kind is, so a caller needs kind() to know
 * which texts count.
 */
#include "dialogs/range6inputdialog.h"
#include "ui_range6inputdialog.h"

#include <QComboBox>

Range6InputDialog::Range6InputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::Range6InputDialog)
{
    form->setupUi(this);
    connect(form->kind, qOverload<int>(&QComboBox::currentIndexChanged), this, &Range6InputDialog::showKind);
    // The signal reports later changes only, so the initial state is set by hand.
    showKind();
}

Range6InputDialog::~Range6InputDialog() = default;

Range6InputDialog::Kind Range6InputDialog::kind() const
{
    // The index is cast straight to Kind, so the combo box entries must keep the order of the
    // enum.
    return Kind(form->kind->currentIndex());
}

QString Range6InputDialog::first() const
{
    return form->first->text().trimmed();
}

QString Range6InputDialog::last() const
{
    return form->last->text().trimmed();
}

QString Range6InputDialog::prefix() const
{
    return form->prefix->text().trimmed();
}

void Range6InputDialog::setAddresses(const QString &first, const QString &last)
{
    form->first->setText(first);
    form->last->setText(last);
}

// Only the fields of the chosen kind can be typed in.
void Range6InputDialog::showKind()
{
    const bool addresses = kind() == Addresses;
    form->first->setEnabled(addresses);
    form->last->setEnabled(addresses);
    form->prefix->setEnabled(!addresses);
}
