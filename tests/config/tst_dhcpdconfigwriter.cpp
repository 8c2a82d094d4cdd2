/*
 * Checks that a parsed DHCP configuration is written back byte for byte, that an edit changes only
 * the statement it touches, and that the real dhcpd judges the written text as expected. Text
 * enters a DhcpdConfigModel through parse() or read() and becomes a tree: an unwritten root, one
 * unwritten top node below it, and the file's statements below that. It leaves through
 * serialize(), render() or write(). Trees built in code, without any text, show the default
 * layout, and the line owners from render() are matched against the line numbers dhcpd reports.
 */
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigparam.h"
#include "configtestsupport.h"
#include "testfiles.h"

#include <QtTest>

namespace {

// The invalid index stands for the root above the top node, so the whole text is serialized. A
// result equal to the input means that parsing kept all the layout; a result used as input again
// shows whether the written form is stable.
QString cycle(const QString &text)
{
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse(text);
    return model.statement(QModelIndex())->serialize();
}

QString packageExample()
{
    return QStringLiteral("/usr/share/doc/isc-dhcp-server/examples/dhcpd.conf.example");
}

// Names below the "config/" test data. Both the server test and the render test make one row of
// each, so a file added here has to be one that dhcpd accepts.
const QStringList Fixtures{"dhcpd.conf.example-active", "dhcpd.conf.full",     "dhcpd.conf.simple",
                           "dhcpd.conf.failover",       "dhcpd.conf.comments", "dhcpd.conf.crlf",
                           "dhcpd.conf.latin1",         "dhcpd.conf.quoted",   "dhcpd.conf.subclass"};

// The statement `path` names: rows from the top node, "/"-separated.
DhcpdConfigStatement *at(DhcpdConfigModel &model, const QString &path)
{
    // Starts at the top node, so an empty path gives that node itself and "0/1" gives the second
    // child of its first child. Rows are not checked here; a path must fit the text that was
    // parsed.
    DhcpdConfigStatement *node = model.statement(model.index(0, 0));
    for (const QString &row : path.split('/', Qt::SkipEmptyParts))
        node = node->child(row.toInt());
    return node;
}

} // namespace

// Qt Test runs each slot once for every row that the slot of the same name with "_data" adds, so
// the columns fetched in a test must match the names and types added there.
class TestDhcpdConfigWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unchangedTextIsWrittenAsRead_data();
    void unchangedTextIsWrittenAsRead();
    void editsChangeOnlyTheirLines_data();
    void editsChangeOnlyTheirLines();
    void editedTrees();
    void newStatementsFollowTheFileIndentation_data();
    void newStatementsFollowTheFileIndentation();
    void commentsAmongEditedWordsPassTheServer();
    void sameValueChangesNothing_data();
    void sameValueChangesNothing();
    void serverAcceptsWhatWasWritten_data();
    void serverAcceptsWhatWasWritten();
    void formerLosses_data();
    void formerLosses();
    void bytesThatAreNotUtf8();
    void deepNestingWritesWithoutRecursion();
    void renderGivesTheWrittenBytes_data();
    void renderGivesTheWrittenBytes();
    void renderRefuses_data();
    void renderRefuses();
    void renderRefusesAfterOpenQuote();
    void lineOwnersFollowTheServer_data();
    void lineOwnersFollowTheServer();
    void lineOwnersOfComments();
};

void TestDhcpdConfigWriter::initTestCase()
{
    // A failure here stops the whole program, so the tests below can rely on both the server and
    // its example file.
    QVERIFY2(!ConfigTest::dhcpdProgram().isEmpty(), "dhcpd (Debian package isc-dhcp-server) is needed");
    QVERIFY2(QFile::exists(packageExample()), "the example configuration of isc-dhcp-server is needed");
}

void TestDhcpdConfigWriter::unchangedTextIsWrittenAsRead_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("layout and comments")
        << "ddns-update-style none; # comment\nsubnet 10.0.0.0 netmask 255.255.255.0 {\n"
           "  range 10.0.0.10 10.0.0.20;\n  option routers 10.0.0.1;\n}\n";
    QTest::newRow("empty file") << "";
    QTest::newRow("comments only") << "# nothing\n\n   \n";
    QTest::newRow("no line end at the end") << "authoritative;";
    QTest::newRow("comment at the end without line end") << "a;\n# the end";
    QTest::newRow("one-word block") << "group { }";
    QTest::newRow("all on one line") << "a { b { c { d 1; } } }";
    QTest::newRow("statement over several lines") << "option\n  domain-name-servers\t10.0.0.1,\n   10.0.0.2  ;";
    QTest::newRow("range subclass and fixed-address")
        << "host a { fixed-address 10.0.0.5; }\nsubclass \"c\" 1:2;\nsubnet 10.0.0.0 netmask 255.0.0.0 { range 10.0.0.1 10.0.0.9; }";
    // The words range and Fixed-Address stand after the first word here. As first words they mark
    // a statement written on one line without a block, as editedTrees() shows, and this row makes
    // sure that only the first word counts.
    QTest::newRow("one-line keyword not first") << "pool-rule x range;\nfoo Fixed-Address 1;";
    QTest::newRow("param after a block") << "x { a; }\ny;";
    QTest::newRow("CRLF") << "a;\r\n# c\r\nb { c; }\r\n";
    QTest::newRow("tabs form feed vertical tab") << "\ta;\f\vb\tc;\n";
    // The backslash keeps the second quote of the filename from ending the string, so the
    // semicolon after it is part of the word and not the end of the statement.
    QTest::newRow("quoted separators") << "option domain-name \"a;b{c}  d#e\";\nfilename \"x\\\"; y\";\n";
    QTest::newRow("subclass block") << "subclass \"c\" \"v\" {\n  filename \"x\";\n}\n";
    QTest::newRow("comment inside a statement") << "option routers # first\n  10.0.0.1;\n";
    // From here on the rows hold incomplete or odd input: a last statement without semicolon,
    // stray or missing braces, an open quote, lone semicolons. The writer must neither complete
    // nor drop any of it.
    QTest::newRow("statement without terminator") << "a;\nddns-update-style none";
    QTest::newRow("words before a closing brace") << "x {\n  a;\n  b c\n}\n";
    QTest::newRow("stray closing braces") << "}\n}a;\n";
    QTest::newRow("braces without words") << "x { { a; } b; } c;\n";
    QTest::newRow("blocks left open") << "a { b { c; }\n# end";
    QTest::newRow("quote left open") << "a;\nb \"c;\nd;\n";
    QTest::newRow("empty statements") << ";;; ; ;\n";
}

