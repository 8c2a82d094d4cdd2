/*
 * Drives the isc-dhcp-server unit through systemctl as a chain of callbacks, and rewrites the
 * interface lines of its defaults file. A request or plain check enters at startCheck();
 * handleStatus() turns the printed status into an Answer, and continueOperation() either ends
 * there or sends a command, after which another check comes back the same way. `step`,
 * `operation`, `commandSent` and the retry timer together say where in that chain the object
 * stands; finish() closes it. The interface half is synchronous: two maps hold the selections,
 * `defaults` and `defaults6` the file's lines, and both are read again after a write.
 */
#include "service/dhcpservermanager.h"

#include "network/interfaceaddresses.h"
#include "process/externalcommand.h"
#include "service/interfacesassignment.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

const QString ServiceName = QStringLiteral("isc-dhcp-server");

} // namespace

DhcpServerManager::DhcpServerManager(QObject *parent)
    : QObject(parent)
{
    // This connection is what makes setInterfaces() write the file: the emit there runs the slot
    // directly, before setInterfaces() returns. The slot has two overloads, hence QOverload.
    connect(this, &DhcpServerManager::interfacesChanged, this,
            QOverload<const QString &>::of(&DhcpServerManager::writeDHCPServerConfig));
    readInterfaces();
    retryTimer = new QTimer(this);
    // Single shot, because handleStatus() arms it anew for each repeat and counts the repeats
    // itself.
    retryTimer->setSingleShot(true);
    retryTimer->setInterval(1000);
    connect(retryTimer, &QTimer::timeout, this, &DhcpServerManager::startCheck);
}

DhcpServerManager::~DhcpServerManager() = default;

QString DhcpServerManager::serverStateText() const
{
    switch (state) {
    case ServerBusy:
        return tr("Updating DHCP-server status...");
    case ServerRunning:
        // Only the IPv4 server to start, or processes not told apart: as before.
        if (!(expectedServers & Dhcpv6) || !seenServers)
            return tr("DHCP-server is running");
        // The flags add up: expected 3 (both) with seen 3 names both servers, while expected 3
        // with seen 1 falls through to the last return and reports the DHCPv6 server as missing.
        if (expectedServers == Dhcpv6 && seenServers == Dhcpv6)
            return tr("DHCP-server is running (IPv6)");
        if (seenServers == (Dhcpv4 | Dhcpv6))
            return tr("DHCP-server is running (IPv4 and IPv6)");
        return seenServers == Dhcpv4 ? tr("DHCP-server is running (IPv4), the DHCPv6 server is not")
                                     : tr("DHCP-server is running (IPv6), the IPv4 server is not");
    case ServerStopped:
        return tr("DHCP-server is stopped");
    case ServerUnknown:
        return tr("DHCP-server status is unknown");
    case ServerFailed:
        return tr("DHCP-server has failed");
    }
    return QString();
}

bool DhcpServerManager::isRunning() const
{
    return state == ServerRunning;
}

// A limit of 0 makes a changing service count as unknown at the first answer.
void DhcpServerManager::setStatusRetry(int intervalMsecs, int limit)
{
    retryTimer->setInterval(intervalMsecs);
    retryLimit = limit;
}

void DhcpServerManager::setServerState(ServerStates newState)
{
    state = newState;
    emit serverStateChanged(state);
}

void DhcpServerManager::checkRunning()
{
    // Between two repeats `step` is None and only the active timer shows that a check is still
    // pending, so both are tested.
    if (step != Step::None || retryTimer->isActive())
        return;
    retries = 0;
    startCheck();
}

void DhcpServerManager::runServer()
{
    request(Operation::Start);
}

void DhcpServerManager::stopServer()
{
    request(Operation::Stop);
}

void DhcpServerManager::restartServer()
{
    request(Operation::Restart);
}

void DhcpServerManager::request(Operation wanted)
{
    // `operation` stays set from here until finish(), through the first check, the start check,
    // the command and the closing check.
    if (operation != Operation::None) {
        emit error(tr("Some operation with DHCP-server already executes"));
        return;
    }
    operation = wanted;
    // Tells the coming answer apart from the one after the command: while false,
    // continueOperation() still has the command to send.
    commandSent = false;
    // A check already under way answers for this request too.
    if (step == Step::Checking || retryTimer->isActive())
        return;
    retries = 0;
    startCheck();
}

