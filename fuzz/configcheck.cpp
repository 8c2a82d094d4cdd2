#include "fuzzchecks.h"

#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigparam.h"
#include "config/dhcpdconfigreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVector>

namespace {

const QStringList Headers{QStringLiteral("Name"), QStringLiteral("Value")};

QString describe(const DhcpdConfigStatement *node)
{
    return QStringLiteral("level %1, words [%2]").arg(node->level()).arg(node->words().join(QLatin1Char('|')));
}

// What the reader promises for every node it makes below the top node: a
// non-empty keyword, at least two words, no blank, ";", "{", "}" or "#"
// outside quotes, no quote left open, and an empty word only as the padding
// of a one-word statement.
QString checkWords(const DhcpdConfigStatement *node)
{
    if (node->wordCount() < 2 || node->word(0).isEmpty())
        return QStringLiteral("statement without keyword or second word: ") + describe(node);
    const QStringList words = node->words();
    for (int i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (word.isEmpty() && !(i == 1 && node->wordCount() == 2))
            return QStringLiteral("empty word %1: ").arg(i) + describe(node);
        for (int c = 0; c < word.size(); ++c) {
            if (word.at(c) == QLatin1Char('"')) {
                c = DhcpdConfigReader::closingQuote(word.constData(), word.size(), c);
                if (c < 0)
                    return QStringLiteral("quote left open in word %1: ").arg(i) + describe(node);
            } else if (DhcpdConfigReader::isSeparator(word.at(c).unicode()) || word.at(c) == QLatin1Char('#')) {
                return QStringLiteral("separator in word %1: ").arg(i) + describe(node);
            }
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
        node->comment();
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

// The subtree as one line per node, rows in model order.
QString dump(const DhcpdConfigStatement *root)
{
    QString out;
    QVector<QPair<const DhcpdConfigStatement *, int>> pending{{root, 0}};
    while (!pending.isEmpty()) {
        const auto item = pending.takeLast();
        out += QString::number(item.second) + (item.first->isParam() ? QLatin1String(" P ") : QLatin1String(" D "))
            + item.first->words().join(QLatin1Char('|')) + QLatin1Char('\n');
        for (int row = item.first->childCount() - 1; row >= 0; --row)
            pending.append({item.first->child(row), item.second + 1});
    }
    return out;
}

// Changes some statements the way the dialogs do: a quoted word with
// blanks and separators added, a new param and block, a removal.
void edit(DhcpdConfigModel &model)
{
    auto *top = static_cast<DhcpdConfigDeclaration *>(model.statement(model.index(0, 0)));
    const QString word = QStringLiteral("\"e d;i{t} #\\\"\"");
    QVector<DhcpdConfigStatement *> pending{top};
    for (int seen = 0; !pending.isEmpty() && seen < 300; ++seen) {
        DhcpdConfigStatement *node = pending.takeLast();
        if (node != top && seen % 3 == 1) {
            if (node->word(node->wordCount() - 1).isEmpty())
                node->setWord(node->wordCount() - 1, word);
            else if (node->insertWords(node->wordCount(), 1))
                node->setWord(node->wordCount() - 1, word);
        }
        for (int row = 0; row < node->childCount(); ++row)
            pending.append(node->child(row));
    }
    if (top->childCount() > 1)
        top->removeChildren(0, 1);
    top->addParam(new DhcpdConfigParam({QStringLiteral("option"), QStringLiteral("domain-name"), word}, top));
    auto *block = top->addDeclaration(new DhcpdConfigDeclaration({QStringLiteral("group"), QString()}, top));
    block->addParam(new DhcpdConfigParam({QStringLiteral("filename"), word}, block));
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

void followNoInclude(DhcpdConfigModel &model)
{
    model.setIncludeSource([](const QString &, QByteArray *, bool *missing, QString *reason) {
        *missing = false;
        *reason = QStringLiteral("not followed while fuzzing");
        return false;
    });
}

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
    followNoInclude(reread);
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
    followNoInclude(model);
    model.read(path);
    const QString fault = checkTree(model.statement(QModelIndex()), true);
    if (!fault.isEmpty())
        return fault;

    // A save without an edit writes the very bytes that were read, and the
    // line map has one statement for every line.
    QByteArray bytes;
    QString reason;
    QVector<const DhcpdConfigStatement *> owners;
    if (!model.render(&bytes, &reason, &owners))
        return QStringLiteral("the unchanged tree is not written: ") + reason;
    if (bytes != input) {
        int at = 0;
        while (at < bytes.size() && at < input.size() && bytes.at(at) == input.at(at))
            ++at;
        return QStringLiteral("the unchanged tree is written differently at byte %1:\nread:    %2\nwritten: %3")
            .arg(at)
            .arg(excerpt(input, at), excerpt(bytes, at));
    }
    if (owners.size() != bytes.count('\n') + (bytes.isEmpty() || bytes.endsWith('\n') ? 0 : 1)
        || owners.contains(nullptr))
        return QStringLiteral("the line map does not cover every line");
    const QString rewrite = checkRewrite(model);
    if (!rewrite.isEmpty())
        return rewrite;

    // After edits the file reads back as the tree that was shown. A file
    // that ends inside a quoted string takes no new statement.
    const bool openQuote =
        static_cast<const DhcpdConfigDeclaration *>(model.statement(model.index(0, 0)))->sourceEndsInQuote();
    edit(model);
    if (!model.render(&bytes, &reason))
        return openQuote ? QString() : QStringLiteral("the edited tree is not written: ") + reason;
    if (openQuote)
        return QStringLiteral("an edited tree with an open quote at its end is written");
    DhcpdConfigModel reread(Headers);
    followNoInclude(reread);
    reread.parse(DhcpdConfigCodec::decode(bytes));
    const QStringList shown = dump(model.statement(QModelIndex())).split(QLatin1Char('\n'));
    const QStringList back = dump(reread.statement(QModelIndex())).split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(shown.size(), back.size()); ++i) {
        if (shown.value(i) != back.value(i))
            return QStringLiteral("the edited tree reads back differently:\nshown: %1\nread:  %2")
                .arg(shown.value(i), back.value(i));
    }
    return checkRewrite(model);
}

} // namespace FuzzChecks
