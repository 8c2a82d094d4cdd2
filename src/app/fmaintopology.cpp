// The commands of the "Topology" tab: menus, dispatch to the editors, and one
// handler per add and edit command.
#include "app/fmain.h"
#include "ui_fmain.h"

#include "app/viewkeys.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigparam.h"
#include "dialogs/domaininputdialog.h"
#include "dialogs/hostinputdialog.h"
#include "dialogs/ipinputdialog.h"
#include "dialogs/macinputdialog.h"
#include "dialogs/multipleipinputdialog.h"
#include "dialogs/rangeinputdialog.h"
#include "dialogs/sharednetworkinputdialog.h"
#include "dialogs/statementinputdialog.h"
#include "dialogs/staticrouteinputdialog.h"
#include "dialogs/subnetinputdialog.h"
#include "dialogs/timeinputdialog.h"

#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace {

// Long enough to be read once the dialog has closed.
const int StatusMessageTime = 20000;

} // namespace

// The order of the blocks matters: the option menu goes into the parameter menu, which in turn
// goes into the menus of the nodes, so an inner menu must exist before the outer one takes it. The
// menus share the actions of the form, so an add that disableTopLevelAdds() turns off is greyed in
// every menu that holds it.
void FMain::createMenus()
{
    addOptionMenu = new QMenu(tr("Add option"), this);
    addOptionMenu->addAction(form->aAddRouters);
    addOptionMenu->addAction(form->aAddDns);
    addOptionMenu->addAction(form->aAddNtpServers);
    addOptionMenu->addAction(form->aAddDomainName);
    addOptionMenu->addAction(form->aAddDHCPDynamicUpdate);

    addParameterMenu = new QMenu(tr("Add parameter"), this);
    addParameterMenu->addMenu(addOptionMenu);
    addParameterMenu->addSeparator();
    addParameterMenu->addAction(form->aAddDefaultLeaseTime);
    addParameterMenu->addAction(form->aAddMaxLeaseTime);
    addParameterMenu->addSeparator();
    addParameterMenu->addAction(form->aAddParam);

    topNodeMenu = new QMenu(tr("Actions"), this);
    topNodeMenu->addAction(form->aAddSharedNetwork);
    topNodeMenu->addAction(form->aAddSubnet);
    topNodeMenu->addAction(form->aAddHost);
    topNodeMenu->addAction(form->aAddStaticRoute);
    topNodeMenu->addSeparator();
    topNodeMenu->addAction(form->aAddDeclaration);
    topNodeMenu->addMenu(addParameterMenu);

    // The common tail of the menus of declarations that can be edited and removed. The menu of the
    // top node does without it, since both commands refuse that node.
    const auto addEditRemove = [this](QMenu *menu) {
        menu->addSeparator();
        menu->addMenu(addParameterMenu);
        menu->addSeparator();
        menu->addAction(form->actionEdit);
        menu->addAction(form->actionRemove);
    };

    subnetMenu = new QMenu(tr("Actions"), this);
    subnetMenu->addAction(form->aAddRange);
    subnetMenu->addSeparator();
    subnetMenu->addAction(form->aAddDeclaration);
    addEditRemove(subnetMenu);

    sharedNetworkMenu = new QMenu(tr("Actions"), this);
    sharedNetworkMenu->addAction(form->aAddSubnet);
    sharedNetworkMenu->addSeparator();
    sharedNetworkMenu->addAction(form->aAddDeclaration);
    addEditRemove(sharedNetworkMenu);

    hostMenu = new QMenu(tr("Actions"), this);
    hostMenu->addAction(form->aAddFixedIp);
    hostMenu->addSeparator();
    hostMenu->addAction(form->aAddDeclaration);
    hostMenu->addSeparator();
    hostMenu->addAction(form->aAddStaticRoute);
    addEditRemove(hostMenu);

    declarationMenu = new QMenu(tr("Actions"), this);
    declarationMenu->addAction(form->aAddDeclaration);
    addEditRemove(declarationMenu);

    // For nodes that take no children from the menu: parameters, ranges, fixed addresses,
    // subclasses and includes that stand for themselves. See showTreeMenu() for the choice.
    statementMenu = new QMenu(tr("Actions"), this);
    statementMenu->addAction(form->actionEdit);
    statementMenu->addAction(form->actionRemove);

    leaseMenu = new QMenu(tr("Actions"), this);
    leaseMenu->addAction(form->aAddReserveIP);
}

