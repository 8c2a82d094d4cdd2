/*
 * Holds the statements of one scope in `rows`, params first and declarations after them, with
 * `paramCount` as the border between the two. Where the file mixes the kinds, `extra->order` keeps
 * the same pointers in the order they were written, and every edit has to update both lists.
 * Reading calls appendRead() for each child and then childrenRead(), which sorts the rows; later
 * edits go through the add, take, put back and remove methods. The scope owns its children and
 * deletes them with itself, except one handed out by takeChild().
 */
#include "config/dhcpdconfigdeclaration.h"

#include "config/dhcpdconfigparam.h"

#include <QSet>

#include <algorithm>

DhcpdConfigDeclaration::DhcpdConfigDeclaration(const QStringList &words, DhcpdConfigDeclaration *parent)
    : DhcpdConfigStatement(words, parent)
    , paramCount(0)
    , form(Form::ByKeyword)
    , unsorted(false)
{
}

DhcpdConfigDeclaration::DhcpdConfigDeclaration(DhcpdConfigDeclaration *parent, const DhcpdConfigDeclaration *file,
                                               const Span &span)
    : DhcpdConfigStatement(parent, file, span)
    , paramCount(0)
    , form(Form::ByKeyword)
    , unsorted(false)
{
}

DhcpdConfigDeclaration::Closing DhcpdConfigDeclaration::closing() const
{
    return {closingLeading, closingBrace, closingEnd, extra ? extra->openWordless : 0};
}

void DhcpdConfigDeclaration::setClosing(const Closing &closing)
{
    closingLeading = closing.leading;
    closingBrace = closing.brace;
    closingEnd = closing.end;
    // A zero is stored only when Extra exists already, where it has to replace an older value;
    // otherwise closing() reads a missing Extra as zero.
    if (closing.openWordless != 0 || extra)
        extraData().openWordless = closing.openWordless;
}

// Child declarations are taken over before each is deleted, so destroying a
// deeply nested tree never recurses.
DhcpdConfigDeclaration::~DhcpdConfigDeclaration()
{
    QVector<DhcpdConfigStatement *> pending;
    pending.swap(rows);
    while (!pending.isEmpty()) {
        DhcpdConfigStatement *node = pending.takeLast();
        if (node->isDeclaration()) {
            auto *declaration = static_cast<DhcpdConfigDeclaration *>(node);
            pending += declaration->rows;
            // The pointers now belong to `pending`. Left in the child as well, they would be
            // deleted a second time by its own destructor.
            declaration->rows.clear();
        }
        delete node;
    }
}

DhcpdConfigDeclaration::Extra &DhcpdConfigDeclaration::extraData()
{
    if (!extra)
        extra.reset(new Extra);
    return *extra;
}

// Finds the row of `child` between `first` and `end` (exclusive), or -1. The stored position
// counts within the child's kind, so a declaration at position 2 behind 3 params is tried at row 5
// first. The position is only a hint: the pointer found there must match, or the rows are searched
// one by one.
int DhcpdConfigDeclaration::rowOf(const DhcpdConfigStatement *child, int first, int end) const
{
    const int cached = child->position + (child->isParam() ? 0 : paramCount);
    if (cached >= first && cached < end && rows.at(cached) == child)
        return cached;
    for (int row = first; row < end; ++row) {
        if (rows.at(row) == child)
            return row;
    }
    return -1;
}

// Positions restart at the border: with 2 params, rows 0 to 3 get 0, 1, 0, 1. `paramCount` must
// therefore be up to date before the call.
void DhcpdConfigDeclaration::renumber(int from)
{
    for (int row = from; row < rows.size(); ++row)
        rows.at(row)->position = row < paramCount ? row : row - paramCount;
}

void DhcpdConfigDeclaration::removeChild(DhcpdConfigStatement *child)
{
    Place place;
    if (takeChild(child, &place))
        delete child;
}

