/*
 * Checks which warnings DhcpdConfigWarnings gives for a configuration and which statement it
 * attaches them to. For table rows the real dhcpd first has to accept the text; the same text is
 * then parsed into a DhcpdConfigModel, whose top statement goes to the finder along with made-up
 * interfaces and the names listened on. A second table varies how the subnet address is written.
 * The last two tests leave dhcpd out and feed very deep and very long texts, to bound stack use
 * and time.
 */
#include "check/dhcpdcheckrunner.h"
#include "check/dhcpdconfigwarnings.h"
#include "config/configtext.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
#include "privatemounts.h"
#include "serverwords.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// "eth0 10.0.0.1/24, eth1 192.168.5.1/24"
QVector<InterfaceAddresses::Entry> interfaceList(const QString &text)
{
    QVector<InterfaceAddresses::Entry> list;
    // Empty text yields an empty list, which stands for a machine without addresses.
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(QRegularExpression(QStringLiteral("[ /]")));
        InterfaceAddresses::Entry entry;
        entry.name = parts.at(0);
        // A typing error in the table aborts the run. QVERIFY is no use here: it leaves with a
        // plain return, and this function has a result.
        if (!ConfigText::parseIpv4Address(parts.at(1), &entry.address))
            qFatal("bad address in test table");
        const int prefix = parts.at(2).toInt();
        // /24 shifts by 8 and gives 0xffffff00. /0 needs its own case because shifting a 32-bit
        // value by 32 is undefined.
        entry.netmask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
        list.append(entry);
    }
    return list;
}

// The subnet's brace is left open so that rows can add hosts or pools inside it; every row using
// this text has to supply the closing brace.
const char *const Office = "subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                           "  range 10.0.0.100 10.0.0.200;\n";

} // namespace

// Each configuration is one the server accepts (the real dhcpd says so
// first); what it does with them is not what the administrator meant.
class TestDhcpdConfigWarnings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void find_data();
    void find();
    void subnetWordsReadAsTheServerDoes_data();
    void subnetWordsReadAsTheServerDoes();
    void deepNestingNeedsNoStack();
    void manyHostsAreQuick();

private:
    // A member, because the directory has to outlive all the test functions: QTemporaryDir deletes
    // it when destroyed.
    QTemporaryDir etcDhcp;
};

// QtTest runs this before the other functions and skips them all if it fails, so no configuration
// is judged without a server or without the directory in place.
void TestDhcpdConfigWarnings::initTestCase()
{
    QVERIFY2(DhcpdCheckRunner().isAvailable(), "isc-dhcp-server is needed: the real dhcpd judges these tests");
    QVERIFY(etcDhcp.isValid());
    QVERIFY(PrivateMounts::bind(etcDhcp.path(), QStringLiteral("/etc/dhcp")));
}

