#include "app/fmain.h"
#include "ui_fmain.h"

#include "app/orvohelpmenu.h"
#include "app/packagemanager.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
#include "leases/dhcpdleasesmodel.h"
#include "leases/leasefiltermodel.h"
#include "paths/paths.h"

#include <QConcatenateTablesProxyModel>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <utility>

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
    // Permanent: a passing message (a save's verdict) must not hide the server's state.
    form->statusBar->addPermanentWidget(statusLabel, 0);

    setUpServerManager();
    serverManager->setBackupDirectory(Dhcp::BackupDir);

    configModel = new DhcpdConfigModel(QStringList{tr("Topology"), tr("Value")}, this);
    configModel->setBackupDirectory(Dhcp::BackupDir);
    connect(configModel, &DhcpdConfigModel::error, this,
            [this](const QString &message) { QMessageBox::critical(this, tr("Error"), message, QMessageBox::Ok); });
    connect(configModel, &DhcpdConfigModel::modifiedChanged, form->aSave, &QAction::setEnabled);
    connect(configModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                lastAnnounced = configModel->index(last, 0, parent);
                for (int row = first; row <= last; ++row)
                    insertedNodes.append(configModel->index(row, 0, parent));
            });
    connect(configModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft) { lastAnnounced = topLeft.siblingAtColumn(0); });
    // A reload, undo or redo gives a new tree and drops the old one: where
    // the user was is taken while the old one still stands.
    connect(configModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (form->topologyTree->model() != configModel)
                    return;
                if (!parent.isValid()) {
                    rememberPlace();
                    return;
                }
                // A statement taken out (by Remove or a redo) leaves current, as
                // in any list, the row below it, or above when it was last, or its
                // parent when it was alone.
                QModelIndex current = form->topologyTree->currentIndex().siblingAtColumn(0);
                while (current.isValid() && current.parent() != parent)
                    current = current.parent();
                if (!current.isValid() || current.row() < first || current.row() > last)
                    return;
                const int rows = configModel->rowCount(parent);
                form->topologyTree->setCurrentIndex(last + 1 < rows ? configModel->index(last + 1, 0, parent)
                                                        : first > 0 ? configModel->index(first - 1, 0, parent)
                                                                    : parent);
            });

    configModel->read(Dhcp::ConfigFile);
    form->aSave->setEnabled(configModel->isModified());
    const QByteArray startText = rememberConfigOnDisk();
    form->topologyTree->setModel(configModel);
    // Expanding 20,000 hosts takes longer than the rest of the start: the
    // first frame gets the rows it shows, the rest follows right after it.
    expandFirstScreen();
    form->topologyTree->header()->resizeSections(QHeaderView::ResizeToContents);
    restOfTree = new QTimer(this);
    restOfTree->setObjectName(QStringLiteral("restOfTree"));
    restOfTree->setSingleShot(true);
    connect(restOfTree, &QTimer::timeout, this, [this] {
        expandTopology();
        form->topologyTree->header()->resizeSections(QHeaderView::ResizeToContents);
    });
    connect(form->topologyTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FMain::handleTreeItemChanged);
    form->topologyTree->setCurrentIndex(configModel->index(0, 0));
    form->topologyTree->setContextMenuPolicy(Qt::CustomContextMenu);

    // The package database answers in tens of milliseconds: the window does not wait for it.
    form->aAddDHCPDynamicUpdate->setEnabled(false);
    OrvoAdmin::PackageManager::queryInstalledVersions(
        QStringLiteral("bind9"), this, [this](const QStringList &versions) {
            bind9Versions = versions;
            form->aAddDHCPDynamicUpdate->setEnabled(!bind9Versions.isEmpty());
        });

    configChangedOnDisk = false;
    setUpFileSafety();
    setUpUndo(startText);

    setUpLeaseTable();

    connectActions();
    createMenus();
    setUpTreeKeys();
    setUpConfigCheck();

    connect(form->topologyTree, &QTreeView::customContextMenuRequested, this, &FMain::handleTreeContextMenuRequested);
    connect(form->topologyTree, &QTreeView::doubleClicked, this, &FMain::handleTreeDoubleClicked);

    setUpLeaseSearch();
    setUpTreeSearch();
    setUpPoolsTab();
    setUpTopology6();

    resize(QSettings().value(QLatin1String(SizeKey), defaultSize()).toSize());
    form->topologyTree->setFocus();
}

// The form's size, as wide as the tool bars need to show every command in
// the language the window speaks. Where the screen is too narrow for them in
// one row, the Add commands take a row of their own.
QSize FMain::defaultSize()
{
    const int available = screen()->availableGeometry().width();
    const int oneRow = form->toolBar->sizeHint().width() + form->addToolBar->sizeHint().width();
    int needed = oneRow;
    if (oneRow > available) {
        insertToolBarBreak(form->addToolBar);
        needed = qMax(form->toolBar->sizeHint().width(), form->addToolBar->sizeHint().width());
    }
    return {qMin(qMax(width(), needed), available), height()};
}

FMain::~FMain()
{
    QSettings().setValue(QLatin1String(SizeKey), size());
    // The views go before the models they show, which the members hold.
    delete takeCentralWidget();
}

// What the first frame does not show waits until that frame is on the screen.
void FMain::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (std::exchange(firstFramePainted, true))
        return;
    if (restOfTree)
        restOfTree->start(0);
    readLeasesInBackground();
    callQueuedOnce(poolsRebuildPending, &FMain::rebuildPools);
}

void FMain::callQueuedOnce(bool &pending, void (FMain::*call)())
{
    if (pending)
        return;
    pending = true;
    QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
}

