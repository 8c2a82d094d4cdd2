#include "configtestsupport.h"
#include "dhcpdconfigdeclaration.h"
#include "dhcpdconfigmodel.h"
#include "dhcpdconfigparam.h"
#include "testfiles.h"

#include <QtTest>

namespace {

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

} // namespace

class TestDhcpdConfigWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void serialize_data();
    void serialize();
    void editedTrees();
    void serverAcceptsWhatWasWritten_data();
    void serverAcceptsWhatWasWritten();
    void knownLosses_data();
    void knownLosses();
    void deepNestingWritesWithoutRecursion();
    void renderGivesTheWrittenBytes_data();
    void renderGivesTheWrittenBytes();
    void renderRefuses();
    void lineOwnersFollowTheServer_data();
    void lineOwnersFollowTheServer();
};

void TestDhcpdConfigWriter::initTestCase()
{
    QVERIFY2(!ConfigTest::dhcpdProgram().isEmpty(), "dhcpd (Debian package isc-dhcp-server) is needed");
    QVERIFY2(QFile::exists(packageExample()), "the example configuration of isc-dhcp-server is needed");
}

void TestDhcpdConfigWriter::serialize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    QTest::newRow("layout example")
        << "ddns-update-style none; # comment\nsubnet 10.0.0.0 netmask 255.255.255.0 {\n"
           "  range 10.0.0.10 10.0.0.20;\n  option routers 10.0.0.1;\n}\n"
        << "ddns-update-style none;\nsubnet 10.0.0.0 netmask 255.255.255.0 {\n    option routers 10.0.0.1;\n"
           "    range 10.0.0.10 10.0.0.20;\n}\n";
    QTest::newRow("empty file") << "" << "";
    QTest::newRow("comments only") << "# nothing\n\n   \n" << "";
    QTest::newRow("one-word statement") << "authoritative;" << "authoritative ;\n";
    QTest::newRow("one-word block") << "group { }" << "group  {\n}\n";
    QTest::newRow("four blanks per level")
        << "a { b { c { d 1; } } }" << "a  {\n    b  {\n        c  {\n            d 1;\n        }\n    }\n}\n";
    QTest::newRow("statement over several lines")
        << "option\n  domain-name-servers\t10.0.0.1,\n   10.0.0.2  ;"
        << "option domain-name-servers 10.0.0.1, 10.0.0.2;\n";
    QTest::newRow("range subclass and fixed-address are one line")
        << "host a { fixed-address 10.0.0.5; }\nsubclass \"c\" 1:2;\nsubnet 10.0.0.0 netmask 255.0.0.0 { range 10.0.0.1 10.0.0.9; }"
        << "host a {\n    fixed-address 10.0.0.5;\n}\nsubclass \"c\" 1:2;\n"
           "subnet 10.0.0.0 netmask 255.0.0.0 {\n    range 10.0.0.1 10.0.0.9;\n}\n";
    QTest::newRow("one-line keyword not first stays one line") << "pool-rule x range;\nfoo Fixed-Address 1;"
                                                               << "pool-rule x range;\nfoo Fixed-Address 1;\n";
    QTest::newRow("a block named like a one-line statement stays a block") << "class range-clients { x 1; }"
                                                                          << "class range-clients {\n    x 1;\n}\n";
    QTest::newRow("statements after a closing brace stay at their level")
        << "x { a; }\ny;" << "y ;\nx  {\n    a ;\n}\n";
    QTest::newRow("carriage returns stay words") << "a;\r\nb;\r\n" << "a ;\n\r b;\n";
}

void TestDhcpdConfigWriter::serialize()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    const QString first = cycle(text);
    QCOMPARE(first, written);
    QCOMPARE(cycle(first), first);
}

