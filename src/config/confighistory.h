#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Undo and redo over the text of the configuration. Only the current text is
// held whole; each step keeps the one stretch in which its neighbour
// differs, so a step costs what the change touched, not the file's size.
class ConfigHistory
{
public:
    explicit ConfigHistory(int limit = DefaultLimit);

    // Starts over from `text`; `saved` when the file holds it.
    void reset(const QByteArray &text, bool saved = true);
    // `text` is the new current state, reached by the change `label`
    // names; redo is gone. Nothing happens when the text did not change.
    void record(const QByteArray &text, const QString &label = QString());
    // The current state is what the file now holds.
    void markSaved();

    bool canUndo() const { return !undoSteps.isEmpty(); }
    bool canRedo() const { return !redoSteps.isEmpty(); }
    // The change undo() (or redo()) takes back (or makes again); empty
    // when there is none or it was not named.
    QString undoLabel() const { return undoSteps.isEmpty() ? QString() : undoSteps.last().label; }
    QString redoLabel() const { return redoSteps.isEmpty() ? QString() : redoSteps.last().label; }
    // Steps back (or forward) and gives the text to show.
    QByteArray undo();
    QByteArray redo();

    const QByteArray &text() const { return current; }
    // Each state has a number of its own, kept when undo or redo come back to it.
    quint64 currentState() const { return state; }
    // The state redo() would reach; 0 when there is none.
    quint64 redoState() const { return redoSteps.isEmpty() ? 0 : redoSteps.last().state; }
    // Whether undo or redo can still reach `state` (or it is the current one).
    bool reaches(quint64 state) const;
    bool isSaved() const { return state == savedState; }
    // Undo (or redo) steps between the current state and the saved one; the
    // steps held when the saved state is no longer among them.
    int stepsFromSaved() const;
    // Bytes held by the steps (the current text not counted).
    qint64 stepBytes() const;

    static constexpr int DefaultLimit = 100;

private:
    // Replacing `length` bytes at `offset` of the current text by `bytes`
    // gives the neighbouring state `state`; `label` names the change
    // between the two.
    struct Step
    {
        int offset;
        int length;
        QByteArray bytes;
        quint64 state;
        QString label;
    };

    static Step difference(const QByteArray &from, const QByteArray &to, quint64 toState, const QString &label);
    QByteArray apply(const Step &step, QVector<Step> *reverse);

    int limit;
    QByteArray current;
    quint64 state = 0;
    quint64 savedState = 0;
    quint64 nextState = 1;
    QVector<Step> undoSteps;
    QVector<Step> redoSteps;
};
