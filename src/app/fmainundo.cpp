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
    connect(form->aUndo, &QAction::triggered, undoController, &ConfigUndo::undo);
    connect(form->aRedo, &QAction::triggered, undoController, &ConfigUndo::redo);
    connect(undoController, &ConfigUndo::availabilityChanged, this, &FMain::updateUndoActions);
    connect(undoController, &ConfigUndo::restored, this, &FMain::loadTopologyView);
    updateUndoActions();
}

void FMain::updateUndoActions()
{
    form->aUndo->setEnabled(undoController->canUndo());
    form->aRedo->setEnabled(undoController->canRedo());
}
