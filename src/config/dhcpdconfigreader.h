#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <memory>

class QFile;

class DhcpdConfigDeclaration;

// Reads configuration-file text into a statement tree the way the server
// splits it: blanks (space, tab, line feed, carriage return, form feed,
// vertical tab) separate words, ";" ends a statement, "{" and "}" enclose a
// block, "#" starts a comment to the end of the line, and a double-quoted
// string (with "\" escaping the next character) is part of one word, blanks
// and separators included. Every character of the text stays with a node:
// comments and blank lines with the statement that follows them, a comment
// after a statement with that statement, the rest with the block or file
// they end; what is no statement (a stray brace, words without a
// terminator) stays as text in between. An `include "FILE";` becomes a
// DhcpdConfigInclude, which reads FILE the same way. The reader never fails.
class DhcpdConfigReader
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdConfigReader)

public:
    // Fills `top`, a new node without children, from the bytes of a file,
    // which it keeps.
    static void read(const QByteArray &bytes, DhcpdConfigDeclaration *top);
    // The same for text, read as the bytes it is written as (see DhcpdConfigCodec).
    static void read(const QString &text, DhcpdConfigDeclaration *top);
    // The words of the top node that holds a file's statements.
    static QStringList topNodeWords();
    // The whole file at `path`; false, with the message to show in `error`,
    // when it cannot be read to its end.
    static bool readBytes(const QString &path, QByteArray *bytes, QString *error);
    // Opens `path` to be read whole, without waiting: refuses what is not a
    // regular file, since a FIFO or a device would hold the window in open()
    // or read(). `reason` says why it failed.
    static bool openRegularFile(QFile *file, const QString &path, QString *reason);
    // The statements of the file at `path` and of the files it includes
    // under one top node, below a root without words: the tree a model
    // shows, for whoever only needs to read it. Null, with the message to
    // show in `error`, when it cannot be read.
    static std::unique_ptr<DhcpdConfigDeclaration> readFile(const QString &path, QString *error);

    // True when `word`, written among the words of a statement, reads back
    // as words of that one statement: no ";", "{", "}" or "#" outside
    // quotes, no quote left open.
    static bool isPlainWord(const QString &word);

    static bool isBlank(ushort c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
    static bool isSeparator(ushort c) { return isBlank(c) || c == ';' || c == '{' || c == '}'; }
    // Position of the quote that closes the string opened at `quote`; -1
    // when the string is never closed.
    static int closingQuote(const QChar *chars, int size, int quote);
    static int closingQuote(const char *chars, int size, int quote);
};