void FMain::connectActions()
{
    // A name the icon theme lacks gives an empty icon, and the action then shows its text alone.
    const struct
    {
        QAction *action;
        const char *icon;
    } icons[] = {
        {form->aAddSubnet, "preferences-system-network"},
        {form->aAddSharedNetwork, "network"},
        {form->aAddHost, "computer"},
        {form->aAddRange, "preferences-system-network"},
        {form->aAddParam, "configure"},
        {form->aAddDeclaration, "preferences-system-network"},
        {form->actionEdit, "list-add"}, // the icon Edit has always had, kept on purpose
        {form->actionRemove, "list-remove"},
        {form->aAddFixedIp, "preferences-system-network"},
        {form->aAddDns, "configure"},
        {form->aAddDomainName, "configure"},
        {form->aAddRouters, "configure"},
        {form->aAddNtpServers, "configure"},
        {form->aAddDefaultLeaseTime, "configure"},
        {form->aAddMaxLeaseTime, "configure"},
        {form->aAddReserveIP, "computer"},
        {form->aAddStaticRoute, "computer"},
        {form->aAddDHCPDynamicUpdate, "configure"},
    };
    for (const auto &entry : icons)
        entry.action->setIcon(QIcon::fromTheme(QLatin1String(entry.icon)));

    using Handler = void (FMain::*)(QModelIndex);
    // Add commands with the same signature, connected by one loop. A new one needs its row here
    // and its place in a menu; without the row its action does nothing when triggered.
    const struct
    {
        QAction *action;
        Handler handler;
    } adds[] = {
        {form->aAddSharedNetwork, &FMain::handleAddSharedNetwork},
        {form->aAddSubnet, &FMain::handleAddSubnet},
        {form->aAddHost, &FMain::handleAddHost},
        {form->aAddRange, &FMain::handleAddRange},
        {form->aAddFixedIp, &FMain::handleAddFixedAddress},
        {form->aAddRouters, &FMain::handleAddRouters},
        {form->aAddDns, &FMain::handleAddDns},
        {form->aAddNtpServers, &FMain::handleAddNtp},
        {form->aAddDomainName, &FMain::handleAddDomainName},
        {form->aAddMaxLeaseTime, &FMain::handleAddMaxLeaseTime},
        {form->aAddDefaultLeaseTime, &FMain::handleAddDefaultLeaseTime},
        {form->aAddStaticRoute, &FMain::handleAddStaticRoute},
    };
    for (const auto &entry : adds) {
        // Copied out of the table because the lambda outlives it: the table is a local that is
        // gone when this method returns. The current index, by contrast, is read inside the
        // lambda, so that the command acts on the row current at the click and not on the one
        // current at start-up.
        const Handler handler = entry.handler;
        connect(entry.action, &QAction::triggered, this,
                [this, handler] { (this->*handler)(form->topologyTree->currentIndex()); });
    }

    connect(form->aAddDeclaration, &QAction::triggered, this,
            [this] { handleAddArbitraryDeclaration(form->topologyTree->currentIndex()); });
    connect(form->aAddParam, &QAction::triggered, this,
            [this] { handleAddArbitraryParam(form->topologyTree->currentIndex()); });
    connect(form->actionEdit, &QAction::triggered, this, [this] { handleEdit(form->topologyTree->currentIndex()); });
    connect(form->actionRemove, &QAction::triggered, this, [this] {
        const QModelIndex current = form->topologyTree->currentIndex();
        // Delete reaches the action on any row; "All network" has no Remove.
        if (!isUsable(current) || configModel->statement(current)->isTopNode())
            return;
        // Removed without a question. The index comes from the tree at the moment of the trigger
        // and has passed isUsable(), so the statement exists.
        configModel->removeStatement(current);
    });
    connect(form->aAddDHCPDynamicUpdate, &QAction::triggered, this,
            [this] { handleAddBind9Settings(form->topologyTree->currentIndex()); });
    // The one command here that takes its row from the lease table instead of the tree. Its index
    // must not go through isUsable(), which accepts indexes of configModel alone.
    connect(form->aAddReserveIP, &QAction::triggered, this,
            [this] { handleReserveIp(form->dhcpdLeaseTable->currentIndex()); });
}

bool FMain::isUsable(const QModelIndex &index) const
{
    // The order of the tests counts: statement() is asked last, once the index is known to belong
    // to configModel. An invalid index is refused here although statement() itself accepts one, as
    // rebuildPools() does to get the whole configuration.
    return index.isValid() && index.model() == configModel && configModel->statement(index);
}

// The add commands only act on a declaration shown in the tree.
bool FMain::isUsableDeclaration(const QModelIndex &index) const
{
    // isUsable() has to come first, as it proves that the statement dereferenced after it is not
    // null.
    return isUsable(index) && configModel->statement(index)->isDeclaration();
}

