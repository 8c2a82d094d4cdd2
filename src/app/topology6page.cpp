/*
 * Shows the DHCPv6 configuration as an editable tree and guards its way back to the file. The page
 * keeps no copy of the data: the document loads, saves and watches the file, its model holds the
 * statements and carries out the edits, and this class links them to dialogs, the context menu and
 * the change bar. An edit goes from a menu entry through a dialog to a model operation, and the
 * dialog comes back when the model refuses. Saving renders the tree to bytes, asks the user, has
 * the server check those bytes and then writes them. The tree view gets its model only after a
 * successful load or creation.
 */
#include "app/topology6page.h"
#include "ui_topology6page.h"

#include "app/filechangebar.h"
#include "check/dhcpdconfigcheck.h"
#include "config/configdocument.h"
#include "config/configundo.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
#include "dialogs/host6inputdialog.h"
#include "dialogs/ipv6inputdialog.h"
#include "dialogs/prefix6inputdialog.h"
#include "dialogs/range6inputdialog.h"
#include "dialogs/sharednetworkinputdialog.h"
#include "dialogs/statementinputdialog.h"
#include "dialogs/timeinputdialog.h"
#include "paths/paths.h"

#include <QEventLoop>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>

Topology6Page::Topology6Page(QWidget *parent)
    : QWidget(parent)
    , form(new Ui::Topology6Page)
    , doc(new ConfigDocument(Dhcp::Config6File, {tr("Topology (IPv6)"), tr("Value")}, this))
    , check(new DhcpdConfigCheck(this))
    , changeBar(new FileChangeBar(this))
{
    form->setupUi(this);
    // The checker serves both protocols, so it has to be told that this file is for DHCPv6.
    check->runner().setDhcpv6(true);
    doc->model()->setBackupDirectory(Dhcp::BackupDir);
    changeBar->setObjectName(QStringLiteral("config6ChangeBar"));
    form->treeLayout->insertWidget(0, changeBar);
    form->missingLabel->setText(
        tr("%1 does not exist. The DHCPv6 server reads its configuration from there.").arg(Dhcp::Config6File));
    connect(form->createButton, &QPushButton::clicked, this, &Topology6Page::createFile);
    connect(form->tree, &QTreeView::customContextMenuRequested, this, &Topology6Page::showMenu);
    connect(form->tree, &QTreeView::doubleClicked, this, &Topology6Page::editValue);
    // The edit commands learn from the model just whether an operation succeeded; the reason for a
    // failure reaches the user through this signal.
    connect(doc->model(), &DhcpdConfigModel::error, this,
            [this](const QString &message) { QMessageBox::critical(this, tr("Error"), message, QMessageBox::Ok); });
    connect(doc->model(), &DhcpdConfigModel::modifiedChanged, this, &Topology6Page::stateChanged);
    // A change from outside leaves the tree alone and only raises the bar; the user then chooses
    // between reading the file again and keeping the tree.
    connect(doc, &ConfigDocument::changedOutside, this, [this](bool removed) {
        changeBar->showMessage(removed ? tr("%1 was removed by another program.").arg(doc->path())
                                       : tr("%1 was changed by another program.").arg(doc->path()));
    });
    // Once the document reports that tree and file agree again, the question on the bar has no
    // object any more.
    connect(doc, &ConfigDocument::inStep, changeBar, &QWidget::hide);
    connect(changeBar, &FileChangeBar::reloadRequested, this, &Topology6Page::reload);
    connect(changeBar, &FileChangeBar::keepRequested, this, [this] {
        doc->keepOwnVersion();
        changeBar->hide();
    });
    changeBar->hide();
}

Topology6Page::~Topology6Page() = default;

void Topology6Page::showFile()
{
    // Makes repeated calls harmless: a loaded tree, with the edits in it, is not read over. After
    // a failed load the next call tries again.
    if (doc->isLoaded())
        return;
    if (!doc->fileExists()) {
        form->pages->setCurrentWidget(form->missingPage);
        return;
    }
    if (doc->load())
        showTree();
}

