#include "dhcpservermanager.h"

#include "safefilewriter.h"

#include <QFile>
#include <QTextStream>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

const QString SystemCtl = QStringLiteral("systemctl");
const QString ServiceName = QStringLiteral("isc-dhcp-server");
const QString InterfacesKey = QStringLiteral("INTERFACESv4");

// A killed systemctl is normally gone at once; this only bounds a stuck one.
const int KillWait = 5000;

// The names between the quotes of an INTERFACESv4 assignment. A line that
// mentions the variable without "=" and a quoted value yields no names, so it
// cannot blank out a proper assignment elsewhere in the file.
bool parseInterfacesValue(const QString &line, QStringList *names)
{
    const QStringList assignment = line.split(QLatin1Char('='));
    if (assignment.size() < 2)
        return false;
    const QStringList quoted = assignment.at(1).split(QLatin1Char('"'));
    if (quoted.size() < 2)
        return false;
    const QString value = quoted.at(1);
    *names = value.isEmpty() ? QStringList() : value.split(QLatin1Char(' '));
    return true;
}

} // namespace

DhcpServerManager::DhcpServerManager(QObject *parent)
    : QObject(parent)
{
    connect(this, &DhcpServerManager::interfacesChanged, this,
            QOverload<const QString &>::of(&DhcpServerManager::writeDHCPServerConfig));
    readInterfaces();
    process = new QProcess(this);
}

QString DhcpServerManager::serverStateText() const
{
    switch (state) {
    case ServerBusy:
        return tr("Updating DHCP-server status...");
    case ServerRunning:
        return tr("DHCP-server is running");
    case ServerStopped:
        return tr("DHCP-server is stopped");
    }
    return QString();
}

bool DhcpServerManager::isRunning() const
{
    return state == ServerRunning;
}

int DhcpServerManager::statusTimeout() const
{
    return statusWait;
}

void DhcpServerManager::setStatusTimeout(int msecs)
{
    statusWait = msecs;
}

void DhcpServerManager::setServerState(ServerStates newState)
{
    state = newState;
    emit serverStateChanged(state);
}

void DhcpServerManager::checkRunning()
{
    disconnectOperation();
    process->start(SystemCtl, {QStringLiteral("status"), ServiceName});
    if (!process->waitForFinished(statusWait)) {
        // Not started, or still running after the bound: nothing is known.
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(KillWait);
        }
        return;
    }

    if (process->exitStatus() == QProcess::CrashExit) {
        const QString text = QString::fromUtf8(process->readAllStandardError());
        emit error(tr("Checking DHCP-server status failed\n%1").arg(text));
        return;
    }

    // systemctl status exits non-zero for a stopped unit, so only the text counts.
    const QString output = QString::fromUtf8(process->readAllStandardOutput());
    if (output.contains(QLatin1String("Active: inactive (dead)"), Qt::CaseInsensitive)
        || output.contains(QLatin1String("Active: failed"), Qt::CaseInsensitive))
        setServerState(ServerStopped);
    if (output.contains(QLatin1String("Active: active (running)"), Qt::CaseInsensitive))
        setServerState(ServerRunning);
}

// One command at a time: the busy state is the only guard.
bool DhcpServerManager::refuseWhileBusy()
{
    if (state != ServerBusy)
        return false;
    emit error(tr("Some operation with DHCP-server already executes"));
    return true;
}

void DhcpServerManager::runServer()
{
    if (refuseWhileBusy())
        return;
    checkRunning();
    if (state == ServerRunning) {
        emit information(tr("DHCP-server already running"));
        return;
    }
    startOperation(QStringLiteral("start"));
}

void DhcpServerManager::stopServer()
{
    if (refuseWhileBusy())
        return;
    checkRunning();
    if (state == ServerStopped) {
        emit information(tr("DHCP-server already stopped"));
        return;
    }
    startOperation(QStringLiteral("stop"));
}

void DhcpServerManager::restartServer()
{
    if (refuseWhileBusy())
        return;
    checkRunning();
    if (state == ServerStopped) {
        runServer();
        return;
    }
    startOperation(QStringLiteral("restart"));
}

void DhcpServerManager::startOperation(const QString &command)
{
    stateBeforeOperation = state;
    setServerState(ServerBusy);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &DhcpServerManager::handleProcessFinished, Qt::UniqueConnection);
    connect(process, &QProcess::errorOccurred, this, &DhcpServerManager::handleProcessError,
            Qt::UniqueConnection);
    process->start(SystemCtl, {command, ServiceName});
}

