#include "configtestsupport.h"
#include "serverwords.h"
#include "testfiles.h"

#include "config/configtext.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"

#include <QtTest>

// The address words of the shared table, judged by the server, and the
// configuration's readers of file words held to its verdict.
class TestServerWords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void serverReadsAsTheTableSays_data() { words(); }
    void serverReadsAsTheTableSays();
    void fileReader_data() { words(); }
    void fileReader();
    void rangeAddedUnderSubnet_data() { words(); }
    void rangeAddedUnderSubnet();
    void suggestedRange_data() { words(); }
    void suggestedRange();

private:
    static void words();
    QString verdict(const QString &text);

    QTemporaryDir dir;
};

void TestServerWords::initTestCase()
{
    QVERIFY2(!ConfigTest::dhcpdProgram().isEmpty(), "dhcpd (Debian package isc-dhcp-server) is needed");
}

void TestServerWords::words()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("serverReads");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<bool>("read");
    for (const ServerWords::Word &word : ServerWords::networks())
        QTest::newRow(word.name) << word.text << word.serverReads << word.address << word.read;
}

QString TestServerWords::verdict(const QString &text)
{
    const QString path = dir.filePath("dhcpd.conf");
    if (!TestFiles::writeAll(path, text.toUtf8()))
        return "cannot write " + path;
    return ConfigTest::dhcpdVerdict(path);
}

// A subnet of one address holds a range only of that address: the word is
// judged in both places an address is read, and a neighbour is refused.
void TestServerWords::serverReadsAsTheTableSays()
{
    QFETCH(QString, word);
    QFETCH(bool, serverReads);
    QFETCH(quint32, address);
    const QString single = "subnet %1 netmask 255.255.255.255 { range %2 %2; }\n";
    if (!serverReads) {
        QVERIFY(!verdict(QString("subnet %1 netmask 255.255.255.0 { }\n").arg(word)).isEmpty());
        return;
    }
    const QString as = ServerWords::dotted(address);
    QCOMPARE(verdict(single.arg(as, word)), QString());
    QCOMPARE(verdict(single.arg(word, as)), QString());
    QVERIFY(!verdict(single.arg(ServerWords::dotted(address + 1), word)).isEmpty());
}

void TestServerWords::fileReader()
{
    QFETCH(QString, word);
    QFETCH(bool, serverReads);
    QFETCH(quint32, address);
    QFETCH(bool, read);
    QVERIFY(!read || serverReads);
    quint32 value = 0x5a5a5a5au;
    QCOMPARE(ConfigText::readFileAddress(word, &value), read);
    QCOMPARE(value, read ? address : 0x5a5a5a5au);
}

// Adding a range (the dialog's strict addresses) under the subnet works
// wherever the reader takes the subnet's word, and the server accepts the result.
void TestServerWords::rangeAddedUnderSubnet()
{
    QFETCH(QString, word);
    QFETCH(quint32, address);
    QFETCH(bool, read);
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse(QString("subnet %1 netmask 255.255.255.0 {\n}\n").arg(word));
    const QModelIndex subnet = model.index(0, 0, model.index(0, 0));
    QVERIFY(model.statement(subnet)->isSubnet());
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QCOMPARE(model.addRange(ServerWords::dotted(address + 10), ServerWords::dotted(address + 20), subnet), read);
    if (!read) {
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QString("Error adding range. Invalid parent subnet"));
        return;
    }
    QByteArray bytes;
    QVERIFY(model.render(&bytes, nullptr));
    QCOMPARE(verdict(QString::fromUtf8(bytes)), QString());
}

void TestServerWords::suggestedRange()
{
    QFETCH(QString, word);
    QFETCH(quint32, address);
    QFETCH(bool, read);
    const QStringList expected = read
        ? QStringList{ServerWords::dotted(address + 1), ServerWords::dotted(address + 254)}
        : QStringList{QString(), QString()};
    QCOMPARE(defaultRange(word + "/255.255.255.0"), expected);
    QCOMPARE(defaultRange(word + "/24"), expected);
}

QTEST_GUILESS_MAIN(TestServerWords)
#include "tst_serverwords.moc"