void Topology6Page::createFile()
{
    // If the file cannot be made, the page offering to make it stays in view and the button can be
    // pressed again.
    if (doc->create(DhcpdConfigModel::skeleton6()))
        showTree();
}

// Needed once, when the document first has content. reload() on a loaded document does not come
// through here, as a second pass would connect the undo signals twice and each step would then be
// handled twice.
void Topology6Page::showTree()
{
    form->tree->setModel(doc->model());
    // A view that gets a new model starts with its nodes collapsed, so this has to follow
    // setModel().
    form->tree->expandAll();
    form->tree->header()->resizeSections(QHeaderView::ResizeToContents);
    form->tree->setCurrentIndex(doc->model()->index(0, 0));
    form->pages->setCurrentWidget(form->treePage);
    connect(doc->undo(), &ConfigUndo::restored, form->tree, &QTreeView::expandAll);
    connect(doc->undo(), &ConfigUndo::steppedInPlace, form->tree, &QTreeView::expandAll);
    connect(doc->undo(), &ConfigUndo::availabilityChanged, this, &Topology6Page::stateChanged);
    emit stateChanged();
}

bool Topology6Page::isModified() const
{
    // Before loading there is nothing to save, so the model is asked only once the document is
    // loaded.
    return doc->isLoaded() && doc->model()->isModified();
}

void Topology6Page::reload()
{
    // With nothing loaded yet, a reload is the same as a first showing, including the offer to
    // make a missing file.
    if (!doc->isLoaded()) {
        showFile();
        return;
    }
    // The question comes only when there are edits to lose; an unmodified tree is read again at
    // once.
    if (doc->model()->isModified()
        && QMessageBox::question(this, tr("Information"), tr("Do you want to reload configuration from file?"))
            != QMessageBox::Yes)
        return;
    doc->load();
    form->tree->expandAll();
    emit stateChanged();
}

// The server's words on `bytes` as dhcpd6.conf; empty when it accepts them.
QString Topology6Page::serverVerdict(const QByteArray &bytes)
{
    // Turns the checker's asynchronous answer into a return value by running a nested event loop.
    // The window goes on handling events meanwhile, so other slots of this page can run before the
    // call returns.
    QEventLoop loop;
    DhcpdCheckReport report;
    // With the loop as context the connection ends with this call, so a later answer cannot write
    // to the dead local variables, and repeated saves do not pile up handlers. The answer must
    // come after exec() has begun, because a quit() before that has no effect.
    connect(check, &DhcpdConfigCheck::finished, &loop, [&](const DhcpdCheckReport &answer) {
        report = answer;
        loop.quit();
    });
    // The bytes are handed over under the path of the real file, which is still unchanged on disk
    // at this point.
    check->checkTree(nullptr, doc->path(), {{doc->path(), bytes}}, {});
    loop.exec();
    // Only a refusal gives a text. With any other outcome the result is empty and save() goes on
    // without a warning.
    return report.outcome() == DhcpdCheckReport::Refused ? report.errorText() : QString();
}

bool Topology6Page::save()
{
    if (!doc->isLoaded())
        return false;
    QByteArray bytes;
    QString reason;
    // Rendering comes first, so a tree that cannot be written as text stops here, before the user
    // is asked anything. The same bytes are later checked and written, so what the server judged
    // is what lands in the file.
    if (!doc->model()->render(&bytes, &reason)) {
        QMessageBox::critical(this, tr("Error"), reason, QMessageBox::Ok);
        return false;
    }
    QString question = tr("Current configuration in file will be rewrited.\nDo you want to save changes?");
    // When another program has changed the file since, saving would discard that change, so the
    // question says so instead of using the usual wording.
    if (doc->changedOnDisk())
        question = tr("The configuration has been changed.\nDo you want to overwrite the configuration?");
    if (QMessageBox::question(this, tr("Information"), question, QMessageBox::Save | QMessageBox::Cancel,
                              QMessageBox::Save)
        != QMessageBox::Save)
        return false;
    const QString verdict = serverVerdict(bytes);
    if (!verdict.isEmpty()) {
        QMessageBox refused(QMessageBox::Warning, tr("Warning!"),
                            tr("The DHCPv6 server refuses this configuration:\n%1\nSave it all the same?").arg(verdict),
                            QMessageBox::Save | QMessageBox::Cancel, this);
        // Cancel is the default here, unlike in the question above, so that pressing Enter does
        // not write a refused configuration.
        refused.setDefaultButton(QMessageBox::Cancel);
        if (refused.exec() != QMessageBox::Save)
            return false;
    }
    const bool saved = doc->save(bytes);
    form->tree->expandAll();
    emit stateChanged();
    return saved;
}

