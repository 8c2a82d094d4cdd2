#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigdeclaration.h"
#include "kea/keaconfigexporter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class TestKeaConfigExporter : public QObject
{
    Q_OBJECT

private slots:
    void carries_data();
    void carries();
    void namesWhatIsNotCarried_data();
    void namesWhatIsNotCarried();
    void noteShowsTheStatement();
    void interfaces();
    void subnetIdOfAddress();
    void leaseFileNamed();
};

namespace {

struct Export
{
    QJsonObject json;
    QVector<KeaExportNote> notes;
    DhcpdConfigModel model{{QStringLiteral("Name"), QStringLiteral("Value")}};
    KeaConfigExporter *exporter = nullptr;

    explicit Export(const QString &text, const QStringList &interfaces = QStringList())
    {
        model.parse(text);
        exporter = new KeaConfigExporter(static_cast<const DhcpdConfigDeclaration *>(model.statement(model.index(0, 0))));
        exporter->setInterfaces(interfaces);
        json = exporter->run();
        notes = exporter->notes();
    }
    ~Export() { delete exporter; }
    Export(const Export &) = delete;
    Export &operator=(const Export &) = delete;
};

// The value at "Dhcp4/subnet4/0/id"; numbers index arrays.
QJsonValue at(const QJsonObject &json, const QString &path)
{
    QJsonValue value = json;
    for (const QString &step : path.split(QLatin1Char('/'))) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(step);
    }
    return value;
}

QString compact(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A scalar as the one-element array shows it, without the brackets.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return text.mid(1, text.size() - 2);
}

QString notesText(const QVector<KeaExportNote> &notes)
{
    QStringList lines;
    for (const KeaExportNote &note : notes)
        lines.append(note.text());
    return lines.join(QLatin1Char('\n'));
}

const char Subnet10[] = "subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.100 10.0.0.199;\n}\n";

} // namespace