void TestDhcpdConfigWarnings::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("interfaces");
    // Names separated by blanks, as handed to the finder; empty means that no interface was named.
    QTest::addColumn<QString>("listening");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("nodes"); // the words of each warning's node, "-" for none

    const QString office = QLatin1String(Office);
    const QString eth0 = QStringLiteral("eth0 10.0.0.1/24");

    QTest::newRow("clean") << office + "  host a { hardware ethernet 00:11:22:33:44:55; fixed-address 10.0.0.5; }\n}\n"
                           << eth0 << "eth0" << QStringList() << QStringList();
    // 150 lies between 100 and 200. The warning belongs to the host statement, not to the range.
    QTest::newRow("fixed address in range")
        << office + "  host a { hardware ethernet 00:11:22:33:44:55; fixed-address 10.0.0.150; }\n}\n"
        << eth0 << ""
        << QStringList{"Host a: fixed address 10.0.0.150 lies inside the dynamic range 10.0.0.100 - 10.0.0.200"}
        << QStringList{"host a"};
    // Three ranges apply: 100-200, 20-30 inside the pool, and the single address 40, reported as
    // 40 - 40. The hosts sit exactly on a bound, while "outside" uses 99, 201 and 31, each one
    // past a bound, and must stay silent.
    QTest::newRow("range bounds count, pools and dynamic-bootp too")
        << office
            + "  pool { range dynamic-bootp 10.0.0.20 10.0.0.30; }\n  range 10.0.0.40;\n"
              "  host low { fixed-address 10.0.0.100; }\n  host high { fixed-address 10.0.0.200; }\n"
              "  host pooled { fixed-address 10.0.0.30; }\n  host single { fixed-address 10.0.0.40; }\n"
              "  host outside { fixed-address 10.0.0.99, 10.0.0.201, 10.0.0.31; }\n}\n"
        << eth0 << ""
        << QStringList{"Host low: fixed address 10.0.0.100 lies inside the dynamic range 10.0.0.100 - 10.0.0.200",
                       "Host high: fixed address 10.0.0.200 lies inside the dynamic range 10.0.0.100 - 10.0.0.200",
                       "Host pooled: fixed address 10.0.0.30 lies inside the dynamic range 10.0.0.20 - 10.0.0.30",
                       "Host single: fixed address 10.0.0.40 lies inside the dynamic range 10.0.0.40 - 10.0.0.40"}
        << QStringList{"host low", "host high", "host pooled", "host single"};
    QTest::newRow("second address of a list, in the second range")
        << "subnet 10.0.0.0 netmask 255.255.0.0 {\n  range 10.0.0.10 10.0.0.20;\n  range 10.0.5.1 10.0.5.9;\n"
           "  host a { fixed-address 10.0.0.5, 10.0.5.5; }\n}\n"
        << "eth0 10.0.0.1/16"
        << "" << QStringList{"Host a: fixed address 10.0.5.5 lies inside the dynamic range 10.0.5.1 - 10.0.5.9"}
        << QStringList{"host a"};
    // Hosts a and b differ in text but have the same six bytes; the message shows them as two
    // lower-case digits each. Host c differs in the last byte, 56 instead of 55. The warning goes
    // to the later host.
    QTest::newRow("one MAC in two hosts, written differently")
        << office
            + "  host a { hardware ethernet 00:11:22:AA:44:55; }\n  host b { hardware ethernet 0:11:22:aa:44:55; }\n"
              "  host c { hardware ethernet 00:11:22:aa:44:56; }\n}\n"
        << eth0 << "" << QStringList{"Hosts a and b have the same MAC address 00:11:22:aa:44:55"}
        << QStringList{"host b"};
    // Host a is inside the subnet and host b inside a group, so the comparison has to span the
    // whole file. The match is b's second address.
    QTest::newRow("one fixed address in two hosts, also in other scopes")
        << office
            + "  host a { fixed-address 10.0.0.7; }\n}\ngroup {\n  host b { fixed-address 10.0.0.8, 10.0.0.7; }\n}\n"
        << eth0 << "" << QStringList{"Hosts a and b have the same fixed address 10.0.0.7"} << QStringList{"host b"};
    // Both hosts carry the same word, yet no warning is expected, because it is a name and not an
    // address.
    QTest::newRow("a host name for the address is not compared")
        << office + "  host a { fixed-address localhost; }\n  host b { fixed-address localhost; }\n}\n"
        << eth0 << "" << QStringList() << QStringList();
    QTest::newRow("overlapping subnets") << office
            + "}\nsubnet 10.0.0.0 netmask 255.255.0.0 { }\n"
              "subnet 192.168.0.0 netmask 255.255.255.128 { }\nsubnet 192.168.0.128 netmask 255.255.255.128 { }\n"
                                         << "eth0 10.0.0.1/24, eth1 192.168.0.1/25, eth2 192.168.0.129/25"
                                         << "" << QStringList{"Subnets 10.0.0.0/16 and 10.0.0.0/24 overlap"}
                                         << QStringList{"subnet 10.0.0.0 netmask 255.255.255.0"};
    QTest::newRow("subnet on no interface")
        << office + "}\nsubnet 10.9.0.0 netmask 255.255.0.0 { }\n"
        << eth0 << ""
        << QStringList{"Subnet 10.9.0.0/16 is on none of the listening interfaces (the server answers there only "
                       "through a relay agent)"}
        << QStringList{"subnet 10.9.0.0 netmask 255.255.0.0"};
    QTest::newRow("subnet on an interface that is not listened on")
        << office + "}\nsubnet 10.9.0.0 netmask 255.255.0.0 { }\n"
        << eth0 + ", eth1 10.9.0.1/16"
        << "eth0"
        << QStringList{"Subnet 10.9.0.0/16 is on none of the listening interfaces (the server answers there only "
                       "through a relay agent)"}
        << QStringList{"subnet 10.9.0.0 netmask 255.255.0.0"};
    QTest::newRow("shared network on the wire through one of its subnets")
        << "shared-network office {\n  subnet 10.0.0.0 netmask 255.255.255.0 { }\n"
           "  subnet 10.0.1.0 netmask 255.255.255.0 { }\n}\n"
        << eth0 << "eth0" << QStringList() << QStringList();
    // The fault is a declaration that does not exist, so there is no statement to point to and the
    // node is null.
    QTest::newRow("listening interface without subnet")
        << office + "}\n"
        << eth0 + ", eth1 192.168.5.1/24"
        << "eth0 eth1" << QStringList{"Listening interface eth1 is in no subnet declaration; the server will not start"}
        << QStringList{"-"};
    QTest::newRow("listening interface without address")
        << office + "}\n"
        << eth0 << "eth0 wlan0"
        << QStringList{"Listening interface wlan0 has no IPv4 address; the server will not start"} << QStringList{"-"};
    // The same configuration and interfaces as in "listening interface without subnet". The
    // difference is that eth1 is not named, so its missing subnet is no reason to warn.
    QTest::newRow("all interfaces: one without subnet is left alone") << office + "}\n"
                                                                      << eth0 + ", eth1 192.168.5.1/24"
                                                                      << "" << QStringList() << QStringList();
    // Key and zone together give one warning, attached to the key, which comes first in the text.
    QTest::newRow("key and zone while updates are off")
        << office
            + "}\nddns-update-style none;\nkey k { algorithm hmac-md5; secret \"aGVsbG8=\"; }\n"
              "zone example.org. { primary 127.0.0.1; key k; }\n"
        << eth0 << ""
        << QStringList{"Keys and zones are present while ddns-update-style is none: the server makes no dynamic "
                       "DNS updates"}
        << QStringList{"key k"};
    // A missing ddns-update-style counts as none. With no key present the warning is attached to
    // the zone.
    QTest::newRow("zone without any ddns-update-style")
        << office + "}\nzone example.org. { primary 127.0.0.1; }\n"
        << eth0 << ""
        << QStringList{"Keys and zones are present while ddns-update-style is none: the server makes no dynamic "
                       "DNS updates"}
        << QStringList{"zone example.org."};
    QTest::newRow("key and zone with interim updates") << office
            + "}\nddns-update-style interim;\nkey k { algorithm hmac-md5; secret \"aGVsbG8=\"; }\n"
              "zone example.org. { primary 127.0.0.1; key k; }\n"
                                                       << eth0 << "" << QStringList() << QStringList();
}

