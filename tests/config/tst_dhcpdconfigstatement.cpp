/*
 * Runs Qt Test cases against the nodes of a dhcpd configuration tree: what kind a statement is,
 * the labels and values it shows, edits to its words, the order of its children and its
 * destruction. The accessor test parses configuration text through the model and walks down to a
 * node by row numbers; the other tests build params and declarations by hand, often from words
 * joined with "|". A table-driven test takes its rows from the function of the same name with
 * _data added, which Qt Test calls first. A node passed to addParam or addDeclaration is created
 * with new and not deleted by the test, because it then belongs to its declaration.
 */
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigparam.h"
#include "configtestsupport.h"

#include <QtTest>

#include <memory>

using KindTest = bool (DhcpdConfigStatement::*)() const;

namespace {

// Pairs the name of a kind predicate with a pointer to it, so that kindTests can call them in a
// loop and look each name up in the row's list. A name used in a row but absent here is never
// looked up, and the row passes without checking it. A new predicate therefore needs an entry
// here, spelled exactly as in the rows.
const QVector<QPair<QString, KindTest>> &allKindTests()
{
    // Built on the first call and kept until the program ends, which is what makes returning a
    // reference valid. The pointers belong to the base class, so the same entry can be applied to
    // a param and to a declaration.
    static const QVector<QPair<QString, KindTest>> tests{
        {"isOption", &DhcpdConfigStatement::isOption},
        {"isRouters", &DhcpdConfigStatement::isRouters},
        {"isDomainNameServers", &DhcpdConfigStatement::isDomainNameServers},
        {"isNtpServers", &DhcpdConfigStatement::isNtpServers},
        {"isDomainName", &DhcpdConfigStatement::isDomainName},
        {"isMsClasslessStaticRoutes", &DhcpdConfigStatement::isMsClasslessStaticRoutes},
        {"isClasslessStaticRoutes", &DhcpdConfigStatement::isClasslessStaticRoutes},
        {"isHardwareEthernet", &DhcpdConfigStatement::isHardwareEthernet},
        {"isLeaseTime", &DhcpdConfigStatement::isLeaseTime},
        {"isDefaultLeaseTime", &DhcpdConfigStatement::isDefaultLeaseTime},
        {"isMaxLeaseTime", &DhcpdConfigStatement::isMaxLeaseTime},
        {"isKey", &DhcpdConfigStatement::isKey},
        {"isAlgorithm", &DhcpdConfigStatement::isAlgorithm},
        {"isSecret", &DhcpdConfigStatement::isSecret},
        {"isPrimary", &DhcpdConfigStatement::isPrimary},
        {"isSubnet", &DhcpdConfigStatement::isSubnet},
        {"isSharedNetwork", &DhcpdConfigStatement::isSharedNetwork},
        {"isRange", &DhcpdConfigStatement::isRange},
        {"isFixedAddress", &DhcpdConfigStatement::isFixedAddress},
        {"isSubclass", &DhcpdConfigStatement::isSubclass},
        {"isHost", &DhcpdConfigStatement::isHost},
        {"isZone", &DhcpdConfigStatement::isZone},
        {"isGroup", &DhcpdConfigStatement::isGroup},
    };
    return tests;
}

// Empty parts are kept: "group|" becomes the two words "group" and "", and an empty string becomes
// one empty word, not an empty list. Test rows use the trailing "|" to get a statement whose
// second word is empty. A word containing "|" itself cannot be written this way.
QStringList split(const QString &words)
{
    return words.split(QLatin1Char('|'));
}

// Gives the first word of each child in row order. With the distinct names that fill() hands out,
// comparing this list shows both which children are left and whether their order is intact.
QStringList wordsOf(const DhcpdConfigDeclaration &declaration)
{
    QStringList out;
    for (int row = 0; row < declaration.childCount(); ++row)
        out << declaration.child(row)->word(0);
    return out;
}

// p0 p1 … as params, then d0 d1 … as declarations, added in that order.
void fill(DhcpdConfigDeclaration *owner, int params, int declarations)
{
    // Each node gets its keyword and an empty second word. The owner passed to the constructor as
    // parent has to be the same object the node is added to, since rowsConsistent() compares
    // parent() with it.
    for (int i = 0; i < params; ++i)
        owner->addParam(new DhcpdConfigParam({QStringLiteral("p%1").arg(i), QString()}, owner));
    for (int i = 0; i < declarations; ++i)
        owner->addDeclaration(new DhcpdConfigDeclaration({QStringLiteral("d%1").arg(i), QString()}, owner));
}

// Checks both directions of the link between owner and child: the child found at a row must report
// that same row, and it must name this owner as its parent. An owner without children passes
// trivially, so callers also compare the child count or the remaining words.
bool rowsConsistent(const DhcpdConfigDeclaration &owner)
{
    for (int row = 0; row < owner.childCount(); ++row) {
        if (owner.child(row)->row() != row || owner.child(row)->parent() != &owner)
            return false;
    }
    return true;
}

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared here. A
// slot ending in _data is not run as a test but fills the table for the slot it is named after, so
// renaming one of the pair without the other leaves the test without its rows.
class TestDhcpdConfigStatement : public QObject
{
    Q_OBJECT

private slots:
    void kindTests_data();
    void kindTests();
    void wordOperations_data();
    void wordOperations();
    void paramText_data();
    void paramText();
    void labelsFollowTheBlock_data();
    void labelsFollowTheBlock();
    void declarationText_data();
    void declarationText();
    void timeText_data();
    void timeText();
    void accessors_data();
    void accessors();
    void childOrderAndLevels();
    void removeChildren_data();
    void removeChildren();
    void rowsStayRightAfterRemovals();
    void removeChildIgnoresForeignNode();
    void findFunctions();
    void deepTreeDestroysWithoutRecursion();
};

// The second column names every predicate that must be true for the words; all others in
// allKindTests() must be false. Rows for specific options list isOption as well, because the
// general predicate stays true next to the specific one.
void TestDhcpdConfigStatement::kindTests_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("holding");

