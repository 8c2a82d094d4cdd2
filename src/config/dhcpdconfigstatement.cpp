/*
 * Gives a statement its words, its allocation and the questions asked of it. A statement read from
 * a file stores positions into the bytes its file node keeps; its words are scanned out of them on
 * each query. The first edit copies the words into a list of the statement's own, which from then
 * on answers in place of the bytes, while the positions stay so that the renderer can still write
 * the surrounding comments and layout. Keyword tests, names, ranges and lease times are all built
 * on this word access. Objects come from a shared, locked pool of small pieces.
 */
#include "config/dhcpdconfigstatement.h"

#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigreader.h"
#include "config/dhcpdconfigrenderer.h"

#include <mutex>
#include <new>

namespace {

// Statements are taken from blocks of 64 KiB; a freed one waits for the next
// of its size. The blocks stay with the process, as the heap mostly keeps
// what it gave. The sanitizers see every statement as an allocation of its
// own, so that a statement used after its removal is found.
#if defined(__SANITIZE_ADDRESS__)
#define ORVO_STATEMENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVO_STATEMENT_POOL 0
#endif
#endif
#ifndef ORVO_STATEMENT_POOL
#define ORVO_STATEMENT_POOL 1
#endif

// Keeps one list of freed pieces per size and cuts new pieces off the current block. The link of a
// freed piece is stored in the piece itself, so the lists need no memory of their own.
class StatementPool
{
public:
    // Bounds both the sizes served here and the table of free lists. Callers must send larger
    // sizes elsewhere, or the slot would run past the table.
    static constexpr std::size_t Largest = 256;

    static StatementPool &instance()
    {
        // Never destroyed: a statement may be freed while the process exits.
        static StatementPool *pool = new StatementPool;
        return *pool;
    }

    void *take(std::size_t size)
    {
        // The piece is as large as its slot, not as the request: 60 bytes give slot 8, a piece of
        // 64 bytes.
        const std::size_t slot = slotOf(size);
        const std::lock_guard<std::mutex> hold(lock);
        if (Free *first = freed[slot]) {
            freed[slot] = first->next;
            return first;
        }
        const std::size_t bytes = slot * Granule;
        // What is left of the old block is given up when it is too short. A new block always
        // suffices, since a piece has at most 256 bytes. If the allocation throws, `block` and
        // `left` still describe the old block.
        if (left < bytes) {
            block = static_cast<char *>(::operator new(BlockSize));
            left = BlockSize;
        }
        void *statement = block;
        block += bytes;
        left -= bytes;
        return statement;
    }

    // `size` must be the one `take` was called with: it alone decides the list, and a wrong one
    // would later hand out a piece that is too short.
    void give(void *statement, std::size_t size)
    {
        const std::size_t slot = slotOf(size);
        const std::lock_guard<std::mutex> hold(lock);
        // The old head of the list is read for the initializer and becomes the new piece's `next`;
        // the piece itself becomes the head.
        freed[slot] = new (statement) Free{freed[slot]};
    }

private:
    struct Free
    {
        Free *next;
    };
    // Pointers and ints: no statement needs more than 8.
    static constexpr std::size_t Granule = 8;
    static constexpr std::size_t BlockSize = 64 * 1024;
    // Rounds up, so 1 to 8 bytes give slot 1, 9 give slot 2 and 256 give slot 32, the last index
    // of `freed`.
    static std::size_t slotOf(std::size_t size) { return (size + Granule - 1) / Granule; }

    std::mutex lock;
    Free *freed[Largest / Granule + 1] = {};
    char *block = nullptr;
    std::size_t left = 0;
};

} // namespace

// Derived classes inherit this operator, and `size` is then that of the derived object, which is
// why it is tested at run time.
void *DhcpdConfigStatement::operator new(std::size_t size)
{
    static_assert(alignof(DhcpdConfigStatement) <= 8, "statements are cut at 8-byte steps");
    if (!ORVO_STATEMENT_POOL || size > StatementPool::Largest)
        return ::operator new(size);
    return StatementPool::instance().take(size);
}

// The size has to match the one `operator new` saw. When an object is deleted through a base
// pointer, the language passes the size of the real type provided that the destructor is virtual.
void DhcpdConfigStatement::operator delete(void *statement, std::size_t size)
{
    if (!statement)
        return;
    // Must stay the same test as in `operator new`: a piece cut from a block cannot go back to the
    // heap, nor a heap allocation into the pool.
    if (!ORVO_STATEMENT_POOL || size > StatementPool::Largest)
        ::operator delete(statement);
    else
        StatementPool::instance().give(statement, size);
}

