#pragma once

#include <QString>
#include <QStringList>

// The program's own arguments, read before any Qt object exists. Qt would
// otherwise take options such as -platformpluginpath from them, and the
// program runs as root for whoever may start it.
//
// To add an option: a branch in parse() that recognises it (taking its value
// from the list when it has one), the fields it fills, and a word in usage().
class CommandLine
{
public:
    enum Action {
        ShowWindow, // no arguments: the window
        Refuse,     // anything not understood: usage on stderr, UsageExitCode
    };

    // Exit code of a refused command line.
    static constexpr int UsageExitCode = 2;

    // `arguments` without the program name.
    static CommandLine parse(const QStringList &arguments);
    // The arguments after argv[0], decoded as file names are.
    static QStringList arguments(int argc, char **argv);
    static QString usage();

    Action action() const { return act; }
    // Why the command line was refused; empty otherwise.
    QString errorText() const { return error; }

private:
    CommandLine &refuse(const QString &reason);

    Action act = ShowWindow;
    QString error;
};
