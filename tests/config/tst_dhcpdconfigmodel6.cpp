/*
 * Runs edits on a tree model of a DHCPv6 server configuration and holds each outcome against the
 * verdict of the real dhcpd. A table row names an operation, a place in the fixture, its words and
 * the expected result. locate() turns the place into a model index, runOperation() calls the
 * matching model method, and verdictOnTree() renders the tree to a temporary file for the server
 * to check. An empty verdict means that the server accepts the file. The remaining tests cover an
 * unchanged round trip, the refusal of a DUID that is already known, and the skeleton for a new
 * file.
 */
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
#include "configtestsupport.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

// TEST_DATA_DIR has to be a string literal from the build, since it is joined to the path at
// compile time.
const QString Fixture = QStringLiteral(TEST_DATA_DIR "/config/dhcpd6-dualstack.conf");

// Rows from the top node to the fixture's nodes.
const QHash<QString, QString> Places{
    {"top", ""},     {"lifetime", "1"}, {"subnet", "3"},          {"range", "3/0"},
    {"pool", "3/1"}, {"shared", "4"},   {"shared subnet", "4/0"}, {"prefix", "4/0/0"},
    {"host", "5"},   {"duid", "5/0"},   {"fixed", "5/1"},         {"nameservers", "2"},
};

// Walks down from the top node, one row number per path part: "prefix" is "4/0/0", so row 4 of the
// top node, then its row 0, then row 0 of that. The index returned is in column 0. A change to the
// fixture that adds or moves a statement shifts these rows, and Places has to follow.
QModelIndex locate(const DhcpdConfigModel &model, const QString &place)
{
    // Without this check an unknown name would give an empty path and quietly stand for the top
    // node.
    Q_ASSERT(Places.contains(place));
    QModelIndex index = model.index(0, 0);
    // Skipping empty parts matters for "top": splitting its empty path would otherwise give one
    // empty part, which toInt() turns into 0, and the walk would end at the first child instead.
    for (const QString &row : Places.value(place).split('/', Qt::SkipEmptyParts))
        index = model.index(row.toInt(), 0, index);
    return index;
}

// Maps the operation word of a table row to a model call and passes on its result.
// QStringList::value() gives an empty string past the end of the list, so a row may leave out
// trailing words.
bool runOperation(DhcpdConfigModel &model, const QString &operation, const QStringList &a, const QModelIndex &at)
{
    if (operation == "subnet6")
        return model.addSubnet6(a.value(0), at);
    if (operation == "range6")
        return model.addRange6(a.value(0), a.value(1), at);
    // The flag is set by the exact word "temporary"; a missing second word leaves it false.
    if (operation == "range6 prefix")
        return model.addRange6Prefix(a.value(0), a.value(1) == "temporary", at);
    if (operation == "prefix6")
        return model.addPrefix6(a.value(0), a.value(1), a.value(2), at);
    if (operation == "host")
        return model.addHost6(a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), at);
    // Takes no index, so the place given in a reserve row has no influence on the call.
    if (operation == "reserve")
        return model.reserveHost6(a.value(0), a.value(1), a.value(2), a.value(3));
    if (operation == "duid")
        return model.addClientIdentifier(a.value(0), at);
    if (operation == "fixed-address6")
        return model.addFixedAddress6(a.value(0), at);
    if (operation == "fixed-prefix6")
        return model.addFixedPrefix6(a.value(0), at);
    if (operation == "name-servers")
        return model.addNameServers6(a.value(0), at);
    if (operation == "sntp-servers")
        return model.addSntpServers6(a.value(0), at);
    if (operation == "domain-search")
        return model.addDomainSearch6(a.value(0), at);
    if (operation == "info-refresh-time")
        return model.addInfoRefreshTime6(a.value(0), at);
    if (operation == "preferred-lifetime")
        return model.addPreferredLifetime(a.value(0), at);
    if (operation == "default-lease-time")
        return model.addDefaultLeaseTime(a.value(0), at);
    if (operation == "max-lease-time")
        return model.addMaxLeaseTime(a.value(0), at);
    if (operation == "shared-network") {
        // The server refuses a shared network without a subnet.
        return model.addSharedNetwork(a.value(0), at)
            && model.addSubnet6(a.value(1), model.index(model.rowCount(at) - 1, 0, at));
    }
    // locate() gives column 0, while the editable value is in column 1 of the same row, so the
    // index is rebuilt under the same parent.
    if (operation == "edit")
        return model.setData(model.index(at.row(), 1, model.parent(at)), a.value(0), Qt::EditRole);
    // Ends the program, so a misspelt operation in the table cannot pass for a refusal by the
    // model.
    qFatal("unknown operation %s", qPrintable(operation));
}

