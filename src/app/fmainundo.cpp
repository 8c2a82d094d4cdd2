// Undo and redo of every change of the configuration tree, reloads and
// restored versions included. Each state is the text a save would write.

#include "app/fmain.h"
#include "ui_fmain.h"

#include "config/confighistory.h"
#include "config/dhcpdconfigmodel.h"

#include <QIcon>

void FMain::setUpUndo()
{
    history = std::make_unique<ConfigHistory>();
    form->aUndo->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
    form->aRedo->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo")));
    connect(form->aUndo, &QAction::triggered, this, &FMain::undo);
    connect(form->aRedo, &QAction::triggered, this, &FMain::redo);
    connect(configModel, &DhcpdConfigModel::edited, this, &FMain::scheduleSnapshot);
    QByteArray text;
    historyBroken = !configModel->render(&text, nullptr);
    history->reset(text, !historyBroken);
    updateUndoActions();
}

// The snapshot renders the whole tree (about 0.03 s for 20,000 hosts), so
// it is taken once the edit has returned to the event loop, not inside it.
void FMain::scheduleSnapshot()
{
    // An edit starts a new branch: what could be redone is gone.
    form->aUndo->setEnabled(true);
    form->aRedo->setEnabled(false);
    callQueuedOnce(snapshotPending, &FMain::takePendingSnapshot);
}

void FMain::takePendingSnapshot()
{
    if (!snapshotPending)
        return;
    snapshotPending = false;
    recordEdit();
}

// A tree that cannot be written (too large, a stray quote) has no text to
// go back to: the history starts again after it.
void FMain::recordEdit()
{
    QByteArray text;
    if (!configModel->render(&text, nullptr)) {
        historyBroken = true;
        history->reset(QByteArray(), false);
    } else if (historyBroken) {
        historyBroken = false;
        history->reset(text, false);
    } else {
        history->record(text);
    }
    updateUndoActions();
}

// A reload is a step too: undoing it brings back the edits it discarded.
void FMain::recordLoad()
{
    takePendingSnapshot();
    recordEdit();
    history->markSaved();
}

void FMain::undo()
{
    takePendingSnapshot();
    if (history->canUndo())
        showHistoryText(history->undo());
}

void FMain::redo()
{
    takePendingSnapshot();
    if (history->canRedo())
        showHistoryText(history->redo());
}

void FMain::showHistoryText(const QByteArray &text)
{
    configModel->restore(text, !history->isSaved());
    loadTopologyView();
    updateUndoActions();
}

void FMain::updateUndoActions()
{
    form->aUndo->setEnabled(history->canUndo());
    form->aRedo->setEnabled(history->canRedo());
}