// The cell in column 1 of the same row, where the editors write through setData(). The current
// index may be in either column, so they convert it here instead of writing to the cell that was
// clicked.
QModelIndex FMain::valueCell(const QModelIndex &index) const
{
    return configModel->index(index.row(), 1, configModel->parent(index));
}

// Delete, Return and F2 do what the menu's Remove and Edit do, when the tree
// has the keys; in a text field elsewhere they keep their own meaning.
void FMain::setUpTreeKeys()
{
    auto *keys = new ViewKeys(form->topologyTree);
    keys->onKey(QKeySequence(Qt::Key_Delete), [this] { form->actionRemove->trigger(); });
    // Return and Enter are two keys to Qt, the second being the one on the keypad, so both are
    // listed.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2})
        keys->onKey(QKeySequence(key), [this] { form->actionEdit->trigger(); });
    keys->onMenu([this](const QPoint &position) { showTreeMenu(position); });
}

// The point that comes with the request is dropped: showTreeMenu() wants a position on the screen,
// and the cursor gives one.
void FMain::handleTreeContextMenuRequested(QPoint)
{
    showTreeMenu(QCursor::pos());
}

// The menu is that of the current row, the same row the commands read when they are triggered, so
// that what is offered and what is acted on agree.
void FMain::showTreeMenu(const QPoint &globalPosition)
{
    const QModelIndex current = form->topologyTree->currentIndex();
    if (!isUsable(current))
        return;
    // An included file offers what its include's place offers; one that was not read, only removal.
    const DhcpdConfigStatement *node = configModel->scope(current);
    // The first test that holds decides, so the special cases stand before the general ones: an
    // include before the kinds of declaration, and the fallback for any other declaration last. A
    // host, for example, fails the tests down to isHost() and gets hostMenu. A node that is
    // neither a parameter nor a declaration leaves by the return and shows no menu.
    QMenu *menu = nullptr;
    if (node->asInclude())
        menu = statementMenu;
    else if (node->isTopNode())
        menu = topNodeMenu;
    else if (node->isParam())
        menu = statementMenu;
    else if (!node->isDeclaration())
        return;
    else if (node->isSubnet())
        menu = subnetMenu;
    else if (node->isSharedNetwork())
        menu = sharedNetworkMenu;
    else if (node->isHost())
        menu = hostMenu;
    else if (node->isRange() || node->isFixedAddress() || node->isSubclass())
        menu = statementMenu;
    else
        menu = declarationMenu;
    menu->exec(globalPosition);
}

// Turns off the three adds whose place in the configuration is restricted. The other add commands
// keep their state; their handlers or the model decide whether the row suits them.
void FMain::disableTopLevelAdds()
{
    form->aAddSharedNetwork->setEnabled(false);
    form->aAddSubnet->setEnabled(false);
    form->aAddHost->setEnabled(false);
}

// Starts from everything off and turns on what the place allows: all three adds at the top, a
// subnet inside a shared network, none of them in any other declaration such as a subnet or a
// host. The place is taken from scope(), as in showTreeMenu(), so that the state of the actions
// fits the menu shown.
void FMain::enableAddsForDeclaration(const QModelIndex &index)
{
    disableTopLevelAdds();
    const DhcpdConfigStatement *node = configModel->scope(index);
    if (node->isTopNode()) {
        form->aAddSharedNetwork->setEnabled(true);
        form->aAddSubnet->setEnabled(true);
        form->aAddHost->setEnabled(true);
    } else if (node->isSharedNetwork()) {
        form->aAddSubnet->setEnabled(true);
    }
}

void FMain::handleTreeItemChanged(QModelIndex current, QModelIndex)
{
    // On the Leases tab the tree's current item changes too (after a save), but the adds stay off.
    if (!isUsable(current) || form->mainTabWidget->currentWidget() != form->topologyTab)
        return;
    // A node that is neither a declaration nor a parameter falls through both tests and leaves the
    // adds as the previous row set them.
    const DhcpdConfigStatement *node = configModel->statement(current);
    if (node->isDeclaration())
        enableAddsForDeclaration(current);
    else if (node->isParam())
        disableTopLevelAdds();
}

// The tree does not fold on a double click (an editor opens instead); a
// node without an editor folds as the toolkit would fold it.
void FMain::handleTreeDoubleClicked(QModelIndex index)
{
    // An unusable index gives null here, which the two tests below read as "no editor" and
    // "nothing to fold".
    const DhcpdConfigStatement *node = isUsable(index) ? configModel->statement(index) : nullptr;
    if (node && !node->isTopNode() && !node->asInclude()) {
        openEditor(index);
        return;
    }
    QTreeView *tree = form->topologyTree;
    // The tree keeps children and the expanded state on column 0. A double click on the value in
    // column 1 therefore has to be moved to the first cell, or rowCount() would find no children
    // to fold.
    const QModelIndex first = index.siblingAtColumn(0);
    if (node && configModel->rowCount(first) > 0)
        tree->setExpanded(first, !tree->isExpanded(first));
}

