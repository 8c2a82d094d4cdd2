// The "Leases" tab: the lease table, its search and the reservation of a lease.
#include "app/fmain.h"
#include "ui_fmain.h"

#include "config/configtext.h"
#include "config/dhcpdconfigmodel.h"
#include "dialogs/hostinputdialog.h"
#include "files/watchedfile.h"
#include "leases/dhcpdleasesmodel.h"
#include "leases/leasefiltermodel.h"
#include "paths/paths.h"

#include <QConcatenateTablesProxyModel>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QSortFilterProxyModel>

#include <utility>

// Has to run before setUpLeaseSearch, which takes leaseTables as its source and puts a filter
// between it and the view.
void FMain::setUpLeaseTable()
{
    // Both watchers lead to the same slot, so a change to either file re-reads both.
    for (const QString &path : {Dhcp::LeasesFile, Dhcp::Leases6File}) {
        auto *file = new WatchedFile(path, this);
        connect(file, &WatchedFile::touched, this, &FMain::scheduleLeaseReload);
        leaseFiles.append(file);
    }

    leasesModel = std::make_unique<DhcpdLeasesModel>();
    leases6Model = std::make_unique<DhcpdLeasesModel>();
    // The concatenating proxy shows only as many columns as its narrowest source has; both sources
    // are of one class, so none is lost. It does not own them: the window's unique pointers do.
    leaseTables = std::make_unique<QConcatenateTablesProxyModel>();
    leaseTables->addSourceModel(leasesModel.get());
    leaseTables->addSourceModel(leases6Model.get());

    QTableView *table = form->dhcpdLeaseTable;
    table->setModel(leaseTables.get());
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);

    connect(table, &QTableView::customContextMenuRequested, this, &FMain::handleTableContextMenuRequested);
    connect(table, &QTableView::doubleClicked, this, &FMain::handleTableDoubleClicked);
}

// The window shows the tree first: the lease file is read on other threads
// once the first frame is on the screen, unless a tab has asked for it.
void FMain::readLeasesInBackground()
{
    // The exchange sets the flag and tests its old value in one step: the background read starts
    // at most once, and not at all when leaseReload has set the flag first.
    if (std::exchange(leasesRequested, true))
        return;
    leasesModel->readInBackground(Dhcp::LeasesFile);
    leases6Model->readInBackground(Dhcp::Leases6File);
}

// From here on the table's model is the filter, so every index the view hands out, and every match
// shown in it, belongs to leaseFilter and not to the lease models beneath.
void FMain::setUpLeaseSearch()
{
    leaseFilter = std::make_unique<LeaseFilterModel>();
    leaseFilter->setSourceModel(leaseTables.get());
    form->dhcpdLeaseTable->setModel(leaseFilter.get());
    form->dhcpdLeaseTable->setSortingEnabled(true);
    form->dhcpdLeaseTable->sortByColumn(DhcpdLeasesModel::AddressColumn, Qt::AscendingOrder);

    // Each label travels with its filter value as item data, so the handler below does not depend
    // on the order of the entries.
    const QList<QPair<QString, int>> states{
        {tr("All"), LeaseFilterModel::AllBindings}, {tr("Active"), DhcpdLeasesModel::Active},
        {tr("Expired"), DhcpdLeasesModel::Expired}, {tr("Free"), DhcpdLeasesModel::Free},
        {tr("Backup"), DhcpdLeasesModel::Backup},   {tr("Abandoned"), DhcpdLeasesModel::Abandoned},
    };
    for (const auto &state : states)
        form->leaseStateFilter->addItem(state.first, state.second);
    // Connected after the entries are added: the first one added to an empty combo box changes its
    // current index, which would start a search in the middle of the set-up.
    connect(form->leaseStateFilter, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int item) {
        leaseFilter->setBindingFilter(form->leaseStateFilter->itemData(item).toInt());
        // The matches found before may be hidden by the new filter, so the same text is searched
        // again from the first match.
        searchLease(form->searchLease->text());
    });
    form->leaseProtocolFilter->addItem(tr("IPv4 and IPv6"), LeaseFilterModel::AllProtocols);
    form->leaseProtocolFilter->addItem(tr("IPv4"), LeaseFilterModel::Ipv4Only);
    form->leaseProtocolFilter->addItem(tr("IPv6"), LeaseFilterModel::Ipv6Only);
    connect(form->leaseProtocolFilter, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int item) {
        leaseFilter->setProtocolFilter(form->leaseProtocolFilter->itemData(item).toInt());
        searchLease(form->searchLease->text());
    });

    form->searchLease->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    form->searchLease->setClearButtonEnabled(true);

    form->searchPrevLease->setIcon(QIcon::fromTheme(QStringLiteral("previous")));
    form->searchNextLease->setIcon(QIcon::fromTheme(QStringLiteral("next")));
    // Both buttons stay disabled until searchLease finds a match.
    for (QToolButton *button : {form->searchPrevLease, form->searchNextLease}) {
        button->setAutoRaise(true);
        button->setEnabled(false);
    }
    connect(form->searchPrevLease, &QToolButton::clicked, this, &FMain::selectPrevLease);
    connect(form->searchNextLease, &QToolButton::clicked, this, &FMain::selectNextLease);

    connect(form->searchLease, &QLineEdit::textChanged, this, &FMain::searchLease);
    connect(form->mainTabWidget, &QTabWidget::currentChanged, this, &FMain::currentTabChanged);
    setUpLeaseColumns();
}

