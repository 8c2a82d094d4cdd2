// The move as clients see it: a real dhcpd hands a real dhclient an address,
// then a real kea-dhcp4 started with the export must hand it the same one.
// The server runs in this test's network namespace, the client in another
// one, linked by a veth pair.
#include "kea/keaexport.h"
#include "peerprocess.h"
#include "testfiles.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace PeerProcess;

// The tests share one network but have a temporary directory each. Within a test,
// addressFromDhcpd() must run first, because it writes the dhcpd.conf that addressFromKea()
// exports from the same directory. Both get the client's answer through obtainAddress(), and all
// three append to one log, which is shown when a check fails.
class TestKeaPeer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reservationKeepsItsAddress();
    void leaseKeepsItsAddress();
    void bootLogicAnswersAlike_data();
    void bootLogicAnswersAlike();

private:
    // What dhclient got: address, boot file and next server, or nothing.
    struct Answer
    {
        // The address comes from dhclient's lease file, the other two fields from what its script
        // recorded.
        QString address;
        QString filename;
        QString nextServer;
    };
    // The address dhclient got, from its lease file; empty when it got none.
    // `clientConfig` is added to its dhclient.conf.
    QString obtainAddress(const QString &dir, const QString &name, QByteArray *log,
                          const QByteArray &clientConfig = QByteArray(), Answer *answer = nullptr);
    QString addressFromDhcpd(const QString &dir, const QByteArray &config, const QByteArray &leases, QByteArray *log,
                             const QByteArray &clientConfig = QByteArray(), Answer *answer = nullptr);
    // The caller sets the exporter's leasesFile beforehand; the other paths are set here. The
    // exporter is passed by reference so that the caller can read its lease count, notes and
    // output paths afterwards.
    QString addressFromKea(const QString &dir, KeaExport &exporter, QByteArray *log,
                           const QByteArray &clientConfig = QByteArray(), Answer *answer = nullptr);

    // Set up once in initTestCase() and used by each test after it.
    PeerNetwork network;
};

namespace {

const QString ServerLink = QStringLiteral("kpsrv");
const QString ClientLink = QStringLiteral("kpcli");
// The reservation and the lease in the tests name this same address, which is how the servers
// recognise the client.
const char ClientMac[] = "02:00:5e:79:00:01";

// Kea's pid and lock files go to `dir`, not to /run/kea.
QStringList keaEnvironment(const QString &dir)
{
    return {QStringLiteral("KEA_PIDFILE_DIR=") + dir, QStringLiteral("KEA_LOCKFILE_DIR=") + dir};
}

} // namespace

// When this function fails, Qt Test runs none of the tests, so a missing program or a network that
// cannot be set up is reported once, with its name or error text.
void TestKeaPeer::initTestCase()
{
    for (const char *name : {"dhcpd", "dhclient", "kea-dhcp4", "ip", "unshare", "nsenter", "setpriv"})
        QVERIFY2(!program(QLatin1String(name)).isEmpty(), name);
    QVERIFY2(network.setUp(ServerLink, QStringLiteral("10.79.0.1/24"), ClientLink, QLatin1String(ClientMac)),
             qPrintable(network.errorText()));
}