void FMain::handleEdit(QModelIndex index)
{
    // Converted before it is checked, so the check covers the cell the editor is going to get.
    // With no current row the conversion starts from an invalid index, and the test below stops
    // there.
    const QModelIndex cell = valueCell(index);
    // Return and F2 reach the action on any row; "All network" has no editor.
    if (isUsable(cell) && !configModel->statement(cell)->isTopNode())
        openEditor(cell);
}

// The editor of the statement's kind; the advanced one for any other.
void FMain::openEditor(const QModelIndex &index)
{
    using KindTest = bool (DhcpdConfigStatement::*)() const;
    // One row of the tables below: a test of the statement and the handler to open when it holds.
    // A null test matches anything, so such a row must stay last in its table; a row after it
    // would not be reached.
    struct Editor
    {
        KindTest kind;
        void (FMain::*open)(QModelIndex);
    };
    static const QVector<Editor> declarationEditors{
        {&DhcpdConfigStatement::isSharedNetwork, &FMain::handleEditSharedNetwork},
        {&DhcpdConfigStatement::isSubnet, &FMain::handleEditSubnet},
        {&DhcpdConfigStatement::isRange, &FMain::handleEditRange},
        {&DhcpdConfigStatement::isHost, &FMain::handleEditHost},
        {&DhcpdConfigStatement::isFixedAddress, &FMain::handleEditFixedAddress},
        {nullptr, &FMain::handleEditArbitraryDeclaration},
    };
    // The two kinds of static route option share one handler, which asks the statement again which
    // of them it is. A parameter that no test claims opens in the advanced editor, after its
    // warning.
    static const QVector<Editor> paramEditors{
        {&DhcpdConfigStatement::isRouters, &FMain::handleEditRouters},
        {&DhcpdConfigStatement::isDomainNameServers, &FMain::handleEditDns},
        {&DhcpdConfigStatement::isNtpServers, &FMain::handleEditNtp},
        {&DhcpdConfigStatement::isDomainName, &FMain::handleEditDomainName},
        {&DhcpdConfigStatement::isHardwareEthernet, &FMain::handleEditMacAddress},
        {&DhcpdConfigStatement::isLeaseTime, &FMain::handleEditLeaseTime},
        {&DhcpdConfigStatement::isClasslessStaticRoutes, &FMain::handleEditStaticRoute},
        {&DhcpdConfigStatement::isMsClasslessStaticRoutes, &FMain::handleEditStaticRoute},
        {nullptr, &FMain::handleEditArbitraryParam},
    };
    const DhcpdConfigStatement *node = configModel->statement(index);
    // The first match wins. For a range the tests for a shared network and a subnet fail,
    // isRange() holds and handleEditRange() opens; the remaining rows are not looked at.
    for (const Editor &editor : node->isDeclaration() ? declarationEditors : paramEditors) {
        if (!editor.kind || (node->*editor.kind)()) {
            (this->*editor.open)(index);
            return;
        }
    }
}

// Asks before a statement is edited as free text. Yes is the default button, but any other way out
// of the box counts as a refusal.
bool FMain::confirmAdvancedMode()
{
    QMessageBox warning(QMessageBox::Warning, tr("Warning!"),
                        tr("This editing mode for advanced users.\nAfter applying this changes configuration may be "
                           "incorrect.\nDo you want to resume?"),
                        QMessageBox::Yes | QMessageBox::No, this);
    warning.setDefaultButton(QMessageBox::Yes);
    return warning.exec() == QMessageBox::Yes;
}

// Shows the dialog until `apply` succeeds or the user cancels. The dialog object lives through the
// rounds, so a refused value is still in its field when the dialog opens again. `apply` runs once
// for each OK and returns false to have the dialog reopened; the result is false after a cancel.
bool FMain::runUntilApplied(QDialog &dialog, const std::function<bool()> &apply)
{
    while (dialog.exec() == QDialog::Accepted) {
        if (apply())
            return true;
        focusRefusedField(dialog);
    }
    return false;
}

