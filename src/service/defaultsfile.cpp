#include "service/defaultsfile.h"

#include "files/safefilewriter.h"
#include "service/interfacesassignment.h"

#include <QFile>
#include <QTextStream>

DefaultsFile::DefaultsFile(const QString &variable)
    : variable(variable)
{
}

bool DefaultsFile::read(const QString &fileName)
{
    fileLines.clear();
    liveLine = -1;
    unreadable = 0;
    names.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Byte for byte: interface names are bytes too.
    QTextStream in(&file);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    in.setEncoding(QStringConverter::Latin1);
#else
    in.setCodec("ISO-8859-1");
#endif
    in.setAutoDetectUnicode(false);
    // The meaning of a line is its own only while every line before it ends
    // its command: a quote left open on one line takes in the next.
    bool contained = true;
    int firstOpen = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        fileLines.append(line);
        QStringList found;
        const InterfacesAssignment::Reading reading =
            InterfacesAssignment::read(line, &found, nullptr, nullptr, variable);
        if (reading == InterfacesAssignment::Unreadable || (!contained && line.contains(variable))) {
            if (!unreadable)
                unreadable = fileLines.size();
        } else if (reading == InterfacesAssignment::Exact) {
            // The shell keeps the last assignment.
            names = found;
            liveLine = fileLines.size() - 1;
        }
        if (contained && !InterfacesAssignment::isSelfContained(line)) {
            contained = false;
            firstOpen = fileLines.size();
        }
    }
    // A line added at the end would be read as part of that open command.
    if (!contained && liveLine < 0 && !unreadable)
        unreadable = firstOpen;
    // What the shell makes of it is not known here.
    if (unreadable)
        names.clear();
    return true;
}

QStringList DefaultsFile::listeningNames(const QString &path, const QString &variable)
{
    DefaultsFile file(variable);
    file.read(path);
    return file.listeningNames();
}

bool DefaultsFile::startsDhcpv6(const QString &path)
{
    DefaultsFile ipv4;
    DefaultsFile ipv6(InterfacesAssignment::Ipv6Variable);
    if (!ipv4.read(path) || !ipv6.read(path))
        return false;
    // A line not read exactly may set either: the check is made, not skipped.
    if (ipv6.unreadableLine() || ipv4.unreadableLine())
        return true;
    // The init script takes the older INTERFACES for INTERFACESv4 when that is empty.
    return !ipv6.listeningNames().isEmpty()
        || (ipv4.listeningNames().isEmpty() && listeningNames(path, QStringLiteral("INTERFACES")).isEmpty());
}

bool DefaultsFile::startsDhcpv4(const QString &path)
{
    DefaultsFile ipv4;
    DefaultsFile ipv6(InterfacesAssignment::Ipv6Variable);
    if (!ipv4.read(path) || !ipv6.read(path))
        return false;
    return ipv4.unreadableLine() || !ipv4.listeningNames().isEmpty()
        || !listeningNames(path, QStringLiteral("INTERFACES")).isEmpty() || ipv6.listeningNames().isEmpty();
}

QString DefaultsFile::unreadableText() const
{
    return unreadable > 0 ? fileLines.value(unreadable - 1) : QString();
}

QByteArray DefaultsFile::rewritten(const QStringList &selected) const
{
    QStringList written = fileLines;
    // Only the live assignment changes; comments that mention the variable stay.
    if (liveLine >= 0)
        written[liveLine] = InterfacesAssignment::rewrite(written.at(liveLine), selected, variable);
    else // without the line the service would never see the selection
        written.append(InterfacesAssignment::line(selected, variable));
    QByteArray content;
    for (const QString &line : qAsConst(written))
        content += line.toLatin1() + '\n';
    return content;
}

bool DefaultsFile::rewrite(const QString &target, const QStringList &selected, const QString &backupDirectory)
{
    if (unreadable) {
        error = QStringLiteral("line %1 is not read exactly").arg(unreadable);
        return false;
    }
    // The service sources this file: it is replaced whole or not at all.
    SafeFileWriter writer(target);
    writer.setBackupDirectory(backupDirectory);
    if (!writer.write(rewritten(selected))) {
        error = writer.errorString();
        return false;
    }
    read(target);
    return true;
}