// Runs dhclient until its lease file shows an address, it exits or 40 seconds pass, then stops it.
// `name` goes into the file names, which keeps the dhcpd and Kea runs in one directory apart. A
// null `answer` means that only the address is wanted.
QString TestKeaPeer::obtainAddress(const QString &dir, const QString &name, QByteArray *log,
                                   const QByteArray &clientConfig, Answer *answer)
{
    // A fresh lease file: the client asks for no address it knew before.
    const QString leases = dir + QLatin1Char('/') + name + QLatin1String(".leases");
    QFile::remove(leases);
    // A configuration that mentions a timeout is used as it stands, such as the 8 seconds of the
    // denied client. Others get 30, which is less than the 40 seconds the loop below waits.
    TestFiles::writeAll(dir + QLatin1String("/dhclient.conf"),
                        clientConfig.contains("timeout") ? clientConfig : "timeout 30;\n" + clientConfig);
    // dhclient hands its script the fields of the answer it is bound with.
    const QString bound = dir + QLatin1Char('/') + name + QLatin1String(".bound");
    const QString script = dir + QLatin1String("/record.sh");
    // The file's existence later signals that the script has run, so one from an earlier run must
    // not remain.
    QFile::remove(bound);
    // Only the BOUND call writes the file. For other reasons the test in brackets fails, and exit
    // 0 keeps that from becoming the script's own status.
    TestFiles::writeAll(script,
                        "#!/bin/sh\n[ \"$reason\" = BOUND ] && printf '%s\\n%s\\n' \"$new_filename\" "
                        "\"$new_next_server\" > "
                            + bound.toLocal8Bit() + "\nexit 0\n");
    // dhclient executes the script itself, so its owner needs the execute permission.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess client;
    // Either script leaves the network interface alone: `true` does nothing, and record.sh only
    // writes its file.
    network.startClient(client, dir + QLatin1String("/dhclient.conf"),
                        answer ? script : program(QStringLiteral("true")), leases,
                        dir + QLatin1Char('/') + name + QLatin1String(".pid"));
    static const QRegularExpression fixed(QStringLiteral("fixed-address ([0-9.]+);"));
    QRegularExpressionMatch match;
    QElapsedTimer timer;
    timer.start();
    // The lease file is read anew on each turn. A client that gives up ends the loop early, with
    // no match.
    while (timer.elapsed() < 40000 && client.state() != QProcess::NotRunning) {
        match = fixed.match(QString::fromLatin1(TestFiles::readAll(leases)));
        if (match.hasMatch())
            break;
        // Serves as the pause between two reads, at most 200 ms and shorter when dhclient prints
        // something.
        client.waitForReadyRead(200);
    }
    // The script runs before dhclient writes its lease file.
    for (int i = 0; answer && match.hasMatch() && i < 50 && !QFile::exists(bound); ++i)
        QTest::qWait(100);
    // Stopped before its output is read, so the log also holds its last lines.
    stop(client);
    *log += client.readAll();
    if (answer) {
        // The script writes one line for the boot file and one for the next server. An empty text
        // splits into a single empty part, and value() gives an empty array for the missing second
        // one.
        const QList<QByteArray> fields = TestFiles::readAll(bound).split('\n');
        *answer = {match.captured(1), QString::fromLatin1(fields.value(0)), QString::fromLatin1(fields.value(1))};
    }
    // Without a match, captured(1) is an empty string, which callers take as no address.
    return match.captured(1);
}

// Leaves dhcpd.conf and dhcpd.leases in `dir` for the export that follows. An empty result means
// either that the server did not start or that the client got no address; the log tells which.
QString TestKeaPeer::addressFromDhcpd(const QString &dir, const QByteArray &config, const QByteArray &leases,
                                      QByteArray *log, const QByteArray &clientConfig, Answer *answer)
{
    const QString conf = dir + QLatin1String("/dhcpd.conf");
    TestFiles::writeAll(conf, config);
    // dhcpd needs an existing lease file to start, so even an empty one is written. The server
    // adds its own entries to it while it runs.
    TestFiles::writeAll(dir + QLatin1String("/dhcpd.leases"), leases);
    QProcess server;
    if (!network.startServer(server, conf, dir + QLatin1String("/dhcpd.leases"), dir + QLatin1String("/dhcpd.pid"),
                             log))
        return QString();
    const QString address = obtainAddress(dir, QStringLiteral("dhcpd-client"), log, clientConfig, answer);
    // The server must be gone before Kea starts on the same link, or both could answer the client.
    stop(server);
    *log += server.readAll();
    return address;
}

// Exports the configuration in `dir`, starts kea-dhcp4 on the result and asks it for an address.
// An empty result can also mean a failed export or start, with the reason in the log.
QString TestKeaPeer::addressFromKea(const QString &dir, KeaExport &exporter, QByteArray *log,
                                    const QByteArray &clientConfig, Answer *answer)
{
    // The interface to serve is named in this defaults file, not in dhcpd.conf.
    TestFiles::writeAll(dir + QLatin1String("/isc-dhcp-server"), "INTERFACESv4=\"" + ServerLink.toLatin1() + "\"\n");
    exporter.configFile = dir + QLatin1String("/dhcpd.conf");
    exporter.defaultsFile = dir + QLatin1String("/isc-dhcp-server");
    exporter.output = dir + QLatin1String("/kea-dhcp4.conf");
    // Kea's lease file goes to the directory too.
    exporter.leasesOutput = dir + QLatin1String("/kea-leases4.csv");
    const KeaExport::Result result = exporter.run();
    // Only a failed export ends here. With any other result Kea is started, and the caller judges
    // the exporter's notes and counts.
    if (result == KeaExport::Failed) {
        *log += exporter.errorText().toLocal8Bit();
        return QString();
    }
    QProcess server;
    startKept(server, QStringLiteral("kea-dhcp4"), {"-c", exporter.output}, keaEnvironment(dir));
    // The client starts only after Kea reports that it is running, so its first request is not
    // lost.
    if (!waitForOutput(server, "DHCP4_STARTED", log))
        return QString();
    const QString address = obtainAddress(dir, QStringLiteral("kea-client"), log, clientConfig, answer);
    stop(server);
    *log += server.readAll();
    return address;
}