// Takes the child out without deleting it: on true the caller owns it, and `place` tells putBack()
// where it was. On false nothing has changed, `place` included.
bool DhcpdConfigDeclaration::takeChild(DhcpdConfigStatement *child, Place *place)
{
    if (!child)
        return false;
    const int row = child->isParam() ? rowOf(child, 0, paramCount) : rowOf(child, paramCount, rows.size());
    if (row < 0)
        return false;
    rows.removeAt(row);
    if (row < paramCount)
        --paramCount;
    renumber(row);
    place->row = row;
    // Read before forgetInOrder() drops the child from that list; -1 means there is no separate
    // written order.
    place->written = extra && extra->ordered ? extra->order.lastIndexOf(child) : -1;
    forgetInOrder({child});
    return true;
}

// Reverses takeChild() and takes the child back into ownership. Both indexes in `place` fit only
// while the lists are as takeChild() left them.
void DhcpdConfigDeclaration::putBack(DhcpdConfigStatement *child, const Place &place)
{
    rows.insert(place.row, child);
    if (child->isParam())
        ++paramCount;
    renumber(place.row);
    if (place.written >= 0 && extra && extra->ordered)
        extra->order.insert(place.written, child);
}

bool DhcpdConfigDeclaration::removeChildren(int row, int count)
{
    if (row < 0 || count < 0 || row + count > childCount())
        return false;
    const QVector<DhcpdConfigStatement *> doomed = rows.mid(row, count);
    // Counts the params within the removed rows: with 4 params, removing 5 rows from row 2 gives
    // min(7, 4) - 2 = 2. A block that starts behind the params gives a negative number, which qMax
    // turns into 0.
    paramCount -= qMax(0, qMin(row + count, paramCount) - row);
    rows.erase(rows.begin() + row, rows.begin() + row + count);
    renumber(row);
    forgetInOrder(doomed);
    qDeleteAll(doomed);
    return true;
}

DhcpdConfigStatement *DhcpdConfigDeclaration::child(int row) const
{
    return row >= 0 && row < rows.size() ? rows.at(row) : nullptr;
}

int DhcpdConfigDeclaration::childCount() const
{
    return rows.size();
}

// A declaration without a parent is row 0. Otherwise only the declarations of the parent are
// searched, and the result is -1 when the parent does not hold this one.
int DhcpdConfigDeclaration::row() const
{
    const DhcpdConfigDeclaration *owner = parent();
    if (!owner)
        return 0;
    return owner->rowOf(this, owner->paramCount, owner->rows.size());
}

// The casts here and in declarations() rely on the params filling the first rows, which after a
// mixed read is true only once childrenRead() has run.
QVector<DhcpdConfigParam *> DhcpdConfigDeclaration::params() const
{
    QVector<DhcpdConfigParam *> list;
    list.reserve(paramCount);
    for (int row = 0; row < paramCount; ++row)
        list.append(static_cast<DhcpdConfigParam *>(rows.at(row)));
    return list;
}

QVector<DhcpdConfigDeclaration *> DhcpdConfigDeclaration::declarations() const
{
    QVector<DhcpdConfigDeclaration *> list;
    list.reserve(rows.size() - paramCount);
    for (int row = paramCount; row < rows.size(); ++row)
        list.append(static_cast<DhcpdConfigDeclaration *>(rows.at(row)));
    return list;
}

// Without an order of its own the scope was written as its rows stand. The reference is to the
// live list, so adding or removing children changes it under a caller that is walking it.
const QVector<DhcpdConfigStatement *> &DhcpdConfigDeclaration::writtenOrder() const
{
    return extra && extra->ordered ? extra->order : rows;
}