ExternalCommand *DhcpServerManager::startSystemCtl(const QString &verb, int timeout)
{
    // Called from the previous run's own finished signal, hence later.
    if (current) {
        // Cuts off the old run, so that a late finished() from it cannot be taken for the answer
        // of the new one.
        current->disconnect(this);
        current->deleteLater();
    }
    current = new ExternalCommand(ExternalCommand::SystemCtl, {verb, ServiceName}, this);
    current->setTimeout(timeout);
    // Callers connect to finished() after this returns, which relies on the signal not being
    // emitted from within start().
    current->start();
    return current;
}

void DhcpServerManager::startCheck()
{
    // Matters when the call does not come from the timer: a repeat left armed would start a second
    // check over this one.
    retryTimer->stop();
    step = Step::Checking;
    // `state` begins as ServerBusy, so the first check of a new object emits no change; neither do
    // the repeats of a changing service.
    if (state != ServerBusy)
        setServerState(ServerBusy);
    connect(startSystemCtl(QStringLiteral("status"), statusWait), &ExternalCommand::finished, this,
            &DhcpServerManager::handleStatus);
}

// The first lines of what a program said, for a message.
static QString excerpt(const QByteArray &text)
{
    const QStringList lines = QString::fromUtf8(text).trimmed().split(QLatin1Char('\n'));
    // Empty text gives an empty string here, which handleStatus() uses to try the next source of
    // an explanation.
    return lines.mid(0, 10).join(QLatin1Char('\n'));
}

static QString detailsOf(const ExternalCommand::Result &result)
{
    // In these two cases the program's own words are absent or cut short, so the reason comes from
    // ExternalCommand; otherwise standard error is quoted.
    if (result.outcome == ExternalCommand::Result::FailedToStart || result.outcome == ExternalCommand::Result::TimedOut)
        return result.errorString;
    return excerpt(result.errorOutput);
}

void DhcpServerManager::handleStatus(const ExternalCommand::Result &result)
{
    step = Step::None;
    Answer answer = Answer::Unknown;
    QString problem;
    // systemctl status exits non-zero for a stopped unit, so only the text counts.
    const QString output = QString::fromUtf8(result.output);
    // The texts compared below are systemctl's untranslated ones, which ExternalCommand ensures
    // with LC_ALL=C. The "Active: " prefix is needed: "active (dead)" alone would also match
    // inside "inactive (dead)".
    if (result.outcome != ExternalCommand::Result::Finished) {
        problem = detailsOf(result);
    } else if (output.contains(QLatin1String("Active: active (running)"), Qt::CaseInsensitive)) {
        answer = Answer::Running;
        // Both are set before finish() emits the state change, so a listener that calls
        // serverStateText() from it gets the text for this check. Other answers leave them alone,
        // as the text uses them for ServerRunning only.
        expectedServers = startedServers();
        seenServers = runningServers(output);
    } else if (output.contains(QLatin1String("Active: failed"), Qt::CaseInsensitive)) {
        answer = Answer::Failed;
    } else if (output.contains(QLatin1String("Active: inactive (dead)"), Qt::CaseInsensitive)) {
        answer = Answer::Stopped;
    } else if (output.contains(QLatin1String("Active: activating"), Qt::CaseInsensitive)
               || output.contains(QLatin1String("Active: deactivating"), Qt::CaseInsensitive)
               || output.contains(QLatin1String("Active: reloading"), Qt::CaseInsensitive)) {
        answer = Answer::Changing;
    } else {
        problem = excerpt(result.errorOutput);
        if (problem.isEmpty())
            problem = excerpt(result.output);
        if (problem.isEmpty())
            problem = tr("systemctl reported no known state");
    }
    // A request whose command is still to be sent does not wait for the service to settle; its
    // Changing answer goes on to continueOperation(). With the defaults, others are asked 11 times
    // at most: one check and 10 repeats, each a second after the last answer.
    if (answer == Answer::Changing && (operation == Operation::None || commandSent)) {
        // Ask again until the service settles.
        if (retries < retryLimit) {
            ++retries;
            retryTimer->start();
            return;
        }
        answer = Answer::Unknown;
        problem = excerpt(result.output);
    }
    continueOperation(answer, problem);
}

