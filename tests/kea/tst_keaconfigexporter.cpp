/*
 * Checks the translation of dhcpd configuration text to Kea's JSON. A text is parsed into a model,
 * the exporter is built on the model's top declaration and run, and the tests then compare single
 * places of the JSON, the notes on what was left out, and the separate configurations for dynamic
 * DNS and the control agent. The larger tests are tables whose rows hold a configuration and the
 * compact JSON or the note it must give. Exporter settings have to be made before run(), and the
 * models have to live as long as the exporter that points into them.
 */
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "kea/keaconfigexporter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class TestKeaConfigExporter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the function with the _data suffix first and then runs the test once for each
    // row it added. The two are paired by name alone, so they have to be renamed together.
    void carries_data();
    void carries();
    void namesWhatIsNotCarried_data();
    void namesWhatIsNotCarried();
    void noteShowsTheStatement();
    void interfaces();
    void subnetIdOfAddress();
    void leaseFileNamed();
    void ddns_data();
    void ddns();
    void failoverPair_data();
    void failoverPair();
    void failoverPairRefused_data();
    void failoverPairRefused();
};

namespace {

// One finished export with what it was made from. The constructor parses, sets up and runs, so a
// test sees results alone; a test that needs another setter before run() builds the model and the
// exporter by hand, as ddns() and leaseFileNamed() do.
struct Export
{
    QJsonObject json;
    QVector<KeaExportNote> notes;
    // A member and not a local of the constructor, because the exporter is given a raw pointer to
    // this model's top declaration and tests still call the exporter afterwards.
    DhcpdConfigModel model{{QStringLiteral("Name"), QStringLiteral("Value")}};
    // Owned here and kept after the run for the questions the JSON does not answer, such as
    // subnetIdOf(), pairError() and agentConfig().
    KeaConfigExporter *exporter = nullptr;

    // The other failover server's file; it stays empty unless a partner text is given. It is a
    // member for the same reason as the model above.
    DhcpdConfigModel partnerModel{{QStringLiteral("Name"), QStringLiteral("Value")}};

    explicit Export(const QString &text, const QStringList &interfaces = QStringList(),
                    const QString &partner = QString())
    {
        // The statement at row 0, column 0 is the declaration of the whole file. It is there for
        // an empty text too, which the rows on default values depend on.
        model.parse(text);
        exporter =
            new KeaConfigExporter(static_cast<const DhcpdConfigDeclaration *>(model.statement(model.index(0, 0))));
        exporter->setInterfaces(interfaces);
        // Null means no partner at all. An empty string that is not null would count as a partner
        // file without statements, so rows without a partner pass QString() and not "".
        if (!partner.isNull()) {
            partnerModel.parse(partner);
            exporter->setPartner(
                static_cast<const DhcpdConfigDeclaration *>(partnerModel.statement(partnerModel.index(0, 0))));
        }
        // The notes are collected while the export runs, so they are fetched after it; the
        // interfaces and the partner have to be set by now.
        json = exporter->run();
        notes = exporter->notes();
    }
    // The body runs before the members are destroyed, so the exporter goes while both models it
    // points into still exist. Copying is disabled because two copies would delete the same
    // exporter.
    ~Export() { delete exporter; }
    Export(const Export &) = delete;
    Export &operator=(const Export &) = delete;
};

// The value at "Dhcp4/subnet4/0/id"; numbers index arrays.
QJsonValue at(const QJsonObject &json, const QString &path)
{
    // Takes one step per path part. For "Dhcp4/subnet4/0/id" it goes from the document to the
    // object Dhcp4, to the array subnet4, to its first element and to the value of id.
    QJsonValue value = json;
    for (const QString &step : path.split(QLatin1Char('/'))) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        // A step that finds nothing gives an undefined value, and that converts to an empty array
        // or object in the next step. A wrong path thus runs on to its end and yields undefined
        // instead of crashing. A key made of digits alone cannot be reached, as it is taken for an
        // index.
        value = isIndex ? value.toArray().at(index) : value.toObject().value(step);
    }
    return value;
}

// QJsonObject keeps its keys sorted, so the expected strings list keys in alphabetical order
// whatever the order in which the exporter set them.
QString compact(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A scalar as the one-element array shows it, without the brackets.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    // For the text abc the array prints as ["abc"], and cutting one character at both ends leaves
    // "abc" with its quotes. An undefined value becomes null in an array, so a path that does not
    // exist reads as null, which is how rows state that something is absent.
    return text.mid(1, text.size() - 2);
}

// Used for failure messages: a failed row then shows the full list of notes and not just the one
// compared.
QString notesText(const QVector<KeaExportNote> &notes)
{
    QStringList lines;
    for (const KeaExportNote &note : notes)
        lines.append(note.text());
    return lines.join(QLatin1Char('\n'));
}

const char Subnet10[] = "subnet 10.0.0.0 netmask 255.255.255.0 {\n  range 10.0.0.100 10.0.0.199;\n}\n";

} // namespace

