#include "fmain.h"
#include "ui_fmain.h"

#include "dhcpdconfigmodel.h"
#include "dhcpdleasesmodel.h"
#include "leasefiltermodel.h"
#include "globals.h"
#include "orvohelpmenu.h"
#include "packagemanager.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QSortFilterProxyModel>

static const char *const SizeKey = "MainWindow/Size";

FMain::FMain(QWidget *parent)
    : QMainWindow(parent)
    , form(new Ui::FMain)
{
    form->setupUi(this);

    form->actionStartStopServer->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
    form->actionRestart->setIcon(QIcon::fromTheme(QStringLiteral("view-restore")));
    form->actionInterfaces->setIcon(QIcon::fromTheme(QStringLiteral("configure")));
    form->aExit->setIcon(QIcon::fromTheme(QStringLiteral("application-exit")));
    form->aReload->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
    form->aSave->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));

    form->menubar->addMenu(new OrvoHelpMenu(this));

    connect(form->aReload, &QAction::triggered, this, &FMain::reload);
    connect(form->aSave, &QAction::triggered, this, &FMain::save);
    connect(form->aExit, &QAction::triggered, this, &FMain::close);
    connect(form->aExportKea, &QAction::triggered, this, &FMain::exportForKea);
    connect(form->actionStartStopServer, &QAction::triggered, this, &FMain::startStopServer);
    connect(form->actionInterfaces, &QAction::triggered, this, &FMain::getInterfaces);

    statusLabel = new QLabel(this);
    statusLabel->setIndent(5);
    form->statusBar->addWidget(statusLabel, 0);

    setUpServerManager();
    serverManager->setBackupDirectory(Dhcp::BackupDir);

    configModel = new DhcpdConfigModel(QStringList{tr("Topology"), tr("Value")}, this);
    configModel->setBackupDirectory(Dhcp::BackupDir);
    connect(configModel, &DhcpdConfigModel::error, this, [this](const QString &message) {
        QMessageBox::critical(this, tr("Error"), message, QMessageBox::Ok);
    });
    connect(configModel, &DhcpdConfigModel::dataChanged, this,
            [this] { form->aSave->setEnabled(configModel->isModified()); });

    configModel->read(Dhcp::ConfigFile);
    rememberConfigOnDisk();
    form->topologyTree->setModel(configModel);
    expandTopology();
    form->topologyTree->header()->resizeSections(QHeaderView::ResizeToContents);
    connect(form->topologyTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FMain::handleTreeItemChanged);
    form->topologyTree->setCurrentIndex(configModel->index(0, 0));
    form->topologyTree->setContextMenuPolicy(Qt::CustomContextMenu);

    confDirWatcher = new QFileSystemWatcher(QStringList{Dhcp::ConfigDir}, this);
    connect(confDirWatcher, &QFileSystemWatcher::directoryChanged, this, &FMain::configChanged);
    confFileWatcher = new QFileSystemWatcher(QStringList{Dhcp::ConfigFile}, this);
    connect(confFileWatcher, &QFileSystemWatcher::fileChanged, this, &FMain::configChanged);

    bind9Versions = OrvoAdmin::PackageManager::getInstalledPackagesVersions(QStringLiteral("bind9"));
    form->aAddDHCPDynamicUpdate->setEnabled(!bind9Versions.isEmpty());

    ignoreNextConfigChange = false;
    configChangedOnDisk = false;

    setUpLeaseTable();

    connectActions();
    createMenus();
    setUpConfigCheck();

    connect(form->topologyTree, &QTreeView::customContextMenuRequested, this,
            &FMain::handleTreeContextMenuRequested);
    connect(form->topologyTree, &QTreeView::doubleClicked, this, &FMain::handleTreeDoubleClicked);

    setUpLeaseSearch();
    setUpPoolsTab();

    resize(QSettings().value(QLatin1String(SizeKey), size()).toSize());
}

FMain::~FMain()
{
    QSettings().setValue(QLatin1String(SizeKey), size());
    delete form;
    // Created without a parent for the whole run; the window is the last user.
    delete leaseFilter;
    delete leasesModel;
    delete serverManager;
}

void FMain::closeEvent(QCloseEvent *event)
{
    if (!configModel->isModified()) {
        event->accept();
        return;
    }
    QMessageBox question(QMessageBox::Question, tr("Confirmation"), tr("There are unsaved changes, save?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    question.setDefaultButton(QMessageBox::NoButton);
    switch (question.exec()) {
    case QMessageBox::Yes:
        save();
        event->accept();
        break;
    case QMessageBox::No:
        event->accept();
        break;
    default:
        event->ignore();
        break;
    }
}

// QTreeView::expandAll() recurses once per level and a hostile file can nest
// blocks deeper than the stack allows; no real configuration comes near this.
void FMain::expandTopology()
{
    form->topologyTree->expandToDepth(ExpandedLevels);
}

void FMain::loadTopologyView()
{
    expandTopology();
    form->topologyTree->header()->resizeSections(QHeaderView::ResizeToContents);
    form->topologyTree->setCurrentIndex(configModel->index(0, 0));
}

void FMain::reload()
{
    if (form->mainTabWidget->currentIndex() == 1 || form->mainTabWidget->currentIndex() == 2) {
        leaseReload();
        return;
    }
    if (form->mainTabWidget->currentIndex() != 0)
        return;
    QMessageBox question(QMessageBox::Information, tr("Information"),
                         tr("Do you want to reload configuration from file?"), QMessageBox::Yes | QMessageBox::No,
                         this);
    question.setDefaultButton(QMessageBox::Yes);
    if (question.exec() != QMessageBox::Yes)
        return;
    configModel->reload(Dhcp::ConfigFile);
    rememberConfigOnDisk();
    loadTopologyView();
}

void FMain::save()
{
    ignoreNextConfigChange = true;
    const QString text = configChangedOnDisk
        ? tr("The configuration has been changed.\nDo you want to overwrite the configuration?")
        : tr("Current configuration in file will be rewrited.\nDo you want to save changes?");
    QMessageBox question(QMessageBox::Information, tr("Information"), text, QMessageBox::Save | QMessageBox::Cancel,
                         this);
    question.setDefaultButton(QMessageBox::Save);
    if (question.exec() != QMessageBox::Save)
        return;
    if (!checkBeforeSave())
        return;
    if (!configModel->write(Dhcp::ConfigFile))
        return;
    ignoreNextConfigChange = true;
    configChangedOnDisk = false;
    configModel->reload(Dhcp::ConfigFile);
    rememberConfigOnDisk();
    loadTopologyView();
}

static QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

void FMain::rememberConfigOnDisk()
{
    configDigest = fileDigest(Dhcp::ConfigFile);
}

// An atomic save (ours or an editor's) replaces the inode the watcher follows,
// and the watcher then drops the path: watch the new file again.
void FMain::watchConfigFile()
{
    if (!confFileWatcher->files().contains(Dhcp::ConfigFile) && QFile::exists(Dhcp::ConfigFile))
        confFileWatcher->addPath(Dhcp::ConfigFile);
}

void FMain::configChanged()
{
    watchConfigFile();
    // One write produces several notifications (file, directory, old inode);
    // only a content that differs from what we last read or wrote is a change.
    const QByteArray digest = fileDigest(Dhcp::ConfigFile);
    if (!ignoreNextConfigChange && digest != configDigest)
        configChangedOnDisk = true;
    configDigest = digest;
    ignoreNextConfigChange = false;
}
