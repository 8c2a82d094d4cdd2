/*
 * Builds a small set of network links with the ip program, then checks which interface names
 * DhcpServerManager offers for DHCPv4 and DHCPv6 and which it marks as selected. initTestCase runs
 * once and must succeed first, since the links, addresses and covered defaults directory it leaves
 * behind are shared by the rows. Each row writes its own defaults file and reads it with a new
 * manager.
 */
#include "paths/paths.h"
#include "privatemounts.h"
#include "service/dhcpservermanager.h"
#include "testfiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using Selection = QMap<QString, bool>;

// Runs in a network namespace of its own and builds the interfaces there:
//   lan0    up, two IPv4 addresses and an IPv6 one
//   v6only  up, only an IPv6 address
//   down0   down, one IPv4 address
//   bare0   up, no address at all
//   lo      loopback, up
// No link makes an IPv6 link-local address of its own: what each holds is
// what the test gave it.
class TestEnumerateInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offeredInterfaces_data();
    void offeredInterfaces();

private:
    bool ip(const QStringList &arguments, QByteArray *output = nullptr);
    bool addLink(const QString &name);

    QTemporaryDir etcDefault;
    QTemporaryDir dir;
};

// False when ip cannot be started, does not end within ten seconds, crashes or exits with a code
// other than 0. Output is filled before the exit code is looked at, so a caller gets it from a
// failed command too.
bool TestEnumerateInterfaces::ip(const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    process.start(QStringLiteral("ip"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << "ip" << arguments << "did not finish";
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    if (process.exitCode() != 0) {
        qWarning() << "ip" << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

// Not every kernel has dummy links; any link type without a carrier will do.
bool TestEnumerateInterfaces::addLink(const QString &name)
{
    QProcess probe;
    // The first type that ip accepts wins, and a refusal is silent unless all three fail. A veth
    // comes as a pair, so lan0 would bring a second link, lan0p, which is given no address and
    // stays down.
    for (const QStringList &type : {QStringList{"type", "dummy"}, QStringList{"type", "bridge"},
                                    QStringList{"type", "veth", "peer", "name", name + "p"}}) {
        probe.start(QStringLiteral("ip"), QStringList{"link", "add", name} + type);
        // The mode has to be set while the link is still down, because the kernel makes the
        // link-local address when the link comes up.
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return ip({"link", "set", "dev", name, "addrgenmode", "none"});
    }
    qWarning() << "cannot create a link named" << name;
    return false;
}

void TestEnumerateInterfaces::initTestCase()
{
    QByteArray links;
    QVERIFY(ip({"-o", "link", "show"}, &links));
    // With -o each link takes one line, so one newline means one link. A failure here returns
    // before anything is changed in a namespace that has other links.
    QVERIFY2(links.count('\n') == 1 && links.contains(" lo:"), "expected a fresh network namespace with only loopback");

    QVERIFY(ip({"link", "set", "lo", "up"}));
    QVERIFY(addLink("lan0"));
    QVERIFY(ip({"addr", "add", "192.0.2.1/24", "dev", "lan0"}));
    QVERIFY(ip({"addr", "add", "198.51.100.1/24", "dev", "lan0"}));
    QVERIFY(ip({"-6", "addr", "add", "2001:db8:1::1/64", "dev", "lan0", "nodad"}));
    QVERIFY(ip({"link", "set", "lan0", "up"}));
    QVERIFY(addLink("v6only"));
    QVERIFY(ip({"link", "set", "v6only", "up"}));
    QVERIFY(ip({"-6", "addr", "add", "2001:db8::1/64", "dev", "v6only", "nodad"}));
    QVERIFY(addLink("down0"));
    QVERIFY(ip({"addr", "add", "203.0.113.1/24", "dev", "down0"}));
    QVERIFY(addLink("bare0"));
    QVERIFY(ip({"link", "set", "bare0", "up"}));

    // The set-up is what the test claims it is.
    QByteArray addresses;
    QVERIFY(ip({"-o", "addr", "show"}, &addresses));
    QVERIFY2(addresses.contains("lo    inet 127.0.0.1/8"), addresses.constData());
    QVERIFY2(addresses.contains("v6only    inet6 2001:db8::1/64"), addresses.constData());
    // The blank after inet keeps this from matching inet6; the bare0 check leaves it out to rule
    // out both families.
    QVERIFY2(!addresses.contains("v6only    inet "), addresses.constData());
    QVERIFY2(addresses.contains("down0    inet 203.0.113.1/24"), addresses.constData());
    QVERIFY2(!addresses.contains("bare0    inet"), addresses.constData());
    QVERIFY2(!addresses.contains("down0    inet6"), addresses.constData());
    QVERIFY2(addresses.contains("lo    inet6 ::1/128"), addresses.constData());
    QByteArray down;
    QVERIFY(ip({"-o", "link", "show", "down0"}, &down));
    // The comma ties the match to the flag list, where UP follows another flag; LOWER_UP does not
    // match.
    QVERIFY2(!down.contains(",UP"), down.constData());

    // The constructor reads the defaults file; keep it off the host's copy.
    QVERIFY(etcDefault.isValid() && dir.isValid());
    QVERIFY(QFile::copy(TestFiles::dataPath(QStringLiteral("service/isc-dhcp-server")),
                        etcDefault.filePath(QStringLiteral("isc-dhcp-server"))));
    QVERIFY(PrivateMounts::bind(etcDefault.path(), QFileInfo(Dhcp::DefaultsFile).absolutePath()));
}

void TestEnumerateInterfaces::offeredInterfaces_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Selection>("expected");
    QTest::addColumn<QByteArray>("line6");
    QTest::addColumn<Selection>("expected6");

    // lan0 has two IPv4 addresses but is expected once, and down0 is expected although it is down.
    // lo has addresses of both families, yet neither list expects it unless it is configured.
    const Selection none6{{"lan0", false}, {"v6only", false}};
    QTest::newRow("nothing configured") << QByteArray("INTERFACESv4=\"\"")
                                        << Selection{{"down0", false}, {"lan0", false}}
                                        << QByteArray("INTERFACESv6=\"\"") << none6;
    QTest::newRow("one configured") << QByteArray("INTERFACESv4=\"lan0\"")
                                    << Selection{{"down0", false}, {"lan0", true}}
                                    << QByteArray("INTERFACESv6=\"v6only\"")
                                    << Selection{{"lan0", false}, {"v6only", true}};
    // Five configured names plus the unselected lan0 make six IPv4 entries; no link named ghost0
    // is ever created.
    QTest::newRow("loopback, IPv6-only and absent names kept")
        << QByteArray("INTERFACESv4=\"lo v6only bare0 ghost0 down0\"")
        << Selection{{"bare0", true}, {"down0", true}, {"ghost0", true},
                     {"lan0", false}, {"lo", true},    {"v6only", true}}
        << QByteArray("INTERFACESv6=\"lo down0 ghost0\"")
        << Selection{{"down0", true}, {"ghost0", true}, {"lan0", false}, {"lo", true}, {"v6only", false}};
}

void TestEnumerateInterfaces::offeredInterfaces()
{
    QFETCH(QByteArray, line);
    // The alias is needed here: the comma between the map's two types would split the macro's
    // arguments.
    QFETCH(Selection, expected);
    QFETCH(QByteArray, line6);
    QFETCH(Selection, expected6);

    const QString path = dir.filePath(QStringLiteral("isc-dhcp-server"));
    QVERIFY(TestFiles::writeAll(path, "# Defaults for isc-dhcp-server\n" + line + "\n" + line6 + "\n"));
    DhcpServerManager manager;
    // The spy is attached after construction, so errors raised while the constructor reads the
    // defaults file are not counted.
    QSignalSpy errors(&manager, &DhcpServerManager::error);
    manager.readInterfaces(path);
    QCOMPARE(manager.interfaces(), expected);
    QCOMPARE(manager.interfaces6(), expected6);
    QCOMPARE(errors.count(), 0);
}

QTEST_GUILESS_MAIN(TestEnumerateInterfaces)
#include "tst_enumerateinterfaces.moc"
