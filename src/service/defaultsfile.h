#pragma once

#include <QString>
#include <QStringList>

#include "service/interfacesassignment.h"

// The server's defaults file (/etc/default/isc-dhcp-server), which the init
// script sources as shell, and in it the INTERFACESv4 assignment: the names
// the server listens on. Every line but the live assignment is written back
// byte for byte, whatever its encoding.
class DefaultsFile
{
public:
    // The file as the server's `variable` (INTERFACESv4 or INTERFACESv6) is read from it.
    explicit DefaultsFile(const QString &variable = InterfacesAssignment::Ipv4Variable);

    // False when `path` cannot be read; the file then holds no lines.
    bool read(const QString &path);
    // The names of the last live assignment, as the shell splits its value.
    QStringList listeningNames() const { return names; }
    // Every line as read, without its line end.
    const QStringList &lines() const { return fileLines; }
    // The listening names of the file at `path`; none when it cannot be read.
    static QStringList listeningNames(const QString &path,
                                      const QString &variable = InterfacesAssignment::Ipv4Variable);
    // Whether the init script starts the DHCPv6 server with the file at
    // `path`: when INTERFACESv6 names interfaces, or neither variable does
    // (INTERFACESv4 standing for the older INTERFACES as well).
    static bool startsDhcpv6(const QString &path);
    // Whether it starts the IPv4 server: when INTERFACESv4 (or the older
    // INTERFACES) names interfaces, or INTERFACESv6 does not.
    static bool startsDhcpv4(const QString &path);

    // The line number (from 1) of a line that may set the variable in a way
    // not read here, so that the file is not rewritten; 0 when there is none.
    int unreadableLine() const { return unreadable; }
    // That line as it is in the file.
    QString unreadableText() const;

    // The file with the live assignment's value replaced by `names`, or an
    // assignment added where there was none.
    QByteArray rewritten(const QStringList &names) const;
    // Writes rewritten(`names`) to `target`, replacing it whole or not at all,
    // and keeps the old one in `backupDirectory` (none when empty); refused
    // while a line is unreadable.
    bool rewrite(const QString &target, const QStringList &names, const QString &backupDirectory);
    // Why the last rewrite() failed.
    QString errorString() const { return error; }

private:
    QString variable;
    QStringList fileLines;
    int liveLine = -1; // the live assignment in `lines`
    int unreadable = 0;
    QStringList names;
    QString error;
};