// A new statement, with words of its own and no place in a file. Levels count from -2 for a node
// without a parent: the top node of a file below such a root has -1, and the statements in it 0.
DhcpdConfigStatement::DhcpdConfigStatement(const QStringList &words, DhcpdConfigDeclaration *parent)
    : nestingLevel(parent ? parent->level() + 1 : -2)
    , parentDeclaration(parent)
    , ownedWords(new QStringList(words))
{
}

// A statement read from a file keeps no text. `file` must outlive it and keep its bytes unchanged,
// because `span` holds offsets into them.
DhcpdConfigStatement::DhcpdConfigStatement(DhcpdConfigDeclaration *parent, const DhcpdConfigDeclaration *file,
                                           const Span &span)
    : nestingLevel(parent ? parent->level() + 1 : -2)
    , parentDeclaration(parent)
    , readFrom(file)
    , sourceSpan(span)
{
}

DhcpdConfigStatement::~DhcpdConfigStatement() = default;

namespace {

// Calls `take(from, size)` for each word of `bytes` between `from` and `to`,
// split as the reader splits them, until it returns false.
template<typename Take> void scanWords(const QByteArray &bytes, int from, int to, Take take)
{
    const char *chars = bytes.constData();
    for (int i = from; i < to; ++i) {
        const uchar c = uchar(chars[i]);
        if (DhcpdConfigReader::isBlank(c))
            continue;
        // Skips to the line feed, which the loop's own step then passes; the rest of the span may
        // hold more words after the comment.
        if (c == '#') {
            while (i < to && chars[i] != '\n')
                ++i;
            continue;
        }
        const int start = i;
        // A word may mix plain and quoted parts: `a"b c"d` is one word of seven characters. A "#"
        // outside quotes ends it even without a blank before it.
        while (i < to) {
            const uchar d = uchar(chars[i]);
            if (d == '"') {
                // A string that is never closed takes the rest of the range into the word.
                const int closing = DhcpdConfigReader::closingQuote(chars, to, i);
                i = closing < 0 ? to : closing + 1;
            } else if (DhcpdConfigReader::isSeparator(d) || d == '#') {
                break;
            } else {
                ++i;
            }
        }
        if (!take(start, i - start))
            return;
        // Undoes the loop's step, so that the character that ended the word is looked at too. In
        // `ab#c` it is the "#", and skipping it would turn the comment into a word.
        --i;
    }
}

ushort foldAscii(ushort c)
{
    // Touches just A to Z, whatever the locale: "Q" (81) becomes "q" (113), and values above 127
    // stay as they are.
    return c >= 'A' && c <= 'Z' ? ushort(c + ('a' - 'A')) : c;
}

// A word that is not ASCII never equals a keyword, in bytes as in characters.
bool sameBytesIgnoringAsciiCase(const char *word, int size, QLatin1String keyword)
{
    if (size != keyword.size())
        return false;
    for (int i = 0; i < size; ++i) {
        // The casts to uchar keep bytes above 127 from turning into negative values before they
        // are widened.
        if (foldAscii(uchar(word[i])) != foldAscii(uchar(keyword.at(i).toLatin1())))
            return false;
    }
    return true;
}

} // namespace

// Finds a word by scanning from the first one, so later words cost more. It looks at the file's
// bytes even when the statement has words of its own; callers check `ownedWords` first.
bool DhcpdConfigStatement::placeAsRead(int index, Place *place) const
{
    if (!fromFile() || index < 0)
        return false;
    int at = 0;
    bool found = false;
    scanWords(readFrom->source(), sourceSpan.words, sourceSpan.terminator, [&](int from, int size) {
        found = at++ == index;
        if (found)
            *place = {from, size};
        // Ends the scan at the word wanted, leaving the rest of a long statement unread.
        return !found;
    });
    return found;
}

QString DhcpdConfigStatement::wordAt(const Place &place) const
{
    return DhcpdConfigCodec::decode(readFrom->source().constData() + place.from, place.size);
}

QStringList DhcpdConfigStatement::wordsAsRead() const
{
    QStringList out;
    if (!fromFile())
        return out;
    scanWords(readFrom->source(), sourceSpan.words, sourceSpan.terminator, [&](int from, int size) {
        out.append(wordAt({from, size}));
        return true;
    });
    // A list has at least two words, so `authoritative;` gives "authoritative" and an empty one.
    // `wordCount` and `forEachWord` keep the same rule; the three must agree, since edits check an
    // index against the count before the list is made.
    while (out.size() < 2)
        out.append(QString());
    return out;
}

