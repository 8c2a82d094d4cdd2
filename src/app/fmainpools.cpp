// The "Pools" tab: how full each range of the configuration is, and the
// failover state the server last wrote.
#include "app/fmain.h"
#include "ui_fmain.h"

#include "app/poolusagedelegate.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigreader.h"
#include "leases/dhcpdleasesmodel.h"
#include "paths/paths.h"
#include "pools/dhcpdpoolsmodel.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>

void FMain::setUpPoolsTab()
{
    poolsModel = new DhcpdPoolsModel(this);
    poolsModel->setLeases(leasesModel.get());
    poolsModel->setLeases6(leases6Model.get());
    form->poolTable->setModel(poolsModel);
    form->poolTable->setItemDelegateForColumn(DhcpdPoolsModel::UsedColumn, new PoolUsageDelegate(this));
    form->poolTable->header()->setStretchLastSection(true);
    form->failoverTable->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A server has a failover peer or two: the pools get the room.
    form->poolsLayout->setStretch(0, 4);
    form->poolsLayout->setStretch(1, 1);

    // Every change of the configuration, however small, can add or drop a range.
    connect(configModel, &QAbstractItemModel::dataChanged, this, &FMain::schedulePoolsRebuild);
    connect(configModel, &QAbstractItemModel::modelReset, this, &FMain::schedulePoolsRebuild);
    connect(configModel, &QAbstractItemModel::rowsInserted, this, &FMain::schedulePoolsRebuild);
    connect(configModel, &QAbstractItemModel::rowsRemoved, this, &FMain::schedulePoolsRebuild);
    connect(leasesModel.get(), &DhcpdLeasesModel::leasesChanged, this, &FMain::schedulePoolsRecount);
    connect(leases6Model.get(), &DhcpdLeasesModel::leasesChanged, this, &FMain::schedulePoolsRecount);
    poolsRecountTimer.setSingleShot(true);
    poolsRecountTimer.setInterval(PoolsRecountDelay);
    connect(&poolsRecountTimer, &QTimer::timeout, this, &FMain::recountPools);
    // The counts are made once the first frame is on the screen (see paintEvent).
    connect(form->mainTabWidget, &QTabWidget::currentChanged, this, [this] {
        if (form->mainTabWidget->currentWidget() != form->poolsTab)
            return;
        if (poolsBuilt)
            recountPools();
        else
            rebuildPools();
    });
}

// The counts of a hidden tab are made again when it is shown.
void FMain::schedulePoolsRebuild()
{
    if (form->mainTabWidget->currentWidget() != form->poolsTab) {
        poolsBuilt = false;
        return;
    }
    callQueuedOnce(poolsRebuildPending, &FMain::rebuildPools);
}

// A busy server appends many leases a second; the counts of a hidden tab
// wait until it is shown, those of the shown tab are made a few times a second.
void FMain::schedulePoolsRecount()
{
    poolsRecountPending = true;
    if (form->mainTabWidget->currentWidget() == form->poolsTab && !poolsRecountTimer.isActive())
        poolsRecountTimer.start();
}

void FMain::rebuildPools()
{
    poolsRebuildPending = false;
    poolsRecountPending = false;
    poolsBuilt = true;
    // dhcpd6.conf as it is on disk: its ranges are counted beside those of the window's document.
    QString ignored;
    const std::unique_ptr<DhcpdConfigDeclaration> config6 = DhcpdConfigReader::readFile(Dhcp::Config6File, &ignored);
    poolsModel->setConfigurations(configModel->statement(QModelIndex()), config6.get());
    form->poolTable->expandAll();
    for (int column = 0; column < DhcpdPoolsModel::UsedColumn; ++column)
        form->poolTable->resizeColumnToContents(column);
    showFailoverPeers();
}

void FMain::recountPools()
{
    if (!poolsRecountPending)
        return;
    poolsRecountPending = false;
    poolsModel->recount();
    showFailoverPeers();
}

void FMain::showFailoverPeers()
{
    const auto timeText = [](qint64 seconds) {
        if (seconds == DhcpdLeasesParser::NoTime || seconds == DhcpdLeasesParser::NeverTime)
            return QString();
        return QLocale().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat);
    };
    const QVector<DhcpdLeasesModel::FailoverPeer> &peers = leasesModel->failoverPeers();
    QTreeWidget *table = form->failoverTable;
    table->setVisible(!peers.isEmpty());
    while (table->topLevelItemCount() > peers.size())
        delete table->takeTopLevelItem(table->topLevelItemCount() - 1);
    for (int i = 0; i < peers.size(); ++i) {
        const DhcpdLeasesModel::FailoverPeer &peer = peers.at(i);
        QTreeWidgetItem *item = table->topLevelItem(i);
        if (!item)
            item = new QTreeWidgetItem(table);
        // The pair has been as shown since the later of the two changes.
        const qint64 since = qMax(peer.mySince, peer.partnerSince);
        item->setText(0, peer.name);
        item->setText(1, peer.myState);
        item->setToolTip(1, timeText(peer.mySince));
        item->setText(2, peer.partnerState);
        item->setToolTip(2, timeText(peer.partnerSince));
        item->setText(3, timeText(since));
    }
}