void TestKeaPeer::reservationKeepsItsAddress()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray config = "default-lease-time 600;\nmax-lease-time 600;\n"
                              "subnet 10.79.0.0 netmask 255.255.255.0 {\n  range 10.79.0.100 10.79.0.110;\n}\n"
                              "host client {\n  hardware ethernet "
        + QByteArray(ClientMac) + ";\n  fixed-address 10.79.0.50;\n}\n";
    QByteArray log;
    const QString underDhcpd = addressFromDhcpd(dir.path(), config, QByteArray(), &log);
    QVERIFY2(underDhcpd == QLatin1String("10.79.0.50"), log.constData());

    // No lease to carry: the reservation alone must give the address.
    KeaExport exporter;
    // An empty file of its own, instead of the dhcpd.leases that the server has just used.
    exporter.leasesFile = dir.filePath(QStringLiteral("none.leases"));
    QVERIFY(TestFiles::writeAll(exporter.leasesFile, QByteArray()));
    const QString underKea = addressFromKea(dir.path(), exporter, &log);
    QCOMPARE(exporter.leaseCount(), 0);
    // The exported configuration is added to the log, so a failure shows what Kea was given.
    QVERIFY2(underKea == underDhcpd, QByteArray(log + TestFiles::readAll(exporter.output)).constData());
}

void TestKeaPeer::leaseKeepsItsAddress()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray config = "default-lease-time 600;\nmax-lease-time 600;\n"
                              "subnet 10.79.0.0 netmask 255.255.255.0 {\n  range 10.79.0.100 10.79.0.120;\n}\n";
    // The client holds a lease in the middle of the range; Kea, which hands
    // out a pool from its start, can only give it that address from the lease.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Qt counts Monday as 1 and Sunday as 7, while a dhcpd lease file counts Sunday as 0; the
    // remainder turns 7 into 0 and keeps the rest. The times must be in UTC, as dhcpd reads them.
    auto when = [](const QDateTime &time) -> QByteArray {
        return QByteArray::number(time.date().dayOfWeek() % 7) + ' '
            + time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toLatin1();
    };
    // Started 60 seconds ago and ending in 540, the lease spans the 600 seconds of the
    // configuration and is still active when both servers run.
    const QByteArray leases = "lease 10.79.0.117 {\n  starts " + when(now.addSecs(-60)) + ";\n  ends "
        + when(now.addSecs(540)) + ";\n  binding state active;\n  next binding state free;\n" + "  hardware ethernet "
        + QByteArray(ClientMac) + ";\n}\n";
    QByteArray log;
    const QString underDhcpd = addressFromDhcpd(dir.path(), config, leases, &log);
    QVERIFY2(underDhcpd == QLatin1String("10.79.0.117"), log.constData());

    KeaExport exporter;
    // This is the file dhcpd has just worked with, so the export reads what the server left there,
    // not merely the text written above.
    exporter.leasesFile = dir.filePath(QStringLiteral("dhcpd.leases"));
    const QString underKea = addressFromKea(dir.path(), exporter, &log);
    // dhcpd appends a block whenever a lease changes, so the file may hold several for this
    // address; they must count as one lease.
    QCOMPARE(exporter.leaseCount(), 1);
    QVERIFY2(underKea == underDhcpd, QByteArray(log + TestFiles::readAll(exporter.leasesOutput)).constData());
}

