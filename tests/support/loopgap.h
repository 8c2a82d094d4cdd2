#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The longest time the event loop went without running a timer while this
// object lives: how long a window would have stood still.
class LoopGap : public QObject
{
public:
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
