// Find in the tree: a field above the tree that goes to the statements
// showing its text, one at a time, as the lease search does in its table.

#include "app/fmain.h"
#include "ui_fmain.h"

#include "config/dhcpdconfigmodel.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

void FMain::setUpTreeSearch()
{
    form->searchTree->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    form->searchTree->setClearButtonEnabled(true);
    form->searchPrevTree->setIcon(QIcon::fromTheme(QStringLiteral("previous")));
    form->searchNextTree->setIcon(QIcon::fromTheme(QStringLiteral("next")));
    for (QToolButton *button : {form->searchPrevTree, form->searchNextTree}) {
        button->setAutoRaise(true);
        button->setEnabled(false);
    }
    form->aFindInTree->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    connect(form->aFindInTree, &QAction::triggered, this, &FMain::openTreeSearch);
    // Each key goes on from the match shown, so no key walks more of the
    // tree than it must and the view is not laid out again.
    connect(form->searchTree, &QLineEdit::textEdited, this, [this] { findInTree(DhcpdConfigModel::FindFrom::At); });
    connect(form->searchTree, &QLineEdit::returnPressed, this,
            [this] { findInTree(DhcpdConfigModel::FindFrom::After); });
    connect(form->searchNextTree, &QToolButton::clicked, this,
            [this] { findInTree(DhcpdConfigModel::FindFrom::After); });
    connect(form->searchPrevTree, &QToolButton::clicked, this,
            [this] { findInTree(DhcpdConfigModel::FindFrom::Before); });

    auto *close = new QAction(form->treeSearchBar);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    form->treeSearchBar->addAction(close);
    connect(close, &QAction::triggered, this, [this] {
        form->treeSearchBar->hide();
        form->topologyTree->setFocus(Qt::ShortcutFocusReason);
    });
}

void FMain::openTreeSearch()
{
    form->mainTabWidget->setCurrentWidget(form->topologyTab);
    form->treeSearchBar->show();
    form->searchTree->setFocus(Qt::ShortcutFocusReason);
    form->searchTree->selectAll();
}

void FMain::findInTree(DhcpdConfigModel::FindFrom where)
{
    const QString text = form->searchTree->text();
    const QModelIndex found = configModel->find(text, form->topologyTree->currentIndex().siblingAtColumn(0), where);
    const bool none = !text.isEmpty() && !found.isValid();
    form->searchTree->setStyleSheet(none ? QStringLiteral("QLineEdit { color: red; }") : QString());
    form->searchPrevTree->setEnabled(found.isValid());
    form->searchNextTree->setEnabled(found.isValid());
    if (!found.isValid())
        return;
    for (QModelIndex parent = found.parent(); parent.isValid(); parent = parent.parent())
        form->topologyTree->expand(parent);
    showNode(found);
}
