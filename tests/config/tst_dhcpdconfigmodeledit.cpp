#include "config/configtext.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigparam.h"
#include "configtestsupport.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

const QStringList Headers{"Topology", "Value"};

const QString Fixture = QStringLiteral("authoritative;\n"
                                       "option tftp-server-name \"boot\";\n"
                                       "subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                                       "    option routers 10.0.0.1;\n"
                                       "    default-lease-time 300;\n"
                                       "    option domain-name \"old.org\";\n"
                                       "    range 10.0.0.10 10.0.0.20;\n"
                                       "    pool {\n"
                                       "        range 10.0.0.100 10.0.0.110;\n"
                                       "    }\n"
                                       "}\n"
                                       "shared-network campus {\n"
                                       "    subnet 10.1.0.0 netmask 255.255.0.0 {\n"
                                       "    }\n"
                                       "}\n"
                                       "group {\n"
                                       "    host g1 {\n"
                                       "        hardware ethernet 00:11:22:33:44:55;\n"
                                       "        fixed-address 10.0.0.50;\n"
                                       "    }\n"
                                       "}\n"
                                       "host pc1 {\n"
                                       "    fixed-address 10.0.0.5;\n"
                                       "}\n"
                                       "subclass \"c\" 1:2:3;\n"
                                       "subnet 10.2.0.0 netmask bad {\n"
                                       "    range 10.2.0.1 10.2.0.2;\n"
                                       "}\n"
                                       "class \"k\" {\n"
                                       "    range 10.0.0.1 10.0.0.2;\n"
                                       "}\n"
                                       "subnet 10.3.0.0 {\n"
                                       "    range 10.3.0.1 10.3.0.2;\n"
                                       "}\n"
                                       "host nofix {\n"
                                       "    hardware ethernet 00:11:22:33:44:77;\n"
                                       "}\n"
                                       "subnet 10.4.0.0 netmask 255.255.255.0 {\n"
                                       "    range dynamic-bootp 10.4.0.10 10.4.0.20;\n"
                                       "}\n");

// Rows from the top node to each named node of the fixture; "root" is the invalid index.
const QHash<QString, QString> &places()
{
    static const QHash<QString, QString> paths{
        {"top", ""},           {"authoritative", "0"}, {"tftp", "1"},         {"subnet", "2"},
        {"routers", "2/0"},    {"lease", "2/1"},       {"domain", "2/2"},     {"range", "2/3"},
        {"pool", "2/4"},       {"poolrange", "2/4/0"}, {"shared", "3"},       {"sharedsubnet", "3/0"},
        {"group", "4"},        {"g1", "4/0"},          {"g1mac", "4/0/0"},    {"g1fixed", "4/0/1"},
        {"pc1", "5"},          {"pc1fixed", "5/0"},    {"subclass", "6"},     {"badsubnet", "7"},
        {"badrange", "7/0"},   {"class", "8"},         {"classrange", "8/0"}, {"shortsubnet", "9"},
        {"shortrange", "9/0"}, {"nofix", "10"},        {"nofixmac", "10/0"},  {"bootprange", "11/0"},
    };
    return paths;
}

QModelIndex locate(const DhcpdConfigModel &model, const QString &place, int column = 0)
{
    if (place == "root")
        return QModelIndex();
    Q_ASSERT(places().contains(place));
    QModelIndex index = model.index(0, 0);
    for (const QString &row : places().value(place).split('/', Qt::SkipEmptyParts))
        index = model.index(row.toInt(), 0, index);
    return column == 0 ? index : model.index(index.row(), column, model.parent(index));
}

// Lines that appeared ("+") and disappeared ("-"), ignoring their order.
QStringList lineChanges(const QString &before, const QString &after)
{
    QStringList old = before.split('\n', Qt::SkipEmptyParts);
    QStringList changes;
    for (const QString &line : after.split('\n', Qt::SkipEmptyParts)) {
        if (!old.removeOne(line))
            changes << "+" + line;
    }
    for (const QString &line : old)
        changes << "-" + line;
    changes.sort();
    return changes;
}

QString fetchOperation()
{
    QFETCH(QString, operation);
    return operation;
}

bool runOperation(DhcpdConfigModel &model, const QString &operation, const QStringList &args, const QModelIndex &at)
{
    const QString a0 = args.value(0), a1 = args.value(1), a2 = args.value(2);
    if (operation == "addArbitraryDeclaration")
        return model.addArbitraryDeclaration(args, at);
    if (operation == "addArbitraryParam")
        return model.addArbitraryParam(args, at);
    if (operation == "addSharedNetwork")
        return model.addSharedNetwork(a0, at);
    if (operation == "addSubnet")
        return model.addSubnet(a0, a1, at);
    if (operation == "addRange")
        return model.addRange(a0, a1, at);
    if (operation == "addHost")
        return model.addHost(a0, a1, a2, at);
    if (operation == "addFixedAddress")
        return model.addFixedAddress(a0, at);
    if (operation == "addMacAddress")
        return model.addMacAddress(a0, at);
    if (operation == "addRouters")
        return model.addRouters(a0, at);
    if (operation == "addDns")
        return model.addDns(a0, at);
    if (operation == "addNtp")
        return model.addNtp(a0, at);
    if (operation == "addDefaultLeaseTime")
        return model.addDefaultLeaseTime(a0, at);
    if (operation == "addMaxLeaseTime")
        return model.addMaxLeaseTime(a0, at);
    if (operation == "addLeaseTime")
        return model.addLeaseTime(a0, a1, at);
    if (operation == "addDomainName")
        return model.addDomainName(a0, at);
    if (operation == "addStaticRoute")
        return model.addStaticRoute(args.mid(1), a0 == "ms", at);
    if (operation == "setData")
        return model.setData(model.index(at.row(), 1, model.parent(at)), a0, Qt::EditRole);
    if (operation == "setStatementWords")
        return model.setStatementWords(at, args);
    if (operation == "removeStatement") {
        model.removeStatement(at);
        return true;
    }
    qFatal("unknown operation %s", qPrintable(operation));
}

// Builds configurations with the operations alone, the way the window does.
bool buildScenario(DhcpdConfigModel &model, const QString &scenario)
{
    model.parse(QString());
    const QModelIndex top = model.index(0, 0);
    auto child = [&model](const QModelIndex &parent, int fromEnd) {
        return model.index(model.rowCount(parent) - 1 - fromEnd, 0, parent);
    };
    bool ok = true;
    if (scenario == "subnet with range and options") {
        ok &= model.addSubnet("10.10.0.0", "24", top);
        const QModelIndex subnet = child(model.index(0, 0), 0);
        ok &= model.addRange("10.10.0.10", "10.10.0.50", subnet);
        ok &= model.addRouters("10.10.0.1", child(model.index(0, 0), 0));
        ok &= model.addDns("10.10.0.2, 10.10.0.3", model.index(0, 0));
        ok &= model.addNtp("10.10.0.4,10.10.0.5", model.index(0, 0));
        ok &= model.addDomainName("\"lan.example.org\"", model.index(0, 0));
        ok &= model.addDefaultLeaseTime("600", model.index(0, 0));
        ok &= model.addMaxLeaseTime("7200", model.index(0, 0));
        ok &= model.addDefaultLeaseTime("900", child(model.index(0, 0), 0));
        ok &= model.addRouters("10.10.0.254", child(model.index(0, 0), 0));
    } else if (scenario == "shared network with two subnets") {
        ok &= model.addSharedNetwork("\"my net\"", top);
        const QModelIndex shared = child(model.index(0, 0), 0);
        ok &= model.addSubnet("10.20.0.0", "255.255.255.0", shared);
        ok &= model.addSubnet("10.21.0.0/24", "", child(model.index(0, 0), 0));
        const QModelIndex sharedAgain = child(model.index(0, 0), 0);
        ok &= model.addRange("10.20.0.10", "10.20.0.20", model.index(0, 0, sharedAgain));
        ok &= model.addRange("10.21.0.10", "10.21.0.10", model.index(1, 0, child(model.index(0, 0), 0)));
    } else if (scenario == "hosts at the top and in a group") {
        ok &= model.addHost("pc1", "00:11:22:33:44:55", "10.30.0.5", top);
        ok &= model.addHost("pc2", "", "10.30.0.6", model.index(0, 0));
        ok &= model.addHost("pc3", "00:11:22:33:44:77", "10.30.0.7", model.index(0, 0));
        ok &= model.addArbitraryDeclaration({"group", ""}, model.index(0, 0));
        const QModelIndex group = child(model.index(0, 0), 0);
        ok &= model.addHost("Living-Room-TV", "aa:bb:cc:dd:ee:ff", "10.30.0.8", group);
        const QModelIndex host = model.index(0, 0, child(model.index(0, 0), 0));
        ok &= model.addFixedAddress("10.30.0.9", host);
        ok &= model.addMacAddress("00:11:22:33:44:66", model.index(1, 0, model.index(0, 0)));
        ok &= model.addDefaultLeaseTime("3600", child(model.index(0, 0), 0));
        ok &= model.addHost("known-client", "00:11:22:33:44:88", "", model.index(0, 0));
    } else if (scenario == "static routes everywhere") {
        const QStringList route{"24", "192,168,2,0", "10,40,0,1"};
        ok &= model.addSubnet("10.40.0.0", "24", top);
        ok &= model.addArbitraryDeclaration({"host", "inner"}, child(model.index(0, 0), 0));
        ok &= model.addFixedAddress("10.40.0.5", model.index(0, 0, child(model.index(0, 0), 0)));
        ok &= model.addStaticRoute(route, false, model.index(0, 0, child(model.index(0, 0), 0)));
        ok &= model.addStaticRoute(route, true, model.index(0, 0, child(model.index(0, 0), 0)));
        ok &= model.addStaticRoute(route + QStringList{"16", "10,1,0,0", "10,40,0,1"}, false,
                                   child(model.index(0, 0), 0));
        ok &= model.addStaticRoute(route, true, model.index(0, 0));
        ok &= model.addSharedNetwork("net", model.index(0, 0));
        ok &= model.addSubnet("10.41.0.0", "16", child(model.index(0, 0), 0));
        ok &= model.addStaticRoute({"0,0,0,0", "0,0,0,0", "10,41,0,1"}, false,
                                   model.index(0, 0, child(model.index(0, 0), 0)));
    } else if (scenario == "arbitrary statements") {
        ok &= model.addArbitraryParam({"ddns-update-style", "none"}, top);
        ok &= model.addArbitraryParam({"authoritative", ""}, model.index(0, 0));
        ok &= model.addArbitraryDeclaration({"class", "\"foo\""}, model.index(0, 0));
        ok &= model.addArbitraryParam(
            {"match", "if", "substring", "(option", "vendor-class-identifier,", "0,", "4)", "=", "\"SUNW\""},
            child(model.index(0, 0), 0));
        ok &= model.addSubnet("10.50.0.0", "24", model.index(0, 0));
        ok &= model.addArbitraryDeclaration({"pool", ""}, child(model.index(0, 0), 0));
        const QModelIndex pool = model.index(0, 0, child(model.index(0, 0), 0));
        ok &= model.addArbitraryParam({"allow", "members", "of", "\"foo\""}, pool);
        ok &= model.addArbitraryDeclaration({"range", "10.50.0.10", "10.50.0.20"},
                                            model.index(0, 0, child(model.index(0, 0), 0)));
    } else if (scenario == "edited values") {
        ok &= model.addSubnet("10.60.0.0", "24", top);
        ok &= model.addRange("10.60.0.10", "10.60.0.20", child(model.index(0, 0), 0));
        ok &= model.addHost("pc", "00:11:22:33:44:55", "10.60.0.5", model.index(0, 0));
        ok &= model.addDefaultLeaseTime("600", model.index(0, 0));
        const QModelIndex topNode = model.index(0, 0);
        const QModelIndex subnet = model.index(1, 1, topNode);
        ok &= model.setData(subnet, "10.60.0.0/16");
        ok &= model.setData(model.index(0, 1, model.index(1, 0, topNode)), "10.60.1.1 10.60.1.9");
        const QModelIndex host = model.index(2, 0, topNode);
        ok &= model.setData(model.index(2, 1, topNode), "renamed-pc");
        ok &= model.setData(model.index(0, 1, host), "00:aa:bb:cc:dd:ee");
        ok &= model.setData(model.index(1, 1, host), "10.61.0.5");
        ok &= model.setData(model.index(0, 1, topNode), "1200");
        model.removeStatement(model.index(0, 0, model.index(1, 0, topNode)));
        ok &= model.addRange("10.60.2.1", "10.60.2.200", model.index(1, 0, model.index(0, 0)));
    } else {
        qFatal("unknown scenario %s", qPrintable(scenario));
    }
    return ok;
}

} // namespace

class TestDhcpdConfigModelEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addArbitraryDeclaration_data();
    void addArbitraryDeclaration() { runCase("addArbitraryDeclaration"); }
    void addArbitraryParam_data();
    void addArbitraryParam() { runCase("addArbitraryParam"); }
    void addSharedNetwork_data();
    void addSharedNetwork() { runCase("addSharedNetwork"); }
    void addSubnet_data();
    void addSubnet() { runCase("addSubnet"); }
    void addRange_data();
    void addRange() { runCase("addRange"); }
    void addHost_data();
    void addHost() { runCase("addHost"); }
    void addFixedAddress_data();
    void addFixedAddress() { runCase("addFixedAddress"); }
    void addMacAddress_data();
    void addMacAddress() { runCase("addMacAddress"); }
    void addAddressLists_data();
    void addAddressLists() { runCase(QString()); }
    void addLeaseTimes_data();
    void addLeaseTimes() { runCase(QString()); }
    void addDomainName_data();
    void addDomainName() { runCase("addDomainName"); }
    void domainNamesAsTheServerTakesThem_data();
    void domainNamesAsTheServerTakesThem();
    void removeStatement_data();
    void removeStatement() { runCase("removeStatement"); }
    void editParam_data();
    void editParam() { runCase("setData"); }
    void editDeclaration_data();
    void editDeclaration() { runCase("setData"); }
    void editHost_data();
    void editHost();
    void setStatementWords_data();
    void setStatementWords() { runCase("setStatementWords"); }
    void addStaticRoute_data();
    void addStaticRoute();
    void addStaticRouteRejects_data();
    void addStaticRouteRejects() { runCase("addStaticRoute"); }
    void addWithoutTopNode();
    void defaultRange_data();
    void defaultRange();
    void serverAcceptsBuiltConfigurations_data();
    void serverAcceptsBuiltConfigurations();
    void testerOverEdits();
    void refusedBeforeTheServer_data();
    void refusedBeforeTheServer();
    void hostileSequences_data();
    void hostileSequences();
    void reservationsFromClientNames();

private:
    void columns(bool withOperation = false);
    void runCase(const QString &fixedOperation);
};

void TestDhcpdConfigModelEdit::initTestCase()
{
    DhcpdConfigModel model(Headers);
    model.parse(Fixture);
    // The places table must match the fixture, or every case below tests the wrong node.
    QCOMPARE(model.statement(locate(model, "g1fixed"))->joinedWords(), QString("fixed-address 10.0.0.50"));
    QCOMPARE(model.statement(locate(model, "poolrange"))->joinedWords(), QString("range 10.0.0.100 10.0.0.110"));
    QCOMPARE(model.statement(locate(model, "nofixmac"))->word(2), QString("00:11:22:33:44:77"));
    QCOMPARE(model.statement(locate(model, "tftp"))->word(1), QString("tftp-server-name"));
    QCOMPARE(model.statement(locate(model, "shortrange"))->word(1), QString("10.3.0.1"));
}

void TestDhcpdConfigModelEdit::columns(bool withOperation)
{
    if (withOperation)
        QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<int>("rows"); // row insertions and removals announced
}

void TestDhcpdConfigModelEdit::runCase(const QString &fixedOperation)
{
    const QString operation = fixedOperation.isEmpty() ? fetchOperation() : fixedOperation;
    QFETCH(QStringList, args);
    QFETCH(QString, place);
    QFETCH(QString, message);
    QFETCH(QStringList, changes);
    QFETCH(int, rows);

    DhcpdConfigModel model(Headers);
    model.parse(Fixture);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString before = model.statement(QModelIndex())->serialize();
    const QString treeBefore = ConfigTest::dump(model.statement(QModelIndex()));
    const QModelIndex at = locate(model, place);
    const DhcpdConfigStatement *target = model.statement(at);
    const DhcpdConfigStatement *targetParent = target->parent();
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QSignalSpy changed(&model, &DhcpdConfigModel::dataChanged);
    QSignalSpy inserted(&model, &DhcpdConfigModel::rowsInserted);
    QSignalSpy removed(&model, &DhcpdConfigModel::rowsRemoved);
    QSignalSpy reset(&model, &DhcpdConfigModel::modelReset);
    QSignalSpy edited(&model, &DhcpdConfigModel::edited);
    QSignalSpy modifiedChanged(&model, &DhcpdConfigModel::modifiedChanged);

    const bool done = runOperation(model, operation, args, at);
    const QString after = model.statement(QModelIndex())->serialize();
    QCOMPARE(reset.count(), 0);
    if (!message.isEmpty() || (operation == "setData" && changes == QStringList{"silent"})) {
        QVERIFY(!done);
        QCOMPARE(errors.count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(errors.at(0).at(0).toString(), message);
        QCOMPARE(changed.count() + inserted.count() + removed.count() + edited.count(), 0);
        QCOMPARE(modifiedChanged.count(), 0);
        QVERIFY(!model.isModified());
        QCOMPARE(after, before);
        QCOMPARE(ConfigTest::dump(model.statement(QModelIndex())), treeBefore);
        return;
    }
    // Accepted, and nothing to do: the value is the one already there.
    if (changes == QStringList{"unchanged"}) {
        QVERIFY(done);
        QCOMPARE(errors.count() + changed.count() + inserted.count() + removed.count() + edited.count(), 0);
        QCOMPARE(modifiedChanged.count(), 0);
        QVERIFY(!model.isModified());
        QCOMPARE(after, before);
        return;
    }
    QVERIFY(done);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(inserted.count() + removed.count(), rows);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(modifiedChanged.count(), 1);
    QCOMPARE(modifiedChanged.at(0).at(0).toBool(), true);
    if (!inserted.isEmpty()) {
        // A new node is the last row of its kind under the node it was added to.
        QCOMPARE(model.statement(inserted.at(0).at(0).toModelIndex()), target);
        QCOMPARE(inserted.at(0).at(1).toInt(), inserted.at(0).at(2).toInt());
    }
    if (!removed.isEmpty())
        QCOMPARE(model.statement(removed.at(0).at(0).toModelIndex()), targetParent);
    if (rows == 0 && operation != "removeStatement") {
        // An edit in place names the statement it changed.
        QCOMPARE(changed.count(), 1);
        const QModelIndex topLeft = changed.at(0).at(0).toModelIndex();
        QVERIFY(topLeft.isValid());
        QCOMPARE(topLeft.column(), 0);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), topLeft.row());
        if (operation == "setData" || operation == "setStatementWords")
            QCOMPARE(model.statement(topLeft), target);
    } else {
        QCOMPARE(changed.count(), 0);
    }
    QVERIFY(model.isModified());
    changes.sort();
    QCOMPARE(lineChanges(before, after), changes);
}

