// Icons made when first drawn: the menu bar's extension arrows are read only once they show, and
// then are Fusion's own pictures.
#include "ui/theme/FusionStyle.h"
#include "ui/theme/LazyIcon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace tamber::ui {
namespace {

// The counter is declared before the icon, so the reference captured by the maker stays valid for
// as long as the icon lives.
TEST(LazyIcon, MadeOnceWhenFirstDrawnAndSharedByCopies) {
    int made = 0;
    QIcon icon = lazyIcon([&made] {
        ++made;
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        return QIcon(picture);
    });
    // The copy is taken before anything is drawn. Drawing through it and then asking the original
    // for its sizes must still leave the count at one.
    const QIcon copy = icon;
    // Asking whether the icon is null must answer without running the maker, hence the count of
    // zero on the next line.
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(copy.pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(8, 8)});
    EXPECT_EQ(made, 1);
}

TEST(LazyIcon, ExtensionArrowsAreFusionsPictures) {
    FusionStyle style;
    const struct {
        QStyle::StandardPixmap icon;
        const char* picture;
    } cases[] = {
        {QStyle::SP_ToolBarHorizontalExtensionButton, "toolbar-ext-h-16.png"},
        {QStyle::SP_ToolBarVerticalExtensionButton, "toolbar-ext-v-10.png"},
    };
    for (const auto& c : cases) {
        // The expected picture is read from Qt's own resources. The assertion below stops the test
        // if that path holds no image, since two null images could otherwise compare equal.
        const QImage expected(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + c.picture);
        ASSERT_FALSE(expected.isNull()) << c.picture;
        // Asking for the picture's own size avoids scaling, and converting the expected image puts
        // both sides in one pixel format before they are compared.
        EXPECT_EQ(style.standardIcon(c.icon).pixmap(expected.size()).toImage(),
                  expected.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << c.picture;
    }
}

} // namespace
} // namespace tamber::ui
