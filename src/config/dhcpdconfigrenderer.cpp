#include "config/dhcpdconfigrenderer.h"

#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigreader.h"

DhcpdConfigRenderer::DhcpdConfigRenderer(QVector<const DhcpdConfigStatement *> *lineOwners)
    : owners(lineOwners)
{
}

void DhcpdConfigRenderer::put(const QByteArray &text, const DhcpdConfigStatement *owner, bool word)
{
    put(text.constData(), int(text.size()), owner, word);
}

void DhcpdConfigRenderer::put(const QString &text, const DhcpdConfigStatement *owner, bool word)
{
    put(DhcpdConfigCodec::encode(text), owner, word);
}

void DhcpdConfigRenderer::put(const char *text, int size, const DhcpdConfigStatement *owner, bool word)
{
    out.append(text, size);
    if (!owners)
        return;
    const char *const end = text + size;
    for (const char *c = text; c < end; ++c) {
        if (*c == '\n') {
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

void DhcpdConfigRenderer::putSource(int from, int to, const DhcpdConfigStatement *owner, bool word)
{
    if (to > from)
        put(source->constData() + from, to - from, owner, word);
}

void DhcpdConfigRenderer::putFreshLine(const QByteArray &indent, const QString &text, const DhcpdConfigStatement *owner)
{
    if (!out.isEmpty() && !out.endsWith('\n'))
        put(lineEnd, owner, false);
    put(indent, owner, false);
    put(text, owner, true);
    put(lineEnd, owner, false);
}

void DhcpdConfigRenderer::finish()
{
    if (owners && lineOwner)
        owners->append(lineOwner);
    lineOwner = nullptr;
    lineHasWords = false;
}

void DhcpdConfigRenderer::useSourceOf(const DhcpdConfigDeclaration *file)
{
    const bool other = file != sourceFile;
    sourceFile = file;
    source = file ? &file->source() : nullptr;
    if (file)
        lineEnd = file->lineEnd();
    fileLevel = file ? file->level() : -1;
    if (other)
        step = indentStep(file);
}

// The first statement of a block that starts its line one step deeper than
// the block's own line tells the file's step (two blanks, a tab, ...).
QByteArray DhcpdConfigRenderer::indentStep(const DhcpdConfigDeclaration *file) const
{
    const QByteArray fallback = QByteArrayLiteral("    ");
    if (!file || !source)
        return fallback;
    // A file without any nested statement would be walked whole for nothing.
    const int MaxBlocksLooked = 256;
    QVector<DhcpdConfigStatement *> pending(file->writtenOrder());
    for (int next = 0; next < pending.size() && next < MaxBlocksLooked; ++next) {
        const DhcpdConfigStatement *block = pending.at(next);
        if (!block->isDeclaration() || block->asInclude())
            continue;
        const QVector<DhcpdConfigStatement *> &children =
            static_cast<const DhcpdConfigDeclaration *>(block)->writtenOrder();
        QByteArray outer;
        QByteArray inner;
        if (lineIndentation(block, &outer)) {
            for (const DhcpdConfigStatement *child : children) {
                if (lineIndentation(child, &inner) && inner.size() > outer.size() && inner.startsWith(outer))
                    return inner.mid(outer.size());
            }
        }
        pending += children;
    }
    return fallback;
}

bool DhcpdConfigRenderer::lineIndentation(const DhcpdConfigStatement *node, QByteArray *indent) const
{
    if (!source || !node->fromFile())
        return false;
    const DhcpdConfigStatement::Span &span = node->span();
    int from = span.words;
    while (from > span.leading && (source->at(from - 1) == ' ' || source->at(from - 1) == '\t'))
        --from;
    if (from > 0 && source->at(from - 1) != '\n')
        return false;
    *indent = source->mid(from, span.words - from);
    return true;
}

bool DhcpdConfigRenderer::siblingIndentation(const DhcpdConfigDeclaration *block, QByteArray *indent) const
{
    const QVector<DhcpdConfigStatement *> &siblings = block->writtenOrder();
    for (int i = 0; i < siblings.size() && i < 16; ++i) {
        if (lineIndentation(siblings.at(i), indent))
            return true;
    }
    return false;
}

// Climbs the new blocks a new statement is in up to a line the file gives,
// one step for each block.
QByteArray DhcpdConfigRenderer::freshIndentation(const DhcpdConfigStatement *node) const
{
    if (!node->parent())
        return QByteArray(4 * qMax(node->level(), 0), ' ');
    int steps = 0;
    QByteArray indent;
    for (const DhcpdConfigStatement *at = node; const DhcpdConfigDeclaration *block = at->parent(); at = block) {
        if (siblingIndentation(block, &indent))
            break;
        // Levels count from the top of dhcpd.conf; an included file starts at its own.
        if (block->level() < 0 || block->asInclude()) {
            steps += qMax(at->level() - fileLevel - 1, 0);
            break;
        }
        ++steps;
        if (lineIndentation(block, &indent))
            break;
    }
    indent.reserve(indent.size() + steps * step.size());
    for (int i = 0; i < steps; ++i)
        indent += step;
    return indent;
}

bool DhcpdConfigRenderer::putStatement(const DhcpdConfigStatement *node)
{
    if (node->isTopNode()) {
        if (node->level() == -1)
            useSourceOf(static_cast<const DhcpdConfigDeclaration *>(node));
        return true;
    }
    if (!node->hasKeyword())
        return false;
    const bool block = node->isDeclaration() && !static_cast<const DhcpdConfigDeclaration *>(node)->isOneLine();
    if (!node->fromFile() || !source) {
        putFreshLine(freshIndentation(node), node->joinedWords() + (block ? QLatin1String(" {") : QLatin1String(";")),
                     node);
        return block;
    }
    const DhcpdConfigStatement::Span &span = node->span();
    if (!node->wordsChanged()) {
        putSource(span.leading, span.words, node, false);
        putSource(span.words, span.terminator, node, true);
        putSource(span.terminator, span.terminator + 1, node, true);
        putSource(span.terminator + 1, span.end, node, false);
        return block;
    }
    // New words are written on one line, so the comments the file had
    // between the old ones go on lines of their own: above the statement
    // when it starts its line, else below it.
    const QVector<QByteArray> comments = commentsBetweenWords(span);
    QByteArray indent;
    const bool startsLine = lineIndentation(node, &indent);
    if (startsLine && !comments.isEmpty()) {
        const int lineStart = span.words - indent.size();
        putSource(span.leading, lineStart, node, false);
        for (const QByteArray &comment : comments) {
            put(indent, node, false);
            put(comment, node, false);
            put(lineEnd, node, false);
        }
        putSource(lineStart, span.words, node, false);
    } else {
        putSource(span.leading, span.words, node, false);
    }
    // The blanks the file had before the terminator stay.
    int blanks = span.terminator;
    while (blanks > span.words && DhcpdConfigReader::isBlank(uchar(source->at(blanks - 1))))
        --blanks;
    put(node->joinedWords(), node, true);
    putSource(blanks, span.terminator, node, true);
    putSource(span.terminator, span.terminator + 1, node, true);
    putSource(span.terminator + 1, span.end, node, false);
    if (!startsLine) {
        for (const QByteArray &comment : comments)
            putFreshLine(freshIndentation(node), DhcpdConfigCodec::decode(comment), node);
    }
    return block;
}

// The comments ("# ..." up to the line end) among a statement's words as
// the file held them; a "#" inside a quoted word is part of the word.
QVector<QByteArray> DhcpdConfigRenderer::commentsBetweenWords(const DhcpdConfigStatement::Span &span) const
{
    QVector<QByteArray> comments;
    const char *chars = source->constData();
    for (int i = span.words; i < span.terminator; ++i) {
        const char c = chars[i];
        if (c == '"') {
            const int closing = DhcpdConfigReader::closingQuote(chars, span.terminator, i);
            if (closing < 0)
                break;
            i = closing;
        } else if (c == '#') {
            int end = i;
            while (end < span.terminator && chars[end] != '\n')
                ++end;
            int last = end;
            while (last > i && DhcpdConfigReader::isBlank(uchar(chars[last - 1])))
                --last;
            comments.append(source->mid(i, last - i));
            i = end;
        }
    }
    return comments;
}

void DhcpdConfigRenderer::putClosing(const DhcpdConfigDeclaration *block, bool followed)
{
    const DhcpdConfigDeclaration::Closing &closing = block->closing();
    const bool kept = source && closing.leading >= 0 && (block->fromFile() || block->level() == -1);
    if (!kept) {
        if (!block->isTopNode() && !block->asInclude())
            putFreshLine(freshIndentation(block), QStringLiteral("}"), block);
        return;
    }
    if (closing.brace < 0) {
        putSource(closing.leading, closing.end, block, false);
        // New statements after it would otherwise end up inside it, and
        // the braces without words it holds close first.
        if (followed && block->level() >= 0) {
            for (int i = 0; i < closing.openWordless; ++i)
                putFreshLine(freshIndentation(block), QStringLiteral("}"), block);
            putFreshLine(freshIndentation(block), QStringLiteral("}"), block);
        }
        return;
    }
    putSource(closing.leading, closing.brace, block, false);
    put("}", 1, block, true);
    putSource(closing.brace + 1, closing.end, block, false);
}

// Walks the tree with an explicit stack: a hostile file may nest blocks far
// deeper than the call stack allows.
QString DhcpdConfigRenderer::render(const DhcpdConfigStatement *node)
{
    return DhcpdConfigCodec::decode(renderBytes(node));
}

QByteArray DhcpdConfigRenderer::renderBytes(const DhcpdConfigStatement *node)
{
    out.clear();
    const DhcpdConfigInclude *included = node->asInclude();
    useSourceOf(included ? included : node->file());
    // What was read is most of what is written.
    if (source)
        out.reserve(source->size() + source->size() / 16 + 1024);
    struct Frame
    {
        const DhcpdConfigDeclaration *declaration;
        int next;
        bool followed; // something is written after the block
    };
    QVector<Frame> stack;
    auto enter = [&](const DhcpdConfigStatement *statement, bool followed) {
        if (putStatement(statement) && statement->isDeclaration())
            stack.append({static_cast<const DhcpdConfigDeclaration *>(statement), 0, followed});
    };
    // An include is written as a line of the file that includes it; its
    // own file is its children.
    if (included) {
        if (included->isRead())
            stack.append({included, 0, false});
    } else {
        enter(node, false);
    }
    while (!stack.isEmpty()) {
        Frame &frame = stack.last();
        const QVector<DhcpdConfigStatement *> &children = frame.declaration->writtenOrder();
        if (frame.next < children.size()) {
            const DhcpdConfigStatement *child = children.at(frame.next++);
            enter(child, frame.followed || frame.next < children.size());
            continue;
        }
        const Frame done = stack.takeLast();
        if (done.declaration->level() >= -1)
            putClosing(done.declaration, done.followed);
    }
    finish();
    return out;
}
