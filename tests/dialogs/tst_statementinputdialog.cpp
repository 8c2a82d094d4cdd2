/*
 * Checks how the statement dialog turns the text of its editor into a list of words, both for text
 * typed by keyboard and saved and for text set by the program. Both paths end at attributes(),
 * whose result is compared with the words of the data row. A last test covers the label whose text
 * the caller can replace.
 */
#include "modalhelper.h"

#include "dialogs/statementinputdialog.h"

#include <QLabel>
#include <QTest>
#include <QTextEdit>

// Qt Test runs the private slots as tests, except those ending in _data, which fill the rows for
// the slot of the same name. Rename such a pair together, or QFETCH finds no data.
class TestStatementInputDialog : public QObject
{
    Q_OBJECT

private slots:
    void typedWords_data();
    void typedWords();
    void setWords_data();
    void setWords();
    void labelFollowsCaller();
};

void TestStatementInputDialog::typedWords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("two blanks give an empty word") << "option  foo" << QStringList{"option", "", "foo"};
    // The list has at least two entries, so a lone word, a lone blank and an empty text are all
    // padded with empty words.
    QTest::newRow("single word gets an empty second") << "authoritative" << QStringList{"authoritative", ""};
    QTest::newRow("two words") << "ddns-update-style none;" << QStringList{"ddns-update-style", "none"};
    QTest::newRow("typed semicolon dropped") << "ping-check true;" << QStringList{"ping-check", "true"};
    QTest::newRow("semicolon and blanks dropped") << "ping-check true ;  " << QStringList{"ping-check", "true"};
    QTest::newRow("only one semicolon dropped") << "ping-check true;;" << QStringList{"ping-check", "true;"};
    QTest::newRow("semicolon inside stays") << "a;b c" << QStringList{"a;b", "c"};
    QTest::newRow("leading blank") << " lead" << QStringList{"", "lead"};
    QTest::newRow("trailing blank") << "trail " << QStringList{"trail", ""};
    QTest::newRow("many words") << "option domain-search \"a.org\", \"b.org\""
                                << QStringList{"option", "domain-search", "\"a.org\",", "\"b.org\""};
    QTest::newRow("only a blank") << " " << QStringList{"", ""};
}

void TestStatementInputDialog::typedWords()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, words);

    StatementInputDialog dialog;
    QVERIFY(ModalHelper::showDialog(&dialog));
    auto *text = dialog.findChild<QTextEdit *>(QStringLiteral("attributes"));
    QVERIFY(text);
    QTest::keyClicks(text, typed);
    // The editor keeps the text as typed, so a final semicolon is still there and disappears only
    // in attributes().
    QCOMPARE(text->toPlainText(), typed);
    QVERIFY(ModalHelper::clickButton(&dialog, QDialogButtonBox::Save));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.attributes(), words);
}

void TestStatementInputDialog::setWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("empty") << "" << QStringList{"", ""};
    // Only a blank separates words. This text holds one blank, so it gives two words in spite of
    // the line feed.
    QTest::newRow("line feed stays inside a word") << "group\n{ x" << QStringList{"group\n{", "x"};
    QTest::newRow("tab stays inside a word") << "a\tb c" << QStringList{"a\tb", "c"};
    QTest::newRow("edited statement") << "option ntp-servers 10.0.0.1"
                                      << QStringList{"option", "ntp-servers", "10.0.0.1"};
}

void TestStatementInputDialog::setWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);

    StatementInputDialog dialog;
    dialog.setAttributesText(text);
    QCOMPARE(dialog.findChild<QTextEdit *>(QStringLiteral("attributes"))->toPlainText(), text);
    QCOMPARE(dialog.attributes(), words);
}

void TestStatementInputDialog::labelFollowsCaller()
{
    StatementInputDialog dialog;
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("attrsLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Attributes:"));
    dialog.setAttributesLabel(QStringLiteral("Parameter:"));
    QCOMPARE(label->text(), QStringLiteral("Parameter:"));
}

QTEST_MAIN(TestStatementInputDialog)
#include "tst_statementinputdialog.moc"