// Every change of rows may bring a longer text than the columns were sized
// for (a new lease's MAC address in a table that was empty). Measuring every
// row of a large table on each append would stall the window: what is
// measured is the new and changed rows, a few dozen per turn of the event
// loop, and the rows in view; a column only grows.
void FMain::setUpLeaseColumns()
{
    // Needs leaseFilter to exist. Its signals are used, not those of the lease models, because the
    // row numbers have to be those of the view.
    LeaseFilterModel *rows = leaseFilter.get();
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this, rows](const QModelIndex &, int first, int last) {
        measureLeaseRows(first, last, 0, rows->columnCount() - 1);
    });
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                measureLeaseRows(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
            });
    // A reset or a new layout names no rows, so a sample of the whole table is taken. An empty
    // table gives the range 0 to -1, which measures nothing but still queues a fit.
    const auto measureSample = [this, rows] { measureLeaseRows(0, rows->rowCount() - 1, 0, rows->columnCount() - 1); };
    connect(rows, &QAbstractItemModel::modelReset, this, measureSample);
    connect(rows, &QAbstractItemModel::layoutChanged, this, measureSample);
}

// Measures rows `first` to `last` now, spread over the range when there are
// more than the turn allows.
void FMain::measureLeaseRows(int first, int last, int firstColumn, int lastColumn)
{
    const QTableView *table = form->dhcpdLeaseTable;
    // The allowance is refilled only when no fit is pending, so all changes within one turn share
    // it. The flag has to be tested before callQueuedOnce is given it.
    if (!leaseColumnsPending)
        leaseRowsToMeasure = MeasuredLeaseRows;
    // Queued even when the allowance is used up, because fitLeaseColumns measures the rows in view
    // by itself.
    callQueuedOnce(leaseColumnsPending, &FMain::fitLeaseColumns);
    const int count = last - first + 1;
    if (count <= 0 || leaseRowsToMeasure <= 0)
        return;
    const int measured = qMin(count, leaseRowsToMeasure);
    leaseRowsToMeasure -= measured;
    // Keeps the widths gathered earlier in this turn; added columns start at 0.
    leaseColumnWants.resize(table->model()->columnCount());
    for (int i = 0; i < measured; ++i) {
        // Spreads the sample evenly: of 100 rows with 40 allowed, i = 1 gives row 2 and i = 39
        // gives row 97, counted from first. When all rows are allowed, each is taken once. The
        // product is computed in 64 bits because it can exceed an int in a large table.
        const int row = first + int(qint64(count) * i / measured);
        for (int column = qMax(0, firstColumn); column <= lastColumn && column < leaseColumnWants.size(); ++column)
            leaseColumnWants[column] =
                qMax(leaseColumnWants.at(column), table->sizeHintForIndex(table->model()->index(row, column)).width());
    }
}

