#include "fuzzchecks.h"

#include "dhcpdconfigdeclaration.h"
#include "dhcpdconfigmodel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVector>

namespace {

const QStringList Headers{QStringLiteral("Name"), QStringLiteral("Value")};

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char(' ') || c == QLatin1Char(';')
        || c == QLatin1Char('{') || c == QLatin1Char('}');
}

QString describe(const DhcpdConfigStatement *node)
{
    return QStringLiteral("level %1, words [%2]").arg(node->level()).arg(node->words().join(QLatin1Char('|')));
}

// What the reader promises for every node it makes below the top node: a
// non-empty keyword, at least two words, no separator in any word, and an
// empty word only as the padding of a one-word statement.
QString checkWords(const DhcpdConfigStatement *node)
{
    if (node->wordCount() < 2 || node->word(0).isEmpty())
        return QStringLiteral("statement without keyword or second word: ") + describe(node);
    for (int i = 0; i < node->wordCount(); ++i) {
        const QString &word = node->words().at(i);
        if (word.isEmpty() && !(i == 1 && node->wordCount() == 2))
            return QStringLiteral("empty word %1: ").arg(i) + describe(node);
        for (const QChar c : word) {
            if (isSeparator(c))
                return QStringLiteral("separator in word %1: ").arg(i) + describe(node);
        }
    }
    return QString();
}

// Parent, row and level of every node agree with where it hangs; the display
// texts are made for every node, as the tree view would.
QString checkTree(const DhcpdConfigStatement *root, bool fromReader)
{
    QVector<const DhcpdConfigStatement *> pending{root};
    while (!pending.isEmpty()) {
        const DhcpdConfigStatement *node = pending.takeLast();
        if (fromReader && node->level() >= 0) {
            const QString fault = checkWords(node);
            if (!fault.isEmpty())
                return fault;
        }
        for (int column = 0; column < node->wordCount() + 1; ++column)
            node->text(column);
        for (int row = 0; row < node->childCount(); ++row) {
            const DhcpdConfigStatement *child = node->child(row);
            if (!child)
                return QStringLiteral("no child at row %1 of %2: ").arg(row).arg(node->childCount()) + describe(node);
            if (child->parent() != node || child->row() != row || child->level() != node->level() + 1)
                return QStringLiteral("child at row %1 does not point back (row %2): ").arg(row).arg(child->row())
                    + describe(child);
            pending.append(child);
        }
    }
    return QString();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

QString excerpt(const QByteArray &text, int at)
{
    const int from = qMax(0, at - 60);
    QString part;
    for (const char c : text.mid(from, 120)) {
        const uchar byte = uchar(c);
        if (byte == '\n')
            part += QLatin1String("\\n");
        else if (byte < 0x20 || byte >= 0x7f)
            part += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            part += QLatin1Char(c);
    }
    return QLatin1Char('"') + part + QLatin1Char('"');
}

} // namespace

namespace FuzzChecks {

// Goes through the files as a save and the reload after it do: write(),
// read() into a fresh model, write() again. A save the model refuses (with
// its error) is no fault.
QString checkRewrite(DhcpdConfigModel &model)
{
    static QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("written.conf"));
    const QString rewritten = dir.filePath(QStringLiteral("rewritten.conf"));
    QString refusal;
    const QMetaObject::Connection reason =
        QObject::connect(&model, &DhcpdConfigModel::error, [&refusal](const QString &message) { refusal = message; });
    const bool saved = model.write(written);
    QObject::disconnect(reason);
    if (!saved)
        return refusal.isEmpty() ? QStringLiteral("write() failed without an error") : QString();

    DhcpdConfigModel reread(Headers);
    reread.read(written);
    const QString fault = checkTree(reread.statement(QModelIndex()), true);
    if (!fault.isEmpty())
        return QStringLiteral("written text read back: ") + fault;
    if (!reread.write(rewritten))
        return QStringLiteral("writing the re-read tree failed");

    const QByteArray first = readFile(written);
    const QByteArray second = readFile(rewritten);
    if (first == second)
        return QString();
    int at = 0;
    while (at < first.size() && at < second.size() && first.at(at) == second.at(at))
        ++at;
    return QStringLiteral("writing the re-read tree changes the file at byte %1 (of %2 and %3):\n"
                          "written:   %4\nrewritten: %5")
        .arg(at)
        .arg(first.size())
        .arg(second.size())
        .arg(excerpt(first, at), excerpt(second, at));
}

// The file is read the way the program reads dhcpd.conf.
QString checkConfig(const QByteArray &input)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dhcpd.conf"));
    if (!writeFile(path, input))
        return QStringLiteral("cannot write ") + path;
    DhcpdConfigModel model(Headers);
    model.read(path);
    const QString fault = checkTree(model.statement(QModelIndex()), true);
    if (!fault.isEmpty())
        return fault;
    return checkRewrite(model);
}

} // namespace FuzzChecks
