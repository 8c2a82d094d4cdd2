/*
 * Checks what addBind9() puts into a dhcpd configuration tree when given a flat list of words from
 * a bind9 configuration. The words come from fixture files through readBindZones(), or are written
 * out in a row to reach cases such as odd word counts. Where signals are watched, the model is
 * parsed first and the spies are attached next, so they count only what the adding causes. Results
 * are compared as text dumps of the tree, and refused calls must report one error and leave the
 * model unmodified. The last test writes the model out and lets dhcpd check the file.
 */
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "configtestsupport.h"
#include "dns/bindzones.h"
#include "modelsignals.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestAddBind9 : public QObject
{
    Q_OBJECT

private slots:
    void fromFixture_data();
    void fromFixture();
    void fromWords_data();
    void fromWords();
    void target_data();
    void target();
    void rejected_data();
    void rejected();
    void dhcpdAccepts_data();
    void dhcpdAccepts();
};

namespace {

const QString DdnsSecret = QStringLiteral("\"jksCaF9baOxwuPF6Sm0y6mY0U/v6Af09uU56UVP6wnM=\"");

// A small configuration with every kind of target: rows under the top node are
// the param, then subnet, host and group.
const char *const BaseConfig = "authoritative;\n"
                               "subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                               "    range 10.0.0.10 10.0.0.20;\n"
                               "}\n"
                               "host printer {\n"
                               "    hardware ethernet 02:00:5e:10:00:01;\n"
                               "}\n"
                               "group {\n"
                               "    default-lease-time 600;\n"
                               "    host scanner {\n"
                               "        hardware ethernet 02:00:5e:10:00:02;\n"
                               "    }\n"
                               "}\n";

// Splitting keeps empty parts, so a text ending in a bar gives an empty last word: "key|" becomes
// "key" and "".
QStringList list(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

// A key block and a zone block as ConfigTest::dump() shows them.
QString keyDump(const QString &name, const QString &algorithm, const QString &secret, const QString &indent = QString())
{
    return indent + QStringLiteral("D:key|%1\n").arg(name) + indent
        + QStringLiteral("  P:algorithm|%1\n").arg(algorithm) + indent + QStringLiteral("  P:secret|%1\n").arg(secret);
}

// The key is put in as given, with or without quote marks, since the tree is expected to keep the
// zone's own spelling. The primary is fixed, so every zone expected through here has 127.0.0.1.
QString zoneDump(const QString &name, const QString &key, const QString &indent = QString())
{
    return indent + QStringLiteral("D:zone|%1\n").arg(name) + indent + QStringLiteral("  P:primary|127.0.0.1\n")
        + indent + QStringLiteral("  P:key|%1\n").arg(key);
}

QString ddnsKey(const QString &indent = QString())
{
    return keyDump(QStringLiteral("\"ddns-key\""), QStringLiteral("hmac-sha256"), DdnsSecret, indent);
}

QString exampleZone(const QString &indent = QString())
{
    return zoneDump(QStringLiteral("example.com."), QStringLiteral("\"ddns-key\""), indent);
}

QStringList ddnsKeyWords()
{
    return QStringList{QStringLiteral("key"),         QStringLiteral("\"ddns-key\""), QStringLiteral("algorithm"),
                       QStringLiteral("hmac-sha256"), QStringLiteral("secret"),       DdnsSecret};
}

QStringList fixtureWords(const QString &fixture)
{
    return readBindZones(TestFiles::dataPath(QStringLiteral("dns/") + fixture));
}

// Follows `rows` from the top node; an empty path is the top node itself.
QModelIndex indexAt(const DhcpdConfigModel &model, const QVector<int> &rows)
{
    // The root of the model has the top node as row 0, so the paths in the tests count from below
    // it: {1, 0} is the subnet's range in BaseConfig.
    QModelIndex index = model.index(0, 0);
    for (int row : rows)
        index = model.index(row, 0, index);
    return index;
}

// A model read from `text`, under a tester from the start.
struct CheckedModel
{
    explicit CheckedModel(const char *text)
        : model({QStringLiteral("Topology"), QStringLiteral("Value")})
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        // Parsing comes after the tester is attached, so the changes made by parsing are checked
        // as well.
        model.parse(QString::fromUtf8(text));
    }
    // Keep the model declared before the tester: members are built in this order and destroyed in
    // reverse, and the tester holds a pointer to the model.
    DhcpdConfigModel model;
    QAbstractItemModelTester tester;
};

// What the views hear, and the model's own reports.
struct Spies : ModelSignals
{
    // Construct this after the model is parsed, as spies record from the moment they are connected
    // and the tests expect the counts of one addition.
    explicit Spies(DhcpdConfigModel *model)
        : ModelSignals(model)
        , error(model, &DhcpdConfigModel::error)
        , edited(model, &DhcpdConfigModel::edited)
    {
    }
    QSignalSpy error;
    QSignalSpy edited;
};

// One added set: each block announced as a new row of the target, one edit, no error.
void verifyAdded(DhcpdConfigModel &model, const Spies &spies, const QModelIndex &target)
{
    // A failed QCOMPARE returns only from this helper, so a caller that goes on afterwards has to
    // ask QTest::currentTestFailed() itself.
    QCOMPARE(spies.error.count(), 0);
    QCOMPARE(spies.resets.count(), 0);
    QCOMPARE(spies.removed.count(), 0);
    // The number of insert signals is left open, so a key and a zone may be announced together or
    // one by one; what counts is that each signal names the target as parent.
    QVERIFY(spies.inserted.count() >= 1);
    for (const QList<QVariant> &insert : spies.inserted)
        QCOMPARE(insert.at(0).toModelIndex(), target);
    QCOMPARE(spies.changed.count(), 0);
    QCOMPARE(spies.edited.count(), 1);
    QVERIFY(model.isModified());
}

} // namespace

