/*
 * Paints a table cell as a progress bar when the model gives it a usage share, and as an ordinary
 * cell otherwise. The share sets both the length and the colour of the bar, while its text comes
 * from the display role.
 */
#include "app/poolusagedelegate.h"

#include "pools/dhcpdpoolsmodel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

QColor PoolUsageDelegate::barColor(double percent)
{
    if (percent >= DhcpdPoolsModel::CriticalPercent)
        return QColor(0xd0, 0x30, 0x30);
    if (percent >= DhcpdPoolsModel::WarningPercent)
        return QColor(0xe8, 0xa0, 0x20);
    return QColor(0x40, 0xa0, 0x50);
}

void PoolUsageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant percent = index.data(DhcpdPoolsModel::UsedPercentRole);
    if (!percent.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.minimum = 0;
    bar.maximum = 1000;
    // Counted in tenths of a percent: 42.37 becomes 424 of 1000, and a share outside 0 to 100 is
    // clamped.
    bar.progress = qBound(0, int(percent.toDouble() * 10 + 0.5), 1000);
    bar.text = index.data(Qt::DisplayRole).toString();
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    bar.state = option.state | QStyle::State_Horizontal;
    bar.palette = option.palette;
    bar.palette.setColor(QPalette::Highlight, barColor(percent.toDouble()));
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The bar is inset by two pixels, so the selection colour shows as a frame around it.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
}