    QTest::newRow("routers") << "option|routers|10.0.0.1" << QStringList{"isOption", "isRouters"};
    QTest::newRow("routers in capitals") << "OPTION|Routers|10.0.0.1" << QStringList{"isOption", "isRouters"};
    QTest::newRow("dns") << "option|domain-name-servers|a" << QStringList{"isOption", "isDomainNameServers"};
    QTest::newRow("ntp") << "Option|NTP-servers|a" << QStringList{"isOption", "isNtpServers"};
    QTest::newRow("domain name") << "option|domain-name|\"a.org\"" << QStringList{"isOption", "isDomainName"};
    QTest::newRow("ms routes") << "option|ms-classless-static-routes|1"
                               << QStringList{"isOption", "isMsClasslessStaticRoutes"};
    QTest::newRow("routes") << "option|classless-static-routes|1" << QStringList{"isOption", "isClasslessStaticRoutes"};
    QTest::newRow("option alone") << "option" << QStringList{"isOption"};
    QTest::newRow("other option") << "option|domain-search|a" << QStringList{"isOption"};
    // The option name counts only behind the word "option"; as a keyword of its own it makes
    // neither isRouters nor isOption true.
    QTest::newRow("routers without option") << "routers|10.0.0.1" << QStringList{};
    QTest::newRow("hardware") << "HARDWARE|Ethernet|00:11:22:33:44:55" << QStringList{"isHardwareEthernet"};
    QTest::newRow("hardware token-ring") << "hardware|token-ring|00:11" << QStringList{};
    QTest::newRow("default lease") << "default-lease-time|600" << QStringList{"isLeaseTime", "isDefaultLeaseTime"};
    QTest::newRow("max lease") << "Max-Lease-Time|600" << QStringList{"isLeaseTime", "isMaxLeaseTime"};
    QTest::newRow("min lease") << "min-lease-time|5" << QStringList{"isLeaseTime"};
    // isLeaseTime looks for "lease-time" anywhere in the keyword and ignores case, so this word
    // matches although it begins and ends with something else. The default and max predicates stay
    // false here, as they do for "min-lease-time".
    QTest::newRow("lease time inside a word") << "dynamic-bootp-LEASE-TIME-x|5" << QStringList{"isLeaseTime"};
    QTest::newRow("lease alone") << "lease|5" << QStringList{};
    QTest::newRow("key") << "key|k" << QStringList{"isKey"};
    QTest::newRow("algorithm") << "algorithm|hmac-md5" << QStringList{"isAlgorithm"};
    QTest::newRow("secret") << "SECRET|x" << QStringList{"isSecret"};
    QTest::newRow("primary") << "primary|127.0.0.1" << QStringList{"isPrimary"};
    QTest::newRow("subnet") << "Subnet|10.0.0.0|netmask|255.0.0.0" << QStringList{"isSubnet"};
    QTest::newRow("shared network") << "shared-network|n" << QStringList{"isSharedNetwork"};
    QTest::newRow("range") << "RANGE|1|2" << QStringList{"isRange"};
    // Kinds are decided by the first word, so a keyword in second place has no effect. The
    // "subnets" row below sets the other limit: the keyword has to match as a whole, not as a
    // prefix.
    QTest::newRow("range as second word") << "foo|range" << QStringList{};
    QTest::newRow("fixed address") << "fixed-address|10.0.0.1" << QStringList{"isFixedAddress"};
    QTest::newRow("subclass") << "subclass|\"c\"|1" << QStringList{"isSubclass"};
    QTest::newRow("host") << "host|pc" << QStringList{"isHost"};
    QTest::newRow("zone") << "zone|example.org." << QStringList{"isZone"};
    QTest::newRow("group") << "group|" << QStringList{"isGroup"};
    QTest::newRow("keyword with suffix") << "subnets|x" << QStringList{};
    QTest::newRow("no words") << "" << QStringList{};
    // Unicode case folding would turn these into keywords; the file's keywords are ASCII.
    QTest::newRow("long s") << QString::fromUtf8("\u017Fubnet|x") << QStringList{};
    // U+212A lowercases to a plain "k", so a Unicode-aware comparison would take this word for
    // "key".
    QTest::newRow("kelvin sign") << QString::fromUtf8("\u212Aey|x") << QStringList{};
}

// Applies every predicate to a param and to a declaration made of the same words, so the answer
// must depend on the words and not on the type of node. Since the expected value is computed for
// each predicate, a row fails on a predicate that wrongly holds just as on one that wrongly does
// not.
void TestDhcpdConfigStatement::kindTests()
{
    QFETCH(QString, words);
    QFETCH(QStringList, holding);
    // split() would turn the empty string into one empty word; the "no words" row needs a
    // statement with no words at all, where a predicate must not reach for word 0.
    const QStringList list = words.isEmpty() ? QStringList() : split(words);
    const DhcpdConfigParam param(list, nullptr);
    const DhcpdConfigDeclaration declaration(list, nullptr);
    for (const auto &test : allKindTests()) {
        const bool expected = holding.contains(test.first);
        // The outer parentheses are required, because a call binds tighter than the .* operator.
        // The message names the predicate, which the row name alone would not reveal.
        QVERIFY2((param.*test.second)() == expected, qPrintable(test.first));
        QVERIFY2((declaration.*test.second)() == expected, qPrintable(test.first));
    }
}