// The server's verdict on the tree as a save writes it.
QString verdictOnTree(const DhcpdConfigModel &model, QByteArray *bytes)
{
    // Returns an empty string when the server accepts the tree, otherwise the reason, including a
    // failure to render or to write the file. The rendered text stays in bytes for the caller to
    // compare.
    QString reason;
    if (!model.render(bytes, &reason))
        return "not written: " + reason;
    // The directory and the file in it are deleted on return, after the verdict has been computed.
    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd6.conf");
    if (!TestFiles::writeAll(path, *bytes))
        return "cannot write " + path;
    return ConfigTest::dhcpd6Verdict(path);
}

} // namespace

// QtTest runs the private slots in the order they are declared, initTestCase() first, and calls a
// slot ending in _data to fill the table for the test of that name. Q_OBJECT in a source file is
// why the generated .moc is included at the end.
class TestDhcpdConfigModel6 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAndWritesTheFileAsItIs();
    void operations_data();
    void operations();
    void reservationOfKnownDuidNamesTheHost_data();
    void reservationOfKnownDuidNamesTheHost();
    void skeletonIsAccepted();
    void createsReadableFileOnce();
};

void TestDhcpdConfigModel6::initTestCase()
{
    // A skip in initTestCase() skips the whole class, since nearly all of the tests need the
    // server's verdict.
    if (ConfigTest::dhcpdProgram().isEmpty())
        QSKIP("isc-dhcp-server is not installed");
    // The fixture has to pass by itself first. Otherwise a refusal in operations() could come from
    // the fixture rather than from the words under test.
    QCOMPARE(ConfigTest::dhcpd6Verdict(Fixture), QString());
}

