/*
 * Checks how DHCP server configuration text becomes a statement tree, and that the tree can be
 * turned back into the same bytes. Most tests feed text or a file to a DhcpdConfigModel and
 * compare a textual dump of its tree, or its rows, with an expected value; one group calls
 * DhcpdConfigReader::readFile directly and compares its tree with the model's. Malformed, huge and
 * deeply nested input has to load without an error signal or deep call stacks. The last test
 * changes the text under a live model and compares it with a second model that reads the expected
 * text afresh.
 */
#include "config/configfileset.h"
#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigreader.h"
#include "config/dhcpdconfigrenderer.h"
#include "configtestsupport.h"
#include "testfiles.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The first line of each expected dump in parse_data. The node returned for an invalid index sits
// above this one and adds no line of its own.
const QString Top = QStringLiteral("D:All network|\n");

// An invalid QModelIndex asks the model for the node above the visible top one, so the dump covers
// the whole tree.
QString dumpText(const QString &text)
{
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse(text);
    return ConfigTest::dump(model.statement(QModelIndex()));
}

// Every word the reader makes is non-empty and free of separators; only the
// padding second word of a one-word statement is empty.
bool wordsWellFormed(const DhcpdConfigStatement *node, QString *why)
{
    // An explicit list of pending nodes replaces recursion, so a tree nested very deeply by bad
    // input cannot exhaust the call stack here.
    QVector<const DhcpdConfigStatement *> pending{node};
    while (!pending.isEmpty()) {
        const DhcpdConfigStatement *current = pending.takeLast();
        // A node with a negative level is not a statement from the text, so its words are not
        // checked, but its children still are.
        if (current->level() >= 0) {
            const QStringList &words = current->words();
            if (words.size() < 2) {
                *why = "fewer than two words: " + words.join('|');
                return false;
            }
            for (int i = 0; i < words.size(); ++i) {
                const QString &word = words.at(i);
                // Only the word at index 1 of exactly two may be empty: "a|" passes, while "a||b"
                // fails.
                if (word.isEmpty() && !(i == 1 && words.size() == 2)) {
                    *why = "empty word in " + words.join('|');
                    return false;
                }
                for (int c = 0; c < word.size(); ++c) {
                    if (word.at(c) == '"') {
                        // Jumps to the closing quote, and the loop's increment then steps past it.
                        // In a"b c"d the quote at 1 moves c to 5 and the check resumes at d, so
                        // the blank at 3 is never taken for a separator. A negative result means
                        // that no closing quote was found.
                        c = DhcpdConfigReader::closingQuote(word.constData(), word.size(), c);
                        if (c < 0) {
                            *why = "quote left open in " + words.join('|');
                            return false;
                        }
                    } else if (DhcpdConfigReader::isSeparator(word.at(c).unicode()) || word.at(c) == '#') {
                        *why = "separator outside quotes in a word of " + words.join('|');
                        return false;
                    }
                }
            }
        }
        for (int row = 0; row < current->childCount(); ++row)
            pending.append(current->child(row));
    }
    return true;
}

} // namespace

// Qt Test runs the private slots as tests in the order of declaration. A slot named like another
// plus _data fills that test's table, so both names must change together.
class TestDhcpdConfigReader : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void oneLineDeclarations();
    void comments_data();
    void comments();
    void badInput_data();
    void badInput();
    void deepNestingLoadsWithoutRecursion();
    void readFile_data();
    void readFile();
    void readFileFailure_data();
    void readFileFailure();
    void wordsFollowTheTextTheTreeHolds_data();
    void wordsFollowTheTextTheTreeHolds();
};

