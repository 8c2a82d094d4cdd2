#pragma once

#include <QStyledItemDelegate>

// Draws the "Used" cell of the pools table as a bar with its percentage,
// coloured for a pool near exhaustion (warning) and nearly full (critical).
class PoolUsageDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The bar's colour for a share of 0 to 100 percent.
    static QColor barColor(double percent);
};
