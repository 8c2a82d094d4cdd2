#pragma once

#include "config/dhcpdconfigmodel.h"
#include "service/dhcpservermanager.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QLabel;
class QMenu;
class QProgressDialog;
class QConcatenateTablesProxyModel;
class QSortFilterProxyModel;
class ConfigFileSet;
class DhcpdCheckReport;
class DhcpdConfigCheck;
class DhcpdConfigModel;
class DhcpdConfigStatement;
class FileChangeBar;
class WatchedFile;
class ConfigUndo;
class DhcpdLeasesModel;
class DhcpdPoolsModel;
class LeaseFilterModel;
class Topology6Page;

namespace Ui {
class FMain;
}

// The program's only window: the configuration tree, the lease table and the
// service controls. The commands live in fmaintopology.cpp, fmainleases.cpp,
// fmainpools.cpp, fmainservice.cpp, fmainbind9.cpp and fmainkea.cpp; reload,
// save and outside changes in fmainfiles.cpp, earlier versions in
// fmainrestore.cpp; the server's check is shown by fmaincheck.cpp, undo wired
// in fmainundo.cpp, the tree's search in fmaintreesearch.cpp.
class FMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit FMain(QWidget *parent = nullptr);
    ~FMain() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

public slots:
    void reload();
    void leaseReload();
    bool save();
    void configChanged();

private slots:
    void getInterfaces();
    void exportForKea();
    void checkConfiguration();
    void startStopServer();
    void handleServerStateChanged(DhcpServerManager::ServerStates state);
    void handleTreeContextMenuRequested(QPoint);
    void handleTreeDoubleClicked(QModelIndex index);
    void handleAddArbitraryDeclaration(QModelIndex index);
    void handleEditArbitraryDeclaration(QModelIndex index);
    void handleAddArbitraryParam(QModelIndex index);
    void handleEditArbitraryParam(QModelIndex index);
    void handleAddSharedNetwork(QModelIndex index);
    void handleEditSharedNetwork(QModelIndex index);
    void handleAddSubnet(QModelIndex index);
    void handleEditSubnet(QModelIndex index);
    void handleAddRange(QModelIndex index);
    void handleEditRange(QModelIndex index);
    void handleAddHost(QModelIndex index);
    void handleEditHost(QModelIndex index);
    void handleAddFixedAddress(QModelIndex index);
    void handleEditFixedAddress(QModelIndex index);
    void handleAddRouters(QModelIndex index);
    void handleEditRouters(QModelIndex index);
    void handleAddDns(QModelIndex index);
    void handleEditDns(QModelIndex index);
    void handleAddNtp(QModelIndex index);
    void handleEditNtp(QModelIndex index);
    void handleAddDomainName(QModelIndex index);
    void handleEditDomainName(QModelIndex index);
    void handleAddMaxLeaseTime(QModelIndex index);
    void handleAddDefaultLeaseTime(QModelIndex index);
    void handleEditMacAddress(QModelIndex index);
    void handleEditLeaseTime(QModelIndex index);
    void handleEdit(QModelIndex index);
    void handleAddStaticRoute(QModelIndex index);
    void handleEditStaticRoute(QModelIndex index);
    void handleAddBind9Settings(QModelIndex index);
    void handleTreeItemChanged(QModelIndex current, QModelIndex previous);
    void handleTableContextMenuRequested(QPoint pos);
    void handleReserveIp(QModelIndex index);
    void handleTableDoubleClicked(QModelIndex index);
    void currentTabChanged(int index);
    void searchLease(QString name);
    void selectNextLease();
    void selectPrevLease();

