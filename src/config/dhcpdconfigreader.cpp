#include "config/dhcpdconfigreader.h"

#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigparam.h"
#include "files/fileio.h"

#include <QFile>
#include <QStringList>

namespace {

bool holdsOneLineKeyword(const QStringList &words)
{
    for (const QString &word : words) {
        if (DhcpdConfigStatement::sameKeyword(word, QLatin1String("range"))
            || DhcpdConfigStatement::sameKeyword(word, QLatin1String("subclass"))
            || DhcpdConfigStatement::sameKeyword(word, QLatin1String("fixed-address")))
            return true;
    }
    return false;
}

// The statement or closing brace whose line is still open: it takes what
// follows up to the line end, unless another statement starts first.
struct OpenLine
{
    DhcpdConfigStatement *statement = nullptr;
    DhcpdConfigDeclaration *closed = nullptr;
    int from = 0;

    bool isOpen() const { return statement || closed; }
    void end(int at)
    {
        if (statement) {
            DhcpdConfigStatement::Span span = statement->span();
            span.end = at;
            statement->setSpan(span);
        } else if (closed) {
            DhcpdConfigDeclaration::Closing closing = closed->closing();
            closing.end = at;
            closed->setClosing(closing);
        }
        statement = nullptr;
        closed = nullptr;
    }
};

} // namespace

int DhcpdConfigReader::closingQuote(const QChar *chars, int size, int quote)
{
    for (int i = quote + 1; i < size; ++i) {
        const ushort c = chars[i].unicode();
        if (c == '\\')
            ++i;
        else if (c == '"')
            return i;
    }
    return -1;
}

bool DhcpdConfigReader::isPlainWord(const QString &word)
{
    const QChar *chars = word.constData();
    const int size = word.size();
    for (int i = 0; i < size; ++i) {
        const ushort c = chars[i].unicode();
        if (c == ';' || c == '{' || c == '}' || c == '#')
            return false;
        if (c == '"') {
            i = closingQuote(chars, size, i);
            if (i < 0)
                return false;
        }
    }
    return true;
}

void DhcpdConfigReader::read(const QString &text, DhcpdConfigDeclaration *top)
{
    const QChar *chars = text.constData();
    const int size = text.size();
    const int firstLineEnd = text.indexOf(QLatin1Char('\n'));
    top->setSource(text,
                   firstLineEnd > 0 && chars[firstLineEnd - 1] == QLatin1Char('\r') ? QStringLiteral("\r\n")
                                                                                    : QStringLiteral("\n"));

    DhcpdConfigDeclaration *current = top;
    QStringList words;
    int gap = 0; // where the text before the next statement starts
    int firstWord = -1; // start of the pending statement's words
    // Braces opened without words are plain text, closed by the next "}"
    // inside the same block; the count of each enclosing block waits here.
    int wordless = 0;
    QVector<int> enclosingWordless;
    OpenLine line;

    for (int i = 0; i < size; ++i) {
        const ushort c = chars[i].unicode();
        if (isBlank(c)) {
            if (c == '\n' && line.isOpen()) {
                line.end(i + 1);
                gap = i + 1;
            }
            continue;
        }
        if (c == '#') {
            const int lineEnd = text.indexOf(QLatin1Char('\n'), i);
            if (lineEnd < 0)
                break;
            i = lineEnd - 1;
            continue;
        }
        if (line.isOpen())
            line.end(line.from);

        if (c != ';' && c != '{' && c != '}') {
            const int start = i;
            while (i < size) {
                const ushort d = chars[i].unicode();
                if (d == '"') {
                    const int closing = closingQuote(chars, size, i);
                    if (closing < 0)
                        top->setEndsInQuote(true);
                    i = closing < 0 ? size : closing + 1;
                } else if (isSeparator(d) || d == '#') {
                    break;
                } else {
                    ++i;
                }
            }
            if (firstWord < 0)
                firstWord = start;
            words.append(text.mid(start, i - start));
            --i;
            continue;
        }

        if (c == '}') {
            // Words without a terminator and a brace that closes nothing stay text.
            words.clear();
            firstWord = -1;
            if (wordless > 0) {
                --wordless;
                continue;
            }
            if (current == top)
                continue;
            current->setClosing({gap, i, -1, 0});
            wordless = enclosingWordless.takeLast();
            line.closed = current;
            line.from = i + 1;
            gap = i + 1;
            current = current->parent();
            continue;
        }
        if (words.isEmpty()) {
            if (c == '{')
                ++wordless;
            continue;
        }
        if (words.size() < 2)
            words.append(QString());
        DhcpdConfigStatement *statement;
        if (c == '{') {
            auto *block = new DhcpdConfigDeclaration(words, current);
            block->setOneLine(false);
            statement = block;
        } else if (DhcpdConfigInclude::isIncludeStatement(words)) {
            statement = new DhcpdConfigInclude(words, current);
        } else if (holdsOneLineKeyword(words)) {
            auto *declaration = new DhcpdConfigDeclaration(words, current);
            declaration->setOneLine(true);
            statement = declaration;
        } else {
            statement = new DhcpdConfigParam(words, current);
        }
        statement->setSpan({gap, firstWord, i, -1});
        current->appendChild(statement);
        if (c == '{') {
            current = static_cast<DhcpdConfigDeclaration *>(statement);
            enclosingWordless.append(wordless);
            wordless = 0;
        }
        line.statement = statement;
        line.from = i + 1;
        gap = i + 1;
        words.clear();
        firstWord = -1;
    }

    // A line still open at the end of the text runs to the end.
    if (line.isOpen()) {
        line.end(size);
        gap = size;
    }
    // Blocks the file left open get no closing brace; the innermost one
    // keeps the rest of the text.
    for (DhcpdConfigDeclaration *open = current; open != top; open = open->parent()) {
        open->setClosing({gap, -1, size, wordless});
        wordless = enclosingWordless.takeLast();
        gap = size;
    }
    top->setClosing({gap, -1, size, wordless});
}

QStringList DhcpdConfigReader::topNodeWords()
{
    return {tr("All network"), QString()};
}

bool DhcpdConfigReader::openRegularFile(QFile *file, const QString &path, QString *reason)
{
    bool notRegular = false;
    FileIo::Descriptor fd = FileIo::openRegularFile(path, &notRegular);
    if (!fd.isValid()) {
        *reason = notRegular ? tr("not a regular file") : FileIo::systemError();
        return false;
    }
    if (!file->open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *reason = file->errorString();
        return false;
    }
    fd.release();
    return true;
}

bool DhcpdConfigReader::readText(const QString &path, QString *text, QString *error)
{
    QFile file;
    QString reason;
    // A read that broke off halfway must not become a tree that a save writes.
    if (openRegularFile(&file, path, &reason)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError) {
            *text = DhcpdConfigCodec::decode(bytes);
            return true;
        }
    }
    *error = tr("Unable to open file '%1' for read").arg(path);
    return false;
}

std::unique_ptr<DhcpdConfigDeclaration> DhcpdConfigReader::readFile(const QString &path, QString *error)
{
    QString text;
    if (!readText(path, &text, error))
        return nullptr;
    auto root = std::make_unique<DhcpdConfigDeclaration>(QStringList(), nullptr);
    auto *top = new DhcpdConfigDeclaration(topNodeWords(), root.get());
    read(text, top);
    DhcpdConfigInclude::follow(top, path, &DhcpdConfigInclude::readFromDisk);
    root->addDeclaration(top);
    return root;
}