// Starting from the words a and b, each row gives an operation, its arguments, the returned
// success and the words afterwards. A refused operation must leave the words as they were. The
// "set" rows do not use count and carry 0 there.
void TestDhcpdConfigStatement::wordOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("expected");

    const QStringList start{"a", "b"};
    QTest::newRow("insert past the end") << "insert" << 5 << 1 << false << start;
    QTest::newRow("insert before start") << "insert" << -1 << 1 << false << start;
    // Position 2 equals the word count and is still valid for inserting, meaning append; position
    // 5 is refused. New words are empty strings.
    QTest::newRow("insert appends") << "insert" << 2 << 1 << true << QStringList{"a", "b", ""};
    QTest::newRow("insert two in front") << "insert" << 0 << 2 << true << QStringList{"", "", "a", "b"};
    QTest::newRow("insert none") << "insert" << 1 << 0 << true << start;
    // A count of zero or less inserts nothing but still counts as success. This differs from
    // removeChildren(), which returns false for a negative count.
    QTest::newRow("insert negative count") << "insert" << 1 << -3 << true << start;
    QTest::newRow("remove last") << "remove" << 1 << 1 << true << QStringList{"a"};
    QTest::newRow("remove all") << "remove" << 0 << 2 << true << QStringList{};
    // The range has to fit completely: from position 1 only one word is left, so asking for two
    // removes nothing instead of removing what is there.
    QTest::newRow("remove too many") << "remove" << 1 << 2 << false << start;
    QTest::newRow("remove before start") << "remove" << -1 << 1 << false << start;
    // Removing zero words at the position just behind the last one is allowed, the same upper
    // limit that insertion has.
    QTest::newRow("remove none at end") << "remove" << 2 << 0 << true << start;
    QTest::newRow("set second") << "set" << 1 << 0 << true << QStringList{"a", "x"};
    QTest::newRow("set past the end") << "set" << 2 << 0 << false << start;
    QTest::newRow("set before start") << "set" << -1 << 0 << false << start;
}

// Runs the row's operation through a base class pointer on a param and on a declaration, which
// must behave alike. Afterwards the word list, the word count and reads just outside both ends are
// compared, the latter having to give an empty string.
void TestDhcpdConfigStatement::wordOperations()
{
    QFETCH(QString, operation);
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(QStringList, expected);

    DhcpdConfigParam param({"a", "b"}, nullptr);
    DhcpdConfigDeclaration declaration({"a", "b"}, nullptr);
    // Both casts are needed: the list in the loop has no declared type, so its elements must
    // already share one for it to be deduced.
    for (DhcpdConfigStatement *node :
         {static_cast<DhcpdConfigStatement *>(&param), static_cast<DhcpdConfigStatement *>(&declaration)}) {
        bool done = false;
        if (operation == "insert")
            done = node->insertWords(position, count);
        else if (operation == "remove")
            done = node->removeWords(position, count);
        else
            done = node->setWord(position, "x");
        QCOMPARE(done, result);
        QCOMPARE(node->words(), expected);
        QCOMPARE(node->wordCount(), expected.size());
        QCOMPARE(node->word(-1), QString());
        QCOMPARE(node->word(expected.size()), QString());
    }
}

// Each row holds the words of a param and the texts of its two columns, label first. Known
// statements get a readable label regardless of case; other options are labelled with the option
// name and other statements with their keyword.
void TestDhcpdConfigStatement::paramText_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    // The trailing "|" supplies an empty second word, so the value column is empty. Compare the
    // "single word" row, where no second word exists.
    QTest::newRow("one-word statement") << "authoritative|"
                                        << "authoritative"
                                        << "";
    QTest::newRow("dns servers") << "option|domain-name-servers|10.0.0.1,|10.0.0.2"
                                 << "DNS servers"
                                 << "10.0.0.1, 10.0.0.2";
    QTest::newRow("gateways in capitals") << "OPTION|Routers|10.0.0.1"
                                          << "Gateways"
                                          << "10.0.0.1";
    QTest::newRow("domain name") << "option|domain-name|\"a.org\""
                                 << "Domain name"
                                 << "\"a.org\"";
    QTest::newRow("ntp") << "option|ntp-servers|10.0.0.3"
                         << "NTP servers"
                         << "10.0.0.3";
    // The words behind the option name are joined with single blanks, and commas stay attached to
    // the word they were in. The value column is text for display; splitting at commas is what
    // valueItems() does.
    QTest::newRow("ms routes") << "option|ms-classless-static-routes|24,|10,0,0,0,|10,0,0,1"
                               << "Static route MS"
                               << "24, 10,0,0,0, 10,0,0,1";
    QTest::newRow("routes") << "option|classless-static-routes|24"
                            << "Static route"
                            << "24";
    QTest::newRow("other option") << "option|domain-search|\"a.org\",|\"b.org\""
                                  << "domain-search"
                                  << "\"a.org\", \"b.org\"";
    // With nothing behind the option name, the value falls back to the last word there is, so
    // "foo" shows up in both columns.
    QTest::newRow("option without value") << "option|foo"
                                          << "foo"
                                          << "foo";
    QTest::newRow("mac") << "hardware|ethernet|00:11:22:33:44:55"
                         << "MAC address"
                         << "00:11:22:33:44:55";
    QTest::newRow("max lease") << "max-lease-time|7200"
                               << "Max lease time"
                               << "2 hours ";
    QTest::newRow("default lease") << "default-lease-time|600"
                                   << "Default lease time"
                                   << "10 minutes ";
    // The value is formatted as a time because the keyword contains "lease-time", yet there is no
    // label of its own for it, so the keyword is shown unchanged. 90061 is 86400 + 3600 + 60 + 1,
    // one of each unit.
    QTest::newRow("min lease") << "min-lease-time|90061"
                               << "min-lease-time"
                               << "1 days 1 hours 1 minutes 1 seconds ";
    QTest::newRow("key") << "key|rndc-key"
                         << "Key"
                         << "rndc-key";
    QTest::newRow("algorithm") << "algorithm|hmac-sha256"
                               << "Key generation algorithm"
                               << "hmac-sha256";
    QTest::newRow("secret") << "secret|\"c2VjcmV0\""
                            << "Generated secret"
                            << "\"c2VjcmV0\"";
    QTest::newRow("primary") << "primary|127.0.0.1"
                             << "Master DNS Server"
                             << "127.0.0.1";
    QTest::newRow("plain") << "ddns-update-style|none"
                           << "ddns-update-style"
                           << "none";
    QTest::newRow("several values") << "filename|\"a|b\""
                                    << "filename"
                                    << "\"a b\"";
    // A statement of one word shows that word as label and as value; adding an empty second word
    // would make the value empty.
    QTest::newRow("single word") << "x"
                                 << "x"
                                 << "x";
}