void DhcpServerManager::disconnectOperation()
{
    disconnect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
               &DhcpServerManager::handleProcessFinished);
    disconnect(process, &QProcess::errorOccurred, this, &DhcpServerManager::handleProcessError);
}

void DhcpServerManager::handleProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (exitCode != 0 || exitStatus == QProcess::CrashExit) {
        const QString text = QString::fromUtf8(process->readAllStandardError());
        emit error(tr("Operation with DHCP-server failed\n%1").arg(text));
    }
    checkRunning();
}

// A command that could not be started never finishes, so without this the
// state would stay busy and every later request would be refused.
void DhcpServerManager::handleProcessError(QProcess::ProcessError processError)
{
    if (processError != QProcess::FailedToStart)
        return;
    disconnectOperation();
    // QProcess reports this from inside its own bookkeeping; the status check
    // reuses the same process object, so it has to run after that returns.
    const QString reason = process->errorString();
    QMetaObject::invokeMethod(
        this, [this, reason] { recoverFromFailedStart(reason); }, Qt::QueuedConnection);
}

void DhcpServerManager::recoverFromFailedStart(const QString &reason)
{
    emit error(tr("Operation with DHCP-server failed\n%1").arg(reason));
    checkRunning();
    // Nothing ran, so the state known before the command still holds.
    if (state == ServerBusy)
        setServerState(stateBeforeOperation);
}

QMap<QString, bool> DhcpServerManager::interfaces() const
{
    return interfaceMap;
}

void DhcpServerManager::setInterfaces(const QMap<QString, bool> &selection, const QString &fileName)
{
    if (selection.isEmpty() || selection == interfaceMap)
        return;
    interfaceMap = selection;
    emit interfacesChanged(fileName);
}

void DhcpServerManager::readInterfaces(const QString &fileName)
{
    enumerateInterfaces();
    readDHCPServerConfig(fileName);
}

void DhcpServerManager::enumerateInterfaces()
{
    interfaceMap.clear();
    struct ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    for (const struct ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (entry->ifa_flags & IFF_LOOPBACK)
            continue;
        interfaceMap.insert(QString::fromLatin1(entry->ifa_name), false);
    }
    freeifaddrs(list);
}

void DhcpServerManager::readDHCPServerConfig(const QString &fileName)
{
    configLines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit error(tr("Unable to open file '%1' for read").arg(fileName));
        return;
    }

    QStringList configured;
    // Byte for byte: the other lines are written back exactly as they were
    // (whatever their encoding, even with a byte-order mark), and interface
    // names are bytes too.
    QTextStream in(&file);
    in.setCodec("ISO-8859-1");
    in.setAutoDetectUnicode(false);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        configLines.append(line);
        QStringList names;
        if (line.contains(InterfacesKey) && parseInterfacesValue(line, &names))
            configured = names;
    }
    file.close();

    for (const QString &name : qAsConst(configured))
        interfaceMap.insert(name, true);
}

QString DhcpServerManager::interfacesLine() const
{
    QStringList selected;
    for (auto it = interfaceMap.cbegin(); it != interfaceMap.cend(); ++it) {
        if (it.value())
            selected.append(it.key());
    }
    return InterfacesKey + QLatin1String("=\"") + selected.join(QLatin1Char(' ')) + QLatin1Char('"');
}

void DhcpServerManager::writeDHCPServerConfig(const QString &fn)
{
    const QString line = interfacesLine();
    bool found = false;
    for (QString &configLine : configLines) {
        if (configLine.contains(InterfacesKey)) {
            configLine = line;
            found = true;
        }
    }
    // Without the line the service would never see the selection.
    if (!found)
        configLines.append(line);

    QByteArray content;
    for (const QString &configLine : qAsConst(configLines))
        content += configLine.toLatin1() + '\n';

    // The service sources this file: it is replaced whole or not at all.
    SafeFileWriter writer(fn);
    writer.setBackupDirectory(backupDirectory);
    if (writer.write(content))
        return;
    qWarning("%s: %s", qPrintable(fn), qPrintable(writer.errorString()));

    readInterfaces(fn);
    emit error(tr("Unable to open file '%1' for write").arg(fn));
}

void DhcpServerManager::writeDHCPServerConfig()
{
    writeDHCPServerConfig(Dhcp::DefaultsFile);
}