QStringList DhcpdConfigStatement::words() const
{
    return ownedWords ? *ownedWords : wordsAsRead();
}

QString DhcpdConfigStatement::word(int index) const
{
    if (ownedWords)
        return ownedWords->value(index);
    // No padding is needed here: a word that is not there reads as an empty string, as `value`
    // gives for the own list.
    Place place;
    return placeAsRead(index, &place) ? wordAt(place) : QString();
}

// The reader makes a statement only of words, so one read from the file has
// a first word.
bool DhcpdConfigStatement::hasKeyword() const
{
    // An own list may be empty or start with an empty word. The renderer then leaves out the
    // statement and, for a block, everything in it.
    return ownedWords ? !ownedWords->value(0).isEmpty() : fromFile();
}

int DhcpdConfigStatement::wordCount() const
{
    if (ownedWords)
        return ownedWords->size();
    if (!fromFile())
        return 0;
    // Counts without decoding a word.
    int count = 0;
    scanWords(readFrom->source(), sourceSpan.words, sourceSpan.terminator, [&count](int, int) {
        ++count;
        return true;
    });
    return qMax(count, 2);
}

// Visits the words one at a time without building a list, until `visit` returns false. `visit`
// must not edit this statement, as an own list is walked in place.
void DhcpdConfigStatement::forEachWord(const std::function<bool(const QString &)> &visit) const
{
    if (ownedWords) {
        for (const QString &word : qAsConst(*ownedWords)) {
            if (!visit(word))
                return;
        }
        return;
    }
    if (!fromFile())
        return;
    int visited = 0;
    // Remembers a stop asked for during the scan, so that the padding words below are not visited
    // after it.
    bool going = true;
    scanWords(readFrom->source(), sourceSpan.words, sourceSpan.terminator, [&](int from, int size) {
        ++visited;
        going = visit(wordAt({from, size}));
        return going;
    });
    for (; going && visited < 2; ++visited)
        going = visit(QString());
}

// Compares the bytes in place where it can, so asking for a keyword makes no string.
bool DhcpdConfigStatement::wordIs(int index, QLatin1String keyword) const
{
    if (ownedWords || !fromFile())
        return sameKeyword(word(index), keyword);
    Place place;
    // A missing word counts as an empty one, which matches what the own list would answer.
    if (!placeAsRead(index, &place))
        return sameKeyword(QString(), keyword);
    return sameBytesIgnoringAsciiCase(readFrom->source().constData() + place.from, place.size, keyword);
}

bool DhcpdConfigStatement::wordsChanged() const
{
    // Having an own list is not a change in itself: a word set to another value and back compares
    // equal, and the renderer writes the file's bytes again. A new statement is never changed in
    // this sense.
    return ownedWords && fromFile() && *ownedWords != wordsAsRead();
}

// Every edit goes through here before it touches the list. `readFrom` and `sourceSpan` stay set,
// since rendering and `comment` still need them.
void DhcpdConfigStatement::ownWords()
{
    if (!ownedWords)
        ownedWords.reset(new QStringList(wordsAsRead()));
}

// Adds `count` empty words before `position`; a position equal to the word count appends. The
// caller fills them with `setWord`.
bool DhcpdConfigStatement::insertWords(int position, int count)
{
    if (position < 0 || position > wordCount())
        return false;
    ownWords();
    for (int i = 0; i < count; ++i)
        ownedWords->insert(position, QString());
    return true;
}

// The own list is not padded again afterwards, so fewer than two words, even none, can remain.
bool DhcpdConfigStatement::removeWords(int position, int count)
{
    if (position < 0 || count < 0 || position + count > wordCount())
        return false;
    ownWords();
    ownedWords->erase(ownedWords->begin() + position, ownedWords->begin() + position + count);
    return true;
}

// Replaces an existing word and never lengthens the list. Because of the padding, word 1 of a
// statement read with one word can be set directly.
bool DhcpdConfigStatement::setWord(int index, const QString &value)
{
    if (index < 0 || index >= wordCount())
        return false;
    ownWords();
    (*ownedWords)[index] = value;
    return true;
}