QString DhcpdConfigDeclaration::text(int column) const
{
    if (column == 0) {
        static const KindLabel labels[] = {
            {&DhcpdConfigStatement::isSubnet, QT_TRANSLATE_NOOP("DhcpdConfigDeclaration", "Subnet")},
            {&DhcpdConfigStatement::isSubnet6, QT_TRANSLATE_NOOP("DhcpdConfigDeclaration", "Subnet")},
            {&DhcpdConfigStatement::isSharedNetwork, QT_TRANSLATE_NOOP("DhcpdConfigDeclaration", "Shared network")},
            {&DhcpdConfigStatement::isHost, QT_TRANSLATE_NOOP("DhcpdConfigDeclaration", "Host")},
            {&DhcpdConfigStatement::isRange, QT_TRANSLATE_NOOP("DhcpdConfigDeclaration", "Range")},
            {&DhcpdConfigStatement::isFixedAddress, QT_TRANSLATE_NOOP("DhcpdConfigDeclaration", "Fixed address")},
            {&DhcpdConfigStatement::isKey, QT_TRANSLATE_NOOP("DhcpdConfigDeclaration", "Key information")},
            {&DhcpdConfigStatement::isZone, QT_TRANSLATE_NOOP("DhcpdConfigDeclaration", "Zone served by DNS server")},
            {&DhcpdConfigStatement::isGroup, QT_TRANSLATE_NOOP("DhcpdConfigDeclaration", "Group")},
        };
        // A kind that no test in the table matches is shown by its keyword.
        const QString label = labelOf(labels, "DhcpdConfigDeclaration");
        return !label.isNull() ? label : word(0);
    }
    if (column == 1) {
        if (isSubnet())
            return word(1) + QLatin1String(" / ") + word(3);
        if (isRange()) {
            const QString bounds = rangeFirst() + QLatin1String(" - ") + rangeLast();
            return isDynamicBootp() ? word(1) + QLatin1Char(' ') + bounds : bounds;
        }
        // A declaration of a single word has nothing after its keyword to show, so the keyword
        // stands in this column too.
        if (wordCount() == 1)
            return word(0);
        return words().mid(1).join(QLatin1Char(' '));
    }
    return word(column);
}

void DhcpdConfigDeclaration::addParam(DhcpdConfigParam *param)
{
    // Has to come before the insertion, because placeInOrder() tells a first param by `paramCount`
    // still being 0.
    placeInOrder(param);
    rows.insert(paramCount, param);
    // The declarations move down one row but keep their positions, which count from the border, so
    // no renumbering is needed.
    param->position = paramCount++;
}

DhcpdConfigDeclaration *DhcpdConfigDeclaration::addDeclaration(DhcpdConfigDeclaration *declaration)
{
    placeInOrder(declaration);
    declaration->position = rows.size() - paramCount;
    rows.append(declaration);
    return declaration;
}

// Appends in file order, so `paramCount` is a plain count here and not yet a border. For param,
// declaration, param, the third call finds 2 rows and 1 param and marks the scope unsorted.
void DhcpdConfigDeclaration::appendRead(DhcpdConfigStatement *child)
{
    if (child->isParam()) {
        unsorted = unsorted || rows.size() > paramCount;
        child->position = paramCount++;
    } else {
        child->position = rows.size() - paramCount;
    }
    rows.append(child);
}

void DhcpdConfigDeclaration::childrenRead()
{
    rows.squeeze();
    if (!unsorted)
        return;
    Extra &kept = extraData();
    // Copied before the partition below, which loses how params and declarations were interleaved.
    kept.order = rows;
    kept.ordered = true;
    // The partition must be stable: placeInOrder() relies on children of one kind having the same
    // order in both lists.
    std::stable_partition(rows.begin(), rows.end(), [](const DhcpdConfigStatement *child) { return child->isParam(); });
    renumber(0);
    unsorted = false;
}

