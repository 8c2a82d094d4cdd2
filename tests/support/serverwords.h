#pragma once

#include <QString>
#include <QTest>
#include <QVector>

// Network addresses as words of dhcpd.conf, each with what the server reads
// it as (tst_serverwords has `dhcpd -t` judge every row) and whether the
// program's reader of file words takes it. A word it takes must be read as
// the server reads it; it refuses only spellings nobody writes (a sign, four
// digits), never reading them as another address. All are networks of /24,
// so that every reader can be shown `subnet WORD netmask 255.255.255.0`.
namespace ServerWords {

struct Word
{
    const char *name;
    QString text;
    bool serverReads; // false: the server refuses the file
    quint32 address; // what the server reads
    bool read; // what ConfigText::readFileAddress takes
};

inline const QVector<Word> &networks()
{
    static const QVector<Word> words{
        {"plain", QStringLiteral("10.0.0.0"), true, 0x0a000000u, true},
        {"leading zero, ten not eight", QStringLiteral("010.0.0.0"), true, 0x0a000000u, true},
        {"leading zero, not octal", QStringLiteral("08.1.2.0"), true, 0x08010200u, true},
        {"zeros spelled long", QStringLiteral("192.168.001.000"), true, 0xc0a80100u, true},
        {"leading zeros everywhere", QStringLiteral("010.000.00.0"), true, 0x0a000000u, true},
        {"four digits", QStringLiteral("0010.0.0.0"), true, 0x0a000000u, false},
        {"minus zero", QStringLiteral("10.0.0.-0"), true, 0x0a000000u, false},
        {"too big", QStringLiteral("10.0.256.0"), false, 0, false},
        {"three numbers", QStringLiteral("10.0.0"), false, 0, false},
        {"hexadecimal", QStringLiteral("0x0a.0.0.0"), false, 0, false},
        {"letters", QStringLiteral("1e.0.0.0"), false, 0, false},
    };
    return words;
}

// A test's rows for the words the reader takes: columns "word" and "address".
inline void addReadWords()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<quint32>("address");
    for (const Word &word : networks()) {
        if (word.read)
            QTest::newRow(word.name) << word.text << word.address;
    }
}

// "a.b.c.d" without leading zeros.
inline QString dotted(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg(address >> 16 & 0xff)
        .arg(address >> 8 & 0xff)
        .arg(address & 0xff);
}

} // namespace ServerWords