bool DhcpdConfigStatement::isTopNode() const
{
    // A statement without a parent also counts, whatever its words; the renderer then writes no
    // line for it.
    return !parentDeclaration || nestingLevel < 0;
}

// Four blanks a level, made in one piece: a deep line has thousands.
QString DhcpdConfigStatement::indentation() const
{
    return QString(4 * qMax(nestingLevel, 0), QLatin1Char(' '));
}

const DhcpdConfigDeclaration *DhcpdConfigStatement::file() const
{
    // The level tells that this is a file's top node, which is its own file and always a
    // declaration.
    if (nestingLevel == -1)
        return static_cast<const DhcpdConfigDeclaration *>(this);
    // The search starts at the parent, so an include belongs to the file it is written in, while
    // the statements it holds belong to the file it includes.
    for (const DhcpdConfigDeclaration *node = parentDeclaration; node; node = node->parent()) {
        if (node->level() == -1 || node->asInclude())
            return node;
    }
    return nullptr;
}

// The pointer leads into the file node and is valid as long as that node is.
const QByteArray *DhcpdConfigStatement::sourceText() const
{
    const DhcpdConfigDeclaration *holder = file();
    return holder ? &holder->source() : nullptr;
}

namespace {

// The comment of each line of `text`, without its "#" and outer blanks.
void appendComments(QStringList &out, const QString &text)
{
    int at = 0;
    while (at < text.size()) {
        int lineEnd = text.indexOf(QLatin1Char('\n'), at);
        if (lineEnd < 0)
            lineEnd = text.size();
        const int hash = text.indexOf(QLatin1Char('#'), at);
        // The search for "#" runs past the line end, so a hit on a later line is left for that
        // line. A bare "#" adds an empty entry.
        if (hash >= 0 && hash < lineEnd)
            out << text.mid(hash + 1, lineEnd - hash - 1).trimmed();
        at = lineEnd + 1;
    }
}

} // namespace

// Joins the comments before the words and those after the terminator: "# lab", then `next-server
// a; # old`, gives "lab" and "old" on two lines. Comments between the words are not included.
QString DhcpdConfigStatement::comment() const
{
    const QByteArray *text = fromFile() ? sourceText() : nullptr;
    if (!text)
        return QString();
    QStringList lines;
    const char *bytes = text->constData();
    appendComments(lines, DhcpdConfigCodec::decode(bytes + sourceSpan.leading, sourceSpan.words - sourceSpan.leading));
    appendComments(
        lines, DhcpdConfigCodec::decode(bytes + sourceSpan.terminator + 1, sourceSpan.end - sourceSpan.terminator - 1));
    return lines.join(QLatin1Char('\n'));
}

QString DhcpdConfigStatement::serialize() const
{
    return DhcpdConfigRenderer().render(this);
}

namespace {

template<typename Keyword> bool equalIgnoringAsciiCase(const QString &word, const Keyword &keyword)
{
    if (word.size() != keyword.size())
        return false;
    // Folds character by character rather than making lower-case copies. Characters outside ASCII
    // must be identical.
    for (int i = 0; i < word.size(); ++i) {
        if (foldAscii(word.at(i).unicode()) != foldAscii(QChar(keyword.at(i)).unicode()))
            return false;
    }
    return true;
}

} // namespace

bool DhcpdConfigStatement::sameKeyword(const QString &word, QLatin1String keyword)
{
    return equalIgnoringAsciiCase(word, keyword);
}

bool DhcpdConfigStatement::sameKeyword(const QString &word, const QString &keyword)
{
    return equalIgnoringAsciiCase(word, keyword);
}

// The tests from here on compare whole words without regard to ASCII case. Unless they look at the
// parent, they do not check where the statement stands.
bool DhcpdConfigStatement::isOption() const
{
    return wordIs(0, QLatin1String("option"));
}
bool DhcpdConfigStatement::isRouters() const
{
    return isOption() && wordIs(1, QLatin1String("routers"));
}
bool DhcpdConfigStatement::isDomainNameServers() const
{
    return isOption() && wordIs(1, QLatin1String("domain-name-servers"));
}
bool DhcpdConfigStatement::isNtpServers() const
{
    return isOption() && wordIs(1, QLatin1String("ntp-servers"));
}
bool DhcpdConfigStatement::isDomainName() const
{
    return isOption() && wordIs(1, QLatin1String("domain-name"));
}
bool DhcpdConfigStatement::isMsClasslessStaticRoutes() const
{
    return isOption() && wordIs(1, QLatin1String("ms-classless-static-routes"));
}
bool DhcpdConfigStatement::isClasslessStaticRoutes() const
{
    return isOption() && wordIs(1, QLatin1String("classless-static-routes"));
}
bool DhcpdConfigStatement::isHardwareEthernet() const
{
    return wordIs(0, QLatin1String("hardware")) && wordIs(1, QLatin1String("ethernet"));
}

