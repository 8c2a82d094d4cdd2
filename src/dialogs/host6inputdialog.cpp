/*
 * Carries the values of a DHCPv6 host between the caller and a form: the setters fill fields as
 * given, and the getters return them without surrounding blanks. Nothing is validated here, so the
 * caller must expect empty or malformed text.
 */
#include "dialogs/host6inputdialog.h"
#include "ui_host6inputdialog.h"

Host6InputDialog::Host6InputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::Host6InputDialog)
{
    form->setupUi(this);
    // Room for a usual DUID: 14 bytes written as colon-separated hex pairs take 28 + 13 = 41
    // characters.
    form->duid->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
}

Host6InputDialog::~Host6InputDialog() = default;

QString Host6InputDialog::name() const
{
    return form->name->text().trimmed();
}

QString Host6InputDialog::duid() const
{
    return form->duid->text().trimmed();
}

QString Host6InputDialog::mac() const
{
    return form->mac->text().trimmed();
}

QString Host6InputDialog::address() const
{
    return form->address->text().trimmed();
}

QString Host6InputDialog::prefix() const
{
    return form->prefix->text().trimmed();
}

void Host6InputDialog::setName(const QString &name)
{
    form->name->setText(name);
}

void Host6InputDialog::setDuid(const QString &duid)
{
    form->duid->setText(duid);
}

void Host6InputDialog::setAddress(const QString &address)
{
    form->address->setText(address);
}

void Host6InputDialog::setPrefix(const QString &prefix)
{
    form->prefix->setText(prefix);
}