void TestDhcpdConfigWriter::editedTrees()
{
    DhcpdConfigDeclaration root({"Topology", "Value"}, nullptr);
    auto *top = root.addDeclaration(new DhcpdConfigDeclaration({"All network", ""}, &root));
    QCOMPARE(root.serialize(), QString());

    top->addParam(new DhcpdConfigParam({"", "lost"}, top));
    top->addParam(new DhcpdConfigParam({"option", "", "x"}, top));
    auto *nameless = top->addDeclaration(new DhcpdConfigDeclaration({"", "block"}, top));
    nameless->addParam(new DhcpdConfigParam({"inside", "1"}, nameless));
    auto *host = top->addDeclaration(new DhcpdConfigDeclaration({"host", "pc"}, top));
    auto *fixed = host->addDeclaration(new DhcpdConfigDeclaration({"fixed-address", "10.0.0.5"}, host));
    fixed->addParam(new DhcpdConfigParam({"option", "routers", "10.0.0.1"}, fixed));
    auto *range = host->addDeclaration(new DhcpdConfigDeclaration({"RANGE", "1", "2"}, host));
    range->addDeclaration(new DhcpdConfigDeclaration({"pool", ""}, range));

    const QString expected = "option  x;\nhost pc {\n    fixed-address 10.0.0.5;\n    RANGE 1 2;\n}\n";
    QCOMPARE(root.serialize(), expected);
    QCOMPARE(top->serialize(), expected);
    QCOMPARE(host->serialize(), expected.mid(QString("option  x;\n").size()));
    QCOMPARE(nameless->serialize(), QString());
    QCOMPARE(fixed->child(0)->serialize(), QString("        option routers 10.0.0.1;\n"));
    // An empty word in the middle comes back as two blanks and is dropped on reading.
    QCOMPARE(cycle(expected), QString("option x;\nhost pc {\n    fixed-address 10.0.0.5;\n    RANGE 1 2;\n}\n"));
}

void TestDhcpdConfigWriter::serverAcceptsWhatWasWritten_data()
{
    QTest::addColumn<QByteArray>("original");

    QTest::newRow("package example") << TestFiles::readAll(packageExample());
    const QStringList fixtures{"dhcpd.conf.example-active", "dhcpd.conf.full", "dhcpd.conf.simple",
                               "dhcpd.conf.failover"};
    for (const QString &name : fixtures) {
        const QByteArray content = TestFiles::readAll(TestFiles::dataPath("config/" + name));
        QTest::newRow(qPrintable(name)) << content;
        QTest::newRow(qPrintable(name + " with CRLF")) << QByteArray(content).replace("\n", "\r\n");
    }
}

void TestDhcpdConfigWriter::serverAcceptsWhatWasWritten()
{
    QFETCH(QByteArray, original);
    QVERIFY(!original.isEmpty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath("original.conf");
    const QString first = dir.filePath("first.conf");
    const QString second = dir.filePath("second.conf");
    QVERIFY(TestFiles::writeAll(source, original));
    const QString verdict = ConfigTest::dhcpdVerdict(source);
    QVERIFY2(verdict.isEmpty(), qPrintable("the fixture itself is refused: " + verdict));

    DhcpdConfigModel model({"Topology", "Value"});
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    model.read(source);
    QVERIFY(model.write(first));
    const QString firstVerdict = ConfigTest::dhcpdVerdict(first);
    QVERIFY2(firstVerdict.isEmpty(), qPrintable(firstVerdict));

    model.reload(first);
    QVERIFY(model.write(second));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(TestFiles::readAll(second), TestFiles::readAll(first));
    // Nothing but comments and layout was lost: the tree read back is the tree written.
    DhcpdConfigModel originalTree({"Topology", "Value"});
    originalTree.read(source);
    QCOMPARE(ConfigTest::dump(model.statement(QModelIndex())), ConfigTest::dump(originalTree.statement(QModelIndex())));
}

void TestDhcpdConfigWriter::knownLosses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("serverAcceptsOriginal");
    QTest::addColumn<bool>("serverAcceptsWritten");

    QTest::newRow("statement without terminator at the end")
        << "authoritative;\nddns-update-style none" << "authoritative ;\n" << false << true;
    QTest::newRow("words before a closing brace")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.0.0.5 10.0.0.9; option routers 10.0.0.1 }"
        << "subnet 10.0.0.0 netmask 255.255.255.0 {\n    range 10.0.0.5 10.0.0.9;\n}\n" << false << true;
    QTest::newRow("children of a subclass block")
        << "class \"c\" { match pick-first-value (option dhcp-client-identifier); }\n"
           "subclass \"c\" 1:2:3:4:5:6 { option domain-name \"x.org\"; }\n"
        << "class \"c\" {\n    match pick-first-value (option dhcp-client-identifier);\n}\n"
           "subclass \"c\" 1:2:3:4:5:6;\n"
        << true << true;
    // The server still reads the result, as one string with a line feed in it.
    QTest::newRow("semicolon inside quotes ends the statement")
        << "option domain-name \"a;b.org\";\n" << "option domain-name \"a;\nb.org\" ;\n" << true << true;
    QTest::newRow("blank runs inside quotes become one blank")
        << "option domain-name \"a   b\";\n" << "option domain-name \"a b\";\n" << true << true;
    QTest::newRow("interleaved params move before declarations")
        << "host a { fixed-address 10.0.0.5; }\ndefault-lease-time 60;\n"
        << "default-lease-time 60;\nhost a {\n    fixed-address 10.0.0.5;\n}\n" << true << true;
    QTest::newRow("comments and blank lines") << "# head\n\nauthoritative; # tail\n\n" << "authoritative ;\n" << true
                                              << true;
}

