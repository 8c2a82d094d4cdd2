#pragma once

#include "check/dhcpdcheckreport.h"
#include "process/externalcommand.h"
#include "paths/paths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <functional>

// Asks the installed server whether it would accept a configuration:
// `dhcpd -t -cf FILE`, run directly (no shell), with a clean environment and
// a bounded wait.
class DhcpdCheckRunner
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdCheckRunner)

public:
    explicit DhcpdCheckRunner(const QString &program = ExternalCommand::Dhcpd);

    // False when the server is not installed: nothing can be checked.
    bool isAvailable() const;
    void setTimeout(int msecs) { timeout = msecs; }

    // The verdict on `bytes` as the content of `target`. They are written to
    // a private file beside it, since the server's AppArmor profile lets it
    // read only its own directory, and that file is removed afterwards.
    // `whileRunning`, when given, is called while the server reads them.
    DhcpdCheckReport checkBytes(const QByteArray &bytes, const QString &target = Dhcp::ConfigFile,
                                const std::function<void()> &whileRunning = {}) const;
    // The verdict on a file as it is on disk.
    DhcpdCheckReport checkFile(const QString &path = Dhcp::ConfigFile) const;

private:
    DhcpdCheckReport run(const QString &checkedPath, const QString &shownPath,
                         const std::function<void()> &whileRunning = {}) const;

    QString program;
    int timeout = 10000;
};
