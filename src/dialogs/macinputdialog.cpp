#include "dialogs/macinputdialog.h"
#include "ui_macinputdialog.h"

#include "dialogs/fieldwidth.h"

MacInputDialog::MacInputDialog(QWidget *parent)
    : QDialog(parent)
    , form(new Ui::MacInputDialog)
{
    form->setupUi(this);
    form->mac->setInputMask(QStringLiteral("HH:HH:HH:HH:HH:HH;_"));
    FieldWidth::reserve(form->mac, FieldWidth::MacAddress);
}

MacInputDialog::~MacInputDialog() = default;

void MacInputDialog::setMac(const QString &text)
{
    form->mac->setText(text);
}

QString MacInputDialog::mac() const
{
    const QString text = form->mac->text();
    return QString(text).remove(QLatin1Char(':')).isEmpty() ? QString() : text;
}