// In the expected dumps D marks a declaration and P a parameter, words are joined by a vertical
// bar, and each level indents by two spaces. Among siblings the parameters come before the
// declarations, so the dump order can differ from the order in the text.
void TestDhcpdConfigReader::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tree");

    QTest::newRow("empty text") << "" << Top;
    QTest::newRow("one-word statement gets an empty second word") << "authoritative;" << Top + "  P:authoritative|\n";
    QTest::newRow("subnet with option and range")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { option routers 10.0.0.1; range 10.0.0.10 10.0.0.20; }"
        << Top
            + "  D:subnet|10.0.0.0|netmask|255.255.255.0\n    P:option|routers|10.0.0.1\n"
              "    D:range|10.0.0.10|10.0.0.20\n";
    // fixed-address has no block, yet it counts as a declaration, so it moves below hardware
    // although the text has it first.
    QTest::newRow("params come before declarations")
        << "host pc1 {\n  fixed-address 10.0.0.5;\n  hardware ethernet 00:11:22:33:44:55;\n}\n"
        << Top + "  D:host|pc1\n    P:hardware|ethernet|00:11:22:33:44:55\n    D:fixed-address|10.0.0.5\n";
    QTest::newRow("keyword in capitals") << "RANGE 10.0.0.10 10.0.0.20;" << Top + "  D:RANGE|10.0.0.10|10.0.0.20\n";
    // Subclass, the third word, makes this a declaration; the word range inside pool-range does
    // not count, as the ranges row below also shows.
    QTest::newRow("one-line keyword at any position")
        << "pool-range foo Subclass 1;" << Top + "  D:pool-range|foo|Subclass|1\n";
    QTest::newRow("keyword as part of a word stays a param") << "ranges 1 2;" << Top + "  P:ranges|1|2\n";
    QTest::newRow("comment with quotes leaves the quote flag") << "# say \"hi\n# and \"bye\nauthoritative; # \"x\n"
                                                               << Top + "  P:authoritative|\n";
    QTest::newRow("hash inside quotes is a word character") << "option x \"a#b\";" << Top + "  P:option|x|\"a#b\"\n";
    // The hash ends the word abc but not the statement, which the semicolon on the next line
    // completes.
    QTest::newRow("comment ends the word before it") << "abc#comment\n;" << Top + "  P:abc|\n";
    QTest::newRow("last line a comment without line feed") << "a;\n# the end" << Top + "  P:a|\n";
    // Text that reaches the end without a semicolon or brace is dropped, so only the first
    // statement remains.
    QTest::newRow("statement without terminator at the end") << "a;\nddns-update-style none" << Top + "  P:a|\n";
    QTest::newRow("carriage returns are blanks") << "a;\r\nb\rc;\r\n" << Top + "  P:a|\n  P:b|c\n";
    QTest::newRow("form feed and vertical tab are blanks") << "a\fb\vc;" << Top + "  P:a|b|c\n";
    QTest::newRow("blanks tabs and line feeds separate")
        << "option\trouters\n  10.0.0.1 ,\n\t10.0.0.2;" << Top + "  P:option|routers|10.0.0.1|,|10.0.0.2\n";
    QTest::newRow("stray closing brace at the top") << "}\n}a;" << Top + "  P:a|\n";
    QTest::newRow("blocks left open at the end") << "a { b { c; }" << Top + "  D:a|\n    D:b|\n      P:c|\n";
    QTest::newRow("brace without words") << "{ a; } b;" << Top + "  P:a|\n  P:b|\n";
    // A brace without words adds no node but still has to be paired with its closing brace. Here
    // the first closing brace ends the wordless one, so b stays inside x, and the second ends x,
    // so c lands at the top.
    QTest::newRow("braces without words open no block")
        << "x { { a; } b; } c;" << Top + "  P:c|\n  D:x|\n    P:a|\n    P:b|\n";
    QTest::newRow("words before a closing brace are no statement") << "x { a b }" << Top + "  D:x|\n";
    QTest::newRow("quoted blanks stay in the word")
        << "option domain-name \"my  domain\";" << Top + "  P:option|domain-name|\"my  domain\"\n";
    QTest::newRow("quoted separators stay in the word")
        << "option x \"a;b{c}\td#e\n f\";" << Top + "  P:option|x|\"a;b{c}\td#e\n f\"\n";
    QTest::newRow("escaped quote does not close") << "filename \"a\\\"; b\";" << Top + "  P:filename|\"a\\\"; b\"\n";
    QTest::newRow("quote inside a word") << "a\"b c\"d e;" << Top + "  P:a\"b c\"d|e\n";
    // The open quote swallows everything up to the end, semicolon included, so x never becomes a
    // statement.
    QTest::newRow("quote left open is no statement") << "a; x \"y; #z;" << Top + "  P:a|\n";
    QTest::newRow("CRLF block") << "subnet 10.0.0.0 netmask 255.0.0.0 {\r\n  range 10.0.0.1 10.0.0.9;\r\n}\r\nb;\r\n"
                                << Top
            + "  P:b|\n  D:subnet|10.0.0.0|netmask|255.0.0.0\n    D:range|10.0.0.1|10.0.0.9\n";
    QTest::newRow("subclass block keeps its children")
        << "subclass \"c\" 1:2:3 { option x 1; }" << Top + "  D:subclass|\"c\"|1:2:3\n    P:option|x|1\n";
    // The text is joined from pieces because a NUL inside a plain literal would end the string
    // when it is converted to QString.
    QTest::newRow("NUL is a word character") << QString("a") + QChar(0) + "b;" << Top + "  P:a" + QChar(0) + "b|\n";
    QTest::newRow("only closing braces") << "}}}}" << Top;
    QTest::newRow("only opening braces") << "{{{{" << Top;
    QTest::newRow("empty statements") << ";;; ; ;" << Top;
    QTest::newRow("if else") << "if option vendor-class-identifier = \"x\" { filename \"a\"; } else { filename \"b\"; }"
                             << Top
            + "  D:if|option|vendor-class-identifier|=|\"x\"\n    P:filename|\"a\"\n  D:else|\n    P:filename|\"b\"\n";
}

