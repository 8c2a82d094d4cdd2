#pragma once

#include <QString>
#include <QStringList>

// The INTERFACESv4 (or INTERFACESv6) assignment of the server's defaults file. The init script
// sources that file as shell, so a line is read as the shell reads it: only a
// live assignment counts (a comment stays a comment), the value is one shell
// word (quotes, backslashes, `\"` inside double quotes) split at blanks, and
// whatever follows the value on its line (a trailing comment) stays when the
// value is rewritten. A line whose meaning depends on more than the line
// itself (an expansion, a second command, a quote left open) is unreadable:
// rewriting its value could change what the shell runs.
class InterfacesAssignment
{
public:
    // The variables of the IPv4 and the DHCPv6 server's interfaces.
    static inline const QString Ipv4Variable = QStringLiteral("INTERFACESv4");
    static inline const QString Ipv6Variable = QStringLiteral("INTERFACESv6");

    enum Reading {
        NoAssignment, // the line does not set the variable
        Exact, // a plain assignment, read as the shell reads it
        Unreadable, // sets it, or may, in a way not read here
    };

    // What `line` is; for an exact assignment its names, and where its value
    // starts and ends.
    static Reading read(const QString &line, QStringList *names = nullptr, int *valueStart = nullptr,
                        int *valueEnd = nullptr, const QString &variable = Ipv4Variable);
    // Whether the shell ends the command of `line` where the line ends: no
    // quote, continuation, here-document or compound command runs on into
    // the next line.
    static bool isSelfContained(const QString &line);

    // `line`, an exact assignment, with its value replaced by `names`.
    static QString rewrite(const QString &line, const QStringList &names, const QString &variable = Ipv4Variable);
    // A new assignment line of `names`.
    static QString line(const QStringList &names, const QString &variable = Ipv4Variable);
    // The value as written: `names` between double quotes.
    static QString value(const QStringList &names);

    // Whether `name` can be written between double quotes of a file that is
    // sourced by a shell: letters, digits and "._-:@" only, nothing that
    // could end the quotes or expand.
    static bool isWritableName(const QString &name);
    // `name` for a message: anything not printable ASCII as \xNN.
    static QString printable(const QString &name);
};