// Compared in place: a keyword may be megabytes long.
bool DhcpdConfigStatement::isLeaseTime() const
{
    // Searched for anywhere in the first word, so `default-lease-time`, `max-lease-time` and
    // `min-lease-time` all count.
    const QLatin1String needle("lease-time");
    const auto contains = [&needle](auto at, int size) {
        // A word shorter than the ten characters never enters the loop. For the 14 of
        // `max-lease-time`, starts 0 to 4 are tried and 4 matches.
        for (int i = 0; i + needle.size() <= size; ++i) {
            int matched = 0;
            while (matched < needle.size()
                   && foldAscii(at(i + matched)) == foldAscii(uchar(needle.at(matched).toLatin1())))
                ++matched;
            if (matched == needle.size())
                return true;
        }
        return false;
    };
    if (ownedWords || !fromFile()) {
        const QString first = word(0);
        return contains([&first](int i) { return first.at(i).unicode(); }, first.size());
    }
    Place place;
    if (!placeAsRead(0, &place))
        return false;
    const char *first = readFrom->source().constData() + place.from;
    return contains([first](int i) { return ushort(uchar(first[i])); }, place.size);
}

bool DhcpdConfigStatement::isDefaultLeaseTime() const
{
    return wordIs(0, QLatin1String("default-lease-time"));
}
bool DhcpdConfigStatement::isMaxLeaseTime() const
{
    return wordIs(0, QLatin1String("max-lease-time"));
}
bool DhcpdConfigStatement::isKey() const
{
    return wordIs(0, QLatin1String("key"));
}
bool DhcpdConfigStatement::isAlgorithm() const
{
    return wordIs(0, QLatin1String("algorithm"));
}
bool DhcpdConfigStatement::isSecret() const
{
    return wordIs(0, QLatin1String("secret"));
}
bool DhcpdConfigStatement::isPrimary() const
{
    return wordIs(0, QLatin1String("primary"));
}
bool DhcpdConfigStatement::isFailoverPeer() const
{
    return sameKeyword(word(0), QLatin1String("failover")) && sameKeyword(word(1), QLatin1String("peer"));
}
bool DhcpdConfigStatement::isFailoverRole() const
{
    // `primary` also occurs in a zone, where it names a server, so the direct parent has to be a
    // failover peer.
    const DhcpdConfigStatement *block = parentDeclaration;
    return (isPrimary() || sameKeyword(word(0), QLatin1String("secondary"))) && block && block->isFailoverPeer();
}
bool DhcpdConfigStatement::isSubnet() const
{
    return wordIs(0, QLatin1String("subnet"));
}
bool DhcpdConfigStatement::isSharedNetwork() const
{
    return wordIs(0, QLatin1String("shared-network"));
}
bool DhcpdConfigStatement::isRange() const
{
    return wordIs(0, QLatin1String("range"));
}
bool DhcpdConfigStatement::isFixedAddress() const
{
    return wordIs(0, QLatin1String("fixed-address"));
}
bool DhcpdConfigStatement::isSubclass() const
{
    return wordIs(0, QLatin1String("subclass"));
}
bool DhcpdConfigStatement::isHost() const
{
    return wordIs(0, QLatin1String("host"));
}
bool DhcpdConfigStatement::isZone() const
{
    return wordIs(0, QLatin1String("zone"));
}
bool DhcpdConfigStatement::isGroup() const
{
    return wordIs(0, QLatin1String("group"));
}
// Whole words are compared, so `subnet6` is not a `subnet`, and the tests for the two never both
// hold.
bool DhcpdConfigStatement::isSubnet6() const
{
    return sameKeyword(word(0), QLatin1String("subnet6"));
}
bool DhcpdConfigStatement::isRange6() const
{
    return sameKeyword(word(0), QLatin1String("range6"));
}
bool DhcpdConfigStatement::isPrefix6() const
{
    return sameKeyword(word(0), QLatin1String("prefix6"));
}
bool DhcpdConfigStatement::isFixedAddress6() const
{
    return sameKeyword(word(0), QLatin1String("fixed-address6"));
}
bool DhcpdConfigStatement::isFixedPrefix6() const
{
    return sameKeyword(word(0), QLatin1String("fixed-prefix6"));
}
// Three fixed words come before the value, which is why `valuePosition` asks this test first.
bool DhcpdConfigStatement::isClientIdentifier() const
{
    return sameKeyword(word(0), QLatin1String("host-identifier")) && sameKeyword(word(1), QLatin1String("option"))
        && sameKeyword(word(2), QLatin1String("dhcp6.client-id"));
}
bool DhcpdConfigStatement::isPreferredLifetime() const
{
    return sameKeyword(word(0), QLatin1String("preferred-lifetime"));
}
bool DhcpdConfigStatement::isOptionNamed(QLatin1String name) const
{
    return isOption() && sameKeyword(word(1), name);
}