// Columns 0 and 1 are prepared texts. From column 2 on, text() returns the raw word with that
// index, so column 7, beyond the words of every row here, gives an empty string.
void TestDhcpdConfigStatement::paramText()
{
    QFETCH(QString, words);
    QFETCH(QString, name);
    QFETCH(QString, value);
    const DhcpdConfigParam param(split(words), nullptr);
    QCOMPARE(param.text(0), name);
    QCOMPARE(param.text(1), value);
    QCOMPARE(param.text(2), param.word(2));
    QCOMPARE(param.text(7), QString());
}

// The same param words can need different labels depending on the declaration around them. Rows
// therefore give the enclosing block as well, and the param is looked at as its child.
void TestDhcpdConfigStatement::labelsFollowTheBlock_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("failover primary") << "failover|peer|\"dhcp\""
                                      << "primary|"
                                      << "Role of this server"
                                      << "primary";
    // The block is recognised as failover peer whatever the case of its words. In it, primary and
    // secondary are roles, so the value column shows the keyword itself instead of the empty
    // second word.
    QTest::newRow("failover secondary") << "FAILOVER|Peer|\"dhcp\""
                                        << "secondary|"
                                        << "Role of this server"
                                        << "secondary";
    QTest::newRow("failover address") << "failover|peer|\"dhcp\""
                                      << "address|10.0.0.1"
                                      << "address"
                                      << "10.0.0.1";
    QTest::newRow("zone primary") << "zone|example.org."
                                  << "primary|127.0.0.1"
                                  << "Master DNS Server"
                                  << "127.0.0.1";
    // The first word alone is not enough: without "peer" as second word the block does not count
    // as a failover peer, and "primary" keeps the label and the empty value it has elsewhere.
    QTest::newRow("failover without peer") << "failover|\"dhcp\""
                                           << "primary|"
                                           << "Master DNS Server"
                                           << "";
    QTest::newRow("secondary elsewhere") << "subnet|10.0.0.0|netmask|255.0.0.0"
                                         << "secondary|"
                                         << "secondary"
                                         << "";
}

// The param is given its parent in the constructor and is also added to that declaration, because
// its label depends on the parent's words. The declaration lives on the stack and owns the param
// from addParam on.
void TestDhcpdConfigStatement::labelsFollowTheBlock()
{
    QFETCH(QString, block);
    QFETCH(QString, words);
    QFETCH(QString, name);
    QFETCH(QString, value);
    DhcpdConfigDeclaration declaration(split(block), nullptr);
    auto *param = new DhcpdConfigParam(split(words), &declaration);
    declaration.addParam(param);
    QCOMPARE(param->text(0), name);
    QCOMPARE(param->text(1), value);
}

// Declarations have labels of their own, so the same words can read differently than on a param:
// "key|rndc-key" is labelled "Key information" here and "Key" in paramText_data().
void TestDhcpdConfigStatement::declarationText_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("subnet") << "subnet|10.0.0.0|netmask|255.255.255.0"
                            << "Subnet"
                            << "10.0.0.0 / 255.255.255.0";
    QTest::newRow("shared network") << "shared-network|\"my|net\""
                                    << "Shared network"
                                    << "\"my net\"";
    QTest::newRow("host") << "HOST|pc1"
                          << "Host"
                          << "pc1";
    QTest::newRow("range") << "range|10.0.0.10|10.0.0.20"
                           << "Range"
                           << "10.0.0.10 - 10.0.0.20";
    // The leading "dynamic-bootp" stays in front of the value and is not taken for the first
    // address; the dash goes between the two addresses behind it.
    QTest::newRow("dynamic range") << "range|dynamic-bootp|10.0.0.10|10.0.0.20"
                                   << "Range"
                                   << "dynamic-bootp 10.0.0.10 - 10.0.0.20";
    // A range with one address starts and ends there, so the address is shown on both sides of the
    // dash. rangeFirst() and rangeLast() follow the same rule in the accessor rows.
    QTest::newRow("range of one address") << "range|10.0.0.10"
                                          << "Range"
                                          << "10.0.0.10 - 10.0.0.10";
    QTest::newRow("fixed address") << "fixed-address|10.0.0.5"
                                   << "Fixed address"
                                   << "10.0.0.5";
    QTest::newRow("key") << "key|rndc-key"
                         << "Key information"
                         << "rndc-key";
    QTest::newRow("zone") << "zone|example.org."
                          << "Zone served by DNS server"
                          << "example.org.";
    QTest::newRow("group") << "group|"
                           << "Group"
                           << "";
    QTest::newRow("pool") << "pool|"
                          << "pool"
                          << "";
    QTest::newRow("class") << "class|\"foo\""
                           << "class"
                           << "\"foo\"";
    QTest::newRow("if") << "if|option|foo|=|\"x\""
                        << "if"
                        << "option foo = \"x\"";
    QTest::newRow("single word") << "x"
                                 << "x"
                                 << "x";
}

// As with params, columns behind the second return the raw word with that index. For a subnet,
// text(3) is the netmask; for rows with fewer than four words both sides are empty.
void TestDhcpdConfigStatement::declarationText()
{
    QFETCH(QString, words);
    QFETCH(QString, name);
    QFETCH(QString, value);
    const DhcpdConfigDeclaration declaration(split(words), nullptr);
    QCOMPARE(declaration.text(0), name);
    QCOMPARE(declaration.text(1), value);
    QCOMPARE(declaration.text(3), declaration.word(3));
}