void TestKeaPeer::bootLogicAnswersAlike_data()
{
    QTest::addColumn<QByteArray>("client"); // what dhclient sends
    QTest::addColumn<QString>("address"); // empty: no answer
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("nextServer");

    // dhclient can send the option by name only after this declaration. The server's configuration
    // declares it in the same way.
    const QByteArray arch = "option arch code 93 = unsigned integer 16;\n";
    // Arch 7 travels as two bytes, which matches 00:07 in the subnet's second branch. The vendor
    // class starts with PXEClient, so the class adds the next server.
    QTest::newRow("UEFI PXE client") << arch
            + "send vendor-class-identifier \"PXEClient:Arch:00007:UNDI:003016\";\n"
              "send arch 7;\n"
                                     << "10.79.0.100"
                                     << "efi64/syshost.efi"
                                     << "10.79.0.1";
    // Arch 0 is not 00:07 but the option exists, so the last branch gives the boot file.
    QTest::newRow("BIOS PXE client") << arch
            + "send vendor-class-identifier \"PXEClient:Arch:00000:UNDI:002001\";\n"
              "send arch 0;\n"
                                     << "10.79.0.100"
                                     << "pxelinux.0"
                                     << "10.79.0.1";
    // Arch 7 would also match the second branch. No vendor class is sent, so the client is not in
    // the pxe class and its next server stays 0.0.0.0.
    QTest::newRow("iPXE client: the first branch wins over its architecture")
        << arch + "send user-class \"iPXE\";\nsend arch 7;\n"
        << "10.79.0.100"
        << "http://10.79.0.1/boot.ipxe"
        << "0.0.0.0";
    // The only pool denies this class, so no address is left to offer. The short timeout keeps the
    // row from waiting the usual 30 seconds.
    QTest::newRow("client of a denied class")
        << QByteArray("timeout 8;\nsend vendor-class-identifier \"guest\";\n") << ""
        << ""
        << "";
}

// PXE boot logic as provisioning networks write it: the boot file by
// architecture in the subnet, the TFTP server from a class, a pool that
// denies a class. Kea started with the export must answer each client as
// dhcpd does.
void TestKeaPeer::bootLogicAnswersAlike()
{
    QFETCH(QByteArray, client);
    QFETCH(QString, address);
    QFETCH(QString, filename);
    QFETCH(QString, nextServer);

    // A new directory for each row, so no lease from an earlier client affects the address.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray config =
        "default-lease-time 600;\nmax-lease-time 600;\noption arch code 93 = unsigned integer 16;\n"
        "class \"pxe\" {\n  match if substring (option vendor-class-identifier, 0, 9) = \"PXEClient\";\n"
        "  next-server 10.79.0.1;\n}\n"
        "class \"guests\" {\n  match if option vendor-class-identifier = \"guest\";\n}\n"
        "subnet 10.79.0.0 netmask 255.255.255.0 {\n"
        "  if exists user-class and option user-class = \"iPXE\" {\n    filename \"http://10.79.0.1/boot.ipxe\";\n"
        "  } elsif option arch = 00:07 {\n    filename \"efi64/syshost.efi\";\n"
        "  } elsif exists arch {\n    filename \"pxelinux.0\";\n  }\n"
        "  pool {\n    deny members of \"guests\";\n    range 10.79.0.100 10.79.0.110;\n  }\n}\n";
    QByteArray log;
    Answer dhcpd;
    addressFromDhcpd(dir.path(), config, QByteArray(), &log, client, &dhcpd);
    // dhcpd's answer is checked against the table first; only then can it serve as the measure for
    // Kea's.
    QVERIFY2(dhcpd.address == address, log.constData());
    QCOMPARE(dhcpd.filename, filename);
    QCOMPARE(dhcpd.nextServer, nextServer);

    KeaExport exporter;
    exporter.leasesFile = dir.filePath(QStringLiteral("none.leases"));
    QVERIFY(TestFiles::writeAll(exporter.leasesFile, QByteArray()));
    Answer kea;
    addressFromKea(dir.path(), exporter, &log, client, &kea);
    const QByteArray context = log + TestFiles::readAll(exporter.output);
    // The export must carry this whole configuration without a note. value(0) copes with an empty
    // list, since the message may be built even when the check passes.
    QVERIFY2(exporter.notes().isEmpty(), qPrintable(exporter.notes().value(0).text()));
    QVERIFY2(kea.address == dhcpd.address, context.constData());
    QVERIFY2(kea.filename == dhcpd.filename, context.constData());
    QVERIFY2(kea.nextServer == dhcpd.nextServer, context.constData());
}

// Runs without a display; the application object is still there for the event loop that qWait()
// uses.
QTEST_GUILESS_MAIN(TestKeaPeer)
#include "tst_keapeer.moc"
