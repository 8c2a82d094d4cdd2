#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <QVector>

#include <cstddef>
#include <functional>
#include <memory>

class DhcpdConfigDeclaration;
class DhcpdConfigInclude;

// One statement of dhcpd.conf: its words (keyword first), the declaration that
// contains it and its nesting level. Values stay text; the kind tests only look
// at the first two words and ignore case.
//
// A statement the reader found keeps no words of its own: they are read again,
// when asked, from the bytes of its file where its span says, since a large
// file holds millions of them. Only an edit gives a statement words of its own.
class DhcpdConfigStatement
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdConfigStatement)

public:
    struct Span;

    // A new statement with the given words.
    DhcpdConfigStatement(const QStringList &words, DhcpdConfigDeclaration *parent);
    // A statement read from the text `file` holds, its words where `span` says.
    DhcpdConfigStatement(DhcpdConfigDeclaration *parent, const DhcpdConfigDeclaration *file, const Span &span);
    virtual ~DhcpdConfigStatement();

    DhcpdConfigStatement(const DhcpdConfigStatement &) = delete;
    DhcpdConfigStatement &operator=(const DhcpdConfigStatement &) = delete;

    // A large file has millions of statements of two or three sizes: they
    // are cut from blocks of their own, without a heap header each.
    static void *operator new(std::size_t size);
    static void operator delete(void *statement, std::size_t size);

    virtual void removeChild(DhcpdConfigStatement *child) = 0;
    virtual bool removeChildren(int row, int count) = 0;
    virtual bool insertWords(int position, int count);
    virtual bool removeWords(int position, int count);
    virtual bool setWord(int index, const QString &value);
    virtual DhcpdConfigStatement *child(int row) const = 0;
    virtual int childCount() const = 0;
    virtual int row() const = 0;
    virtual QString text(int column) const = 0;
    virtual bool isParam() const = 0;
    virtual bool isDeclaration() const = 0;
    // The `include` statement whose file was followed; null for any other.
    virtual const DhcpdConfigInclude *asInclude() const { return nullptr; }
    virtual DhcpdConfigInclude *asInclude() { return nullptr; }

    DhcpdConfigDeclaration *parent() const { return parentDeclaration; }
    int level() const { return nestingLevel; }
    // A statement with fewer than two words holds an empty second one.
    QStringList words() const;
    QString word(int index) const;
    int wordCount() const;
    QString keyword() const { return word(0); }
    // The first word is not empty: a statement to be written.
    bool hasKeyword() const;
    // Calls `visit` with each word in turn until it returns false: a
    // statement may hold hundreds of thousands of words.
    void forEachWord(const std::function<bool(const QString &word)> &visit) const;
    bool isTopNode() const;
    QString indentation() const;
    QString joinedWords() const { return words().join(QLatin1Char(' ')); }
    QString serialize() const;

    // What the statement says, read from its words where the server finds
    // them; empty (0, false) where the statement lacks the words.
    // The name a host, shared network, class, key or zone declares: the word
    // after the keyword, quotes kept.
    QString name() const;
    // `subnet ADDRESS netmask NETMASK`; empty for any other statement.
    QString subnetAddress() const;
    QString subnetNetmask() const;
    // `range [dynamic-bootp] FIRST [LAST]`: a range of one address ends where
    // it starts. Empty for any other statement.
    QString rangeFirst() const;
    QString rangeLast() const;
    // A range that BOOTP clients get addresses from as well.
    bool isDynamicBootp() const;
    // The value follows `option NAME`, `hardware ethernet` or else the keyword.
    int valuePosition() const;
    // Its words without the blank padding a short statement may carry.
    QStringList valueWords() const;
    QString value() const { return valueWords().join(QLatin1Char(' ')); }
    // The items of a list value, split at commas and between words, so that
    // `option domain-name-servers a, b` and `a,b` both hold "a" and "b".
    QStringList valueItems() const;
    // The number of seconds a lease time gives; 0 for no number and for
    // other statements.
    int seconds() const;
    // `option NAME code N = TYPE`: the definition of an option, not its value.
    bool isOptionDefinition() const;

    bool isOption() const;
    bool isRouters() const;
    bool isDomainNameServers() const;
    bool isNtpServers() const;
    bool isDomainName() const;
    bool isMsClasslessStaticRoutes() const;
    bool isClasslessStaticRoutes() const;
    bool isHardwareEthernet() const;
    bool isLeaseTime() const;
    bool isDefaultLeaseTime() const;
    bool isMaxLeaseTime() const;
    bool isKey() const;
    bool isAlgorithm() const;
    bool isSecret() const;
    bool isPrimary() const;
    // `failover peer NAME { ... }`, and in it `primary;` or `secondary;`:
    // the role of this server, not a DNS server.
    bool isFailoverPeer() const;
    bool isFailoverRole() const;
    bool isSubnet() const;
    bool isSharedNetwork() const;
    bool isRange() const;
    bool isFixedAddress() const;
    bool isSubclass() const;
    bool isHost() const;
    bool isZone() const;
    bool isGroup() const;
    // The statements of dhcpd6.conf the edit operations know.
    bool isSubnet6() const;
    bool isRange6() const;
    bool isPrefix6() const;
    bool isFixedAddress6() const;
    bool isFixedPrefix6() const;
    // `host-identifier option dhcp6.client-id DUID`.
    bool isClientIdentifier() const;
    bool isPreferredLifetime() const;
    // `option NAME`, NAME compared as a keyword.
    bool isOptionNamed(QLatin1String name) const;
    bool isNameServers6() const { return isOptionNamed(QLatin1String("dhcp6.name-servers")); }
    bool isDomainSearch6() const { return isOptionNamed(QLatin1String("dhcp6.domain-search")); }
    bool isSntpServers6() const { return isOptionNamed(QLatin1String("dhcp6.sntp-servers")); }
    bool isInfoRefreshTime6() const { return isOptionNamed(QLatin1String("dhcp6.info-refresh-time")); }

    // Keyword comparison as the configuration file needs it: ASCII letters
    // only, so no Unicode folding turns a foreign word into a keyword.
    static bool sameKeyword(const QString &word, QLatin1String keyword);
    static bool sameKeyword(const QString &word, const QString &keyword);
    // Word `index` is `keyword` in that comparison, looked at where it is held.
    bool wordIs(int index, QLatin1String keyword) const;

    // "1 days 2 hours " for a number of seconds; empty for 0, negative or non-numbers.
    static QString timeText(const QString &seconds);

    // Where the reader found the statement in the bytes its top node keeps:
    // the blank lines and comments before it, its words, its terminator (";"
    // or "{") and the rest of that line up to and including the line end.
    // All -1 for a statement made by an edit.
    struct Span
    {
        int leading = -1;
        int words = -1;
        int terminator = -1;
        int end = -1;
    };
    const Span &span() const { return sourceSpan; }
    void setSpan(const Span &span) { sourceSpan = span; }
    bool fromFile() const { return sourceSpan.words >= 0 && readFrom; }
    // True when the words differ from those the reader found.
    bool wordsChanged() const;
    // The node holding the file this statement is written to: the top node
    // or an include; for an include the file that includes it. Null for a
    // node outside a tree.
    const DhcpdConfigDeclaration *file() const;
    // The bytes of that file (null for a node outside a tree).
    const QByteArray *sourceText() const;
    // The comment lines above the statement and the comment after it on its
    // line, without the "#" marks; empty when there are none.
    QString comment() const;