void TestDhcpdConfigModelEdit::addArbitraryDeclaration_data()
{
    columns();
    QTest::newRow("at the top") << QStringList{"pool", ""} << "top"
                                << "" << QStringList{"+pool  {", "+}"} << 1;
    QTest::newRow("in a subnet") << QStringList{"pool", ""} << "subnet"
                                 << "" << QStringList{"+    pool  {", "+    }"} << 1;
    QTest::newRow("under a fixed address, kept but not written") << QStringList{"x", "y"} << "pc1fixed"
                                                                 << "" << QStringList{} << 1;
    QTest::newRow("in a range") << QStringList{"pool", ""} << "range"
                                << "Error adding declaration. Can not add declaration to 'range'" << QStringList{} << 0;
    QTest::newRow("in a subclass") << QStringList{"pool", ""} << "subclass"
                                   << "Error adding declaration. Can not add declaration to 'subclass'" << QStringList{}
                                   << 0;
    QTest::newRow("in a param") << QStringList{"pool", ""} << "authoritative"
                                << "Error adding declaration. Can not add declaration to 'authoritative'"
                                << QStringList{} << 0;
    QTest::newRow("in the invisible root")
        << QStringList{"pool", ""} << "root"
        << "Error adding declaration. Can not add declaration to 'Topology'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addArbitraryParam_data()
{
    columns();
    QTest::newRow("in a subnet") << QStringList{"ddns-updates", "on"} << "subnet"
                                 << "" << QStringList{"+    ddns-updates on;"} << 1;
    QTest::newRow("at the top") << QStringList{"one-lease-per-client", "true"} << "top"
                                << "" << QStringList{"+one-lease-per-client true;"} << 1;
    QTest::newRow("in a range of a pool")
        << QStringList{"x", "1"} << "poolrange"
        << "Error adding parameter. Can not add parameter to 'range'" << QStringList{} << 0;
    QTest::newRow("in a subclass") << QStringList{"x", "1"} << "subclass"
                                   << "Error adding parameter. Can not add parameter to 'subclass'" << QStringList{}
                                   << 0;
    QTest::newRow("in a param") << QStringList{"x", "1"} << "routers"
                                << "Error adding parameter. Can not add parameter to 'option'" << QStringList{} << 0;
    QTest::newRow("in the invisible root")
        << QStringList{"x", "1"} << "root"
        << "Error adding parameter. Can not add parameter to 'Topology'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addSharedNetwork_data()
{
    columns();
    QTest::newRow("quoted name with a blank") << QStringList{"\"my net\""} << "top"
                                              << "" << QStringList{"+shared-network \"my net\" {", "+}"} << 1;
    QTest::newRow("in a group") << QStringList{"lan"} << "group"
                                << "" << QStringList{"+    shared-network lan {", "+    }"} << 1;
    QTest::newRow("in a subnet") << QStringList{"lan"} << "subnet"
                                 << "Error adding shared-network. Can not add shared-network to 'subnet'"
                                 << QStringList{} << 0;
    QTest::newRow("in a shared network")
        << QStringList{"lan"} << "shared"
        << "Error adding shared-network. Can not add shared-network to 'shared-network'" << QStringList{} << 0;
    QTest::newRow("in a param") << QStringList{"lan"} << "authoritative"
                                << "Error adding shared-network. Can not add shared-network to 'authoritative'"
                                << QStringList{} << 0;
    QTest::newRow("in the invisible root")
        << QStringList{"lan"} << "root"
        << "Error adding shared-network. Can not add shared-network to 'Topology'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addSubnet_data()
{
    columns();
    QTest::newRow("host bits cleared") << QStringList{"10.5.0.5", "24"} << "top"
                                       << "" << QStringList{"+subnet 10.5.0.0 netmask 255.255.255.0 {", "+}"} << 1;
    QTest::newRow("dotted netmask") << QStringList{"10.6.0.0", "255.255.0.0"} << "top"
                                    << "" << QStringList{"+subnet 10.6.0.0 netmask 255.255.0.0 {", "+}"} << 1;
    QTest::newRow("prefix in the address") << QStringList{"10.7.1.2/16", ""} << "top"
                                           << "" << QStringList{"+subnet 10.7.0.0 netmask 255.255.0.0 {", "+}"} << 1;
    QTest::newRow("in a shared network") << QStringList{"10.1.5.0", "24"} << "shared"
                                         << "" << QStringList{"+    subnet 10.1.5.0 netmask 255.255.255.0 {", "+    }"}
                                         << 1;
    QTest::newRow("in a group") << QStringList{"10.8.0.0", "30"} << "group"
                                << "" << QStringList{"+    subnet 10.8.0.0 netmask 255.255.255.252 {", "+    }"} << 1;
    QTest::newRow("prefix 33") << QStringList{"10.0.0.5", "33"} << "top"
                               << "Error adding subnet. Invalid subnet '10.0.0.5/33'" << QStringList{} << 0;
    QTest::newRow("not an address") << QStringList{"abc", "24"} << "top"
                                    << "Error adding subnet. Invalid subnet 'abc/24'" << QStringList{} << 0;
    QTest::newRow("netmask with holes") << QStringList{"10.0.0.0", "255.0.255.0"} << "top"
                                        << "Error adding subnet. Invalid subnet '10.0.0.0/255.0.255.0'" << QStringList{}
                                        << 0;
    QTest::newRow("text checked before the place")
        << QStringList{"10.0.0.5", "33"} << "subnet"
        << "Error adding subnet. Invalid subnet '10.0.0.5/33'" << QStringList{} << 0;
    QTest::newRow("in a subnet") << QStringList{"10.9.0.0", "24"} << "subnet"
                                 << "Error adding subnet. Can not add subnet to 'subnet'" << QStringList{} << 0;
    QTest::newRow("in a host") << QStringList{"10.9.0.0", "24"} << "pc1"
                               << "Error adding subnet. Can not add subnet to 'host'" << QStringList{} << 0;
    QTest::newRow("in the invisible root")
        << QStringList{"10.9.0.0", "24"} << "root"
        << "Error adding subnet. Can not add subnet to 'Topology'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addRange_data()
{
    columns();
    QTest::newRow("in a subnet") << QStringList{"10.0.0.30", "10.0.0.40"} << "subnet"
                                 << "" << QStringList{"+    range 10.0.0.30 10.0.0.40;"} << 1;
    QTest::newRow("one address") << QStringList{"10.0.0.30", "10.0.0.30"} << "subnet"
                                 << "" << QStringList{"+    range 10.0.0.30 10.0.0.30;"} << 1;
    QTest::newRow("in a shared network's subnet") << QStringList{"10.1.2.3", "10.1.200.0"} << "sharedsubnet"
                                                  << "" << QStringList{"+        range 10.1.2.3 10.1.200.0;"} << 1;
    QTest::newRow("end below start") << QStringList{"10.0.0.20", "10.0.0.10"} << "subnet"
                                     << "Error adding range. Invalid end IP '10.0.0.10'" << QStringList{} << 0;
    QTest::newRow("loopback start") << QStringList{"127.0.0.1", "10.0.0.10"} << "subnet"
                                    << "Error adding range. Invalid start IP '127.0.0.1'" << QStringList{} << 0;
    QTest::newRow("start outside the subnet")
        << QStringList{"10.0.1.1", "10.0.0.10"} << "subnet"
        << "Error adding range. Invalid start IP '10.0.1.1'" << QStringList{} << 0;
    QTest::newRow("end outside the subnet") << QStringList{"10.0.0.1", "10.0.1.10"} << "subnet"
                                            << "Error adding range. Invalid end IP '10.0.1.10'" << QStringList{} << 0;
    QTest::newRow("IPv6 start") << QStringList{"fe80::1", "10.0.0.10"} << "subnet"
                                << "Error adding range. Invalid start IP 'fe80::1'" << QStringList{} << 0;
    QTest::newRow("empty end") << QStringList{"10.0.0.1", ""} << "subnet"
                               << "Error adding range. Invalid end IP ''" << QStringList{} << 0;
    QTest::newRow("in a param") << QStringList{"10.0.0.30", "10.0.0.40"} << "routers"
                                << "Error adding range. Can not add range to 'option'" << QStringList{} << 0;
    QTest::newRow("in a two-word declaration")
        << QStringList{"10.0.0.30", "10.0.0.40"} << "pc1"
        << "Error adding range. Invalid attributes of parent subnet" << QStringList{} << 0;
    QTest::newRow("in a subnet of two words")
        << QStringList{"10.3.0.5", "10.3.0.6"} << "shortsubnet"
        << "Error adding range. Invalid attributes of parent subnet" << QStringList{} << 0;
    QTest::newRow("in another declaration") << QStringList{"10.0.0.30", "10.0.0.40"} << "range"
                                            << "Error adding range. Can not add range to 'range'" << QStringList{} << 0;
    QTest::newRow("subnet with a broken netmask") << QStringList{"10.2.0.5", "10.2.0.6"} << "badsubnet"
                                                  << "Error adding range. Invalid parent subnet" << QStringList{} << 0;
    QTest::newRow("in the invisible root")
        << QStringList{"10.0.0.30", "10.0.0.40"} << "root"
        << "Error adding range. Can not add range to 'Topology'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addHost_data()
{
    columns();
    QTest::newRow("at the top") << QStringList{"pc2", "00:11:22:33:44:66", "10.0.0.6"} << "top"
                                << ""
                                << QStringList{"+host pc2 {", "+    hardware ethernet 00:11:22:33:44:66;",
                                               "+    fixed-address 10.0.0.6;", "+}"}
                                << 1;
    QTest::newRow("in a group") << QStringList{"pc3", "00:11:22:33:44:67", "10.0.0.7"} << "group"
                                << ""
                                << QStringList{"+    host pc3 {", "+        hardware ethernet 00:11:22:33:44:67;",
                                               "+        fixed-address 10.0.0.7;", "+    }"}
                                << 1;
    QTest::newRow("underscore and dots") << QStringList{"lab_pc-2.lan", "", "10.0.0.7"} << "top"
                                         << ""
                                         << QStringList{"+host lab_pc-2.lan {", "+    fixed-address 10.0.0.7;", "+}"}
                                         << 1;
    QTest::newRow("same name in another case")
        << QStringList{"PC1", "", "10.0.0.7"} << "top"
        << "" << QStringList{"+host PC1 {", "+    fixed-address 10.0.0.7;", "+}"} << 1;
    QTest::newRow("MAC with dashes") << QStringList{"pc3", "00-11-22-33-44-67", "10.0.0.7"} << "group"
                                     << "Invalid MAC '00-11-22-33-44-67'" << QStringList{} << 0;
    QTest::newRow("MAC that is no MAC") << QStringList{"pc4", "zz", "10.0.0.8"} << "top"
                                        << "Invalid MAC 'zz'" << QStringList{} << 0;
    QTest::newRow("MAC typed halfway") << QStringList{"pc4", "aa:bb:cc:::", "10.0.0.8"} << "top"
                                       << "Invalid MAC 'aa:bb:cc:::'" << QStringList{} << 0;
    QTest::newRow("MAC with a seventh group") << QStringList{"pc4", "z:aa:bb:cc:dd:ee:ff", "10.0.0.8"} << "top"
                                              << "Invalid MAC 'z:aa:bb:cc:dd:ee:ff'" << QStringList{} << 0;
    QTest::newRow("no MAC") << QStringList{"pc5", "", "10.0.0.9"} << "top"
                            << "" << QStringList{"+host pc5 {", "+    fixed-address 10.0.0.9;", "+}"} << 1;
    QTest::newRow("address with blanks") << QStringList{"pc6", "", " 10.0.0.10 "} << "top"
                                         << "Invalid IP ' 10.0.0.10 '" << QStringList{} << 0;
    QTest::newRow("three groups") << QStringList{"pc6", "", "192.168.1"} << "top"
                                  << "Invalid IP '192.168.1'" << QStringList{} << 0;
    QTest::newRow("leading zero") << QStringList{"pc6", "", "10.0.0.010"} << "top"
                                  << "Invalid IP '10.0.0.010'" << QStringList{} << 0;
    QTest::newRow("IPv6") << QStringList{"pc6", "", "fe80::5"} << "top"
                          << "Invalid IP 'fe80::5'" << QStringList{} << 0;
    QTest::newRow("duplicate name") << QStringList{"pc1", "", "10.0.0.12"} << "top"
                                    << "Error adding host. Host 'pc1' already exists" << QStringList{} << 0;
    QTest::newRow("duplicate of a host in a group")
        << QStringList{"g1", "", "10.0.0.12"} << "top"
        << "Error adding host. Host 'g1' already exists" << QStringList{} << 0;
    QTest::newRow("name with separators") << QStringList{"lab-pc;}", "", "10.0.0.12"} << "top"
                                          << "Error adding host. Invalid host name 'lab-pc;}'" << QStringList{} << 0;
    QTest::newRow("name with a letter beyond ASCII")
        << QStringList{"J\u00f6rg", "", "10.0.0.12"} << "top"
        << "Error adding host. Invalid host name 'J\u00f6rg'" << QStringList{} << 0;
    QTest::newRow("name starting with an underscore")
        << QStringList{"_pc", "", "10.0.0.12"} << "top"
        << "Error adding host. Invalid host name '_pc'" << QStringList{} << 0;
    QTest::newRow("name with a blank") << QStringList{"Living Room TV", "", "10.0.0.11"} << "top"
                                       << "Error adding host. Invalid host name 'Living Room TV'" << QStringList{} << 0;
    QTest::newRow("name with a tab") << QStringList{"a\tb", "", "10.0.0.11"} << "top"
                                     << "Error adding host. Invalid host name 'a\tb'" << QStringList{} << 0;
    QTest::newRow("name with a quote") << QStringList{"\"pc\"", "", "10.0.0.11"} << "top"
                                       << "Error adding host. Invalid host name '\"pc\"'" << QStringList{} << 0;
    QTest::newRow("empty name") << QStringList{"", "", "10.0.0.11"} << "top"
                                << "Error adding host. Host name can not be empty." << QStringList{} << 0;
    QTest::newRow("MAC without address") << QStringList{"pc7", "00:11:22:33:44:68", ""} << "top"
                                         << ""
                                         << QStringList{"+host pc7 {", "+    hardware ethernet 00:11:22:33:44:68;",
                                                        "+}"}
                                         << 1;
    QTest::newRow("empty address") << QStringList{"pc7", "", ""} << "top"
                                   << "Invalid IP ''" << QStringList{} << 0;
    QTest::newRow("loopback") << QStringList{"pc7", "", "127.0.0.1"} << "top"
                              << "Invalid IP '127.0.0.1'" << QStringList{} << 0;
    QTest::newRow("broadcast") << QStringList{"pc7", "", "255.255.255.255"} << "top"
                               << "Invalid IP '255.255.255.255'" << QStringList{} << 0;
    QTest::newRow("place checked first") << QStringList{"", "", ""} << "subnet"
                                         << "Error adding host. Can not add host to 'subnet'" << QStringList{} << 0;
    QTest::newRow("in the invisible root") << QStringList{"pc7", "", "10.0.0.12"} << "root"
                                           << "Error adding host. Can not add host to 'Topology'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addFixedAddress_data()
{
    columns();
    QTest::newRow("replaced in place") << QStringList{"10.0.0.8"} << "pc1"
                                       << ""
                                       << QStringList{"-    fixed-address 10.0.0.5;", "+    fixed-address 10.0.0.8;"}
                                       << 0;
    QTest::newRow("added") << QStringList{"10.0.0.9"} << "nofix"
                           << "" << QStringList{"+    fixed-address 10.0.0.9;"} << 1;
    QTest::newRow("not an address") << QStringList{"pc"} << "nofix"
                                    << "Error adding fixed address. Invalid IP 'pc'" << QStringList{} << 0;
    QTest::newRow("loopback") << QStringList{"127.0.0.2"} << "pc1"
                              << "Error adding fixed address. Invalid IP '127.0.0.2'" << QStringList{} << 0;
    QTest::newRow("in a subnet") << QStringList{"10.0.0.9"} << "subnet"
                                 << "Error adding fixed address. Can not add to 'subnet'" << QStringList{} << 0;
    QTest::newRow("in the invisible root")
        << QStringList{"10.0.0.9"} << "root"
        << "Error adding fixed address. Can not add to 'Topology'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addMacAddress_data()
{
    columns();
    QTest::newRow("added") << QStringList{"aa:bb:cc:dd:ee:ff"} << "pc1"
                           << "" << QStringList{"+    hardware ethernet aa:bb:cc:dd:ee:ff;"} << 1;
    QTest::newRow("a second one") << QStringList{"aa:bb:cc:dd:ee:fe"} << "g1"
                                  << "" << QStringList{"+        hardware ethernet aa:bb:cc:dd:ee:fe;"} << 1;
    QTest::newRow("in a subnet") << QStringList{"aa:bb:cc:dd:ee:ff"} << "subnet"
                                 << "Error adding fixed MAC address. Can not add to 'subnet'" << QStringList{} << 0;
    QTest::newRow("in the invisible root")
        << QStringList{"aa:bb:cc:dd:ee:ff"} << "root"
        << "Error adding fixed MAC address. Can not add to 'Topology'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addAddressLists_data()
{
    columns(true);
    QTest::newRow("gateways replaced") << "addRouters" << QStringList{"10.0.0.1,10.0.0.2"} << "subnet"
                                       << ""
                                       << QStringList{"-    option routers 10.0.0.1;",
                                                      "+    option routers 10.0.0.1,10.0.0.2;"}
                                       << 0;
    QTest::newRow("gateways added") << "addRouters" << QStringList{"10.0.0.1, 10.0.0.2"} << "top"
                                    << "" << QStringList{"+option routers 10.0.0.1, 10.0.0.2;"} << 1;
    QTest::newRow("trailing comma") << "addRouters" << QStringList{"10.0.0.1,"} << "subnet"
                                    << "Invalid one or more IP in list '10.0.0.1,'" << QStringList{} << 0;
    QTest::newRow("empty list") << "addRouters" << QStringList{""} << "subnet"
                                << "Invalid one or more IP in list ''" << QStringList{} << 0;
    QTest::newRow("loopback in the list")
        << "addRouters" << QStringList{"10.0.0.1,127.0.0.1"} << "subnet"
        << "Invalid one or more IP in list '10.0.0.1,127.0.0.1'" << QStringList{} << 0;
    QTest::newRow("gateways in a param") << "addRouters" << QStringList{"10.0.0.1"} << "authoritative"
                                         << "Error adding gateways. Can not add to 'authoritative'" << QStringList{}
                                         << 0;
    QTest::newRow("gateways in the root") << "addRouters" << QStringList{"10.0.0.1"} << "root"
                                          << "Error adding gateways. Can not add to 'Topology'" << QStringList{} << 0;
    QTest::newRow("DNS added") << "addDns" << QStringList{"10.0.0.2,10.0.0.3"} << "subnet"
                               << "" << QStringList{"+    option domain-name-servers 10.0.0.2,10.0.0.3;"} << 1;
    QTest::newRow("DNS broadcast") << "addDns" << QStringList{"255.255.255.255"} << "subnet"
                                   << "Invalid one or more IP in list '255.255.255.255'" << QStringList{} << 0;
    QTest::newRow("DNS in a param") << "addDns" << QStringList{"10.0.0.2"} << "routers"
                                    << "Error adding DNS servers. Can not add to 'option'" << QStringList{} << 0;
    QTest::newRow("NTP added") << "addNtp" << QStringList{"10.0.0.4"} << "g1"
                               << "" << QStringList{"+        option ntp-servers 10.0.0.4;"} << 1;
    QTest::newRow("NTP not addresses") << "addNtp" << QStringList{"ntp.example.org"} << "g1"
                                       << "Invalid one or more IP in list 'ntp.example.org'" << QStringList{} << 0;
    QTest::newRow("NTP in a param") << "addNtp" << QStringList{"10.0.0.4"} << "lease"
                                    << "Error adding NTP servers address. Can not add to 'default-lease-time'"
                                    << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addLeaseTimes_data()
{
    columns(true);
    QTest::newRow("default replaced") << "addDefaultLeaseTime" << QStringList{"600"} << "subnet"
                                      << ""
                                      << QStringList{"-    default-lease-time 300;", "+    default-lease-time 600;"}
                                      << 0;
    QTest::newRow("default added") << "addDefaultLeaseTime" << QStringList{"600"} << "top"
                                   << "" << QStringList{"+default-lease-time 600;"} << 1;
    QTest::newRow("max added") << "addMaxLeaseTime" << QStringList{"7200"} << "subnet"
                               << "" << QStringList{"+    max-lease-time 7200;"} << 1;
    QTest::newRow("other keyword") << "addLeaseTime" << QStringList{"min-lease-time", "60"} << "top"
                                   << "" << QStringList{"+min-lease-time 60;"} << 1;
    QTest::newRow("zero") << "addDefaultLeaseTime" << QStringList{"0"} << "subnet"
                          << "Invalid time in seconds '0'" << QStringList{} << 0;
    QTest::newRow("not a number") << "addMaxLeaseTime" << QStringList{"abc"} << "subnet"
                                  << "Invalid time in seconds 'abc'" << QStringList{} << 0;
    QTest::newRow("negative") << "addMaxLeaseTime" << QStringList{"-5"} << "subnet"
                              << "Invalid time in seconds '-5'" << QStringList{} << 0;
    QTest::newRow("in a param") << "addDefaultLeaseTime" << QStringList{"600"} << "authoritative"
                                << "Error adding lease time. Can not add to 'authoritative'" << QStringList{} << 0;
    QTest::newRow("in the root") << "addMaxLeaseTime" << QStringList{"600"} << "root"
                                 << "Error adding lease time. Can not add to 'Topology'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addDomainName_data()
{
    columns();
    QTest::newRow("added") << QStringList{"\"example.org\""} << "top"
                           << "" << QStringList{"+option domain-name \"example.org\";"} << 1;
    QTest::newRow("replaced") << QStringList{"\"new.example.org\""} << "subnet"
                              << ""
                              << QStringList{"-    option domain-name \"old.org\";",
                                             "+    option domain-name \"new.example.org\";"}
                              << 0;
    QTest::newRow("without quotes") << QStringList{"example.org"} << "top"
                                    << "Invalid domain name 'example.org'" << QStringList{} << 0;
    QTest::newRow("no top-level domain") << QStringList{"\"example\""} << "top"
                                         << "Invalid domain name '\"example\"'" << QStringList{} << 0;
    QTest::newRow("in a param") << QStringList{"\"example.org\""} << "authoritative"
                                << "Error adding domain name. Can not add to 'authoritative'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::domainNamesAsTheServerTakesThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");

    const QString label63(63, QLatin1Char('a'));
    const QString long253 = QStringList{label63, label63, label63, QString(61, QLatin1Char('b'))}.join('.');
    QTest::newRow("long top-level label") << "schule-nord.education" << true;
    QTest::newRow("two letters") << "example.de" << true;
    QTest::newRow("one-letter labels") << "a.b.c" << true;
    QTest::newRow("digits in labels") << "3com.example99.org" << true;
    QTest::newRow("punycode") << "xn--bcher-kva.example" << true;
    QTest::newRow("upper case") << "Schule.Example.ORG" << true;
    QTest::newRow("hyphens inside") << "a--b.c-d.net" << true;
    QTest::newRow("63-character label") << label63 + ".org" << true;
    QTest::newRow("253 characters") << long253 << true;
    QTest::newRow("64-character label") << label63 + "a.org" << false;
    QTest::newRow("254 characters") << long253 + "b" << false;
    QTest::newRow("single label") << "schule" << false;
    QTest::newRow("leading hyphen") << "-schule.org" << false;
    QTest::newRow("trailing hyphen") << "schule-.org" << false;
    QTest::newRow("empty label") << "schule..org" << false;
    QTest::newRow("trailing dot") << "schule.org." << false;
    QTest::newRow("numeric top-level label") << "10.0.0.1" << false;
    QTest::newRow("underscore") << "schule_nord.org" << false;
    QTest::newRow("blank") << "schule nord.org" << false;
    QTest::newRow("line break") << "schule.org\n" << false;
}

// What the edit operation takes the server must take too, written out and
// read by dhcpd; what it refuses is no name a resolver would look up.
void TestDhcpdConfigModelEdit::domainNamesAsTheServerTakesThem()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);

    DhcpdConfigModel model(Headers);
    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd.conf");
    QVERIFY(TestFiles::writeAll(path, "subnet 10.0.0.0 netmask 255.255.255.0 {\n}\n"));
    model.read(path);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    const QString quoted = '"' + name + '"';
    QCOMPARE(model.addDomainName(quoted, model.index(0, 0, model.index(0, 0))), taken);
    QCOMPARE(ConfigText::isDomainName(name), taken);
    if (!taken) {
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QString("Invalid domain name '%1'").arg(quoted));
        return;
    }
    QVERIFY2(!ConfigTest::dhcpdProgram().isEmpty(), "dhcpd (Debian package isc-dhcp-server) is needed");
    QVERIFY(model.write(path));
    QVERIFY(TestFiles::readAll(path).contains(QByteArray("option domain-name " + quoted.toUtf8() + ";")));
    const QString verdict = ConfigTest::dhcpdVerdict(path);
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
}

void TestDhcpdConfigModelEdit::removeStatement_data()
{
    columns();
    QTest::newRow("a range") << QStringList{} << "range"
                             << "" << QStringList{"-    range 10.0.0.10 10.0.0.20;"} << 1;
    QTest::newRow("a host with its children")
        << QStringList{} << "g1"
        << ""
        << QStringList{"-    host g1 {", "-        hardware ethernet 00:11:22:33:44:55;",
                       "-        fixed-address 10.0.0.50;", "-    }"}
        << 1;
    QTest::newRow("a param") << QStringList{} << "tftp"
                             << "" << QStringList{"-option tftp-server-name \"boot\";"} << 1;
    QTest::newRow("the invisible root, nothing removed") << QStringList{} << "root"
                                                         << "" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::editParam_data()
{
    columns();
    QTest::newRow("MAC") << QStringList{"00:aa:bb:cc:dd:ee"} << "g1mac"
                         << ""
                         << QStringList{"-        hardware ethernet 00:11:22:33:44:55;",
                                        "+        hardware ethernet 00:aa:bb:cc:dd:ee;"}
                         << 0;
    QTest::newRow("not a MAC") << QStringList{"zz"} << "g1mac"
                               << "Invalid MAC 'zz'" << QStringList{} << 0;
    QTest::newRow("lease time") << QStringList{"900"} << "lease"
                                << "" << QStringList{"-    default-lease-time 300;", "+    default-lease-time 900;"}
                                << 0;
    QTest::newRow("negative lease time") << QStringList{"-5"} << "lease"
                                         << "Invalid time in seconds '-5" << QStringList{} << 0;
    QTest::newRow("lease time not a number") << QStringList{"abc"} << "lease"
                                             << "Invalid time in seconds 'abc" << QStringList{} << 0;
    QTest::newRow("plain param") << QStringList{"x y"} << "authoritative"
                                 << "" << QStringList{"-authoritative;", "+authoritative x y;"} << 0;
    QTest::newRow("gateways") << QStringList{"10.0.0.1, 10.0.0.3"} << "routers"
                              << ""
                              << QStringList{"-    option routers 10.0.0.1;", "+    option routers 10.0.0.1, 10.0.0.3;"}
                              << 0;
    QTest::newRow("gateways with a trailing comma")
        << QStringList{"10.0.0.1,"} << "routers"
        << "Invalid one or more IP in list '10.0.0.1,'" << QStringList{} << 0;
    QTest::newRow("domain name without quotes") << QStringList{"x.org"} << "domain"
                                                << "Invalid domain name 'x.org'" << QStringList{} << 0;
    QTest::newRow("domain name") << QStringList{"\"x.org\""} << "domain"
                                 << ""
                                 << QStringList{"-    option domain-name \"old.org\";",
                                                "+    option domain-name \"x.org\";"}
                                 << 0;
    QTest::newRow("any other option takes any text")
        << QStringList{"\"pxe server\""} << "tftp"
        << "" << QStringList{"-option tftp-server-name \"boot\";", "+option tftp-server-name \"pxe server\";"} << 0;
}

void TestDhcpdConfigModelEdit::editDeclaration_data()
{
    columns();
    QTest::newRow("range") << QStringList{"10.0.0.30 10.0.0.40"} << "range"
                           << "" << QStringList{"-    range 10.0.0.10 10.0.0.20;", "+    range 10.0.0.30 10.0.0.40;"}
                           << 0;
    QTest::newRow("range in a pool, against the subnet")
        << QStringList{"10.0.0.120 10.0.0.130"} << "poolrange"
        << "" << QStringList{"-        range 10.0.0.100 10.0.0.110;", "+        range 10.0.0.120 10.0.0.130;"} << 0;
    QTest::newRow("range for BOOTP clients stays one")
        << QStringList{"10.4.0.30 10.4.0.40"} << "bootprange"
        << ""
        << QStringList{"-    range dynamic-bootp 10.4.0.10 10.4.0.20;", "+    range dynamic-bootp 10.4.0.30 10.4.0.40;"}
        << 0;
    QTest::newRow("range end below start") << QStringList{"10.0.0.30 10.0.0.5"} << "range"
                                           << "Error editing range. Invalid end IP '10.0.0.5'" << QStringList{} << 0;
    QTest::newRow("range start not an address") << QStringList{"x 10.0.0.5"} << "range"
                                                << "Error editing range. Invalid start IP ''" << QStringList{} << 0;
    QTest::newRow("range with one address") << QStringList{"10.0.0.30"} << "range"
                                            << "Error editing range. Invalid end IP ''" << QStringList{} << 0;
    QTest::newRow("range outside any subnet")
        << QStringList{"10.0.0.1 10.0.0.2"} << "classrange"
        << "Error editing range. Can not edit range in 'All network'" << QStringList{} << 0;
    QTest::newRow("range in a broken subnet") << QStringList{"10.2.0.1 10.2.0.3"} << "badrange"
                                              << "Error editing range. Invalid parent subnet" << QStringList{} << 0;
    QTest::newRow("range in a subnet of two words")
        << QStringList{"10.3.0.1 10.3.0.3"} << "shortrange"
        << "Error editing range. Invalid attributes of parent subnet" << QStringList{} << 0;
    QTest::newRow("subnet") << QStringList{"10.0.1.1/16"} << "subnet"
                            << ""
                            << QStringList{"-subnet 10.0.0.0 netmask 255.255.255.0 {",
                                           "+subnet 10.0.0.0 netmask 255.255.0.0 {"}
                            << 0;
    QTest::newRow("subnet leaving its range outside")
        << QStringList{"10.8.1.1/16"} << "subnet"
        << "Error editing subnet. 'range 10.0.0.10 10.0.0.20' would lie outside subnet '10.8.0.0/255.255.0.0'"
        << QStringList{} << 0;
    QTest::newRow("subnet leaving a pool's range outside")
        << QStringList{"10.0.0.0/26"} << "subnet"
        << "Error editing subnet. 'range 10.0.0.100 10.0.0.110' would lie outside subnet '10.0.0.0/255.255.255.192'"
        << QStringList{} << 0;
    QTest::newRow("subnet with a leading zero")
        << QStringList{"10.0.0.00/16"} << "subnet"
        << "Error editing subnet. Invalid subnet '10.0.0.00/16'" << QStringList{} << 0;
    QTest::newRow("host renamed onto another host")
        << QStringList{"g1"} << "pc1"
        << "Error editing host. Host 'g1' already exists" << QStringList{} << 0;
    QTest::newRow("host keeps its own name") << QStringList{"pc1"} << "pc1"
                                             << "" << QStringList{"unchanged"} << 0;
    QTest::newRow("shared network emptied") << QStringList{""} << "shared"
                                            << "Error editing shared-network. Invalid name ''" << QStringList{} << 0;
    QTest::newRow("shared network with a brace")
        << QStringList{"a{b"} << "shared"
        << "Error editing shared-network. Invalid name 'a{b'" << QStringList{} << 0;
    QTest::newRow("subnet prefix 33") << QStringList{"10.8.0.0/33"} << "subnet"
                                      << "Error editing subnet. Invalid subnet '10.8.0.0/33'" << QStringList{} << 0;
    QTest::newRow("fixed address") << QStringList{"10.0.0.77"} << "pc1fixed"
                                   << "" << QStringList{"-    fixed-address 10.0.0.5;", "+    fixed-address 10.0.0.77;"}
                                   << 0;
    QTest::newRow("fixed address not an address") << QStringList{"x"} << "pc1fixed"
                                                  << "Invalid IP 'x'" << QStringList{} << 0;
    QTest::newRow("host renamed") << QStringList{"new-name"} << "pc1"
                                  << "" << QStringList{"-host pc1 {", "+host new-name {"} << 0;
    QTest::newRow("host name with a blank") << QStringList{"new name"} << "pc1"
                                            << "Error editing host. Invalid host name 'new name'" << QStringList{} << 0;
    QTest::newRow("host name with quotes") << QStringList{"\"pc\""} << "pc1"
                                           << "Error editing host. Invalid host name '\"pc\"'" << QStringList{} << 0;
    QTest::newRow("shared network keeps quotes")
        << QStringList{"\"my net\""} << "shared"
        << "" << QStringList{"-shared-network campus {", "+shared-network \"my net\" {"} << 0;
    QTest::newRow("other declaration") << QStringList{"\"kk\""} << "class"
                                       << "" << QStringList{"-class \"k\" {", "+class \"kk\" {"} << 0;
    QTest::newRow("group, silently") << QStringList{"x"} << "group"
                                     << "" << QStringList{"silent"} << 0;
    QTest::newRow("top node, silently") << QStringList{"x"} << "top"
                                        << "" << QStringList{"silent"} << 0;
}

void TestDhcpdConfigModelEdit::editHost_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("values"); // name, MAC address, fixed address
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("changes");
    QTest::newRow("as it is") << "g1" << QStringList{"g1", "00:11:22:33:44:55", "10.0.0.50"} << true << QStringList{}
                              << QStringList{};
    QTest::newRow("all three changed") << "g1" << QStringList{"g2", "00:11:22:33:44:66", "10.0.0.51"} << true
                                       << QStringList{}
                                       << QStringList{"-    host g1 {",
                                                      "+    host g2 {",
                                                      "-        hardware ethernet 00:11:22:33:44:55;",
                                                      "+        hardware ethernet 00:11:22:33:44:66;",
                                                      "-        fixed-address 10.0.0.50;",
                                                      "+        fixed-address 10.0.0.51;"};
    QTest::newRow("MAC address emptied, fixed address kept")
        << "g1" << QStringList{"g1", "", "10.0.0.50"} << true << QStringList{}
        << QStringList{"-        hardware ethernet 00:11:22:33:44:55;"};
    QTest::newRow("fixed address emptied")
        << "pc1" << QStringList{"pc1", "", ""} << false << QStringList{"Invalid IP ''"} << QStringList{};
    // The MAC address goes before the fixed-address row it moves down.
    QTest::newRow("MAC address and fixed address changed on a host without a MAC")
        << "pc1" << QStringList{"pc1", "00:11:22:33:44:88", "10.0.0.6"} << true << QStringList{}
        << QStringList{"+    hardware ethernet 00:11:22:33:44:88;", "-    fixed-address 10.0.0.5;",
                       "+    fixed-address 10.0.0.6;"};
    QTest::newRow("fixed address added") << "nofix" << QStringList{"nofix", "00:11:22:33:44:77", "10.0.0.9"} << true
                                         << QStringList{} << QStringList{"+    fixed-address 10.0.0.9;"};
    QTest::newRow("refused MAC address, the rest written")
        << "g1" << QStringList{"g3", "00:11", "10.0.0.52"} << false << QStringList{"Invalid MAC '00:11'"}
        << QStringList{"-    host g1 {", "+    host g3 {", "-        fixed-address 10.0.0.50;",
                       "+        fixed-address 10.0.0.52;"};
    QTest::newRow("name taken and address refused")
        << "pc1" << QStringList{"g1", "", "x"} << false
        << QStringList{"Error editing host. Host 'g1' already exists", "Invalid IP 'x'"} << QStringList{};
    QTest::newRow("not a host") << "group" << QStringList{"g", "", ""} << false << QStringList{} << QStringList{};
}

void TestDhcpdConfigModelEdit::editHost()
{
    QFETCH(QString, place);
    QFETCH(QStringList, values);
    QFETCH(bool, done);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, changes);
    DhcpdConfigModel model(Headers);
    model.parse(Fixture);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString before = model.statement(QModelIndex())->serialize();
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QSignalSpy edited(&model, &DhcpdConfigModel::edited);

    QCOMPARE(model.editHost(locate(model, place), values.at(0), values.at(1), values.at(2)), done);
    QStringList reported;
    for (const QList<QVariant> &error : errors)
        reported << error.at(0).toString();
    QCOMPARE(reported, messages);
    changes.sort();
    QCOMPARE(lineChanges(before, model.statement(QModelIndex())->serialize()), changes);
    QCOMPARE(edited.isEmpty(), changes.isEmpty());
    QCOMPARE(model.isModified(), !changes.isEmpty());
}

void TestDhcpdConfigModelEdit::setStatementWords_data()
{
    columns();
    QTest::newRow("param rewritten") << QStringList{"ddns-update-style", "interim"} << "authoritative"
                                     << "" << QStringList{"-authoritative;", "+ddns-update-style interim;"} << 0;
    QTest::newRow("padded to two words") << QStringList{"pool"} << "class"
                                         << "" << QStringList{"-class \"k\" {", "+pool  {"} << 0;
}

void TestDhcpdConfigModelEdit::addStaticRoute_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("ms");
    QTest::addColumn<QString>("topParams");
    QTest::addColumn<QString>("targetParams");

    const QString routeValue = "24, 192,168,2,0, 192,168,1,1";
    // Word by word, as the reader stores a definition read from the file.
    const QString standard = "option|classless-static-routes|code|121|=|array|of|unsigned|integer|8";
    const QString ms = "option|ms-classless-static-routes|code|249|=|array|of|unsigned|integer|8";
    const QString topBefore = "authoritative|\noption|tftp-server-name|\"boot\"";
    QTest::newRow("subnet under the top") << "subnet" << false << topBefore + "\n" + standard
                                          << "option|routers|10.0.0.1\ndefault-lease-time|300\n"
                                             "option|domain-name|\"old.org\"\noption|classless-static-routes|"
            + routeValue;
    QTest::newRow("subnet under the top, MS") << "subnet" << true << topBefore + "\n" + ms
                                              << "option|routers|10.0.0.1\ndefault-lease-time|300\n"
                                                 "option|domain-name|\"old.org\"\noption|ms-classless-static-routes|"
            + routeValue;
    QTest::newRow("top node itself") << "top" << false
                                     << topBefore + "\n" + standard + "\noption|classless-static-routes|" + routeValue
                                     << topBefore + "\n" + standard + "\noption|classless-static-routes|" + routeValue;
    // The server refuses option definitions inside a scope.
    QTest::newRow("host in a group: definition at the top") << "g1" << false << topBefore + "\n" + standard
                                                            << "hardware|ethernet|00:11:22:33:44:55\n"
                                                               "option|classless-static-routes|"
            + routeValue;
    QTest::newRow("subnet in a shared network: definition at the top")
        << "sharedsubnet" << true << topBefore + "\n" + ms << "option|ms-classless-static-routes|" + routeValue;
}

void TestDhcpdConfigModelEdit::addStaticRoute()
{
    QFETCH(QString, place);
    QFETCH(bool, ms);
    QFETCH(QString, topParams);
    QFETCH(QString, targetParams);

    auto paramsOf = [](const DhcpdConfigStatement *node) {
        QStringList lines;
        for (const DhcpdConfigParam *param : static_cast<const DhcpdConfigDeclaration *>(node)->params())
            lines << param->words().join('|');
        return lines.join('\n');
    };
    DhcpdConfigModel model(Headers);
    model.parse(Fixture);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&model, &DhcpdConfigModel::modelReset);
    QSignalSpy inserted(&model, &DhcpdConfigModel::rowsInserted);
    QSignalSpy edited(&model, &DhcpdConfigModel::edited);
    DhcpdConfigStatement *target = model.statement(locate(model, place));
    QVERIFY(model.addStaticRoute({"24", "192,168,2,0", "192,168,1,1"}, ms, locate(model, place)));
    QCOMPARE(reset.count(), 0);
    // The definition and the value, each announced under its own parent.
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(model.statement(inserted.at(0).at(0).toModelIndex()), model.statement(locate(model, "top")));
    QCOMPARE(model.statement(inserted.at(1).at(0).toModelIndex()), target);
    QCOMPARE(edited.count(), 1);
    QVERIFY(model.isModified());
    QCOMPARE(paramsOf(model.statement(locate(model, "top"))), topParams);
    QCOMPARE(paramsOf(target), targetParams);
    // Read back from what a save writes, the definition has the very same words.
    DhcpdConfigModel reread(Headers);
    reread.parse(model.statement(QModelIndex())->serialize());
    const auto definitionOf = [&](const DhcpdConfigStatement *top) {
        const QStringList lines = paramsOf(top).split('\n');
        return lines.filter("|code|");
    };
    QCOMPARE(definitionOf(reread.statement(reread.index(0, 0))).size(), 1);
    QCOMPARE(definitionOf(reread.statement(reread.index(0, 0))), definitionOf(model.statement(locate(model, "top"))));
    // The definition is written before every block, so before its first use.
    const QString text = model.statement(QModelIndex())->serialize();
    const QString definition = ms ? QStringLiteral("option ms-classless-static-routes code 249")
                                  : QStringLiteral("option classless-static-routes code 121");
    QVERIFY(text.indexOf(definition) >= 0);
    QVERIFY(text.indexOf(definition) < text.indexOf("-static-routes 24, "));
    QCOMPARE(text.count(definition), 1);

    // A second route of the same kind elsewhere adds no second definition; the other kind does.
    QVERIFY(model.addStaticRoute({"16", "10,9,0,0", "10,0,0,1"}, ms, locate(model, "pc1")));
    QCOMPARE(model.statement(QModelIndex())->serialize().count(definition), 1);
    QVERIFY(model.addStaticRoute({"16", "10,9,0,0", "10,0,0,1"}, !ms, locate(model, "pc1")));
    const QString other = ms ? QStringLiteral("option classless-static-routes code 121")
                             : QStringLiteral("option ms-classless-static-routes code 249");
    QCOMPARE(model.statement(QModelIndex())->serialize().count(other), 1);
    QVERIFY(model.statement(QModelIndex())->serialize().startsWith("authoritative;\noption tftp-server-name"));
}

void TestDhcpdConfigModelEdit::addStaticRouteRejects_data()
{
    columns();
    QTest::newRow("in a param") << QStringList{"", "24", "1,0,0,0", "1,0,0,1"} << "routers"
                                << "Error adding static route. Can not add static rout to 'option'" << QStringList{}
                                << 0;
    QTest::newRow("empty route list") << QStringList{""} << "subnet"
                                      << "Error adding static route. Static route parametrs can not be empty."
                                      << QStringList{} << 0;
    QTest::newRow("in the invisible root")
        << QStringList{"", "24", "1,0,0,0", "1,0,0,1"} << "root"
        << "Error adding static route. Can not add static rout to 'Topology'" << QStringList{} << 0;
}

void TestDhcpdConfigModelEdit::addWithoutTopNode()
{
    // Without a readable configuration there is no "All network" node to reserve into.
    DhcpdConfigModel model(Headers);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QVERIFY(!model.addHost("pc", "00:11:22:33:44:55", "10.0.0.5", model.index(0, 0)));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QString("Error adding host. Can not add host to 'Topology'"));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.statement(QModelIndex())->serialize(), QString());
}

void TestDhcpdConfigModelEdit::defaultRange_data()
{
    QTest::addColumn<QString>("subnet");
    QTest::addColumn<QStringList>("range");

    QTest::newRow("/24") << "10.0.0.0/255.255.255.0" << QStringList{"10.0.0.1", "10.0.0.254"};
    QTest::newRow("/30") << "10.0.0.0/255.255.255.252" << QStringList{"10.0.0.1", "10.0.0.2"};
    QTest::newRow("/31") << "10.0.0.0/31" << QStringList{"10.0.0.1", "10.0.0.1"};
    QTest::newRow("/32") << "10.0.0.7/32" << QStringList{"10.0.0.8", "10.0.0.7"};
    QTest::newRow("host bits set") << "192.168.1.77/24" << QStringList{"192.168.1.1", "192.168.1.254"};
    QTest::newRow("/16") << "172.16.0.0/16" << QStringList{"172.16.0.1", "172.16.255.254"};
    QTest::newRow("invalid") << "10.0.0.0/33" << QStringList{"", ""};
    QTest::newRow("garbage") << "subnet" << QStringList{"", ""};
    QTest::newRow("IPv6") << "fe80::/64" << QStringList{"", ""};
}

void TestDhcpdConfigModelEdit::defaultRange()
{
    QFETCH(QString, subnet);
    QFETCH(QStringList, range);
    QCOMPARE(::defaultRange(subnet), range);
}

void TestDhcpdConfigModelEdit::serverAcceptsBuiltConfigurations_data()
{
    QTest::addColumn<QString>("scenario");
    for (const char *name :
         {"subnet with range and options", "shared network with two subnets", "hosts at the top and in a group",
          "static routes everywhere", "arbitrary statements", "edited values"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDhcpdConfigModelEdit::serverAcceptsBuiltConfigurations()
{
    QFETCH(QString, scenario);
    QVERIFY2(!ConfigTest::dhcpdProgram().isEmpty(), "dhcpd (Debian package isc-dhcp-server) is needed");

    DhcpdConfigModel model(Headers);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QVERIFY(buildScenario(model, scenario));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(model.rowCount(), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd.conf");
    QVERIFY(model.write(path));
    const QString verdict = ConfigTest::dhcpdVerdict(path);
    QVERIFY2(verdict.isEmpty(), qPrintable(model.statement(QModelIndex())->serialize() + "\n" + verdict));

    // What the window shows after saving is the re-read file; it must save the same way.
    model.reload(path);
    QTemporaryDir again;
    QVERIFY(model.write(again.filePath("dhcpd.conf")));
    QCOMPARE(TestFiles::readAll(again.filePath("dhcpd.conf")), TestFiles::readAll(path));
    QCOMPARE(ConfigTest::dhcpdVerdict(again.filePath("dhcpd.conf")), QString());
}

void TestDhcpdConfigModelEdit::testerOverEdits()
{
    DhcpdConfigModel model(Headers);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const char *scenario : {"subnet with range and options", "hosts at the top and in a group",
                                 "static routes everywhere", "edited values"}) {
        QVERIFY(buildScenario(model, QString::fromLatin1(scenario)));
        model.removeStatement(model.index(0, 0));
    }
    model.parse(Fixture);
    QVERIFY(model.setStatementWords(locate(model, "class"), {"pool"}));
    QVERIFY(model.setData(locate(model, "subnet", 1), "10.0.0.0/16"));
    QVERIFY(!model.addRange("1.1.1.1", "1.1.1.2", locate(model, "subnet")));
    model.removeStatement(locate(model, "pool"));
}

// Values the server would refuse in the file are refused by the operations.
void TestDhcpdConfigModelEdit::refusedBeforeTheServer_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("onHost");
    QTest::addColumn<QString>("message");

    QTest::newRow("IPv6 gateway") << "addRouters" << QStringList{"fe80::1"} << false
                                  << "Invalid one or more IP in list 'fe80::1'";
    QTest::newRow("IPv6 subnet") << "addSubnet" << QStringList{"fe80::", "64"} << false
                                 << "Error adding subnet. Invalid subnet 'fe80::/64'";
    QTest::newRow("IPv6 fixed address") << "addFixedAddress" << QStringList{"fe80::5"} << true
                                        << "Error adding fixed address. Invalid IP 'fe80::5'";
    QTest::newRow("MAC checked") << "addMacAddress" << QStringList{"zz"} << true << "Invalid MAC 'zz'";
    QTest::newRow("cleared MAC") << "addMacAddress" << QStringList{":::::"} << true << "Invalid MAC ':::::'";
    QTest::newRow("empty shared-network name") << "addSharedNetwork" << QStringList{""} << false
                                               << "Error adding shared-network. Shared-network name can not be empty.";
    QTest::newRow("shared-network name with a blank")
        << "addSharedNetwork" << QStringList{"my net"} << false << "Error adding shared-network. Invalid name 'my net'";
    QTest::newRow("lease time with a sign")
        << "addDefaultLeaseTime" << QStringList{"+600"} << false << "Invalid time in seconds '+600'";
}

void TestDhcpdConfigModelEdit::refusedBeforeTheServer()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, args);
    QFETCH(bool, onHost);
    QFETCH(QString, message);

    DhcpdConfigModel model(Headers);
    model.parse("host pc { fixed-address 10.0.0.5; }");
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QModelIndex target = model.index(0, 0);
    if (onHost)
        target = model.index(0, 0, target);
    QVERIFY(!runOperation(model, operation, args, target));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), message);
    QCOMPARE(model.statement(QModelIndex())->serialize(), QString("host pc { fixed-address 10.0.0.5; }"));
}

