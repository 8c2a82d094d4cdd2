/*
 * Turns the exit code and text output of a dhcpd test run into a report, and lets callers add
 * findings of their own to it. The output is read line by line: known noise is skipped, warnings
 * are set apart, and the rest become errors, with position and excerpt where dhcpd gives them. The
 * verdict and the way the run ended are kept separately, so a timeout or a cancellation is a
 * NotChecked report with a different ending.
 */
#include "check/dhcpdcheckreport.h"

#include <QRegularExpression>

namespace {

// dhcpd's banner and the lines it prints on every run; none of them is about the file.
bool isChatter(const QString &line)
{
    static const char *const prefixes[] = {
        "Internet Systems Consortium DHCP Server",
        "Copyright ",
        "All rights reserved.",
        "For info, please visit",
        "Config file:",
        "Database file:",
        "PID file:",
        "exiting.",
    };
    for (const char *prefix : prefixes) {
        if (line.startsWith(QLatin1String(prefix)))
            return true;
    }
    return line.trimmed().isEmpty();
}

// After the errors dhcpd prints a fixed paragraph about bug reports.
bool endsReport(const QString &line)
{
    return line.startsWith(QLatin1String("Configuration file errors encountered"))
        || line.startsWith(QLatin1String("If you think you have received this message"));
}

bool isServerWarning(const QString &line)
{
    return line.startsWith(QLatin1String("Warning"), Qt::CaseInsensitive);
}

bool isCaret(const QString &line)
{
    return line.trimmed() == QLatin1String("^");
}

} // namespace

DhcpdCheckReport DhcpdCheckReport::notChecked(const QString &reason)
{
    DhcpdCheckReport report;
    report.result = NotChecked;
    report.notCheckedReason = reason;
    return report;
}

DhcpdCheckReport DhcpdCheckReport::timedOut(const QString &reason)
{
    DhcpdCheckReport report = notChecked(reason);
    report.ending = TimedOut;
    return report;
}

DhcpdCheckReport DhcpdCheckReport::cancelled()
{
    DhcpdCheckReport report = notChecked(tr("the check was cancelled"));
    report.ending = Cancelled;
    return report;
}

DhcpdCheckReport DhcpdCheckReport::fromServerOutput(int exitCode, const QString &output, const QString &checkedPath,
                                                    const QString &shownPath)
{
    static const QRegularExpression located(QStringLiteral("^(.+) line (\\d+): (.*)$"));

    DhcpdCheckReport report;
    report.result = exitCode == 0 ? Accepted : Refused;
    // Replaced before the lines are parsed, because the comparison with shownPath below relies on
    // it, and so that no text shows the temporary name.
    report.output = QString(output).replace(checkedPath, shownPath);

    const QStringList lines = report.output.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (endsReport(line))
            break;
        if (isChatter(line))
            continue;
        if (isServerWarning(line)) {
            report.addWarning(line.trimmed());
            continue;
        }
        ServerError error;
        error.message = line;
        const QRegularExpressionMatch match = located.match(line);
        if (match.hasMatch()) {
            error.file = match.captured(1);
            error.fileLine = match.captured(2).toInt();
            if (error.file == shownPath)
                error.line = error.fileLine;
            // dhcpd quotes the line it stopped in and marks the place.
            if (i + 1 < lines.size() && !isCaret(lines.at(i + 1)))
                error.excerpt << lines.at(++i);
            // With the message at index 3, the quoted line at 4 and the caret at 5, i ends at 5
            // and the loop goes on at 6. A caret that follows the message directly is taken here
            // too.
            if (i + 1 < lines.size() && isCaret(lines.at(i + 1)))
                error.excerpt << lines.at(++i);
        }
        // Exit code 0 outweighs the wording: what would be an error then becomes a warning,
        // without its excerpt.
        if (report.result == Accepted)
            report.addWarning(line.trimmed());
        else
            report.serverErrors.append(error);
    }
    // Keeps a refusal from ever having an empty error list, for instance when dhcpd printed
    // nothing but its banner.
    if (report.result == Refused && report.serverErrors.isEmpty()) {
        ServerError error;
        error.message = tr("The server refused the file (exit code %1).").arg(exitCode);
        report.serverErrors.append(error);
    }
    return report;
}

void DhcpdCheckReport::addWarning(const QString &text, const DhcpdConfigStatement *node)
{
    warningList.append(Warning{text, node});
}

void DhcpdCheckReport::addWarnings(const QVector<Warning> &more)
{
    warningList += more;
}

void DhcpdCheckReport::addRefusals(const QVector<Warning> &found)
{
    // A NotChecked report passes this test and becomes Refused below, while an accepted one drops
    // the findings altogether.
    if (found.isEmpty() || result == Accepted)
        return;
    refusalList += found;
    result = Refused;
}

int DhcpdCheckReport::firstErrorLine() const
{
    for (const ServerError &error : serverErrors) {
        if (error.line > 0)
            return error.line;
    }
    return 0;
}

// The pointer leads into the report's own list, so it must not outlive the report or a change to
// that list.
const DhcpdCheckReport::ServerError *DhcpdCheckReport::firstLocatedError() const
{
    for (const ServerError &error : serverErrors) {
        if (error.fileLine > 0)
            return &error;
    }
    return nullptr;
}

QString DhcpdCheckReport::errorText() const
{
    QStringList lines;
    for (const ServerError &error : serverErrors)
        lines << error.message << error.excerpt;
    return lines.join(QLatin1Char('\n'));
}
