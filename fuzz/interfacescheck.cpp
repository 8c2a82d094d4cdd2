/*
 * Checks that a changed interface selection survives a round trip through the defaults file. The
 * input is written to a file and read by the manager, a different selection is derived from what
 * was found, and the manager writes that to the same file and reads it again. The selected names
 * must then match and the other lines must be as before. A file with an unreadable line takes a
 * shorter path: it must keep its exact bytes.
 */
#include "fuzzchecks.h"

#include "service/defaultsfile.h"
#include "service/dhcpservermanager.h"
#include "service/interfacesassignment.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QStringList selectedNames(const QMap<QString, bool> &map)
{
    // QMap iterates in key order, so two lists from equal selections compare equal without
    // sorting.
    QStringList names;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value())
            names.append(it.key());
    }
    return names;
}

QString show(const QStringList &names)
{
    return QLatin1Char('[') + names.join(QLatin1Char('|')) + QLatin1Char(']');
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

// Every line of the file as the manager reads it, the live assignments left out.
QStringList otherLines(const QString &path)
{
    DefaultsFile file;
    if (!file.read(path))
        return {QStringLiteral("(unreadable)")};
    QStringList lines;
    for (const QString &line : file.lines()) {
        // A changed selection may alter the assignment lines, so only the rest can be compared
        // before and after the write.
        if (InterfacesAssignment::read(line) == InterfacesAssignment::NoAssignment)
            lines.append(line);
    }
    return lines;
}

} // namespace

namespace FuzzChecks {

QString checkInterfaces(const QByteArray &input)
{
    static QTemporaryDir dir;
    static DhcpServerManager manager;
    const QString path = dir.filePath(QStringLiteral("isc-dhcp-server"));
    if (!writeFile(path, input))
        return QStringLiteral("cannot write ") + path;

    manager.readInterfaces(path);
    const QMap<QString, bool> found = manager.interfaces();
    for (const QString &name : selectedNames(found)) {
        if (name.isEmpty() || name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('\t'))
            || name.contains(QLatin1Char('\n')))
            return QStringLiteral("impossible interface name \"%1\"").arg(name);
    }

    // A different selection of the names that can be written, picked by the
    // content, is written and read back; the others are never selected.
    QMap<QString, bool> selection = found;
    QStringList writable;
    for (auto it = selection.begin(); it != selection.end(); ++it) {
        if (InterfacesAssignment::isWritableName(it.key()))
            writable.append(it.key());
        else
            it.value() = false;
    }
    if (writable.isEmpty())
        return QString();
    // Hashing the input makes the choice repeatable, so a failing input fails the same way when
    // replayed.
    quint32 bits = qHash(input);
    for (const QString &name : qAsConst(writable)) {
        if (bits & 1)
            selection[name] = !selection[name];
        // Rotates rather than shifts, so the bits are used again after 32 names. With bits = 5
        // (binary 101) the first and third names are flipped and the second is kept.
        bits = bits >> 1 | bits << 31;
    }
    // The low bits of the hash may all be zero; flipping one name then still gives the write a
    // real change to make.
    if (selection == found)
        selection[writable.first()] = !selection[writable.first()];

    // A file with a line not read exactly is never rewritten.
    DefaultsFile defaults;
    defaults.read(path);
    if (defaults.unreadableLine() > 0) {
        // The write is tried all the same: the file must still hold the input byte for byte
        // afterwards.
        manager.setInterfaces(selection, path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != input)
            return QStringLiteral("rewritten although line %1 is not read exactly").arg(defaults.unreadableLine());
        return QString();
    }

    // Taken before setInterfaces(), which writes to this same path.
    const QStringList before = otherLines(path);
    manager.setInterfaces(selection, path);
    // Replaces the manager's view with what the file now says, so the comparison tests the written
    // text and not the selection just passed in.
    manager.readInterfaces(path);
    const QStringList expected = selectedNames(selection);
    const QStringList reread = selectedNames(manager.interfaces());
    if (reread != expected)
        return QStringLiteral("selection %1 written, %2 read back").arg(show(expected), show(reread));
    const QStringList after = otherLines(path);
    if (after != before)
        return QStringLiteral("the other lines changed from %1 to %2").arg(show(before), show(after));
    return QString();
}

} // namespace FuzzChecks