void TestDhcpdConfigReader::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, tree);
    QCOMPARE(dumpText(text), tree);
}

void TestDhcpdConfigReader::oneLineDeclarations()
{
    DhcpdConfigModel model({"Topology", "Value"});
    // The first statement is a declaration because range appears as its second word, the second
    // because it has a block, even an empty one. The third has both the keyword and a block.
    model.parse("a range; b { } range 1 2 { c; }");
    const auto *top = static_cast<DhcpdConfigDeclaration *>(model.statement(model.index(0, 0)));
    QCOMPARE(top->declarations().size(), 3);
    QVERIFY(top->declarations().at(0)->isOneLine());
    QVERIFY(!top->declarations().at(1)->isOneLine());
    QCOMPARE(top->declarations().at(2)->childCount(), 1);
    // A block stays a block, whatever its keyword.
    QVERIFY(!top->declarations().at(2)->isOneLine());
}

void TestDhcpdConfigReader::comments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("comment");

    // The statements a, b and x become rows 0, 1 and 2. For a, the comment lines above it and the
    // one after it are joined by line feeds, and the blank line between them leaves no trace. The
    // comment inside the block of x and the one at the tail do not belong to x.
    const QString text = "# head\n\n# about a\na; # a\n  #  about b  \nb;\nx {  # x\n  # end\n}\n# tail\n";
    QTest::newRow("lines above and after") << text << 0 << "head\nabout a\na";
    QTest::newRow("indented") << text << 1 << "about b";
    QTest::newRow("after a brace") << text << 2 << "x";
    QTest::newRow("none") << "a;\nb;" << 1 << "";
    QTest::newRow("hash inside quotes is no comment") << "a \"#x\";\n" << 0 << "";
}

void TestDhcpdConfigReader::comments()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QString, comment);
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse(text);
    QCOMPARE(model.statement(model.index(row, 0, model.index(0, 0)))->comment(), comment);
}