void TestAddBind9::fromFixture_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("expected");

    const QString keyAndZone = ddnsKey() + exampleZone();
    // The expected tree has a zone that names "ddns-key" but no key block, so a zone does not need
    // its key in the same set.
    QTest::newRow("one zone") << "one-zone.conf" << exampleZone();
    QTest::newRow("key before zone") << "key-zone.conf" << keyAndZone;
    QTest::newRow("zone before key: key first") << "zone-key.conf" << keyAndZone;
    QTest::newRow("trailing dot keeps one dot") << "trailing-dot.conf" << keyAndZone;
    QTest::newRow("class IN") << "class-upper.conf" << keyAndZone;
    QTest::newRow("class in") << "class-lower.conf" << keyAndZone;
    QTest::newRow("include line left out") << "include-line.conf" << keyAndZone;
    QTest::newRow("zone without allow-update left out") << "zone-without-update.conf" << keyAndZone;
    QTest::newRow("allow-update naming an address left out") << "update-by-address.conf" << keyAndZone;
    // Key blocks come first and zones after them. Spelling is kept where it stands: the block is
    // named "reverse-key" with quote marks, while the zone refers to reverse-key without them.
    QTest::newRow("mixed local configuration")
        << "mixed.conf"
        << keyDump(QStringLiteral("\"dhcp-update\""), QStringLiteral("hmac-sha256"),
                   QStringLiteral("\"QQKIIi3HwVvLdOnfRQXy7L83R65wi+jA2r6bkdQZK0w=\""))
            + keyDump(QStringLiteral("\"reverse-key\""), QStringLiteral("hmac-sha512"),
                      QStringLiteral("\"lfsR2CJ+gda6HzCsLJ4vKCx1LB88rl02nSzCqbP/thae0nECDxfpWUNH4TFEfoENXbQa"
                                     "dSwLhrLnl5sxZcTnfA==\""))
            + keyDump(QStringLiteral("\"legacy-md5\""), QStringLiteral("hmac-md5"),
                      QStringLiteral("\"5LwbabYPCBwcdTHERFTdmA==\""))
            + zoneDump(QStringLiteral("office.example."), QStringLiteral("\"dhcp-update\""))
            + zoneDump(QStringLiteral("1.168.192.in-addr.arpa."), QStringLiteral("reverse-key"))
            + zoneDump(QStringLiteral("2.168.192.in-addr.arpa."), QStringLiteral("\"legacy-md5\""));
}

void TestAddBind9::fromFixture()
{
    QFETCH(QString, fixture);
    QFETCH(QString, expected);

    // An empty text still gives a top node, but without children, so the dump at the end holds
    // just what was added.
    CheckedModel checked("");
    DhcpdConfigModel &model = checked.model;
    const QModelIndex top = model.index(0, 0);
    Spies spies(&model);

    QVERIFY(model.addBind9(fixtureWords(fixture), top));
    verifyAdded(model, spies, top);
    QCOMPARE(ConfigTest::dump(model.statement(model.index(0, 0))), expected);
}

