#pragma once

#include <QString>
#include <QStringList>

// The INTERFACESv4 assignment of the server's defaults file. The init script
// sources that file as shell, so it is read as the shell reads it: only a
// live assignment counts (a comment stays a comment), the last one wins, the
// value is one shell word split at blanks, and whatever follows the value on
// its line (a trailing comment) stays when the value is rewritten.
class InterfacesAssignment
{
public:
    // The names of a live assignment on `line`, and where its value starts
    // and ends; false when the line is no live assignment.
    static bool parse(const QString &line, QStringList *names, int *valueStart = nullptr, int *valueEnd = nullptr);
    // `line`, a live assignment, with its value replaced by `names`.
    static QString rewrite(const QString &line, const QStringList &names);
    // A new assignment line of `names`.
    static QString line(const QStringList &names);
    // The value as written: `names` between double quotes.
    static QString value(const QStringList &names);

    // Whether `name` can be written between double quotes of a file that is
    // sourced by a shell: letters, digits and "._-:@" only, nothing that
    // could end the quotes or expand.
    static bool isWritableName(const QString &name);
    // `name` for a message: anything not printable ASCII as \xNN.
    static QString printable(const QString &name);
};
