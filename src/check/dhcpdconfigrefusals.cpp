/*
 * Walks a statement tree and collects the blocks that dhcpd refuses because something is missing
 * in them: shared networks without a subnet, pools without a range, and keys without an algorithm
 * or a secret. Each finding carries a text and a pointer to its node, so the tree must outlive any
 * use of that pointer. The walk uses its own stack and reports in the order of the tree.
 */
#include "check/dhcpdconfigrefusals.h"

#include "config/dhcpdconfigdeclaration.h"

namespace {

// A block the writer puts into the file: a one-line declaration and a
// statement without a keyword are written without what is below them.
bool isWrittenBlock(const DhcpdConfigStatement *node)
{
    // isDeclaration() has to come first, since the cast further on relies on it.
    return node->isDeclaration() && !node->isTopNode() && !node->word(0).isEmpty()
        && !static_cast<const DhcpdConfigDeclaration *>(node)->isOneLine();
}

// Looks at direct children only; a match nested deeper does not count. The kind is passed as a
// member function, so one loop serves every test.
bool holdsChild(const DhcpdConfigStatement *node, bool (DhcpdConfigStatement::*kind)() const)
{
    for (int row = 0; row < node->childCount(); ++row) {
        if ((node->child(row)->*kind)())
            return true;
    }
    return false;
}

bool isPool(const DhcpdConfigStatement *node)
{
    return DhcpdConfigStatement::sameKeyword(node->word(0), QLatin1String("pool"));
}

} // namespace

// Without recursion: a hostile file may nest deeper than the stack allows.
QVector<DhcpdCheckReport::Warning> DhcpdConfigRefusals::find(const DhcpdConfigStatement *root)
{
    QVector<DhcpdCheckReport::Warning> found;
    // The root must not be null, as it is read without a test.
    QVector<const DhcpdConfigStatement *> pending{root};
    while (!pending.isEmpty()) {
        const DhcpdConfigStatement *node = pending.takeLast();
        if (node->isTopNode()) {
            for (int row = node->childCount() - 1; row >= 0; --row)
                pending.append(node->child(row));
            continue;
        }
        // Skips the whole subtree, because the children are pushed only at the end of the loop.
        if (!isWrittenBlock(node))
            continue;
        if (node->isSharedNetwork() && !holdsChild(node, &DhcpdConfigStatement::isSubnet)) {
            found.append({tr("Shared network %1 holds no subnet: the DHCP server refuses a shared network without "
                             "one. Add a subnet to it or remove it.")
                              .arg(node->word(1)),
                          node});
        } else if (isPool(node) && !holdsChild(node, &DhcpdConfigStatement::isRange)) {
            // A pool has no name of its own, so the text names the block around it by its words.
            found.append({tr("A pool in %1 holds no address range: the DHCP server refuses a pool without one. Add a "
                             "range to it or remove it.")
                              .arg(node->parent()->joinedWords().trimmed()),
                          node});
        } else if (node->isKey()) {
            // One finding per key: if both statements are missing it names the algorithm, and the
            // secret is named only when an algorithm is there.
            const bool algorithm = holdsChild(node, &DhcpdConfigStatement::isAlgorithm);
            if (!algorithm || !holdsChild(node, &DhcpdConfigStatement::isSecret))
                found.append(
                    {tr("Key %1 has no %2 statement: the DHCP server cannot read a key without its "
                        "algorithm and its secret.")
                         .arg(node->word(1), algorithm ? QStringLiteral("secret") : QStringLiteral("algorithm")),
                     node});
        }
        // Children in reverse, so they come off the stack in the tree's order.
        for (int row = node->childCount() - 1; row >= 0; --row)
            pending.append(node->child(row));
    }
    return found;
}