void TestAddBind9::fromWords_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("expected"); // empty: nothing usable

    const QStringList key = ddnsKeyWords();
    const QStringList zone = list("zone|example.com.|primary|127.0.0.1|key|\"ddns-key\"");

    // 6 + 6 + 1 words make 13, so the last "zone" has no name after it and is ignored.
    QTest::newRow("odd count: a last single word is no pair") << key + zone + list("zone") << ddnsKey() + exampleZone();
    // The zone's last word is "key" with nothing after it, so the zone has no key and is dropped,
    // while the complete key block stays.
    QTest::newRow("odd count: a last key word names no key")
        << key + list("zone|example.com.|primary|127.0.0.1|key") << ddnsKey();
    QTest::newRow("odd count: key block cut short") << list("key|\"k\"|algorithm|hmac-sha256|secret") << QString();
    QTest::newRow("single word") << list("zone") << QString();
    // The parameters keep the order of the words; the algorithm need not come first.
    QTest::newRow("secret before algorithm")
        << list("key|\"k\"|secret|\"c2VjcmV0\"|algorithm|hmac-sha256")
        << QStringLiteral("D:key|\"k\"\n  P:secret|\"c2VjcmV0\"\n  P:algorithm|hmac-sha256\n");
    QTest::newRow("keywords in capitals")
        << list("KEY|\"k\"|ALGORITHM|hmac-sha256|SECRET|\"c2VjcmV0\"")
        << QStringLiteral("D:KEY|\"k\"\n  P:ALGORITHM|hmac-sha256\n  P:SECRET|\"c2VjcmV0\"\n");
    QTest::newRow("several trailing dots") << list("zone|example.com...|primary|127.0.0.1|key|k")
                                           << zoneDump(QStringLiteral("example.com."), QStringLiteral("k"));
    QTest::newRow("root zone left out") << key + list("zone|..|primary|127.0.0.1|key|\"ddns-key\"") << ddnsKey();
    // static.example. has no key of its own and stands just before the chaos zone. If only the
    // header of the chaos zone were skipped, its key would fall to static.example., and that zone
    // would be added.
    QTest::newRow("zone of another class left out, its key given to no other zone") << key
            + list("zone|static.example.|primary|127.0.0.1")
            + list("zone|version.bind.|chaos|primary|127.0.0.1|key|\"ddns-key\"") << ddnsKey();
    QTest::newRow("each zone takes the key after it")
        << list("zone|a.example.|primary|127.0.0.1|key|k1|zone|b.example.|primary|127.0.0.1|key|k2")
        << zoneDump(QStringLiteral("a.example."), QStringLiteral("k1"))
            + zoneDump(QStringLiteral("b.example."), QStringLiteral("k2"));
    QTest::newRow("a second key of a zone is left out") << list("zone|a.example.|primary|127.0.0.1|key|k1|key|k2")
                                                        << zoneDump(QStringLiteral("a.example."), QStringLiteral("k1"));
    QTest::newRow("key pair with an empty name") << list("zone|a.example.|primary|127.0.0.1|key|") << QString();
    // Unless the key block closes a.example., the final "key" pair would give that zone a key and
    // it would be added.
    QTest::newRow("key block ends the zone before it")
        << list("zone|a.example.|primary|127.0.0.1") + key + list("key|\"ddns-key\"") << ddnsKey();
    // Three words come before "key", so reading strict pairs from the start would give
    // masters|port, then 5300|key, and miss the block.
    QTest::newRow("statement of three words shifts nothing")
        << list("masters|port|5300") + key + list("notify|yes|also-notify|port|53") + zone << ddnsKey() + exampleZone();
    QTest::newRow("header without primary is no zone") << list("zone|example.com.|key|\"ddns-key\"") << QString();
    // Words dhcpd.conf would not give back: a "#" starts a comment there, an
    // odd quote mark takes what follows with it.
    QTest::newRow("key whose secret starts a comment left out")
        << list("key|\"k\"|algorithm|hmac-sha256|secret|#") + zone << exampleZone();
    QTest::newRow("key with an odd quote mark left out")
        << list("key|\"k|algorithm|hmac-sha256|secret|\"c2VjcmV0\"") + zone << exampleZone();
    QTest::newRow("zone named with a brace left out") << key + list("zone|a}b.|primary|127.0.0.1|key|k") << ddnsKey();
    // Inside quote marks the hash is plain text, so a check for the character alone would drop a
    // usable key.
    QTest::newRow("quoted hash kept") << list("key|\"k#1\"|algorithm|hmac-sha256|secret|\"c2VjcmV0\"")
                                      << QStringLiteral(
                                             "D:key|\"k#1\"\n  P:algorithm|hmac-sha256\n  P:secret|\"c2VjcmV0\"\n");
}

