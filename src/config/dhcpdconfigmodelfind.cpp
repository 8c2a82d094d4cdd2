// Finding a statement by a word: the host name, a MAC address, an address,
// any word of the file or of the tree's labels.
#include "config/dhcpdconfigmodel.h"

#include "config/dhcpdconfigdeclaration.h"

namespace {

// The statement after `node` in the order the tree shows them (a block,
// then what it holds); the first one again after the last.
const DhcpdConfigStatement *following(const DhcpdConfigStatement *node, const DhcpdConfigStatement *root)
{
    if (node->childCount() > 0)
        return node->child(0);
    while (node != root) {
        const DhcpdConfigStatement *owner = node->parent();
        const int next = node->row() + 1;
        if (next < owner->childCount())
            return owner->child(next);
        node = owner;
    }
    return root->childCount() > 0 ? root->child(0) : nullptr;
}

const DhcpdConfigStatement *lastBelow(const DhcpdConfigStatement *node)
{
    while (node->childCount() > 0)
        node = node->child(node->childCount() - 1);
    return node;
}

const DhcpdConfigStatement *preceding(const DhcpdConfigStatement *node, const DhcpdConfigStatement *root)
{
    const DhcpdConfigStatement *owner = node->parent();
    const int row = node->row();
    if (row > 0)
        return lastBelow(owner->child(row - 1));
    if (owner != root)
        return owner;
    return root->childCount() > 0 ? lastBelow(root) : nullptr;
}

// The words one by one (nothing is copied for the many that do not match),
// then, for a text of several words, all of them, then the label the tree gives the statement ("MAC address").
bool shows(const DhcpdConfigStatement *node, const QString &text)
{
    for (const QString &word : node->words()) {
        if (word.contains(text, Qt::CaseInsensitive))
            return true;
    }
    // Several words are looked for as the statement writes them.
    if (text.contains(QLatin1Char(' ')) && node->joinedWords().contains(text, Qt::CaseInsensitive))
        return true;
    return node->text(0).contains(text, Qt::CaseInsensitive);
}

} // namespace

QModelIndex DhcpdConfigModel::find(const QString &text, const QModelIndex &from, FindFrom where) const
{
    if (text.isEmpty() || root->childCount() == 0)
        return QModelIndex();
    const bool backwards = where == FindFrom::Before;
    const DhcpdConfigStatement *start = from.isValid() ? statement(from) : nullptr;
    if (!start)
        start = backwards ? lastBelow(root) : root->child(0);
    else if (where != FindFrom::At)
        start = backwards ? preceding(start, root) : following(start, root);
    // Once round the whole tree, however deep it nests.
    const DhcpdConfigStatement *node = start;
    do {
        if (shows(node, text))
            return index(node);
        node = backwards ? preceding(node, root) : following(node, root);
    } while (node && node != start);
    return QModelIndex();
}
