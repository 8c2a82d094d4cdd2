// The server's check of the configuration: before every save, and on demand
// from Server -> Check configuration.
#include "app/fmain.h"
#include "ui_fmain.h"

#include "check/dhcpdcheckrunner.h"
#include "check/dhcpdconfigcheck.h"
#include "config/configfileset.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigrenderer.h"
#include "config/dhcpdconfigstatement.h"
#include "dialogs/frameddialog.h"
#include "paths/paths.h"
#include "service/defaultsfile.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

#include <optional>

namespace {

// Long enough to be read after the save question has closed.
const int StatusMessageTime = 20000;
// A check usually ends well before this; only a longer one offers a cancel.
const int ProgressDelay = 1000;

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
    // Left over by a run of the program that was killed during a check.
    DhcpdCheckRunner::removeLeftovers(Dhcp::ConfigDir);
    configCheck = new DhcpdConfigCheck(this);
    configCheck->setObjectName(QStringLiteral("configCheck"));
    startCheck = new DhcpdConfigCheck(this);
    startCheck->setObjectName(QStringLiteral("startCheck"));
    connect(form->actionCheckConfiguration, &QAction::triggered, this, &FMain::checkConfiguration);
}

// What the server will be started with, not what the dialog showed last.
QStringList FMain::listeningInterfaces() const
{
    return DefaultsFile::listeningNames(Dhcp::DefaultsFile);
}

// Says at once that the server checks; a check that takes longer gets a
// dialog that can cancel it. Both go when the check ends.
QProgressDialog *FMain::announceCheck(DhcpdConfigCheck *check)
{
    const QString text = tr("The DHCP server is checking the configuration...");
    form->statusBar->showMessage(text);
    auto *progress = new QProgressDialog(this);
    FramedDialog::frame(progress);
    progress->setObjectName(QStringLiteral("checkProgress"));
    progress->setWindowTitle(tr("Check configuration"));
    progress->setLabelText(text);
    progress->setRange(0, 0);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(ProgressDelay);
    progress->hide();
    connect(progress, &QProgressDialog::canceled, check, &DhcpdConfigCheck::cancel);
    connect(check, &DhcpdConfigCheck::finished, progress, [this, progress] {
        form->statusBar->clearMessage();
        progress->deleteLater();
    });
    QTimer::singleShot(ProgressDelay, progress, [progress] {
        if (!progress->isVisible())
            progress->show();
    });
    return progress;
}

// The window keeps painting while the server reads, but takes no input
// until the progress dialog shows: the tree must stay as the server was
// shown it, since the report points into it.
DhcpdCheckReport FMain::checkTree(bool *rendered)
{
    ConfigFileSet files;
    QString reason;
    *rendered = configModel->renderFiles(&files, &reason);
    if (!*rendered)
        return DhcpdCheckReport::notChecked(reason);
    return checkFiles(files);
}

// `files`, what renderFiles() gave for the tree as it is now.
DhcpdCheckReport FMain::checkFiles(const ConfigFileSet &files)
{
    // Every file in place, also those the save leaves as they are: the
    // server is shown exactly what it will read.
    QMap<QString, QByteArray> candidates;
    for (const ConfigFileSet::File &file : files.files())
        candidates.insert(file.path, file.bytes);
    Q_ASSERT(!configCheck->isRunning());

    std::optional<DhcpdCheckReport> report;
    QEventLoop loop;
    connect(configCheck, &DhcpdConfigCheck::finished, &loop, [&](const DhcpdCheckReport &answer) {
        report = answer;
        loop.quit();
    });
    const QPointer<QProgressDialog> progress = announceCheck(configCheck);
    configCheck->checkTree(configModel->statement(QModelIndex()), files.main().path, candidates, listeningInterfaces());
    QTimer::singleShot(ProgressDelay, &loop, &QEventLoop::quit);
    if (!report)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!report && progress && !progress->isVisible())
        progress->show();
    while (!report)
        loop.exec();
    return *report;
}