// The second column is the expected number of rows under the top node; -1 means that the number is
// not checked.
void TestDhcpdConfigReader::badInput_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("topLevelStatements");

    // The fixed seed gives the same garbage in each run, so a failure can be repeated.
    QRandomGenerator random(20261218);
    QByteArray garbage(1 << 20, '\0');
    for (char &c : garbage)
        c = char(random.bounded(256));
    QTest::newRow("binary garbage") << garbage << -1;
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("only closing braces") << QByteArray(100000, '}') << 0;
    QTest::newRow("only opening braces") << QByteArray(100000, '{') << 0;
    QTest::newRow("several megabytes on one line") << QByteArray(6 << 20, 'a') + "; b;" << 2;
    QTest::newRow("megabyte line without terminator") << "a;" + QByteArray(6 << 20, 'x') << 1;
    // The length is given because the constructor would otherwise stop at the first NUL. Ten
    // characters are written and the eleventh is the literal's own terminator. The semicolons end
    // three statements: a NUL b, a word of two NULs, and c; the NULs after the last one are
    // dropped.
    QTest::newRow("NUL characters") << QByteArray("a\0b;\0\0;c;\0", 11) << 3;
    // A lone e9, ff and fe, and c3 followed by 28 are all invalid UTF-8, placed in a word, a
    // comment and a block header. Both statements must survive.
    QTest::newRow("not UTF-8") << QByteArray("option x caf\xe9;\n# \xff\xfe comment\nhost \xc3\x28 { }\n") << 2;
    // The quotes are even in number, so they all pair up and the hashes then start a comment.
    // Without a terminator there is no statement.
    QTest::newRow("only quotes and hashes") << QByteArray(50000, '"') + QByteArray(50000, '#') << 0;
}

void TestDhcpdConfigReader::badInput()
{
    QFETCH(QByteArray, content);
    QFETCH(int, topLevelStatements);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("dhcpd.conf");
    QVERIFY(TestFiles::writeAll(path, content));

    DhcpdConfigModel model({"Topology", "Value"});
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    model.read(path);
    QCOMPARE(errors.count(), 0);
    // The top node exists even when the file yields no statements.
    QCOMPARE(model.rowCount(), 1);
    if (topLevelStatements >= 0)
        QCOMPARE(model.rowCount(model.index(0, 0)), topLevelStatements);
    QString why;
    QVERIFY2(wordsWellFormed(model.statement(QModelIndex()), &why), qPrintable(why));

    // Whatever the tree holds can be written and read again.
    const QString written = model.statement(QModelIndex())->serialize();
    // The second parse is held to the word rules alone; the two trees are not compared.
    DhcpdConfigModel again({"Topology", "Value"});
    again.parse(written);
    QVERIFY(wordsWellFormed(again.statement(QModelIndex()), &why));
}

void TestDhcpdConfigReader::deepNestingLoadsWithoutRecursion()
{
    QString nested;
    for (int i = 0; i < 100000; ++i)
        nested += QLatin1String("a {");
    QString mixed;
    // Two blocks open for each one that closes, so the nesting grows by one level per three steps
    // and never returns to the top. With 66667 openings and 33333 closings, 33334 blocks are still
    // open at the end, all within the first b.
    for (int i = 0; i < 100000; ++i)
        mixed += i % 3 == 2 ? QLatin1String("} ") : QLatin1String("b { x; ");

    int depth = 0;
    int mixedRows = 0;
    // The models are created and destroyed inside the lambda, so freeing the deep trees happens
    // there too. The results are compared outside, because a failing QCOMPARE returns from the
    // function it stands in and would only leave the lambda.
    ConfigTest::runWithSmallStack([&] {
        DhcpdConfigModel model({"Topology", "Value"});
        model.parse(nested);
        const DhcpdConfigStatement *node = model.statement(model.index(0, 0));
        while (node->childCount() > 0) {
            node = node->child(0);
            ++depth;
        }
        DhcpdConfigModel other({"Topology", "Value"});
        other.parse(mixed);
        mixedRows = other.rowCount(other.index(0, 0));
    });
    QCOMPARE(depth, 100000);
    QCOMPARE(mixedRows, 1);
}

