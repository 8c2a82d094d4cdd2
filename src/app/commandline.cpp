/*
 * Turns the program's arguments into an action and a set of file names. parse() stores each
 * option's value under its index in ValueOptions, then checkExport() decides whether the options
 * given fit together and sets ExportKea. Either of them stops at the first fault through refuse(),
 * which leaves the reason in the object; without any option the action stays ShowWindow.
 */
#include "app/commandline.h"

#include <QFile>

namespace {

// The order must be that of enum Value, as the index found here is used as a Value. There must be
// ValueCount names, or the search in parse() reads past the end.
const char *const ValueOptions[] = {
    "--export-kea",  "--config",      "--leases",      "--leases-output",      "--ddns-output",       "--agent-output",
    "--peer-config", "--peer-output", "--peer-leases", "--peer-leases-output", "--peer-agent-output", "--export-kea6"};

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    // Only when it stands alone; next to other arguments it is not in the table and is refused as
    // unexpected.
    if (arguments == QStringList{QStringLiteral("--help")}) {
        line.act = ShowUsage;
        return line;
    }
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Every option is recognised here; whatever is left is refused.
        int option = 0;
        // Whole words are compared, so "--config=x" matches nothing and is refused.
        while (option < ValueCount && argument != QLatin1String(ValueOptions[option]))
            ++option;
        if (option == ValueCount)
            return line.refuse(QStringLiteral("unexpected argument '%1'").arg(argument));
        if (line.given.at(option))
            return line.refuse(QStringLiteral("'%1' given twice").arg(argument));
        // A value that looks like an option is a slip; "./-x" names such a file.
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()
            || arguments.at(i + 1).startsWith(QLatin1Char('-')))
            return line.refuse(QStringLiteral("'%1' needs a file name").arg(argument));
        line.given[option] = true;
        // Steps over the value as well: with "--config a.conf" the option is at 0, the value at 1,
        // and the loop goes on at 2.
        line.values[option] = arguments.at(++i);
    }
    return line.checkExport();
}

CommandLine &CommandLine::checkExport()
{
    // No option at all is valid and leaves the action at ShowWindow.
    if (!given.contains(true))
        return *this;
    // The IPv6 export takes only the configuration and lease options. Since '--export-kea' is not
    // among them, asking for both exports is refused here too.
    if (given.at(Kea6Output)) {
        for (int option = 0; option < ValueCount; ++option) {
            if (given.at(option) && option != Kea6Output && option != ConfigFile && option != LeasesFile
                && option != LeasesOutput)
                return refuse(
                    QStringLiteral("'%1' does not belong to '--export-kea6'").arg(QLatin1String(ValueOptions[option])));
        }
        if (given.at(LeasesFile) && !given.at(LeasesOutput))
            return refuse(QStringLiteral("'--leases' needs '--leases-output'"));
        act = ExportKea;
        return *this;
    }
    // Names the first option in table order, not as typed: "--leases a --config b" complains about
    // '--config'. indexOf() finds one, because the case of none was handled above.
    if (!given.at(KeaOutput))
        return refuse(
            QStringLiteral("'%1' belongs to '--export-kea'").arg(QLatin1String(ValueOptions[given.indexOf(true)])));
    if (given.at(LeasesFile) && !given.at(LeasesOutput))
        return refuse(QStringLiteral("'--leases' needs '--leases-output'"));
    // Either both or neither; the checks below can then ask for '--peer-config' alone and have its
    // output as well.
    if (given.at(PeerConfig) != given.at(PeerOutput))
        return refuse(QStringLiteral("'--peer-config' and '--peer-output' go together"));
    for (const Value partnerFile : {PeerLeasesOutput, PeerAgentOutput}) {
        if (given.at(partnerFile) && !given.at(PeerConfig))
            return refuse(QStringLiteral("'%1' needs '--peer-config'").arg(QLatin1String(ValueOptions[partnerFile])));
    }
    for (const Value partnerLeases : {PeerLeases, PeerLeasesOutput}) {
        if (given.at(partnerLeases) && !given.at(LeasesOutput))
            return refuse(
                QStringLiteral("'%1' needs '--leases-output'").arg(QLatin1String(ValueOptions[partnerLeases])));
    }
    act = ExportKea;
    return *this;
}

QStringList CommandLine::arguments(int argc, char **argv)
{
    QStringList list;
    // Starts after the program name and stops at a null entry, even if argc promises more.
    for (int i = 1; i < argc && argv[i]; ++i)
        list.append(QFile::decodeName(argv[i]));
    return list;
}

// Kept by hand: a change to ValueOptions or to the rules in checkExport() must be repeated here.
QString CommandLine::usage()
{
    return QStringLiteral("Usage: orvo-admin-dhcp\n"
                          "       orvo-admin-dhcp --export-kea OUTPUT.json [--config FILE] "
                          "[--leases FILE --leases-output OUTPUT.csv] [--ddns-output OUTPUT.json]\n"
                          "                       [--agent-output OUTPUT.json]\n"
                          "                       [--peer-config FILE --peer-output OUTPUT.json "
                          "[--peer-agent-output OUTPUT.json]\n"
                          "                        [--peer-leases FILE] [--peer-leases-output OUTPUT.csv]]\n"
                          "       orvo-admin-dhcp --export-kea6 OUTPUT.json [--config FILE] "
                          "[--leases FILE --leases-output OUTPUT.csv]");
}

// Returns the object so that callers can refuse and return in one statement. Values stored before
// the fault stay in place, so action() has to be asked first.
CommandLine &CommandLine::refuse(const QString &reason)
{
    act = Refuse;
    error = reason;
    return *this;
}
