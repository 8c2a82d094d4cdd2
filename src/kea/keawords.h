#pragma once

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

} // namespace KeaWords
