#pragma once

#include "config/dhcpdconfigmodel.h"

#include <QObject>

#include <map>
#include <memory>

class ConfigFileSet;
class ConfigHistory;

// Undo and redo of every change of a configuration model, reloads and
// restored versions included. Each state is the set of files a save would write,
// snapshotted after every edited() of the model. A tree that cannot be
// written (too large, a stray quote) has no text to go back to: the history
// starts again after it.
// A step that removed one statement is undone by putting that statement back
// (and redone by taking it out again) while the tree is the one it was taken
// from: rows inserted or removed instead of a new tree read from the text.
class ConfigUndo : public QObject
{
    Q_OBJECT

public:
    // Starts from the tree `model` holds now, which is the file's.
    explicit ConfigUndo(DhcpdConfigModel *model, QObject *parent = nullptr);
    // Starts from `fileText`, the bytes the tree was just read from: a save
    // without an edit writes those very bytes, so no render is needed.
    ConfigUndo(DhcpdConfigModel *model, const QByteArray &fileText, QObject *parent = nullptr);
    ~ConfigUndo() override;

    // An edit whose snapshot is still pending can be undone already.
    bool canUndo() const;
    bool canRedo() const;
    // What undo() (or redo()) would take back (or make again), as
    // "add host 'pc-17'"; empty when nothing or an unnamed change.
    QString undoText() const;
    QString redoText() const;

    // Edits a reload would discard: the steps back to what the file holds.
    int editsSinceSaved();

    // Takes a pending snapshot now: before the tree is replaced, so that
    // the edit is a step of its own.
    void flush();
    // The model has read the file: a step, and what the file holds.
    void recordLoad();
    // The files a save writes for the tree as it is now, taken from the
    // current state without a render; false when the tree cannot be written.
    bool currentFiles(ConfigFileSet *files);
    // The tree was written as `written` (what renderFiles() gave): a step
    // if it differs, and what the files hold.
    void recordSave(const ConfigFileSet &written);
    // The model holds a tree given to it whole (an earlier version): a step.
    void recordRestore();

public slots:
    void undo();
    void redo();

signals:
    // canUndo() or canRedo() may have changed.
    void availabilityChanged();
    // The model was given back an earlier (or later) state as a new tree.
    void restored();
    // The model was stepped back (or forward) by a statement put back or
    // taken out again; the rest of the tree is as it was.
    void steppedInPlace();

private:
    void scheduleSnapshot();
    void record(const QString &label, std::unique_ptr<DhcpdConfigModel::Removal> removal = nullptr);
    void show(const QByteArray &text);
    // Undo or redo of the removal leading to (for redo) or from (for undo)
    // the state `state`, in place; false when it is not one.
    bool stepInPlace(quint64 state, bool back);
    bool rendersAs(const ConfigFileSet &files) const;

    DhcpdConfigModel *model;
    std::unique_ptr<ConfigHistory> history;
    bool broken = false;
    bool snapshotPending = false;
    // edited() signals since the last snapshot: a removal is undone in place
    // only when it was the whole step.
    int editsPending = 0;
    // By the state each removal led to.
    std::map<quint64, std::unique_ptr<DhcpdConfigModel::Removal>> removals;
};
