#include "config/dhcpdconfigdeclaration.h"

#include "config/dhcpdconfigparam.h"

#include <QSet>

#include <algorithm>

DhcpdConfigDeclaration::DhcpdConfigDeclaration(const QStringList &words, DhcpdConfigDeclaration *parent)
    : DhcpdConfigStatement(words, parent)
{
}

DhcpdConfigDeclaration::DhcpdConfigDeclaration(DhcpdConfigDeclaration *parent, const DhcpdConfigDeclaration *file,
                                               const Span &span)
    : DhcpdConfigStatement(parent, file, span)
{
}

// Child declarations are taken over before each is deleted, so destroying a
// deeply nested tree never recurses.
DhcpdConfigDeclaration::~DhcpdConfigDeclaration()
{
    qDeleteAll(paramList);
    QVector<DhcpdConfigDeclaration *> pending;
    pending.swap(declarationList);
    while (!pending.isEmpty()) {
        DhcpdConfigDeclaration *declaration = pending.takeLast();
        pending += declaration->declarationList;
        declaration->declarationList.clear();
        delete declaration;
    }
}

template<typename T> int DhcpdConfigDeclaration::positionOf(const QVector<T *> &list, const DhcpdConfigStatement *node)
{
    const int cached = node->position;
    if (cached >= 0 && cached < list.size() && list.at(cached) == node)
        return cached;
    return list.indexOf(static_cast<T *>(const_cast<DhcpdConfigStatement *>(node)));
}

template<typename T> void DhcpdConfigDeclaration::renumber(QVector<T *> &list, int from)
{
    for (int i = from; i < list.size(); ++i)
        list.at(i)->position = i;
}

template<typename T> bool DhcpdConfigDeclaration::takeFrom(QVector<T *> &list, const DhcpdConfigStatement *child)
{
    const int at = positionOf(list, child);
    if (at < 0)
        return false;
    list.removeAt(at);
    renumber(list, at);
    return true;
}

void DhcpdConfigDeclaration::removeChild(DhcpdConfigStatement *child)
{
    if (!child || !(child->isParam() ? takeFrom(paramList, child) : takeFrom(declarationList, child)))
        return;
    forgetInOrder({child});
    delete child;
}

bool DhcpdConfigDeclaration::removeChildren(int row, int count)
{
    if (row < 0 || count < 0 || row + count > childCount())
        return false;
    const int params = paramList.size();
    const int paramEnd = qMin(row + count, params);
    const int paramStart = qMin(row, params);
    const int declarationStart = qMax(row, params) - params;
    const int declarationEnd = row + count - params;

    QVector<DhcpdConfigStatement *> doomed;
    doomed.reserve(count);
    for (int i = paramStart; i < paramEnd; ++i)
        doomed.append(paramList.at(i));
    for (int i = declarationStart; i < declarationEnd; ++i)
        doomed.append(declarationList.at(i));

    if (paramEnd > paramStart) {
        paramList.erase(paramList.begin() + paramStart, paramList.begin() + paramEnd);
        renumber(paramList, paramStart);
    }
    if (declarationEnd > declarationStart) {
        declarationList.erase(declarationList.begin() + declarationStart, declarationList.begin() + declarationEnd);
        renumber(declarationList, declarationStart);
    }
    forgetInOrder(doomed);
    qDeleteAll(doomed);
    return true;
}

DhcpdConfigStatement *DhcpdConfigDeclaration::child(int row) const
{
    if (row < 0)
        return nullptr;
    if (row < paramList.size())
        return paramList.at(row);
    row -= paramList.size();
    if (row < declarationList.size())
        return declarationList.at(row);
    return nullptr;
}

int DhcpdConfigDeclaration::childCount() const
{
    return paramList.size() + declarationList.size();
}

int DhcpdConfigDeclaration::row() const
{
    const DhcpdConfigDeclaration *owner = parent();
    if (!owner)
        return 0;
    return owner->paramList.size() + positionOf(owner->declarationList, this);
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
        if (wordCount() == 1)
            return word(0);
        return words().mid(1).join(QLatin1Char(' '));
    }
    return word(column);
}

void DhcpdConfigDeclaration::addParam(DhcpdConfigParam *param)
{
    placeInOrder(param);
    param->position = paramList.size();
    paramList.append(param);
}

DhcpdConfigDeclaration *DhcpdConfigDeclaration::addDeclaration(DhcpdConfigDeclaration *declaration)
{
    placeInOrder(declaration);
    declaration->position = declarationList.size();
    declarationList.append(declaration);
    return declaration;
}

void DhcpdConfigDeclaration::appendChild(DhcpdConfigStatement *child)
{
    orderList.append(child);
    if (child->isParam()) {
        child->position = paramList.size();
        paramList.append(static_cast<DhcpdConfigParam *>(child));
    } else {
        child->position = declarationList.size();
        declarationList.append(static_cast<DhcpdConfigDeclaration *>(child));
    }
}

void DhcpdConfigDeclaration::placeInOrder(DhcpdConfigStatement *child)
{
    const bool param = child->isParam();
    const QVector<DhcpdConfigStatement *> &order = orderList;
    if (param ? paramList.isEmpty() : declarationList.isEmpty()) {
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
        orderList.insert(at, child);
        return;
    }
    // Children of one kind keep the same order in both lists, so the kind's
    // last child in writing order is the last one of its list.
    int at = order.size();
    for (int i = order.size() - 1; i >= 0; --i) {
        if (order.at(i)->isParam() == param) {
            at = i + 1;
            break;
        }
    }
    orderList.insert(at, child);
}

void DhcpdConfigDeclaration::forgetInOrder(const QVector<DhcpdConfigStatement *> &children)
{
    if (children.size() == 1) {
        const int at = orderList.lastIndexOf(children.first());
        if (at >= 0)
            orderList.removeAt(at);
        return;
    }
    QSet<const DhcpdConfigStatement *> doomed;
    doomed.reserve(children.size());
    for (const DhcpdConfigStatement *child : children)
        doomed.insert(child);
    orderList.erase(std::remove_if(orderList.begin(), orderList.end(),
                                   [&](const DhcpdConfigStatement *node) { return doomed.contains(node); }),
                    orderList.end());
}

void DhcpdConfigDeclaration::setSource(const QByteArray &bytes, const QByteArray &lineEnd)
{
    sourceTextKept = bytes;
    lineEndKept = lineEnd;
}

DhcpdConfigParam *DhcpdConfigDeclaration::findParam(KindTest kind) const
{
    for (DhcpdConfigParam *param : paramList) {
        if ((param->*kind)())
            return param;
    }
    return nullptr;
}

DhcpdConfigParam *DhcpdConfigDeclaration::findParam(const QString &keyword) const
{
    for (DhcpdConfigParam *param : paramList) {
        if (sameKeyword(param->word(0), keyword))
            return param;
    }
    return nullptr;
}

DhcpdConfigDeclaration *DhcpdConfigDeclaration::findFixedAddress() const
{
    for (DhcpdConfigDeclaration *declaration : declarationList) {
        if (declaration->isFixedAddress())
            return declaration;
    }
    return nullptr;
}

bool DhcpdConfigDeclaration::isOneLine() const
{
    if (form != Form::ByKeyword)
        return form == Form::Line;
    return isRange() || isSubclass() || isFixedAddress();
}