void TestDhcpdConfigReader::readFile_data()
{
    QTest::addColumn<QString>("fixture");
    for (const char *name : {"full", "latin1", "crlf", "comments", "quoted", "failover", "subclass"})
        QTest::newRow(name) << QString("config/dhcpd.conf.%1").arg(QLatin1String(name));
}

// The tree of a file is the one the model shows for it, and written as it
// was read it gives back the file's bytes (those that are not UTF-8 included).
void TestDhcpdConfigReader::readFile()
{
    QFETCH(QString, fixture);
    const QString path = TestFiles::dataPath(fixture);
    // A marker text shows that a successful read leaves the caller's error string alone.
    QString error = "untouched";
    const std::unique_ptr<DhcpdConfigDeclaration> root = DhcpdConfigReader::readFile(path, &error);
    QVERIFY(root);
    QCOMPARE(error, QString("untouched"));
    // The returned root holds just the top node, the same one that the model shows at row 0.
    QCOMPARE(root->childCount(), 1);
    QVERIFY(root->child(0)->isTopNode());

    DhcpdConfigModel model({"Topology", "Value"});
    model.read(path);
    QCOMPARE(ConfigTest::dump(root->child(0)), ConfigTest::dump(model.statement(model.index(0, 0))));
    QCOMPARE(DhcpdConfigCodec::encode(DhcpdConfigRenderer().render(root.get())), TestFiles::readAll(path));
}

void TestDhcpdConfigReader::readFileFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing/dhcpd.conf";
    QTest::newRow("directory") << "";
}

void TestDhcpdConfigReader::readFileFailure()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    // An empty name stands for the temporary directory itself, which exists but cannot be opened
    // as a file.
    const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
    QString error;
    QVERIFY(!DhcpdConfigReader::readFile(path, &error));
    QCOMPARE(error, QString("Unable to open file '%1' for read").arg(path));
}

// A statement keeps no words of its own: they are read from the bytes its
// file's node holds. Each case replaces or changes those bytes (an edit, an
// undo, a reload, an included file read again, the caller's own copy
// overwritten) and the tree must then hold exactly what a fresh read of the
// expected files gives, words and bytes. Run under the address sanitizer, a
// word read from freed bytes fails at once.
void TestDhcpdConfigReader::wordsFollowTheTextTheTreeHolds_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("an edit of another statement") << "edit";
    QTest::newRow("an edit and its undo") << "undo";
    QTest::newRow("a reload of a changed file") << "reload";
    QTest::newRow("the included file read again") << "include";
    QTest::newRow("the bytes given to restore overwritten") << "overwrite";
}

