#pragma once

#include <QByteArray>
#include <QString>

// The bytes of dhcpd.conf as text and back. The server reads bytes, so a
// Latin-1 comment or string is as valid to it as UTF-8: valid UTF-8 becomes
// its characters, every other byte one character of a reserved private-use
// range, and encoding gives back the very same bytes.
class DhcpdConfigCodec
{
public:
    static QString decode(const QByteArray &bytes);
    static QString decode(const char *bytes, int size);
    static QByteArray encode(const QString &text);

    // U+F780 ... U+F7FF stand for the bytes 0x80 ... 0xFF that are not UTF-8.
    static constexpr ushort ByteBase = 0xF700;
    static bool isByte(ushort c) { return c >= ByteBase + 0x80 && c <= ByteBase + 0xFF; }
};
