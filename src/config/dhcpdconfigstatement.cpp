#include "config/dhcpdconfigstatement.h"

#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigrenderer.h"

DhcpdConfigStatement::DhcpdConfigStatement(const QStringList &words, DhcpdConfigDeclaration *parent)
    : parentDeclaration(parent)
    , nestingLevel(parent ? parent->level() + 1 : -2)
    , wordList(words)
{
}

DhcpdConfigStatement::~DhcpdConfigStatement() = default;

void DhcpdConfigStatement::keepWordsAsRead()
{
    if (fromFile() && !wordsAsRead)
        wordsAsRead.reset(new QStringList(wordList));
}

bool DhcpdConfigStatement::insertWords(int position, int count)
{
    if (position < 0 || position > wordList.size())
        return false;
    keepWordsAsRead();
    for (int i = 0; i < count; ++i)
        wordList.insert(position, QString());
    return true;
}

bool DhcpdConfigStatement::removeWords(int position, int count)
{
    if (position < 0 || count < 0 || position + count > wordList.size())
        return false;
    keepWordsAsRead();
    wordList.erase(wordList.begin() + position, wordList.begin() + position + count);
    return true;
}

bool DhcpdConfigStatement::setWord(int index, const QString &value)
{
    if (index < 0 || index >= wordList.size())
        return false;
    keepWordsAsRead();
    wordList[index] = value;
    return true;
}

bool DhcpdConfigStatement::isTopNode() const
{
    return !parentDeclaration || nestingLevel < 0;
}

// Four blanks a level, made in one piece: a deep line has thousands.
QString DhcpdConfigStatement::indentation() const
{
    return QString(4 * qMax(nestingLevel, 0), QLatin1Char(' '));
}

const DhcpdConfigDeclaration *DhcpdConfigStatement::file() const
{
    if (nestingLevel == -1)
        return static_cast<const DhcpdConfigDeclaration *>(this);
    for (const DhcpdConfigDeclaration *node = parentDeclaration; node; node = node->parent()) {
        if (node->level() == -1 || node->asInclude())
            return node;
    }
    return nullptr;
}

const QString *DhcpdConfigStatement::sourceText() const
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
        if (hash >= 0 && hash < lineEnd)
            out << text.mid(hash + 1, lineEnd - hash - 1).trimmed();
        at = lineEnd + 1;
    }
}

} // namespace

QString DhcpdConfigStatement::comment() const
{
    const QString *text = fromFile() ? sourceText() : nullptr;
    if (!text)
        return QString();
    QStringList lines;
    appendComments(lines, text->mid(sourceSpan.leading, sourceSpan.words - sourceSpan.leading));
    appendComments(lines, text->mid(sourceSpan.terminator + 1, sourceSpan.end - sourceSpan.terminator - 1));
    return lines.join(QLatin1Char('\n'));
}

QString DhcpdConfigStatement::serialize() const
{
    return DhcpdConfigRenderer().render(this);
}

