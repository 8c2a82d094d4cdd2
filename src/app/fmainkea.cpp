#include "app/fmain.h"
#include "ui_fmain.h"

#include "config/dhcpdconfigmodel.h"
#include "dialogs/keaexportdialog.h"
#include "kea/keaexport.h"

#include <QDir>
#include <QMessageBox>

namespace {

// The report shows this many statements; the details hold all of them.
const int ShownNotes = 12;

} // namespace

// Exports the document as it is shown, unsaved changes included, and only to
// the files the administrator picks.
void FMain::exportForKea()
{
    KeaExport exporter;
    KeaExportDialog dialog(QDir::home().filePath(QStringLiteral("kea-dhcp4.conf")), exporter.leasesFile, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const KeaExportDialog::Files files = dialog.files();
    const QString output = files.output;
    exporter.output = files.output;
    exporter.leasesOutput = files.leasesOutput;
    exporter.ddnsOutput = files.ddnsOutput;
    exporter.agentOutput = files.agentOutput;
    exporter.peerConfigFile = files.peerConfig;
    exporter.peerLeasesFile = files.peerLeases;
    exporter.peerOutput = files.peerOutput;
    exporter.peerLeasesOutput = files.peerLeasesOutput;
    exporter.peerAgentOutput = files.peerAgentOutput;

    const KeaExport::Result result = exporter.run(*configModel);
    if (result == KeaExport::Failed) {
        QMessageBox::critical(this, tr("Export for Kea"), exporter.errorText(), QMessageBox::Ok);
        return;
    }

    QString text = tr("The configuration was exported to '%1'.").arg(output);
    if (!exporter.leasesOutput.isEmpty())
        text += QLatin1Char('\n')
            + tr("%n active lease(s) were exported to '%1'.", nullptr, exporter.leaseCount())
                  .arg(exporter.leasesOutput);
    for (const QString &written : {exporter.ddnsOutput, exporter.agentOutput, exporter.peerOutput,
                                   exporter.peerLeasesOutput, exporter.peerAgentOutput}) {
        if (!written.isEmpty())
            text += QLatin1Char('\n') + tr("'%1' was written too.").arg(written);
    }
    QMessageBox box(result == KeaExport::Carried ? QMessageBox::Information : QMessageBox::Warning,
                    tr("Export for Kea"), text, QMessageBox::Ok, this);
    QStringList shown;
    QStringList notCarried;
    QStringList warnings;
    for (const KeaExportNote &note : exporter.notes()) {
        // An included file's statement, or the partner's, says where it stands.
        const QString text = note.file.isEmpty() ? note.text() : note.file + QLatin1String(": ") + note.text();
        if (note.warning) {
            warnings.append(text);
            continue;
        }
        if (shown.size() < ShownNotes)
            shown.append(text);
        notCarried.append(text);
    }
    QString report;
    if (!notCarried.isEmpty()) {
        report = tr("%n statement(s) could not be carried over:", nullptr, notCarried.size()) + QLatin1Char('\n')
            + shown.join(QLatin1Char('\n'));
        if (notCarried.size() > shown.size())
            report +=
                QLatin1Char('\n') + tr("… and %n more (see the details).", nullptr, notCarried.size() - shown.size());
        if (configModel->isModified())
            report += QLatin1String("\n\n") + tr("The lines are those of the configuration as it would be saved.");
    }
    if (!warnings.isEmpty()) {
        if (!report.isEmpty())
            report += QLatin1String("\n\n");
        report += tr("%n statement(s) were carried with a difference (see the details).", nullptr, warnings.size());
    }
    if (!report.isEmpty()) {
        box.setInformativeText(report);
        box.setDetailedText((notCarried + warnings).join(QLatin1Char('\n')));
    }
    box.exec();
}
