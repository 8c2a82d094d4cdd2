#pragma once

#include <QCoreApplication>
#include <QString>

// A statement the export could not carry over to Kea, and why.
struct KeaExportNote
{
    int line = 0; // 1-based line of the statement in the file; 0 when unknown
    QString statement;
    QString reason;
    // Carried, but Kea acts differently in a way worth knowing.
    bool warning = false;
    // The included file that holds the statement; empty for the file exported.
    QString file = QString();

    // "line 12: ping-check true; (why)" as the report shows it.
    QString text() const
    {
        const QString where =
            line > 0 ? QCoreApplication::translate("KeaExportNote", "line %1: ").arg(line) : QString();
        const QString kind = warning ? QCoreApplication::translate("KeaExportNote", "warning: ") : QString();
        return where + kind + statement + QLatin1String(" (") + reason + QLatin1Char(')');
    }
};
