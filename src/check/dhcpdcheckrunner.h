#pragma once

#include "check/dhcpdcheckreport.h"
#include "paths/paths.h"
#include "process/externalcommand.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTemporaryFile;

// Asks the installed server whether it would accept a configuration:
// `dhcpd -t -cf FILE` (`dhcpd -6 -t -cf FILE` for the DHCPv6 server), run directly (no shell), with a clean environment
// and a bounded wait.
class DhcpdCheckRunner
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdCheckRunner)

public:
    explicit DhcpdCheckRunner(const QString &program = ExternalCommand::Dhcpd);

    // False when the server is not installed: nothing can be checked.
    bool isAvailable() const;
    QString program() const { return path; }
    int timeout() const { return msecs; }
    void setTimeout(int timeoutMsecs) { msecs = timeoutMsecs; }
    // Judges as the DHCPv6 server, which reads dhcpd6.conf.
    void setDhcpv6(bool on) { dhcpv6 = on; }
    bool isDhcpv6() const { return dhcpv6; }
    // The arguments that check `file`.
    QStringList checkArguments(const QString &file) const;

    // The verdict on `bytes` as the content of `target`. They are written to
    // a private file beside it, since the server's AppArmor profile lets it
    // read only its own directory, and that file is removed afterwards.
    // `whileRunning`, when given, is called while the server reads them.
    DhcpdCheckReport checkBytes(const QByteArray &bytes, const QString &target = Dhcp::ConfigFile,
                                const std::function<void()> &whileRunning = {}) const;
    // The verdict on `mainFile` and the files it includes, as DhcpdCheckRun
    // reads them.
    DhcpdCheckReport checkFiles(const QString &mainFile, const QMap<QString, QByteArray> &candidates,
                                const std::function<void()> &whileRunning = {}) const;
    // The verdict on a file as it is on disk.
    DhcpdCheckReport checkFile(const QString &path = Dhcp::ConfigFile) const;

    // Removes the files of checks that never ended, the program killed
    // during them: root's own regular files named as candidates.
    static void removeLeftovers(const QString &directory = Dhcp::ConfigDir);

private:
    QString path;
    int msecs = 10000;
    bool dhcpv6 = false;
};

// One run of `dhcpd -t` on `mainFile` with each file of `candidates` (real
// path -> the bytes it will hold) read in place of the one on disk. The
// main file's candidate is handed to dhcpd by name; every other one is bound
// over its real path in a mount namespace of dhcpd's own, so that the
// include statements read it as written. The candidates are private files
// beside the main file and live only as long as the run.
class DhcpdCheckRun : public QObject
{
    Q_OBJECT

public:
    DhcpdCheckRun(const DhcpdCheckRunner &runner, const QString &mainFile, const QMap<QString, QByteArray> &candidates,
                  QObject *parent = nullptr);
    ~DhcpdCheckRun() override;

    // Returns at once; finished() follows exactly once, unless cancelled.
    void start();
    // Blocks until dhcpd has answered or its time is up.
    DhcpdCheckReport run(const std::function<void()> &whileRunning = {});
    // Kills dhcpd and removes the candidates; finished() does not follow.
    void cancel();
    bool isRunning() const;

signals:
    void finished(const DhcpdCheckReport &report);

private:
    // The report when nothing can be run; the candidates are written.
    std::optional<DhcpdCheckReport> prepare();
    DhcpdCheckReport reportOf(const ExternalCommand::Result &result) const;
    void removeCandidates();

    DhcpdCheckRunner runner;
    QString mainFile;
    QMap<QString, QByteArray> candidates;
    QString checkedPath;
    std::vector<std::unique_ptr<QTemporaryFile>> files;
    ExternalCommand *command = nullptr;
};