void TestDhcpdConfigModel6::readsAndWritesTheFileAsItIs()
{
    DhcpdConfigModel model({"Topology", "Value"});
    // Attached before read(), so it also checks the signals and indexes of the model while the
    // file is being loaded.
    QAbstractItemModelTester tester(&model);
    model.read(Fixture);
    QFile file(Fixture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes;
    QVERIFY(model.render(&bytes, nullptr));
    // Compared byte for byte, so comments, blanks and the spelling of addresses have to survive
    // reading and writing.
    QCOMPARE(bytes, file.readAll());
    // The full form is expected here and the compressed form for the prefix below, so the value
    // column must not bring addresses to one common spelling.
    QCOMPARE(locate(model, "shared subnet").siblingAtColumn(1).data().toString(),
             QString("2001:0db8:0000:0002:0000:0000:0000:0000/64"));
    QCOMPARE(locate(model, "duid").data().toString(), QString("Client DUID"));
    QCOMPARE(locate(model, "duid").siblingAtColumn(1).data().toString(),
             QString("00:01:00:01:2a:2b:2c:2d:00:11:22:33:44:55"));
    QCOMPARE(locate(model, "prefix").siblingAtColumn(1).data().toString(),
             QString("2001:db8:100:: 2001:db8:1ff:: /56"));
    QVERIFY(locate(model, "duid").data(Qt::ToolTipRole).toString().contains("the label on its back"));
}

// Each operation on the dual-stack fixture: what it takes the server takes
// (the saved tree passes `dhcpd -6 -t`), and what it refuses the server
// refuses too when the same words are put there unchecked (`raw`, as an
// arbitrary statement; empty where the program is deliberately stricter).
void TestDhcpdConfigModel6::operations_data()
{
    // The columns must stand in the order in which the row lambda streams its values, with the
    // same types.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("raw");

    // The last argument has two meanings. For an accepted row it is the complete line expected in
    // the output; for a refused row it is the statement put to the server unchecked. The column
    // that does not apply stays empty.
    auto row = [](const char *name, const char *operation, const char *place, const QStringList &args, bool accepted,
                  const QString &text) {
        QTest::newRow(name) << QString::fromLatin1(operation) << QString::fromLatin1(place) << args << accepted
                            << (accepted ? text : QString()) << (accepted ? QString() : text);
    };
    // Accepted addresses are expected back in the spelling they were given in: compressed, full,
    // upper case or with an embedded IPv4 part.
    row("subnet6 compressed", "subnet6", "top", {"2001:db8:0:3::/64"}, true, "subnet6 2001:db8:0:3::/64 {");
    row("subnet6 full form", "subnet6", "top", {"2001:0db8:0000:0004:0000:0000:0000:0000/64"}, true,
        "subnet6 2001:0db8:0000:0004:0000:0000:0000:0000/64 {");
    row("subnet6 embedded IPv4", "subnet6", "top", {"::ffff:192.0.2.0/120"}, true, "subnet6 ::ffff:192.0.2.0/120 {");
    row("subnet6 upper case", "subnet6", "top", {"2001:DB8:0:A::/64"}, true, "subnet6 2001:DB8:0:A::/64 {");
    // The expected text includes the indentation, because whole lines are compared: four blanks
    // inside a network or subnet, eight one level deeper.
    row("subnet6 in shared network", "subnet6", "shared", {"2001:db8:0:5::/64"}, true,
        "    subnet6 2001:db8:0:5::/64 {");
    row("subnet6 whole space", "subnet6", "top", {"::/0"}, true, "subnet6 ::/0 {");
    // The final 1 is bit 128, past the 64 bits of the prefix, so this is a host address and not a
    // network.
    row("subnet6 host bits set", "subnet6", "top", {"2001:db8:0:3::1/64"}, false, "subnet6 2001:db8:0:3::1/64");
    row("subnet6 length 129", "subnet6", "top", {"2001:db8:0:3::/129"}, false, "subnet6 2001:db8:0:3::/129");
    row("subnet6 without length", "subnet6", "top", {"2001:db8:0:3::"}, false, "subnet6 2001:db8:0:3::");
    row("subnet6 of IPv4", "subnet6", "top", {"192.0.2.0/24"}, false, "subnet6 192.0.2.0/24");
    row("subnet6 with zone", "subnet6", "top", {"fe80::%eth0/64"}, false, "subnet6 fe80::%eth0/64");
    // The network itself is well formed; it is the place inside another subnet6 that is refused.
    row("subnet6 inside subnet6", "subnet6", "subnet", {"2001:db8:0:1:8000::/65"}, false,
        "subnet6 2001:db8:0:1:8000::/65");

    row("range6 compressed", "range6", "subnet", {"2001:db8:0:1::200", "2001:db8:0:1::2ff"}, true,
        "    range6 2001:db8:0:1::200 2001:db8:0:1::2ff;");
    row("range6 full and embedded IPv4", "range6", "subnet",
        {"2001:0db8:0000:0001:0000:0000:0000:0300", "2001:db8:0:1::192.0.3.255"}, true,
        "    range6 2001:0db8:0000:0001:0000:0000:0000:0300 2001:db8:0:1::192.0.3.255;");
    row("range6 in pool6", "range6", "pool", {"2001:db8:0:1::2000", "2001:db8:0:1::20ff"}, true,
        "        range6 2001:db8:0:1::2000 2001:db8:0:1::20ff;");
    row("range6 start outside", "range6", "subnet", {"2001:db8:0:9::1", "2001:db8:0:1::5"}, false,
        "range6 2001:db8:0:9::1 2001:db8:0:1::5");
    row("range6 end outside", "range6", "subnet", {"2001:db8:0:1::1", "2001:db8:0:9::5"}, false,
        "range6 2001:db8:0:1::1 2001:db8:0:9::5");
    row("range6 not in a subnet6", "range6", "top", {"2001:db8:0:1::1", "2001:db8:0:1::5"}, false,
        "range6 2001:db8:0:1::1 2001:db8:0:1::5");
    row("range6 not an address", "range6", "subnet", {"2001:db8:0:1::g", "2001:db8:0:1::5"}, false,
        "range6 2001:db8:0:1::g 2001:db8:0:1::5");
    // With no raw text, operations() stops after checking that the tree is unchanged, and the
    // server is not asked.
    row("range6 without end", "range6", "subnet", {"2001:db8:0:1::1", ""}, false, "");

    // The 8000 sets bit 65, the last one inside a /65, so no host bits are set: this is the upper
    // half of the subnet's /64.
    row("range6 prefix", "range6 prefix", "subnet", {"2001:db8:0:1:8000::/65"}, true,
        "    range6 2001:db8:0:1:8000::/65;");
    row("range6 temporary", "range6 prefix", "subnet", {"2001:db8:0:1::/64", "temporary"}, true,
        "    range6 2001:db8:0:1::/64 temporary;");
    // A /63 here spans 2001:db8:0:0 and 2001:db8:0:1, so half of it lies outside the subnet.
    row("range6 prefix wider than subnet", "range6 prefix", "subnet", {"2001:db8::/63"}, false, "range6 2001:db8::/63");
    row("range6 prefix host bits", "range6 prefix", "subnet", {"2001:db8:0:1::1/80"}, false,
        "range6 2001:db8:0:1::1/80");
    row("range6 temporary of an address", "range6 prefix", "subnet", {"2001:db8:0:1::1", "temporary"}, false,
        "range6 2001:db8:0:1::1 temporary");

    row("prefix6", "prefix6", "shared subnet", {"2001:db8:200::", "2001:db8:2ff::", "/56"}, true,
        "        prefix6 2001:db8:200:: 2001:db8:2ff:: /56;");
    // The length may come with or without its slash; the statement is written with it either way.
    row("prefix6 length without slash", "prefix6", "shared subnet", {"2001:db8:200::", "2001:db8:2ff::", "56"}, true,
        "        prefix6 2001:db8:200:: 2001:db8:2ff:: /56;");
    row("prefix6 bits after length", "prefix6", "shared subnet", {"2001:db8:200::1", "2001:db8:2ff::", "/56"}, false,
        "prefix6 2001:db8:200::1 2001:db8:2ff:: /56");
    // A /40 ends after the upper byte of the third group. The start, 0100, has nothing after that,
    // but the end, 01ff, leaves ff behind it, so both ends need the check.
    row("prefix6 end bits after length", "prefix6", "shared subnet", {"2001:db8:100::", "2001:db8:1ff::", "/40"}, false,
        "prefix6 2001:db8:100:: 2001:db8:1ff:: /40");
    row("prefix6 length 0", "prefix6", "shared subnet", {"::", "::", "/0"}, false, "prefix6 :: :: /0");
    row("prefix6 length 129", "prefix6", "shared subnet", {"2001:db8:200::", "2001:db8:2ff::", "/129"}, false,
        "prefix6 2001:db8:200:: 2001:db8:2ff:: /129");

    // The words of a host are its name, DUID, MAC address, addresses and delegated prefix, in that
    // order. Empty ones are left out.
    row("host by DUID", "host", "top", {"laptop", "00:03:00:01:52:54:00:12:34:56", "", "2001:db8:0:1::20", ""}, true,
        "    host-identifier option dhcp6.client-id 00:03:00:01:52:54:00:12:34:56;");
    // A run of hex digits is cut into pairs and written in lower case with colons, so AB56 becomes
    // ab:56.
    row("host by DUID as one run of hex", "host", "top", {"laptop", "0003000152540012AB56", "", "", ""}, true,
        "    host-identifier option dhcp6.client-id 00:03:00:01:52:54:00:12:ab:56;");
    // Single digits are padded to two, so 0:3 becomes 00:03.
    row("host by DUID short bytes", "host", "top", {"laptop", "0:3:0:1:52:54:0:12:34:56", "", "", ""}, true,
        "    host-identifier option dhcp6.client-id 00:03:00:01:52:54:00:12:34:56;");
    row("host by MAC with prefix", "host", "top", {"router", "", "52:54:00:12:34:57", "", "2001:db8:300::/56"}, true,
        "    fixed-prefix6 2001:db8:300::/56;");
    row("host two addresses", "host", "top", {"nas", "", "52:54:00:12:34:58", "2001:db8:0:1::30,2001:db8:0:1::31", ""},
        true, "    fixed-address6 2001:db8:0:1::30, 2001:db8:0:1::31;");
    row("host DUID not hex", "host", "top", {"laptop", "00:01:zz", "", "", ""}, false,
        "host-identifier option dhcp6.client-id 00:01:zz");
    // Hex 100 is 256, one more than a byte can hold.
    row("host DUID byte too large", "host", "top", {"laptop", "100:01", "", "", ""}, false,
        "host-identifier option dhcp6.client-id 100:01");
    row("host address not IPv6", "host", "top", {"laptop", "00:01", "", "192.0.2.5", ""}, false,
        "fixed-address6 192.0.2.5");
    row("host prefix host bits", "host", "top", {"laptop", "00:01", "", "", "2001:db8:300::1/56"}, false,
        "fixed-prefix6 2001:db8:300::1/56");
    // Neither a DUID nor a MAC address is given, so nothing would tell which client the host is
    // for.
    row("host names no client", "host", "top", {"laptop", "", "", "2001:db8:0:1::20", ""}, false, "");
    // The fixture already has a host called printer.
    row("host name taken", "host", "top", {"printer", "00:01", "", "", ""}, false, "");

    // The host has a DUID already; the new statement takes its place and is written at the same
    // indentation.
    row("duid replaced", "duid", "host", {"00:02:00:00:ab:11:01:02:03:04"}, true,
        "    host-identifier option dhcp6.client-id 00:02:00:00:ab:11:01:02:03:04;");
    row("fixed-address6 replaced", "fixed-address6", "host", {"::ffff:192.0.2.77"}, true,
        "    fixed-address6 ::ffff:192.0.2.77;");
    row("fixed-address6 outside a host", "fixed-address6", "subnet", {"2001:db8:0:1::5"}, false, "");
    row("fixed-prefix6", "fixed-prefix6", "host", {"2001:db8:400::/48"}, true, "    fixed-prefix6 2001:db8:400::/48;");

    row("name servers", "name-servers", "subnet", {"2001:db8::1, 2001:db8::2"}, true,
        "    option dhcp6.name-servers 2001:db8::1, 2001:db8::2;");
    // Replacing a value must keep the comment that follows it on the line.
    row("name servers replaced", "name-servers", "top", {"2001:db8::35"}, true,
        "option dhcp6.name-servers 2001:db8::35;   # the resolver");
    row("name servers of IPv4", "name-servers", "subnet", {"192.0.2.1"}, false, "option dhcp6.name-servers 192.0.2.1");
    row("sntp servers", "sntp-servers", "top", {"2001:db8::123"}, true, "option dhcp6.sntp-servers 2001:db8::123;");
    // Names may come bare or quoted; both are written in quotes.
    row("domain search", "domain-search", "top", {"example.com, \"corp.example\""}, true,
        "option dhcp6.domain-search \"example.com\", \"corp.example\";");
    row("domain search empty label", "domain-search", "top", {"example..com"}, false,
        "option dhcp6.domain-search \"example..com\"");
    row("domain search with blank", "domain-search", "top", {"exa mple.com"}, false, "");
    row("info refresh time", "info-refresh-time", "top", {"86400"}, true, "option dhcp6.info-refresh-time 86400;");
    // This is 2^32 - 1, the largest value of an unsigned 32-bit number.
    row("info refresh time largest", "info-refresh-time", "top", {"4294967295"}, true,
        "option dhcp6.info-refresh-time 4294967295;");
    row("info refresh time word", "info-refresh-time", "top", {"day"}, false, "option dhcp6.info-refresh-time day");
    row("preferred lifetime replaced", "preferred-lifetime", "top", {"0"}, true, "preferred-lifetime 0;");
    row("preferred lifetime word", "preferred-lifetime", "subnet", {"long"}, false, "preferred-lifetime long");
    row("default lease time", "default-lease-time", "subnet", {"600"}, true, "    default-lease-time 600;");
    row("max lease time", "max-lease-time", "subnet", {"7200"}, true, "    max-lease-time 7200;");
    row("shared network with subnet6", "shared-network", "top", {"lab", "2001:db8:0:6::/64"}, true,
        "    subnet6 2001:db8:0:6::/64 {");

    // A lease's client: a host of its DUID under the top node.
    row("reserve address", "reserve", "top", {"pc-13b", "00:03:00:01:02:00:5e:10:00:0b", "2001:db8:0:1::13b", ""}, true,
        "    host-identifier option dhcp6.client-id 00:03:00:01:02:00:5e:10:00:0b;");
    row("reserve delegated prefix", "reserve", "top",
        {"router-1", "00:03:00:01:02:00:5e:10:00:0c", "", "2001:db8:1ff::/56"}, true,
        "    fixed-prefix6 2001:db8:1ff::/56;");
    // The server takes two hosts of one DUID; the client is known already.
    row("reserve DUID of printer", "reserve", "top",
        {"printer-2", "00:01:00:01:2A:2B:2C:2D:00:11:22:33:44:55", "2001:db8:0:1::11", ""}, false, "");
    row("reserve DUID of printer as a run", "reserve", "top",
        {"printer-2", "000100012a2b2c2d001122334455", "2001:db8:0:1::11", ""}, false, "");
    row("reserve DUID not hex", "reserve", "top", {"pc", "00:03:zz", "2001:db8:0:1::13b", ""}, false, "");

    row("edit subnet6", "edit", "subnet", {"2001:db8::/48"}, true, "subnet6 2001:db8::/48 {");
    // The 1 in the fourth group lies past the 48 bits of the prefix; the row above clears it and
    // passes.
    row("edit subnet6 host bits", "edit", "subnet", {"2001:db8:0:1::/48"}, false, "");
    // The new network is valid by itself, but the ranges already inside the subnet would fall
    // outside it, so an edit has to check the children too.
    row("edit subnet6 leaving range outside", "edit", "subnet", {"2001:db8:0:7::/64"}, false, "");
    // A value cell holds all the words of its statement, parted by blanks. That lets the next row
    // but one turn a pair of addresses into a temporary prefix in a single edit.
    row("edit range6", "edit", "range", {"2001:db8:0:1::100 2001:db8:0:1::fff"}, true,
        "    range6 2001:db8:0:1::100 2001:db8:0:1::fff;");
    row("edit range6 to temporary", "edit", "range", {"2001:db8:0:1:8000::/65 temporary"}, true,
        "    range6 2001:db8:0:1:8000::/65 temporary;");
    row("edit range6 outside", "edit", "range", {"2001:db8:0:2::1 2001:db8:0:2::5"}, false, "");
    row("edit prefix6", "edit", "prefix", {"2001:db8:100:: 2001:db8:17f:: /56"}, true,
        "        prefix6 2001:db8:100:: 2001:db8:17f:: /56;");
    row("edit prefix6 bits after length", "edit", "prefix", {"2001:db8:100::1 2001:db8:17f:: /56"}, false, "");
    // An edited DUID goes through the same rewriting as an added one: 000100017654 becomes
    // 00:01:00:01:76:54.
    row("edit duid", "edit", "duid", {"000100017654"}, true,
        "    host-identifier option dhcp6.client-id 00:01:00:01:76:54;");
    row("edit duid not hex", "edit", "duid", {"00:01:0x"}, false, "");
    row("edit fixed-address6", "edit", "fixed", {"2001:db8:0:1::11"}, true, "    fixed-address6 2001:db8:0:1::11;");
    row("edit fixed-address6 IPv4", "edit", "fixed", {"192.0.2.11"}, false, "");
    row("edit name servers", "edit", "nameservers", {"2001:db8::53,2001:db8::54"}, true,
        "option dhcp6.name-servers 2001:db8::53, 2001:db8::54;   # the resolver");
    row("edit preferred lifetime", "edit", "lifetime", {"3600"}, true, "preferred-lifetime 3600;");
    row("edit preferred lifetime negative", "edit", "lifetime", {"-1"}, false, "");
}

// Runs one table row on a freshly read model, so rows cannot influence one another.
void TestDhcpdConfigModel6::operations()
{
    QFETCH(QString, operation);
    QFETCH(QString, place);
    QFETCH(QStringList, args);
    QFETCH(bool, accepted);
    QFETCH(QString, written);
    QFETCH(QString, raw);

    DhcpdConfigModel model({"Topology", "Value"});
    QAbstractItemModelTester tester(&model);
    model.read(Fixture);
    // Taken before the operation, to show later that a refusal left the tree as it was.
    QByteArray before;
    QVERIFY(model.render(&before, nullptr));
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    const QModelIndex at = locate(model, place);
    QCOMPARE(runOperation(model, operation, args, at), accepted);
    // A refusal must be reported exactly once, and a success must report nothing.
    QCOMPARE(errors.count(), accepted ? 0 : 1);

    QByteArray bytes;
    const QString verdict = verdictOnTree(model, &bytes);
    if (accepted) {
        QCOMPARE(verdict, QString());
        // Looks for an equal line, not a part of one, so wrong indentation or a lost trailing
        // comment fails the row. On failure the whole file is printed.
        QVERIFY2(QString::fromUtf8(bytes).split('\n').contains(written), bytes.constData());
        return;
    }
    // A refused operation must leave no trace, not even a half-made node. This also means that the
    // index in at can still be used below.
    QCOMPARE(bytes, before);
    if (raw.isEmpty())
        return;
    // The same words put there without a check: the server refuses them.
    const QStringList words = raw.split(' ');
    // A subnet6 has a body in braces and is added as a declaration; the other raw statements are
    // plain parameters.
    const bool block = words.first().startsWith("subnet6");
    QVERIFY(block ? model.addArbitraryDeclaration(words, at) : model.addArbitraryParam(words, at));
    // The tree was accepted before these words went in, so an objection now points to them.
    QVERIFY2(!verdictOnTree(model, &bytes).isEmpty(), bytes.constData());
}

void TestDhcpdConfigModel6::reservationOfKnownDuidNamesTheHost_data()
{
    // With included set, the client is known from the second file, so that the message has to name
    // that file and not the main one.
    QTest::addColumn<bool>("included");
    QTest::addColumn<QString>("duid");
    QTest::newRow("host of dhcpd6.conf") << false << "00:01:00:01:2a:2b:2c:2d:00:11:22:33:44:55";
    QTest::newRow("host of an included file, DUID in capitals") << true << "00:03:00:01:02:00:5E:10:00:0D";
}

// The refusal names the host that knows the client and the file it is in;
// nothing changes.
void TestDhcpdConfigModel6::reservationOfKnownDuidNamesTheHost()
{
    QFETCH(bool, included);
    QFETCH(QString, duid);
    QTemporaryDir dir;
    const QString hosts = dir.filePath("dhcpd6.hosts");
    const QString main = dir.filePath("dhcpd6.conf");
    // The DUID is written with single digits here, while the test asks for it in capitals and two
    // digits. The match therefore depends on comparing the bytes and not the text.
    QVERIFY(TestFiles::writeAll(hosts,
                                "host lab-13d {\n  host-identifier option dhcp6.client-id "
                                "0:3:0:1:2:0:5e:10:0:d;\n}\n"));
    // The include goes at the end of a copy of the fixture, by its full path, since both files are
    // in a temporary directory.
    QVERIFY(TestFiles::writeAll(main, TestFiles::readAll(Fixture) + "include \"" + hosts.toUtf8() + "\";\n"));
    DhcpdConfigModel model({"Topology", "Value"});
    model.read(main);
    // Set up after read(), so that the count covers the reservation alone.
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QVERIFY(!model.reserveHost6("client", duid, "2001:db8:0:1::77", ""));
    QCOMPARE(errors.count(), 1);
    const QString expected = included
        ? QString("Error adding host. Host 'lab-13d' in %1 already has the DUID 00:03:00:01:02:00:5e:10:00:0d")
              .arg(hosts)
        : QString("Error adding host. Host 'printer' in %1 already has the DUID "
                  "00:01:00:01:2a:2b:2c:2d:00:11:22:33:44:55")
              .arg(main);
    QCOMPARE(errors.first().first().toString(), expected);
    // The message shows the DUID in its rewritten form, but refusedValue() has to return it as
    // typed: 5E and 0D keep their capitals.
    QCOMPARE(model.refusedValue(), std::optional<QString>(duid));
    QVERIFY(!model.isModified());
}

void TestDhcpdConfigModel6::skeletonIsAccepted()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd6.conf");
    QVERIFY(TestFiles::writeAll(path, DhcpdConfigModel::skeleton6()));
    QCOMPARE(ConfigTest::dhcpd6Verdict(path), QString());
}

// A new dhcpd6.conf is readable by the server's tools like the other files of
// /etc/dhcp; one that is there already is never replaced by the skeleton.
void TestDhcpdConfigModel6::createsReadableFileOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd6.conf");
    DhcpdConfigModel model({"Topology", "Value"});
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    // create() gets the path and the initial text and returns whether the file was made.
    QVERIFY(model.create(path, DhcpdConfigModel::skeleton6()));
    // This is mode 0644. Qt reports the rights of the current user next to those of the owner, and
    // here they are the same person, so both sets are listed.
    QCOMPARE(QFileInfo(path).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ReadUser
                 | QFile::WriteUser);
    // The text differs from the skeleton, so that an overwrite would show in the last comparison.
    QVERIFY(TestFiles::writeAll(path, "host kept { }\n"));
    QVERIFY(!model.create(path, DhcpdConfigModel::skeleton6()));
    // The spy has watched both calls, so a count of one also shows that the first create()
    // reported nothing.
    QCOMPARE(errors.count(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("host kept { }\n"));
}

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDhcpdConfigModel6)
#include "tst_dhcpdconfigmodel6.moc"
