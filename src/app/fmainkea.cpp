/*
 * Runs the export of the DHCPv4 configuration, then that of the DHCPv6 one when its file exists,
 * and shows one report for both. The paths picked in the dialog go into a KeaExport, which has to
 * be filled in before it is run on the tree; a second exporter takes its output names from the
 * first. A failed IPv4 run ends the export with its error, while a failed IPv6 run only changes
 * the closing message, since the IPv4 files have been exported by then. The notes of both runs are
 * sorted into statements left out and statements carried with a difference.
 */
#include "app/fmain.h"
#include "ui_fmain.h"

#include "app/topology6page.h"
#include "config/configdocument.h"
#include "config/dhcpdconfigmodel.h"
#include "dialogs/keaexportdialog.h"
#include "kea/keaexport.h"
#include "paths/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The report shows this many statements; the details hold all of them.
const int ShownNotes = 12;

} // namespace

// Exports the document as it is shown, unsaved changes included, and only to
// the files the administrator picks.
void FMain::exportForKea()
{
    // Created before the dialog, because its leasesFile is the path the dialog starts with.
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
    // The DHCPv6 server's file goes to Kea's DHCPv6 server beside it, after
    // dhcpd -6 judged it: the tab's tree as shown once it was read.
    KeaExport exporter6;
    // Starts as Carried, so that without a DHCPv6 file the tests on result6 below change neither
    // the icon nor the text.
    KeaExport::Result result6 = KeaExport::Carried;
    const bool withIpv6 = QFileInfo::exists(Dhcp::Config6File);
    if (withIpv6) {
        exporter6.useIpv6();
        exporter6.checkSource = true;
        // Both IPv6 names are derived from the IPv4 outputs, so these have to be set on the first
        // exporter before this point.
        exporter6.output = KeaExport::ipv6Beside(exporter.output);
        exporter6.leasesOutput = KeaExport::ipv6Beside(exporter.leasesOutput);
        const ConfigDocument *document = topology6->document();
        // Until the page has loaded its document there is no tree to hand over, and the run
        // without a model is used.
        result6 = document->isLoaded() ? exporter6.run(*document->model()) : exporter6.run();
    }

    QString text = tr("The configuration was exported to '%1'.").arg(output);
    if (!exporter.leasesOutput.isEmpty())
        text += QLatin1Char('\n')
            + tr("%n active lease(s) were exported to '%1'.", nullptr, exporter.leaseCount())
                  .arg(exporter.leasesOutput);
    if (withIpv6 && result6 == KeaExport::Failed) {
        text += QLatin1Char('\n') + tr("The DHCPv6 export failed: %1").arg(exporter6.errorText());
    } else if (withIpv6) {
        text += QLatin1Char('\n') + tr("The DHCPv6 configuration was exported to '%1'.").arg(exporter6.output);
        if (!exporter6.leasesOutput.isEmpty())
            text += QLatin1Char('\n')
                + tr("%n active IPv6 lease(s) were exported to '%1'.", nullptr, exporter6.leaseCount())
                      .arg(exporter6.leasesOutput);
    }
    // The optional outputs: an empty path is passed over in silence.
    for (const QString &written : {exporter.ddnsOutput, exporter.agentOutput, exporter.peerOutput,
                                   exporter.peerLeasesOutput, exporter.peerAgentOutput}) {
        if (!written.isEmpty())
            text += QLatin1Char('\n') + tr("'%1' was written too.").arg(written);
    }
    // The gravest result picks the icon. IPv4 Carried with IPv6 Failed gives Critical, although
    // the text still begins with the IPv4 success; a failed IPv4 run has returned above.
    QMessageBox::Icon icon = QMessageBox::Information;
    if (result6 == KeaExport::Failed)
        icon = QMessageBox::Critical;
    else if (result != KeaExport::Carried || result6 != KeaExport::Carried)
        icon = QMessageBox::Warning;
    QMessageBox box(icon, tr("Export for Kea"), text, QMessageBox::Ok, this);
    QStringList shown;
    QStringList notCarried;
    QStringList warnings;
    // An included file's statement, the partner's or dhcpd6.conf's says
    // where it stands.
    const auto take = [&](const KeaExportNote &note, const QString &mainFile) {
        // IPv4 notes come with an empty mainFile, so one without a file of its own gets no prefix;
        // an IPv6 note without one is prefixed with the DHCPv6 file's path.
        const QString file = note.file.isEmpty() ? mainFile : note.file;
        const QString text = file.isEmpty() ? note.text() : file + QLatin1String(": ") + note.text();
        // Warnings return here and so take none of the ShownNotes places.
        if (note.warning) {
            warnings.append(text);
            return;
        }
        if (shown.size() < ShownNotes)
            shown.append(text);
        notCarried.append(text);
    };
    for (const KeaExportNote &note : exporter.notes())
        take(note, QString());
    // A failed IPv6 run is told by its error text alone; its notes are left out.
    if (result6 != KeaExport::Failed) {
        for (const KeaExportNote &note : exporter6.notes())
            take(note, Dhcp::Config6File);
    }
    QString report;
    if (!exporter6.sourceRefusalText().isEmpty())
        report = tr("dhcpd -6 refuses '%1'; it was exported as it reads:").arg(Dhcp::Config6File) + QLatin1Char('\n')
            + exporter6.sourceRefusalText();
    if (!notCarried.isEmpty()) {
        if (!report.isEmpty())
            report += QLatin1String("\n\n");
        report += tr("%n statement(s) could not be carried over:", nullptr, notCarried.size()) + QLatin1Char('\n')
            + shown.join(QLatin1Char('\n'));
        // With 15 statements left out, 12 are listed and this line says 3 more.
        if (notCarried.size() > shown.size())
            report +=
                QLatin1Char('\n') + tr("… and %n more (see the details).", nullptr, notCarried.size() - shown.size());
        // Unsaved IPv6 edits count only when that configuration took part in the export.
        if (configModel->isModified() || (withIpv6 && topology6->isModified()))
            report += QLatin1String("\n\n") + tr("The lines are those of the configuration as it would be saved.");
    }
    if (!warnings.isEmpty()) {
        if (!report.isEmpty())
            report += QLatin1String("\n\n");
        report += tr("%n statement(s) were carried with a difference (see the details).", nullptr, warnings.size());
    }
    if (!report.isEmpty()) {
        box.setInformativeText(report);
        // Warnings are only counted in the report, so their text is found here, after the complete
        // list of statements left out.
        box.setDetailedText((notCarried + warnings).join(QLatin1Char('\n')));
    }
    box.exec();
}
