/*
 * Attaches one QSignalSpy to each of five model signals, so counting begins at construction and
 * earlier emissions are not seen.
 */
#include "modelsignals.h"

#include <QAbstractItemModel>

ModelSignals::ModelSignals(QAbstractItemModel *model)
    : resets(model, &QAbstractItemModel::modelReset)
    , inserted(model, &QAbstractItemModel::rowsInserted)
    , removed(model, &QAbstractItemModel::rowsRemoved)
    , changed(model, &QAbstractItemModel::dataChanged)
    , layouts(model, &QAbstractItemModel::layoutChanged)
{
}