// The dialog object lives through the whole loop, so after a refusal it opens again with what the
// user typed. The result is true after one successful apply() and false on cancel, when nothing
// has been applied.
bool Topology6Page::runUntilApplied(QDialog &dialog, const std::function<bool()> &apply)
{
    while (dialog.exec() == QDialog::Accepted) {
        if (apply()) {
            // Opens the branch of a statement just added, which would otherwise stay hidden in a
            // collapsed node.
            form->tree->expandAll();
            return true;
        }
    }
    return false;
}

void Topology6Page::showMenu(const QPoint &position)
{
    // A click in the value column is mapped to the first column, which stands for the statement in
    // the calls below. A click beside the rows opens no menu.
    const QModelIndex at = form->tree->indexAt(position).siblingAtColumn(0);
    if (!at.isValid())
        return;
    // The scope decides which additions are offered, while the actions get the clicked index
    // itself. A new entry must therefore pass `at` to a model operation that accepts such an
    // index.
    const DhcpdConfigStatement *node = doc->model()->scope(at);
    QMenu menu(this);
    const bool top = node->isTopNode();
    const bool block = node->isDeclaration();
    if (top)
        menu.addAction(tr("Add shared network"), this, [this, at] { addSharedNetwork(at); });
    // The conditions follow the nesting of dhcpd's grammar: a subnet may stand at the top, in a
    // shared network or in a group, while ranges and delegated prefixes belong in a subnet or a
    // pool.
    if (top || node->isSharedNetwork() || node->isGroup())
        menu.addAction(tr("Add subnet"), this, [this, at] { addSubnet(at); });
    if (top || node->isGroup())
        menu.addAction(tr("Add host"), this, [this, at] { addHost(at); });
    if (node->isSubnet6() || node->keyword() == QLatin1String("pool6")) {
        menu.addAction(tr("Add range"), this, [this, at] { addRange(at); });
        menu.addAction(tr("Add delegated prefixes"), this, [this, at] { addPrefixes(at); });
    }
    if (node->isHost()) {
        menu.addAction(tr("Add DUID"), this, [this, at] {
            addValue(tr("Add DUID"), tr("DUID:"), &DhcpdConfigModel::addClientIdentifier, at);
        });
        menu.addAction(tr("Add fixed address"), this, [this, at] {
            addValue(tr("Add fixed address"), tr("Addresses:"), &DhcpdConfigModel::addFixedAddress6, at);
        });
        menu.addAction(tr("Add fixed prefix"), this, [this, at] {
            addValue(tr("Add fixed prefix"), tr("Prefix:"), &DhcpdConfigModel::addFixedPrefix6, at);
        });
    }
    if (block) {
        menu.addMenu(optionsMenu(&menu, at));
        menu.addAction(tr("Add declaration"), this, [this, at] { addStatement(true, at); });
        menu.addAction(tr("Add parameter"), this, [this, at] { addStatement(false, at); });
    }
    // The top node stands for the whole file, so it can be neither edited nor removed.
    if (!top) {
        menu.addSeparator();
        menu.addAction(tr("Edit"), this, [this, at] { editValue(at); });
        menu.addAction(tr("Remove"), this, [this, at] { doc->model()->removeStatement(at); });
    }
    // Blocks until the menu closes, and the chosen action runs within it. The actions hold `at` as
    // a plain index, which is good only until rows of the model change, so it must not be kept for
    // later use.
    menu.exec(form->tree->viewport()->mapToGlobal(position));
}

