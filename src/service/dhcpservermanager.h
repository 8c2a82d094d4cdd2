#pragma once

#include "globals.h"

#include <QMap>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Watches, starts, stops and restarts the isc-dhcp-server service through
// systemctl, and keeps the interfaces the server listens on (the INTERFACESv4
// line of its defaults file).
class DhcpServerManager : public QObject
{
    Q_OBJECT

public:
    enum ServerStates {
        ServerBusy = 0,
        ServerRunning = 1,
        ServerStopped = 2,
    };
    Q_ENUM(ServerStates)

    explicit DhcpServerManager(QObject *parent = nullptr);

    QString serverStateText() const;
    bool isRunning() const;

    QMap<QString, bool> interfaces() const;
    void setInterfaces(const QMap<QString, bool> &selection,
                       const QString &fileName = Dhcp::DefaultsFile);
    void readInterfaces(const QString &fileName = Dhcp::DefaultsFile);
    // Where a write keeps the version it replaces (none when empty).
    void setBackupDirectory(const QString &directory) { backupDirectory = directory; }

    // How long the synchronous status check waits for systemctl.
    int statusTimeout() const;
    void setStatusTimeout(int msecs);

signals:
    void information(const QString &message);
    void error(const QString &message);
    void serverStateChanged(DhcpServerManager::ServerStates state);
    void interfacesChanged(const QString &fileName);

public slots:
    void runServer();
    void stopServer();
    void restartServer();
    void checkRunning();

private slots:
    void handleProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void writeDHCPServerConfig(const QString &fn);
    void writeDHCPServerConfig();

private:
    void setServerState(ServerStates newState);
    bool refuseWhileBusy();
    void startOperation(const QString &command);
    void disconnectOperation();
    void handleProcessError(QProcess::ProcessError processError);
    void recoverFromFailedStart(const QString &reason);
    void enumerateInterfaces();
    void readDHCPServerConfig(const QString &fileName);
    QString interfacesLine() const;

    QProcess *process = nullptr;
    ServerStates state = ServerBusy;
    // The state an operation started from, for when its command never ran.
    ServerStates stateBeforeOperation = ServerBusy;
    QStringList configLines;
    QMap<QString, bool> interfaceMap;
    int statusWait = 10000;
    QString backupDirectory;
};
