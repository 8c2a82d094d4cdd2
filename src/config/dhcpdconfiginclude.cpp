/*
 * Turns include statements into subtrees holding the statements of the files they name. The walk
 * starts at a top node, fetches each file's bytes through a caller's source, has the reader fill
 * the include node and then goes on into the new children. An include whose file could not be
 * fetched, or would loop, keeps a status and reason from which its problem text is built.
 */
#include "config/dhcpdconfiginclude.h"

#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigreader.h"

#include <QFile>

DhcpdConfigInclude::DhcpdConfigInclude(const QStringList &words, DhcpdConfigDeclaration *parent)
    : DhcpdConfigDeclaration(words, parent)
{
    setOneLine(true);
}

DhcpdConfigInclude::DhcpdConfigInclude(DhcpdConfigDeclaration *parent, const DhcpdConfigDeclaration *file,
                                       const Span &span)
    : DhcpdConfigDeclaration(parent, file, span)
{
    setOneLine(true);
}

QString DhcpdConfigInclude::text(int column) const
{
    if (column == 0)
        return filePath();
    if (column == 1)
        return QString();
    return word(column);
}

bool DhcpdConfigInclude::isIncludeStatement(const QStringList &words)
{
    return words.size() >= 2 && sameKeyword(words.first(), QLatin1String("include"))
        && words.at(1).startsWith(QLatin1Char('"'));
}

// The server's string reader takes a backslash as escaping the next character.
QString DhcpdConfigInclude::unquoted(const QString &word)
{
    QString text;
    // The closing quote is dropped only from a word longer than one character, so a lone quote
    // mark gives an empty string.
    const int end = word.endsWith(QLatin1Char('"')) && word.size() > 1 ? word.size() - 1 : word.size();
    for (int i = word.startsWith(QLatin1Char('"')) ? 1 : 0; i < end; ++i) {
        // The escaped character is copied untested: `"a\"b"` gives a"b. A backslash with nothing
        // after it stays as text.
        if (word.at(i) == QLatin1Char('\\') && i + 1 < end)
            ++i;
        text += word.at(i);
    }
    return text;
}

QString DhcpdConfigInclude::filePath() const
{
    const QString written = unquoted(word(1));
    return written.startsWith(QLatin1Char('/')) ? written : QLatin1Char('/') + written;
}

QString DhcpdConfigInclude::problem() const
{
    switch (fileStatus) {
    case Status::Missing:
        return tr("The file %1 does not exist.").arg(filePath());
    case Status::Unreadable:
        return tr("The file %1 cannot be read: %2").arg(filePath(), reasonText);
    case Status::Loop:
        return tr("The file %1 includes itself through this statement.").arg(filePath());
    // Pending and Read both end here, so an empty text alone does not prove that the file was
    // read.
    default:
        return QString();
    }
}

void DhcpdConfigInclude::setProblem(Status status, const QString &reason)
{
    fileStatus = status;
    reasonText = reason;
}

bool DhcpdConfigInclude::readFromDisk(const QString &path, QByteArray *bytes, bool *missing, QString *reason)
{
    QFile file;
    *missing = false;
    if (!DhcpdConfigReader::openRegularFile(&file, path, reason)) {
        *missing = !QFile::exists(path);
        return false;
    }
    *bytes = file.readAll();
    // readAll() returns what it got before a failure, so only the error state tells a partial read
    // from a whole one.
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

// An explicit stack, with the chain of files that led to each include: a
// file may include another a thousand levels deep, and only a file on its
// own chain makes a loop (the same file included twice is no loop).
void DhcpdConfigInclude::follow(DhcpdConfigDeclaration *top, const QString &topPath, const Source &source)
{
    struct Pending
    {
        DhcpdConfigStatement *node;
        QVector<QString> chain;
    };
    QVector<Pending> pending{{top, {topPath}}};
    while (!pending.isEmpty()) {
        Pending work = pending.takeLast();
        DhcpdConfigInclude *include = work.node->asInclude();
        // When `top` is itself an include it is not fetched again; only its children are walked.
        if (include && include != top) {
            const QString path = include->filePath();
            // With the chain main, a, an include of main inside a is a loop. Paths are compared as
            // text.
            if (work.chain.contains(path)) {
                include->setProblem(Status::Loop, QString());
                continue;
            }
            QByteArray bytes;
            bool missing = false;
            QString reason;
            if (!source(path, &bytes, &missing, &reason)) {
                include->setProblem(missing ? Status::Missing : Status::Unreadable, reason);
                continue;
            }
            // Must come before the children are counted below, or includes inside this file would
            // not be followed.
            DhcpdConfigReader::read(bytes, include);
            include->fileStatus = Status::Read;
            work.chain.append(path);
        }
        const int children = work.node->childCount();
        for (int row = children - 1; row >= 0; --row) {
            DhcpdConfigStatement *child = work.node->child(row);
            // Each child gets its own copy of the chain, so files included by siblings do not
            // count as its ancestors.
            if (child->isDeclaration())
                pending.append({child, work.chain});
        }
    }
}

QVector<const DhcpdConfigInclude *> DhcpdConfigInclude::includesBelow(const DhcpdConfigStatement *top)
{
    QVector<const DhcpdConfigInclude *> found;
    QVector<const DhcpdConfigStatement *> pending{top};
    while (!pending.isEmpty()) {
        const DhcpdConfigStatement *node = pending.takeLast();
        if (node != top && node->asInclude())
            found.append(node->asInclude());
        if (!node->isDeclaration())
            continue;
        // Rows put params before declarations; the written order gives the sequence of the file.
        const QVector<DhcpdConfigStatement *> &children =
            static_cast<const DhcpdConfigDeclaration *>(node)->writtenOrder();
        // Pushed last to first, so the first child comes off the stack first and an include
        // precedes those nested in it.
        for (int i = children.size() - 1; i >= 0; --i)
            pending.append(children.at(i));
    }
    return found;
}