QMenu *Topology6Page::optionsMenu(QMenu *parent, const QModelIndex &at)
{
    // Owned by the menu it is added to, so it goes away together with that menu when showMenu()
    // returns.
    auto *options = new QMenu(tr("Add option"), parent);
    options->addAction(tr("DNS servers"), this, [this, at] {
        addValue(tr("DNS servers"), tr("Addresses:"), &DhcpdConfigModel::addNameServers6, at);
    });
    options->addAction(tr("Domain search list"), this, [this, at] {
        addValue(tr("Domain search list"), tr("Domains:"), &DhcpdConfigModel::addDomainSearch6, at);
    });
    options->addAction(tr("SNTP servers"), this, [this, at] {
        addValue(tr("SNTP servers"), tr("Addresses:"), &DhcpdConfigModel::addSntpServers6, at);
    });
    options->addAction(tr("Information refresh time"), this, [this, at] {
        addTime(tr("Information refresh time"), &DhcpdConfigModel::addInfoRefreshTime6, at);
    });
    options->addSeparator();
    options->addAction(tr("Preferred lifetime"), this,
                       [this, at] { addTime(tr("Preferred lifetime"), &DhcpdConfigModel::addPreferredLifetime, at); });
    options->addAction(tr("Default lease time"), this,
                       [this, at] { addTime(tr("Default lease time"), &DhcpdConfigModel::addDefaultLeaseTime, at); });
    options->addAction(tr("Max lease time"), this,
                       [this, at] { addTime(tr("Max lease time"), &DhcpdConfigModel::addMaxLeaseTime, at); });
    return options;
}

// Serves the commands that need a single line of text. `operation` is the model's method for the
// statement in question: entering 2001:db8::/64 for a subnet ends in addSubnet6("2001:db8::/64",
// at). The text is not examined here; the model accepts or refuses it, and a refusal brings the
// dialog back.
void Topology6Page::addValue(const QString &title, const QString &label,
                             bool (DhcpdConfigModel::*operation)(const QString &, const QModelIndex &),
                             const QModelIndex &at)
{
    Ipv6InputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setLabel(label);
    runUntilApplied(dialog, [&] { return (doc->model()->*operation)(dialog.value(), at); });
}

void Topology6Page::addTime(const QString &title,
                            bool (DhcpdConfigModel::*operation)(const QString &, const QModelIndex &),
                            const QModelIndex &at)
{
    // Works like addValue(), but with a dialog for durations, whose value reaches the model as
    // text.
    TimeInputDialog dialog(this);
    dialog.setWindowTitle(title);
    runUntilApplied(dialog, [&] { return (doc->model()->*operation)(dialog.timeInSeconds(), at); });
}

void Topology6Page::addSubnet(const QModelIndex &at)
{
    addValue(tr("Add subnet"), tr("Prefix:"), &DhcpdConfigModel::addSubnet6, at);
}

void Topology6Page::addRange(const QModelIndex &at)
{
    Range6InputDialog dialog(this);
    runUntilApplied(dialog, [&] {
        // The dialog has one form for three kinds of range. Plain addresses are given by their
        // first and last address; the other kinds are given as a prefix, with a flag that marks
        // temporary addresses.
        if (dialog.kind() == Range6InputDialog::Addresses)
            return doc->model()->addRange6(dialog.first(), dialog.last(), at);
        return doc->model()->addRange6Prefix(dialog.prefix(), dialog.kind() == Range6InputDialog::Temporary, at);
    });
}

void Topology6Page::addPrefixes(const QModelIndex &at)
{
    Prefix6InputDialog dialog(this);
    // The two ends of the range and the length of the prefixes handed out go to the model
    // together, so it can judge them as a whole.
    runUntilApplied(dialog,
                    [&] { return doc->model()->addPrefix6(dialog.first(), dialog.last(), dialog.length(), at); });
}

void Topology6Page::addHost(const QModelIndex &at)
{
    Host6InputDialog dialog(this);
    // All fields are read anew at each attempt, so a corrected value is used after a refusal.
    runUntilApplied(dialog, [&] {
        return doc->model()->addHost6(dialog.name(), dialog.duid(), dialog.mac(), dialog.address(), dialog.prefix(),
                                      at);
    });
}