// Units that come out as zero are skipped, and every unit printed ends with a blank, the last one
// too. The texts are compared exactly, so the unit names have to match letter for letter, without
// a singular form.
void TestDhcpdConfigStatement::timeText_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("600") << "600"
                         << "10 minutes ";
    QTest::newRow("a day") << "86400"
                           << "1 days ";
    QTest::newRow("every unit once") << "90061"
                                     << "1 days 1 hours 1 minutes 1 seconds ";
    // A month counts as 30 days: 30 * 86400 = 2592000. One day more, 2678400, gives a month and a
    // day.
    QTest::newRow("thirty days") << "2592000"
                                 << "1 mounth ";
    QTest::newRow("thirty-one days") << "2678400"
                                     << "1 mounth 1 days ";
    // 5184061 is 2 * 2592000 + 61. The remaining 61 seconds contain no full day or hour, so the
    // text goes from months straight to minutes.
    QTest::newRow("months and seconds") << "5184061"
                                        << "2 mounth 1 minutes 1 seconds ";
    QTest::newRow("seconds only") << "59"
                                  << "59 seconds ";
    QTest::newRow("an hour") << "3600"
                             << "1 hours ";
    // Zero has no unit to print and yields an empty text, which makes it look the same as a
    // negative number, a non-number or an empty string.
    QTest::newRow("zero") << "0"
                          << "";
    QTest::newRow("negative") << "-600"
                              << "";
    QTest::newRow("not a number") << "abc"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

// Checks the static function directly and then through the value column of a lease time param, so
// both ways have to produce the same text.
void TestDhcpdConfigStatement::timeText()
{
    QFETCH(QString, seconds);
    QFETCH(QString, text);
    QCOMPARE(DhcpdConfigStatement::timeText(seconds), text);
    const DhcpdConfigParam param({"default-lease-time", seconds}, nullptr);
    QCOMPARE(param.text(1), text);
}