void TestKeaConfigExporter::carries_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // compact JSON

    const QString subnet10 = QLatin1String(Subnet10);
    QTest::newRow("subnet id is its network address")
        << "subnet 10.1.2.0 netmask 255.255.255.0 { }" << "Dhcp4/subnet4/0/id" << "167838208";
    QTest::newRow("subnet as prefix") << "subnet 10.1.2.0 netmask 255.255.254.0 { }"
                                      << "Dhcp4/subnet4/0/subnet" << "\"10.1.2.0/23\"";
    QTest::newRow("range as pool") << subnet10 << "Dhcp4/subnet4/0/pools/0/pool" << "\"10.0.0.100 - 10.0.0.199\"";
    QTest::newRow("one-address range") << "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.0.0.7; }"
                                       << "Dhcp4/subnet4/0/pools" << "[{\"pool\":\"10.0.0.7 - 10.0.0.7\"}]";
    QTest::newRow("pool range of a shared network goes to its subnet")
        << "shared-network \"campus net\" {\n  subnet 10.1.0.0 netmask 255.255.0.0 { }\n"
           "  subnet 10.2.0.0 netmask 255.255.0.0 { }\n"
           "  pool { option domain-name \"pool.example\"; range 10.2.1.0 10.2.1.255; }\n}\n"
        << "Dhcp4/shared-networks/0"
        << "{\"name\":\"campus net\",\"subnet4\":[{\"id\":167837696,\"subnet\":\"10.1.0.0/16\"},"
           "{\"id\":167903232,\"pools\":[{\"option-data\":[{\"data\":\"pool.example\",\"name\":\"domain-name\"}],"
           "\"pool\":\"10.2.1.0 - 10.2.1.255\"}],\"subnet\":\"10.2.0.0/16\"}]}";
    QTest::newRow("host reservation in the subnet of its address")
        << subnet10 + "host fantasia { hardware ethernet 0:0:c0:5d:bd:95; fixed-address 10.0.0.5; }"
        << "Dhcp4/subnet4/0/reservations" << "[{\"hw-address\":\"00:00:c0:5d:bd:95\",\"ip-address\":\"10.0.0.5\"}]";
    QTest::newRow("client identifier in hex")
        << subnet10 + "host a { option dhcp-client-identifier 1:0:c0:5d:bd:95; fixed-address 10.0.0.5; }"
        << "Dhcp4/subnet4/0/reservations/0/client-id" << "\"01:00:c0:5d:bd:95\"";
    QTest::newRow("client identifier as text")
        << subnet10 + "host a { option dhcp-client-identifier \"abc\"; fixed-address 10.0.0.5; }"
        << "Dhcp4/subnet4/0/reservations/0/client-id" << "\"61:62:63\"";
    QTest::newRow("host without address is a global reservation")
        << subnet10 + "host a { hardware ethernet 52:54:00:12:34:56; option routers 10.0.0.9; }"
        << "Dhcp4/reservations"
        << "[{\"hw-address\":\"52:54:00:12:34:56\",\"option-data\":[{\"data\":\"10.0.0.9\",\"name\":\"routers\"}]}]";
    QTest::newRow("global reservations are looked up")
        << "host a { hardware ethernet 52:54:00:12:34:56; }" << "Dhcp4/reservations-global" << "true";
    QTest::newRow("one reservation per subnet of its addresses")
        << subnet10 + "subnet 10.9.0.0 netmask 255.255.0.0 { }\n"
                      "host m { hardware ethernet 52:54:00:aa:bb:cc; fixed-address 10.0.0.31, 10.9.0.32; }"
        << "Dhcp4/subnet4/1/reservations/0/ip-address" << "\"10.9.0.32\"";
    QTest::newRow("host-name option as host name")
        << subnet10 + "host p { hardware ethernet 00:1b:a9:00:00:01; fixed-address 10.0.0.21; "
                      "option host-name \"printer1\"; }"
        << "Dhcp4/subnet4/0/reservations/0/hostname" << "\"printer1\"";
    QTest::newRow("use-host-decl-names")
        << "use-host-decl-names on;\n" + subnet10
               + "host printer2 { hardware ethernet 00:1b:a9:00:00:02; fixed-address 10.0.0.22; }"
        << "Dhcp4/subnet4/0/reservations/0/hostname" << "\"printer2\"";
    QTest::newRow("group options reach its hosts")
        << subnet10 + "group { option routers 10.0.0.1;\n host p { hardware ethernet 00:1b:a9:00:00:01; "
                      "fixed-address 10.0.0.21; option ntp-servers 10.0.0.4; } }"
        << "Dhcp4/subnet4/0/reservations/0/option-data"
        << "[{\"data\":\"10.0.0.4\",\"name\":\"ntp-servers\"},{\"data\":\"10.0.0.1\",\"name\":\"routers\"}]";
    QTest::newRow("group options reach its subnets")
        << "group { option domain-name \"g.example\";\n" + subnet10 + "}" << "Dhcp4/subnet4/0/option-data"
        << "[{\"data\":\"g.example\",\"name\":\"domain-name\"}]";
    QTest::newRow("subnet options; global ones stay global")
        << "option domain-name-servers 10.0.0.2, 10.0.0.3;\n"
           "subnet 10.0.0.0 netmask 255.255.255.0 { option routers 10.0.0.1; option broadcast-address 10.0.0.255; }"
        << "Dhcp4/subnet4/0/option-data"
        << "[{\"data\":\"10.0.0.255\",\"name\":\"broadcast-address\"},{\"data\":\"10.0.0.1\",\"name\":\"routers\"}]";
    QTest::newRow("address list") << "option domain-name-servers 10.0.0.2,10.0.0.3;" << "Dhcp4/option-data/0/data"
                                  << "\"10.0.0.2, 10.0.0.3\"";
    QTest::newRow("domain search list") << "option domain-search \"campus.example.org\", \"example.org\";"
                                        << "Dhcp4/option-data/0/data" << "\"campus.example.org, example.org\"";
    QTest::newRow("comma in a text escaped") << "option root-path \"/srv/a,b\";" << "Dhcp4/option-data/0/data"
                                             << "\"/srv/a\\\\,b\"";
    QTest::newRow("boolean option") << "option ip-forwarding on;" << "Dhcp4/option-data/0/data" << "\"true\"";
    QTest::newRow("dhcpd name that Kea spells otherwise")
        << "option bootfile-name \"pxelinux.0\";" << "Dhcp4/option-data/0/name" << "\"boot-file-name\"";
    QTest::newRow("classless static routes with their definition")
        << "option classless-static-routes code 121 = array of unsigned integer 8;\n"
           "option classless-static-routes 24, 192,168,2, 10,0,0,1;"
        << "Dhcp4/option-def/0"
        << "{\"array\":true,\"code\":121,\"name\":\"rfc3442-classless-static-routes\",\"space\":\"dhcp4\","
           "\"type\":\"uint8\"}";
    QTest::newRow("classless static route data")
        << "option rfc3442-classless-static-routes code 121 = array of unsigned integer 8;\n"
           "option rfc3442-classless-static-routes 24, 192,168,2, 10,0,0,1;"
        << "Dhcp4/option-data/0/data" << "\"24, 192, 168, 2, 10, 0, 0, 1\"";
    QTest::newRow("Microsoft routes")
        << "option ms-classless-static-routes code 249 = array of unsigned integer 8;\n"
           "option ms-classless-static-routes 0, 10,0,0,1;"
        << "Dhcp4/option-data/0" << "{\"data\":\"0, 10, 0, 0, 1\",\"name\":\"ms-classless-static-routes\"}";
    QTest::newRow("authoritative") << "authoritative;" << "Dhcp4/authoritative" << "true";
    QTest::newRow("not authoritative in a subnet")
        << "authoritative;\nsubnet 10.0.0.0 netmask 255.255.255.0 { not authoritative; }"
        << "Dhcp4/subnet4/0/authoritative" << "false";
    QTest::newRow("lease times") << "default-lease-time 600; max-lease-time 7200; min-lease-time 60;"
                                 << "Dhcp4/valid-lifetime,Dhcp4/min-valid-lifetime,Dhcp4/max-valid-lifetime"
                                 << "600,60,7200";
    QTest::newRow("dhcpd's default lease times")
        << "" << "Dhcp4/valid-lifetime,Dhcp4/min-valid-lifetime,Dhcp4/max-valid-lifetime" << "43200,0,86400";
    QTest::newRow("default above the maximum is capped")
        << "default-lease-time 86400; max-lease-time 7200;" << "Dhcp4/valid-lifetime" << "7200";
    QTest::newRow("subnet lease time within the global bounds")
        << "default-lease-time 600; max-lease-time 7200;\n"
           "subnet 10.0.0.0 netmask 255.255.255.0 { default-lease-time 86400; }"
        << "Dhcp4/subnet4/0/valid-lifetime,Dhcp4/subnet4/0/max-valid-lifetime" << "7200,7200";
    QTest::newRow("boot parameters")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { next-server 10.0.0.5; filename \"pxelinux.0\"; "
           "server-name \"boot.example\"; }"
        << "Dhcp4/subnet4/0/next-server,Dhcp4/subnet4/0/boot-file-name,Dhcp4/subnet4/0/server-hostname"
        << "\"10.0.0.5\",\"pxelinux.0\",\"boot.example\"";
    QTest::newRow("dynamic DNS updates") << "ddns-update-style interim;" << "Dhcp4/dhcp-ddns/enable-updates"
                                         << "true";
    QTest::newRow("no dynamic DNS updates") << "ddns-update-style none;" << "Dhcp4/dhcp-ddns/enable-updates"
                                            << "false";
    QTest::newRow("memfile lease database") << "" << "Dhcp4/lease-database/type" << "\"memfile\"";
}

