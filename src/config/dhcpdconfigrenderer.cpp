#include "dhcpdconfigrenderer.h"

#include "dhcpdconfigdeclaration.h"

DhcpdConfigRenderer::DhcpdConfigRenderer(QVector<const DhcpdConfigStatement *> *lineOwners)
    : owners(lineOwners)
{
}

void DhcpdConfigRenderer::put(const QString &text, const DhcpdConfigStatement *owner, bool word)
{
    out += text;
    if (!owners)
        return;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            owners->append(lineHasWords ? lineOwner : owner);
            lineHasWords = false;
            lineOwner = nullptr;
        } else if (!lineHasWords) {
            if (word) {
                lineHasWords = true;
                lineOwner = owner;
            } else if (!lineOwner) {
                lineOwner = owner;
            }
        }
    }
}

void DhcpdConfigRenderer::finish()
{
    if (owners && lineOwner)
        owners->append(lineOwner);
    lineOwner = nullptr;
    lineHasWords = false;
}

void DhcpdConfigRenderer::putParam(const DhcpdConfigStatement *param)
{
    if (param->word(0).isEmpty())
        return;
    put(param->indentation(), param, false);
    put(param->joinedWords() + QLatin1Char(';'), param, true);
    put(QStringLiteral("\n"), param, false);
}

// Writes the header of a block and tells whether its children follow.
bool DhcpdConfigRenderer::enter(const DhcpdConfigDeclaration *declaration)
{
    if (declaration->isTopNode())
        return true;
    if (declaration->word(0).isEmpty())
        return false;
    put(declaration->indentation(), declaration, false);
    if (declaration->isOneLine()) {
        put(declaration->joinedWords() + QLatin1Char(';'), declaration, true);
        put(QStringLiteral("\n"), declaration, false);
        return false;
    }
    put(declaration->joinedWords() + QLatin1String(" {"), declaration, true);
    put(QStringLiteral("\n"), declaration, false);
    return true;
}

// Walks the tree with an explicit stack: a hostile file may nest blocks far
// deeper than the call stack allows.
QString DhcpdConfigRenderer::render(const DhcpdConfigStatement *node)
{
    out.clear();
    if (node->isParam()) {
        putParam(node);
        finish();
        return out;
    }

    struct Frame {
        const DhcpdConfigDeclaration *declaration;
        int next;
    };
    QVector<Frame> stack;
    const auto *start = static_cast<const DhcpdConfigDeclaration *>(node);
    if (enter(start))
        stack.append({start, 0});
    while (!stack.isEmpty()) {
        Frame &frame = stack.last();
        if (frame.next < frame.declaration->childCount()) {
            const DhcpdConfigStatement *child = frame.declaration->child(frame.next++);
            if (child->isParam()) {
                putParam(child);
            } else {
                const auto *declaration = static_cast<const DhcpdConfigDeclaration *>(child);
                if (enter(declaration))
                    stack.append({declaration, 0});
            }
            continue;
        }
        const DhcpdConfigDeclaration *done = frame.declaration;
        stack.removeLast();
        if (!done->isTopNode()) {
            put(done->indentation(), done, false);
            put(QStringLiteral("}"), done, true);
            put(QStringLiteral("\n"), done, false);
        }
    }
    finish();
    return out;
}
