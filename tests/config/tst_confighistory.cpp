#include "config/confighistory.h"

#include <QElapsedTimer>
#include <QtTest>

// Undo and redo over texts: each step restores exactly the text before it.
class TestConfigHistory : public QObject
{
    Q_OBJECT

private slots:
    void undoRedoRoundTrip_data();
    void undoRedoRoundTrip();
    void newEditDropsRedo();
    void savedStateFollowsUndo();
    void unchangedTextIsNoStep();
    void stepsFromSavedCountBothWays();
    void keepsAtMostLimit();
    void largeTextStepIsSmall();
};

void TestConfigHistory::undoRedoRoundTrip_data()
{
    QTest::addColumn<QByteArrayList>("texts");
    QTest::newRow("append") << QByteArrayList{"a;\n", "a;\nb;\n", "a;\nb;\nc;\n"};
    QTest::newRow("remove middle") << QByteArrayList{"a;\nb;\nc;\n", "a;\nc;\n", "c;\n"};
    QTest::newRow("to empty and back") << QByteArrayList{"a;\n", "", "z;\n"};
    QTest::newRow("repeated lines") << QByteArrayList{"x\nx\nx\n", "x\nx\n", "x\nx\nx\nx\n", "x\n"};
    QTest::newRow("replace inside") << QByteArrayList{"host a { fixed-address 10.0.0.1; }\n",
                                                      "host a { fixed-address 10.0.0.12; }\n",
                                                      "host b { fixed-address 10.0.0.12; }\n"};
}

void TestConfigHistory::undoRedoRoundTrip()
{
    QFETCH(QByteArrayList, texts);
    ConfigHistory history;
    history.reset(texts.first());
    for (int i = 1; i < texts.size(); ++i)
        history.record(texts.at(i));
    for (int i = texts.size() - 2; i >= 0; --i) {
        QVERIFY(history.canUndo());
        QCOMPARE(history.undo(), texts.at(i));
    }
    QVERIFY(!history.canUndo());
    for (int i = 1; i < texts.size(); ++i) {
        QVERIFY(history.canRedo());
        QCOMPARE(history.redo(), texts.at(i));
    }
    QVERIFY(!history.canRedo());
    QCOMPARE(history.text(), texts.last());
}

void TestConfigHistory::newEditDropsRedo()
{
    ConfigHistory history;
    history.reset("a;\n");
    history.record("a;\nb;\n");
    QCOMPARE(history.undo(), QByteArray("a;\n"));
    history.record("a;\nc;\n");
    QVERIFY(!history.canRedo());
    QCOMPARE(history.undo(), QByteArray("a;\n"));
    QCOMPARE(history.redo(), QByteArray("a;\nc;\n"));
}

void TestConfigHistory::savedStateFollowsUndo()
{
    ConfigHistory history;
    history.reset("a;\n");
    QVERIFY(history.isSaved());
    history.record("b;\n");
    QVERIFY(!history.isSaved());
    history.undo();
    QVERIFY(history.isSaved());
    history.redo();
    history.markSaved();
    QVERIFY(history.isSaved());
    history.undo();
    QVERIFY(!history.isSaved());
    // A text equal to the saved one reached another way is still a change of state.
    history.reset("x;\n", false);
    QVERIFY(!history.isSaved());
}

void TestConfigHistory::stepsFromSavedCountBothWays()
{
    ConfigHistory history(3);
    history.reset("a;\n");
    QCOMPARE(history.stepsFromSaved(), 0);
    history.record("b;\n");
    history.record("c;\n");
    QCOMPARE(history.stepsFromSaved(), 2);
    history.undo();
    QCOMPARE(history.stepsFromSaved(), 1);
    history.markSaved();
    history.undo();
    QCOMPARE(history.stepsFromSaved(), 1); // the saved state is one redo away
    history.redo();
    history.redo();
    QCOMPARE(history.stepsFromSaved(), 1);
    // Past the limit the saved state is gone: every step held counts.
    for (const char *text : {"d;\n", "e;\n", "f;\n", "g;\n"})
        history.record(text);
    QCOMPARE(history.stepsFromSaved(), 3);
}

void TestConfigHistory::unchangedTextIsNoStep()
{
    ConfigHistory history;
    history.reset("a;\n");
    history.record("a;\n");
    QVERIFY(!history.canUndo());
}

void TestConfigHistory::keepsAtMostLimit()
{
    ConfigHistory history(100);
    history.reset("0\n");
    for (int i = 1; i <= 150; ++i)
        history.record(QByteArray::number(i) + '\n');
    int steps = 0;
    QByteArray text;
    while (history.canUndo()) {
        text = history.undo();
        ++steps;
    }
    QCOMPARE(steps, 100);
    QCOMPARE(text, QByteArray("50\n"));
}

// A 20,000-host configuration: a step costs what changed, and recording it
// stays far below the time an edit may take.
void TestConfigHistory::largeTextStepIsSmall()
{
    QByteArray text;
    // Room made first: += of a built string reserves only what it adds, and
    // without realloc's growth in place (the sanitizer's) the copies add up.
    text.reserve(20000 * 96);
    for (int i = 0; i < 20000; ++i)
        text += "host h" + QByteArray::number(i)
            + " {\n    hardware ethernet 00:00:00:00:" + QByteArray::number(i / 256 % 256, 16) + ":"
            + QByteArray::number(i % 256, 16) + ";\n    fixed-address 10.1." + QByteArray::number(i / 250) + "."
            + QByteArray::number(i % 250 + 1) + ";\n}\n";
    ConfigHistory history;
    history.reset(text);
    qint64 recording = 0;
    for (int i = 0; i < 100; ++i) {
        QByteArray edited = text;
        edited.replace(QByteArray("host h" + QByteArray::number(i * 100) + " {"),
                       QByteArray("host renamed" + QByteArray::number(i) + " {"));
        QElapsedTimer timer;
        timer.start();
        history.record(edited);
        recording += timer.elapsed();
        text = edited;
    }
    const qint64 perStep = recording / 100;
    qInfo("recording one step of a %d-byte text: %lld ms; 100 steps hold %lld bytes", int(text.size()), perStep,
          history.stepBytes());
    // Linear in the text: a few milliseconds; far above that only when something went quadratic.
    QVERIFY(perStep < 200);
    QVERIFY(history.stepBytes() < 100 * 64);
}

QTEST_GUILESS_MAIN(TestConfigHistory)
#include "tst_confighistory.moc"