// A save with no edit writes exactly the bytes that were read.
void TestDhcpdConfigWriter::unchangedTextIsWrittenAsRead()
{
    QFETCH(QString, text);
    QCOMPARE(cycle(text), text);
}

void TestDhcpdConfigWriter::editsChangeOnlyTheirLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("written");

    QTest::newRow("changed value keeps comments and indentation")
        << "# gateway\n  option routers 10.0.0.1; # main\nb;\n"
        << "set 0 2 10.0.0.2"
        << "# gateway\n  option routers 10.0.0.2; # main\nb;\n";
    // Setting the same value must not lay the line out anew; the runs of blanks and the blank
    // before the semicolon stay.
    QTest::newRow("value set back to what it was") << "option  routers   10.0.0.1 ;\n"
                                                   << "set 0 2 10.0.0.1"
                                                   << "option  routers   10.0.0.1 ;\n";
    QTest::newRow("changed block header keeps its blank before the brace")
        << "host a  {\n  fixed-address 10.0.0.5;\n}\n"
        << "set 0 1 b"
        << "host b  {\n  fixed-address 10.0.0.5;\n}\n";
    // The blank line and the comment above b go with it, as does the one behind it on its line.
    // The comment above c belongs to c and stays.
    QTest::newRow("removal takes the statement's own comments") << "a;\n\n# about b\nb; # b\n# about c\nc;\n"
                                                                << "remove 1"
                                                                << "a;\n# about c\nc;\n";
    // A comment with no statement below it in its block belongs to the block, so removing the last
    // statement leaves it in place. The next row shows the same for the end of the file.
    QTest::newRow("comment at the end of a block stays") << "x {\n  a;\n  # end of x\n}\n"
                                                         << "remove 0/0"
                                                         << "x {\n  # end of x\n}\n";
    QTest::newRow("comment at the end of the file stays") << "a;\n# the end\n"
                                                          << "remove 0"
                                                          << "# the end\n";
    // Without a path the edit applies to the top node. The new param follows b, the last param,
    // although a declaration stands between the two, and it goes above the closing comment.
    QTest::newRow("new param after the last param") << "a;\nhost h {\n}\nb;\n# end\n"
                                                    << "param new|1"
                                                    << "a;\nhost h {\n}\nb;\nnew 1;\n# end\n";
    // The range counts as a declaration, so this subnet has no param to follow. The new one goes
    // before the range and takes over its indentation.
    QTest::newRow("new param before the first declaration of a scope without params")
        << "subnet 10.0.0.0 netmask 255.0.0.0 {\n  range 10.0.0.1 10.0.0.9;\n}\n"
        << "param 0 option|routers|10.0.0.1"
        << "subnet 10.0.0.0 netmask 255.0.0.0 {\n  option routers 10.0.0.1;\n  range 10.0.0.1 10.0.0.9;\n}\n";
    QTest::newRow("new declaration after the last declaration") << "x { }\na;\n"
                                                                << "declaration host|h"
                                                                << "x { }\nhost h {\n}\na;\n";
    // No line of this text shows an indentation, so four blanks are used. The new param opens its
    // own line behind the brace, and the rest of the old line follows with its blank kept.
    QTest::newRow("new statement in a block on one line")
        << "host a { fixed-address 10.0.0.5; }\n"
        << "param 0 hardware|ethernet|00:11:22:33:44:55"
        << "host a {\n    hardware ethernet 00:11:22:33:44:55;\n fixed-address 10.0.0.5; }\n";
    QTest::newRow("new lines follow CRLF") << "a;\r\nx {\r\n\tb;\r\n}\r\n"
                                           << "param 1 c|1"
                                           << "a;\r\nx {\r\n\tb;\r\n\tc 1;\r\n}\r\n";
    // The edit "group|" splits into the words "group" and "". The empty word still gets its
    // separator, which explains the two blanks before the brace in the result.
    QTest::newRow("new block inside a new block") << "# top\na;\n"
                                                  << "declaration group|"
                                                  << "# top\na;\ngroup  {\n}\n";
    // The last comment has no line end and x is still open. A line end and a closing brace have to
    // come first, or the new group would become part of the comment or of x.
    QTest::newRow("block left open is closed before a new statement after it")
        << "a;\nx {\n  b;\n# end"
        << "declaration group|g"
        << "a;\nx {\n  b;\n# end\n}\ngroup g {\n}\n";
    // Two braces are open, that of x and the one without words, so two closing braces are written
    // before the group.
    QTest::newRow("braces without words left open close first") << "x {\n { a;\n"
                                                                << "declaration group|g"
                                                                << "x {\n { a;\n}\n}\ngroup g {\n}\n";
    // The new block goes inside x, so the open braces are left as they are; only a statement
    // placed after an open block needs them closed.
    QTest::newRow("new block where a brace without words is open") << "x { {\n  a;\n"
                                                                   << "declaration 0 group|g"
                                                                   << "x { {\n  a;\n  group g {\n  }\n";
    QTest::newRow("new statement inside a block left open") << "x {\n  b;\n"
                                                            << "param 0 c|1"
                                                            << "x {\n  b;\n  c 1;\n";
    // Changing a word joins the statement into one line. A comment left between the words would
    // cut that line short, so it moves above the statement, below the comments already there. The
    // one behind the semicolon stays.
    QTest::newRow("comments between changed words go above the statement")
        << "a;\n  # servers\n  option domain-name-servers 10.0.0.1, # primary\n    10.0.0.2; # both\nb;\n"
        << "set 1 3 10.0.0.3"
        << "a;\n  # servers\n  # primary\n  option domain-name-servers 10.0.0.1, 10.0.0.3; # both\nb;\n";
    QTest::newRow("comment inside a changed block header") << "subnet 10.0.0.0 # lab\n  netmask 255.0.0.0 {\n  a;\n}\n"
                                                           << "set 0 3 255.255.0.0"
                                                           << "# lab\nsubnet 10.0.0.0 netmask 255.255.0.0 {\n  a;\n}\n";
    QTest::newRow("a # inside quotes is no comment") << "option x \"a # b\", # note\n  \"c\";\n"
                                                     << "set 0 3 \"d\""
                                                     << "# note\noption x \"a # b\", \"d\";\n";
    // The statement shares its line with a, so there is no line of its own to put the comment
    // above. The comment gets a line below instead, and b continues after that with its leading
    // blank.
    QTest::newRow("comments of a statement that does not start its line go below it")
        << "a; option routers 10.0.0.1, # first\n 10.0.0.2; b 1;\nc;\n"
        << "set 1 3 10.0.0.3"
        << "a; option routers 10.0.0.1, 10.0.0.3;\n# first\n b 1;\nc;\n";
    QTest::newRow("comments between changed words keep CRLF")
        << "x {\r\n\toption routers 10.0.0.1 # one\r\n\t\t10.0.0.2;\r\n}\r\n"
        << "set 0/0 3 10.0.0.3"
        << "x {\r\n\t# one\r\n\toption routers 10.0.0.1 10.0.0.3;\r\n}\r\n";
    // The edit ends in a blank, so splitting it gives an empty value. A statement whose first word
    // is empty is not written, and its comment goes with it.
    QTest::newRow("first word emptied drops the statement and its comments") << "# x\nx 1;\ny 2;\n"
                                                                             << "set 0 0 "
                                                                             << "y 2;\n";
}

