#include "ui/shell/WindowFitLogic.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace WindowFitLogic;

TEST(WindowFitLogic, FrameTextRoundTrips) {
    EXPECT_EQ(frameText(QRect(120, 80, 1500, 940)), QStringLiteral("{{120, 80}, {1500, 940}}"));
    EXPECT_EQ(parseFrame(QStringLiteral("{{120, 80}, {1500, 940}}")), QRect(120, 80, 1500, 940));
    EXPECT_EQ(parseFrame(QStringLiteral("{{-1800,0},{1800,1000}}")), QRect(-1800, 0, 1800, 1000));
    for (const char* bad : {"", "{{0, 0}, {0, 940}}", "{{0, 0}, {-5, 940}}", "120 80 1500 940", "{{a, 0}, {1, 1}}"})
        EXPECT_EQ(parseFrame(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(WindowFitLogic, OnlyAFrameClearlyWiderThanTheStartScreenIsTheEditors) {
    EXPECT_TRUE(storesEditorFrame(false, 1500, 1100));
    EXPECT_FALSE(storesEditorFrame(false, 1160, 1100));
    EXPECT_TRUE(storesEditorFrame(false, 1161, 1100));
    EXPECT_FALSE(storesEditorFrame(true, 1800, 1100));
}

TEST(WindowFitLogic, ASavedFrameComesBackOnlyOnAScreenItMeets) {
    const std::vector<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(restoredFrame(QRect(50, 40, 1800, 1000), screens), QRect(50, 40, 1800, 1000));
    EXPECT_EQ(restoredFrame(QRect(3000, 900, 800, 600), screens), QRect(3000, 900, 800, 600));
    EXPECT_EQ(restoredFrame(QRect(-2000, 0, 1800, 1000), screens), std::nullopt);
    EXPECT_EQ(restoredFrame(std::nullopt, screens), std::nullopt);
}

} // namespace
} // namespace tamber
