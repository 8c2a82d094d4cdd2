#include "installeddata.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// The installed icon is found by name in the hicolor theme, which every icon
// theme falls back to, at each bitmap size.
class TestThemeIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bitmapSizes_data();
    void bitmapSizes();
    void scalable();
    void unknownNameStaysEmpty();

private:
    QTemporaryDir root;
};

void TestThemeIcon::initTestCase()
{
    QVERIFY(root.isValid());
    QVERIFY(installDesktopFiles(root.path()));
    // The theme's index comes from hicolor-icon-theme, as on the desktop; only
    // the icons from our install are beside it.
    const QString icons = root.path() + QStringLiteral(DATADIR "/icons");
    QVERIFY(QFile::copy(QStringLiteral("/usr/share/icons/hicolor/index.theme"),
                        icons + QStringLiteral("/hicolor/index.theme")));
    QIcon::setThemeSearchPaths({icons});
    QIcon::setThemeName(QStringLiteral("hicolor"));
}

void TestThemeIcon::bitmapSizes_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("%1x%1").arg(size))) << size;
}

void TestThemeIcon::bitmapSizes()
{
    QFETCH(int, size);
    const QIcon icon = QIcon::fromTheme(QStringLiteral("orvo-admin-dhcp"));
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));

    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // The plate fills the middle; the corners are rounded off and clear.
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

// The drawing itself, which Qt's SVG renderer must be able to draw at any
// size: bitmaps are never scaled up, so 512 pixels can only come from it.
void TestThemeIcon::scalable()
{
    const QIcon icon(root.path() + QStringLiteral(DATADIR "/icons/hicolor/scalable/apps/orvo-admin-dhcp.svg"));
    const QImage image = icon.pixmap(QSize(512, 512)).toImage();
    QCOMPARE(image.size(), QSize(512, 512));
    QCOMPARE(qAlpha(image.pixel(256, 256)), 255);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

// Guards the checks above: the scratch theme does not answer every name.
void TestThemeIcon::unknownNameStaysEmpty()
{
    QVERIFY(QIcon::fromTheme(QStringLiteral("no-such-application")).isNull());
}

QTEST_MAIN(TestThemeIcon)
#include "tst_themeicon.moc"
