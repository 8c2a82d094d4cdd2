#include "config/dhcpdconfigreader.h"

#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigparam.h"
#include "files/fileio.h"

#include <QFile>
#include <QStringList>

namespace {

// Where a word of the statement being read lies in the bytes.
struct WordPlace
{
    int from;
    int size;
};

bool isWord(const char *bytes, const WordPlace &word, QLatin1String keyword)
{
    if (word.size != keyword.size())
        return false;
    for (int i = 0; i < word.size; ++i) {
        char c = bytes[word.from + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
        if (c != keyword.at(i).toLatin1())
            return false;
    }
    return true;
}

bool holdsOneLineKeyword(const char *bytes, const QVector<WordPlace> &words)
{
    for (const WordPlace &word : words) {
        if (isWord(bytes, word, QLatin1String("range")) || isWord(bytes, word, QLatin1String("subclass"))
            || isWord(bytes, word, QLatin1String("fixed-address")))
            return true;
    }
    return false;
}

bool isInclude(const char *bytes, const QVector<WordPlace> &words)
{
    return words.size() >= 2 && isWord(bytes, words.first(), QLatin1String("include")) && words.at(1).size > 0
        && bytes[words.at(1).from] == '"';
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

int DhcpdConfigReader::closingQuote(const char *chars, int size, int quote)
{
    for (int i = quote + 1; i < size; ++i) {
        const char c = chars[i];
        if (c == '\\')
            ++i;
        else if (c == '"')
            return i;
    }
    return -1;
}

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
    read(DhcpdConfigCodec::encode(text), top);
}

// The bytes are read as they are: every character that separates, quotes or
// comments is ASCII, and no byte of a longer UTF-8 sequence is ASCII, so the
// words fall where they fall in the decoded text.
void DhcpdConfigReader::read(const QByteArray &bytes, DhcpdConfigDeclaration *top)
{
    const int size = int(bytes.size());
    const int firstLineEnd = bytes.indexOf('\n');
    top->setSource(bytes,
                   firstLineEnd > 0 && bytes.at(firstLineEnd - 1) == '\r' ? QByteArrayLiteral("\r\n")
                                                                          : QByteArrayLiteral("\n"));
    // The node's own copy, which the statements' words point into.
    const char *chars = top->source().constData();

    DhcpdConfigDeclaration *current = top;
    QVector<WordPlace> words;
    int gap = 0; // where the text before the next statement starts
    // Braces opened without words are plain text, closed by the next "}"
    // inside the same block; the count of each enclosing block waits here.
    int wordless = 0;
    QVector<int> enclosingWordless;
    OpenLine line;

    for (int i = 0; i < size; ++i) {
        const uchar c = uchar(chars[i]);
        if (isBlank(c)) {
            if (c == '\n' && line.isOpen()) {
                line.end(i + 1);
                gap = i + 1;
            }
            continue;
        }
        if (c == '#') {
            const int lineEnd = bytes.indexOf('\n', i);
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
                const uchar d = uchar(chars[i]);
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
            words.append({start, i - start});
            --i;
            continue;
        }

        if (c == '}') {
            // Words without a terminator and a brace that closes nothing stay text.
            words.clear();
            if (wordless > 0) {
                --wordless;
                continue;
            }
            if (current == top)
                continue;
            current->setClosing({gap, i, -1, 0});
            current->childrenRead();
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
        const DhcpdConfigStatement::Span span{gap, words.first().from, i, -1};
        DhcpdConfigStatement *statement;
        if (c == '{') {
            auto *block = new DhcpdConfigDeclaration(current, top, span);
            block->setOneLine(false);
            statement = block;
        } else if (isInclude(chars, words)) {
            statement = new DhcpdConfigInclude(current, top, span);
        } else if (holdsOneLineKeyword(chars, words)) {
            auto *declaration = new DhcpdConfigDeclaration(current, top, span);
            declaration->setOneLine(true);
            statement = declaration;
        } else {
            statement = new DhcpdConfigParam(current, top, span);
        }
        current->appendRead(statement);
        if (c == '{') {
            current = static_cast<DhcpdConfigDeclaration *>(statement);
            enclosingWordless.append(wordless);
            wordless = 0;
        }
        line.statement = statement;
        line.from = i + 1;
        gap = i + 1;
        words.clear();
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
        open->childrenRead();
        wordless = enclosingWordless.takeLast();
        gap = size;
    }
    top->setClosing({gap, -1, size, wordless});
    top->childrenRead();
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

bool DhcpdConfigReader::readBytes(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file;
    QString reason;
    // A read that broke off halfway must not become a tree that a save writes.
    if (openRegularFile(&file, path, &reason)) {
        *bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    *error = tr("Unable to open file '%1' for read").arg(path);
    return false;
}

std::unique_ptr<DhcpdConfigDeclaration> DhcpdConfigReader::readFile(const QString &path, QString *error)
{
    QByteArray bytes;
    if (!readBytes(path, &bytes, error))
        return nullptr;
    auto root = std::make_unique<DhcpdConfigDeclaration>(QStringList(), nullptr);
    auto *top = new DhcpdConfigDeclaration(topNodeWords(), root.get());
    read(bytes, top);
    DhcpdConfigInclude::follow(top, path, &DhcpdConfigInclude::readFromDisk);
    root->addDeclaration(top);
    return root;
}