// Steps "operation|place|arg|arg…" run one after the other on a small
// configuration; some are refused, and whatever the tree holds afterwards
// must be a file the server accepts.
void TestDhcpdConfigModelEdit::hostileSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("refused");

    QTest::newRow("duplicate hosts") << QStringList{"addHost|top|pc|00:11:22:33:44:55|10.5.0.10",
                                                    "addHost|top|pc|00:11:22:33:44:56|10.5.0.11",
                                                    "addHost|group|pc|00:11:22:33:44:57|10.5.0.12",
                                                    "addHost|top|PC|00:11:22:33:44:58|10.5.0.13"}
                                     << 2;
    QTest::newRow("rename onto another host")
        << QStringList{"addHost|top|a|00:11:22:33:44:55|10.5.0.10", "addHost|top|b|00:11:22:33:44:56|10.5.0.11",
                       "setData|lasthost|a"}
        << 1;
    QTest::newRow("names a client chose") << QStringList{"addHost|top|lab-pc;}|00:11:22:33:44:55|10.5.0.10",
                                                         "addHost|top|lab#1|00:11:22:33:44:56|10.5.0.11",
                                                         "addHost|top|evil;}{#x y.lan|00:11:22:33:44:57|10.5.0.12",
                                                         "addHost|top|Johns iPhone|00:11:22:33:44:58|10.5.0.13",
                                                         "addHost|top|_x|00:11:22:33:44:59|10.5.0.14",
                                                         "addHost|top|a..b|00:11:22:33:44:5a|10.5.0.15",
                                                         "addHost|top|Johns-iPhone|00:11:22:33:44:58|10.5.0.13",
                                                         "setData|lasthost|x'y"}
                                          << 7;
    QTest::newRow("partial and odd MACs") << QStringList{"addHost|top|m1|aa:bb:cc:::|10.5.0.10",
                                                         "addHost|top|m2|:::::|10.5.0.11",
                                                         "addHost|top|m3|aa-bb-cc-dd-ee-ff|10.5.0.12",
                                                         "addHost|top|m4|aabb.ccdd.eeff|10.5.0.13",
                                                         "addHost|top|m5||10.5.0.14",
                                                         "addMacAddress|lasthost|:::::",
                                                         "addMacAddress|lasthost|0:1:2:3:4:5",
                                                         "setData|lastmac|:::::"}
                                          << 6;
    QTest::newRow("short and odd addresses") << QStringList{"addHost|top|s1||192.168.1",
                                                            "addHost|top|s2||10.0.0.010",
                                                            "addHost|top|s3||fe80::1",
                                                            "addHost|top|s4||10.5.0.20",
                                                            "addFixedAddress|lasthost|10.1",
                                                            "setData|lastfixed|1.2.3.4.5",
                                                            "addRouters|subnet|10.5.0.1,192.168.1",
                                                            "addDns|subnet|10.5.0.2, fe80::2",
                                                            "addNtp|subnet|10.5.0.3,",
                                                            "addSubnet|top|10.6.0|24",
                                                            "addSubnet|top|fe80::|64",
                                                            "addRange|subnet|10.5.0.050|10.5.0.60"}
                                             << 11;
    QTest::newRow("subnet edits") << QStringList{"setData|subnet|10.7.0.0/24", "setData|subnet|10.5.0.0/28",
                                                 "setData|subnet|10.5.0.0/16", "setData|range|10.5.1.1 10.5.1.9",
                                                 "setData|subnet|10.5.1.0/24"}
                                  << 2;
    QTest::newRow("shared networks and lease times") << QStringList{
        "addSharedNetwork|top|",          "addSharedNetwork|top|my net",     "addSharedNetwork|top|\"my net\"",
        "addSubnet|lasthost|10.8.0.0|24", "addDefaultLeaseTime|subnet|+600", "addMaxLeaseTime|subnet|31536000",
        "addDefaultLeaseTime|subnet|0"} << 4;
    QTest::newRow("static routes twice on one scope")
        << QStringList{"addStaticRoute|subnet|24|192,168,2|10,5,0,1", "addStaticRoute|subnet|16|10,9|10,5,0,1",
                       "addStaticRoute|subnet|0|10,5,0,254"}
        << 0;
}

