#pragma once

#include "config/dhcpdconfigstatement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class DhcpdConfigDeclaration;

// Turns a statement tree into configuration-file text. What the reader found
// and nobody changed is written as the file held it (comments, blank lines,
// layout, line ends); a statement whose words changed keeps its comments and
// gets its words joined by blanks; a new statement gets a line of its own,
// indented like the file indents a level. Optionally records which statement every
// written line came from, so that a line number the server reports leads
// back to a node.
class DhcpdConfigRenderer
{
public:
    explicit DhcpdConfigRenderer(QVector<const DhcpdConfigStatement *> *lineOwners = nullptr);

    // The bytes of the file `node` is in, from `node` on; for an include,
    // the bytes of the file it includes.
    QByteArray renderBytes(const DhcpdConfigStatement *node);
    // The same as text (see DhcpdConfigCodec).
    QString render(const DhcpdConfigStatement *node);

private:
    // `word` marks text that belongs to the statement itself rather than to
    // the blanks and comments around it: a line belongs to the first
    // statement with words on it, a line without words to the text's owner.
    void put(const QByteArray &text, const DhcpdConfigStatement *owner, bool word);
    void put(const QString &text, const DhcpdConfigStatement *owner, bool word);
    void put(const char *text, int size, const DhcpdConfigStatement *owner, bool word);
    void putSource(int from, int to, const DhcpdConfigStatement *owner, bool word);
    void putFreshLine(const QByteArray &indent, const QString &text, const DhcpdConfigStatement *owner);
    // Writes a statement, or the header of a block; false when nothing
    // inside it is to be written.
    bool putStatement(const DhcpdConfigStatement *node);
    // `followed` tells whether anything is written after the block: a block
    // the file left open then gets its closing brace.
    void putClosing(const DhcpdConfigDeclaration *block, bool followed);
    // The blanks that start the line of a statement read from the file;
    // false when it does not start its line.
    bool lineIndentation(const DhcpdConfigStatement *node, QByteArray *indent) const;
    // How a new statement is indented: like a sibling read from the file,
    // else one step deeper than its block, else a step a level.
    QByteArray freshIndentation(const DhcpdConfigStatement *node) const;
    // The indentation of the first of `block`'s first statements that
    // starts its line; false when none does.
    bool siblingIndentation(const DhcpdConfigDeclaration *block, QByteArray *indent) const;
    // What the file indents a block's statements by; four blanks when it
    // shows none.
    QByteArray indentStep(const DhcpdConfigDeclaration *file) const;
    QVector<QByteArray> commentsBetweenWords(const DhcpdConfigStatement::Span &span) const;
    void useSourceOf(const DhcpdConfigDeclaration *file);
    void finish();

    QByteArray out;
    QVector<const DhcpdConfigStatement *> *owners;
    const DhcpdConfigDeclaration *sourceFile = nullptr;
    const QByteArray *source = nullptr;
    QByteArray step = QByteArrayLiteral("    ");
    // The level of the node holding the file being written.
    int fileLevel = -1;
    QByteArray lineEnd = QByteArrayLiteral("\n");
    const DhcpdConfigStatement *lineOwner = nullptr;
    bool lineHasWords = false;
};
