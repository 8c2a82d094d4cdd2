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
    QString errorText() const { return error; }
    // The nsenter option that enters the client's namespace.
    QString clientNamespace() const { return namespaceOption; }

private:
    bool fail(const QString &reason);

    // Keeps the client's namespace alive; it ends when its input closes.
    QProcess holder;
    QString namespaceOption;
    QString error;
};