void TestDhcpdConfigModelEdit::hostileSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(int, refused);
    QVERIFY2(!ConfigTest::dhcpdProgram().isEmpty(), "dhcpd (Debian package isc-dhcp-server) is needed");

    DhcpdConfigModel model(Headers);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.parse("subnet 10.5.0.0 netmask 255.255.255.0 { range 10.5.0.100 10.5.0.200; }\ngroup { }\n");
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QSignalSpy edited(&model, &DhcpdConfigModel::edited);
    auto lastHost = [&model] {
        const QModelIndex top = model.index(0, 0);
        return model.index(model.rowCount(top) - 1, 0, top);
    };
    auto place = [&](const QString &name) {
        const QModelIndex top = model.index(0, 0);
        if (name == "top")
            return top;
        auto firstOf = [&](bool (DhcpdConfigStatement::*kind)() const) {
            for (int row = 0; row < model.rowCount(top); ++row) {
                if ((model.statement(model.index(row, 0, top))->*kind)())
                    return model.index(row, 0, top);
            }
            return QModelIndex();
        };
        const QModelIndex subnet = firstOf(&DhcpdConfigStatement::isSubnet);
        if (name == "subnet")
            return subnet;
        if (name == "range")
            return model.index(model.rowCount(subnet) - 1, 0, subnet);
        if (name == "group")
            return firstOf(&DhcpdConfigStatement::isGroup);
        const QModelIndex host = lastHost();
        if (name == "lastmac")
            return model.index(0, 0, host);
        if (name == "lastfixed")
            return model.index(model.rowCount(host) - 1, 0, host);
        return host;
    };
    int failures = 0;
    for (const QString &step : steps) {
        const QStringList parts = step.split('|');
        const QString operation = parts.at(0);
        QStringList args = parts.mid(2);
        if (operation == "addStaticRoute")
            args.prepend(QString());
        const int errorsBefore = errors.count();
        const int editsBefore = edited.count();
        const bool done = runOperation(model, operation, args, place(parts.at(1)));
        // A refusal says why, once, and changes nothing; a success is one edit.
        QCOMPARE(errors.count() - errorsBefore, done ? 0 : 1);
        QCOMPARE(edited.count() - editsBefore, done ? 1 : 0);
        failures += done ? 0 : 1;
    }
    QCOMPARE(failures, refused);

    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd.conf");
    QVERIFY(model.write(path));
    const QString verdict = ConfigTest::dhcpdVerdict(path);
    QVERIFY2(verdict.isEmpty(), qPrintable(model.statement(QModelIndex())->serialize() + "\n" + verdict));
}