// The words of the edit: "set PATH INDEX VALUE", "remove PATH",
// "param [PATH] WORDS" or "declaration [PATH] WORDS" with words split at "|".
void TestDhcpdConfigWriter::editsChangeOnlyTheirLines()
{
    QFETCH(QString, text);
    QFETCH(QString, edit);
    QFETCH(QString, written);
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse(text);
    // Splitting at every blank means that a value given to "set" cannot contain one. A missing
    // value reads as an empty string through value(2).
    QStringList parts = edit.split(' ');
    const QString operation = parts.takeFirst();
    if (operation == "set") {
        QVERIFY(at(model, parts.at(0))->setWord(parts.at(1).toInt(), parts.value(2)));
    } else if (operation == "remove") {
        DhcpdConfigStatement *node = at(model, parts.at(0));
        node->parent()->removeChild(node);
    } else {
        // The path is optional: "param 0 c|1" leaves two parts and names the first statement,
        // while "param new|1" leaves one and means the top node.
        const QString path = parts.size() > 1 ? parts.takeFirst() : QString();
        // The cast is unchecked, so the path must name a declaration; params and declarations can
        // be added only to those.
        auto *owner = static_cast<DhcpdConfigDeclaration *>(at(model, path));
        const QStringList words = parts.at(0).split('|');
        if (operation == "param")
            owner->addParam(new DhcpdConfigParam(words, owner));
        else
            owner->addDeclaration(new DhcpdConfigDeclaration(words, owner));
    }
    // Checked twice: the edit gives the expected text, and that text, parsed again, is written
    // without further changes. The second check would catch output that the parser reads
    // differently from what was meant.
    const QString first = model.statement(QModelIndex())->serialize();
    QCOMPARE(first, written);
    QCOMPARE(cycle(first), first);
}