// While the written order is the order of the rows, a new param goes where
// both put it (after the last param, before the first declaration) and a
// new declaration at the end of both, so only an order of its own is kept.
void DhcpdConfigDeclaration::placeInOrder(DhcpdConfigStatement *child)
{
    if (!extra || !extra->ordered)
        return;
    QVector<DhcpdConfigStatement *> &order = extra->order;
    const bool param = child->isParam();
    // True for the first child of its kind, which has no sibling to follow. A first declaration
    // goes to the end.
    if (param ? paramCount == 0 : rows.size() == paramCount) {
        // A param of a scope without params goes before the first declaration.
        int at = order.size();
        if (param) {
            for (int i = 0; i < order.size(); ++i) {
                if (order.at(i)->isDeclaration()) {
                    at = i;
                    break;
                }
            }
        }
        order.insert(at, child);
        return;
    }
    // Children of one kind keep the same order in both lists, so the kind's
    // last child in writing order is the last one of its list.
    int at = order.size();
    // With the written order D1, P1, D2, a new param lands behind P1, giving D1, P1, P2, D2, while
    // the rows become P1, P2, D1, D2.
    for (int i = order.size() - 1; i >= 0; --i) {
        if (order.at(i)->isParam() == param) {
            at = i + 1;
            break;
        }
    }
    order.insert(at, child);
}

void DhcpdConfigDeclaration::forgetInOrder(const QVector<DhcpdConfigStatement *> &children)
{
    if (!extra || !extra->ordered)
        return;
    QVector<DhcpdConfigStatement *> &order = extra->order;
    if (children.size() == 1) {
        const int at = order.lastIndexOf(children.first());
        if (at >= 0)
            order.removeAt(at);
        return;
    }
    // The set lets one pass over the order drop all the children, instead of one search for each.
    // Only pointers are compared.
    QSet<const DhcpdConfigStatement *> doomed;
    doomed.reserve(children.size());
    for (const DhcpdConfigStatement *child : children)
        doomed.insert(child);
    order.erase(std::remove_if(order.begin(), order.end(),
                               [&](const DhcpdConfigStatement *node) { return doomed.contains(node); }),
                order.end());
}

void DhcpdConfigDeclaration::setSource(const QByteArray &bytes, const QByteArray &lineEnd)
{
    Extra &kept = extraData();
    kept.source = bytes;
    kept.lineEnd = lineEnd;
}

const QByteArray &DhcpdConfigDeclaration::source() const
{
    // Static because the method returns a reference, which must stay valid after the call.
    static const QByteArray none;
    return extra ? extra->source : none;
}

const QByteArray &DhcpdConfigDeclaration::lineEnd() const
{
    static const QByteArray newline = QByteArrayLiteral("\n");
    return extra ? extra->lineEnd : newline;
}

void DhcpdConfigDeclaration::setEndsInQuote(bool on)
{
    // Clearing the flag on a scope without Extra does not create one.
    if (on || extra)
        extraData().endsInQuote = on;
}

DhcpdConfigParam *DhcpdConfigDeclaration::findParam(KindTest kind) const
{
    for (int row = 0; row < paramCount; ++row) {
        if ((rows.at(row)->*kind)())
            return static_cast<DhcpdConfigParam *>(rows.at(row));
    }
    return nullptr;
}

// Looks at the params of this scope only, not of its parents; of several with the same keyword the
// first row wins.
DhcpdConfigParam *DhcpdConfigDeclaration::findParam(const QString &keyword) const
{
    for (int row = 0; row < paramCount; ++row) {
        if (sameKeyword(rows.at(row)->word(0), keyword))
            return static_cast<DhcpdConfigParam *>(rows.at(row));
    }
    return nullptr;
}

DhcpdConfigDeclaration *DhcpdConfigDeclaration::findFixedAddress() const
{
    for (int row = paramCount; row < rows.size(); ++row) {
        if (rows.at(row)->isFixedAddress())
            return static_cast<DhcpdConfigDeclaration *>(rows.at(row));
    }
    return nullptr;
}

// A form set explicitly decides alone; only Form::ByKeyword leaves the answer to the kind of the
// declaration.
bool DhcpdConfigDeclaration::isOneLine() const
{
    if (form != Form::ByKeyword)
        return form == Form::Line;
    return isRange() || isSubclass() || isFixedAddress();
}