void TestAddBind9::fromWords()
{
    QFETCH(QStringList, words);
    QFETCH(QString, expected);

    CheckedModel checked("");
    DhcpdConfigModel &model = checked.model;
    Spies spies(&model);

    const bool added = model.addBind9(words, model.index(0, 0));
    // An empty expected text marks a row where the call must refuse: one error, no new rows, and
    // the model still counts as unmodified.
    if (expected.isEmpty()) {
        QVERIFY(!added);
        QCOMPARE(spies.error.count(), 1);
        QCOMPARE(spies.error.at(0).at(0).toString(), QStringLiteral("Error adding bind9. bind9 can not be empty."));
        QCOMPARE(spies.resets.count(), 0);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QVERIFY(!model.isModified());
    } else {
        QVERIFY(added);
        verifyAdded(model, spies, model.index(0, 0));
        QCOMPARE(ConfigTest::dump(model.statement(model.index(0, 0))), expected);
    }
}

void TestAddBind9::target_data()
{
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<int>("times");

    QTest::newRow("top node") << QVector<int>{} << 1;
    QTest::newRow("group") << QVector<int>{3} << 1;
    // The same words added twice give two copies; nothing is merged with the first.
    QTest::newRow("twice on the top node") << QVector<int>{} << 2;
    QTest::newRow("twice on a group") << QVector<int>{3} << 2;
}

// The new declarations come after everything the target already holds, and
// nothing else in the tree changes.
void TestAddBind9::target()
{
    QFETCH(QVector<int>, rows);
    QFETCH(int, times);

    CheckedModel checked(BaseConfig);
    DhcpdConfigModel &model = checked.model;
    QCOMPARE(model.rowCount(model.index(0, 0)), 4);
    // An invalid index asks for the whole tree, whose dump indents the children of the top node by
    // two spaces, while a dump of the top node itself starts them at none.
    const QString expected = ConfigTest::dump(model.statement(QModelIndex()));
    const int level = model.statement(indexAt(model, rows))->level();

    const QStringList words = fixtureWords(QStringLiteral("key-zone.conf"));
    for (int run = 0; run < times; ++run) {
        // New spies for each run, since verifyAdded() expects exactly one edit and the counts
        // would otherwise add up.
        Spies spies(&model);
        QVERIFY(model.addBind9(words, indexAt(model, rows)));
        verifyAdded(model, spies, indexAt(model, rows));
        if (QTest::currentTestFailed())
            return;
    }

    // The group is the last node of the top node, so both targets end the dump.
    const QString indent(2 * (rows.size() + 1), QLatin1Char(' '));
    // The indent is two spaces per level: a top node target has an empty path and indent 2, the
    // group has a path of one row and indent 4. Each run adds a key and then a zone.
    QString added;
    for (int run = 0; run < times; ++run)
        added += ddnsKey(indent) + exampleZone(indent);
    QCOMPARE(ConfigTest::dump(model.statement(QModelIndex())), expected + added);

    const DhcpdConfigStatement *target = model.statement(indexAt(model, rows));
    // Each run adds two children, so with times at 2 the last four rows are checked. A new
    // declaration is one level below the target and its first parameter two.
    for (int row = target->childCount() - 2 * times; row < target->childCount(); ++row) {
        QCOMPARE(target->child(row)->level(), level + 1);
        QCOMPARE(target->child(row)->child(0)->level(), level + 2);
    }
}

void TestAddBind9::rejected_data()
{
    QTest::addColumn<QVector<int>>("rows");
    // An empty path already means the top node, so an invalid index needs its own flag.
    QTest::addColumn<bool>("invalidIndex");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("message");

    const QStringList words = ddnsKeyWords() + list("zone|example.com.|primary|127.0.0.1|key|\"ddns-key\"");
    const QString empty = QStringLiteral("Error adding bind9. bind9 can not be empty.");

    const auto cannotAdd = [](const char *keyword) {
        return QStringLiteral("Error adding bind9. Can not add bind9 to '%1'").arg(QLatin1String(keyword));
    };
    const QVector<int> top;

    QTest::newRow("subnet") << QVector<int>{1} << false << words << cannotAdd("subnet");
    QTest::newRow("host") << QVector<int>{2} << false << words << cannotAdd("host");
    QTest::newRow("param") << QVector<int>{0} << false << words << cannotAdd("authoritative");
    QTest::newRow("range in a subnet") << QVector<int>{1, 0} << false << words << cannotAdd("range");
    QTest::newRow("invalid index") << top << true << words << cannotAdd("Topology");
    // Both the target and the words are wrong here; the expected message shows that the target is
    // checked first.
    QTest::newRow("subnet before the empty list") << QVector<int>{1} << false << QStringList() << cannotAdd("subnet");
    QTest::newRow("empty list") << top << false << QStringList() << empty;
    QTest::newRow("empty list on a group") << QVector<int>{3} << false << QStringList() << empty;
    QTest::newRow("empty file") << top << false << fixtureWords(QStringLiteral("empty.conf")) << empty;
    QTest::newRow("missing file") << top << false << fixtureWords(QStringLiteral("no-such.conf")) << empty;
    QTest::newRow("debian default file") << top << false << fixtureWords(QStringLiteral("debian-default.conf"))
                                         << empty;
    QTest::newRow("only an include line") << top << false << list("include|\"/etc/bind/zones.rfc1918\"") << empty;
    // The first zone has nothing after its primary; the second lists an address where a key would
    // be, followed by an empty word from the closing bar.
    QTest::newRow("only zones nobody may update")
        << top << false << list("zone|static.example.|primary|127.0.0.1|zone|lan.example.|primary|127.0.0.1|127.0.0.1|")
        << empty;
}