// Each row parses a piece of configuration, picks one node by its path and lists the accessors
// that must return something. An accessor missing from the list must be empty, zero or false, so
// rows also check that, for instance, a subnet has no name().
void TestDhcpdConfigStatement::accessors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path"); // rows from the top node, "/"-separated
    QTest::addColumn<QStringList>("expected"); // every accessor that is not empty, 0 or false

    const QString host = "host pc1 {\n  hardware ethernet 00:11:22:33:44:55;\n  fixed-address 10.0.0.5, 10.0.0.6;\n}\n";
    const QString subnet = "subnet 10.0.0.0 netmask 255.255.255.0 {\n  %1\n}\n";
    QTest::newRow("host") << host << "0" << QStringList{"name=pc1", "value=pc1", "items=pc1"};
    QTest::newRow("hardware ethernet") << host << "0/0"
                                       << QStringList{"value=00:11:22:33:44:55", "items=00:11:22:33:44:55"};
    // value() keeps the text with its comma, while valueItems() splits at commas and blanks and
    // drops the separators. The items are joined with "|" in the expected string to keep them
    // apart.
    QTest::newRow("fixed address with two addresses")
        << host << "0/1" << QStringList{"value=10.0.0.5, 10.0.0.6", "items=10.0.0.5|10.0.0.6"};
    // "ethernet" belongs to the statement's kind and is not part of the value, so without an
    // address behind it nothing is left to show.
    QTest::newRow("hardware ethernet without address") << "host a { hardware ethernet; }"
                                                       << "0/0" << QStringList{};
    QTest::newRow("fixed address without address") << "host a { fixed-address; }"
                                                   << "0/0" << QStringList{};
    QTest::newRow("quoted shared network name with blanks")
        << "shared-network \"my net\" {\n}\n"
        << "0" << QStringList{"name=\"my net\"", "value=\"my net\"", "items=\"my net\""};
    QTest::newRow("class") << "class \"phones\" { match hardware; }"
                           << "0" << QStringList{"name=\"phones\"", "value=\"phones\"", "items=\"phones\""};
    QTest::newRow("key") << "key rndc-key { algorithm hmac-md5; }"
                         << "0" << QStringList{"name=rndc-key", "value=rndc-key", "items=rndc-key"};
    QTest::newRow("subnet") << subnet.arg("") << "0"
                            << QStringList{"subnetAddress=10.0.0.0", "subnetNetmask=255.255.255.0",
                                           "value=10.0.0.0 netmask 255.255.255.0",
                                           "items=10.0.0.0|netmask|255.255.255.0"};
    QTest::newRow("subnet without netmask")
        << "subnet 10.0.0.0 {\n}\n"
        << "0" << QStringList{"subnetAddress=10.0.0.0", "value=10.0.0.0", "items=10.0.0.0"};
    // The mask is recognised by the word "netmask" in front of it, not by its position. Without
    // that word subnetNetmask() stays empty, though the address and the plain value are still
    // available.
    QTest::newRow("subnet with a mask but no keyword for it")
        << "subnet 10.0.0.0 255.255.255.0 {\n}\n"
        << "0" << QStringList{"subnetAddress=10.0.0.0", "value=10.0.0.0 255.255.255.0", "items=10.0.0.0|255.255.255.0"};
    QTest::newRow("subnet without words") << "subnet {\n}\n"
                                          << "0" << QStringList{};
    QTest::newRow("range") << subnet.arg("range 10.0.0.10 10.0.0.20;") << "0/0"
                           << QStringList{"rangeFirst=10.0.0.10", "rangeLast=10.0.0.20", "value=10.0.0.10 10.0.0.20",
                                          "items=10.0.0.10|10.0.0.20"};
    QTest::newRow("range for BOOTP clients")
        << subnet.arg("range dynamic-bootp 10.0.0.10 10.0.0.20;") << "0/0"
        << QStringList{"bootp", "rangeFirst=10.0.0.10", "rangeLast=10.0.0.20",
                       "value=dynamic-bootp 10.0.0.10 10.0.0.20", "items=dynamic-bootp|10.0.0.10|10.0.0.20"};
    QTest::newRow("range of one address")
        << subnet.arg("range 10.0.0.7;") << "0/0"
        << QStringList{"rangeFirst=10.0.0.7", "rangeLast=10.0.0.7", "value=10.0.0.7", "items=10.0.0.7"};
    QTest::newRow("BOOTP range of one address")
        << subnet.arg("RANGE Dynamic-BOOTP 10.0.0.7;") << "0/0"
        << QStringList{"bootp", "rangeFirst=10.0.0.7", "rangeLast=10.0.0.7", "value=Dynamic-BOOTP 10.0.0.7",
                       "items=Dynamic-BOOTP|10.0.0.7"};
    // "dynamic-bootp" is not an address, so both ends of the range are empty even though the value
    // has a word.
    QTest::newRow("BOOTP range without addresses")
        << subnet.arg("range dynamic-bootp;") << "0/0"
        << QStringList{"bootp", "value=dynamic-bootp", "items=dynamic-bootp"};
    QTest::newRow("range without words") << subnet.arg("range;") << "0/0" << QStringList{};
    QTest::newRow("dns servers") << "option domain-name-servers 10.0.0.2, 10.0.0.3;"
                                 << "0" << QStringList{"value=10.0.0.2, 10.0.0.3", "items=10.0.0.2|10.0.0.3"};
    // A comma separates items whether blanks stand before it, behind it, on both sides or not at
    // all, and none of these forms produces an empty item. The value keeps the spacing as written.
    QTest::newRow("dns servers, commas spaced every way")
        << "option domain-name-servers 10.0.0.2,10.0.0.3 , 10.0.0.4 ,10.0.0.5;"
        << "0"
        << QStringList{"value=10.0.0.2,10.0.0.3 , 10.0.0.4 ,10.0.0.5", "items=10.0.0.2|10.0.0.3|10.0.0.4|10.0.0.5"};
    QTest::newRow("routers in capitals") << "OPTION Routers 10.0.0.1;"
                                         << "0" << QStringList{"value=10.0.0.1", "items=10.0.0.1"};
    QTest::newRow("routers without value") << "option routers;"
                                           << "0" << QStringList{};
    QTest::newRow("option alone") << "option;"
                                  << "0" << QStringList{};
    QTest::newRow("domain name") << "option domain-name \"example.org\";"
                                 << "0" << QStringList{"value=\"example.org\"", "items=\"example.org\""};
    // Quoted text is one item with its quotes, and the two blanks inside it survive both parsing
    // and joining.
    QTest::newRow("quoted value with blanks") << "option domain-name \"my  example\";"
                                              << "0" << QStringList{"value=\"my  example\"", "items=\"my  example\""};
    QTest::newRow("lease time") << "default-lease-time 600;"
                                << "0" << QStringList{"value=600", "items=600", "seconds=600"};
    QTest::newRow("lease time without value") << "max-lease-time;"
                                              << "0" << QStringList{};
    // Text that is not a number gives seconds() of 0, which the test does not list. The next row
    // is the opposite case: a valid number, but the keyword is no lease time, so seconds() is 0
    // again.
    QTest::newRow("lease time that is no number") << "max-lease-time soon;"
                                                  << "0" << QStringList{"value=soon", "items=soon"};
    QTest::newRow("number that is no lease time") << "min-secs 5;"
                                                  << "0" << QStringList{"value=5", "items=5"};
    // The word "code" behind the option name marks a definition of the option's format, not a
    // value for it. Code that reads routes has to ask isOptionDefinition() first, because value()
    // and valueItems() return the words of a definition just as they would a route.
    QTest::newRow("route option definition")
        << "option classless-static-routes code 121 = array of unsigned integer 8;"
        << "0"
        << QStringList{"definition", "value=code 121 = array of unsigned integer 8",
                       "items=code|121|=|array|of|unsigned|integer|8"};
    QTest::newRow("definition in capitals")
        << "option foo CODE 250 = text;"
        << "0" << QStringList{"definition", "value=CODE 250 = text", "items=CODE|250|=|text"};
    QTest::newRow("route value") << "option ms-classless-static-routes 24, 10,0,0, 10,0,0,1;"
                                 << "0" << QStringList{"value=24, 10,0,0, 10,0,0,1", "items=24|10|0|0|10|0|0|1"};
    // isDynamicBootp() needs a range statement; a keyword that merely starts with the same text
    // must not trigger it.
    QTest::newRow("BOOTP keyword that is no range") << "dynamic-bootp-lease-length 600;"
                                                    << "0" << QStringList{"value=600", "items=600"};
    QTest::newRow("one-word statement") << "authoritative;"
                                        << "0" << QStringList{};
}

