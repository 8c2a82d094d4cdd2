// The server's check of the configuration: before every save, and on demand
// from Server -> Check configuration.
#include "app/fmain.h"
#include "ui_fmain.h"

#include "check/dhcpdcheckrunner.h"
#include "check/dhcpdconfigrefusals.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigreader.h"
#include "config/dhcpdconfigstatement.h"
#include "check/dhcpdconfigwarnings.h"
#include "paths/paths.h"
#include "service/defaultsfile.h"
#include "network/interfaceaddresses.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>

namespace {

// Long enough to be read after the save question has closed.
const int StatusMessageTime = 20000;

QString listHtml(const QVector<DhcpdCheckReport::Warning> &warnings)
{
    QString html = QStringLiteral("<ul>");
    for (const DhcpdCheckReport::Warning &warning : warnings)
        html.append(QStringLiteral("<li>")).append(warning.text.toHtmlEscaped()).append(QStringLiteral("</li>"));
    return html + QStringLiteral("</ul>");
}

// What to fix first, then the server's own words in a fixed font, so its
// caret stays under the place it marks.
QString reportHtml(const DhcpdCheckReport &report)
{
    QString html;
    for (const DhcpdCheckReport::Warning &refusal : report.refusals())
        html += QStringLiteral("<p>") + refusal.text.toHtmlEscaped() + QStringLiteral("</p>");
    if (report.outcome() == DhcpdCheckReport::Refused && !report.errors().isEmpty())
        html += QStringLiteral("<pre>") + report.errorText().toHtmlEscaped() + QStringLiteral("</pre>");
    if (!report.warnings().isEmpty())
        html += QStringLiteral("<p>") + FMain::tr("Warnings:").toHtmlEscaped() + QStringLiteral("</p>")
            + listHtml(report.warnings());
    return html;
}

void fillReportBox(QMessageBox *box, const QString &text, const DhcpdCheckReport &report)
{
    box->setTextFormat(Qt::RichText);
    box->setText(QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>") + reportHtml(report));
    if (!report.serverOutput().trimmed().isEmpty())
        box->setDetailedText(report.serverOutput().trimmed());
}

} // namespace

void FMain::setUpConfigCheck()
{
    connect(form->actionCheckConfiguration, &QAction::triggered, this, &FMain::checkConfiguration);
}

DhcpdCheckReport FMain::checkTree(bool *rendered, QByteArray *renderedBytes) const
{
    QByteArray own;
    QByteArray &bytes = renderedBytes ? *renderedBytes : own;
    QString reason;
    *rendered = configModel->render(&bytes, &reason);
    if (!*rendered)
        return DhcpdCheckReport::notChecked(reason);
    // The warnings are looked for while the server reads the file.
    QVector<DhcpdCheckReport::Warning> warnings;
    QVector<DhcpdCheckReport::Warning> refusals;
    bool warned = false;
    const auto findWarnings = [&] {
        // What the server will be started with, not what the dialog showed last.
        const QStringList listening = DefaultsFile::listeningNames(Dhcp::DefaultsFile);
        warnings = DhcpdConfigWarnings(InterfaceAddresses::current(), listening)
                       .find(configModel->statement(QModelIndex()));
        refusals = DhcpdConfigRefusals::find(configModel->statement(QModelIndex()));
        warned = true;
    };
    DhcpdCheckReport report = DhcpdCheckRunner().checkBytes(bytes, Dhcp::ConfigFile, findWarnings);
    if (!warned)
        findWarnings();
    report.addWarnings(warnings);
    report.addRefusals(refusals);
    return report;
}

// Runs before the file is written: false keeps the file as it is. The bytes
// the server was shown are handed back, so that exactly they are written.
bool FMain::checkBeforeSave(std::optional<QByteArray> *checked)
{
    bool rendered = false;
    QByteArray bytes;
    const DhcpdCheckReport report = checkTree(&rendered, &bytes);
    if (!rendered)
        return true; // the write reports why it cannot write this tree
    *checked = bytes;
    switch (report.outcome()) {
    case DhcpdCheckReport::NotChecked:
        form->statusBar->showMessage(tr("The DHCP server could not check the file: %1").arg(report.reason()),
                                     StatusMessageTime);
        return true;
    case DhcpdCheckReport::Accepted:
        serverVerdict = QString();
        if (report.warnings().isEmpty())
            form->statusBar->showMessage(tr("The DHCP server accepts the configuration"), StatusMessageTime);
        else
            form->statusBar->showMessage(tr("The DHCP server accepts the configuration, with %n warning(s): "
                                            "Server - Check configuration lists them",
                                            nullptr, report.warnings().size()),
                                         StatusMessageTime);
        return true;
    case DhcpdCheckReport::Refused:
        break;
    }

    showReportedNode(report);
    QMessageBox box(QMessageBox::Critical, tr("Error"), QString(), QMessageBox::NoButton, this);
    fillReportBox(&box, tr("The DHCP server refuses this configuration; it would not start with it."), report);
    QPushButton *saveAnyway = box.addButton(tr("Save anyway"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() != saveAnyway)
        return false;
    serverVerdict = !report.refusals().isEmpty() ? report.refusals().first().text
        : !report.errors().isEmpty()            ? report.errors().first().message
                                                 : report.serverOutput().trimmed().section(QLatin1Char('\n'), 0, 0);
    return true;
}

void FMain::checkConfiguration()
{
    bool rendered = false;
    const DhcpdCheckReport report = checkTree(&rendered);
    if (!rendered) {
        QMessageBox::critical(this, tr("Error"), report.reason(), QMessageBox::Ok);
        return;
    }
    showReportedNode(report);

    QMessageBox box(QMessageBox::Information, tr("Check configuration"), QString(), QMessageBox::Ok, this);
    box.setDefaultButton(QMessageBox::Ok);
    switch (report.outcome()) {
    case DhcpdCheckReport::Refused:
        box.setIcon(QMessageBox::Critical);
        fillReportBox(&box, tr("The DHCP server refuses this configuration; it would not start with it."), report);
        break;
    case DhcpdCheckReport::NotChecked:
        box.setIcon(QMessageBox::Warning);
        fillReportBox(&box, tr("The DHCP server could not check the configuration: %1").arg(report.reason()),
                      report);
        break;
    case DhcpdCheckReport::Accepted:
        if (!report.warnings().isEmpty())
            box.setIcon(QMessageBox::Warning);
        fillReportBox(&box, tr("The DHCP server accepts this configuration."), report);
        break;
    }
    box.exec();
}

// The tree node the first known refusal names, else the one the server's
// first complaint is about: the statement that line was written from;
// without one, the subject of the first warning.
// Which statement went to which line is only worked out when asked, for
// the tree as it was checked.
void FMain::showReportedNode(const DhcpdCheckReport &report)
{
    const DhcpdConfigStatement *node = report.refusals().isEmpty() ? nullptr : report.refusals().first().node;
    const int line = report.firstErrorLine();
    QVector<const DhcpdConfigStatement *> lineOwners;
    QByteArray text;
    if (!node && line > 0 && configModel->render(&text, nullptr, &lineOwners) && line <= lineOwners.size())
        node = lineOwners.at(line - 1);
    for (int i = 0; !node && i < report.warnings().size(); ++i)
        node = report.warnings().at(i).node;
    const QModelIndex index = configModel->index(node);
    if (!index.isValid())
        return;
    form->mainTabWidget->setCurrentWidget(form->topologyTab);
    form->topologyTree->setCurrentIndex(index);
    form->topologyTree->scrollTo(index);
}

// Asked by the service manager before it starts or restarts the server: a
// file the server refuses would take a working server down.
bool FMain::checkBeforeStart()
{
    DhcpdCheckReport report = DhcpdCheckRunner().checkFile(Dhcp::ConfigFile);
    // What the server refuses for what it lacks is known without it; on some
    // of it (a key without its secret) dhcpd crashes instead of answering.
    QString readError;
    const std::unique_ptr<DhcpdConfigDeclaration> saved = DhcpdConfigReader::readFile(Dhcp::ConfigFile, &readError);
    QVector<DhcpdCheckReport::Warning> refusals;
    if (saved)
        refusals = DhcpdConfigRefusals::find(saved.get());
    for (DhcpdCheckReport::Warning &refusal : refusals)
        refusal.node = nullptr; // of a tree that is gone when the report is shown
    report.addRefusals(refusals);
    if (report.outcome() != DhcpdCheckReport::Refused)
        return true; // unchecked: systemctl's own answer tells
    // Shown once the manager has settled its state.
    QMetaObject::invokeMethod(this, [this, report] { showStartRefused(report); }, Qt::QueuedConnection);
    return false;
}

void FMain::showStartRefused(const DhcpdCheckReport &report)
{
    // The file's line numbers are not the tree's (the writer lays it out
    // anew): the tree's own check finds the node to fix.
    bool rendered = false;
    const DhcpdCheckReport treeReport = checkTree(&rendered);
    if (rendered && treeReport.outcome() == DhcpdCheckReport::Refused)
        showReportedNode(treeReport);

    QMessageBox box(QMessageBox::Critical, tr("Error"), QString(), QMessageBox::Ok, this);
    box.setDefaultButton(QMessageBox::Ok);
    fillReportBox(&box,
                  tr("The DHCP server refuses %1, so the server was neither stopped nor started.")
                      .arg(Dhcp::ConfigFile),
                  report);
    box.exec();
}

void FMain::showServiceFailure(const QString &message, const QString &log)
{
    QMessageBox box(QMessageBox::Critical, tr("Error"), message, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(tr("The last lines of the server's log are under Show Details."));
    box.setDetailedText(log);
    box.exec();
}
