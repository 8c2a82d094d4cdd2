// The "Used" bar of the pools table: its colour turns at the monitoring limits.
#include "app/poolusagedelegate.h"
#include "pools/dhcpdpoolsmodel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QtTest>

class TestPoolUsageDelegate : public QObject
{
    Q_OBJECT

private slots:
    void barColor_data();
    void barColor();
};

void TestPoolUsageDelegate::barColor_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("level");
    QTest::newRow("empty") << 0.0 << "normal";
    QTest::newRow("just below the warning") << 79.9 << "normal";
    QTest::newRow("warning") << 80.0 << "warning";
    QTest::newRow("just below critical") << 94.9 << "warning";
    QTest::newRow("critical") << 95.0 << "critical";
    QTest::newRow("full") << 100.0 << "critical";
}

// The colour is the one the painted bar shows.
void TestPoolUsageDelegate::barColor()
{
    QFETCH(double, percent);
    QFETCH(QString, level);
    const QColor normal = PoolUsageDelegate::barColor(0);
    const QColor warning = PoolUsageDelegate::barColor(DhcpdPoolsModel::WarningPercent);
    const QColor critical = PoolUsageDelegate::barColor(DhcpdPoolsModel::CriticalPercent);
    QVERIFY(normal != warning && warning != critical && normal != critical);
    const QColor expected =
        level == QLatin1String("normal") ? normal : (level == QLatin1String("warning") ? warning : critical);
    QCOMPARE(PoolUsageDelegate::barColor(percent), expected);

    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("%1 %").arg(percent), Qt::DisplayRole);
    model.setData(model.index(0, 0), percent, DhcpdPoolsModel::UsedPercentRole);
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.palette = QApplication::palette();
    QPainter painter(&image);
    PoolUsageDelegate().paint(&painter, option, model.index(0, 0));
    painter.end();
    // Styles shade the bar; its hue stays the colour's.
    const auto near = [&expected](const QColor &pixel) {
        const int hue = qAbs(pixel.hue() - expected.hue());
        return pixel.saturation() > 80 && qMin(hue, 360 - hue) <= 12;
    };
    int coloured = 0;
    // Columns of the cell where the bar shows (the percentage is written across it).
    for (int x = 0; x < image.width(); ++x) {
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y)
            found = near(QColor(image.pixel(x, y)));
        coloured += found;
    }
    // Roughly the used share of the cell's width is drawn in the colour.
    QVERIFY2(qAbs(coloured - percent * 2) <= 16 || (percent > 0 && coloured > 0 && percent < 8),
             qPrintable(QString::number(coloured)));
}

QTEST_MAIN(TestPoolUsageDelegate)
#include "tst_poolusagedelegate.moc"
