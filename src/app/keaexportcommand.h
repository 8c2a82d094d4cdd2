#pragma once

class CommandLine;

// `--export-kea` without a window: what could not be carried, and every
// failure, goes to stderr; the exit code is the export's result.
namespace KeaExportCommand {

int run(const CommandLine &commandLine);
// Says why the export does not run under pkexec; the exit code of a failure.
int refuseUnderPkexec();

} // namespace KeaExportCommand
