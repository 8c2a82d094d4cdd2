/*
 * Checks the flat word list that parseBindConfig() makes of bind9 configuration text, and
 * readBindZones(), which makes the same kind of list from a file. The rows pair a text or a
 * fixture's name with the exact words expected, down to empty words and doubled dots, so that a
 * change in parsing shows even where it looks harmless. The last two tests cover paths that yield
 * no words and the default path, for which a temporary directory is bound over /etc/bind.
 */
#include "dns/bindzones.h"
#include "paths/paths.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestBindZones : public QObject
{
    Q_OBJECT

private slots:
    void parseBindConfig_data();
    void parseBindConfig();
    void readFixture_data();
    void readFixture();
    void readUnusableFile_data();
    void readUnusableFile();
    void readDefaultFile();
};

namespace {

// The quotes are part of the value: secrets, key names and include paths stay quoted in the
// result, while zone names lose their quotes.
const QString Secret = QStringLiteral("\"jksCaF9baOxwuPF6Sm0y6mY0U/v6Af09uU56UVP6wnM=\"");

QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

QStringList keyBlockWords()
{
    return QStringList{QStringLiteral("key"),         QStringLiteral("\"ddns-key\""), QStringLiteral("algorithm"),
                       QStringLiteral("hmac-sha256"), QStringLiteral("secret"),       Secret};
}

} // namespace

void TestBindZones::parseBindConfig_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // QStringList() and not words(""), which would be a list of one empty word.
    QTest::newRow("empty text") << QString() << QStringList();
    QTest::newRow("key block as tsig-keygen writes it")
        << QStringLiteral("key \"k\" {\n\talgorithm hmac-sha256;\n\tsecret \"a/b+c=\";\n};\n")
        << words("key|\"k\"|algorithm|hmac-sha256|secret|\"a/b+c=\"");
    QTest::newRow("zone with a key in allow-update")
        << QStringLiteral("zone \"example.com\" {\n type master;\n file \"/var/lib/bind/db\";\n"
                          " allow-update { key \"k\"; };\n};\n")
        << words("zone|example.com.|primary|127.0.0.1|key|\"k\"");
    QTest::newRow("unquoted zone name") << QStringLiteral("zone example.com { type master; };")
                                        << words("zone|example.com.|primary|127.0.0.1");
    QTest::newRow("class IN removed") << QStringLiteral("zone \"example.com\" IN { type master; };")
                                      << words("zone|example.com.|primary|127.0.0.1");
    // Only the upper-case IN is dropped; in lower case it stays as a word between the name and
    // "primary".
    QTest::newRow("class in kept") << QStringLiteral("zone \"example.com\" in { type master; };")
                                   << words("zone|example.com.|in|primary|127.0.0.1");
    QTest::newRow("trailing dot doubled")
        << QStringLiteral("zone \"example.com.\" { type master; };") << words("zone|example.com..|primary|127.0.0.1");
    QTest::newRow("zone ended by a semicolon gets no primary")
        << QStringLiteral("zone \"example.com\";") << words("zone|example.com.");
    QTest::newRow("allow-update naming an address")
        << QStringLiteral("allow-update { 127.0.0.1; };") << words("127.0.0.1|");
    QTest::newRow("include line keeps the quoted path")
        << QStringLiteral("include \"/etc/bind/zones.rfc1918\";") << words("include|\"/etc/bind/zones.rfc1918\"");
    QTest::newRow("line comment") << QStringLiteral("// key \"x\" {\nnotify yes; // trailing ; words\nnotify no;")
                                  << words("notify|yes|notify|no");
    QTest::newRow("block comment on one line")
        << QStringLiteral("/* key \"x\" { */ notify yes;\nnotify no;") << words("notify|no");
    QTest::newRow("unquoted slash starts a comment")
        << QStringLiteral("allow-query { 10.0.0.0/8; };\nnotify yes;") << words("allow-query||10.0.0.0|notify|yes");
    // The semicolon lies inside the comment, so the second notify is never ended and is dropped
    // like the unterminated statement below.
    QTest::newRow("comment to the end of the text ends the scan")
        << QStringLiteral("notify yes;\nnotify // no;") << words("notify|yes");
    QTest::newRow("hash starts no comment") << QStringLiteral("# note;") << words("#|note");
    QTest::newRow("statement without terminator at the end is discarded")
        << QStringLiteral("notify yes;\nnotify no") << words("notify|yes");
    QTest::newRow("quoted blank cuts the word") << QStringLiteral("secret \"a b\";") << words("secret|\"a|b\"");
    QTest::newRow("one-word statement gets an empty second word")
        << QStringLiteral("allow-transfer { none; };") << words("allow-transfer||none|");
    QTest::newRow("type, file and allow-update drop their statement")
        << QStringLiteral("type master;\nfile \"db\";\nallow-update { any; };") << words("any|");
    // With a semicolon "type master" would vanish, as in the row above; ended by the brace it is
    // kept, after the words the zone's own brace added.
    QTest::newRow("dropped word kept when ended by a brace")
        << QStringLiteral("zone \"x\" { type master }") << words("zone|x.|primary|127.0.0.1|type|master");
    QTest::newRow("tabs and runs of blanks") << QStringLiteral("notify\t \t yes  ;") << words("notify|yes");
    QTest::newRow("carriage return stays part of a word") << QStringLiteral("notify yes\r\n;") << words("notify|yes\r");
}

