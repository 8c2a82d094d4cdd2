/*
 * Sets up line edits for IPv4 and MAC addresses, combining an input rule with a reserved width,
 * and reads the MAC field back.
 */
#include "dialogs/inputfields.h"

#include "config/configtext.h"
#include "dialogs/fieldwidth.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

void InputFields::makeAddressField(QLineEdit *field)
{
    field->setValidator(new QRegularExpressionValidator(ConfigText::ipv4AddressPattern(), field));
    FieldWidth::reserve(field, FieldWidth::Address);
}

void InputFields::makeMacField(QLineEdit *field)
{
    field->setInputMask(QStringLiteral("HH:HH:HH:HH:HH:HH;_"));
    FieldWidth::reserve(field, FieldWidth::MacAddress);
}

QString InputFields::macText(const QLineEdit *field)
{
    const QString text = field->text();
    // Strips a copy, so a MAC with digits keeps its colons.
    return QString(text).remove(QLatin1Char(':')).isEmpty() ? QString() : text;
}