void TestDhcpdConfigWarnings::find()
{
    QFETCH(QString, text);
    QFETCH(QString, interfaces);
    QFETCH(QString, listening);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, nodes);

    // Judged before the finder runs: a row dhcpd refuses is a mistake in the table and says
    // nothing about the warnings.
    const DhcpdCheckReport verdict = DhcpdCheckRunner().checkBytes(text.toUtf8());
    QVERIFY2(verdict.outcome() == DhcpdCheckReport::Accepted, qPrintable(verdict.errorText()));

    DhcpdConfigModel model({QStringLiteral("Topology"), QStringLiteral("Value")});
    model.parse(text);
    // Skipping empty parts matters: splitting "" would otherwise give a list with one empty name,
    // not an empty list.
    DhcpdConfigWarnings finder(interfaceList(interfaces), listening.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    // The invalid index asks for the statement at the top of the tree. The warnings hold pointers
    // to statements, so they are read while the model still exists.
    const QVector<DhcpdCheckReport::Warning> found = finder.find(model.statement(QModelIndex()));
    QStringList texts;
    QStringList owners;
    for (const DhcpdCheckReport::Warning &warning : found) {
        texts << warning.text;
        owners << (warning.node ? warning.node->words().join(QLatin1Char(' ')).trimmed() : QStringLiteral("-"));
    }
    // Lists are compared in order, so the sequence of warnings is part of what a row expects.
    QCOMPARE(texts, warnings);
    QCOMPARE(owners, nodes);
}