private:
    QSize defaultSize();
    // Construction steps that belong to the service, lease and topology commands.
    void setUpServerManager();
    void setUpLeaseTable();
    void setUpLeaseSearch();
    void setUpPoolsTab();
    void createMenus();
    void connectActions();
    void setUpTreeKeys();
    void showTreeMenu(const QPoint &globalPosition);
    void setUpConfigCheck();
    // The "Topology (IPv6)" tab (fmaintopology6.cpp).
    void setUpTopology6();
    bool ipv6TabShown() const;
    // The undo history of the configuration the current tab shows.
    ConfigUndo *currentUndo() const;
    void showSaveState();
    // The start's check of dhcpd6.conf, when the init script starts the DHCPv6 server.
    void checkDhcpv6BeforeStart(const std::function<void(bool)> &proceed);
    // A host of dhcpd6.conf for the client of the IPv6 lease at `index`.
    void reserveLease6(const QModelIndex &index);

    // The server's verdict on the tree as a save would write it (fmaincheck.cpp).
    bool checkBeforeSave(const ConfigFileSet &files);
    DhcpdCheckReport checkTree(bool *rendered);
    DhcpdCheckReport checkFiles(const ConfigFileSet &files);
    QStringList listeningInterfaces() const;
    QProgressDialog *announceCheck(DhcpdConfigCheck *check);
    void showReportedNode(const DhcpdCheckReport &report);
    const DhcpdConfigStatement *statementAt(const QString &file, int line) const;
    void checkBeforeStart(const std::function<void(bool)> &proceed);
    void showStartRefused(const DhcpdCheckReport &report);
    void showServiceFailure(const QString &message, const QString &log);
    void showWhenSettled(const std::function<void()> &report);

    void expandTopology();
    void expandFirstScreen();
    static bool nestsDeeperThan(const DhcpdConfigStatement *root, int levels);
    void expandInserted();
    void loadTopologyView();
    void rememberPlace();
    QModelIndex foundPlace();
    // Reload, save and outside changes (fmainfiles.cpp).
    void setUpFileSafety();
    // save() of dhcpd.conf, whichever tab is shown.
    bool saveTopology();
    // The file's bytes as they were when remembered.
    QByteArray rememberConfigOnDisk();
    void watchConfigFiles();
    QList<WatchedFile *> outsideChanges() const;
    QByteArray outsideDigest() const;
    void noticeOutsideChange();
    void showOutsideChange();
    void keepMyVersion();
    void reloadConfiguration();
    void reloadFromBar();
    bool askToReload();
    int askToSave();
    // The files a save writes; false, the reason shown, when the tree cannot be written.
    bool renderForSave(ConfigFileSet *files);
    bool confirmReplacingWithEmpty(const QByteArray &bytes);
    bool writeConfiguration(const ConfigFileSet &files);
    void restoreEarlierVersion();
    // Find in the tree (fmaintreesearch.cpp).
    void setUpTreeSearch();
    void openTreeSearch();
    void findInTree(DhcpdConfigModel::FindFrom where);
    // Undo and redo (fmainundo.cpp).
    void setUpUndo(const QByteArray &startText);
    void updateUndoActions();
    // Queues `call` unless it is queued already; `call` clears `pending`.
    void callQueuedOnce(bool &pending, void (FMain::*call)());
    void scheduleLeaseReload();
    void readLeasesInBackground();
    void schedulePoolsRebuild();
    void schedulePoolsRecount();
    void rebuildPools();
    void recountPools();
    void showFailoverPeers();

    void disableTopLevelAdds();
    void enableAddsForDeclaration(const QModelIndex &index);
    void openEditor(const QModelIndex &index);
    void editStatementWords(const QString &title, const QString &label, const QModelIndex &index);
    void editStatementWordsNow(const QString &title, const QString &label, const QModelIndex &index);
    using AddOperation = bool (DhcpdConfigModel::*)(const QString &, const QModelIndex &);
    using AddWordsOperation = bool (DhcpdConfigModel::*)(const QStringList &, const QModelIndex &);
    void addAddressList(const QString &title, const QString &groupTitle, AddOperation operation,
                        const QModelIndex &index);
    void addLeaseTime(const QString &title, AddOperation operation, const QModelIndex &index);
    void addArbitrary(const QString &title, const QString &label, AddWordsOperation operation,
                      const QModelIndex &index);
    // A field of an editor: what of the statement it shows, and how.
    template<typename Dialog> struct EditField
    {
        QString (DhcpdConfigStatement::*read)() const;
        void (Dialog::*show)(const QString &);
        QString (Dialog::*typed)() const;
    };
    template<typename Dialog>
    void editFields(const QString &title, const QModelIndex &index, const QVector<EditField<Dialog>> &fields,
                    QChar separator = QChar());
    void editAddressList(const QString &title, const QString &groupTitle, const QModelIndex &index);
    bool confirmAdvancedMode();
    // Runs `dialog` until it is cancelled or `apply` takes its values; a
    // refused value brings the dialog back with what was typed.
    bool runUntilApplied(QDialog &dialog, const std::function<bool()> &apply);
    void focusRefusedField(QDialog &dialog);
    // runUntilApplied() for an add: afterwards the tree is expanded and the
    // new (or rewritten) node is current, selected and in view.
    bool runAdd(QDialog &dialog, const std::function<bool()> &apply);
    void showNode(const QModelIndex &index);
    bool runAddSubnet(const QString &title, const QModelIndex &index);
    bool isUsable(const QModelIndex &index) const;
    bool isUsableDeclaration(const QModelIndex &index) const;
    QModelIndex valueCell(const QModelIndex &index) const;

    QList<QModelIndex> findLeaseMatches(const QString &text) const;
    void syncMatchPosition();
    void showLeaseMatch(const QModelIndex &index);
    void setUpLeaseColumns();
    void measureLeaseRows(int first, int last, int firstColumn, int lastColumn);
    void fitLeaseColumns();

    std::unique_ptr<Ui::FMain> form;
    QMenu *topNodeMenu = nullptr;
    QMenu *subnetMenu = nullptr;
    QMenu *sharedNetworkMenu = nullptr;
    QMenu *hostMenu = nullptr;
    QMenu *addParameterMenu = nullptr;
    QMenu *addOptionMenu = nullptr;
    QMenu *declarationMenu = nullptr;
    QMenu *statementMenu = nullptr;
    QMenu *leaseMenu = nullptr;
    QLabel *statusLabel = nullptr;
    DhcpdConfigModel *configModel = nullptr;
    // The save's and Check configuration's check of the tree; the check of
    // the saved files before a start, which may run beside it.
    DhcpdConfigCheck *configCheck = nullptr;
    DhcpdConfigCheck *startCheck = nullptr;
    DhcpdConfigCheck *startCheck6 = nullptr;
    // dhcpd.conf first, then each file it includes.
    QList<WatchedFile *> configFiles;
    // dhcpd.leases and dhcpd6.leases.
    QList<WatchedFile *> leaseFiles;
    DhcpdPoolsModel *poolsModel = nullptr;
    QList<QModelIndex> matchList;
    // The statement the model announced last, inserted or changed.
    QPersistentModelIndex lastAnnounced;
    // Rows inserted since the last expandInserted().
    QList<QPersistentModelIndex> insertedNodes;
    quint32 matchPosition = 0;
    // The current node of a tree being replaced, kept for the new one.
    struct Place
    {
        int row;
        QString name;
        QString value;
    };
    QVector<Place> keptPlace;
    int keptScroll = -1;
    QStringList bind9Versions;
    bool configChangedOnDisk = false;

    // The outside versions the user chose to keep his own over.
    QByteArray dismissedDigest;
    FileChangeBar *configChangeBar = nullptr;
    // Says, until a save the server accepts, that the file holds one it refused.
    FileChangeBar *refusedSaveBar = nullptr;
    // What the server said of the tree the running save writes: empty when
    // it accepted it, unset when it did not judge.
    std::optional<QString> serverVerdict;
    // Service reports held back until the manager knows the state again.
    QVector<std::function<void()>> serviceReports;
    ConfigUndo *undoController = nullptr;
    Topology6Page *topology6 = nullptr;
    bool leaseReloadPending = false;
    bool leasesRequested = false;
    bool leaseColumnsSized = false;
    // What the rows shown or changed since the last fit need of each column,
    // and how many more rows may be measured before it.
    QVector<int> leaseColumnWants;
    int leaseRowsToMeasure = 0;
    bool leaseColumnsPending = false;
    bool poolsRebuildPending = false;
    bool poolsRecountPending = false;
    bool poolsBuilt = false;
    bool firstFramePainted = false;
    QTimer poolsRecountTimer;
    // Expands the rest of the tree once the first frame is on the screen.
    QTimer *restOfTree = nullptr;

    // Objects without a parent, destroyed after the views (see ~FMain) and in
    // the reverse of this order: the proxy before the model it shows.
    std::unique_ptr<DhcpServerManager> serverManager;
    std::unique_ptr<DhcpdLeasesModel> leasesModel;
    std::unique_ptr<DhcpdLeasesModel> leases6Model;
    // The two lease models one below the other, shown through leaseFilter.
    std::unique_ptr<QConcatenateTablesProxyModel> leaseTables;
    std::unique_ptr<LeaseFilterModel> leaseFilter;

    static constexpr int ExpandedLevels = 63;
    // More rows than any screen shows at once.
    static constexpr int FirstScreenRows = 256;
    static constexpr int PoolsRecountDelay = 200; // ms
    static constexpr int MeasuredLeaseRows = 64;
};
