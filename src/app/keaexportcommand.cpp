/*
 * Turns the parsed command line into one run of KeaExport and reports the outcome on stderr. The
 * options are copied into the exporter first, then it runs, and its notes are read only if it did
 * not fail. The returned number is the exporter's own result, so refusals and notes printed on the
 * way do not change it.
 */
#include "app/keaexportcommand.h"

#include "app/commandline.h"
#include "kea/keaexport.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace KeaExportCommand {

int run(const CommandLine &commandLine)
{
    KeaExport exporter;
    if (commandLine.keaIpv6())
        exporter.useIpv6();
    exporter.output = commandLine.keaOutput();
    // An option left out keeps the exporter's own file name. Names that are given are assigned
    // after useIpv6(), so they hold whatever that call sets.
    if (!commandLine.configFile().isEmpty())
        exporter.configFile = commandLine.configFile();
    if (!commandLine.leasesFile().isEmpty())
        exporter.leasesFile = commandLine.leasesFile();
    exporter.leasesOutput = commandLine.leasesOutput();
    exporter.ddnsOutput = commandLine.ddnsOutput();
    exporter.agentOutput = commandLine.agentOutput();
    exporter.peerConfigFile = commandLine.peerConfig();
    exporter.peerOutput = commandLine.peerOutput();
    exporter.peerLeasesFile = commandLine.peerLeases();
    exporter.peerLeasesOutput = commandLine.peerLeasesOutput();
    exporter.peerAgentOutput = commandLine.peerAgentOutput();
    exporter.checkSource = true;

    const KeaExport::Result result = exporter.run();
    if (result == KeaExport::Failed) {
        fprintf(stderr, "orvo-admin-dhcp: %s\n", qPrintable(exporter.errorText()));
        return result;
    }
    // A refusal by dhcpd is reported but does not end the run: the notes still follow.
    if (!exporter.sourceRefusalText().isEmpty())
        fprintf(stderr, "%s\n%s\n",
                qPrintable(
                    QCoreApplication::translate("KeaExportCommand", "dhcpd refuses '%1'; it was exported as it reads:")
                        .arg(exporter.configFile)),
                qPrintable(exporter.sourceRefusalText()));
    int notCarried = 0;
    // Two passes put the statements that were lost before the warnings, with the count between
    // them. Two lost statements and one warning print two lines, then the total of 2, then the
    // warning.
    for (bool warnings : {false, true}) {
        for (const KeaExportNote &note : exporter.notes()) {
            if (note.warning == warnings)
                fprintf(stderr, "%s: %s\n", qPrintable(note.file.isEmpty() ? exporter.configFile : note.file),
                        qPrintable(note.text()));
        }
        if (!warnings)
            notCarried = int(std::count_if(exporter.notes().cbegin(), exporter.notes().cend(),
                                           [](const KeaExportNote &note) { return !note.warning; }));
        if (!warnings && notCarried > 0)
            fprintf(stderr, "%s\n",
                    qPrintable(QCoreApplication::translate(
                        "KeaExportCommand", "%n statement(s) could not be carried over.", nullptr, notCarried)));
    }
    return result;
}

int refuseUnderPkexec()
{
    fprintf(stderr, "orvo-admin-dhcp: %s\n",
            qPrintable(QCoreApplication::translate("KeaExportCommand", "run the export as yourself")));
    // The same code as a failed export, so a caller needs no extra case.
    return KeaExport::Failed;
}

} // namespace KeaExportCommand