namespace {

ushort foldAscii(ushort c)
{
    return c >= 'A' && c <= 'Z' ? ushort(c + ('a' - 'A')) : c;
}

template<typename Keyword> bool equalIgnoringAsciiCase(const QString &word, const Keyword &keyword)
{
    if (word.size() != keyword.size())
        return false;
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

bool DhcpdConfigStatement::isOption() const
{
    return sameKeyword(word(0), QLatin1String("option"));
}
bool DhcpdConfigStatement::isRouters() const
{
    return isOption() && sameKeyword(word(1), QLatin1String("routers"));
}
bool DhcpdConfigStatement::isDomainNameServers() const
{
    return isOption() && sameKeyword(word(1), QLatin1String("domain-name-servers"));
}
bool DhcpdConfigStatement::isNtpServers() const
{
    return isOption() && sameKeyword(word(1), QLatin1String("ntp-servers"));
}
bool DhcpdConfigStatement::isDomainName() const
{
    return isOption() && sameKeyword(word(1), QLatin1String("domain-name"));
}
bool DhcpdConfigStatement::isMsClasslessStaticRoutes() const
{
    return isOption() && sameKeyword(word(1), QLatin1String("ms-classless-static-routes"));
}
bool DhcpdConfigStatement::isClasslessStaticRoutes() const
{
    return isOption() && sameKeyword(word(1), QLatin1String("classless-static-routes"));
}
bool DhcpdConfigStatement::isHardwareEthernet() const
{
    return sameKeyword(word(0), QLatin1String("hardware")) && sameKeyword(word(1), QLatin1String("ethernet"));
}

// Compared in place: a keyword may be megabytes long.
bool DhcpdConfigStatement::isLeaseTime() const
{
    const QString first = word(0);
    const QLatin1String needle("lease-time");
    for (int i = 0; i + needle.size() <= first.size(); ++i) {
        int matched = 0;
        while (matched < needle.size()
               && foldAscii(first.at(i + matched).unicode()) == foldAscii(QChar(needle.at(matched)).unicode()))
            ++matched;
        if (matched == needle.size())
            return true;
    }
    return false;
}

bool DhcpdConfigStatement::isDefaultLeaseTime() const
{
    return sameKeyword(word(0), QLatin1String("default-lease-time"));
}
bool DhcpdConfigStatement::isMaxLeaseTime() const
{
    return sameKeyword(word(0), QLatin1String("max-lease-time"));
}
bool DhcpdConfigStatement::isKey() const
{
    return sameKeyword(word(0), QLatin1String("key"));
}
bool DhcpdConfigStatement::isAlgorithm() const
{
    return sameKeyword(word(0), QLatin1String("algorithm"));
}
bool DhcpdConfigStatement::isSecret() const
{
    return sameKeyword(word(0), QLatin1String("secret"));
}
bool DhcpdConfigStatement::isPrimary() const
{
    return sameKeyword(word(0), QLatin1String("primary"));
}
bool DhcpdConfigStatement::isFailoverPeer() const
{
    return sameKeyword(word(0), QLatin1String("failover")) && sameKeyword(word(1), QLatin1String("peer"));
}
bool DhcpdConfigStatement::isFailoverRole() const
{
    const DhcpdConfigStatement *block = parentDeclaration;
    return (isPrimary() || sameKeyword(word(0), QLatin1String("secondary"))) && block && block->isFailoverPeer();
}
bool DhcpdConfigStatement::isSubnet() const
{
    return sameKeyword(word(0), QLatin1String("subnet"));
}
bool DhcpdConfigStatement::isSharedNetwork() const
{
    return sameKeyword(word(0), QLatin1String("shared-network"));
}
bool DhcpdConfigStatement::isRange() const
{
    return sameKeyword(word(0), QLatin1String("range"));
}
bool DhcpdConfigStatement::isFixedAddress() const
{
    return sameKeyword(word(0), QLatin1String("fixed-address"));
}
bool DhcpdConfigStatement::isSubclass() const
{
    return sameKeyword(word(0), QLatin1String("subclass"));
}
bool DhcpdConfigStatement::isHost() const
{
    return sameKeyword(word(0), QLatin1String("host"));
}
bool DhcpdConfigStatement::isZone() const
{
    return sameKeyword(word(0), QLatin1String("zone"));
}
bool DhcpdConfigStatement::isGroup() const
{
    return sameKeyword(word(0), QLatin1String("group"));
}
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

QString DhcpdConfigStatement::name() const
{
    const bool names =
        isHost() || isSharedNetwork() || isKey() || isZone() || sameKeyword(word(0), QLatin1String("class"));
    return names ? word(1) : QString();
}

QString DhcpdConfigStatement::subnetAddress() const
{
    return isSubnet() ? word(1) : QString();
}

QString DhcpdConfigStatement::subnetNetmask() const
{
    return isSubnet() && sameKeyword(word(2), QLatin1String("netmask")) ? word(3) : QString();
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
    QStringList out;
    for (int i = valuePosition(); i < wordList.size(); ++i) {
        if (!wordList.at(i).isEmpty())
            out.append(wordList.at(i));
    }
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
    return isLeaseTime() ? word(valuePosition()).toInt(nullptr, 10) : 0;
}

bool DhcpdConfigStatement::isOptionDefinition() const
{
    return isOption() && sameKeyword(word(2), QLatin1String("code"));
}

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