void TestDhcpdConfigWriter::knownLosses()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QFETCH(bool, serverAcceptsOriginal);
    QFETCH(bool, serverAcceptsWritten);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath("original.conf");
    QVERIFY(TestFiles::writeAll(source, text.toUtf8()));
    QCOMPARE(ConfigTest::dhcpdVerdict(source).isEmpty(), serverAcceptsOriginal);

    DhcpdConfigModel model({"Topology", "Value"});
    model.read(source);
    const QString output = dir.filePath("written.conf");
    QVERIFY(model.write(output));
    QCOMPARE(QString::fromUtf8(TestFiles::readAll(output)), written);
    QCOMPARE(ConfigTest::dhcpdVerdict(output).isEmpty(), serverAcceptsWritten);
}

void TestDhcpdConfigWriter::deepNestingWritesWithoutRecursion()
{
    const int depth = 3000;
    QString nested;
    QString expected;
    for (int i = 0; i < depth; ++i) {
        nested += QLatin1String("a { b; ");
        expected += QString(4 * i, QLatin1Char(' ')) + QLatin1String("a  {\n") + QString(4 * (i + 1), QLatin1Char(' '))
            + QLatin1String("b ;\n");
    }
    for (int i = depth - 1; i >= 0; --i)
        expected += QString(4 * i, QLatin1Char(' ')) + QLatin1String("}\n");

    QString written;
    QString bare;
    ConfigTest::runWithSmallStack([&] {
        DhcpdConfigModel model({"Topology", "Value"});
        model.parse(nested);
        written = model.statement(QModelIndex())->serialize();
        DhcpdConfigModel braces({"Topology", "Value"});
        braces.parse(QString(100000, QLatin1Char('{')) + QString(100000, QLatin1Char('}')) + QLatin1String("x;"));
        bare = braces.statement(QModelIndex())->serialize();
    });
    QVERIFY(written == expected);
    QCOMPARE(bare, QString("x ;\n"));
}

void TestDhcpdConfigWriter::renderGivesTheWrittenBytes_data()
{
    QTest::addColumn<QByteArray>("original");
    const QStringList fixtures{"dhcpd.conf.example-active", "dhcpd.conf.full", "dhcpd.conf.simple",
                               "dhcpd.conf.failover"};
    for (const QString &name : fixtures)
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
    QCOMPARE(owners.size(), bytes.count('\n') + (bytes.endsWith('\n') || bytes.isEmpty() ? 0 : 1));
    QVERIFY(!owners.contains(nullptr));

    QByteArray plain;
    QVERIFY(model.render(&plain, nullptr));
    QCOMPARE(plain, bytes);
}

void TestDhcpdConfigWriter::renderRefuses()
{
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse("authoritative;");
    auto *top = static_cast<DhcpdConfigDeclaration *>(model.statement(model.index(0, 0)));
    top->child(0)->setWord(0, "a#b");
    QByteArray bytes("untouched");
    QString reason;
    QVector<const DhcpdConfigStatement *> owners{nullptr};
    QVERIFY(!model.render(&bytes, &reason, &owners));
    QVERIFY(!reason.isEmpty());
    QVERIFY(!reason.contains('\n'));
    QVERIFY(owners.isEmpty());
    QCOMPARE(bytes, QByteArray("untouched"));
}

void TestDhcpdConfigWriter::lineOwnersFollowTheServer_data()
{
    QTest::addColumn<QString>("text");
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

QTEST_GUILESS_MAIN(TestDhcpdConfigWriter)
#include "tst_dhcpdconfigwriter.moc"