// The field showing the value the model refused takes the focus with its
// text selected, so that typing replaces it; the first field does when the
// refusal was about no one value. A name or domain is refused as written,
// quoted.
void FMain::focusRefusedField(QDialog &dialog)
{
    const std::optional<QString> &refused = configModel->refusedValue();
    QLineEdit *wrong = nullptr;
    const QList<QLineEdit *> fields = dialog.findChildren<QLineEdit *>();
    for (QLineEdit *field : fields) {
        if (!field->isEnabled() || field->isReadOnly())
            continue;
        // The first field that can be typed in is the fallback; a later match replaces it and ends
        // the search.
        if (!wrong)
            wrong = field;
        const QString text = field->text();
        // The model may report the value in its written form, with quotes. If example.org was
        // typed and "example.org" with its quotes was refused, the plain comparison fails and the
        // quoted one finds the field.
        if (refused && (text == *refused || QLatin1Char('"') + text + QLatin1Char('"') == *refused)) {
            wrong = field;
            break;
        }
    }
    // A dialog without an editable line field has nothing to focus and opens again as it was.
    if (!wrong)
        return;
    wrong->setFocus(Qt::OtherFocusReason);
    wrong->selectAll();
    // Shown again, a field with an input mask puts its cursor on the first
    // blank and drops the selection; it is made again once the dialog shows.
    QMetaObject::invokeMethod(wrong, &QLineEdit::selectAll, Qt::QueuedConnection);
}

// Runs an add dialog and then makes the new node the current one. Callers that go on with that
// node, such as handleAddSharedNetwork(), find it in lastAnnounced when this returns true.
bool FMain::runAdd(QDialog &dialog, const std::function<bool()> &apply)
{
    // Cleared first, so that a node left from an earlier insertion is not taken for the one added
    // now. If nothing is announced it stays invalid, and showNode() then does nothing.
    lastAnnounced = QPersistentModelIndex();
    if (!runUntilApplied(dialog, apply))
        return false;
    expandInserted();
    showNode(lastAnnounced);
    // The next key goes to the tree, whatever had the focus for the command.
    form->topologyTree->setFocus();
    return true;
}

void FMain::showNode(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    QTreeView *tree = form->topologyTree;
    tree->setCurrentIndex(index);
    // The selection is replaced by the whole row, so that name and value are marked together
    // whichever column the index is in.
    tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree->scrollTo(index);
}

// Add commands ------------------------------------------------------------

void FMain::handleAddSharedNetwork(QModelIndex index)
{
    if (!isUsableDeclaration(index))
        return;
    SharedNetworkInputDialog dialog(this);
    dialog.setWindowTitle(tr("Add shared network"));
    if (!runAdd(dialog, [&] { return configModel->addSharedNetwork(dialog.name(), index); }))
        return;
    // The server refuses a shared network without a subnet, so its first
    // subnet is asked for at once.
    const QPersistentModelIndex shared = lastAnnounced;
    // `shared` is a copy on purpose: runAddSubnet() goes through runAdd(), which clears
    // lastAnnounced. As a persistent index it also keeps pointing at the network while rows are
    // inserted. The test catches the case in which the add announced no node.
    if (!isUsableDeclaration(shared))
        return;
    const QString name = configModel->statement(shared)->name();
    // Cancelling the second dialog does not take back the shared network added by the first one.
    // It stays in the tree, and the message in the status bar says what it still needs.
    if (!runAddSubnet(tr("Add subnet to shared network %1").arg(name), shared))
        form->statusBar->showMessage(
            tr("Shared network %1 holds no subnet yet; the DHCP server refuses it until it holds one").arg(name),
            StatusMessageTime);
}

void FMain::handleAddSubnet(QModelIndex index)
{
    if (isUsableDeclaration(index))
        runAddSubnet(tr("Add subnet"), index);
}

// The suggested address carries its prefix length, while the model is given address and netmask as
// two values read from the dialog. The result tells handleAddSharedNetwork() whether the network
// got its subnet.
bool FMain::runAddSubnet(const QString &title, const QModelIndex &index)
{
    SubnetInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setAddress(QStringLiteral("192.168.1.0/24"));
    return runAdd(dialog, [&] { return configModel->addSubnet(dialog.address(), dialog.netmask(), index); });
}

void FMain::handleAddRange(QModelIndex index)
{
    if (!isUsableDeclaration(index))
        return;
    const DhcpdConfigStatement *node = configModel->statement(index);
    const QStringList range = defaultRange(node->subnetAddress() + QLatin1Char('/') + node->subnetNetmask());
    RangeInputDialog dialog(this);
    dialog.setWindowTitle(tr("Add range"));
    // value() gives an empty string for an entry the list does not have, so without a suggestion
    // the fields are simply empty, where at() would go out of bounds.
    dialog.setStartIp(range.value(0));
    dialog.setEndIp(range.value(1));
    runAdd(dialog, [&] { return configModel->addRange(dialog.startIp(), dialog.endIp(), index); });
}