void TestDhcpdConfigReader::wordsFollowTheTextTheTreeHolds()
{
    QFETCH(QString, operation);
    const QString hostsPath = QStringLiteral("/etc/dhcp/hosts.conf");
    // The text mixes what a careless rewrite would lose: CRLF line ends, a byte that is not UTF-8,
    // a statement split over two lines, and comments.
    const QByteArray main = "# site\r\noption domain-name \"caf\xe9.example\";\r\n"
                            "subnet 10.0.0.0 netmask 255.0.0.0 { # lab\r\n"
                            "  range 10.0.0.10\r\n    10.0.0.20;\r\n"
                            "  host a { hardware ethernet 0:1:2:3:4:5; fixed-address 10.0.0.2; }\r\n"
                            "}\r\ninclude \"/etc/dhcp/hosts.conf\";\r\n";
    const QByteArray hosts = "host b {\n  fixed-address 10.0.0.3; # desk\n}\n";
    QHash<QString, QByteArray> disk{{hostsPath, hosts}};
    // The map stands in for the disk and is captured by reference, so assigning to disk later
    // changes what both models are given. A path that is not in the map is reported as missing.
    const DhcpdConfigInclude::Source source = [&disk](const QString &path, QByteArray *bytes, bool *missing,
                                                      QString *) {
        *missing = !disk.contains(path);
        *bytes = disk.value(path);
        return !*missing;
    };
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString mainPath = dir.filePath("dhcpd.conf");
    QVERIFY(TestFiles::writeAll(mainPath, main));

    DhcpdConfigModel model({"Topology", "Value"});
    model.setIncludeSource(source);
    model.read(mainPath);
    QByteArray expectedMain = main;
    QByteArray expectedHosts = hosts;
    if (operation == "edit" || operation == "undo") {
        QByteArray before;
        QVERIFY(model.snapshot(&before));
        // The option is a parameter and takes row 0, so the subnet is row 1. Inside the subnet the
        // range comes before the host and is row 0.
        const QModelIndex subnet = model.index(1, 0, model.index(0, 0));
        QVERIFY(model.statement(subnet)->isSubnet());
        const QModelIndex range = model.index(0, 0, subnet);
        QVERIFY(model.setStatementWords(range, {"range", "10.0.0.30", "10.0.0.40"}));
        if (operation == "undo")
            model.restoreSnapshot(before, false);
        else
            expectedMain.replace("range 10.0.0.10\r\n    10.0.0.20;", "range 10.0.0.30 10.0.0.40;");
    } else if (operation == "reload") {
        expectedMain = "option routers 10.1.1.1;\nhost c { fixed-address 10.1.1.2; }\n";
        QVERIFY(TestFiles::writeAll(mainPath, expectedMain));
        QVERIFY(model.reload(mainPath));
        // The new main text has no include, so nothing is expected for the hosts path any more.
        expectedHosts.clear();
    } else if (operation == "include") {
        expectedHosts = "# moved\nhost b2 { fixed-address 10.0.0.4; }\n";
        ConfigFileSet files;
        files.insert(mainPath, main);
        // The new hosts bytes reach the model through the file set; the map still holds the old
        // ones at this point.
        files.insert(hostsPath, expectedHosts);
        model.restore(files, true);
    } else if (operation == "overwrite") {
        QByteArray given = main;
        given.replace("lab", "den");
        expectedMain = given;
        model.restore(given, true);
        // Filling detaches the array from expectedMain, which shares its data until then, so the
        // expected bytes stay intact.
        given.fill('#');
    }

    // Both the map and the main file are set to the expected state before the fresh model reads
    // them; in the reload case the main file already has these bytes.
    disk = {{hostsPath, expectedHosts}};
    DhcpdConfigModel fresh({"Topology", "Value"});
    fresh.setIncludeSource(source);
    QVERIFY(TestFiles::writeAll(mainPath, expectedMain));
    fresh.read(mainPath);
    QCOMPARE(ConfigTest::dump(model.statement(QModelIndex())), ConfigTest::dump(fresh.statement(QModelIndex())));
    ConfigFileSet files;
    QVERIFY(model.renderFiles(&files, nullptr));
    // Equal dumps are not enough, as they do not show line ends or spacing, so the rendered bytes
    // are compared too.
    QCOMPARE(files.main().bytes, expectedMain);
    QCOMPARE(files.value(hostsPath), expectedHosts.isEmpty() ? QByteArray() : expectedHosts);
    // Also compares the text that the model shows in its second column for the first statement.
    QCOMPARE(model.data(model.index(0, 1, model.index(0, 0))).toString(),
             fresh.data(fresh.index(0, 1, fresh.index(0, 0))).toString());
}

// The guiless variant creates a QCoreApplication, so the tests need no display. The moc output has
// to be included below because the Q_OBJECT class is defined in a source file rather than a
// header.
QTEST_GUILESS_MAIN(TestDhcpdConfigReader)
#include "tst_dhcpdconfigreader.moc"