// Ends the turn that measureLeaseRows began: joins the widths gathered there with those of the
// rows in view and widens the columns that need it.
void FMain::fitLeaseColumns()
{
    leaseColumnsPending = false;
    QTableView *table = form->dhcpdLeaseTable;
    QHeaderView *header = table->horizontalHeader();
    // Leaves the member empty for the next turn. Nothing is lost by that, as the header keeps the
    // widths already applied.
    QVector<int> wants = std::exchange(leaseColumnWants, {});
    wants.resize(table->model()->columnCount());
    // rowAt gives -1 where there is no row. For top that becomes 0; for bottom it means the rows
    // end above the viewport's edge, so the loop runs to the last row. At most 100 rows are
    // measured: from top 500, no further than 599.
    const int top = qMax(0, table->rowAt(0));
    const int bottom = table->rowAt(table->viewport()->height() - 1);
    for (int row = top; row <= (bottom < 0 ? table->model()->rowCount() - 1 : bottom) && row < top + 100; ++row) {
        for (int column = 0; column < wants.size(); ++column)
            wants[column] = qMax(wants.at(column), table->sizeHintForIndex(table->model()->index(row, column)).width());
    }
    const int grid = table->showGrid() ? 1 : 0;
    for (int column = 0; column < wants.size(); ++column) {
        // The header's own label counts too, so a column of short values still has room for its
        // title.
        const int width = qMax(wants.at(column) + grid, header->sectionSizeHint(column));
        if (width > header->sectionSize(column))
            header->resizeSection(column, width);
    }
}

// A busy server touches its lease file many times a second: notifications that
// arrive while a re-read is pending lead to one re-read.
void FMain::scheduleLeaseReload()
{
    callQueuedOnce(leaseReloadPending, &FMain::leaseReload);
}