void FMain::handleAddHost(QModelIndex index)
{
    if (!isUsableDeclaration(index))
        return;
    HostInputDialog dialog(this);
    dialog.setWindowTitle(tr("Add host"));
    dialog.setMac(QStringLiteral("00:00:00:00:00:00"));
    dialog.adjustSize();
    runAdd(dialog, [&] { return configModel->addHost(dialog.hostName(), dialog.mac(), dialog.ip(), index); });
}

void FMain::handleAddFixedAddress(QModelIndex index)
{
    if (!isUsableDeclaration(index))
        return;
    IpInputDialog dialog(this);
    dialog.setWindowTitle(tr("Add fixed address"));
    runAdd(dialog, [&] { return configModel->addFixedAddress(dialog.ip(), index); });
}

void FMain::handleAddRouters(QModelIndex index)
{
    addAddressList(tr("Add gateways"), tr("Gateways:"), &DhcpdConfigModel::addRouters, index);
}

void FMain::handleAddDns(QModelIndex index)
{
    addAddressList(tr("Add DNS servers"), tr("DNS servers:"), &DhcpdConfigModel::addDns, index);
}

void FMain::handleAddNtp(QModelIndex index)
{
    addAddressList(tr("Add NTP servers"), tr("NTP servers:"), &DhcpdConfigModel::addNtp, index);
}

// Shared by the gateway, DNS and NTP commands, which differ in their texts and in the method of
// the model that `operation` points to. A further option with a list of addresses needs just such
// a method and a handler of one line.
void FMain::addAddressList(const QString &title, const QString &groupTitle, AddOperation operation,
                           const QModelIndex &index)
{
    if (!isUsableDeclaration(index))
        return;
    MultipleIpInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setGroupTitle(groupTitle);
    runAdd(dialog, [&] { return (configModel->*operation)(dialog.addresses(), index); });
}

void FMain::handleAddMaxLeaseTime(QModelIndex index)
{
    addLeaseTime(tr("Add max lease time"), &DhcpdConfigModel::addMaxLeaseTime, index);
}

void FMain::handleAddDefaultLeaseTime(QModelIndex index)
{
    addLeaseTime(tr("Add default lease time"), &DhcpdConfigModel::addDefaultLeaseTime, index);
}

void FMain::addLeaseTime(const QString &title, AddOperation operation, const QModelIndex &index)
{
    if (!isUsableDeclaration(index))
        return;
    TimeInputDialog dialog(this);
    dialog.setWindowTitle(title);
    // The model takes the time in seconds, whatever units the dialog works in: two hours arrive as
    // 7200.
    runAdd(dialog, [&] { return (configModel->*operation)(dialog.timeInSeconds(), index); });
}

void FMain::handleAddDomainName(QModelIndex index)
{
    if (!isUsableDeclaration(index))
        return;
    DomainInputDialog dialog(this);
    dialog.setWindowTitle(tr("Add domain name"));
    dialog.setDomainName(QStringLiteral("example.org"));
    runAdd(dialog, [&] { return configModel->addDomainName(dialog.domainName(), index); });
}

void FMain::handleAddStaticRoute(QModelIndex index)
{
    if (!isUsableDeclaration(index))
        return;
    StaticRouteInputDialog dialog(this);
    dialog.setWindowTitle(tr("Add static route"));
    // When adding, the user picks which of the two route options to write. handleEditStaticRoute()
    // hides the box, because an existing statement already has its kind.
    dialog.setMsCheckBoxVisible(true);
    dialog.adjustSize();
    runAdd(dialog, [&] { return configModel->addStaticRoute(dialog.routes(), dialog.isMs(), index); });
}

void FMain::handleAddArbitraryDeclaration(QModelIndex index)
{
    addArbitrary(tr("Add arbitrary declaration"), tr("Declaration:"), &DhcpdConfigModel::addArbitraryDeclaration,
                 index);
}

void FMain::handleAddArbitraryParam(QModelIndex index)
{
    addArbitrary(tr("Add arbitrary parameter"), tr("Parameter:"), &DhcpdConfigModel::addArbitraryParam, index);
}

void FMain::addArbitrary(const QString &title, const QString &label, AddWordsOperation operation,
                         const QModelIndex &index)
{
    // The warning comes before the dialog, so that declining it costs no typed text.
    if (!confirmAdvancedMode())
        return;
    StatementInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setAttributesLabel(label);
    runAdd(dialog, [&] { return (configModel->*operation)(dialog.attributes(), index); });
}

// Edit commands -----------------------------------------------------------