void TestBindZones::parseBindConfig()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(::parseBindConfig(text), expected);
}

void TestBindZones::readFixture_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("expected");

    const QStringList zone = words("zone|example.com.|primary|127.0.0.1|key|\"ddns-key\"");

    QTest::newRow("empty") << "empty.conf" << QStringList();
    QTest::newRow("debian default") << "debian-default.conf" << QStringList();
    QTest::newRow("one zone") << "one-zone.conf" << zone;
    QTest::newRow("key before zone") << "key-zone.conf" << keyBlockWords() + zone;
    QTest::newRow("zone before key") << "zone-key.conf" << zone + keyBlockWords();
    QTest::newRow("include line") << "include-line.conf"
                                  << words("include|\"/etc/bind/zones.rfc1918\"") + keyBlockWords() + zone;
    QTest::newRow("zone without allow-update")
        << "zone-without-update.conf" << keyBlockWords() + words("zone|static.example.|primary|127.0.0.1") + zone;
    // The address stands where a key would, and as a one-word statement it brings an empty word
    // with it, hence the trailing '|'.
    QTest::newRow("allow-update naming an address")
        << "update-by-address.conf" << keyBlockWords() + words("zone|lan.example.|primary|127.0.0.1|127.0.0.1|") + zone;
    QTest::newRow("class in") << "class-lower.conf"
                              << keyBlockWords() + words("zone|example.com.|in|primary|127.0.0.1|key|\"ddns-key\"");
}

void TestBindZones::readFixture()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, expected);
    QCOMPARE(readBindZones(TestFiles::dataPath(QStringLiteral("dns/") + fixture)), expected);
}

void TestBindZones::readUnusableFile_data()
{
    QTest::addColumn<QString>("kind");
    // No branch in the test handles this kind: nothing is created at the path, which is the case
    // wanted.
    QTest::newRow("missing") << "missing";
    QTest::newRow("directory") << "directory";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("empty") << "empty";
}

void TestBindZones::readUnusableFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("named.conf.local"));
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("named.conf.local")));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("empty"))
        QVERIFY(TestFiles::writeAll(path, QByteArray()));

    // A pipe nobody writes to must not block the reader.
    QElapsedTimer timer;
    timer.start();
    // All four kinds give the same empty list, so a caller cannot tell a missing file from an
    // empty one by the result.
    QCOMPARE(readBindZones(path), QStringList());
    // This bound catches a reader that waits and then gives up; one that blocks for good never
    // gets here.
    QVERIFY(timer.elapsed() < 5000);
}

void TestBindZones::readDefaultFile()
{
    QTemporaryDir etcBind;
    QVERIFY(etcBind.isValid());
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("dns/key-zone.conf")),
                        etcBind.filePath(QStringLiteral("named.conf.local"))));
    QVERIFY(PrivateMounts::bind(etcBind.path(), QStringLiteral("/etc/bind")));

    const QStringList expected = keyBlockWords() + words("zone|example.com.|primary|127.0.0.1|key|\"ddns-key\"");
    // No argument, a null string and the named constant must all lead to the file mounted under
    // /etc/bind.
    QCOMPARE(readBindZones(), expected);
    QCOMPARE(readBindZones(QString()), expected);
    QCOMPARE(readBindZones(Dhcp::BindLocalConfig), expected);

    // A bind mount shows the same directory, so removing the file from the source removes it from
    // /etc/bind too, and the default path then names a missing file.
    QVERIFY(QFile::remove(etcBind.filePath(QStringLiteral("named.conf.local"))));
    QCOMPARE(readBindZones(), QStringList());
    QVERIFY(PrivateMounts::unmount(QStringLiteral("/etc/bind")));
}

QTEST_GUILESS_MAIN(TestBindZones)
#include "tst_bindzones.moc"