// Runs before `files` are written: false keeps them as they are. The
// server is shown exactly what the save writes.
bool FMain::checkBeforeSave(const ConfigFileSet &files)
{
    const DhcpdCheckReport report = checkFiles(files);
    if (report.isCancelled()) {
        form->statusBar->showMessage(tr("The check was cancelled; nothing was saved."), StatusMessageTime);
        return false;
    }
    if (report.isUnfinished()) {
        QMessageBox box(QMessageBox::Critical, tr("Error"),
                        tr("The DHCP server did not finish checking the configuration: %1\nNothing was saved.")
                            .arg(report.reason()),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return false;
    }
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
        : !report.errors().isEmpty()             ? report.errors().first().message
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
    if (report.isCancelled())
        return;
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
        fillReportBox(&box, tr("The DHCP server could not check the configuration: %1").arg(report.reason()), report);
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
    const DhcpdCheckReport::ServerError *located = report.firstLocatedError();
    if (!node && located)
        node = statementAt(located->file, located->fileLine);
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

// The statement of an included file that the server's line was written
// from; the main file's lines are left to showReportedNode().
const DhcpdConfigStatement *FMain::statementAt(const QString &file, int line) const
{
    const DhcpdConfigStatement *root = configModel->statement(QModelIndex());
    for (int row = 0; row < root->childCount(); ++row) {
        for (const DhcpdConfigInclude *include : DhcpdConfigInclude::includesBelow(root->child(row))) {
            if (!include->isRead() || include->filePath() != file)
                continue;
            QVector<const DhcpdConfigStatement *> lineOwners;
            DhcpdConfigRenderer(&lineOwners).render(include);
            return line >= 1 && line <= lineOwners.size() ? lineOwners.at(line - 1) : include;
        }
    }
    return nullptr;
}

// Asked by the service manager before it starts or restarts the server: a
// file the server refuses would take a working server down. The window
// goes on meanwhile; the manager waits for `proceed`.
void FMain::checkBeforeStart(const std::function<void(bool)> &proceed)
{
    if (startCheck->isRunning()) {
        proceed(false);
        return;
    }
    auto *answered = new QObject(this);
    connect(startCheck, &DhcpdConfigCheck::finished, answered,
            [this, proceed, answered](const DhcpdCheckReport &report) {
                answered->deleteLater();
                const bool refused = report.outcome() == DhcpdCheckReport::Refused || report.isUnfinished();
                // Unchecked: systemctl's own answer tells.
                if (!refused) {
                    checkDhcpv6BeforeStart(proceed);
                    return;
                }
                proceed(false);
                // Shown once the manager has settled its state.
                if (refused && !report.isCancelled())
                    QMetaObject::invokeMethod(
                        this, [this, report] { showStartRefused(report); }, Qt::QueuedConnection);
            });
    announceCheck(startCheck);
    startCheck->checkSaved(Dhcp::ConfigFile);
}

void FMain::showStartRefused(const DhcpdCheckReport &report)
{
    QMessageBox box(QMessageBox::Critical, tr("Error"), QString(), QMessageBox::Ok, this);
    box.setDefaultButton(QMessageBox::Ok);
    if (report.isUnfinished()) {
        box.setText(tr("The DHCP server did not finish checking %1 (%2), so the server was neither stopped nor "
                       "started.")
                        .arg(Dhcp::ConfigFile, report.reason()));
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    // The file's line numbers are not the tree's (the writer lays it out
    // anew): the tree's own check finds the node to fix, unless another
    // check of the tree is under way.
    if (!configCheck->isRunning()) {
        bool rendered = false;
        const DhcpdCheckReport treeReport = checkTree(&rendered);
        if (rendered && treeReport.outcome() == DhcpdCheckReport::Refused)
            showReportedNode(treeReport);
    }
    fillReportBox(
        &box, tr("The DHCP server refuses %1, so the server was neither stopped nor started.").arg(Dhcp::ConfigFile),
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