// Shows the statement's fields in `Dialog` and writes them back, joined by
// `separator`, until the model takes them.
template<typename Dialog>
void FMain::editFields(const QString &title, const QModelIndex &index, const QVector<EditField<Dialog>> &fields,
                       QChar separator)
{
    // Each entry of `fields` holds three member pointers: `read` gets the value from the
    // statement, `show` puts it into the dialog and `typed` gets it back after OK. The order of
    // the entries is the order in the written value, so it must match what setData() expects of
    // that statement.
    if (!isUsable(index))
        return;
    // Used to fill the dialog and not afterwards; the write below goes through the index.
    const DhcpdConfigStatement *node = configModel->statement(index);
    Dialog dialog(this);
    dialog.setWindowTitle(title);
    for (const EditField<Dialog> &field : fields)
        (dialog.*field.show)((node->*field.read)());
    runUntilApplied(dialog, [&] {
        QStringList parts;
        for (const EditField<Dialog> &field : fields)
            parts.append((dialog.*field.typed)());
        return configModel->setData(valueCell(index), parts.join(separator), Qt::EditRole);
    });
}

void FMain::handleEditSharedNetwork(QModelIndex index)
{
    using Dialog = SharedNetworkInputDialog;
    editFields<Dialog>(tr("Edit shared network"), index,
                       {{&DhcpdConfigStatement::name, &Dialog::setName, &Dialog::name}});
}

void FMain::handleEditSubnet(QModelIndex index)
{
    using Dialog = SubnetInputDialog;
    editFields<Dialog>(tr("Edit subnet"), index,
                       {{&DhcpdConfigStatement::subnetAddress, &Dialog::setAddress, &Dialog::address},
                        {&DhcpdConfigStatement::subnetNetmask, &Dialog::setNetmask, &Dialog::netmask}},
                       QLatin1Char('/'));
}

// The two ends are joined by a blank, unlike the '/' of a subnet. Address and netmask, or first
// and last address, must not change places in the list.
void FMain::handleEditRange(QModelIndex index)
{
    using Dialog = RangeInputDialog;
    editFields<Dialog>(tr("Edit range"), index,
                       {{&DhcpdConfigStatement::rangeFirst, &Dialog::setStartIp, &Dialog::startIp},
                        {&DhcpdConfigStatement::rangeLast, &Dialog::setEndIp, &Dialog::endIp}},
                       QLatin1Char(' '));
}

void FMain::handleEditFixedAddress(QModelIndex index)
{
    using Dialog = IpInputDialog;
    editFields<Dialog>(tr("Edit fixed address"), index, {{&DhcpdConfigStatement::value, &Dialog::setIp, &Dialog::ip}});
}

void FMain::handleEditDomainName(QModelIndex index)
{
    using Dialog = DomainInputDialog;
    editFields<Dialog>(tr("Edit domain name"), index,
                       {{&DhcpdConfigStatement::value, &Dialog::setDomainName, &Dialog::domainName}});
}

void FMain::handleEditMacAddress(QModelIndex index)
{
    using Dialog = MacInputDialog;
    editFields<Dialog>(tr("Edit MAC address"), index, {{&DhcpdConfigStatement::value, &Dialog::setMac, &Dialog::mac}});
}

void FMain::handleEditRouters(QModelIndex index)
{
    editAddressList(tr("Edit gateways"), tr("Gateways"), index);
}

void FMain::handleEditDns(QModelIndex index)
{
    editAddressList(tr("Edit DNS servers"), tr("DNS servers"), index);
}

void FMain::handleEditNtp(QModelIndex index)
{
    editAddressList(tr("Edit NTP servers"), tr("NTP servers"), index);
}

void FMain::handleEditArbitraryDeclaration(QModelIndex index)
{
    editStatementWords(tr("Edit arbitrary declaration"), tr("Declaration:"), index);
}

void FMain::handleEditArbitraryParam(QModelIndex index)
{
    editStatementWords(tr("Edit arbitrary parameter"), tr("Parameter:"), index);
}

void FMain::editAddressList(const QString &title, const QString &groupTitle, const QModelIndex &index)
{
    if (!isUsable(index))
        return;
    MultipleIpInputDialog dialog(this);
    dialog.setAddresses(configModel->statement(index)->valueItems().join(QLatin1String(", ")));
    dialog.setWindowTitle(title);
    dialog.setGroupTitle(groupTitle);
    runUntilApplied(dialog, [&] { return configModel->setData(valueCell(index), dialog.addresses(), Qt::EditRole); });
}