void TestDhcpdConfigWriter::editedTrees()
{
    // This tree has no source text, so every line comes from the default layout. With only the top
    // node in it the result is empty, as neither root nor top node is written.
    DhcpdConfigDeclaration root({"Topology", "Value"}, nullptr);
    auto *top = root.addDeclaration(new DhcpdConfigDeclaration({"All network", ""}, &root));
    QCOMPARE(root.serialize(), QString());

    // An empty first word suppresses the whole statement. An empty word further on does not: the
    // next param becomes "option  x;" with both separators kept. The nameless block below vanishes
    // together with its child.
    top->addParam(new DhcpdConfigParam({"", "lost"}, top));
    top->addParam(new DhcpdConfigParam({"option", "", "x"}, top));
    auto *nameless = top->addDeclaration(new DhcpdConfigDeclaration({"", "block"}, top));
    nameless->addParam(new DhcpdConfigParam({"inside", "1"}, nameless));
    auto *host = top->addDeclaration(new DhcpdConfigDeclaration({"host", "pc"}, top));
    // A declaration starting with fixed-address or range is written as one line ending in a
    // semicolon, so children added to it do not appear. The keyword is matched without regard to
    // case but written as given, hence RANGE in the result.
    auto *fixed = host->addDeclaration(new DhcpdConfigDeclaration({"fixed-address", "10.0.0.5"}, host));
    fixed->addParam(new DhcpdConfigParam({"option", "routers", "10.0.0.1"}, fixed));
    auto *range = host->addDeclaration(new DhcpdConfigDeclaration({"RANGE", "1", "2"}, host));
    range->addDeclaration(new DhcpdConfigDeclaration({"pool", ""}, range));
    // Added after the host but written before it: in a block without source text the params come
    // first, then the declarations, each group in the order of adding.
    top->addParam(new DhcpdConfigParam({"authoritative", ""}, top));

    const QString expected = "option  x;\nauthoritative ;\nhost pc {\n    fixed-address 10.0.0.5;\n    RANGE 1 2;\n}\n";
    QCOMPARE(root.serialize(), expected);
    QCOMPARE(top->serialize(), expected);
    // Serializing a single node gives just its part of the text, so the two param lines in front
    // of the host are cut from the expected string.
    QCOMPARE(host->serialize(), expected.mid(QString("option  x;\nauthoritative ;\n").size()));
    QCOMPARE(nameless->serialize(), QString());
    // Asked directly, the child that its parent leaves out is still written. It is two levels
    // below the top, inside host and fixed-address, so its indentation is two times four blanks.
    QCOMPARE(fixed->child(0)->serialize(), QString("        option routers 10.0.0.1;\n"));
    QCOMPARE(cycle(expected), expected);
}

void TestDhcpdConfigWriter::newStatementsFollowTheFileIndentation_data()
{
    QTest::addColumn<QString>("step"); // the file's own step of indentation
    QTest::addColumn<QString>("written");
    QTest::newRow("two blanks") << "  "
                                << "  ";
    QTest::newRow("four blanks") << "    "
                                 << "    ";
    QTest::newRow("tab") << "\t"
                         << "\t";
    QTest::newRow("tab and blanks: the first block tells") << "\t  "
                                                           << "\t  ";
    // Without any indentation to follow, new lines fall back to four blanks per level, so the
    // expected step differs from the file's own in this row only.
    QTest::newRow("no indentation at all") << ""
                                           << "    ";
}

// A new block and a new block inside it, in a file whose blocks are
// indented by `step`: both are written with that step, and the server
// takes the file.
void TestDhcpdConfigWriter::newStatementsFollowTheFileIndentation()
{
    QFETCH(QString, step);
    QFETCH(QString, written);
    // arg() replaces every %1, so the range line, two blocks deep, gets the step twice.
    const QString text = QStringLiteral("authoritative;\n"
                                        "subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                                        "%1option routers 10.0.0.1;\n"
                                        "%1pool {\n"
                                        "%1%1range 10.0.0.10 10.0.0.20;\n"
                                        "%1}\n"
                                        "}\n")
                             .arg(step);
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse(text);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    const QModelIndex top = model.index(0, 0);
    QVERIFY(model.addSharedNetwork("lab", top));
    // The new shared network is the last declaration of the top node, after the subnet, and so the
    // last row. The subnet then added to it is its only child, at row 0.
    const QModelIndex shared = model.index(model.rowCount(top) - 1, 0, top);
    QVERIFY(model.addSubnet("10.1.0.0", "24", shared));
    QVERIFY(model.addRange("10.1.0.10", "10.1.0.20", model.index(0, 0, shared)));
    QCOMPARE(errors.count(), 0);

    const QString out = model.statement(QModelIndex())->serialize();
    QVERIFY2(out.startsWith(text), qPrintable(out));
    const QString i = written;
    const QString newBlock = "shared-network lab {\n" + i + "subnet 10.1.0.0 netmask 255.255.255.0 {\n" + i + i
        + "range 10.1.0.10 10.1.0.20;\n" + i + "}\n}\n";
    QVERIFY2(out.endsWith(newBlock), qPrintable(out));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("dhcpd.conf");
    QVERIFY(model.write(path));
    // An empty verdict means that dhcpd accepted the file; otherwise it holds the text shown on
    // failure.
    const QString verdict = ConfigTest::dhcpdVerdict(path);
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
}