// Empty for kinds of statement that carry no name as their second word. A quoted name keeps its
// quotes, as they are part of the word.
QString DhcpdConfigStatement::name() const
{
    const bool names = isHost() || isSharedNetwork() || isKey() || isZone() || wordIs(0, QLatin1String("class"));
    return names ? word(1) : QString();
}

QString DhcpdConfigStatement::subnetAddress() const
{
    return isSubnet() ? word(1) : QString();
}

QString DhcpdConfigStatement::subnetNetmask() const
{
    return isSubnet() && wordIs(2, QLatin1String("netmask")) ? word(3) : QString();
}

bool DhcpdConfigStatement::isDynamicBootp() const
{
    return isRange() && sameKeyword(valueWords().value(0), QLatin1String("dynamic-bootp"));
}

namespace {

QStringList rangeAddresses(const DhcpdConfigStatement &range)
{
    if (!range.isRange())
        return {};
    QStringList words = range.valueWords();
    if (range.isDynamicBootp())
        words.removeFirst();
    return words;
}

} // namespace

QString DhcpdConfigStatement::rangeFirst() const
{
    return rangeAddresses(*this).value(0);
}

QString DhcpdConfigStatement::rangeLast() const
{
    const QStringList addresses = rangeAddresses(*this);
    return addresses.value(addresses.size() > 1 ? 1 : 0);
}

int DhcpdConfigStatement::valuePosition() const
{
    if (isClientIdentifier())
        return 3;
    return isOption() || isHardwareEthernet() ? 2 : 1;
}

QStringList DhcpdConfigStatement::valueWords() const
{
    QStringList out = words();
    // An own list can be shorter than the keywords, hence the limit on what is erased.
    out.erase(out.begin(), out.begin() + qMin(valuePosition(), int(out.size())));
    // Drops the padding and words inserted but not filled, so an index into the result need not
    // match one into `words`.
    out.removeAll(QString());
    return out;
}

QStringList DhcpdConfigStatement::valueItems() const
{
    QStringList out;
    for (const QString &word : valueWords()) {
        for (const QString &item : word.split(QLatin1Char(','), Qt::SkipEmptyParts))
            out.append(item);
    }
    return out;
}

int DhcpdConfigStatement::seconds() const
{
    // Gives 0 for other statements and also for a value that is no number or does not fit an int,
    // so 0 does not tell these cases apart.
    return isLeaseTime() ? word(valuePosition()).toInt(nullptr, 10) : 0;
}

// Tells a definition such as `option NAME code 150 = text` from a statement that gives an option
// its value.
bool DhcpdConfigStatement::isOptionDefinition() const
{
    return isOption() && wordIs(2, QLatin1String("code"));
}

// Splits a number of seconds into units, with 30 days to the first one, and leaves out units that
// are zero. Untranslated, 90061 gives "1 days 1 hours 1 minutes 1 seconds " with a blank at the
// end. Zero, a negative number or text that is no number gives an empty string.
QString DhcpdConfigStatement::timeText(const QString &seconds)
{
    const int total = seconds.toInt(nullptr, 10);
    QString out;
    if (total >= 2592000)
        out += QString::number(total / 2592000) + tr(" mounth ");
    int rest = total % 2592000;
    if (rest >= 86400)
        out += QString::number(rest / 86400) + tr(" days ");
    rest %= 86400;
    if (rest >= 3600)
        out += QString::number(rest / 3600) + tr(" hours ");
    rest %= 3600;
    if (rest >= 60)
        out += QString::number(rest / 60) + tr(" minutes ");
    rest %= 60;
    if (rest > 0)
        out += QString::number(rest) + tr(" seconds ");
    return out;
}