void TestAddBind9::rejected()
{
    QFETCH(QVector<int>, rows);
    QFETCH(bool, invalidIndex);
    QFETCH(QStringList, words);
    QFETCH(QString, message);

    CheckedModel checked(BaseConfig);
    DhcpdConfigModel &model = checked.model;
    const QString before = ConfigTest::dump(model.statement(QModelIndex()));
    Spies spies(&model);

    QVERIFY(!model.addBind9(words, invalidIndex ? QModelIndex() : indexAt(model, rows)));
    QCOMPARE(spies.error.count(), 1);
    QCOMPARE(spies.error.at(0).at(0).toString(), message);
    QCOMPARE(spies.inserted.count() + spies.changed.count() + spies.edited.count(), 0);
    QVERIFY(!model.isModified());
    QCOMPARE(ConfigTest::dump(model.statement(QModelIndex())), before);
}

void TestAddBind9::dhcpdAccepts_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<int>("times");

    const QStringList fixtures{
        "key-zone.conf",    "zone-key.conf",     "trailing-dot.conf",        "class-upper.conf",
        "class-lower.conf", "include-line.conf", "zone-without-update.conf", "update-by-address.conf",
        "mixed.conf"};
    for (const QString &fixture : fixtures)
        QTest::newRow(qPrintable(fixture)) << fixture << QVector<int>{} << 1;
    QTest::newRow("key-zone.conf in a group") << "key-zone.conf" << QVector<int>{3} << 1;
    QTest::newRow("mixed.conf in a group") << "mixed.conf" << QVector<int>{3} << 1;
    // Declares the same key and zone twice in one file, which dhcpd has to accept as well.
    QTest::newRow("key-zone.conf twice") << "key-zone.conf" << QVector<int>{} << 2;
}

// The server itself judges what was added: the written file must pass its check.
void TestAddBind9::dhcpdAccepts()
{
    QFETCH(QString, fixture);
    QFETCH(QVector<int>, rows);
    QFETCH(int, times);

    // Without the server program the test fails instead of being skipped, so a missing package
    // cannot pass unnoticed.
    QVERIFY2(!ConfigTest::dhcpdProgram().isEmpty(),
             "dhcpd not found: install the Debian package isc-dhcp-server "
             "(listed in tools/debian-packages)");

    DhcpdConfigModel model({QStringLiteral("Topology"), QStringLiteral("Value")});
    model.parse(QString::fromUtf8(BaseConfig));
    const QStringList words = fixtureWords(fixture);
    for (int run = 0; run < times; ++run)
        QVERIFY(model.addBind9(words, indexAt(model, rows)));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dhcpd.conf"));
    QVERIFY(model.write(path));

    // The secrets reach the file exactly as bind9 has them.
    const QByteArray written = TestFiles::readAll(path);
    // A secret is expected as its keyword, the word unchanged, a semicolon and a line end. The
    // loop stops one short of the end because it reads the next word.
    for (int i = 0; i + 1 < words.size(); ++i) {
        if (words.at(i) == QLatin1String("secret"))
            QVERIFY2(written.contains(QByteArray("secret " + words.at(i + 1).toUtf8() + ";\n")), written.constData());
    }
    // The loop above checks nothing when the word list holds no secret, so this makes sure that at
    // least one zone was written.
    QVERIFY2(written.contains("zone "), written.constData());

    // An empty verdict means dhcpd took the file; otherwise the failure shows its message followed
    // by the text of the file.
    const QString verdict = ConfigTest::dhcpdVerdict(path);
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict + QLatin1Char('\n') + QString::fromUtf8(written)));
}

QTEST_GUILESS_MAIN(TestAddBind9)
#include "tst_addbind9.moc"
