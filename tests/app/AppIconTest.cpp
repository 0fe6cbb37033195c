// The application's icon is drawn on a thread of its own while the windows are made: it offers
// the window system the sizes Qt offers for a scalable icon, each the picture Qt's SVG icon draws.
#include "app/AppIcon.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

using namespace tamber;

TEST(AppIcon, EverySizeIsThePictureTheSvgIconDraws) {
    const QIcon ahead = Entry::appIconAhead();
    const QIcon svg(QStringLiteral(":/tamber/app/tamber.svg"));
    ASSERT_FALSE(ahead.isNull());
    EXPECT_EQ(ahead.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
    for (int side : {16, 32, 64, 128}) {
        const QImage ours = ahead.pixmap(side, side).toImage();
        const QImage theirs = svg.pixmap(side, side).toImage().convertToFormat(ours.format());
        ASSERT_EQ(ours.size(), QSize(side, side));
        EXPECT_EQ(ours, theirs) << side << " pixels";
    }
}
