/*
 * Turns the bytes of a configuration file into text and text back into the same bytes. decode()
 * copies ASCII directly and asks sequence() about what starts at any other byte; where that
 * returns 0, the single byte moves into the reserved range. encode() reverses both cases, so the
 * two directions have to agree on the range that isByte() tests.
 */
#include "config/dhcpdconfigcodec.h"

#include <cstring>

namespace {

// Length and value of the UTF-8 sequence at `p`, or 0 when it is not valid
// (overlong, a surrogate, beyond U+10FFFF, cut short) or stands for one of the
// reserved characters, whose bytes are then kept one by one.
int sequence(const uchar *p, const uchar *end, uint *code)
{
    const uchar lead = p[0];
    int length;
    uint value;
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards would pass U+10FFFF, so none
    // of them counts as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (p[i] & 0x3F);
    }
    static const uint smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    // The bytes EF 9E 80 spell U+F780, which encode() would write as the single byte 80. Refused
    // here, they become U+F7EF, U+F79E and U+F780, and come back as the same three bytes.
    if (value <= 0xFFFF && DhcpdConfigCodec::isByte(ushort(value)))
        return 0;
    *code = value;
    return length;
}

} // namespace

QString DhcpdConfigCodec::decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), int(bytes.size()));
}

QString DhcpdConfigCodec::decode(const char *bytes, int size)
{
    if (size <= 0)
        return QString();
    // One unit per byte is enough: two or three bytes give one unit, four give a surrogate pair.
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    const QChar *const first = out;
    const auto *p = reinterpret_cast<const uchar *>(bytes);
    const uchar *const end = p + size;
    while (p < end) {
        if (*p < 0x80) {
            *out++ = QChar(ushort(*p++));
            continue;
        }
        uint code = 0;
        const int length = sequence(p, end, &code);
        if (length == 0) {
            *out++ = QChar(ushort(ByteBase + *p++));
        } else if (code > 0xFFFF) {
            *out++ = QChar(QChar::highSurrogate(code));
            *out++ = QChar(QChar::lowSurrogate(code));
            p += length;
        } else {
            *out++ = QChar(ushort(code));
            p += length;
        }
    }
    text.truncate(int(out - first));
    return text;
}

QByteArray DhcpdConfigCodec::encode(const QString &text)
{
    // No UTF-16 unit takes more than three bytes (a surrogate pair takes four).
    QByteArray bytes(text.size() * 3, Qt::Uninitialized);
    char *out = bytes.data();
    const char *const first = out;
    const QChar *p = text.constData();
    const QChar *const end = p + text.size();
    while (p < end) {
        const ushort c = p->unicode();
        if (c < 0x80) {
            *out++ = char(c);
            ++p;
            continue;
        }
        if (isByte(c)) {
            *out++ = char(c - ByteBase);
            ++p;
            continue;
        }
        // The run is converted whole because toUtf8() needs both halves of a surrogate pair
        // together; neither half lies in the reserved range, so no pair is split.
        const QChar *run = p;
        while (p < end && p->unicode() >= 0x80 && !isByte(p->unicode()))
            ++p;
        const QByteArray utf8 = QString::fromRawData(run, int(p - run)).toUtf8();
        memcpy(out, utf8.constData(), size_t(utf8.size()));
        out += utf8.size();
    }
    bytes.truncate(int(out - first));
    return bytes;
}