// Every comment of a file survives edits of the words it stood between, and
// the server takes the result.
void TestDhcpdConfigWriter::commentsAmongEditedWordsPassTheServer()
{
    const QString text = QStringLiteral("subnet 10.0.0.0 # the lab\n"
                                        "    netmask 255.255.255.0 {\n"
                                        "  option domain-name-servers 10.0.0.1, # primary\n"
                                        "                              10.0.0.2; # secondary\n"
                                        "  range 10.0.0.10 # first\n"
                                        "        10.0.0.20; # last\n"
                                        "}\n");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("dhcpd.conf");
    QVERIFY(TestFiles::writeAll(path, text.toUtf8()));
    // The server judges the unedited text first, so a refusal later on can only come from the
    // edits.
    QVERIFY2(ConfigTest::dhcpdVerdict(path).isEmpty(), "the fixture itself is refused");

    DhcpdConfigModel model({"Topology", "Value"});
    model.read(path);
    QVERIFY(at(model, "0")->setWord(3, "255.255.255.128"));
    QVERIFY(at(model, "0/0")->setWord(3, "10.0.0.3"));
    QVERIFY(at(model, "0/1")->setWord(1, "10.0.0.11"));
    QVERIFY(model.write(path));
    const QString written = QString::fromUtf8(TestFiles::readAll(path));
    for (const char *comment : {"# the lab", "# primary", "# secondary", "# first", "# last"})
        QVERIFY2(written.contains(QLatin1String(comment)), qPrintable(comment + QStringLiteral(" lost:\n") + written));
    // These look for words side by side that stood on separate lines before, which shows that the
    // comments no longer part them.
    QVERIFY(written.contains("netmask 255.255.255.128"));
    QVERIFY(written.contains("10.0.0.1, 10.0.0.3;"));
    QVERIFY(written.contains("range 10.0.0.11 10.0.0.20;"));
    const QString verdict = ConfigTest::dhcpdVerdict(path);
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict + "\n" + written));
    QCOMPARE(cycle(written), written);
}

void TestDhcpdConfigWriter::sameValueChangesNothing_data()
{
    // The value is what the second column takes: the words after the option's name, joined by
    // single blanks even where the file spreads them over lines.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("modified");

    QTest::newRow("servers over two lines") << "0/0"
                                            << "10.0.0.1, 10.0.0.2" << false;
    QTest::newRow("range over two lines") << "0/1"
                                          << "10.0.0.10 10.0.0.20" << false;
    QTest::newRow("host name") << "0/2"
                               << "printer" << false;
    QTest::newRow("other servers") << "0/0"
                                   << "10.0.0.1, 10.0.0.3" << true;
}

// What a dialog gives back when it is closed with the values it showed.
void TestDhcpdConfigWriter::sameValueChangesNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, value);
    QFETCH(bool, modified);
    const QString text = QStringLiteral("subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                                        "  option domain-name-servers 10.0.0.1, # primary\n"
                                        "                              10.0.0.2;\n"
                                        "  range 10.0.0.10 # first\n"
                                        "        10.0.0.20;\n"
                                        "  host printer { fixed-address 10.0.0.5; }\n"
                                        "}\n");
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse(text);
    QModelIndex index = model.index(0, 0);
    // Children hang below column 0, so the walk stays there and moves to the value column only at
    // the end. Comparing with at() shows that the model's rows and the statements' children have
    // the same order.
    for (const QString &row : path.split('/'))
        index = model.index(row.toInt(), 0, index);
    QCOMPARE(model.statement(index), at(model, path));
    index = index.siblingAtColumn(1);
    QVERIFY(model.setData(index, value));
    QCOMPARE(model.isModified(), modified);
    const QString written = model.statement(QModelIndex())->serialize();
    // Tests both directions: an unmodified model must give the old text exactly, and a modified
    // one must give something else. The comments have to survive in either case.
    QCOMPARE(written == text, !modified);
    QVERIFY(written.contains("# primary") && written.contains("# first"));
}

void TestDhcpdConfigWriter::serverAcceptsWhatWasWritten_data()
{
    QTest::addColumn<QByteArray>("original");

    QTest::newRow("package example") << TestFiles::readAll(packageExample());
    for (const QString &name : Fixtures) {
        const QByteArray content = TestFiles::readAll(TestFiles::dataPath("config/" + name));
        QTest::newRow(qPrintable(name)) << content;
        // Fixtures that already contain a carriage return get no second row, since the replacement
        // would turn their "\r\n" into "\r\r\n".
        if (!content.contains('\r'))
            QTest::newRow(qPrintable(name + " with CRLF")) << QByteArray(content).replace("\n", "\r\n");
    }
}

