/*
 * Checks UnifiedDiff::between() against the system's diff program. Each data row supplies two
 * texts, which are written to files for `diff -u` and also passed directly to between(); the two
 * results are then compared line by line after the headers. Equal texts have a test of their own,
 * without the external program.
 */
#include "testfiles.h"
#include "config/unifieddiff.h"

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
    QTest::newRow("close changes merge") << base << QByteArray(base).replace("line 10;", "x;").replace("line 15;", "y;");
    QTest::newRow("from empty") << QByteArray() << numbered(1, 4);
    QTest::newRow("to empty") << numbered(1, 4) << QByteArray();
    QTest::newRow("repeated lines") << QByteArray("a\nb\na\nb\na\n") << QByteArray("b\na\nb\nb\na\nc\n");
    QTest::newRow("reordered block") << base << numbered(16, 30) + numbered(1, 15);
}

void TestUnifiedDiff::sameAsDiff()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QTemporaryDir dir;
    QVERIFY(TestFiles::writeAll(dir.filePath(QStringLiteral("a")), from));
    QVERIFY(TestFiles::writeAll(dir.filePath(QStringLiteral("b")), to));
    QProcess diff;
    diff.start(QStringLiteral("/usr/bin/diff"), {QStringLiteral("-u"), dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))});
    QVERIFY(diff.waitForFinished());
    // diff exits with 1 when the files differ, 0 when they are equal and 2 on trouble, so every
    // row needs two different texts.
    QCOMPARE(diff.exitCode(), 1);
    QStringList expected = QString::fromUtf8(diff.readAllStandardOutput()).split(QLatin1Char('\n'));
    QStringList ours = UnifiedDiff::between(from, to, QStringLiteral("a"), QStringLiteral("b")).split(QLatin1Char('\n'));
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
