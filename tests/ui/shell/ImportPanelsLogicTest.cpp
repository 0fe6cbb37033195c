/*
 * Checks the rules behind the file panels without showing a panel: the order of slides, the name
 * and folder proposed for a copy, the folder made from a typed name, and the filters offered. The
 * functions are called directly with plain paths, and none of those paths has to exist.
 */
#include "ui/widgets/ImportPanelsLogic.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace ImportPanelsLogic;
namespace fs = std::filesystem;

TEST(ImportPanelsLogic, SlidesInTheFileManagersOrder) {
    const std::vector<fs::path> chosen{"/p/Slide 10.png", "/p/slide 2.png", "/p/Slide 1.png"};
    // Digits compare as numbers and case is ignored, so 2 comes before 10 and "slide" sorts among
    // "Slide".
    EXPECT_EQ(slideOrder(chosen), (std::vector<fs::path>{"/p/Slide 1.png", "/p/slide 2.png", "/p/Slide 10.png"}));
    // Names equal in this order keep the panel's order.
    const std::vector<fs::path> equal{"/b/IMG02.jpg", "/a/img2.jpg", "/c/img1.jpg"};
    // IMG02 and img2 tie, as neither case nor a leading zero counts. The folder does not break the
    // tie, so /b stays ahead of /a.
    EXPECT_EQ(slideOrder(equal), (std::vector<fs::path>{"/c/img1.jpg", "/b/IMG02.jpg", "/a/img2.jpg"}));
}

TEST(ImportPanelsLogic, SaveAsProposesACopyBesideTheProjectFolder) {
    EXPECT_EQ(proposedName("Trip"), "Trip copy");
    // Two levels up from the file: past Trip.tamber, then past its own folder Trip.
    EXPECT_EQ(startFolder("/home/ann/Projects/Trip/Trip.tamber"), "/home/ann/Projects");
}

TEST(ImportPanelsLogic, OnlyAFinalTamberExtensionIsDropped) {
    struct Case {
        const char* chosen;
        const char* folder;
    };
    const Case cases[] = {
        {"/p/Trip v1.5", "/p/Trip v1.5"},
        {"/p/New.tamber", "/p/New"},
        {"/p/Trip v1.5.tamber", "/p/Trip v1.5"},
        {"/p/Backup.TAMBER", "/p/Backup.TAMBER"},
        {"/p/Show.tamber.old", "/p/Show.tamber.old"},
    };
    // The match is exact and at the end only. The ".5" of "Trip v1.5" is part of the name, and
    // ".TAMBER" in capitals stays.
    for (const Case& c : cases) EXPECT_EQ(newProjectFolder(c.chosen), fs::path(c.folder)) << c.chosen;
}

TEST(ImportPanelsLogic, EachPanelOffersItsKindFirst) {
    EXPECT_TRUE(nameFilters(Kind::picture).first().contains(QStringLiteral("*.psd")));
    EXPECT_TRUE(nameFilters(Kind::video).first().contains(QStringLiteral("*.m2ts")));
    EXPECT_TRUE(nameFilters(Kind::audio).first().contains(QStringLiteral("*.flac")));
    EXPECT_TRUE(nameFilters(Kind::media).first().contains(QStringLiteral("*.mov")));
    EXPECT_TRUE(nameFilters(Kind::media).first().contains(QStringLiteral("*.png")));
    EXPECT_EQ(nameFilters(Kind::project), QStringList{QStringLiteral("Tamber Projects (*.tamber)")});
}

} // namespace
} // namespace tamber
