#pragma once

#include "paths/paths.h"
#include "process/externalcommand.h"
#include "service/defaultsfile.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

// Watches, starts, stops and restarts the isc-dhcp-server service through
// systemctl, and keeps the interfaces the server listens on (the INTERFACESv4
// and INTERFACESv6 lines of its defaults file).
//
// The service state is found asynchronously; the window never waits for
// systemctl. What the state means:
//   ServerBusy     a status check or a command is under way
//   ServerRunning  the last check saw "Active: active (running)"; the unit's
//                  processes tell which of the IPv4 and the DHCPv6 server
//                  the init script started run
//   ServerStopped  the last check saw "Active: inactive (dead)"
//   ServerFailed   the last check saw "Active: failed": stopped, and the log says why
//   ServerUnknown  the last check gave nothing that could be read (systemctl
//                  missing, not answering, without systemd, other wording);
//                  an error said why, and any command may be tried again
//
// One step runs at a time (`step`): a status check or a command. A request
// (start, stop, restart) is the `operation` carried out in three steps:
// check, then the command unless the check makes it needless, then a check
// whose answer becomes the state.
//   request while nothing runs        -> ServerBusy, check
//   request while a plain check runs  -> kept, carried out on that check's answer
//   request while an operation runs   -> refused: "Some operation with DHCP-server already executes"
//   checkRunning() while a step runs  -> nothing more, the answer is coming
// A start or restart asks the start check (setStartCheck) between the first
// check and the command; meanwhile nothing else runs.
// A service that is changing (activating, deactivating, reloading) is asked
// again every `retryInterval` ms, up to `retryLimit` times, before its state
// counts as unknown.
class DhcpServerManager : public QObject
{
    Q_OBJECT

public:
    enum ServerStates {
        ServerBusy = 0,
        ServerRunning = 1,
        ServerStopped = 2,
        ServerUnknown = 3,
        ServerFailed = 4,
    };
    Q_ENUM(ServerStates)

    explicit DhcpServerManager(QObject *parent = nullptr);
    ~DhcpServerManager() override;

    QString serverStateText() const;
    bool isRunning() const;
    ServerStates serverState() const { return state; }

    QMap<QString, bool> interfaces() const;
    void setInterfaces(const QMap<QString, bool> &selection, const QString &fileName = Dhcp::DefaultsFile);
    // The DHCPv6 server's interfaces, INTERFACESv6, by the same rules.
    QMap<QString, bool> interfaces6() const { return interface6Map; }
    void setInterfaces6(const QMap<QString, bool> &selection, const QString &fileName = Dhcp::DefaultsFile);
    void readInterfaces(const QString &fileName = Dhcp::DefaultsFile);
    // Where a write keeps the version it replaces (none when empty).
    void setBackupDirectory(const QString &directory) { backupDirectory = directory; }

    // How long a status check may take before its state counts as unknown.
    int statusTimeout() const { return statusWait; }
    void setStatusTimeout(int msecs) { statusWait = msecs; }
    // How a changing service is asked again.
    void setStatusRetry(int intervalMsecs, int limit);
    // Asked right before a start or restart is sent; it answers through
    // `proceed`, at once or later, while the state stays busy. false sends
    // nothing and leaves the state as the check found it (the caller says why).
    using StartCheck = std::function<void(const std::function<void(bool)> &proceed)>;
    void setStartCheck(const StartCheck &check) { startCheckHook = check; }

signals:
    void information(const QString &message);
    void error(const QString &message);
    // A start, stop or restart failed; `log` holds the last lines of the
    // server's journal (empty when there is no journalctl).
    void operationFailed(const QString &message, const QString &log);
    void serverStateChanged(DhcpServerManager::ServerStates state);
    void interfacesChanged(const QString &fileName);

public slots:
    void runServer();
    void stopServer();
    void restartServer();
    void checkRunning();

private slots:
    void writeDHCPServerConfig(const QString &fn);
    void writeDHCPServerConfig();

private:
    enum class Step { None, Checking, CheckingFile, Commanding };
    // The servers the init script starts, as flags.
    enum Server { Dhcpv4 = 1, Dhcpv6 = 2 };
    enum class Operation { None, Start, Stop, Restart };
    // What one status check saw.
    enum class Answer { Running, Stopped, Failed, Changing, Unknown };

    void setServerState(ServerStates newState);
    void request(Operation wanted);
    void startCheck();
    void handleStatus(const ExternalCommand::Result &result);
    void continueOperation(Answer answer, const QString &problem);
    void sendCommand(const QString &verb);
    void handleCommand(const ExternalCommand::Result &result);
    void reportFailure(const QString &message);
    void finish(ServerStates newState);
    static ServerStates stateOf(Answer answer);
    // The servers among the processes `status` lists below "CGroup:".
    static int runningServers(const QString &status);
    // The servers the init script starts with the files as they are now.
    static int startedServers();
    ExternalCommand *startSystemCtl(const QString &verb, int timeout);
    void enumerateInterfaces();
    void readDHCPServerConfig(const QString &fileName);
    // Whether `selection` may be written to the file's assignment; false
    // after an error saying why.
    bool isWritable(const QMap<QString, bool> &selection, const DefaultsFile &file, const QString &variable,
                    const QString &fileName);
    static QStringList selectedNames(const QMap<QString, bool> &selection);

    ServerStates state = ServerBusy;
    int expectedServers = Dhcpv4;
    int seenServers = Dhcpv4;
    Step step = Step::None;
    Operation operation = Operation::None;
    bool commandSent = false;
    // The state the check before the command found; it still holds when the
    // command could not even be started.
    ServerStates stateBeforeCommand = ServerBusy;
    ExternalCommand *current = nullptr;
    QTimer *retryTimer = nullptr;
    int retries = 0;
    int retryLimit = 10;
    int statusWait = 10000;
    DefaultsFile defaults;
    QMap<QString, bool> interfaceMap;
    DefaultsFile defaults6{InterfacesAssignment::Ipv6Variable};
    QMap<QString, bool> interface6Map;
    QString backupDirectory;
    StartCheck startCheckHook;

    // How long start, stop and restart may take.
    static constexpr int CommandWait = 180000; // ms
};