// Reached from the watchers' queued call, from a change of tab and from the window's reload. A
// visible leases or pools tab is re-read each time; a hidden one only when the leases were
// requested before and no background read is running.
void FMain::leaseReload()
{
    // Cleared before the early return, so that a notification skipped while the tab is hidden does
    // not block later ones from being queued.
    leaseReloadPending = false;
    const QWidget *page = form->mainTabWidget->currentWidget();
    const bool shown = page == form->leasesTab || page == form->poolsTab;
    // What the server appends meanwhile is read once the whole read is in.
    if (!shown && (!leasesRequested || leasesModel->isReading() || leases6Model->isReading()))
        return;
    // Makes a later readLeasesInBackground return at once, as the files are being read here.
    leasesRequested = true;
    leasesModel->reload(Dhcp::LeasesFile);
    leases6Model->reload(Dhcp::Leases6File);
    // Sized when first shown: the "Vendor" column asks the IEEE registry.
    if (shown && !std::exchange(leaseColumnsSized, true))
        form->dhcpdLeaseTable->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

// Only the tabs named here change the three actions; on another page they stay as the previous tab
// left them. An index of -1 yields no widget and matches none.
void FMain::currentTabChanged(int index)
{
    const QWidget *page = form->mainTabWidget->widget(index);
    if (page == form->topologyTab) {
        form->aAddHost->setEnabled(true);
        form->aAddSubnet->setEnabled(true);
        form->aAddSharedNetwork->setEnabled(true);
    } else if (page == form->leasesTab || page == form->poolsTab) {
        form->aAddHost->setEnabled(false);
        form->aAddSubnet->setEnabled(false);
        form->aAddSharedNetwork->setEnabled(false);
        // leaseReload asks the tab widget for the current page itself, and that is already the new
        // one when this signal arrives.
        leaseReload();
    }
}

void FMain::handleTableContextMenuRequested(QPoint pos)
{
    if (form->dhcpdLeaseTable->indexAt(pos).isValid())
        leaseMenu->exec(QCursor::pos());
}

void FMain::handleTableDoubleClicked(QModelIndex index)
{
    if (index.isValid())
        handleReserveIp(index);
}

// Turns a lease into a host statement. The address, MAC address and client name are taken from
// columns 0, 1 and 2 of the row, whichever cell was clicked; an IPv6 lease goes to reserveLease6
// instead.
void FMain::handleReserveIp(QModelIndex index)
{
    if (!index.isValid())
        return;
    if (index.data(DhcpdLeasesModel::Ipv6Role).toBool()) {
        reserveLease6(index);
        return;
    }
    const auto cellText = [&index](int column) {
        // The whole value: the table shows only the start of a long one.
        return index.sibling(index.row(), column).data(Qt::EditRole).toString();
    };
    HostInputDialog dialog(this);
    dialog.setWindowTitle(tr("Reserve an IP address"));
    dialog.setIp(cellText(0));
    dialog.setMac(cellText(1));
    // The client chose this name itself: only what a host name can hold is proposed.
    dialog.setHostName(ConfigText::cleanedHostName(cellText(2)));
    dialog.adjustSize();
    // The lambda reads the fields when it is called, so the host gets what the user has edited and
    // not the values proposed above.
    if (!runAdd(dialog, [&] { return configModel->reserveHost(dialog.hostName(), dialog.mac(), dialog.ip()); }))
        return;
    // Copied before the question opens, as its event loop lets other work run. A persistent index
    // follows the statement when rows move, and turns invalid if it is removed.
    const QPersistentModelIndex host = lastAnnounced;

    QMessageBox question(QMessageBox::Information, tr("Information"),
                         tr("The IP address is reserved.\nGo to topology?"), QMessageBox::Yes | QMessageBox::No, this);
    if (question.exec() != QMessageBox::Yes)
        return;
    form->mainTabWidget->setCurrentWidget(form->topologyTab);
    showNode(host);
}

void FMain::showLeaseMatch(const QModelIndex &index)
{
    QTableView *table = form->dhcpdLeaseTable;
    table->setCurrentIndex(index);
    // The table selects whole rows, so setCurrentIndex marks the entire row; this call narrows the
    // selection to the matching cell. syncMatchPosition relies on exactly one selected index.
    table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    table->scrollTo(index);
}

// Does no searching itself: it hands out the matches of the filter, and only when the filter was
// last given this very text. Otherwise the list is empty.
QList<QModelIndex> FMain::findLeaseMatches(const QString &text) const
{
    if (text.isEmpty() || text != leaseFilter->searchText())
        return {};
    return leaseFilter->searchMatches();
}

void FMain::searchLease(QString name)
{
    matchPosition = 0;
    matchList.clear();
    // Has to come before findLeaseMatches, which returns nothing for a text the filter does not
    // hold yet. An empty text is passed on too, so that the filter drops the old search.
    leaseFilter->setSearchText(name);
    form->searchLease->setStyleSheet(QStringLiteral("QLineEdit { color: black; }"));

    const auto setNavigationEnabled = [this](bool enabled) {
        form->searchPrevLease->setEnabled(enabled);
        form->searchNextLease->setEnabled(enabled);
    };
    if (name.isEmpty()) {
        setNavigationEnabled(false);
        return;
    }
    matchList = findLeaseMatches(name);
    // Red marks a text without a match; an empty field has returned above and stays black.
    if (matchList.isEmpty()) {
        setNavigationEnabled(false);
        form->searchLease->setStyleSheet(QStringLiteral("QLineEdit { color: red; }"));
        return;
    }
    showLeaseMatch(matchList.first());
    setNavigationEnabled(true);
}

void FMain::selectNextLease()
{
    // Fetched again on each step, since re-reading, filtering or sorting may have changed the
    // matches since the last one.
    matchList = findLeaseMatches(form->searchLease->text());
    if (!matchList.isEmpty()) {
        if (matchPosition > quint32(matchList.size()))
            return;
        // Stops at the end without wrapping: with 3 matches, position 1 moves to 2, and position 2
        // stays.
        if (matchPosition + 1 < quint32(matchList.size())) {
            ++matchPosition;
            showLeaseMatch(matchList.at(int(matchPosition)));
        }
    }
    syncMatchPosition();
}

void FMain::selectPrevLease()
{
    matchList = findLeaseMatches(form->searchLease->text());
    if (!matchList.isEmpty()) {
        if (matchPosition > quint32(matchList.size()))
            return;
        if (matchPosition > 0) {
            // With 3 matches, position 2 shows match 1 and becomes 1. The minimum covers a list
            // that has shrunk to the position itself: position 3 of 3 shows match 2, the last one.
            // Position 0 does not move.
            const int target = qMin(int(matchPosition), matchList.size()) - 1;
            showLeaseMatch(matchList.at(target));
            --matchPosition;
        }
    }
    syncMatchPosition();
}

// Finds the selected match's place in the fresh list, as rows added or sorted in between may have
// shifted it. Unless exactly one cell is selected, as showLeaseMatch leaves it, the position is
// kept; a click selects a whole row and so does not move it.
void FMain::syncMatchPosition()
{
    const QModelIndexList selected = form->dhcpdLeaseTable->selectionModel()->selectedIndexes();
    if (selected.size() != 1)
        return;
    const QModelIndex cell = selected.first();
    for (int i = 0; i < matchList.size(); ++i) {
        if (matchList.at(i) == cell)
            matchPosition = quint32(i);
    }
}
