#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The longest time the event loop went without running a timer while this
// object lives: how long a window would have stood still.
class LoopGap : public QObject
{
public:
    // A window waiting for a check would stand still for the check's whole
    // limit (600 ms and more in these tests); a busy two-core machine alone
    // can keep a process off the processor for over 100 ms.
    static constexpr qint64 Bound = 300;

    LoopGap()
    {
        ticks.setInterval(5);
        connect(&ticks, &QTimer::timeout, this, [this] { longest = qMax(longest, sinceLast.restart()); });
        sinceLast.start();
        ticks.start();
    }

    qint64 worst() const { return qMax(longest, sinceLast.elapsed()); }

private:
    QTimer ticks;
    QElapsedTimer sinceLast;
    qint64 longest = 0;
};
