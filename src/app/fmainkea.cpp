#include "app/fmain.h"
#include "ui_fmain.h"

#include "config/dhcpdconfigmodel.h"
#include "kea/keaexport.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// The report shows this many statements; the details hold all of them.
const int ShownNotes = 12;

} // namespace

// Exports the document as it is shown, unsaved changes included, and only to
// the files the administrator picks.
void FMain::exportForKea()
{
    const QString output = QFileDialog::getSaveFileName(this, tr("Export for Kea"),
                                                        QDir::home().filePath(QStringLiteral("kea-dhcp4.conf")),
                                                        tr("Kea configuration (*.conf *.json);;All files (*)"));
    if (output.isEmpty())
        return;

    KeaExport exporter;
    exporter.output = output;
    const QMessageBox::StandardButton withLeases = QMessageBox::question(
        this, tr("Export for Kea"), tr("Also export the active leases of '%1' for Kea?").arg(exporter.leasesFile),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (withLeases == QMessageBox::Yes) {
        exporter.leasesOutput = QFileDialog::getSaveFileName(
            this, tr("Export leases for Kea"), QFileInfo(output).dir().filePath(QStringLiteral("kea-leases4.csv")),
            tr("Kea lease file (*.csv);;All files (*)"));
        if (exporter.leasesOutput.isEmpty())
            return;
    }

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
    QMessageBox box(result == KeaExport::Carried ? QMessageBox::Information : QMessageBox::Warning,
                    tr("Export for Kea"), text, QMessageBox::Ok, this);
    QStringList shown;
    QStringList notCarried;
    QStringList warnings;
    for (const KeaExportNote &note : exporter.notes()) {
        if (note.warning) {
            warnings.append(note.text());
            continue;
        }
        if (shown.size() < ShownNotes)
            shown.append(note.text());
        notCarried.append(note.text());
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