// Collects what the accessors return for the node at the end of the path and compares it with the
// row's list. An accessor added to the statement class needs a line here, or no row will notice
// its result.
void TestDhcpdConfigStatement::accessors()
{
    QFETCH(QString, text);
    QFETCH(QString, path);
    QFETCH(QStringList, expected);

    DhcpdConfigModel model({"Topology", "Value"});
    model.parse(text);
    // The walk starts at the model's first top-level row, and the path counts children from there:
    // "0/1" is the second child of the first statement parsed. A row that does not exist leaves
    // the pointer null, so the test fails at QVERIFY instead of crashing.
    const DhcpdConfigStatement *node = model.statement(model.index(0, 0));
    for (const QString &row : path.split('/'))
        node = node ? node->child(row.toInt()) : nullptr;
    QVERIFY(node);

    QStringList shown;
    // Empty values are left out, which is why the rows can stay short and list just what is
    // present.
    const auto show = [&shown](const char *accessor, const QString &value) {
        if (!value.isEmpty())
            shown << QString::fromLatin1(accessor) + '=' + value;
    };
    show("name", node->name());
    show("subnetAddress", node->subnetAddress());
    show("subnetNetmask", node->subnetNetmask());
    show("rangeFirst", node->rangeFirst());
    show("rangeLast", node->rangeLast());
    show("value", node->value());
    show("items", node->valueItems().join('|'));
    if (node->seconds() != 0)
        show("seconds", QString::number(node->seconds()));
    if (node->isOptionDefinition())
        shown << "definition";
    if (node->isDynamicBootp())
        shown << "bootp";
    // Holds for every row: value() is always the value words joined by single blanks.
    QCOMPARE(node->value(), node->valueWords().join(' '));
    // Both lists are sorted, so neither the order of the calls above nor that of the names in a
    // row matters.
    shown.sort();
    expected.sort();
    QCOMPARE(shown, expected);
}

// Builds a small tree by hand and checks child order, out-of-range access, levels and indentation.
// The two outer nodes stand for the root and the "All network" node, below which the actual
// statements start.
void TestDhcpdConfigStatement::childOrderAndLevels()
{
    DhcpdConfigDeclaration root({"Topology", "Value"}, nullptr);
    auto *top = root.addDeclaration(new DhcpdConfigDeclaration({"All network", ""}, &root));
    auto *subnet = top->addDeclaration(new DhcpdConfigDeclaration(split("subnet|10.0.0.0|netmask|255.255.255.0"), top));
    subnet->addParam(new DhcpdConfigParam(split("option|routers|10.0.0.1"), subnet));
    auto *range = subnet->addDeclaration(new DhcpdConfigDeclaration(split("range|10.0.0.10|10.0.0.20"), subnet));
    // Added after the range but found before it: params occupy the first rows and declarations
    // follow, whatever the order of the calls. The range therefore moves from row 1 to row 2 here.
    subnet->addParam(new DhcpdConfigParam(split("default-lease-time|600"), subnet));

    QCOMPARE(subnet->childCount(), 3);
    QCOMPARE(subnet->child(0)->keyword(), QString("option"));
    QCOMPARE(subnet->child(1)->keyword(), QString("default-lease-time"));
    QCOMPARE(subnet->child(2), range);
    QCOMPARE(range->row(), 2);
    QCOMPARE(subnet->child(1)->row(), 1);
    QCOMPARE(subnet->child(3), nullptr);
    QCOMPARE(subnet->child(-1), nullptr);
    QCOMPARE(range->child(0), nullptr);
    QCOMPARE(subnet->child(0)->child(0), nullptr);
    QCOMPARE(subnet->child(0)->childCount(), 0);
    // A param can have no children, so it refuses even an empty removal, which a declaration
    // accepts.
    QVERIFY(!subnet->child(0)->removeChildren(0, 0));

    // Levels count up from -2 at a node without parent, so that statements directly below the
    // second node are at level 0 and get no indentation. Each level above 0 adds indentation; the
    // range at level 1 has four blanks.
    QCOMPARE(root.level(), -2);
    QCOMPARE(top->level(), -1);
    QCOMPARE(subnet->level(), 0);
    QCOMPARE(range->level(), 1);
    QCOMPARE(root.row(), 0);
    QVERIFY(root.isTopNode());
    QVERIFY(top->isTopNode());
    QVERIFY(!subnet->isTopNode());
    QCOMPARE(subnet->indentation(), QString());
    QCOMPARE(range->indentation(), QString("    "));
    QCOMPARE(top->indentation(), QString());
    QCOMPARE(range->parent(), subnet);
    QCOMPARE(root.parent(), nullptr);
}

// Row and count refer to the joint numbering of params and declarations. A range that does not fit
// or has a negative part returns false and removes nothing; a count of 0 succeeds.
void TestDhcpdConfigStatement::removeChildren_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("remaining");

    const QStringList all{"p0", "p1", "d0", "d1"};
    QTest::newRow("past the end") << 1 << 5 << false << all;
    QTest::newRow("negative row") << -1 << 1 << false << all;
    QTest::newRow("negative count") << 1 << -1 << false << all;
    QTest::newRow("nothing") << 0 << 0 << true << all;
    // Rows 1 and 2 are p1 and d0, so a single call has to take the last param and the first
    // declaration.
    QTest::newRow("across params and declarations") << 1 << 2 << true << QStringList{"p0", "d1"};
    QTest::newRow("everything") << 0 << 4 << true << QStringList{};
    QTest::newRow("last declaration") << 3 << 1 << true << QStringList{"p0", "p1", "d0"};
    QTest::newRow("declarations only") << 2 << 2 << true << QStringList{"p0", "p1"};
    QTest::newRow("params only") << 0 << 2 << true << QStringList{"d0", "d1"};
}

void TestDhcpdConfigStatement::removeChildren()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(QStringList, remaining);

    DhcpdConfigDeclaration owner({"group", ""}, nullptr);
    fill(&owner, 2, 2);
    QCOMPARE(owner.removeChildren(row, count), result);
    QCOMPARE(wordsOf(owner), remaining);
    QVERIFY(rowsConsistent(owner));
}

