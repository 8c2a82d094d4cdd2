// The service commands: status display, start/stop/restart and the listening interfaces.
#include "app/fmain.h"
#include "ui_fmain.h"

#include "dialogs/interfacesdialog.h"
#include "paths/paths.h"

#include <QIcon>
#include <QLabel>
#include <QMessageBox>

#include <utility>

void FMain::setUpServerManager()
{
    serverManager = std::make_unique<DhcpServerManager>();
    // Plain text: the messages quote systemctl and interface names.
    connect(serverManager.get(), &DhcpServerManager::error, this, [this](const QString &message) {
        showWhenSettled([this, message] {
            QMessageBox box(QMessageBox::Critical, tr("Error"), message, QMessageBox::Ok, this);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        });
    });
    connect(serverManager.get(), &DhcpServerManager::information, this, [this](const QString &message) {
        QMessageBox box(QMessageBox::Information, tr("Information"), message, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    connect(serverManager.get(), &DhcpServerManager::operationFailed, this,
            [this](const QString &message, const QString &log) {
                showWhenSettled([this, message, log] { showServiceFailure(message, log); });
            });
    serverManager->setStartCheck([this](const std::function<void(bool)> &proceed) { checkBeforeStart(proceed); });
    connect(serverManager.get(), &DhcpServerManager::serverStateChanged, this, &FMain::handleServerStateChanged);
    connect(form->actionRestart, &QAction::triggered, serverManager.get(), &DhcpServerManager::restartServer);
    // Busy until systemctl answers; the window does not wait for it.
    handleServerStateChanged(serverManager->serverState());
    serverManager->checkRunning();
}

// A failed command is reported while the manager still checks what it left:
// the box waits for that state, so that the status bar behind it is true.
void FMain::showWhenSettled(const std::function<void()> &report)
{
    if (serverManager->serverState() != DhcpServerManager::ServerBusy) {
        report();
        return;
    }
    serviceReports.append(report);
}

void FMain::handleServerStateChanged(DhcpServerManager::ServerStates state)
{
    statusLabel->setText(serverManager->serverStateText());
    if (state != DhcpServerManager::ServerBusy && !serviceReports.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (const std::function<void()> &report : std::exchange(serviceReports, {}))
                    report();
            },
            Qt::QueuedConnection);
    QAction *action = form->actionStartStopServer;
    const auto offer = [action](const char *icon, const QString &text) {
        action->setEnabled(true);
        action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        action->setText(text);
        action->setToolTip(text);
    };
    switch (state) {
    case DhcpServerManager::ServerBusy:
        action->setEnabled(false);
        break;
    case DhcpServerManager::ServerRunning:
        offer("media-playback-stop", tr("Stop DHCP-server"));
        break;
    case DhcpServerManager::ServerStopped:
    case DhcpServerManager::ServerFailed:
    case DhcpServerManager::ServerUnknown:
        // Unknown: starting is worth a try; the manager checks first.
        offer("media-playback-start", tr("Start DHCP-server"));
        break;
    }
}

void FMain::startStopServer()
{
    if (serverManager->isRunning())
        serverManager->stopServer();
    else
        serverManager->runServer();
}

void FMain::getInterfaces()
{
    serverManager->readInterfaces();
    InterfacesDialog dialog(serverManager->interfaces(), serverManager->interfaces6(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The question's wording, "rewrited" included, is the one users know; kept on purpose.
    QMessageBox question(QMessageBox::Information, tr("Information"),
                         tr("Current configuration in file will be rewrited.\nDo you want to save changes?"),
                         QMessageBox::Save | QMessageBox::Cancel, this);
    question.setInformativeText(
        tr("The interfaces are written to %1; a restart of the DHCP server applies them.").arg(Dhcp::DefaultsFile));
    question.setDefaultButton(QMessageBox::Save);
    if (question.exec() != QMessageBox::Save)
        return;
    serverManager->setInterfaces(dialog.interfaceSelection());
    serverManager->setInterfaces6(dialog.interfaceSelection6());
}