// Returns 0 when there is no CGroup section or no dhcpd in it; serverStateText() then names no
// protocol.
int DhcpServerManager::runningServers(const QString &status)
{
    int servers = 0;
    bool inGroup = false;
    for (const QString &line : status.split(QLatin1Char('\n'))) {
        if (!inGroup) {
            inGroup = line.trimmed().startsWith(QLatin1String("CGroup:"));
            continue;
        }
        // The process list ends at the first blank line; going on could take words of the log
        // lines below it for processes.
        if (line.trimmed().isEmpty())
            break;
        // "├─1203 /usr/sbin/dhcpd -6 -q -cf /etc/dhcp/dhcpd6.conf eth0"
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The path must be a whole word. In the example it is word 1, the words after it contain
        // "-6", and the line adds 2; a second dhcpd line without "-6" adds 1, giving 3.
        const int program = int(words.indexOf(QStringLiteral("/usr/sbin/dhcpd")));
        if (program < 0)
            continue;
        // The server's own default is IPv4.
        servers |= words.mid(program + 1).contains(QStringLiteral("-6")) ? Dhcpv6 : Dhcpv4;
    }
    return servers;
}

int DhcpServerManager::startedServers()
{
    int servers = DefaultsFile::startsDhcpv4(Dhcp::DefaultsFile) ? Dhcpv4 : 0;
    // Without dhcpd6.conf the init script's start of dhcpd -6 fails.
    if (QFileInfo::exists(Dhcp::Config6File) && DefaultsFile::startsDhcpv6(Dhcp::DefaultsFile))
        servers |= Dhcpv6;
    return servers;
}

DhcpServerManager::ServerStates DhcpServerManager::stateOf(Answer answer)
{
    switch (answer) {
    case Answer::Running:
        return ServerRunning;
    case Answer::Stopped:
        return ServerStopped;
    case Answer::Failed:
        return ServerFailed;
    // Changing gets here only with a command still to be sent. It maps to ServerUnknown, which is
    // then the state restored if that command cannot be started.
    case Answer::Changing:
    case Answer::Unknown:
        break;
    }
    return ServerUnknown;
}

// What the answer of a check means for the request under way, if any.
void DhcpServerManager::continueOperation(Answer answer, const QString &problem)
{
    if (answer == Answer::Unknown) {
        // This drops the request as well. It comes before the error so that a listener reacting to
        // the message can already make a new request.
        finish(ServerUnknown);
        emit error(tr("Checking DHCP-server status failed\n%1").arg(problem));
        return;
    }
    // Either a plain check or the check that follows a command: the answer itself is the result.
    if (operation == Operation::None || commandSent) {
        finish(stateOf(answer));
        return;
    }
    // Kept for the two ways of ending without a command having run: the start check refuses, or
    // systemctl cannot be started.
    stateBeforeCommand = stateOf(answer);
    switch (operation) {
    case Operation::Start:
        if (answer == Answer::Running) {
            finish(ServerRunning);
            emit information(tr("DHCP-server already running"));
            return;
        }
        break;
    case Operation::Stop:
        // A failed unit has nothing left to stop, but it keeps its ServerFailed state instead of
        // turning into ServerStopped.
        if (answer == Answer::Stopped || answer == Answer::Failed) {
            finish(stateOf(answer));
            emit information(tr("DHCP-server already stopped"));
            return;
        }
        // Stopping does not depend on the configuration, so the start check is not asked.
        sendCommand(QStringLiteral("stop"));
        return;
    case Operation::Restart:
    case Operation::None:
        break;
    }
    // Restarting a stopped service starts it.
    const QString verb = operation == Operation::Restart && answer == Answer::Running ? QStringLiteral("restart")
                                                                                      : QStringLiteral("start");
    if (!startCheckHook) {
        sendCommand(verb);
        return;
    }
    // A file the server refuses would stop a working server and start nothing.
    step = Step::CheckingFile;
    // The answer may come after this object is gone; the QPointer is null by then and the lambda
    // does nothing.
    const QPointer<DhcpServerManager> self(this);
    // `step` is set before this call because the hook may answer from within it. The first answer
    // moves `step` on, so a second one is ignored.
    startCheckHook([self, verb](bool accepted) {
        if (!self || self->step != Step::CheckingFile)
            return;
        self->step = Step::None;
        if (accepted)
            self->sendCommand(verb);
        else
            self->finish(self->stateBeforeCommand);
    });
}