// Removes children at the ends, near the border between the two lists and across it, checking
// after each step that every remaining child still reports its true row. Any row number stored in
// a child has to be corrected after such a change.
void TestDhcpdConfigStatement::rowsStayRightAfterRemovals()
{
    DhcpdConfigDeclaration owner({"subnet", ""}, nullptr);
    fill(&owner, 3000, 3000);
    QVERIFY(rowsConsistent(owner));

    owner.removeChild(owner.child(0));
    QVERIFY(rowsConsistent(owner));
    owner.removeChild(owner.child(owner.childCount() - 1));
    QVERIFY(rowsConsistent(owner));
    owner.removeChild(owner.child(2998)); // the first declaration
    QVERIFY(rowsConsistent(owner));
    // By now 2998 params and 2999 declarations are left. Rows 1000 to 3999 cover the last 1998
    // params and the first 1002 declarations, which leaves 1000 params and 1997 declarations.
    QVERIFY(owner.removeChildren(1000, 3000));
    QVERIFY(rowsConsistent(owner));
    QCOMPARE(owner.childCount(), 6000 - 3 - 3000);
    QCOMPARE(owner.params().size(), 1000);
    // Appending after removals must continue from the current sizes: the new param takes row 1000,
    // right behind the remaining params, and pushes all declarations down by one. The new
    // declaration goes to the very end.
    owner.addParam(new DhcpdConfigParam({"late", ""}, &owner));
    owner.addDeclaration(new DhcpdConfigDeclaration({"later", ""}, &owner));
    QVERIFY(rowsConsistent(owner));
    QCOMPARE(owner.child(1000)->keyword(), QString("late"));
    QCOMPARE(owner.child(owner.childCount() - 1)->keyword(), QString("later"));
}

// The two owners hold children with identical words, so removeChild() has to tell them apart by
// pointer. A node of another owner, or null, must change neither tree and must not be deleted.
void TestDhcpdConfigStatement::removeChildIgnoresForeignNode()
{
    DhcpdConfigDeclaration owner({"group", ""}, nullptr);
    DhcpdConfigDeclaration other({"group", ""}, nullptr);
    fill(&owner, 1, 1);
    fill(&other, 1, 1);
    owner.removeChild(other.child(0));
    owner.removeChild(other.child(1));
    owner.removeChild(nullptr);
    QCOMPARE(owner.childCount(), 2);
    QCOMPARE(other.childCount(), 2);
    QCOMPARE(other.child(0)->keyword(), QString("p0")); // still alive
    owner.removeChild(owner.child(1));
    QCOMPARE(wordsOf(owner), QStringList{"p0"});
}

// The find functions return a child of the matching kind or null. They look through the host's own
// children, and where several match, the first one added wins.
void TestDhcpdConfigStatement::findFunctions()
{
    DhcpdConfigDeclaration host({"host", "pc"}, nullptr);
    QCOMPARE(host.findHardwareEthernet(), nullptr);
    QCOMPARE(host.findFixedAddress(), nullptr);
    QCOMPARE(host.findParam("max-lease-time"), nullptr);

    // A declaration with the words of an option is not a param and is never found.
    host.addDeclaration(new DhcpdConfigDeclaration(split("option|routers|10.0.0.9"), &host));
    auto *first = new DhcpdConfigParam(split("Option|ROUTERS|10.0.0.1"), &host);
    auto *second = new DhcpdConfigParam(split("option|routers|10.0.0.2"), &host);
    auto *mac = new DhcpdConfigParam(split("hardware|ethernet|00:11:22:33:44:55"), &host);
    auto *lease = new DhcpdConfigParam(split("MAX-lease-time|60"), &host);
    // The order of this list decides the result below: "first" has to be added before "second" for
    // findRouters() to return it.
    for (auto *param : {first, second, mac, lease})
        host.addParam(param);
    auto *fixed = host.addDeclaration(new DhcpdConfigDeclaration(split("fixed-address|10.0.0.5"), &host));
    host.addDeclaration(new DhcpdConfigDeclaration(split("fixed-address|10.0.0.6"), &host));

    QCOMPARE(host.findRouters(), first);
    QCOMPARE(host.findHardwareEthernet(), mac);
    QCOMPARE(host.findParam("max-lease-time"), lease);
    // findParam() compares the whole keyword, ignoring case. A part of it such as "lease-time"
    // finds nothing, unlike isLeaseTime(), which accepts it anywhere in the word.
    QCOMPARE(host.findParam("lease-time"), nullptr);
    QCOMPARE(host.findFixedAddress(), fixed);
    QCOMPARE(host.findDomainName(), nullptr);
    QCOMPARE(host.findDomainNameServers(), nullptr);
    QCOMPARE(host.findNtpServers(), nullptr);

    // The definition form of the option is found too, since the search goes by the option name and
    // not by what follows. The plain classless-static-routes option stays a separate kind and is
    // not found.
    auto *ms =
        new DhcpdConfigParam(split("option|ms-classless-static-routes|code 249 = array of unsigned integer 8"), &host);
    host.addParam(ms);
    QCOMPARE(host.findMsClasslessStaticRoutes(), ms);
    QCOMPARE(host.findClasslessStaticRoutes(), nullptr);
}

// Destroys a chain of 100000 nested declarations on a small stack. A destructor that called itself
// for each level would need stack space for every one of them, and the failure would be a crash,
// not a failed comparison.
void TestDhcpdConfigStatement::deepTreeDestroysWithoutRecursion()
{
    bool done = false;
    ConfigTest::runWithSmallStack([&done] {
        auto *root = new DhcpdConfigDeclaration({"Topology", "Value"}, nullptr);
        DhcpdConfigDeclaration *current = root;
        for (int i = 0; i < 100000; ++i) {
            current->addParam(new DhcpdConfigParam({"p", ""}, current));
            current = current->addDeclaration(new DhcpdConfigDeclaration({"d", ""}, current));
        }
        // The root is at level -2 and each of the 100000 steps adds one, giving 99998. This is
        // read before the delete because current points into the tree.
        done = current->level() == 100000 - 2;
        delete root;
    });
    // The flag is set inside the lambda through a reference, so the helper must have finished
    // running it before returning. It also proves that the lambda ran at all.
    QVERIFY(done);
}

// Starts the tests with a core application, so no display is needed. The moc file has to be
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestDhcpdConfigStatement)
#include "tst_dhcpdconfigstatement.moc"