// A row holds a configuration, one or several paths separated by commas, and the values found
// there, joined by commas in the same order. Notes are not compared here, so a row says nothing
// about whether the export also complained.
void TestKeaConfigExporter::carries_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // compact JSON

    const QString subnet10 = QLatin1String(Subnet10);
    // The id is the network address as a 32-bit number: 10 * 16777216 + 1 * 65536 + 2 * 256 =
    // 167838208. It thus depends on the subnet itself and not on its position in the file.
    QTest::newRow("subnet id is its network address") << "subnet 10.1.2.0 netmask 255.255.255.0 { }"
                                                      << "Dhcp4/subnet4/0/id"
                                                      << "167838208";
    QTest::newRow("subnet as prefix") << "subnet 10.1.2.0 netmask 255.255.254.0 { }"
                                      << "Dhcp4/subnet4/0/subnet"
                                      << "\"10.1.2.0/23\"";
    QTest::newRow("range as pool") << subnet10 << "Dhcp4/subnet4/0/pools/0/pool"
                                   << "\"10.0.0.100 - 10.0.0.199\"";
    // The bytes lose their colons and are sent as one hex string. With csv-format false Kea reads
    // the data as hex and not as text in fields.
    QTest::newRow("vendor options given as bytes") << "option vendor-encapsulated-options 01:04:0a:00:00:01:02:01:ff;"
                                                   << "Dhcp4/option-data"
                                                   << "[{\"csv-format\":false,\"data\":\"01040a0000010201ff\","
                                                      "\"name\":\"vendor-encapsulated-options\"}]";
    // The same option written as text: the characters a, comma and b become 61, 2c and 62. The
    // comma is data here, so it is neither escaped nor taken as a separator.
    QTest::newRow("vendor options given as text in a subnet")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { option vendor-encapsulated-options \"a,b\"; }"
        << "Dhcp4/subnet4/0/option-data"
        << "[{\"csv-format\":false,\"data\":\"612c62\",\"name\":\"vendor-encapsulated-options\"}]";
    // A pool is written with two ends, so a single address is given as both of them.
    QTest::newRow("one-address range") << "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.0.0.7; }"
                                       << "Dhcp4/subnet4/0/pools"
                                       << "[{\"pool\":\"10.0.0.7 - 10.0.0.7\"}]";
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
        << "Dhcp4/subnet4/0/reservations"
        << "[{\"hw-address\":\"00:00:c0:5d:bd:95\",\"ip-address\":\"10.0.0.5\"}]";
    QTest::newRow("client identifier in hex")
        << subnet10 + "host a { option dhcp-client-identifier 1:0:c0:5d:bd:95; fixed-address 10.0.0.5; }"
        << "Dhcp4/subnet4/0/reservations/0/client-id"
        << "\"01:00:c0:5d:bd:95\"";
    // A quoted identifier is turned into the codes of its characters, with no type byte put in
    // front. In the row before, the leading 1 is part of the bytes as written.
    QTest::newRow("client identifier as text")
        << subnet10 + "host a { option dhcp-client-identifier \"abc\"; fixed-address 10.0.0.5; }"
        << "Dhcp4/subnet4/0/reservations/0/client-id"
        << "\"61:62:63\"";
    // Without a fixed address there is nothing to choose a subnet by, so the host goes to the
    // top-level list, together with its options.
    QTest::newRow("host without address is a global reservation")
        << subnet10 + "host a { hardware ethernet 52:54:00:12:34:56; option routers 10.0.0.9; }"
        << "Dhcp4/reservations"
        << "[{\"hw-address\":\"52:54:00:12:34:56\",\"option-data\":[{\"data\":\"10.0.0.9\",\"name\":\"routers\"}]}]";
    // Kea does not consult the top-level reservations unless this flag is set, so the flag has to
    // come with the list.
    QTest::newRow("global reservations are looked up") << "host a { hardware ethernet 52:54:00:12:34:56; }"
                                                       << "Dhcp4/reservations-global"
                                                       << "true";
    QTest::newRow("one reservation per subnet of its addresses") << subnet10
            + "subnet 10.9.0.0 netmask 255.255.0.0 { }\n"
              "host m { hardware ethernet 52:54:00:aa:bb:cc; fixed-address 10.0.0.31, 10.9.0.32; }"
                                                                 << "Dhcp4/subnet4/1/reservations/0/ip-address"
                                                                 << "\"10.9.0.32\"";
    // The name has a field of its own in a reservation, and the option's value is moved there.
    QTest::newRow("host-name option as host name") << subnet10
            + "host p { hardware ethernet 00:1b:a9:00:00:01; fixed-address 10.0.0.21; "
              "option host-name \"printer1\"; }"
                                                   << "Dhcp4/subnet4/0/reservations/0/hostname"
                                                   << "\"printer1\"";
    // With the statement on, the name of the declaration, printer2, serves as host name although
    // the host has no host-name option.
    QTest::newRow("use-host-decl-names") << "use-host-decl-names on;\n" + subnet10
            + "host printer2 { hardware ethernet 00:1b:a9:00:00:02; fixed-address 10.0.0.22; }"
                                         << "Dhcp4/subnet4/0/reservations/0/hostname"
                                         << "\"printer2\"";
    // Kea has no groups, so what a group sets has to be copied to each host in it. The host ends
    // up with its own ntp-servers and the group's routers.
    QTest::newRow("group options reach its hosts")
        << subnet10
            + "group { option routers 10.0.0.1;\n host p { hardware ethernet 00:1b:a9:00:00:01; "
              "fixed-address 10.0.0.21; option ntp-servers 10.0.0.4; } }"
        << "Dhcp4/subnet4/0/reservations/0/option-data"
        << "[{\"data\":\"10.0.0.4\",\"name\":\"ntp-servers\"},{\"data\":\"10.0.0.1\",\"name\":\"routers\"}]";
    // The same for a subnet within a group: the group's option is written into the subnet and not
    // at the top level, where it would reach clients outside the group.
    QTest::newRow("group options reach its subnets") << "group { option domain-name \"g.example\";\n" + subnet10 + "}"
                                                     << "Dhcp4/subnet4/0/option-data"
                                                     << "[{\"data\":\"g.example\",\"name\":\"domain-name\"}]";
    // The global name servers are not repeated in the subnet, as Kea inherits them. The two
    // options come out by name and not as written: routers stands first in the source and second
    // in the result.
    QTest::newRow("subnet options; global ones stay global")
        << "option domain-name-servers 10.0.0.2, 10.0.0.3;\n"
           "subnet 10.0.0.0 netmask 255.255.255.0 { option routers 10.0.0.1; option broadcast-address 10.0.0.255; }"
        << "Dhcp4/subnet4/0/option-data"
        << "[{\"data\":\"10.0.0.255\",\"name\":\"broadcast-address\"},{\"data\":\"10.0.0.1\",\"name\":\"routers\"}]";
    // The list is taken apart and joined again with a comma and a space, so the spacing in the
    // source does not matter.
    QTest::newRow("address list") << "option domain-name-servers 10.0.0.2,10.0.0.3;"
                                  << "Dhcp4/option-data/0/data"
                                  << "\"10.0.0.2, 10.0.0.3\"";
    QTest::newRow("domain search list") << "option domain-search \"campus.example.org\", \"example.org\";"
                                        << "Dhcp4/option-data/0/data"
                                        << "\"campus.example.org, example.org\"";
    // Kea splits option data at commas, so a comma that belongs to the text needs a backslash
    // before it. The value is /srv/a\,b; JSON doubles the backslash, and the C++ literal doubles
    // both again, which makes the four seen here.
    QTest::newRow("comma in a text escaped") << "option root-path \"/srv/a,b\";"
                                             << "Dhcp4/option-data/0/data"
                                             << "\"/srv/a\\\\,b\"";
    // dhcpd's on and off are not what Kea takes for a boolean, so the value is translated.
    QTest::newRow("boolean option") << "option ip-forwarding on;"
                                    << "Dhcp4/option-data/0/data"
                                    << "\"true\"";
    QTest::newRow("dhcpd name that Kea spells otherwise") << "option bootfile-name \"pxelinux.0\";"
                                                          << "Dhcp4/option-data/0/name"
                                                          << "\"boot-file-name\"";
    // The source may call option 121 what it likes; the definition is exported under a fixed name.
    // This row writes classless-static-routes and the next one the longer name, so that both
    // spellings are covered.
    QTest::newRow("classless static routes with their definition")
        << "option classless-static-routes code 121 = array of unsigned integer 8;\n"
           "option classless-static-routes 24, 192,168,2, 10,0,0,1;"
        << "Dhcp4/option-def/0"
        << "{\"array\":true,\"code\":121,\"name\":\"rfc3442-classless-static-routes\",\"space\":\"dhcp4\","
           "\"type\":\"uint8\"}";
    // The bytes are a route: prefix length 24, the three bytes 192.168.2 of the network and the
    // router 10.0.0.1. Kea gets the same eight numbers, evenly separated.
    QTest::newRow("classless static route data")
        << "option rfc3442-classless-static-routes code 121 = array of unsigned integer 8;\n"
           "option rfc3442-classless-static-routes 24, 192,168,2, 10,0,0,1;"
        << "Dhcp4/option-data/0/data"
        << "\"24, 192, 168, 2, 10, 0, 0, 1\"";
    // A prefix length of 0 is the default route and has no network bytes, so five numbers are
    // complete. Code 249 keeps the name it has in the source.
    QTest::newRow("Microsoft routes") << "option ms-classless-static-routes code 249 = array of unsigned integer 8;\n"
                                         "option ms-classless-static-routes 0, 10,0,0,1;"
                                      << "Dhcp4/option-data/0"
                                      << "{\"data\":\"0, 10, 0, 0, 1\",\"name\":\"ms-classless-static-routes\"}";
    QTest::newRow("authoritative") << "authoritative;"
                                   << "Dhcp4/authoritative"
                                   << "true";
    // The false has to be written out: if it were left away, the subnet would inherit the global
    // true.
    QTest::newRow("not authoritative in a subnet")
        << "authoritative;\nsubnet 10.0.0.0 netmask 255.255.255.0 { not authoritative; }"
        << "Dhcp4/subnet4/0/authoritative"
        << "false";
    // The three paths are read in the order default, minimum, maximum, which is not the order of
    // the statements in the source.
    QTest::newRow("lease times") << "default-lease-time 600; max-lease-time 7200; min-lease-time 60;"
                                 << "Dhcp4/valid-lifetime,Dhcp4/min-valid-lifetime,Dhcp4/max-valid-lifetime"
                                 << "600,60,7200";
    // An empty file still gets all three times, since Kea's own defaults are others: 43200 s are
    // twelve hours and 86400 s one day.
    QTest::newRow("dhcpd's default lease times")
        << ""
        << "Dhcp4/valid-lifetime,Dhcp4/min-valid-lifetime,Dhcp4/max-valid-lifetime"
        << "43200,0,86400";
    // The default is limited by the maximum: of 86400 and 7200 the smaller, 7200, is exported.
    QTest::newRow("default above the maximum is capped") << "default-lease-time 86400; max-lease-time 7200;"
                                                         << "Dhcp4/valid-lifetime"
                                                         << "7200";
    // The limit comes from another level here. The subnet sets 86400 itself but has no maximum, so
    // the global 7200 caps it, and that maximum is written into the subnet as well.
    QTest::newRow("subnet lease time within the global bounds")
        << "default-lease-time 600; max-lease-time 7200;\n"
           "subnet 10.0.0.0 netmask 255.255.255.0 { default-lease-time 86400; }"
        << "Dhcp4/subnet4/0/valid-lifetime,Dhcp4/subnet4/0/max-valid-lifetime"
        << "7200,7200";
    // Two of the three names change: filename becomes boot-file-name and server-name becomes
    // server-hostname.
    QTest::newRow("boot parameters")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { next-server 10.0.0.5; filename \"pxelinux.0\"; "
           "server-name \"boot.example\"; }"
        << "Dhcp4/subnet4/0/next-server,Dhcp4/subnet4/0/boot-file-name,Dhcp4/subnet4/0/server-hostname"
        << "\"10.0.0.5\",\"pxelinux.0\",\"boot.example\"";
    QTest::newRow("dynamic DNS updates") << "ddns-update-style interim;"
                                         << "Dhcp4/dhcp-ddns/enable-updates"
                                         << "true";
    QTest::newRow("no dynamic DNS updates") << "ddns-update-style none;"
                                            << "Dhcp4/dhcp-ddns/enable-updates"
                                            << "false";
    QTest::newRow("memfile lease database") << ""
                                            << "Dhcp4/lease-database/type"
                                            << "\"memfile\"";
    QTest::newRow("interface of a subnet") << "subnet 10.0.0.0 netmask 255.255.255.0 { interface eth1; }"
                                           << "Dhcp4/subnet4/0/interface"
                                           << "\"eth1\"";

    // Classes and conditions.
    const QString arch = QStringLiteral("option arch code 93 = unsigned integer 16;\n");
    // Options in a test go by number, so vendor-class-identifier becomes option[60]. The boot
    // fields stand directly in the class, while tftp-server-name stays an option in option-data.
    QTest::newRow("class with its test, options and boot fields")
        << "class \"pxe\" {\n  match if substring (option vendor-class-identifier, 0, 9) = \"PXEClient\";\n"
           "  next-server 10.0.0.1;\n  filename \"pxelinux.0\";\n  option tftp-server-name \"tftp\";\n}\n"
        << "Dhcp4/client-classes"
        << "[{\"boot-file-name\":\"pxelinux.0\",\"name\":\"pxe\",\"next-server\":\"10.0.0.1\","
           "\"option-data\":[{\"data\":\"tftp\",\"name\":\"tftp-server-name\"}],"
           "\"test\":\"substring(option[60].hex, 0, 9) == 'PXEClient'\"}]";
    QTest::newRow("class lease time") << "class \"short\" { match if exists user-class; default-lease-time 300; }"
                                      << "Dhcp4/client-classes/0/valid-lifetime"
                                      << "300";
    // Both subclasses go into the test of the one class, joined by "or", because they set nothing
    // of their own. dhcpd's hardware is the type byte followed by the address, so the test puts
    // the last byte of htype before the MAC: 1:52:54:0:0:0:1 is compared as 0x01525400000001.
    QTest::newRow("subclasses are the members of their class")
        << "class \"vms\" { match hardware; }\nsubclass \"vms\" 1:52:54:0:0:0:1;\nsubclass \"vms\" 1:52:54:0:0:0:2;\n"
        << "Dhcp4/client-classes"
        << "[{\"name\":\"vms\",\"test\":\"concat(substring(pkt4.htype, -1, 1), pkt4.mac) == 0x01525400000001 or "
           "concat(substring(pkt4.htype, -1, 1), pkt4.mac) == 0x01525400000002\"}]";
    // A subclass with a filename cannot be folded into its class, since the filename is for its
    // members alone. It becomes a second class, at index 1, named after the class and the matched
    // value.
    QTest::newRow("subclass with settings of its own")
        << "class \"vc\" { match option vendor-class-identifier; }\n"
           "subclass \"vc\" \"PXEClient\" { filename \"pxelinux.0\"; }\n"
        << "Dhcp4/client-classes/1"
        << "{\"boot-file-name\":\"pxelinux.0\",\"name\":\"vc:PXEClient\",\"test\":\"option[60].hex == 'PXEClient'\"}";
    // Kea evaluates the classes independently, so the order of the branches has to be put into the
    // tests: each one denies those before it. For the value 00:06 the first test fails, the second
    // holds and the third fails, which leaves one match as in dhcpd.
    QTest::newRow("if elsif else: the first branch that matches")
        << arch
            + "if option arch = 00:07 { filename \"x64.efi\"; } elsif option arch = 00:06 { filename \"ia32.efi\"; }"
              " else { filename \"pxelinux.0\"; }"
        << "Dhcp4/client-classes/0/test,Dhcp4/client-classes/1/test,Dhcp4/client-classes/2/test,"
           "Dhcp4/client-classes/2/boot-file-name"
        << "\"option[93].hex == 0x0007\",\"(not (option[93].hex == 0x0007)) and (option[93].hex == 0x0006)\","
           "\"(not (option[93].hex == 0x0007)) and (not (option[93].hex == 0x0006))\",\"pxelinux.0\"";
    // An "if" directly after "else" has to give the same test as elsif, with the first condition
    // denied.
    QTest::newRow("else if as elsif") << arch
            + "if option arch = 00:07 { filename \"a\"; } else if option arch = 00:09 { filename \"b\"; }"
                                      << "Dhcp4/client-classes/1/test"
                                      << "\"(not (option[93].hex == 0x0007)) and (option[93].hex == 0x0009)\"";
    // Classes are global in Kea. Marked only-if-required, the class is left alone until a subnet
    // asks for it, and the subnet holding the condition does so by the generated name if-1.
    QTest::newRow("condition in a subnet counts there only")
        << arch + "subnet 10.0.0.0 netmask 255.255.255.0 {\n  if option arch = 00:07 { next-server 10.0.0.2; }\n}\n"
        << "Dhcp4/client-classes/0/only-if-required,Dhcp4/subnet4/0/require-client-classes"
        << "true,[\"if-1\"]";
    // The group vanishes in the export, so its subnet has to ask for the class although the
    // condition stands outside the subnet.
    QTest::newRow("condition in a group reaches its subnets") << arch
            + "group {\n  if option arch = 00:07 { filename \"a\"; }\n"
              "  subnet 10.0.0.0 netmask 255.255.255.0 { }\n}\n"
                                                              << "Dhcp4/subnet4/0/require-client-classes"
                                                              << "[\"if-1\"]";
    // The outer condition is class 0 and the inner one class 1, whose test includes the outer one.
    // Without that part the filename would reach clients that fail the outer condition.
    QTest::newRow("nested condition") << arch + "if exists user-class { if option arch = 00:07 { filename \"a\"; } }"
                                      << "Dhcp4/client-classes/1/test"
                                      << "\"(option[77].exists) and (option[93].hex == 0x0007)\"";
    // The class around the condition is tested by membership, so its own test is not repeated.
    QTest::newRow("condition in a class")
        << arch + "class \"pxe\" { match if exists arch; if option arch = 00:07 { filename \"a\"; } }"
        << "Dhcp4/client-classes/1/test"
        << "\"(member('pxe')) and (option[93].hex == 0x0007)\"";
    // The pool itself asks for the class here, not its subnet, and the range is carried beside it.
    QTest::newRow("condition in a pool")
        << arch
            + "subnet 10.0.0.0 netmask 255.255.255.0 { pool { range 10.0.0.5 10.0.0.9;\n"
              "  if option arch = 00:07 { option domain-name \"efi.example\"; } } }"
        << "Dhcp4/subnet4/0/pools/0/require-client-classes,Dhcp4/subnet4/0/pools/0/pool"
        << "[\"if-1\"],\"10.0.0.5 - 10.0.0.9\"";

    // Access to pools.
    const QString pxeClass = QStringLiteral("class \"pxe\" { match if exists arch; }\n");
    // An allow rule for one class needs no helper class: the pool names the class directly.
    QTest::newRow("pool for members of a class") << arch + pxeClass
            + "subnet 10.0.0.0 netmask 255.255.255.0 { pool { allow members of \"pxe\"; "
              "range 10.0.0.5 10.0.0.9; } }"
                                                 << "Dhcp4/subnet4/0/pools/0/client-class"
                                                 << "\"pxe\"";
    // A pool can name a class to admit but none to refuse, so a class with the opposite test is
    // added after pxe, at index 1, and the pool names that one.
    QTest::newRow("pool denying a class") << arch + pxeClass
            + "subnet 10.0.0.0 netmask 255.255.255.0 { pool { deny members of \"pxe\"; "
              "range 10.0.0.5 10.0.0.9; } }"
                                          << "Dhcp4/subnet4/0/pools/0/client-class,Dhcp4/client-classes/1"
                                          << "\"not pxe\",{\"name\":\"not pxe\",\"test\":\"not member('pxe')\"}";
    // Refusing unknown clients leaves the known ones, which Kea puts in its built-in class KNOWN.
    QTest::newRow("pool for known clients")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { pool { deny unknown-clients; range 10.0.0.5 10.0.0.9; } }"
        << "Dhcp4/subnet4/0/pools/0/client-class"
        << "\"KNOWN\"";
    // An allow rule shuts out whoever it does not name, so this pool is for unknown clients alone
    // and gets the built-in class UNKNOWN.
    QTest::newRow("pool for unknown clients")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { pool { allow unknown-clients; range 10.0.0.5 10.0.0.9; } }"
        << "Dhcp4/subnet4/0/pools/0/client-class"
        << "\"UNKNOWN\"";
    // Two rules have to become one class, as the pool names just one. The generated class requires
    // both conditions, and its name spells them out.
    QTest::newRow("pool for known clients but a class")
        << arch + pxeClass
            + "subnet 10.0.0.0 netmask 255.255.255.0 { pool { allow known-clients; "
              "deny members of \"pxe\"; range 10.0.0.5 10.0.0.9; } }"
        << "Dhcp4/subnet4/0/pools/0/client-class,Dhcp4/client-classes/1/test"
        << "\"KNOWN and not pxe\",\"(member('KNOWN')) and (not member('pxe'))\"";
    // The host has no address, so it goes to the global list although it is declared in a pool.
    // Its reservation puts the client in KNOWN, the class the pool asks for.
    QTest::newRow("host in a pool is a reservation that makes its client known")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { pool { deny unknown-clients; range 10.0.0.5 10.0.0.9;\n"
           "  host node1 { hardware ethernet 52:54:00:00:00:09; } } }"
        << "Dhcp4/reservations,Dhcp4/subnet4/0/pools/0/client-class"
        << "[{\"client-classes\":[\"KNOWN\"],\"hw-address\":\"52:54:00:00:00:09\"}],\"KNOWN\"";
    // Here the address places the reservation in the subnet. It needs neither to lie in the pool's
    // range, which ends at .9, nor to name a class.
    QTest::newRow("host in a pool with its address")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { pool { range 10.0.0.5 10.0.0.9;\n"
           "  host node1 { hardware ethernet 52:54:00:00:00:09; fixed-address 10.0.0.50; } } }"
        << "Dhcp4/subnet4/0/reservations"
        << "[{\"hw-address\":\"52:54:00:00:00:09\",\"ip-address\":\"10.0.0.50\"}]";
    // Kea drops the packets of clients in its class DROP. Host a is recognized by its hardware
    // address and host b by option 61, joined by "or". Both vanish from the reservations, b too
    // although it has a fixed address; the two nulls show that neither list exists.
    QTest::newRow("host denied booting is dropped")
        << subnet10
            + "host a { hardware ethernet 52:54:00:aa:bb:cc; deny booting; }\n"
              "host b { option dhcp-client-identifier \"b\"; ignore booting; fixed-address 10.0.0.9; }"
        << "Dhcp4/client-classes,Dhcp4/reservations,Dhcp4/subnet4/0/reservations"
        << "[{\"name\":\"DROP\",\"test\":\"pkt4.mac == 0x525400aabbcc or option[61].hex == 'b'\"}],null,null";
    QTest::newRow("client updates ignored") << "ignore client-updates;"
                                            << "Dhcp4/ddns-override-client-update"
                                            << "true";

    // Option spaces and definitions.
    QTest::newRow("site-local option")
        << "option wpad code 252 = text;\noption wpad \"http://wpad/wpad.dat\";"
        << "Dhcp4/option-def,Dhcp4/option-data"
        << "[{\"array\":false,\"code\":252,\"name\":\"wpad\",\"space\":\"dhcp4\",\"type\":\"string\"}],"
           "[{\"data\":\"http://wpad/wpad.dat\",\"name\":\"wpad\"}]";
    // Kea has a definition for code 93 already, so none is exported, which the null shows. The
    // source's name arch means nothing to Kea, so the value refers to the option by code.
    QTest::newRow("code Kea defines itself goes by its code") << arch + "option arch 7;"
                                                              << "Dhcp4/option-def,Dhcp4/option-data"
                                                              << "null,[{\"code\":93,\"data\":\"7\"}]";
    // A record is written as a list of types, and its data as fields separated by commas, without
    // the quotes of the text. The definitions come out with r before a here: index 0 holds the
    // record types and index 1 the array flag.
    QTest::newRow("array and record types")
        << "option a code 240 = array of unsigned integer 16;\noption r code 241 = { ip-address, unsigned integer 8, text };\n"
           "option a 1, 2, 3;\noption r 10.0.0.1 4 \"x y\";"
        << "Dhcp4/option-def/1/array,Dhcp4/option-def/0/record-types,Dhcp4/option-data"
        << "true,\"ipv4-address, uint8, string\",[{\"data\":\"1, 2, 3\",\"name\":\"a\"},"
           "{\"data\":\"10.0.0.1, 4, x y\",\"name\":\"r\"}]";
    // The bytes are padded before they are joined: 1:2:ff becomes 0102ff and not 12ff.
    QTest::newRow("binary string as hex") << "option b code 242 = string;\noption b 1:2:ff;"
                                          << "Dhcp4/option-data"
                                          << "[{\"csv-format\":false,\"data\":\"0102ff\",\"name\":\"b\"}]";
    // A sub-option travels inside option 175, so the subnet lists that option as well, without
    // data of its own, before the sub-option. The carrier's type is empty because its content is
    // the space it encapsulates.
    QTest::newRow("iPXE space in the option that encapsulates it")
        << "option space ipxe;\noption ipxe-encap-opts code 175 = encapsulate ipxe;\n"
           "option ipxe.no-pxedhcp code 176 = unsigned integer 8;\n"
           "subnet 10.0.0.0 netmask 255.255.255.0 { option ipxe.no-pxedhcp 1; }"
        << "Dhcp4/option-def/0,Dhcp4/option-def/1/space,Dhcp4/subnet4/0/option-data"
        << "{\"array\":false,\"code\":175,\"encapsulate\":\"ipxe\",\"name\":\"ipxe-encap-opts\",\"space\":\"dhcp4\","
           "\"type\":\"empty\"},\"ipxe\",[{\"name\":\"ipxe-encap-opts\"},{\"data\":\"1\",\"name\":\"no-pxedhcp\","
           "\"space\":\"ipxe\"}]";
    // A vendor space is carried in option 43, which therefore gets a definition that encapsulates
    // the space. The space's name goes to lower case, PXE to pxe, and has to do so in the
    // definition and in the data alike.
    QTest::newRow("vendor option space as option 43")
        << "option space PXE;\noption PXE.discovery-control code 6 = unsigned integer 8;\n"
           "class \"pxe\" { match if exists vendor-class-identifier; vendor-option-space PXE;\n"
           "  option PXE.discovery-control 3; }"
        << "Dhcp4/option-def/1,Dhcp4/client-classes/0/option-data"
        << "{\"code\":43,\"encapsulate\":\"pxe\",\"name\":\"vendor-encapsulated-options\",\"space\":\"dhcp4\","
           "\"type\":\"empty\"},[{\"name\":\"vendor-encapsulated-options\"},"
           "{\"data\":\"3\",\"name\":\"discovery-control\",\"space\":\"pxe\"}]";
    // dhcpd reads leading zeros as decimal; Kea takes none, so they go.
    QTest::newRow("range with a leading zero") << "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.0.0.05 10.0.0.9; }"
                                               << "Dhcp4/subnet4/0/pools/0/pool"
                                               << "\"10.0.0.5 - 10.0.0.9\"";
    // 010 is the decimal number 10 here; read as octal it would be 8 and name another network.
    QTest::newRow("subnet with a leading zero") << "subnet 010.0.0.0 netmask 255.255.255.0 { }"
                                                << "Dhcp4/subnet4/0/subnet"
                                                << "\"10.0.0.0/24\"";
    QTest::newRow("fixed address with a leading zero")
        << subnet10 + "host f { hardware ethernet 08:00:07:26:c0:a5; fixed-address 010.0.0.8; }"
        << "Dhcp4/subnet4/0/reservations/0/ip-address"
        << "\"10.0.0.8\"";
    // The sub-option is reached through its carrier: option 177 within option 175.
    QTest::newRow("sub-option in a test")
        << "option space ipxe;\noption ipxe-encap-opts code 175 = encapsulate ipxe;\n"
           "option ipxe.bus-id code 177 = string;\nif exists ipxe.bus-id { filename \"boot.ipxe\"; }"
        << "Dhcp4/client-classes/0/test"
        << "\"option[175].option[177].exists\"";
}

void TestKeaConfigExporter::carries()
{
    QFETCH(QString, config);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    const Export result(config);
    QStringList values;
    // Splits the paths but not the expected text, whose JSON may hold commas itself. Each path
    // adds exactly one value, null if there is nothing, so a missing value cannot shift the others
    // unnoticed.
    for (const QString &one : path.split(QLatin1Char(',')))
        values.append(compact(at(result.json, one)));
    QCOMPARE(values.join(QLatin1Char(',')), expected);
}

// A row names the start of a note, a part of its reason, and a place in the JSON that shows what
// became of the rest. An empty path skips the look at the JSON; an empty expected value with a
// path means that nothing may be there.
void TestKeaConfigExporter::namesWhatIsNotCarried_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("statement"); // the start of the one note
    QTest::addColumn<QString>("reason"); // a part of its reason
    QTest::addColumn<QString>("path"); // what is still carried, empty for nothing
    QTest::addColumn<QString>("expected");

    const QString subnet10 = QLatin1String(Subnet10);
    // The class survives under its name but without a test, so other parts of the export can still
    // refer to it.
    QTest::newRow("class test Kea cannot express") << "class \"foo\" { match if lease-time > 60; }"
                                                   << "match if lease-time"
                                                   << "lease-time"
                                                   << "Dhcp4/client-classes/0"
                                                   << "{\"name\":\"foo\"}";
    QTest::newRow("spawning class") << "class \"per-client\" { spawn with option agent.circuit-id; }"
                                    << "spawn with"
                                    << "no class for each client"
                                    << "Dhcp4/client-classes/0/name"
                                    << "\"per-client\"";
    QTest::newRow("subclass of an undeclared class") << "subclass \"p\" 1:00:0b:82:01:02:03;"
                                                     << "subclass"
                                                     << "not carried"
                                                     << "Dhcp4/client-classes"
                                                     << "";
    // Without the definition of arch there is no code to test. The rows on carried conditions put
    // that definition in front of the same kind of condition.
    QTest::newRow("condition naming an undefined option")
        << "if option arch = 00:07 { filename \"efi64/syslinux.efi\"; }"
        << "if option arch"
        << "does not know the option \"arch\""
        << "Dhcp4/client-classes"
        << "";
    // The second branch would be expressible alone, but its test has to deny the first one. As the
    // first cannot be written, the whole chain is left out; carried alone, the second would also
    // match clients that belong to the first.
    QTest::newRow("elsif after a test Kea cannot express")
        << "if lease-time = 1 { filename \"a\"; } elsif exists user-class { filename \"b\"; }"
        << "if lease-time"
        << "lease-time"
        << "Dhcp4/client-classes"
        << "";
    QTest::newRow("failover peer without its partner's address")
        << "failover peer \"fo\" { primary; address 10.0.0.1; }"
        << "failover peer \"fo\""
        << "its peer's address"
        << "Dhcp4/hooks-libraries"
        << "";
    // The reference to the peer goes, and the range is still handed out by the pool.
    QTest::newRow("failover peer of a pool not declared; the range stays")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { pool { failover peer \"fo\"; range 10.0.0.5 10.0.0.9; } }"
        << "failover peer \"fo\";"
        << "failover peer is not carried"
        << "Dhcp4/subnet4/0/pools/0/pool"
        << "\"10.0.0.5 - 10.0.0.9\"";
    // A complete primary except for the closing brace, so that a row can add a statement inside
    // the block before it closes it. It names no ports.
    const QString pair = QStringLiteral("failover peer \"fo\" { primary; address 10.0.0.1; peer address 10.0.0.2; "
                                        "max-response-delay 60; split 128;");
    // Kea's side has no setting for this statement, so it alone is named. The mode, read from the
    // second hook library, shows that the pair itself is still exported.
    QTest::newRow("mclt") << pair + " mclt 3600; }"
                          << "mclt 3600;"
                          << "no lead time"
                          << "Dhcp4/hooks-libraries/1/parameters/high-availability/0/mode"
                          << "\"load-balancing\"";
    QTest::newRow("max-unacked-updates") << pair + " max-unacked-updates 10; }"
                                         << "max-unacked-updates 10;"
                                         << "every lease update"
                                         << "Dhcp4/hooks-libraries/1/parameters/high-availability/0/mode"
                                         << "\"load-balancing\"";
    QTest::newRow("second failover peer")
        << pair + " }\nfailover peer \"other\" { primary; address 10.0.0.1; peer address 10.0.0.3; split 128; }"
        << "failover peer \"other\""
        << "one partner only"
        << "Dhcp4/hooks-libraries/1/parameters/high-availability/0/peers/1/url"
        << "\"http://10.0.0.2:647/\"";
    // One address that cannot be used is enough to drop the whole pair, hence no hook libraries at
    // all.
    QTest::newRow("peer reached by name")
        << "failover peer \"fo\" { primary; address 10.0.0.1; peer address dhcp2.example.org; split 128; }"
        << "peer address dhcp2.example.org;"
        << "by address"
        << "Dhcp4/hooks-libraries"
        << "";
    // The class foo is not declared, unlike pxe in the rows on carried rules.
    QTest::newRow("pool access rule")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { pool { allow members of \"foo\"; range 10.0.0.5 10.0.0.9; } }"
        << "allow members of"
        << "client classes"
        << "Dhcp4/subnet4/0/pools/0/pool"
        << "\"10.0.0.5 - 10.0.0.9\"";
    // Both statements fill option 43, once as bytes and once through the space. The space wins and
    // the bytes are named; index 1 holds the sub-option after its carrier.
    QTest::newRow("vendor options as bytes beside a vendor space")
        << "option space pxe;\noption pxe.mtftp-ip code 1 = ip-address;\nvendor-option-space pxe;\n"
           "option pxe.mtftp-ip 10.0.0.1;\noption vendor-encapsulated-options 01:04:0a:00:00:01;"
        << "option vendor-encapsulated-options"
        << "encapsulates the space \"pxe\""
        << "Dhcp4/option-data/1/name"
        << "\"mtftp-ip\"";
    QTest::newRow("event") << "on commit { set clip = leased-address; }"
                           << "on commit {"
                           << "event"
                           << ""
                           << "";
    // Keys are not part of the DHCP server's configuration. This row runs without the separate DNS
    // output that ddns() turns on, so the key can just be named.
    QTest::newRow("key") << "key \"k\" { algorithm hmac-sha256; secret \"c2VjcmV0\"; }"
                         << "key \"k\" {"
                         << "tsig-keys"
                         << ""
                         << "";
    QTest::newRow("zone") << "zone example.org. { primary 127.0.0.1; }"
                          << "zone example.org. {"
                          << "forward-ddns"
                          << ""
                          << "";
    QTest::newRow("ping check") << "ping-check true;"
                                << "ping-check true;"
                                << "probe"
                                << ""
                                << "";
    QTest::newRow("log facility") << "log-facility local7;"
                                  << "log-facility local7;"
                                  << "loggers"
                                  << ""
                                  << "";
    // The host name was the host's one address, so no reservation remains in the subnet.
    QTest::newRow("host name as fixed address")
        << subnet10 + "host f { hardware ethernet 08:00:07:26:c0:a5; fixed-address fantasia.example.com; }"
        << "fixed-address fantasia.example.com;"
        << "not the host name"
        << "Dhcp4/subnet4/0/reservations"
        << "";
    // With the router's name refused, ntp-servers moves up to index 0, which shows that the faulty
    // option is dropped and its neighbour kept.
    QTest::newRow("host name as router")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { option routers rtr.example.org; option ntp-servers 10.0.0.4; }"
        << "option routers rtr.example.org;"
        << "IPv4 address"
        << "Dhcp4/subnet4/0/option-data/0/name"
        << "\"ntp-servers\"";
    // A name that holds an address is still a name.
    QTest::newRow("host name holding an address")
        << subnet10 + "host f { hardware ethernet 08:00:07:26:c0:a5; fixed-address pxe-10.0.0.7.example.org; }"
        << "fixed-address pxe-10.0.0.7.example.org;"
        << "not the host name"
        << "Dhcp4/subnet4/0/reservations"
        << "";
    QTest::newRow("router name holding an address")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { option routers gw-10.0.0.1; option ntp-servers 10.0.0.4; }"
        << "option routers gw-10.0.0.1;"
        << "IPv4 address"
        << "Dhcp4/subnet4/0/option-data/0/name"
        << "\"ntp-servers\"";
    // Unlike the ranges and fixed addresses with leading zeros among the carried rows, this value
    // is not rewritten but named.
    QTest::newRow("next server with a leading zero") << "next-server 10.0.0.09;"
                                                     << "next-server 10.0.0.09;"
                                                     << "no counterpart"
                                                     << "Dhcp4/next-server"
                                                     << "";
    QTest::newRow("range outside every subnet") << "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.1.0.1 10.1.0.9; }"
                                                << "range 10.1.0.1 10.1.0.9;"
                                                << "no declared subnet"
                                                << "Dhcp4/subnet4/0/pools"
                                                << "";
    // The ranges share the addresses from .5 to .9. The one written first is kept whole, and the
    // later one is dropped and not trimmed to .10 and above.
    QTest::newRow("overlapping ranges") << "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.0.0.1 10.0.0.9; "
                                           "range 10.0.0.5 10.0.0.20; }"
                                        << "range 10.0.0.5 10.0.0.20;"
                                        << "overlaps"
                                        << "Dhcp4/subnet4/0/pools/0/pool"
                                        << "\"10.0.0.1 - 10.0.0.9\"";
    // Here too the first one wins: host a keeps its reservation, and the note points to the
    // address of host b.
    QTest::newRow("same hardware twice in a subnet") << subnet10
            + "host a { hardware ethernet 52:54:00:00:00:01; fixed-address 10.0.0.5; }\n"
              "host b { hardware ethernet 52:54:00:00:00:01; fixed-address 10.0.0.6; }"
                                                     << "fixed-address 10.0.0.6;"
                                                     << "same identifier"
                                                     << "Dhcp4/subnet4/0/reservations/0/ip-address"
                                                     << "\"10.0.0.5\"";
    // A note does not have to mean a loss: the range is exported, and the note concerns the BOOTP
    // part alone.
    QTest::newRow("dynamic-bootp range carried for DHCP")
        << "subnet 10.0.0.0 netmask 255.255.255.0 { range dynamic-bootp 10.0.0.5 10.0.0.9; }"
        << "range dynamic-bootp"
        << "BOOTP"
        << "Dhcp4/subnet4/0/pools/0/pool"
        << "\"10.0.0.5 - 10.0.0.9\"";
    QTest::newRow("option type Kea has not") << "option sroutes code 250 = array of { ip-address, text };"
                                             << "option sroutes code 250"
                                             << "Kea has no"
                                             << "Dhcp4/option-def"
                                             << "";
    QTest::newRow("definition of a code Kea keeps to itself")
        << "option space ipxe;\noption pxe-x code 60 = encapsulate ipxe;"
        << "option pxe-x code 60"
        << "Kea defines option 60 itself"
        << "Dhcp4/option-def"
        << "";
    QTest::newRow("option of an undeclared space") << "option foo.bar code 1 = text;"
                                                   << "option foo.bar"
                                                   << "not declared"
                                                   << "Dhcp4/option-def"
                                                   << "";
    // An unsigned 16-bit number ends at 65535, so 70000 is refused and not cut to its lower bits.
    QTest::newRow("value that does not fit the type")
        << "option arch code 93 = unsigned integer 16;\noption arch 70000;"
        << "option arch 70000"
        << "does not fit"
        << "Dhcp4/option-data"
        << "";
    QTest::newRow("regular expression") << "if option host-name ~= \"^pc\" { filename \"x\"; }"
                                        << "if option"
                                        << "regular expressions"
                                        << "Dhcp4/client-classes"
                                        << "";
    QTest::newRow("header field Kea cannot read") << "if packet(0, 1) = 1 { filename \"x\"; }"
                                                  << "if packet"
                                                  << "packet(0, 1)"
                                                  << "Dhcp4/client-classes"
                                                  << "";
    // The lease time stands in the group, but the note is on the host, where it would have had to
    // go. The reservation is kept without it.
    QTest::newRow("lease time of a host's group") << subnet10
            + "group { default-lease-time 86400;\n host p { hardware ethernet 00:1b:a9:00:00:01; "
              "fixed-address 10.0.0.21; } }"
                                                  << "host p {"
                                                  << "lease times"
                                                  << "Dhcp4/subnet4/0/reservations/0/ip-address"
                                                  << "\"10.0.0.21\"";
    // The client identifier is preferred and the hardware address is named as left out, as a
    // reservation is found by one identifier.
    QTest::newRow("both identifiers") << subnet10
            + "host a { hardware ethernet 52:54:00:00:00:01; "
              "option dhcp-client-identifier 1:52:54:0:0:0:1; "
              "fixed-address 10.0.0.5; }"
                                      << "hardware ethernet"
                                      << "one identifier"
                                      << "Dhcp4/subnet4/0/reservations/0/client-id"
                                      << "\"01:52:54:00:00:00:01\"";
    QTest::newRow("host without identifier") << subnet10 + "host a { fixed-address 10.0.0.5; }"
                                             << "host a {"
                                             << "needs a hardware address"
                                             << "Dhcp4/subnet4/0/reservations"
                                             << "";
}

void TestKeaConfigExporter::namesWhatIsNotCarried()
{
    QFETCH(QString, config);
    QFETCH(QString, statement);
    QFETCH(QString, reason);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    const Export result(config);
    // The warning every carried pair has is not the one looked for.
    QVector<KeaExportNote> notes = result.notes;
    // The check below looks at the first note left, so this warning has to go before it; otherwise
    // it could take that place in the rows with a working pair.
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [](const KeaExportNote &note) {
                                   // Recognized by its wording, as failoverPair() does too, so a
                                   // change of the sentence in the exporter has to be made in both
                                   // tests.
                                   return note.reason.contains(QLatin1String("kea-ctrl-agent takes every command"));
                               }),
                notes.end());
    QVERIFY2(!notes.isEmpty(), "nothing was named");
    QVERIFY2(notes.first().statement.startsWith(statement), qPrintable(notesText(result.notes)));
    QVERIFY2(notes.first().reason.contains(reason), qPrintable(notesText(result.notes)));
    // compact() gives null for a missing value, so an empty expectation is compared as null and
    // proves the absence.
    if (!path.isEmpty())
        QCOMPARE(compact(at(result.json, path)), expected.isEmpty() ? QStringLiteral("null") : expected);
}

// A block as its first line with the body elided, a statement with its semicolon.
void TestKeaConfigExporter::noteShowsTheStatement()
{
    // The two spaces after ping-check shrink to one in the note, so a note does not depend on the
    // layout of the file. The body of the block gives way to one ellipsis character.
    const Export result(QStringLiteral("ping-check  true;\non commit {\n  set x = 1;\n}\n"));
    QCOMPARE(result.notes.size(), 2);
    QCOMPARE(result.notes.at(0).statement, QStringLiteral("ping-check true;"));
    QCOMPARE(result.notes.at(1).statement, QString::fromUtf8("on commit { \u2026 }"));
}

void TestKeaConfigExporter::interfaces()
{
    // Without a list of interfaces the server listens on all of them, which Kea writes as an
    // asterisk.
    QCOMPARE(compact(at(Export(QString()).json, QStringLiteral("Dhcp4/interfaces-config/interfaces"))),
             QStringLiteral("[\"*\"]"));
    QCOMPARE(
        compact(at(Export(QString(), {"eth0", "eth1"}).json, QStringLiteral("Dhcp4/interfaces-config/interfaces"))),
        QStringLiteral("[\"eth0\",\"eth1\"]"));
}

void TestKeaConfigExporter::subnetIdOfAddress()
{
    const Export result(QStringLiteral("subnet 10.0.0.0 netmask 255.255.255.0 { }\n"
                                       "subnet 192.168.1.0 netmask 255.255.255.128 { }\n"
                                       "subnet 10.0.1.0 netmask 255.255.255.0 { }\n"));
    QCOMPARE(result.exporter->subnetIdOf(0x0a000005), quint32(0x0a000000));
    QCOMPARE(result.exporter->subnetIdOf(0x0a0001ff), quint32(0x0a000100));
    // The edges of the /25: 0x7f is 127, the last address inside, and 0x80 in the next check is
    // 128, the first one outside. 0 stands for no subnet.
    QCOMPARE(result.exporter->subnetIdOf(0xc0a8017f), quint32(0xc0a80100));
    QCOMPARE(result.exporter->subnetIdOf(0xc0a80180), quint32(0));
    QCOMPARE(result.exporter->subnetIdOf(0x09ffffff), quint32(0));
}

void TestKeaConfigExporter::leaseFileNamed()
{
    DhcpdConfigModel model({QStringLiteral("Name"), QStringLiteral("Value")});
    model.parse(QString());
    // Built by hand because the lease file has to be set before run(), which Export calls in its
    // constructor. The model is declared first and so is destroyed after the exporter.
    KeaConfigExporter exporter(static_cast<const DhcpdConfigDeclaration *>(model.statement(model.index(0, 0))));
    exporter.setLeaseFile(QStringLiteral("/tmp/x/leases4.csv"));
    QCOMPARE(at(exporter.run(), QStringLiteral("Dhcp4/lease-database/name")).toString(),
             QStringLiteral("/tmp/x/leases4.csv"));
    // An empty configuration with a lease file loses nothing, so there is nothing to name.
    QVERIFY(exporter.notes().isEmpty());
}

// Rows compare the whole DhcpDdns object, so an entry too many fails as well as one missing. Where
// a note is expected, the object shows what is left without the refused statement.
void TestKeaConfigExporter::ddns_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("expected"); // the DhcpDdns object, compact
    QTest::addColumn<QString>("note"); // the start of the one note, empty for none

    const QString key = QStringLiteral("key \"k\" { algorithm hmac-sha256; secret \"c2VjcmV0\"; }\n");
    // The part common to the rows without any zone, lacking the outer braces. It ends before
    // tsig-keys, which sorts last, so a row adds its keys behind it.
    const QString empty = QStringLiteral("\"forward-ddns\":{\"ddns-domains\":[]},\"ip-address\":\"127.0.0.1\","
                                         "\"port\":53001,\"reverse-ddns\":{\"ddns-domains\":[]}");
    // The zone goes to the forward list, with its key by name, and the algorithm is written in
    // capitals.
    QTest::newRow("forward zone with its key")
        << key + "zone example.org. { primary 10.0.0.53; key k; }"
        << "{\"forward-ddns\":{\"ddns-domains\":[{\"dns-servers\":[{\"ip-address\":\"10.0.0.53\"}],"
           "\"key-name\":\"k\",\"name\":\"example.org.\"}]},\"ip-address\":\"127.0.0.1\",\"port\":53001,"
           "\"reverse-ddns\":{\"ddns-domains\":[]},\"tsig-keys\":[{\"algorithm\":\"HMAC-SHA256\",\"name\":\"k\","
           "\"secret\":\"c2VjcmV0\"}]}"
        << "";
    // A name under in-addr.arpa goes to the reverse list. It gets the final dot the source lacks,
    // and without a key there is no key-name at all.
    QTest::newRow("reverse zone without a key, quoted name")
        << "zone \"2.0.192.in-addr.arpa\" { primary 127.0.0.1; }"
        << "{\"forward-ddns\":{\"ddns-domains\":[]},\"ip-address\":\"127.0.0.1\",\"port\":53001,"
           "\"reverse-ddns\":{\"ddns-domains\":[{\"dns-servers\":[{\"ip-address\":\"127.0.0.1\"}],"
           "\"name\":\"2.0.192.in-addr.arpa.\"}]},\"tsig-keys\":[]}"
        << "";
    // dhcpd also takes the algorithm by its full DNS name, which is shortened to HMAC-MD5. The dot
    // after the key's name is removed, whereas zone names keep theirs.
    QTest::newRow("the algorithm's DNS name")
        << "key k. { algorithm HMAC-MD5.SIG-ALG.REG.INT; secret bWQ1; }"
        << "{" + empty + ",\"tsig-keys\":[{\"algorithm\":\"HMAC-MD5\",\"name\":\"k\",\"secret\":\"bWQ1\"}]}"
        << "";
    QTest::newRow("algorithm Kea has not") << "key k { algorithm hmac-sha3; secret \"c2VjcmV0\"; }"
                                           << "{" + empty + ",\"tsig-keys\":[]}"
                                           << "key k {";
    QTest::newRow("secret that is no base64") << "key k { algorithm hmac-md5; secret \"not base64!\"; }"
                                              << "{" + empty + ",\"tsig-keys\":[]}"
                                              << "key k {";
    // The zone falls because its server is a name, but the key is declared on its own and stays.
    QTest::newRow("server by name") << key + "zone example.org. { primary ns1.example.org; key k; }"
                                    << "{" + empty
            + ",\"tsig-keys\":[{\"algorithm\":\"HMAC-SHA256\",\"name\":\"k\","
              "\"secret\":\"c2VjcmV0\"}]}"
                                    << "primary ns1.example.org;";
    // The zone is left out altogether and not exported without its key, which would turn signed
    // updates into unsigned ones.
    QTest::newRow("key not declared") << "zone example.org. { primary 10.0.0.53; key other; }"
                                      << "{" + empty + ",\"tsig-keys\":[]}"
                                      << "zone example.org. {";
}

void TestKeaConfigExporter::ddns()
{
    QFETCH(QString, config);
    QFETCH(QString, expected);
    QFETCH(QString, note);

    DhcpdConfigModel model({QStringLiteral("Name"), QStringLiteral("Value")});
    model.parse(config);
    KeaConfigExporter exporter(static_cast<const DhcpdConfigDeclaration *>(model.statement(model.index(0, 0))));
    // Has to come before run(). With it, keys and zones go to the separate configuration; without
    // it they end up in the notes, as two rows of namesWhatIsNotCarried() show.
    exporter.setDdnsOutput(true);
    const QJsonObject dhcp4 = exporter.run();
    QCOMPARE(compact(exporter.ddnsConfig().value(QStringLiteral("DhcpDdns"))), expected);
    // Checks both directions: a row without a note must not get one, and a row with a note must
    // get at least one.
    QCOMPARE(exporter.notes().isEmpty(), note.isEmpty());
    if (!note.isEmpty())
        QVERIFY2(exporter.notes().first().statement.startsWith(note), qPrintable(notesText(exporter.notes())));
    // The server has to send its updates to the port the other program listens on, which is 53001
    // in the expected objects too.
    QCOMPARE(compact(at(dhcp4, QStringLiteral("Dhcp4/dhcp-ddns/server-port"))), QStringLiteral("53001"));
    // The key's secret belongs in the other file. The search is for the bare word, so a row whose
    // names contain it would fail here.
    QVERIFY(!compact(dhcp4).contains(QStringLiteral("secret")));
}

namespace {

// The two halves of a pair as dhcpd's manual writes them.
QString failoverBlock(bool primary, const QString &extra = QString())
{
    // The two halves mirror each other: the primary's address and port are the secondary's peer
    // address and peer port, and the other way round. That agreement is what makes them a pair;
    // the refused rows break it by changing one half.
    const QString head = primary
        ? QStringLiteral("failover peer \"fo\" {\n  primary;\n  address 10.0.0.1;\n  port 647;\n"
                         "  peer address 10.0.0.2;\n  peer port 847;\n")
        : QStringLiteral("failover peer \"fo\" {\n  secondary;\n  address 10.0.0.2;\n  port 847;\n"
                         "  peer address 10.0.0.1;\n  peer port 647;\n");
    // The extra statements go inside the block, before its closing brace. The split belongs there,
    // and just the primary has one.
    return head + QStringLiteral("  max-response-delay 3;\n") + extra + QStringLiteral("}\n");
}

// The one relationship of the second hook library. The first library, at index 0, is the one with
// the lease commands.
const char HaPath[] = "Dhcp4/hooks-libraries/1/parameters/high-availability/0";

} // namespace

void TestKeaConfigExporter::failoverPair_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("partner"); // null: this file alone
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // compact JSON
    QTest::addColumn<QString>("warning"); // a part of a warning besides the agent's; empty for none

    const QString primary = failoverBlock(true, QStringLiteral("  split 128;\n"));
    const QString secondary = failoverBlock(false);
    const QString ha = QLatin1String(HaPath);
    // A split of 128 out of 256 gives each server half of the clients, which is Kea's load
    // balancing. dhcpd counts the delay in seconds and Kea in milliseconds, so 3 becomes 3000. The
    // URLs are made from the addresses and ports of the block.
    QTest::newRow("split pools: load balancing")
        << primary << QString() << ha
        << "{\"heartbeat-delay\":1000,\"max-response-delay\":3000,\"max-unacked-clients\":0,"
           "\"mode\":\"load-balancing\",\"peers\":[{\"name\":\"primary\",\"role\":\"primary\","
           "\"url\":\"http://10.0.0.1:647/\"},{\"name\":\"secondary\",\"role\":\"secondary\","
           "\"url\":\"http://10.0.0.2:847/\"}],\"this-server-name\":\"primary\"}"
        << "";
    // The high availability hook uses the commands of this library, so both have to be loaded.
    // KEA_ARCH is a string macro that the compiler joins into the path.
    QTest::newRow("the lease commands load first") << primary << QString() << "Dhcp4/hooks-libraries/0/library"
                                                   << "\"/usr/lib/" KEA_ARCH "/kea/hooks/libdhcp_lease_cmds.so\""
                                                   << "";
    QTest::newRow("commands reach the server through its socket")
        << primary << QString() << "Dhcp4/control-socket"
        << "{\"socket-name\":\"/run/kea/kea4-ctrl-socket\",\"socket-type\":\"unix\"}"
        << "";
    // With 256 of 256 the primary serves all clients, so the other server just waits, and its role
    // is standby and not secondary.
    QTest::newRow("primary serves all: hot standby")
        << failoverBlock(true, QStringLiteral("  split 256;\n")) << QString() << ha + "/peers/1/role"
        << "\"standby\""
        << "";
    // The opposite end: 0 of 256 gives all clients to the secondary. The mode is still hot
    // standby, but with the primary as the active server, so the roles are swapped against dhcpd
    // and a warning says so.
    QTest::newRow("secondary serves all: hot standby, the primary active")
        << failoverBlock(true, QStringLiteral("  split 0;\n")) << QString() << ha + "/mode"
        << "\"hot-standby\""
        << "dhcpd's split gave it all";
    // 200 of 256 is about 78 percent for the primary. Load balancing shares evenly, so the mode is
    // kept and the lost proportion is named.
    QTest::newRow("uneven split: load balancing half and half")
        << failoverBlock(true, QStringLiteral("  split 200;\n")) << QString() << ha + "/mode"
        << "\"load-balancing\""
        << "half and half";
    QStringList all;
    // The bitmap has one bit for each of 256 hash values: 32 bytes of ff set them all, which says
    // the same as a split of 256.
    for (int i = 0; i < 32; ++i)
        all.append(QStringLiteral("ff"));
    QTest::newRow("hash bitmap of all: hot standby")
        << failoverBlock(true, "  hba " + all.join(QLatin1Char(':')) + ";\n") << QString() << ha + "/mode"
        << "\"hot-standby\""
        << "";
    // The split stands in the primary's file alone. From the secondary's file the mode cannot be
    // known, so load balancing is assumed and a warning names the gap.
    QTest::newRow("secondary alone: load balancing, named") << secondary << QString() << ha + "/this-server-name"
                                                            << "\"secondary\""
                                                            << "the primary's split";
    // With the primary's file at hand its split of 256 decides, and no warning remains. The peers
    // are the same as in the primary's own export; this-server-name is what tells the two apart.
    QTest::newRow("secondary with its primary: the primary's mode")
        << secondary << failoverBlock(true, QStringLiteral("  split 256;\n")) << ha
        << "{\"heartbeat-delay\":1000,\"max-response-delay\":3000,\"max-unacked-clients\":0,"
           "\"mode\":\"hot-standby\",\"peers\":[{\"name\":\"primary\",\"role\":\"primary\","
           "\"url\":\"http://10.0.0.1:647/\"},{\"name\":\"secondary\",\"role\":\"standby\","
           "\"url\":\"http://10.0.0.2:847/\"}],\"this-server-name\":\"secondary\"}"
        << "";
    // The heartbeat follows the delay: 60 s give 10000 ms, where 3 s gave 1000. The text is copied
    // first because replace() changes the string it is called on.
    QTest::newRow("a minute's delay: heartbeats every 10 s")
        << QString(primary).replace(QStringLiteral("max-response-delay 3"), QStringLiteral("max-response-delay 60"))
        << QString() << ha + "/heartbeat-delay"
        << "10000"
        << "";
    // The spaces and the line end in the pattern matter: they remove the server's own port and
    // leave "peer port 847" alone. The URL then shows the default 647.
    QTest::newRow("dhcpd's default port")
        << QString(primary).remove(QStringLiteral("  port 647;\n")) << QString() << ha + "/peers/0/url"
        << "\"http://10.0.0.1:647/\""
        << "";
    // With the peer declared, the pool's reference to it is carried without a note; the row
    // without a declaration is among those not carried.
    QTest::newRow("pool of the pair carried")
        << primary + "subnet 10.0.0.0 netmask 255.255.255.0 { pool { failover peer \"fo\"; range 10.0.0.5 10.0.0.9; } }"
        << QString() << "Dhcp4/subnet4/0/pools"
        << "[{\"pool\":\"10.0.0.5 - 10.0.0.9\"}]"
        << "";
}

// A failover pair becomes one HA relationship of two peers.
void TestKeaConfigExporter::failoverPair()
{
    QFETCH(QString, config);
    QFETCH(QString, partner);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QFETCH(QString, warning);

    // A null partner in the row arrives here as null, so the constructor sets no partner and the
    // file is exported alone.
    const Export result(config, QStringList(), partner);
    QVERIFY2(result.exporter->pairError().isEmpty(), qPrintable(result.exporter->pairError()));
    QVERIFY(result.exporter->hasFailover());
    QCOMPARE(compact(at(result.json, path)), expected);
    QStringList warnings;
    // In these rows nothing may be lost, so a note that is not a warning fails the test with its
    // text.
    for (const KeaExportNote &note : result.notes) {
        QVERIFY2(note.warning, qPrintable(note.text()));
        warnings.append(note.reason);
    }
    QCOMPARE(warnings.filter(QStringLiteral("kea-ctrl-agent takes every command")).size(), 1);
    // The agent's warning is there in each row, checked to be there once just above. A row can
    // name one more; any further one fails.
    QCOMPARE(warnings.size(), warning.isEmpty() ? 1 : 2);
    if (!warning.isEmpty())
        QVERIFY2(!warnings.filter(warning).isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    // The agent listens where the partner's HA hook looks for this server.
    const QJsonObject agent = result.exporter->agentConfig().value(QStringLiteral("Control-agent")).toObject();
    // Taken from the exported name and not from the row, so the same check serves rows exported
    // from either file.
    const bool isPrimary = at(result.json, QLatin1String(HaPath) + QLatin1String("/this-server-name")).toString()
        == QLatin1String("primary");
    QCOMPARE(agent.value(QStringLiteral("http-host")).toString(), QLatin1String(isPrimary ? "10.0.0.1" : "10.0.0.2"));
    QCOMPARE(agent.value(QStringLiteral("http-port")).toInt(), isPrimary ? 647 : 847);
}

void TestKeaConfigExporter::failoverPairRefused_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("error");

    const QString primary = failoverBlock(true, QStringLiteral("  split 128;\n"));
    // A valid file that has no failover block at all.
    QTest::newRow("partner without the peer") << primary << QStringLiteral("authoritative;") << "no failover peer";
    QTest::newRow("two primaries") << primary << primary << "both files are the primary";
    // The primary expects its peer at port 847, but the changed secondary listens at 848. In the
    // secondary's text the pattern matches its own port alone, as its peer port is 647.
    QTest::newRow("partner at another port")
        << primary << QString(failoverBlock(false)).replace(QStringLiteral("port 847"), QStringLiteral("port 848"))
        << "other addresses or ports";
    // Addresses and ports agree here and just the name differs, so the name has to count as well.
    QTest::newRow("partner of another peer")
        << primary << QString(failoverBlock(false)).replace(QStringLiteral("\"fo\""), QStringLiteral("\"other\""))
        << "no failover peer \"fo\"";
}

// Two files that make no pair give no half-pair export.
void TestKeaConfigExporter::failoverPairRefused()
{
    QFETCH(QString, config);
    QFETCH(QString, partner);
    QFETCH(QString, error);

    const Export result(config, QStringList(), partner);
    // Compares a part of the message. An export without an error has an empty text, which contains
    // none of the expected parts, so an accepted pair fails the row.
    QVERIFY2(result.exporter->pairError().contains(error), qPrintable(result.exporter->pairError()));
}

// Starts the tests with a QCoreApplication, so they run without a display.
QTEST_GUILESS_MAIN(TestKeaConfigExporter)
#include "tst_keaconfigexporter.moc"