void DhcpServerManager::sendCommand(const QString &verb)
{
    step = Step::Commanding;
    commandSent = true;
    // The time-out ends systemctl, not the job it asked for; what became of the service is found
    // by the check that follows.
    connect(startSystemCtl(verb, CommandWait), &ExternalCommand::finished, this, &DhcpServerManager::handleCommand);
}

void DhcpServerManager::handleCommand(const ExternalCommand::Result &result)
{
    step = Step::None;
    const QString message = tr("Operation with DHCP-server failed\n%1").arg(detailsOf(result));
    // Nothing ran, so the state found before the command still holds.
    if (result.outcome == ExternalCommand::Result::FailedToStart) {
        emit error(message);
        finish(stateBeforeCommand);
        return;
    }
    // The closing check gets the full number of repeats, whatever the check before the command
    // used up.
    retries = 0;
    if (result.succeeded())
        startCheck();
    else
        reportFailure(message);
}

// systemctl only says that the unit failed; the server's own words are in
// its journal. The status check follows the report, as after any command.
void DhcpServerManager::reportFailure(const QString &message)
{
    if (!QFileInfo(ExternalCommand::JournalCtl).isExecutable()) {
        emit error(message);
        startCheck();
        return;
    }
    // Keeps checkRunning() from starting a check while the journal is being read.
    step = Step::Commanding;
    // Not stored in `current`, which startSystemCtl() replaces; this run deletes itself in its
    // handler, or goes with its parent.
    auto *journal = new ExternalCommand(
        ExternalCommand::JournalCtl,
        {QStringLiteral("-u"), ServiceName, QStringLiteral("-n"), QStringLiteral("20"), QStringLiteral("--no-pager")},
        this);
    connect(journal, &ExternalCommand::finished, this, [this, journal, message](const ExternalCommand::Result &result) {
        journal->deleteLater();
        step = Step::None;
        const QString log = result.outcome == ExternalCommand::Result::Finished
            ? QString::fromUtf8(result.output).trimmed()
            : QString();
        // One signal per failure: operationFailed when the journal gave text, otherwise plain
        // error.
        if (log.isEmpty())
            emit error(message);
        else
            emit operationFailed(message, log);
        startCheck();
    });
    journal->start();
}

void DhcpServerManager::finish(ServerStates newState)
{
    // Cleared before the signal goes out, so that a slot connected to serverStateChanged can make
    // the next request without being refused.
    operation = Operation::None;
    commandSent = false;
    setServerState(newState);
}

QMap<QString, bool> DhcpServerManager::interfaces() const
{
    return interfaceMap;
}

void DhcpServerManager::setInterfaces(const QMap<QString, bool> &selection, const QString &fileName)
{
    // The check comes before the map is touched, so a refused selection leaves the old one in
    // place. An empty map is ignored; to select nothing, pass the names with false.
    if (selection.isEmpty() || selection == interfaceMap
        || !isWritable(selection, defaults, InterfacesAssignment::Ipv4Variable, fileName))
        return;
    interfaceMap = selection;
    emit interfacesChanged(fileName);
}

