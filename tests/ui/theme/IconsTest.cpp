// The icon table: every symbol the windows name has a drawing of its own that paints, and a name
// outside the table fails the test that draws it instead of drawing nothing.
#include "ui/theme/Icons.h"

#include <QPainter>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace tamber::ui;

namespace {

bool hasOpaquePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) return true;
    return false;
}

} // namespace

TEST(themeIcons, EverySymbolPaintsAt16Pixels) {
    const QStringList names = symbolNames();
    EXPECT_GE(names.size(), 80);
    for (const QString& name : names) {
        const QImage image = symbolImage(name, 16, QColor(255, 128, 0));
        EXPECT_EQ(image.size(), QSize(16, 16)) << name.toStdString();
        EXPECT_TRUE(hasOpaquePixel(image)) << name.toStdString();
    }
}

TEST(themeIcons, TheWindowsSymbolsAreInTheTable) {
    for (const char* name : {"film.stack", "lock.fill", "chevron.right", "chevron.up.chevron.down", "checkmark",
                             "xmark.octagon.fill", "exclamationmark.triangle.fill", "opticaldisc", "sparkles.tv",
                             "point.3.connected.trianglepath.dotted", "text.alignleft", "square.and.arrow.down.fill",
                             "externaldrive.badge.exclamationmark", "speaker.wave.2", "hand.tap", "eject"})
        EXPECT_TRUE(hasSymbol(QString::fromLatin1(name))) << name;
}

TEST(themeIcons, TintKeepsCutOuts) {
    // The check of a filled circle stays dark inside the tinted disc.
    const QImage image = symbolImage(QStringLiteral("checkmark.circle.fill"), 64, QColor(48, 209, 88));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qGreen(image.pixel(32, 12)), 209);
    EXPECT_LT(qGreen(image.pixel(28, 42)), 60);
}

TEST(themeIcons, AnUnknownNameFails) {
    EXPECT_NONFATAL_FAILURE(
        {
            const QImage image = symbolImage(QStringLiteral("no.such.symbol"), 16);
            EXPECT_TRUE(hasOpaquePixel(image));  // a crossed box, never nothing
        },
        "no icon named no.such.symbol");
    EXPECT_FALSE(hasSymbol(QStringLiteral("no.such.symbol")));
}

TEST(themeIcons, EachSizeAndTintIsDrawnOnce) {
    const QString name = QStringLiteral("lock.fill");
    const QImage first = symbolImage(name, 14, QColor(10, 20, 30));
    EXPECT_EQ(symbolImage(name, 14, QColor(10, 20, 30)).cacheKey(), first.cacheKey());
    EXPECT_NE(symbolImage(name, 15, QColor(10, 20, 30)).cacheKey(), first.cacheKey());
    EXPECT_NE(symbolImage(name, 14, QColor(10, 20, 31)).cacheKey(), first.cacheKey());
    EXPECT_EQ(symbolIcon(name).cacheKey(), symbolIcon(name).cacheKey());
}

TEST(themeIcons, PaintedAtTheDevicesResolution) {
    // On a surface of two device pixels per point a 16-point symbol is the 32-pixel drawing.
    QImage painted(32, 32, QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(2);
    painted.fill(Qt::black);
    {
        QPainter painter(&painted);
        paintSymbol(painter, QStringLiteral("play.fill"), QRectF(0, 0, 16, 16), Qt::white);
    }
    QImage expected(32, 32, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::black);
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, symbolImage(QStringLiteral("play.fill"), 32, Qt::white));
    }
    painted.setDevicePixelRatio(1);
    EXPECT_EQ(painted, expected);
    QImage black(32, 32, QImage::Format_ARGB32_Premultiplied);
    black.fill(Qt::black);
    EXPECT_NE(painted, black);
}