void FMain::handleEditLeaseTime(QModelIndex index)
{
    if (!isUsable(index))
        return;
    const DhcpdConfigStatement *node = configModel->statement(index);
    TimeInputDialog dialog(this);
    // openEditor() sends every kind of lease time here, so one that is neither the default nor the
    // maximum gets the general title.
    dialog.setWindowTitle(node->isDefaultLeaseTime()   ? tr("Edit default lease time")
                              : node->isMaxLeaseTime() ? tr("Edit max lease time")
                                                       : tr("Edit time"));
    dialog.setTimeInSeconds(configModel->statement(index)->seconds());
    runUntilApplied(dialog,
                    [&] { return configModel->setData(valueCell(index), dialog.timeInSeconds(), Qt::EditRole); });
}

void FMain::editStatementWords(const QString &title, const QString &label, const QModelIndex &index)
{
    // The row is checked first, so that no warning appears when there is nothing to edit.
    if (isUsable(index) && confirmAdvancedMode())
        editStatementWordsNow(title, label, index);
}

// The editor without the warning, for handleEditStaticRoute(), which has already asked a question
// of its own. It does not check the index: the caller must have done so, as the statement is
// dereferenced at once.
void FMain::editStatementWordsNow(const QString &title, const QString &label, const QModelIndex &index)
{
    StatementInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setAttributesLabel(label);
    dialog.setAttributesText(configModel->statement(index)->joinedWords());
    // One round only: the words go to the model after OK, and the dialog is not opened again as it
    // is in runUntilApplied().
    if (dialog.exec() != QDialog::Accepted)
        return;
    configModel->setStatementWords(index, dialog.attributes());
}

void FMain::handleEditHost(QModelIndex index)
{
    if (!isUsableDeclaration(index))
        return;
    // The cast relies on the check above: isUsableDeclaration() has established that the statement
    // is a declaration. Either search below may come back null, and the matching field then starts
    // empty.
    const auto *host = static_cast<const DhcpdConfigDeclaration *>(configModel->statement(index));
    const DhcpdConfigParam *mac = host->findHardwareEthernet();
    const DhcpdConfigDeclaration *fixed = host->findFixedAddress();

    HostInputDialog dialog(this);
    dialog.setWindowTitle(tr("Edit host"));
    dialog.setHostName(host->name());
    // A host without a MAC address keeps none unless one is typed.
    dialog.setMac(mac ? mac->value() : QString());
    dialog.setIp(fixed ? fixed->value() : QString());
    dialog.adjustSize();
    runUntilApplied(dialog, [&] {
        const bool applied = configModel->editHost(index, dialog.hostName(), dialog.mac(), dialog.ip());
        // Called before the result is returned, and so after a refused edit as well as after a
        // successful one.
        expandInserted();
        return applied;
    });
}

void FMain::handleEditStaticRoute(QModelIndex index)
{
    if (!isUsable(index))
        return;
    const DhcpdConfigStatement *node = configModel->statement(index);
    if (node->isOptionDefinition()) {
        // Untranslated here, as the window has always shown them; kept on purpose.
        editStatementWords(QStringLiteral("Edit static route"), QStringLiteral("Parameter:"), index);
        return;
    }
    // Kind and value are taken before the dialog runs; the value is a copy, so the question below
    // can quote it as it was.
    const bool ms = node->isMsClasslessStaticRoutes();
    const QString value = node->value();

    StaticRouteInputDialog dialog(this);
    dialog.setWindowTitle(tr("Edit static route"));
    dialog.setMsCheckBoxVisible(false);
    if (!dialog.setRoutes(value, ms)) {
        // An empty table would replace routes the program cannot show.
        QMessageBox question(QMessageBox::Warning, tr("Edit static route"),
                             tr("The routes '%1' can not be read as a route table.\nEdit them as text?").arg(value),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::No);
        // Opens the text editor directly, since this question has replaced the usual warning. With
        // No, the default, the statement stays untouched.
        if (question.exec() == QMessageBox::Yes)
            editStatementWordsNow(tr("Edit static route"), tr("Parameter:"), index);
        return;
    }
    dialog.adjustSize();
    runUntilApplied(dialog, [&] {
        const QStringList routes = dialog.routes();
        // Routes in the table are written back joined by commas. An empty table is not written at
        // all: it leads to the question whether the option should go.
        if (!routes.isEmpty())
            return configModel->setData(valueCell(index), routes.join(QStringLiteral(", ")), Qt::EditRole);
        QMessageBox question(QMessageBox::Question, tr("Edit static route"),
                             tr("The table holds no route.\nRemove the static route option?"),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::No);
        // False sends control back to runUntilApplied(), which shows the table again so that a
        // route can be entered or the edit cancelled.
        if (question.exec() != QMessageBox::Yes)
            return false;
        // The index is of no use after this. Returning true ends the loop, so that setData() is
        // not called for a statement that is gone.
        configModel->removeStatement(index);
        return true;
    });
}
