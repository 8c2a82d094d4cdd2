#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Running the real peers (dhcpd, dhclient, kea-dhcp4, ip) from a test.
namespace PeerProcess {

// Absolute path of a program in the system's directories; empty when missing.
QString program(const QString &name);

struct Result
{
    bool started = false;
    int exitCode = -1; // -1 also for a crash or a time-out
    QByteArray output; // standard output and error
};

// Runs `name` to its end; `environment` entries are "NAME=value" added to the test's own.
Result run(const QString &name, const QStringList &arguments, const QStringList &environment = QStringList(),
           int timeout = 60000);
// Runs `name` and tells whether it exited 0; its output is a warning when not.
bool succeeds(const QString &name, const QStringList &arguments);

// Starts a helper that is killed when the test dies, output merged.
void startKept(QProcess &process, const QString &name, const QStringList &arguments,
               const QStringList &environment = QStringList());
// Terminates, then kills, a helper still running.
void stop(QProcess &process);

// Waits, with the event loop running, until `process` has written `marker` or
// ended, `timeout` at the most; what it wrote is added to `log`. True when the
// marker came and the process still runs.
bool waitForOutput(QProcess &process, const QByteArray &marker, QByteArray *log, int timeout = 20000);

} // namespace PeerProcess

// A client's network namespace joined to the test's own (which ctest makes
// private) by a veth pair: the server end stays here with an address, the
// client end goes to the client's namespace.
class PeerNetwork
{
public:
    PeerNetwork() = default;
    ~PeerNetwork();
    PeerNetwork(const PeerNetwork &) = delete;
    PeerNetwork &operator=(const PeerNetwork &) = delete;

    // False, with the reason in errorText(), when the test's namespace is not
    // private or a step fails. `clientMac` may be empty for the kernel's choice.
    bool setUp(const QString &serverLink, const QString &serverAddress, const QString &clientLink,
               const QString &clientMac = QString());
    // setUp() with IPv6 on both ends (and loopback) and its addresses usable
    // at once: no duplicate detection on a link that only the peers share.
    bool setUpIpv6(const QString &serverLink, const QString &serverAddress, const QString &clientLink);
    QString errorText() const { return error; }
    // The nsenter option that enters the client's namespace.
    QString clientNamespace() const { return namespaceOption; }

    // Starts dhcpd in the foreground on the server end; true once it serves.
    // What it wrote meanwhile is added to `log`.
    bool startServer(QProcess &server, const QString &config, const QString &leases, const QString &pidFile,
                     QByteArray *log) const;
    // Starts dhclient in the client's namespace, in the foreground, for one
    // lease on the client end.
    void startClient(QProcess &client, const QString &config, const QString &script, const QString &leases,
                     const QString &pidFile) const;

private:
    bool fail(const QString &reason);

    // Keeps the client's namespace alive; it ends when its input closes.
    QProcess holder;
    QString namespaceOption;
    QString serverLink;
    QString clientLink;
    QString error;
};
