/*
 * Rewrites the value words of a statement and tests whether a declaration can own a given kind of
 * statement.
 */
#include "config/dhcpdconfigedit.h"

namespace DhcpdConfigEdit {

void replaceValue(DhcpdConfigStatement *node, int position, const QString &value)
{
    // Words are compared joined by single blanks: at position 1, `a`, `b`, `c` match the value "b
    // c" and stay three words.
    if (node->wordCount() > position && node->words().mid(position).join(QLatin1Char(' ')) == value)
        return;
    // Pads a shorter statement so that the value lands at index `position`.
    while (node->wordCount() < position)
        node->insertWords(node->wordCount(), 1);
    node->removeWords(position, node->wordCount() - position);
    node->insertWords(position, 1);
    node->setWord(position, value);
}

bool takesAnything(const DhcpdConfigDeclaration *)
{
    return true;
}

bool takesSharedNetwork(const DhcpdConfigDeclaration *owner)
{
    return owner->isTopNode() || owner->isGroup();
}

bool takesSubnet(const DhcpdConfigDeclaration *owner)
{
    return owner->isTopNode() || owner->isSharedNetwork() || owner->isGroup();
}

bool isHost(const DhcpdConfigDeclaration *owner)
{
    return owner->isHost();
}

} // namespace DhcpdConfigEdit
