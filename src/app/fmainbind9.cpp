// The bind9 command: settings for dynamic DNS updates from the local bind9 configuration.
#include "app/fmain.h"
#include "ui_fmain.h"

#include "config/dhcpdconfigmodel.h"
#include "dns/bindzones.h"

#include <QFileDialog>
#include <QMessageBox>

void FMain::handleAddBind9Settings(QModelIndex index)
{
    if (!index.isValid())
        return;
    QMessageBox question(QMessageBox::Information, tr("Information"),
                         tr("Add configuration to automatically configure binding with bind9 DNS server?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::Yes);
    if (question.exec() != QMessageBox::Yes)
        return;
    // Cancelling the file dialog reads the default bind9 configuration.
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), QStringLiteral("/etc/bind"));
    configModel->addBind9(readBindZones(fileName), index);
    expandInserted();
}
