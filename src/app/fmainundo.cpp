// Undo and redo of every change of the configuration tree, reloads and
// restored versions included (config/configundo.h).

#include "app/fmain.h"
#include "ui_fmain.h"

#include "config/configundo.h"

#include <QIcon>

void FMain::setUpUndo(const QByteArray &startText)
{
    undoController = new ConfigUndo(configModel, startText, this);
    form->aUndo->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
    form->aRedo->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo")));
    // The controller is looked up on each trigger, not captured here, so one pair of actions
    // serves whichever tab is shown at that moment.
    connect(form->aUndo, &QAction::triggered, this, [this] { currentUndo()->undo(); });
    connect(form->aRedo, &QAction::triggered, this, [this] { currentUndo()->redo(); });
    connect(undoController, &ConfigUndo::availabilityChanged, this, &FMain::updateUndoActions);
    // A restore reloads the whole tree view, while a step made in place only needs the inserted
    // rows expanded.
    connect(undoController, &ConfigUndo::restored, this, &FMain::loadTopologyView);
    connect(undoController, &ConfigUndo::steppedInPlace, this, &FMain::expandInserted);
    updateUndoActions();
}

// The actions name the change they take back or make again.
void FMain::updateUndoActions()
{
    const ConfigUndo *undo = currentUndo();
    // Without a controller both actions are disabled and keep their plain names.
    const bool canUndo = undo && undo->canUndo();
    const bool canRedo = undo && undo->canRedo();
    const QString undone = canUndo ? undo->undoText() : QString();
    const QString redone = canRedo ? undo->redoText() : QString();
    form->aUndo->setEnabled(canUndo);
    form->aRedo->setEnabled(canRedo);
    // An undo text of "X" gives "Undo X"; an empty one gives plain "Undo", with no trailing space.
    form->aUndo->setText(undone.isEmpty() ? tr("Undo") : tr("Undo %1").arg(undone));
    form->aRedo->setText(redone.isEmpty() ? tr("Redo") : tr("Redo %1").arg(redone));
}
