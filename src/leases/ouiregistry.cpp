/*
 * Finds the vendor name for a MAC address in a CSV registry. The first vendor() call has load()
 * read the file into a table keyed by the 24-bit prefix; later calls only look there. Both sides
 * go through prefixValue(), so address and registry agree on what a prefix is.
 */
#include "leases/ouiregistry.h"

#include <QFile>

#include <algorithm>

namespace {

// Not isxdigit(): the locale must not widen what a registry file may hold.
bool isHexDigit(char c)
{
    // Setting bit 0x20 turns 'A' to 'F' into lower case, so one range covers both.
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// Six hex digits, or -1.
qint64 prefixValue(const char *digits, int count)
{
    // The digits are checked first because toLongLong() alone would also take a sign, as in
    // "+12345".
    if (count != 6 || !std::all_of(digits, digits + count, isHexDigit))
        return -1;
    return QByteArray(digits, count).toLongLong(nullptr, 16);
}

// One field of a CSV line starting at `pos`: plain, or in double quotes with
// "" for a quote. `pos` ends after the comma that follows.
QByteArray csvField(const QByteArray &line, int &pos)
{
    QByteArray field;
    if (pos < line.size() && line.at(pos) == '"') {
        for (++pos; pos < line.size(); ++pos) {
            if (line.at(pos) == '"') {
                // A doubled quote stands for one and the field goes on: "a ""b"", c" gives a "b",
                // c with its comma kept.
                if (pos + 1 < line.size() && line.at(pos + 1) == '"') {
                    field += '"';
                    ++pos;
                    continue;
                }
                ++pos;
                break;
            }
            field += line.at(pos);
        }
        const int comma = line.indexOf(',', pos);
        pos = comma < 0 ? line.size() : comma + 1;
        return field;
    }
    const int comma = line.indexOf(',', pos);
    field = line.mid(pos, comma < 0 ? -1 : comma - pos);
    pos = comma < 0 ? line.size() : comma + 1;
    return field;
}

} // namespace

OuiRegistry::OuiRegistry(const QString &path)
    : path(path)
{
}

const OuiRegistry &OuiRegistry::system()
{
    static const OuiRegistry registry(QStringLiteral("/usr/share/ieee-data/oui.csv"));
    return registry;
}

QString OuiRegistry::vendor(const QString &mac) const
{
    if (!loaded)
        load();
    if (vendors.isEmpty() || mac.size() < 8)
        return QString();
    const QByteArray bytes = mac.left(8).toLatin1();
    // "00:22:72:…" gives the digits 002272, so the key is 0x2272. Both separators must be the
    // same, either colons or hyphens.
    const char digits[] = {bytes[0], bytes[1], bytes[3], bytes[4], bytes[6], bytes[7]};
    const bool separated = (bytes[2] == ':' || bytes[2] == '-') && bytes[5] == bytes[2];
    const qint64 prefix = separated ? prefixValue(digits, 6) : -1;
    return prefix < 0 ? QString() : vendors.value(quint32(prefix));
}

void OuiRegistry::load() const
{
    // Set before the file is opened, so a missing file is tried once and then gives empty names.
    loaded = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // "MA-L,002272,American Micro-Fuel Device Corp.,2181 Buchanan Loop …"
    for (QByteArray line; !(line = file.readLine()).isEmpty();) {
        int pos = 0;
        if (csvField(line, pos) != "MA-L")
            continue;
        const QByteArray assignment = csvField(line, pos);
        const qint64 prefix = prefixValue(assignment.constData(), assignment.size());
        if (prefix >= 0)
            vendors.insert(quint32(prefix), QString::fromUtf8(csvField(line, pos)).trimmed());
    }
}