// Every file the server accepts comes back byte for byte: comments, order,
// layout, line ends and bytes that are not UTF-8.
void TestDhcpdConfigWriter::serverAcceptsWhatWasWritten()
{
    QFETCH(QByteArray, original);
    // An empty array would let the byte comparison below succeed without testing anything.
    QVERIFY(!original.isEmpty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath("original.conf");
    const QString first = dir.filePath("first.conf");
    QVERIFY(TestFiles::writeAll(source, original));
    const QString verdict = ConfigTest::dhcpdVerdict(source);
    QVERIFY2(verdict.isEmpty(), qPrintable("the fixture itself is refused: " + verdict));

    DhcpdConfigModel model({"Topology", "Value"});
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    model.read(source);
    // Written to a second file, so the server can judge the result separately from the source.
    QVERIFY(model.write(first));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(TestFiles::readAll(first), original);
    const QString firstVerdict = ConfigTest::dhcpdVerdict(first);
    QVERIFY2(firstVerdict.isEmpty(), qPrintable(firstVerdict));

    // No statement of the file starts with a carriage return or holds one.
    QVERIFY(!ConfigTest::dump(model.statement(QModelIndex())).contains('\r'));
}

void TestDhcpdConfigWriter::formerLosses_data()
{
    QTest::addColumn<QString>("text");
    // The verdict expected from dhcpd for the original as well as for the written file. Where it
    // is false, the writer must not repair the text: adding the missing semicolon would change
    // both bytes and verdict.
    QTest::addColumn<bool>("serverAccepts");

    QTest::newRow("statement without terminator at the end") << "authoritative;\nddns-update-style none" << false;
    QTest::newRow("words before a closing brace")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.0.0.5 10.0.0.9; option routers 10.0.0.1 }" << false;
    QTest::newRow("children of a subclass block")
        << "class \"c\" { match pick-first-value (option dhcp-client-identifier); }\n"
           "subclass \"c\" 1:2:3:4:5:6 { option domain-name \"x.org\"; }\n"
        << true;
    QTest::newRow("semicolon inside quotes") << "option domain-name \"a;b.org\";\n" << true;
    QTest::newRow("blank runs inside quotes") << "option domain-name \"a   b\";\n" << true;
    // Order from the file wins: default-lease-time stays behind the host, whereas a tree built in
    // code puts its params first.
    QTest::newRow("interleaved params and declarations")
        << "host a { fixed-address 10.0.0.5; }\ndefault-lease-time 60;\n"
        << true;
    QTest::newRow("comments and blank lines") << "# head\n\nauthoritative; # tail\n\n" << true;
    QTest::newRow("carriage returns") << "authoritative;\r\nsubnet 10.0.0.0 netmask 255.0.0.0 {\r\n}\r\n" << true;
}

// What the first writer lost or changed is kept, and the server judges the
// written file as it judged the original.
void TestDhcpdConfigWriter::formerLosses()
{
    QFETCH(QString, text);
    QFETCH(bool, serverAccepts);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath("original.conf");
    QVERIFY(TestFiles::writeAll(source, text.toUtf8()));
    // Checks the row's own claim against the server before the writer comes into play.
    QCOMPARE(ConfigTest::dhcpdVerdict(source).isEmpty(), serverAccepts);

    DhcpdConfigModel model({"Topology", "Value"});
    model.read(source);
    const QString output = dir.filePath("written.conf");
    QVERIFY(model.write(output));
    QCOMPARE(QString::fromUtf8(TestFiles::readAll(output)), text);
    QCOMPARE(ConfigTest::dhcpdVerdict(output).isEmpty(), serverAccepts);
}

// Latin-1 and broken UTF-8 come back byte for byte, also around an edit;
// the text shows valid UTF-8 as its characters.
void TestDhcpdConfigWriter::bytesThatAreNotUtf8()
{
    // The fixture itself comes back unchanged (serverAcceptsWhatWasWritten);
    // here an edit next to the foreign bytes leaves them as they were.
    const QByteArray original = TestFiles::readAll(TestFiles::dataPath("config/dhcpd.conf.latin1"));
    QTemporaryDir dir;
    const QString source = dir.filePath("original.conf");
    QVERIFY(TestFiles::writeAll(source, original));
    DhcpdConfigModel model({"Topology", "Value"});
    model.read(source);
    DhcpdConfigStatement *top = model.statement(model.index(0, 0));
    DhcpdConfigStatement *domain = top->child(1);
    QCOMPARE(domain->word(1), QString("domain-name"));
    QVERIFY(domain->word(2).startsWith("\"caf"));
    // The byte that is not UTF-8 takes exactly one character in the word, shown here by the
    // question mark of the same length.
    QCOMPARE(domain->word(2).size(), QString("\"caf?.example.org\"").size());
    // Puts the same word back, so the foreign byte has to pass through word() and setWord()
    // without counting as a change. The next line then makes a real edit on the statement beside
    // it.
    QVERIFY(domain->setWord(2, domain->word(2) + ""));
    QVERIFY(top->child(0)->setWord(1, "interim"));
    QByteArray bytes;
    QVERIFY(model.render(&bytes, nullptr));
    QCOMPARE(bytes, QByteArray(original).replace("ddns-update-style none", "ddns-update-style interim"));

    // Every byte value and every kind of broken sequence survives.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    // Multi-byte sequences after the single bytes. One of them, f0 9f 98 80, is valid and has to
    // appear as its character in the check at the end of this test.
    all += "\xef\x9e\x80\xef\x9f\xbf\xed\xa0\x80\xc0\xaf\xf4\x90\x80\x80\xe2\x82\xf0\x9f\x98\x80\xc3";
    // The bytes appear once in a comment and once in a quoted word. A line end would finish the
    // comment, and a quote or backslash would end the string or escape what follows, so just these
    // are replaced.
    const QByteArray text = "# " + QByteArray(all).replace('\n', ' ') + "\nx \""
        + QByteArray(all).replace('"', 'q').replace('\\', 'b') + "\";\n";
    QVERIFY(TestFiles::writeAll(source, text));
    // Reading again replaces the tree, so pointers to statements taken before, such as top and
    // domain, must not be used from here on.
    model.reload(source);
    QVERIFY(model.render(&bytes, nullptr));
    QCOMPARE(bytes, text);
    QVERIFY(model.statement(model.index(0, 0))->child(0)->word(1).contains(QString::fromUtf8("\xf0\x9f\x98\x80")));
}

