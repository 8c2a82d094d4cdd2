#include "app/keaexportcommand.h"

#include "app/commandline.h"
#include "kea/keaexport.h"

#include <QCoreApplication>

#include <cstdio>

namespace KeaExportCommand {

int run(const CommandLine &commandLine)
{
    KeaExport exporter;
    exporter.output = commandLine.keaOutput();
    if (!commandLine.configFile().isEmpty())
        exporter.configFile = commandLine.configFile();
    if (!commandLine.leasesFile().isEmpty())
        exporter.leasesFile = commandLine.leasesFile();
    exporter.leasesOutput = commandLine.leasesOutput();

    const KeaExport::Result result = exporter.run();
    if (result == KeaExport::Failed) {
        fprintf(stderr, "orvo-admin-dhcp: %s\n", qPrintable(exporter.errorText()));
        return result;
    }
    for (const KeaExportNote &note : exporter.notes())
        fprintf(stderr, "%s: %s\n", qPrintable(exporter.configFile), qPrintable(note.text()));
    if (result == KeaExport::NotAllCarried)
        fprintf(stderr, "%s\n",
                qPrintable(QCoreApplication::translate("KeaExportCommand", "%n statement(s) could not be carried over.",
                                                       nullptr, exporter.notes().size())));
    return result;
}

} // namespace KeaExportCommand