void TestKeaConfigExporter::carries()
{
    QFETCH(QString, config);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    const Export result(config);
    QStringList values;
    for (const QString &one : path.split(QLatin1Char(',')))
        values.append(compact(at(result.json, one)));
    QCOMPARE(values.join(QLatin1Char(',')), expected);
}

void TestKeaConfigExporter::namesWhatIsNotCarried_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("statement"); // the start of the one note
    QTest::addColumn<QString>("reason");    // a part of its reason
    QTest::addColumn<QString>("path");      // what is still carried, empty for nothing
    QTest::addColumn<QString>("expected");

    const QString subnet10 = QLatin1String(Subnet10);
    QTest::newRow("class") << "class \"foo\" { match if substring (option vendor-class-identifier, 0, 4) = \"SUNW\"; }"
                           << "class \"foo\" {" << "client classes" << "" << "";
    QTest::newRow("subclass") << "class \"p\" { match hardware; }\nsubclass \"p\" 1:00:0b:82:01:02:03;"
                              << "class" << "client classes" << "" << "";
    QTest::newRow("failover peer")
        << "failover peer \"fo\" { primary; address 10.0.0.1; }" << "failover peer \"fo\"" << "HA hook" << "" << "";
    QTest::newRow("failover in a pool; the range stays")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { pool { failover peer \"fo\"; range 10.0.0.5 10.0.0.9; } }"
        << "failover peer \"fo\";" << "HA hook" << "Dhcp4/subnet4/0/pools/0/pool" << "\"10.0.0.5 - 10.0.0.9\"";
    QTest::newRow("pool access rule")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { pool { allow members of \"foo\"; range 10.0.0.5 10.0.0.9; } }"
        << "allow members of" << "client classes" << "Dhcp4/subnet4/0/pools/0/pool" << "\"10.0.0.5 - 10.0.0.9\"";
    QTest::newRow("conditional") << "if option arch = 00:07 { filename \"efi64/syslinux.efi\"; }"
                                 << "if option arch" << "conditional" << "" << "";
    QTest::newRow("event") << "on commit { set clip = leased-address; }" << "on commit {" << "event" << "" << "";
    QTest::newRow("key") << "key \"k\" { algorithm hmac-sha256; secret \"c2VjcmV0\"; }" << "key \"k\" {"
                         << "tsig-keys" << "" << "";
    QTest::newRow("zone") << "zone example.org. { primary 127.0.0.1; }" << "zone example.org. {" << "forward-ddns"
                          << "" << "";
    QTest::newRow("ping check") << "ping-check true;" << "ping-check true;" << "probe" << "" << "";
    QTest::newRow("log facility") << "log-facility local7;" << "log-facility local7;" << "loggers" << "" << "";
    QTest::newRow("host name as fixed address")
        << subnet10 + "host f { hardware ethernet 08:00:07:26:c0:a5; fixed-address fantasia.example.com; }"
        << "fixed-address fantasia.example.com;" << "not the host name" << "Dhcp4/subnet4/0/reservations" << "";
    QTest::newRow("host name as router")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { option routers rtr.example.org; option ntp-servers 10.0.0.4; }"
        << "option routers rtr.example.org;" << "IPv4 address" << "Dhcp4/subnet4/0/option-data/0/name"
        << "\"ntp-servers\"";
    // Kea reads no leading zeros, and a name that holds an address is still a name.
    QTest::newRow("range with a leading zero")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.0.0.05 10.0.0.9; range 10.0.0.100 10.0.0.120; }"
        << "range 10.0.0.05 10.0.0.9;" << "cannot be read" << "Dhcp4/subnet4/0/pools/0/pool"
        << "\"10.0.0.100 - 10.0.0.120\"";
    QTest::newRow("subnet with a leading zero") << "subnet 010.0.0.0 netmask 255.255.255.0 { }"
                                                << "subnet 010.0.0.0" << "cannot be read" << "Dhcp4/subnet4" << "[]";
    QTest::newRow("fixed address with a leading zero")
        << subnet10 + "host f { hardware ethernet 08:00:07:26:c0:a5; fixed-address 010.0.0.8; }"
        << "fixed-address 010.0.0.8;" << "Kea needs an address" << "Dhcp4/subnet4/0/reservations" << "";
    QTest::newRow("host name holding an address")
        << subnet10 + "host f { hardware ethernet 08:00:07:26:c0:a5; fixed-address pxe-10.0.0.7.example.org; }"
        << "fixed-address pxe-10.0.0.7.example.org;" << "not the host name" << "Dhcp4/subnet4/0/reservations"
        << "";
    QTest::newRow("router name holding an address")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { option routers gw-10.0.0.1; option ntp-servers 10.0.0.4; }"
        << "option routers gw-10.0.0.1;" << "IPv4 address" << "Dhcp4/subnet4/0/option-data/0/name"
        << "\"ntp-servers\"";
    QTest::newRow("next server with a leading zero")
        << "next-server 10.0.0.09;" << "next-server 10.0.0.09;" << "no counterpart" << "Dhcp4/next-server" << "";
    QTest::newRow("range outside every subnet") << "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.1.0.1 10.1.0.9; }"
                                                << "range 10.1.0.1 10.1.0.9;" << "no declared subnet"
                                                << "Dhcp4/subnet4/0/pools" << "";
    QTest::newRow("overlapping ranges") << "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.0.0.1 10.0.0.9; "
                                           "range 10.0.0.5 10.0.0.20; }"
                                        << "range 10.0.0.5 10.0.0.20;" << "overlaps"
                                        << "Dhcp4/subnet4/0/pools/0/pool" << "\"10.0.0.1 - 10.0.0.9\"";
    QTest::newRow("same hardware twice in a subnet")
        << subnet10 + "host a { hardware ethernet 52:54:00:00:00:01; fixed-address 10.0.0.5; }\n"
                      "host b { hardware ethernet 52:54:00:00:00:01; fixed-address 10.0.0.6; }"
        << "fixed-address 10.0.0.6;" << "same identifier" << "Dhcp4/subnet4/0/reservations/0/ip-address"
        << "\"10.0.0.5\"";
    QTest::newRow("dynamic-bootp range carried for DHCP")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { range dynamic-bootp 10.0.0.5 10.0.0.9; }"
        << "range dynamic-bootp" << "BOOTP" << "Dhcp4/subnet4/0/pools/0/pool" << "\"10.0.0.5 - 10.0.0.9\"";
    QTest::newRow("custom option definition") << "option wpad-url code 252 = text;" << "option wpad-url code 252"
                                              << "definitions" << "" << "";
    QTest::newRow("option Kea does not know") << "option wpad-url code 252 = text;\noption wpad-url \"http://w/\";"
                                              << "option wpad-url code" << "definitions" << "" << "";
    QTest::newRow("vendor space option") << "option space pxelinux;" << "option space pxelinux;" << "vendor"
                                         << "" << "";
    QTest::newRow("lease time of a host's group")
        << subnet10 + "group { default-lease-time 86400;\n host p { hardware ethernet 00:1b:a9:00:00:01; "
                      "fixed-address 10.0.0.21; } }"
        << "host p {" << "lease times" << "Dhcp4/subnet4/0/reservations/0/ip-address" << "\"10.0.0.21\"";
    QTest::newRow("both identifiers") << subnet10 + "host a { hardware ethernet 52:54:00:00:00:01; "
                                                    "option dhcp-client-identifier 1:52:54:0:0:0:1; "
                                                    "fixed-address 10.0.0.5; }"
                                      << "hardware ethernet" << "one identifier"
                                      << "Dhcp4/subnet4/0/reservations/0/client-id" << "\"01:52:54:00:00:00:01\"";
    QTest::newRow("host without identifier")
        << subnet10 + "host a { fixed-address 10.0.0.5; }" << "host a {" << "needs a hardware address"
        << "Dhcp4/subnet4/0/reservations" << "";
}

void TestKeaConfigExporter::namesWhatIsNotCarried()
{
    QFETCH(QString, config);
    QFETCH(QString, statement);
    QFETCH(QString, reason);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    const Export result(config);
    QVERIFY2(!result.notes.isEmpty(), "nothing was named");
    QVERIFY2(result.notes.first().statement.startsWith(statement), qPrintable(notesText(result.notes)));
    QVERIFY2(result.notes.first().reason.contains(reason), qPrintable(notesText(result.notes)));
    if (!path.isEmpty())
        QCOMPARE(compact(at(result.json, path)), expected.isEmpty() ? QStringLiteral("null") : expected);
}

// A block as its first line with the body elided, a statement with its semicolon.
void TestKeaConfigExporter::noteShowsTheStatement()
{
    const Export result(QStringLiteral("ping-check  true;\nclass \"foo\" {\n  match hardware;\n}\n"));
    QCOMPARE(result.notes.size(), 2);
    QCOMPARE(result.notes.at(0).statement, QStringLiteral("ping-check true;"));
    QCOMPARE(result.notes.at(1).statement, QString::fromUtf8("class \"foo\" { \u2026 }"));
}

void TestKeaConfigExporter::interfaces()
{
    QCOMPARE(compact(at(Export(QString()).json, QStringLiteral("Dhcp4/interfaces-config/interfaces"))),
             QStringLiteral("[\"*\"]"));
    QCOMPARE(compact(at(Export(QString(), {"eth0", "eth1"}).json, QStringLiteral("Dhcp4/interfaces-config/interfaces"))),
             QStringLiteral("[\"eth0\",\"eth1\"]"));
}

void TestKeaConfigExporter::subnetIdOfAddress()
{
    const Export result(QStringLiteral("subnet 10.0.0.0 netmask 255.255.255.0 { }\n"
                                       "subnet 192.168.1.0 netmask 255.255.255.128 { }\n"
                                       "subnet 10.0.1.0 netmask 255.255.255.0 { }\n"));
    QCOMPARE(result.exporter->subnetIdOf(0x0a000005), quint32(0x0a000000));
    QCOMPARE(result.exporter->subnetIdOf(0x0a0001ff), quint32(0x0a000100));
    QCOMPARE(result.exporter->subnetIdOf(0xc0a8017f), quint32(0xc0a80100));
    QCOMPARE(result.exporter->subnetIdOf(0xc0a80180), quint32(0));
    QCOMPARE(result.exporter->subnetIdOf(0x09ffffff), quint32(0));
}

void TestKeaConfigExporter::leaseFileNamed()
{
    DhcpdConfigModel model({QStringLiteral("Name"), QStringLiteral("Value")});
    model.parse(QString());
    KeaConfigExporter exporter(static_cast<const DhcpdConfigDeclaration *>(model.statement(model.index(0, 0))));
    exporter.setLeaseFile(QStringLiteral("/tmp/x/leases4.csv"));
    QCOMPARE(at(exporter.run(), QStringLiteral("Dhcp4/lease-database/name")).toString(),
             QStringLiteral("/tmp/x/leases4.csv"));
    QVERIFY(exporter.notes().isEmpty());
}

QTEST_GUILESS_MAIN(TestKeaConfigExporter)
#include "tst_keaconfigexporter.moc"
