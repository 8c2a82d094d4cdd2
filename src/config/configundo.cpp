#include "config/configundo.h"

#include "config/configfileset.h"
#include "config/confighistory.h"
#include "config/dhcpdconfigmodel.h"

#include <utility>

ConfigUndo::ConfigUndo(DhcpdConfigModel *model, QObject *parent)
    : ConfigUndo(model, QByteArray(), parent)
{
    QByteArray text;
    broken = !model->snapshot(&text);
    history->reset(text, !broken);
}

ConfigUndo::ConfigUndo(DhcpdConfigModel *model, const QByteArray &fileText, QObject *parent)
    : QObject(parent)
    , model(model)
    , history(std::make_unique<ConfigHistory>())
{
    connect(model, &DhcpdConfigModel::edited, this, &ConfigUndo::scheduleSnapshot);
    // With included files the state is the whole set, which only a render gives.
    QByteArray text;
    if (model->holdsIncludedFiles()) {
        broken = !model->snapshot(&text);
    } else {
        ConfigFileSet files;
        files.insert(model->mainFile(), fileText);
        text = files.toSnapshot();
    }
    history->reset(text, !broken);
}

ConfigUndo::~ConfigUndo() = default;

bool ConfigUndo::canUndo() const
{
    return snapshotPending || history->canUndo();
}

// An edit starts a new branch: what could be redone is gone.
bool ConfigUndo::canRedo() const
{
    return !snapshotPending && history->canRedo();
}

// The snapshot renders the whole tree (about 0.03 s for 20,000 hosts), so
// it is taken once the edit has returned to the event loop, not inside it.
void ConfigUndo::scheduleSnapshot()
{
    ++editsPending;
    if (!snapshotPending) {
        snapshotPending = true;
        QMetaObject::invokeMethod(this, &ConfigUndo::flush, Qt::QueuedConnection);
    }
    emit availabilityChanged();
}

QString ConfigUndo::undoText() const
{
    return snapshotPending ? model->lastChangeText() : history->undoLabel();
}

QString ConfigUndo::redoText() const
{
    return snapshotPending ? QString() : history->redoLabel();
}

int ConfigUndo::editsSinceSaved()
{
    flush();
    return history->stepsFromSaved();
}

void ConfigUndo::flush()
{
    if (!snapshotPending)
        return;
    snapshotPending = false;
    std::unique_ptr<DhcpdConfigModel::Removal> removal = model->takeRemoval();
    if (std::exchange(editsPending, 0) != 1)
        removal.reset();
    record(model->lastChangeText(), std::move(removal));
}

void ConfigUndo::record(const QString &label, std::unique_ptr<DhcpdConfigModel::Removal> removal)
{
    const quint64 before = history->currentState();
    QByteArray text;
    if (!model->snapshot(&text)) {
        broken = true;
        history->reset(QByteArray(), false);
    } else if (broken) {
        broken = false;
        history->reset(text, false);
    } else {
        history->record(text, label);
    }
    // A change that left the text as it was is no step, yet the tree is
    // another: no removal fits it any more.
    if (history->currentState() == before || !history->canUndo()) {
        removals.clear();
    } else {
        for (auto held = removals.begin(); held != removals.end();)
            held = history->reaches(held->first) ? std::next(held) : removals.erase(held);
        if (removal)
            removals[history->currentState()] = std::move(removal);
    }
    emit availabilityChanged();
}

// A reload is a step too: undoing it brings back the edits it discarded.
void ConfigUndo::recordLoad()
{
    flush();
    removals.clear();
    record(tr("reload"));
    history->markSaved();
}

bool ConfigUndo::currentFiles(ConfigFileSet *files)
{
    flush();
    if (broken)
        return false;
    *files = ConfigFileSet::fromSnapshot(history->text());
    Q_ASSERT(rendersAs(*files));
    return true;
}

bool ConfigUndo::rendersAs(const ConfigFileSet &files) const
{
    ConfigFileSet rendered;
    return model->renderFiles(&rendered, nullptr) && rendered == files;
}

void ConfigUndo::recordSave(const ConfigFileSet &written)
{
    flush();
    const QByteArray text = written.toSnapshot();
    if (std::exchange(broken, false)) {
        removals.clear();
        history->reset(text, true);
    } else
        history->record(text);
    history->markSaved();
    emit availabilityChanged();
}

void ConfigUndo::recordRestore()
{
    flush();
    removals.clear();
    record(tr("restore of an earlier version"));
}

void ConfigUndo::undo()
{
    flush();
    if (!history->canUndo())
        return;
    const quint64 from = history->currentState();
    history->undo();
    if (!stepInPlace(from, true))
        show(history->text());
}

void ConfigUndo::redo()
{
    flush();
    if (!history->canRedo())
        return;
    const quint64 to = history->redoState();
    history->redo();
    if (!stepInPlace(to, false))
        show(history->text());
}

// The history has moved already: the tree follows it.
bool ConfigUndo::stepInPlace(quint64 state, bool back)
{
    const auto removal = removals.find(state);
    if (removal == removals.end())
        return false;
    const bool modifiedAfter = !history->isSaved();
    if (back ? !model->putBack(removal->second.get(), modifiedAfter)
             : !model->takeOutAgain(removal->second.get(), modifiedAfter))
        return false;
    Q_ASSERT(rendersAs(ConfigFileSet::fromSnapshot(history->text())));
    emit steppedInPlace();
    emit availabilityChanged();
    return true;
}

void ConfigUndo::show(const QByteArray &text)
{
    removals.clear();
    model->restoreSnapshot(text, !history->isSaved());
    emit restored();
    emit availabilityChanged();
}
