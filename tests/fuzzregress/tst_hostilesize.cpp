// Large hostile files in the shapes that make a parser slow when it rescans
// what it has already read: each is read in the program's way within a time
// far above what one pass needs (a rescan per word takes minutes here).
#include "config/dhcpdconfigmodel.h"
#include "dns/bindzones.h"
#include "leases/dhcpdleasesmodel.h"
#include "paths/paths.h"
#include "privatemounts.h"
#include "service/dhcpservermanager.h"

#include <QtTest>

namespace {

enum Reader { Config, Leases, Bind9, Interfaces };

// Generous for one pass over a few megabytes, also with sanitizers.
const qint64 Budget = 30000;

void read(Reader reader, const QString &path)
{
    switch (reader) {
    case Config: {
        DhcpdConfigModel model({QStringLiteral("Topology"), QStringLiteral("Value")});
        model.read(path);
        model.data(model.index(0, 0));
        break;
    }
    case Leases: {
        DhcpdLeasesModel model;
        model.read(path);
        model.data(model.index(0, 0));
        break;
    }
    case Bind9:
        readBindZones(path);
        break;
    case Interfaces: {
        DhcpServerManager manager;
        manager.readInterfaces(path);
        break;
    }
    }
}

} // namespace

class TestHostileSize : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readInTime_data();
    void readInTime();

private:
    QTemporaryDir defaults;
};

// The service manager reads the real defaults file first; an empty
// directory stands in for /etc/default.
void TestHostileSize::initTestCase()
{
    QVERIFY2(PrivateMounts::isPrivate(), "run in a private mount namespace (PRIVATE_MOUNTS)");
    QVERIFY(defaults.isValid());
    QVERIFY(PrivateMounts::bind(defaults.path(), QFileInfo(Dhcp::DefaultsFile).path()));
}

void TestHostileSize::readInTime_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<QByteArray>("content");

    const struct
    {
        const char *name;
        QByteArray content;
    } shapes[] = {
        {"one statement of 1000000 words", QByteArray("a ").repeated(1000000) + ";\n"},
        {"1000000 words, no terminator", QByteArray("a ").repeated(1000000)},
        {"1000000 statements", QByteArray("a;").repeated(1000000)},
        {"one word of 4 MB", QByteArray(4 * 1024 * 1024, 'a') + ";\n"},
        {"1000000 quotes", QByteArray("\" ").repeated(1000000) + ";\n"},
        {"1000000 comment lines", QByteArray("#/ x\n").repeated(1000000)},
        {"200000 lines naming INTERFACESv4", QByteArray("INTERFACESv4=\"a b\"\n").repeated(200000)},
        {"one INTERFACESv4 line of 1000000 names", "INTERFACESv4=\"" + QByteArray("a ").repeated(1000000) + "\"\n"},
        {"200000 unclosed lease blocks",
         QByteArray("lease 10.0.0.1 {\n  starts 5 2026/12/18 12:41:58;\n").repeated(200000)},
        {"one line of 4 MB", QByteArray(4 * 1024 * 1024, ' ') + '\n'},
    };
    const struct
    {
        Reader reader;
        const char *name;
    } readers[] = {{Config, "dhcpd.conf"}, {Leases, "dhcpd.leases"}, {Bind9, "named.conf"}, {Interfaces, "defaults"}};
    for (const auto &reader : readers) {
        for (const auto &shape : shapes)
            QTest::addRow("%s: %s", reader.name, shape.name) << int(reader.reader) << shape.content;
    }
}

void TestHostileSize::readInTime()
{
    QFETCH(int, reader);
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("hostile"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();

    QElapsedTimer timer;
    timer.start();
    read(Reader(reader), path);
    QVERIFY2(timer.elapsed() < Budget, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestHostileSize)
#include "tst_hostilesize.moc"