// Every host name a client sent in the real lease file becomes, cleaned, a
// reservation the server accepts.
void TestDhcpdConfigModelEdit::reservationsFromClientNames()
{
    QVERIFY2(!ConfigTest::dhcpdProgram().isEmpty(), "dhcpd (Debian package isc-dhcp-server) is needed");
    const QString leases =
        QString::fromUtf8(TestFiles::readAll(TestFiles::dataPath("leases/dhcpd.leases.client-names")));
    const QRegularExpression hostname("client-hostname \"([^\"]*)\";");
    DhcpdConfigModel model(Headers);
    model.parse(QString());
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QSet<QString> names;
    int octet = 10;
    for (auto it = hostname.globalMatch(leases); it.hasNext();) {
        const QString sent = it.next().captured(1);
        const QString name = ConfigText::cleanedHostName(sent);
        QVERIFY2(ConfigText::isHostName(name), qPrintable(sent));
        if (names.contains(name))
            continue;
        names.insert(name);
        QVERIFY2(model.addHost(name, "00:11:22:33:44:55", QString("10.5.0.%1").arg(octet++), model.index(0, 0)),
                 qPrintable(sent));
    }
    QVERIFY(names.size() >= 4);
    QCOMPARE(errors.count(), 0);
    QTemporaryDir dir;
    QVERIFY(model.write(dir.filePath("dhcpd.conf")));
    const QString verdict = ConfigTest::dhcpdVerdict(dir.filePath("dhcpd.conf"));
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
}

QTEST_GUILESS_MAIN(TestDhcpdConfigModelEdit)
#include "tst_dhcpdconfigmodeledit.moc"