void TestDhcpdConfigWriter::deepNestingWritesWithoutRecursion()
{
    const int depth = 3000;
    QString nested;
    QString expected;
    // Each line is appended as one QString: Qt 5's QStringBuilder "+=" reserves
    // exactly the new size, so the text (50 million characters) would be
    // copied at every line, for minutes under ASan, whose realloc always copies.
    for (int i = 0; i < depth; ++i) {
        // None of these blocks is closed, so the writer must return 3000 open levels without
        // adding a brace.
        nested += QLatin1String("a { b; ");
        // Level i is indented by 4 * i blanks and its param by one step more. The empty second
        // words account for "a  {" and "b ;". For i = 0 this gives "a  {" and, four blanks in, "b
        // ;".
        expected.append(QString(4 * i, QLatin1Char(' ')) + QLatin1String("a  {\n")
                        + QString(4 * (i + 1), QLatin1Char(' ')) + QLatin1String("b ;\n"));
    }
    for (int i = depth - 1; i >= 0; --i)
        expected.append(QString(4 * i, QLatin1Char(' ')) + QLatin1String("}\n"));

    QString written;
    QString fresh;
    QString bare;
    const int braceDepth = 100000;
    const QString braces =
        QString(braceDepth, QLatin1Char('{')) + QString(braceDepth, QLatin1Char('}')) + QLatin1String("x;");
    // Everything that walks the trees happens inside: parsing, serializing and, as the models and
    // the root are local to the lambda, destroying them too. Recursion per level in any of these
    // would exhaust the small stack. The results are kept outside, where a failed QVERIFY leaves
    // the test itself.
    ConfigTest::runWithSmallStack([&] {
        DhcpdConfigModel model({"Topology", "Value"});
        model.parse(nested);
        written = model.statement(QModelIndex())->serialize();
        // The same tree built by edits is laid out anew.
        DhcpdConfigDeclaration root({"Topology", "Value"}, nullptr);
        DhcpdConfigDeclaration *current = root.addDeclaration(new DhcpdConfigDeclaration({"All network", ""}, &root));
        for (int i = 0; i < depth; ++i) {
            current = current->addDeclaration(new DhcpdConfigDeclaration({"a", ""}, current));
            current->addParam(new DhcpdConfigParam({"b", ""}, current));
        }
        fresh = root.serialize();
        DhcpdConfigModel model2({"Topology", "Value"});
        model2.parse(braces);
        bare = model2.statement(QModelIndex())->serialize();
    });
    QVERIFY(written == nested);
    QVERIFY(fresh == expected);
    QVERIFY(bare == braces);
}

void TestDhcpdConfigWriter::renderGivesTheWrittenBytes_data()
{
    QTest::addColumn<QByteArray>("original");
    for (const QString &name : Fixtures)
        QTest::newRow(qPrintable(name)) << TestFiles::readAll(TestFiles::dataPath("config/" + name));
    QTest::newRow("package example") << TestFiles::readAll(packageExample());
}

// What render() gives is what write() puts into the file, and the line map
// has one owner for every line written.
void TestDhcpdConfigWriter::renderGivesTheWrittenBytes()
{
    QFETCH(QByteArray, original);
    QTemporaryDir dir;
    const QString source = dir.filePath("original.conf");
    const QString written = dir.filePath("written.conf");
    QVERIFY(TestFiles::writeAll(source, original));
    DhcpdConfigModel model({"Topology", "Value"});
    model.read(source);

    QByteArray bytes;
    QString reason;
    QVector<const DhcpdConfigStatement *> owners;
    QVERIFY(model.render(&bytes, &reason, &owners));
    QVERIFY(reason.isEmpty());
    QVERIFY(model.write(written));
    QCOMPARE(TestFiles::readAll(written), bytes);
    // A last line without a line end counts as well: "a;\nb;" has one line end but two owners.
    // Empty output has no line and no owner.
    QCOMPARE(owners.size(), bytes.count('\n') + (bytes.endsWith('\n') || bytes.isEmpty() ? 0 : 1));
    QVERIFY(!owners.contains(nullptr));

    QByteArray plain;
    // The reason may be null and the owners left out; neither changes the bytes.
    QVERIFY(model.render(&plain, nullptr));
    QCOMPARE(plain, bytes);
}

void TestDhcpdConfigWriter::renderRefuses_data()
{
    // Set as the second word of "authoritative"; the other column tells whether render() has to
    // accept it.
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("written");

    QTest::newRow("hash outside quotes") << "a#b" << false;
    QTest::newRow("semicolon outside quotes") << "a;b" << false;
    QTest::newRow("brace outside quotes") << "a}" << false;
    QTest::newRow("quote left open") << "\"a b" << false;
    // The backslash turns the last quote into part of the string, which is therefore still open
    // when the semicolon comes.
    QTest::newRow("closing quote escaped") << "\"a\\\"" << false;
    QTest::newRow("separators inside quotes") << "\"a;b{c}#d\"" << true;
    QTest::newRow("escaped quote inside quotes") << "\"a\\\"b\"" << true;
    // Blanks and commas do not change the structure. The word is written as given and would be
    // read back as two words.
    QTest::newRow("blanks and commas") << "10.0.0.1, 10.0.0.2" << true;
}

