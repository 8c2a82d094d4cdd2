#pragma once

#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigstatement.h"

#include <QStringList>

// How the export reads a statement's words.
namespace KeaWords {

// Deeper nesting is no configuration dhcpd accepts; it only guards the stack.
const int MaxDepth = 64;

inline bool is(const QString &word, const char *keyword)
{
    return DhcpdConfigStatement::sameKeyword(word, QLatin1String(keyword));
}

// The words of a statement without the blank padding of short statements.
inline QStringList wordsOf(const DhcpdConfigStatement *statement)
{
    QStringList words = statement->words();
    words.removeAll(QString());
    return words;
}

// A note shows the start of a longer statement.
const int NoteTextLimit = 200;

// "range6 2001:db8::1 2001:db8::9;", "subnet6 2001:db8::/64 { … }" as a note names it.
inline QString statementText(const DhcpdConfigStatement *statement)
{
    QString text = wordsOf(statement).join(QLatin1Char(' '));
    const auto *declaration =
        statement->isDeclaration() ? static_cast<const DhcpdConfigDeclaration *>(statement) : nullptr;
    text += declaration && !declaration->isOneLine() ? QStringLiteral(" { \u2026 }") : QStringLiteral(";");
    if (text.size() > NoteTextLimit)
        text = text.left(NoteTextLimit) + QChar(0x2026);
    return text;
}

} // namespace KeaWords
