#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigparam.h"

#include <QVector>

namespace {

// A declaration with its params, each made of one pair of the bind9 word list.
struct Bind9Block
{
    QStringList header;
    QVector<QStringList> params;
};

bool is(const QString &word, const char *keyword)
{
    return DhcpdConfigStatement::sameKeyword(word, QLatin1String(keyword));
}

// Words i and i + 1 as one statement, the way the pairs of the list are read.
QStringList pairAt(const QStringList &words, int i)
{
    return QString(words.at(i) + QLatin1Char(' ') + words.at(i + 1)).split(QLatin1Char(' '));
}

// The bind9 word list holds every kept statement one after the other, so one
// statement of another shape would shift a blind grouping. Only the shapes the
// server can use are picked out by their keywords, wherever they start:
//   key <name> algorithm <a> secret <s>   (algorithm and secret in either order)
//   zone <name.> [in] primary 127.0.0.1   followed, before the next zone or key
//                                         block, by the pair key <name> from its
//                                         allow-update list
// Everything else is left out. Keys come first: the server refuses a zone that
// names a key it has not read yet, while bind9 takes them in any order.
class Bind9Scanner
{
public:
    explicit Bind9Scanner(const QStringList &words)
        : words(words)
    {
    }

    QVector<Bind9Block> scan()
    {
        for (int i = 0; i < words.size();) {
            if (const int length = zoneHeaderLength(i)) {
                closeZone();
                openZone(i, length);
                i += length;
            } else if (isKeyBlock(i)) {
                closeZone();
                keys.append({pairAt(words, i), {pairAt(words, i + 2), pairAt(words, i + 4)}});
                i += 6;
            } else if (zoneOpen && is(words.at(i), "key") && has(i + 1) && !words.at(i + 1).isEmpty()) {
                zone.params.append(pairAt(words, i));
                closeZone();
                i += 2;
            } else {
                ++i;
            }
        }
        closeZone();
        QVector<Bind9Block> blocks;
        for (const Bind9Block &block : keys + zones) {
            if (writable(block))
                blocks.append(block);
        }
        return blocks;
    }

private:
    bool has(int i) const { return i < words.size(); }

    // Words that dhcpd.conf gives back as they are: a "#" outside quotes would
    // start a comment there, and an odd quote mark would swallow what follows.
    static bool writable(const Bind9Block &block)
    {
        QStringList words = block.header;
        for (const QStringList &param : block.params)
            words += param;
        for (const QString &word : qAsConst(words)) {
            bool quoted = false;
            for (const QChar c : word) {
                if (c == QLatin1Char('"'))
                    quoted = !quoted;
                else if (!quoted
                         && (c == QLatin1Char('#') || c == QLatin1Char(';') || c == QLatin1Char('{')
                             || c == QLatin1Char('}')))
                    return false;
            }
            if (quoted)
                return false;
        }
        return true;
    }

    // Length of a zone header starting at i, 0 when there is none.
    int zoneHeaderLength(int i) const
    {
        if (!is(words.at(i), "zone"))
            return 0;
        for (int primary = i + 2; primary <= i + 3; ++primary) {
            if (has(primary + 1) && is(words.at(primary), "primary")
                && words.at(primary + 1) == QLatin1String("127.0.0.1"))
                return primary + 2 - i;
        }
        return 0;
    }

    bool isKeyBlock(int i) const
    {
        if (!has(i + 5) || !is(words.at(i), "key") || words.at(i + 1).isEmpty() || words.at(i + 3).isEmpty()
            || words.at(i + 5).isEmpty())
            return false;
        return (is(words.at(i + 2), "algorithm") && is(words.at(i + 4), "secret"))
            || (is(words.at(i + 2), "secret") && is(words.at(i + 4), "algorithm"));
    }

    void openZone(int i, int length)
    {
        // The tokenizer appends the dot; a name already written with one keeps one.
        QString name = words.at(i + 1);
        while (name.endsWith(QLatin1String("..")))
            name.chop(1);
        const bool classIn = length == 4 || is(words.at(i + 2), "in");
        zoneOpen = true;
        // The root zone (or a nameless one) is no name the server accepts.
        zoneUsable = classIn && !name.isEmpty() && name != QLatin1String(".");
        zone = {{words.at(i), name}, {pairAt(words, i + length - 2)}};
    }

    void closeZone()
    {
        if (zoneOpen && zoneUsable && zone.params.size() == 2)
            zones.append(zone);
        zoneOpen = false;
    }

    const QStringList &words;
    QVector<Bind9Block> keys;
    QVector<Bind9Block> zones;
    Bind9Block zone;
    bool zoneOpen = false;
    bool zoneUsable = false;
};

// A key or zone name as the server compares them: quotes, a zone's final dot and case aside.
QString comparedName(const QString &name)
{
    QString bare = name;
    if (bare.size() >= 2 && bare.startsWith(QLatin1Char('"')) && bare.endsWith(QLatin1Char('"')))
        bare = bare.mid(1, bare.size() - 2);
    if (bare.endsWith(QLatin1Char('.')))
        bare.chop(1);
    return bare.toLower();
}

QString blockIdentity(const QString &keyword, const QString &name)
{
    return keyword.toLower() + QLatin1Char(' ') + comparedName(name);
}

} // namespace

// Keys and zones of the other files of the configuration, such as a key
// file included from dhcpd.conf: the server refuses one defined twice. What
// the command wrote into the target's own file before it adds again.
QSet<QString> DhcpdConfigModel::keysAndZones(const DhcpdConfigDeclaration *besides) const
{
    QSet<QString> found;
    QVector<const DhcpdConfigStatement *> pending{root};
    while (!pending.isEmpty()) {
        const DhcpdConfigStatement *node = pending.takeLast();
        if (node->isDeclaration() && (node->isKey() || node->isZone()) && node->file() != besides)
            found.insert(blockIdentity(node->keyword(), node->name()));
        for (int row = 0; row < node->childCount(); ++row)
            pending.append(node->child(row));
    }
    return found;
}

bool DhcpdConfigModel::addBind9(const QStringList &bind9, const QModelIndex &index)
{
    DhcpdConfigDeclaration *target = declarationAt(index);
    const DhcpdConfigStatement *place = target ? scope(index) : nullptr;
    if (!target || !(place->isGroup() || place->isTopNode())
        || (target->asInclude() && !target->asInclude()->isRead())) {
        emit error(tr("Error adding bind9. Can not add bind9 to '%1'").arg(statement(index)->keyword()));
        return false;
    }

    const QVector<Bind9Block> blocks = Bind9Scanner(bind9).scan();
    if (blocks.isEmpty()) {
        emit error(tr("Error adding bind9. bind9 can not be empty."));
        return false;
    }

    const QSet<QString> defined =
        keysAndZones(target->asInclude() ? static_cast<const DhcpdConfigDeclaration *>(target) : target->file());
    const DhcpdConfigStatement *last = nullptr;
    for (const Bind9Block &block : blocks) {
        if (defined.contains(blockIdentity(block.header.value(0), block.header.value(1))))
            continue;
        auto *declaration = new DhcpdConfigDeclaration(block.header, target);
        for (const QStringList &param : block.params)
            declaration->addParam(new DhcpdConfigParam(param, declaration));
        appendChild(target, declaration);
        last = declaration;
    }
    if (last)
        markModified(Change::Add, last);
    return true;
}