// A file that ends inside a quoted string would swallow a new statement.
void TestDhcpdConfigWriter::renderRefusesAfterOpenQuote()
{
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse("a;\nb \"c;\n");
    QByteArray bytes;
    QString reason;
    QVERIFY(model.render(&bytes, &reason));
    QCOMPARE(bytes, QByteArray("a;\nb \"c;\n"));
    // This edit stands before the open quote, so it can be written. Only the param added next is
    // refused, as it would follow b, the last param, and end up inside the string.
    QVERIFY(model.statement(model.index(0, 0))->child(0)->setWord(1, "x"));
    QVERIFY(model.render(&bytes, &reason));
    QCOMPARE(bytes, QByteArray("a x;\nb \"c;\n"));
    auto *top = static_cast<DhcpdConfigDeclaration *>(model.statement(model.index(0, 0)));
    top->addParam(new DhcpdConfigParam({"d", ""}, top));
    QVERIFY(!model.render(&bytes, &reason));
    QVERIFY(reason.contains("quoted string"));
}

// A changed word that would break the file's structure is refused; the
// same text read from a file is written as it was.
void TestDhcpdConfigWriter::renderRefuses()
{
    QFETCH(QString, word);
    QFETCH(bool, written);
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse("authoritative;\n");
    model.statement(model.index(0, 0))->child(0)->setWord(1, word);
    // The outputs start with recognizable values. A refusal must leave the bytes alone but empty
    // the owners, so a caller cannot pair an old line map with a refused text.
    QByteArray bytes("untouched");
    QString reason;
    QVector<const DhcpdConfigStatement *> owners{nullptr};
    QCOMPARE(model.render(&bytes, &reason, &owners), written);
    if (written) {
        QCOMPARE(bytes, ("authoritative " + word + ";\n").toUtf8());
        QCOMPARE(owners.size(), 1);
        return;
    }
    QVERIFY(!reason.isEmpty());
    // The reason has to be a single line.
    QVERIFY(!reason.contains('\n'));
    QVERIFY(owners.isEmpty());
    QCOMPARE(bytes, QByteArray("untouched"));
}

void TestDhcpdConfigWriter::lineOwnersFollowTheServer_data()
{
    QTest::addColumn<QString>("text");
    // The words of the expected statement, joined by "|".
    QTest::addColumn<QString>("owner");

    QTest::newRow("bad address in a block")
        << "authoritative;\n# about the subnet\nsubnet 10.0.0.0 netmask 255.255.255.0 {\n"
           "  range 10.0.0.5 10.0.0.9;\n  option routers 10.0.0.300;\n}\n"
        << "option|routers|10.0.0.300";
    QTest::newRow("unknown option after a block")
        << "host a {\n  hardware ethernet 00:11:22:33:44:55;\n  fixed-address 10.0.0.5;\n}\n"
           "option no-such-option 1;\n"
        << "option|no-such-option|1";
    QTest::newRow("lease time not a number")
        << "authoritative;\nsubnet 10.0.0.0 netmask 255.255.255.0 {\n  default-lease-time abc;\n}\n"
        << "default-lease-time|abc";
    QTest::newRow("bad keyword deep inside")
        << "group {\n  host b {\n    hardware ethernet 00:11:22:33:44:56;\n    bogus-word 1;\n  }\n}\n"
        << "bogus-word|1";
}

// The server's line number, read through the line map, names the statement
// the server complains about.
void TestDhcpdConfigWriter::lineOwnersFollowTheServer()
{
    QFETCH(QString, text);
    QFETCH(QString, owner);
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse(text);
    QByteArray bytes;
    QString reason;
    QVector<const DhcpdConfigStatement *> owners;
    QVERIFY(model.render(&bytes, &reason, &owners));

    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd.conf");
    QVERIFY(TestFiles::writeAll(path, bytes));
    const QString verdict = ConfigTest::dhcpdVerdict(path);
    const int line = ConfigTest::reportedLine(verdict);
    QVERIFY2(line > 0 && line <= owners.size(), qPrintable(verdict));
    QCOMPARE(owners.at(line - 1)->words().join('|'), owner);
}

// Comment lines belong to the statement below them, comments at the end of
// a block to the block, a line with two statements to the first.
void TestDhcpdConfigWriter::lineOwnersOfComments()
{
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse("# head\na; b;\n\nx { # x\n  # about c\n  c\n   1;\n  # end\n}\n# tail");
    QByteArray bytes;
    QString reason;
    QVector<const DhcpdConfigStatement *> owners;
    QVERIFY(model.render(&bytes, &reason, &owners));
    QStringList names;
    for (const DhcpdConfigStatement *owner : owners)
        names << owner->word(0);
    // One name per line, ten in all. The blank line goes to x, the next statement; "a; b;" counts
    // for a alone, so b owns no line; the three lines from "# about c" to "1;" go to c. The end
    // comment and the closing brace belong to x, and the tail comment falls to the top node, whose
    // first word is "All network".
    QCOMPARE(names, QStringList({"a", "a", "x", "x", "c", "c", "c", "x", "x", "All network"}));
}

QTEST_GUILESS_MAIN(TestDhcpdConfigWriter)
#include "tst_dhcpdconfigwriter.moc"