void TestDhcpdConfigWarnings::subnetWordsReadAsTheServerDoes_data()
{
    // The shared table has to provide the columns "word" and "address", which the test fetches by
    // name.
    ServerWords::addReadWords();
}

// A subnet the server reads where the interface is: no warning that the
// interface is in none.
void TestDhcpdConfigWarnings::subnetWordsReadAsTheServerDoes()
{
    QFETCH(QString, word);
    QFETCH(quint32, address);
    const QString text = QString("subnet %1 netmask 255.255.255.0 {\n  range %2 %3;\n}\n")
                             .arg(word, ServerWords::dotted(address + 10), ServerWords::dotted(address + 20));
    const DhcpdCheckReport verdict = DhcpdCheckRunner().checkBytes(text.toUtf8());
    QVERIFY2(verdict.outcome() == DhcpdCheckReport::Accepted, qPrintable(verdict.errorText()));

    DhcpdConfigModel model({QStringLiteral("Topology"), QStringLiteral("Value")});
    model.parse(text);
    InterfaceAddresses::Entry eth0{QStringLiteral("eth0"), address + 1, 0xffffff00u};
    const QVector<DhcpdCheckReport::Warning> found =
        DhcpdConfigWarnings({eth0}, {QStringLiteral("eth0")}).find(model.statement(QModelIndex()));
    QStringList texts;
    for (const DhcpdCheckReport::Warning &warning : found)
        texts << warning.text;
    QCOMPARE(texts, QStringList());

    // The same subnet elsewhere than the interface is warned about.
    eth0.address ^= 0x00010000u;
    QCOMPARE(DhcpdConfigWarnings({eth0}, {QStringLiteral("eth0")}).find(model.statement(QModelIndex())).size(), 2);
}

void TestDhcpdConfigWarnings::deepNestingNeedsNoStack()
{
    // Deep enough that one recursive call per level would be likely to exhaust the stack, in the
    // parser as well as in the finder.
    const int depth = 200000;
    QString text = QString(QStringLiteral("group { ")).repeated(depth);
    text += QStringLiteral("host a { fixed-address 10.0.0.5; } host b { fixed-address 10.0.0.5; }");
    text += QString(QStringLiteral("} ")).repeated(depth);
    DhcpdConfigModel model({QStringLiteral("Topology"), QStringLiteral("Value")});
    model.parse(text);
    // Without interfaces or subnets the shared address is the one thing left to report, so a count
    // of 1 shows that the innermost hosts were reached.
    const auto found = DhcpdConfigWarnings({}, {}).find(model.statement(QModelIndex()));
    QCOMPARE(found.size(), 1);
}

void TestDhcpdConfigWarnings::manyHostsAreQuick()
{
    QString text = QStringLiteral("subnet 10.1.0.0 netmask 255.255.0.0 {\n  range 10.1.200.1 10.1.200.250;\n");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("  host h%1 { hardware ethernet 02:00:00:00:%2:%3; fixed-address 10.1.%4.%5; }\n")
                    .arg(i)
                    .arg(i >> 8, 2, 16, QLatin1Char('0'))
                    .arg(i & 0xff, 2, 16, QLatin1Char('0'))
                    .arg(i / 250)
                    .arg(i % 250 + 1);
    text += QStringLiteral("}\n");
    DhcpdConfigModel model({QStringLiteral("Topology"), QStringLiteral("Value")});
    model.parse(text);
    // Started after parsing, so the limit applies to the search for warnings and not to building
    // the model.
    QElapsedTimer timer;
    timer.start();
    const auto found =
        DhcpdConfigWarnings(interfaceList(QStringLiteral("eth0 10.1.0.1/16")), {}).find(model.statement(QModelIndex()));
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(found.size(), 0);
    // Generous for sanitizer builds and a busy machine; a pass that compares
    // every host with every other would take minutes.
    QVERIFY2(elapsed < 15000, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(TestDhcpdConfigWarnings)
#include "tst_dhcpdconfigwarnings.moc"