// Writes directly instead of through interfacesChanged, whose slot writes the INTERFACESv4 line.
void DhcpServerManager::setInterfaces6(const QMap<QString, bool> &selection, const QString &fileName)
{
    if (selection.isEmpty() || selection == interface6Map
        || !isWritable(selection, defaults6, InterfacesAssignment::Ipv6Variable, fileName))
        return;
    interface6Map = selection;
    // The INTERFACESv4 line may have been written since the file was read:
    // the line is rewritten in the file as it is now.
    if (defaults6.read(fileName) && defaults6.rewrite(fileName, selectedNames(interface6Map), backupDirectory)) {
        // rewrite() puts back the lines it holds. Without this read, `defaults` would still hold
        // the old INTERFACESv6 line and the next setInterfaces() would undo the change.
        defaults.read(fileName);
        return;
    }
    qWarning("%s: %s", qPrintable(fileName), qPrintable(defaults6.errorString()));
    // Takes both maps back to what the file says before the error is shown, so the selection that
    // was not written does not linger.
    readInterfaces(fileName);
    emit error(tr("Unable to open file '%1' for write").arg(fileName));
}

bool DhcpServerManager::isWritable(const QMap<QString, bool> &selection, const DefaultsFile &file,
                                   const QString &variable, const QString &fileName)
{
    // The file is sourced by a shell as root: a name must not be able to
    // leave its quotes, so only plain names are written.
    for (auto it = selection.cbegin(); it != selection.cend(); ++it) {
        // Unselected names are not written, so they pass whatever they contain.
        if (it.value() && !InterfacesAssignment::isWritableName(it.key())) {
            emit error(tr("The interface '%1' cannot be written to %2.\n"
                          "Only interface names of letters, digits and the characters . _ - : @ can be selected.")
                           .arg(InterfacesAssignment::printable(it.key()), fileName));
            return false;
        }
    }
    // A value not read exactly could, rewritten, turn into a command.
    if (file.unreadableLine() > 0) {
        // The arguments go in with one arg() call: a "%1" inside the quoted line is then left as
        // text and not replaced in turn.
        emit error(tr("%1 is left as it is: line %2 may set %4 in a way that cannot be read here exactly.\n"
                      "%3\nChange that line by hand, for example to %4=\"eth0 eth1\".")
                       .arg(fileName, QString::number(file.unreadableLine()),
                            InterfacesAssignment::printable(file.unreadableText().left(200)), variable));
        return false;
    }
    return true;
}

void DhcpServerManager::readInterfaces(const QString &fileName)
{
    // Must come first, since it empties both maps; the names from the file are then set on top of
    // the all-false entries.
    enumerateInterfaces();
    readDHCPServerConfig(fileName);
}

void DhcpServerManager::enumerateInterfaces()
{
    interfaceMap.clear();
    for (const InterfaceAddresses::Entry &entry : InterfaceAddresses::current())
        interfaceMap.insert(entry.name, false);
    interface6Map.clear();
    for (const QString &name : InterfaceAddresses::ipv6Names())
        interface6Map.insert(name, false);
}

void DhcpServerManager::readDHCPServerConfig(const QString &fileName)
{
    if (!defaults.read(fileName)) {
        emit error(tr("Unable to open file '%1' for read").arg(fileName));
        return;
    }
    // insert() also adds names the system does not have at the moment, so a configured interface
    // that is absent now stays selected and is kept by the next write.
    for (const QString &name : defaults.listeningNames())
        interfaceMap.insert(name, true);
    defaults6.read(fileName);
    for (const QString &name : defaults6.listeningNames())
        interface6Map.insert(name, true);
}

QStringList DhcpServerManager::selectedNames(const QMap<QString, bool> &selection)
{
    QStringList selected;
    // QMap iterates by key, so the names reach the file sorted and not in the order they had
    // there: "eth1 eth0" comes back as "eth0 eth1".
    for (auto it = selection.cbegin(); it != selection.cend(); ++it) {
        if (it.value() && InterfacesAssignment::isWritableName(it.key()))
            selected.append(it.key());
    }
    return selected;
}

void DhcpServerManager::writeDHCPServerConfig(const QString &fn)
{
    // On success rewrite() has already read the file again, so `defaults` matches it for the next
    // write.
    if (defaults.rewrite(fn, selectedNames(interfaceMap), backupDirectory))
        return;
    qWarning("%s: %s", qPrintable(fn), qPrintable(defaults.errorString()));

    readInterfaces(fn);
    emit error(tr("Unable to open file '%1' for write").arg(fn));
}

void DhcpServerManager::writeDHCPServerConfig()
{
    writeDHCPServerConfig(Dhcp::DefaultsFile);
}
