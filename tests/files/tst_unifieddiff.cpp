/*
 * Checks the hunks of UnifiedDiff::between line by line against what /usr/bin/diff -u prints for
 * the same two texts. The data function builds pairs of texts, from a few lines to 20,000 hosts,
 * and Qt Test runs the comparison once per row. Each run writes its pair to a temporary directory
 * for diff, while the code under test gets the same bytes from memory. Equal texts have a test of
 * their own.
 */
#include "files/unifieddiff.h"
#include "testfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The real diff judges: the hunks must be those `diff -u` prints.
class TestUnifiedDiff : public QObject
{
    Q_OBJECT

private slots:
    void sameAsDiff_data();
    void sameAsDiff();
    void sameTextsGiveNothing();
};

static QByteArray numbered(int from, int to)
{
    QByteArray text;
    // Room made first: += of a built string reserves only what it adds, and
    // without realloc's growth in place (the sanitizer's) the copies add up.
    text.reserve((to - from + 1) * 16);
    for (int i = from; i <= to; ++i)
        text += "line " + QByteArray::number(i) + ";\n";
    return text;
}

void TestUnifiedDiff::sameAsDiff_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    const QByteArray base = numbered(1, 30);
    QTest::newRow("insert at start") << base << "first;\n" + base;
    QTest::newRow("delete at end") << base << numbered(1, 29);
    QTest::newRow("change in middle") << base << QByteArray(base).replace("line 15;", "line fifteen;");
    QTest::newRow("two hunks") << base << QByteArray(base).replace("line 3;", "x;").replace("line 27;", "y;");
    QTest::newRow("close changes merge") << base
                                         << QByteArray(base).replace("line 10;", "x;").replace("line 15;", "y;");
    QTest::newRow("from empty") << QByteArray() << numbered(1, 4);
    QTest::newRow("to empty") << numbered(1, 4) << QByteArray();
    // Either of the two adjacent b lines can count as the added one, so the choice among equally
    // short edits must match diff's too.
    QTest::newRow("repeated lines") << QByteArray("a\nb\na\nb\na\n") << QByteArray("b\na\nb\nb\na\nc\n");
    QTest::newRow("reordered block") << base << numbered(16, 30) + numbered(1, 15);
    // A whole hunk of 20,000 lines: its text must grow by amortised appends.
    QByteArray large = numbered(1, 20000);
    QByteArray everyTenth;
    for (const QByteArray &line : large.split('\n')) {
        // The text ends in a newline, so split yields a last empty piece that would otherwise add
        // a blank line.
        if (line.isEmpty())
            continue;
        everyTenth.append(line).append(line.endsWith("0;") ? " # changed\n" : "\n");
    }
    QTest::newRow("every tenth of 20,000 lines") << large << everyTenth;
    // A configuration of 20,000 hosts: its closing braces repeat, its host lines do not.
    QByteArray hosts = "# hosts\nsubnet 10.1.0.0 netmask 255.255.0.0 {\n";
    hosts.reserve(20000 * 64);
    for (int i = 0; i < 20000; ++i)
        hosts += "  host h" + QByteArray::number(i) + " {\n    fixed-address 10.1." + QByteArray::number(i / 250) + "."
            + QByteArray::number(i % 250 + 1) + ";\n  }\n";
    hosts += "}\n";
    QByteArray edited = QByteArray(hosts).replace("# hosts\n", "# hosts of the lab\n");
    // Must equal the generated block byte for byte, or nothing is removed: 12345 / 250 = 49 and
    // 12345 % 250 + 1 = 96.
    const QByteArray removed = "  host h12345 {\n    fixed-address 10.1.49.96;\n  }\n";
    edited.replace(removed, "");
    edited.replace("  host h19999 {\n", "  host h19999 {\n    hardware ethernet 02:00:00:00:4e:1f;\n");
    QTest::newRow("20,000 hosts, three edits far apart") << hosts << edited;
}

void TestUnifiedDiff::sameAsDiff()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QTemporaryDir dir;
    QVERIFY(TestFiles::writeAll(dir.filePath(QStringLiteral("a")), from));
    QVERIFY(TestFiles::writeAll(dir.filePath(QStringLiteral("b")), to));
    QProcess diff;
    diff.start(QStringLiteral("/usr/bin/diff"),
               {QStringLiteral("-u"), dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))});
    QVERIFY(diff.waitForFinished());
    // diff exits with 1 when the files differ, 0 when they are equal and 2 on trouble, so every
    // row needs two different texts.
    QCOMPARE(diff.exitCode(), 1);
    QStringList expected = QString::fromUtf8(diff.readAllStandardOutput()).split(QLatin1Char('\n'));
    QStringList ours =
        UnifiedDiff::between(from, to, QStringLiteral("a"), QStringLiteral("b")).split(QLatin1Char('\n'));
    // The two header lines carry diff's time stamps.
    QCOMPARE(ours.mid(0, 2), (QStringList{QStringLiteral("--- a"), QStringLiteral("+++ b")}));
    QCOMPARE(ours.mid(2), expected.mid(2));
}

void TestUnifiedDiff::sameTextsGiveNothing()
{
    QVERIFY(UnifiedDiff::between("a\nb\n", "a\nb\n", QStringLiteral("a"), QStringLiteral("b")).isEmpty());
}

QTEST_GUILESS_MAIN(TestUnifiedDiff)
#include "tst_unifieddiff.moc"