// QTreeView::expandAll() lays the rows out in one pass but recurses once per
// level, and a hostile file can nest blocks deeper than the stack allows;
// expandToDepth() lays the rows out again for every expanded row.
void FMain::expandTopology()
{
    if (restOfTree) {
        restOfTree->stop();
        restOfTree->deleteLater();
        restOfTree = nullptr;
    }
    if (nestsDeeperThan(configModel->statement(QModelIndex()), ExpandedLevels))
        form->topologyTree->expandToDepth(ExpandedLevels);
    else
        form->topologyTree->expandAll();
    insertedNodes.clear();
}

// The first rows from the top, expanded as expandTopology() expands them;
// the view lays nothing out yet, so each expand() only takes note.
void FMain::expandFirstScreen()
{
    struct Level
    {
        QModelIndex parent;
        int next;
    };
    QVector<Level> levels{{QModelIndex(), 0}};
    for (int rows = 0; !levels.isEmpty() && rows < FirstScreenRows;) {
        Level &level = levels.last();
        if (level.next >= configModel->rowCount(level.parent)) {
            levels.removeLast();
            continue;
        }
        const QModelIndex row = configModel->index(level.next++, 0, level.parent);
        ++rows;
        if (levels.size() <= ExpandedLevels + 1 && configModel->hasChildren(row)) {
            form->topologyTree->expand(row);
            levels.append({row, 0});
        }
    }
}

// Whether a block below `root` deeper than `levels` holds statements.
bool FMain::nestsDeeperThan(const DhcpdConfigStatement *root, int levels)
{
    QVector<QPair<const DhcpdConfigStatement *, int>> pending{{root, -1}};
    while (!pending.isEmpty()) {
        const QPair<const DhcpdConfigStatement *, int> item = pending.takeLast();
        if (item.first->childCount() == 0)
            continue;
        if (item.second > levels)
            return true;
        for (int row = 0; row < item.first->childCount(); ++row)
            pending.append({item.first->child(row), item.second + 1});
    }
    return false;
}

// Expanding the whole tree lays every row out again, once per expanded row
// (quadratic in the view); after an edit only the rows it inserted need it.
void FMain::expandInserted()
{
    QTreeView *tree = form->topologyTree;
    const QList<QPersistentModelIndex> nodes = std::exchange(insertedNodes, {});
    // New rows may carry a longer label than the first column was sized for;
    // measuring them alone spares shaping the text of a thousand rows around.
    int widest = 0;
    int measured = 0;
    const int measureAtMost = tree->header()->resizeContentsPrecision();
    const int decoration = tree->rootIsDecorated() ? 1 : 0;
    for (const QPersistentModelIndex &node : nodes) {
        if (!node.isValid())
            continue;
        int level = 0;
        for (QModelIndex up = node.parent(); up.isValid(); up = up.parent(), ++level)
            tree->expand(up);
        QVector<QPair<QModelIndex, int>> pending{{node, level}};
        while (!pending.isEmpty()) {
            const QPair<QModelIndex, int> item = pending.takeLast();
            if (measureAtMost < 0 || measured++ < measureAtMost)
                widest = std::max(widest,
                                  tree->sizeHintForIndex(item.first).width()
                                      + tree->indentation() * (item.second + decoration));
            if (item.second > ExpandedLevels || !configModel->hasChildren(item.first))
                continue;
            tree->expand(item.first);
            for (int row = 0; row < configModel->rowCount(item.first); ++row)
                pending.append({configModel->index(row, 0, item.first), item.second + 1});
        }
    }
    if (widest > tree->columnWidth(0))
        tree->setColumnWidth(0, widest);
}

void FMain::loadTopologyView()
{
    expandTopology();
    QTreeView *tree = form->topologyTree;
    tree->header()->resizeSections(QHeaderView::ResizeToContents);
    const QModelIndex place = foundPlace();
    tree->setCurrentIndex(place.isValid() ? place : configModel->index(0, 0));
    const int scroll = std::exchange(keptScroll, -1);
    if (scroll >= 0) {
        // The scroll range follows the new rows only once they are laid out.
        QMetaObject::invokeMethod(
            this, [tree, scroll] { tree->verticalScrollBar()->setValue(scroll); }, Qt::QueuedConnection);
    }
}

// The current node as the texts of its row and of each row above it, top
// first: the new tree has other statements, but the same rows for the same text.
void FMain::rememberPlace()
{
    keptPlace.clear();
    for (QModelIndex at = form->topologyTree->currentIndex().siblingAtColumn(0); at.isValid(); at = at.parent())
        keptPlace.prepend({at.row(), at.data().toString(), at.siblingAtColumn(1).data().toString()});
    keptScroll = form->topologyTree->verticalScrollBar()->value();
}

// The remembered node in the tree now, or the nearest of its parents that is left.
QModelIndex FMain::foundPlace()
{
    const QVector<Place> place = std::exchange(keptPlace, {});
    QModelIndex found;
    QModelIndex parent;
    for (const Place &step : place) {
        const int rows = configModel->rowCount(parent);
        const auto matches = [&](int row) {
            const QModelIndex index = configModel->index(row, 0, parent);
            return index.data().toString() == step.name && index.siblingAtColumn(1).data().toString() == step.value;
        };
        int row = step.row < rows && matches(step.row) ? step.row : -1;
        for (int other = 0; row < 0 && other < rows; ++other)
            row = matches(other) ? other : -1;
        if (row < 0)
            break;
        found = parent = configModel->index(row, 0, parent);
    }
    return found;
}
