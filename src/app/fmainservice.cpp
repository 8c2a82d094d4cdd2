// The service commands: status display, start/stop/restart and the listening interfaces.
#include "fmain.h"
#include "ui_fmain.h"

#include "interfacesdialog.h"

#include <QIcon>
#include <QLabel>
#include <QMessageBox>

void FMain::setUpServerManager()
{
    serverManager = new DhcpServerManager();
    connect(serverManager, &DhcpServerManager::error, this, [this](const QString &message) {
        QMessageBox::critical(this, tr("Error"), message, QMessageBox::Ok);
    });
    connect(serverManager, &DhcpServerManager::information, this, [this](const QString &message) {
        QMessageBox::information(this, tr("Information"), message, QMessageBox::Ok);
    });
    connect(serverManager, &DhcpServerManager::serverStateChanged, this, &FMain::handleServerStateChanged);
    connect(form->actionRestart, &QAction::triggered, serverManager, &DhcpServerManager::restartServer);
    serverManager->checkRunning();
}

void FMain::handleServerStateChanged(DhcpServerManager::ServerStates state)
{
    statusLabel->setText(serverManager->serverStateText());
    QAction *action = form->actionStartStopServer;
    switch (state) {
    case DhcpServerManager::ServerBusy:
        action->setEnabled(false);
        break;
    case DhcpServerManager::ServerRunning:
        action->setEnabled(true);
        action->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-stop")));
        action->setText(tr("Stop DHCP-server"));
        action->setToolTip(tr("Stop DHCP-server"));
        break;
    case DhcpServerManager::ServerStopped:
        action->setEnabled(true);
        action->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
        action->setText(tr("Start DHCP-server"));
        action->setToolTip(tr("Start DHCP-server"));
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
    InterfacesDialog dialog(serverManager->interfaces(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QMessageBox question(QMessageBox::Information, tr("Information"),
                         tr("Current configuration in file will be rewrited.\nDo you want to save changes?"),
                         QMessageBox::Save | QMessageBox::Cancel, this);
    question.setDefaultButton(QMessageBox::Save);
    if (question.exec() == QMessageBox::Save)
        serverManager->setInterfaces(dialog.interfaceSelection());
}
