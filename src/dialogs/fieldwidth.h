#pragma once

#include <QString>

class QLineEdit;

// Widens fields of a fixed format (addresses, MAC addresses) to show their longest
// value whole, whatever the desktop font; the dialog grows past its initial size
// only where the font needs it.
class FieldWidth
{
public:
    static void reserve(QLineEdit *field, const QString &longestValue);

    static const QString Address; // 255.255.255.255
    static const QString AddressWithPrefix; // 255.255.255.255/32
    static const QString MacAddress; // six pairs of the widest hex digit
};
