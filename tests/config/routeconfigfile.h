#pragma once

#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"

#include <QModelIndex>
#include <QString>
#include <QStringList>

// Saving and reloading route options through the configuration model, as the program does.
namespace RouteConfigFile {

inline QStringList headers()
{
    return {QStringLiteral("Name"), QStringLiteral("Value")};
}

inline QModelIndex firstSubnet(const DhcpdConfigModel &model)
{
    const QModelIndex top = model.index(0, 0);
    for (int row = 0; row < model.rowCount(top); ++row) {
        const QModelIndex index = model.index(row, 0, top);
        if (model.statement(index)->isSubnet())
            return index;
    }
    return QModelIndex();
}

// Parses `text`, adds the route parts to its first subnet as both route options, saves to `path`.
// With `firstAdd` > 0 the first that many parts are added by one command and the rest by a second.
inline bool save(const QString &text, const QStringList &parts, const QString &path, int firstAdd = 0)
{
    DhcpdConfigModel model(headers());
    model.parse(text);
    const QModelIndex subnet = firstSubnet(model);
    if (!subnet.isValid())
        return false;
    for (bool ms : {false, true}) {
        const bool added = firstAdd > 0 ? model.addStaticRoute(parts.mid(0, firstAdd), ms, firstSubnet(model))
                && model.addStaticRoute(parts.mid(firstAdd), ms, firstSubnet(model))
                                        : model.addStaticRoute(parts, ms, firstSubnet(model));
        if (!added)
            return false;
    }
    return model.write(path);
}

inline const DhcpdConfigStatement *findValue(const DhcpdConfigModel &model, const QModelIndex &parent,
                                             const QString &name)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const DhcpdConfigStatement *node = model.statement(index);
        if (node->isParam() && node->word(1) == name && !node->word(2).startsWith(QLatin1String("code")))
            return node;
        if (const DhcpdConfigStatement *found = findValue(model, index, name))
            return found;
    }
    return nullptr;
}

// The value text the edit command hands to the dialog once the saved file is read again:
// the words from the third on, joined by one blank, double blanks removed.
inline QString reloadedValue(const QString &path, bool ms)
{
    DhcpdConfigModel model(headers());
    model.read(path);
    const QString name = ms ? QStringLiteral("ms-classless-static-routes") : QStringLiteral("classless-static-routes");
    const DhcpdConfigStatement *node = findValue(model, QModelIndex(), name);
    if (!node)
        return QStringLiteral("<no value statement>");
    return node->words().mid(2).join(QLatin1Char(' ')).remove(QStringLiteral("  "));
}

} // namespace RouteConfigFile