QModelIndex Topology6Page::reserve(const QString &duid, const QString &address, const QString &prefix,
                                   const QString &hostName)
{
    // The tab may not have been opened yet, and the file is read only on demand, so it has to be
    // loaded before a host can be added.
    showFile();
    if (!doc->isLoaded()) {
        QMessageBox::critical(this, tr("Error"),
                              tr("%1 does not exist. Make it on the \"Topology (IPv6)\" tab first.").arg(doc->path()),
                              QMessageBox::Ok);
        return {};
    }
    Host6InputDialog dialog(this);
    dialog.setWindowTitle(tr("Reserve an IP address"));
    // The fields are only proposals: the user can change them, and the values in the dialog at the
    // time of acceptance are what the model gets.
    dialog.setName(hostName);
    dialog.setDuid(duid);
    dialog.setAddress(address);
    dialog.setPrefix(prefix);
    DhcpdConfigModel *model = doc->model();
    const QModelIndex top = model->index(0, 0);
    if (!runUntilApplied(dialog, [&] {
            // Unlike addHost6(), this call takes no position, since a reservation goes under the
            // top node.
            return model->reserveHost6(dialog.name(), dialog.duid(), dialog.address(), dialog.prefix());
        }))
        return {};
    // Relies on reserveHost6() appending the host as the last child of the top node: with five
    // children after the call, the new one is row 4. If the model inserted it elsewhere, the
    // caller would be led to the wrong statement.
    return model->index(model->rowCount(top) - 1, 0, top);
}

void Topology6Page::showRestored()
{
    // Replacing the whole tree loses the expanded state and the current row, so both are set again
    // here.
    form->tree->expandAll();
    form->tree->setCurrentIndex(doc->model()->index(0, 0));
    emit stateChanged();
}

void Topology6Page::showStatement(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    form->tree->setCurrentIndex(index);
    // Setting the current index alone may mark a single cell; this selects the row in both columns
    // and drops an earlier selection.
    form->tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    form->tree->scrollTo(index);
    form->tree->setFocus();
}

void Topology6Page::addSharedNetwork(const QModelIndex &at)
{
    SharedNetworkInputDialog dialog(this);
    dialog.setWindowTitle(tr("Add shared network"));
    // A name the model refuses keeps the dialog open, as with the other additions.
    runUntilApplied(dialog, [&] { return doc->model()->addSharedNetwork(dialog.name(), at); });
}

void Topology6Page::addStatement(bool declaration, const QModelIndex &at)
{
    StatementInputDialog dialog(this);
    dialog.setWindowTitle(declaration ? tr("Add declaration") : tr("Add parameter"));
    // One dialog serves both kinds, and the flag picks its title and the model operation. The two
    // must agree, because a declaration opens a block and a parameter does not.
    runUntilApplied(dialog, [&] {
        return declaration ? doc->model()->addArbitraryDeclaration(dialog.attributes(), at)
                           : doc->model()->addArbitraryParam(dialog.attributes(), at);
    });
}

// Every value is edited as the text the file holds after the keyword.
void Topology6Page::editValue(const QModelIndex &index)
{
    // Either column may be double-clicked: the value is taken from the second and the statement
    // from the first. The top node and include statements are left out, so a double click on them
    // opens no dialog.
    const QModelIndex value = index.siblingAtColumn(1);
    const DhcpdConfigStatement *node = doc->model()->statement(index.siblingAtColumn(0));
    if (!value.isValid() || node->isTopNode() || node->asInclude())
        return;
    Ipv6InputDialog dialog(this);
    dialog.setWindowTitle(tr("Edit"));
    dialog.setLabel(index.siblingAtColumn(0).data().toString() + QLatin1Char(':'));
    dialog.setValue(node->value());
    // Goes through setData() like an edit made in the view itself. When the model returns false
    // the dialog opens again with the rejected text, and the statement can be corrected or the
    // edit cancelled.
    runUntilApplied(dialog, [&] { return doc->model()->setData(value, dialog.value(), Qt::EditRole); });
}
