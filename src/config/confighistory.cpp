/*
 * Moves between texts by replacing one stretch of the current text. Undoing or redoing a step
 * takes it off one list and puts its reverse on the other, so both lists have their nearest step
 * last and are valid only from the current text outwards. State numbers travel with the steps and
 * tell whether the saved text is reached again.
 */
#include "config/confighistory.h"

#include <algorithm>

ConfigHistory::ConfigHistory(int limit)
    : limit(limit)
{
}

void ConfigHistory::reset(const QByteArray &text, bool saved)
{
    current = text;
    // Numbers go on counting over a reset, so an old one never names a new state. 0 is given to
    // none and stands for "not saved".
    state = nextState++;
    savedState = saved ? state : 0;
    undoSteps.clear();
    redoSteps.clear();
}

// The step that turns `from` back into `to`: everything between the common
// beginning and the common end.
ConfigHistory::Step ConfigHistory::difference(const QByteArray &from, const QByteArray &to, quint64 toState,
                                              const QString &label)
{
    const int shorter = std::min(from.size(), to.size());
    const char *a = from.constData();
    const char *b = to.constData();
    const int prefix = int(std::mismatch(a, a + shorter, b).first - a);
    int suffix = 0;
    // The end may not run into the common beginning. From "aa" to "aaa" the prefix is 2 and the
    // suffix has to stay 0, which inserts one "a" at 2; counting on would make the length
    // negative.
    while (suffix < shorter - prefix && a[from.size() - 1 - suffix] == b[to.size() - 1 - suffix])
        ++suffix;
    return {prefix, int(from.size() - prefix - suffix), to.mid(prefix, to.size() - prefix - suffix), toState, label};
}

void ConfigHistory::record(const QByteArray &text, const QString &label)
{
    if (text == current)
        return;
    // Must come before `current` and `state` change, as the step leads back to them.
    undoSteps.append(difference(text, current, state, label));
    if (undoSteps.size() > limit)
        undoSteps.removeFirst();
    redoSteps.clear();
    current = text;
    state = nextState++;
}

void ConfigHistory::markSaved()
{
    savedState = state;
}

QByteArray ConfigHistory::apply(const Step &step, QVector<Step> *reverse)
{
    // The reverse step is taken first, while the old bytes and the old state number are still
    // there.
    reverse->append({step.offset, int(step.bytes.size()), current.mid(step.offset, step.length), state, step.label});
    current.replace(step.offset, step.length, step.bytes);
    state = step.state;
    return current;
}

QByteArray ConfigHistory::undo()
{
    if (undoSteps.isEmpty())
        return current;
    return apply(undoSteps.takeLast(), &redoSteps);
}

QByteArray ConfigHistory::redo()
{
    if (redoSteps.isEmpty())
        return current;
    return apply(redoSteps.takeLast(), &undoSteps);
}

int ConfigHistory::stepsFromSaved() const
{
    if (isSaved())
        return 0;
    for (const QVector<Step> *steps : {&undoSteps, &redoSteps}) {
        // From the nearest step outwards: the last one is one step away, the one before it two.
        for (int i = steps->size() - 1; i >= 0; --i) {
            if (steps->at(i).state == savedState)
                return steps->size() - i;
        }
    }
    return undoSteps.size();
}

qint64 ConfigHistory::stepBytes() const
{
    qint64 bytes = 0;
    for (const Step &step : undoSteps)
        bytes += step.bytes.size();
    for (const Step &step : redoSteps)
        bytes += step.bytes.size();
    return bytes;
}

bool ConfigHistory::reaches(quint64 other) const
{
    const auto leadsThere = [other](const Step &step) { return step.state == other; };
    return other == state || std::any_of(undoSteps.begin(), undoSteps.end(), leadsThere)
        || std::any_of(redoSteps.begin(), redoSteps.end(), leadsThere);
}
