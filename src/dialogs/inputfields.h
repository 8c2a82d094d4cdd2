#pragma once

#include <QString>

class QLineEdit;

// The fields of fixed formats that several dialogs hold.
class InputFields
{
public:
    // Takes a dotted IPv4 address, shown whole.
    static void makeAddressField(QLineEdit *field);
    // Takes a MAC address as six groups of two hex digits, shown whole.
    static void makeMacField(QLineEdit *field);
    // The text of a field made by makeMacField(): empty while no digit is
    // typed, for the input mask alone gives ":::::".
    static QString macText(const QLineEdit *field);
};
