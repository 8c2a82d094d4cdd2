#pragma once

#include <QSignalSpy>

class QAbstractItemModel;

// Every signal a model sends its views about its rows and cells, counted.
struct ModelSignals
{
    explicit ModelSignals(QAbstractItemModel *model);

    QSignalSpy resets;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
    QSignalSpy layouts;
};
