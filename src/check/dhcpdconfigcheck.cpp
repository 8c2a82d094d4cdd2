#include "check/dhcpdconfigcheck.h"

#include "check/dhcpdconfigrefusals.h"
#include "check/dhcpdconfigwarnings.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigreader.h"
#include "network/interfaceaddresses.h"

DhcpdConfigCheck::DhcpdConfigCheck(QObject *parent)
    : QObject(parent)
{
}

DhcpdConfigCheck::~DhcpdConfigCheck()
{
    delete current;
}

void DhcpdConfigCheck::checkTree(const DhcpdConfigStatement *tree, const QString &mainFile,
                                 const QMap<QString, QByteArray> &files, const QStringList &listening)
{
    run(mainFile, files);
    warnings.clear();
    refusals.clear();
    if (!tree)
        return;
    // Looked for while the server reads the files; the warnings are about
    // IPv4 subnets and the interfaces' IPv4 addresses.
    if (!server.isDhcpv6())
        warnings = DhcpdConfigWarnings(InterfaceAddresses::current(), listening).find(tree);
    refusals = DhcpdConfigRefusals::find(tree);
}

void DhcpdConfigCheck::checkSaved(const QString &mainFile)
{
    run(mainFile, {});
    warnings.clear();
    refusals.clear();
    QString readError;
    // Unreadable: dhcpd says so.
    if (const std::unique_ptr<DhcpdConfigDeclaration> saved = DhcpdConfigReader::readFile(mainFile, &readError))
        refusals = DhcpdConfigRefusals::find(saved.get());
    for (DhcpdCheckReport::Warning &refusal : refusals)
        refusal.node = nullptr;
}

void DhcpdConfigCheck::run(const QString &mainFile, const QMap<QString, QByteArray> &files)
{
    Q_ASSERT(!isRunning());
    delete current;
    current = new DhcpdCheckRun(server, mainFile, files, this);
    connect(current, &DhcpdCheckRun::finished, this, [this](const DhcpdCheckReport &answer) {
        current->deleteLater();
        current = nullptr;
        DhcpdCheckReport report = answer;
        // Nothing follows from a check that did not end, not even what the
        // program knows by itself.
        if (!report.isUnfinished()) {
            report.addWarnings(warnings);
            report.addRefusals(refusals);
        }
        emit finished(report);
    });
    current->start();
}

bool DhcpdConfigCheck::isRunning() const
{
    return current != nullptr;
}

void DhcpdConfigCheck::cancel()
{
    if (!current)
        return;
    delete current; // kills dhcpd, removes the candidates
    emit finished(DhcpdCheckReport::cancelled());
}