protected:
    // Position in the parent's params or declarations, kept by the parent so
    // that row() needs no search.
    int position = -1;
    int nestingLevel;

    // A label the tree shows for a kind of statement; `text` is marked for
    // translation in the context of the class that shows it.
    struct KindLabel
    {
        bool (DhcpdConfigStatement::*kind)() const;
        const char *text;
    };
    // The translated label of the first kind the statement is; null for none.
    template<int N> QString labelOf(const KindLabel (&labels)[N], const char *context) const
    {
        for (const KindLabel &label : labels) {
            if ((this->*label.kind)())
                return QCoreApplication::translate(context, label.text);
        }
        return QString();
    }

private:
    friend class DhcpdConfigDeclaration;

    // The words as read, as places in the file's bytes, up to word `last`
    // (all for -1), without the padding.
    struct Place
    {
        int from;
        int size;
    };
    // Where word `index` as read is; false when there is none.
    bool placeAsRead(int index, Place *place) const;
    QStringList wordsAsRead() const;
    QString wordAt(const Place &place) const;
    // From the first change on the statement holds its words itself; the
    // words as read stay in the file, so that words set back to what the
    // file held are written as the file spelled them.
    void ownWords();

    DhcpdConfigDeclaration *parentDeclaration;
    // The node whose bytes hold the words as read; null for a new statement.
    const DhcpdConfigDeclaration *readFrom = nullptr;
    std::unique_ptr<QStringList> ownedWords;
    Span sourceSpan;
};
