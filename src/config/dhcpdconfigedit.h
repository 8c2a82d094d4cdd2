#pragma once

#include "config/dhcpdconfigdeclaration.h"

#include <QString>

// What the edit operations of the model share: where a statement may go and
// how a value is rewritten.
namespace DhcpdConfigEdit {

// Rewrites a statement's value in place: everything from `position` on
// becomes the one word `value`. A value that reads as the words already
// there leaves them, and the layout and comments the file gave them, alone.
void replaceValue(DhcpdConfigStatement *node, int position, const QString &value);

bool takesAnything(const DhcpdConfigDeclaration *owner);
bool takesSharedNetwork(const DhcpdConfigDeclaration *owner);
bool takesSubnet(const DhcpdConfigDeclaration *owner);
bool isHost(const DhcpdConfigDeclaration *owner);

// The statements of an included file are read where the include stands.
template<typename Declaration> Declaration *scopeOf(Declaration *owner)
{
    while (owner && owner->asInclude() && owner->parent())
        owner = owner->parent();
    return owner;
}

} // namespace DhcpdConfigEdit
