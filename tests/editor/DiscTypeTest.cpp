// Changing the disc kind in place: the conversion's rules, the sentence, the button warning and
// one undo step.
#include "editor/MediaOpsTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/DiscCommands.h"

namespace tamber::test {
namespace {

// Format changes are made through changeDiscType on an open project, and once through
// Project::convert with no model at all. A new picture size scales the menu frames and gives
// slideshows the new picture, while the data of a video item stays as it was. The status sentence
// is checked together with the project, because it depends on whether the size changed and whether
// a menu now has too many buttons.
class DiscTypeTest : public MediaOpsTest {
protected:
    // A menu called name with the given number of one-word buttons.
    void addMenu(const std::string& name, int buttons) {
        model->edit("Test Edit", [&](Project& p) {
            DiscMenu menu = plainMenu(name);
            for (int i = 0; i < buttons; ++i) {
                MenuElement element = words("W" + std::to_string(i));
                // This is the centre of a 1024 by 576 picture and a tenth of each side, so scaling
                // is easy to check: on 1920 by 1080 the factor is 1.875, giving x 960 and width
                // 192.
                element.frame = Rect{512, 288, 102.4, 57.6};
                addButton(menu, "B" + std::to_string(i), {element}, PlayTarget::stop());
            }
            p.menus.push_back(menu);
        });
    }
};

TEST_F(DiscTypeTest, DVDToBlurayAndBack) {
    model->edit("Test Edit", [&](Project& p) {
        p.aspect = AspectRatio::wide;
        // Disc size and bitrate are set away from what the conversion leaves, so that their reset
        // to bd25 and to no bitrate shows.
        p.discSize = DiscSize::dvd9;
        p.videoBitrate = 6'000'000;
        MediaItem show = film("Show", 30);
        show.kind = MediaKind::slideshow;
        p.media = {film("Film", 60), show};
    });
    addMenu("Main", 20);
    addMenu("Other", 30);
    EXPECT_EQ(project().designSize(), (Size{1024, 576}));
    expectUndoRestores([&] {
        model->disc().changeDiscType(DiscFormat::bluray, TVStandard::film, false);
        EXPECT_EQ(project().format, DiscFormat::bluray);
        EXPECT_EQ(project().standard, TVStandard::film);
        EXPECT_EQ(project().discSize, DiscSize::bd25);
        EXPECT_FALSE(project().videoBitrate);
        EXPECT_EQ(project().designSize(), (Size{1920, 1080}));
        const Rect frame = project().menus[0].elements[0].frame;
        EXPECT_NEAR(frame.x, 960, 1e-6);
        EXPECT_NEAR(frame.width, 192, 1e-6);
        // A video's data describes the file it came from and stays at 720. A slideshow has no such
        // source, so it takes the width and frame rate of the new disc.
        EXPECT_EQ(project().media[0].info.width, 720);
        EXPECT_EQ(project().media[1].info.width, 1920);
        EXPECT_NEAR(project().media[1].info.fps, 24000.0 / 1001, 1e-9);
        // 30 buttons were too many on the DVD, not on the Blu-ray.
        EXPECT_EQ(model->status(), "Changed from SD DVD to HD Blu-ray: the menus were rescaled to the new picture "
                                   "size. Undo changes it back.");
    });
    // The project is a DVD again here, because the change above was undone. Only Main with its 20
    // buttons is kept, so the later warning has one menu to name.
    model->edit("Test Edit", [&](Project& p) { p.menus = {p.menus[0]}; });
    model->disc().changeDiscType(DiscFormat::bluray, TVStandard::pal, false);
    EXPECT_EQ(model->status(), "Changed from SD DVD to HD Blu-ray: the menus were rescaled to the new picture size. "
                               "Undo changes it back.");
    // The film standard does not exist for a DVD and becomes NTSC. Main's 20 buttons exceed 18, so
    // the sentence gains its warning.
    model->disc().changeDiscType(DiscFormat::dvd, TVStandard::film, false);
    EXPECT_EQ(project().standard, TVStandard::ntsc);
    EXPECT_EQ(model->status(), "Changed from HD Blu-ray to SD DVD: the menus were rescaled to the new picture size. "
                               "Undo changes it back. Main has more than the 18 buttons a SD DVD menu can have: "
                               "remove some before building.");
}

TEST_F(DiscTypeTest, SameKindOtherPicture) {
    model->edit("Test Edit", [&](Project& p) { p.discSize = DiscSize::dvd9; });
    addMenu("Main", 2);
    const size_t steps = AppModelDetail::history(*model).size();
    model->setStatus("quiet");
    // The progressive flag makes no difference on this DVD, so nothing changes: no undo step is
    // added and the status stays as it was.
    model->disc().changeDiscType(DiscFormat::dvd, TVStandard::pal, true);
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
    EXPECT_EQ(model->status(), "quiet");

    // The format stays and only the standard changes, which is why the sentence names SD DVD
    // twice. The height goes from 576 to 480, and the dvd9 size chosen above falls back to dvd5.
    model->disc().changeDiscType(DiscFormat::dvd, TVStandard::ntsc, std::nullopt);
    EXPECT_EQ(model->status(), "Changed from SD DVD to SD DVD: the menus were rescaled to the new picture size. Undo "
                               "changes it back.");
    EXPECT_EQ(project().discSize, DiscSize::dvd5);
    EXPECT_EQ(project().designSize().height, 480);

    model->disc().changeDiscType(DiscFormat::bluray, TVStandard::pal, false);
    // The next step needs a disc that offers the choice, otherwise the flag could not be expected
    // to stick.
    ASSERT_TRUE(TVStandard(TVStandard::pal).hasProgressiveChoice(DiscFormat::bluray));
    const Project before = project();
    expectUndoRestores([&] {
        model->disc().changeDiscType(DiscFormat::bluray, TVStandard::pal, true);
        EXPECT_TRUE(project().hdProgressive);
        // Both pictures have the same size, so the menus must be untouched and the status uses the
        // sentence about the picture instead of the one about rescaling.
        EXPECT_EQ(project().menus, before.menus);
        EXPECT_EQ(model->status(), "The disc's picture is now " +
                                       TVStandard(TVStandard::pal).picture(DiscFormat::bluray, true) +
                                       ". Undo changes it back.");
    });
}

TEST(ProjectConvert, SlideshowsOfACopyMadeAsPALDVD) {
    Project p = Project::newProject("Trip", DiscFormat::bluray, TVStandard::ntsc, false);
    // The show starts without picture data, so the 720 by 576 at 25 frames found below can only
    // come from the conversion.
    MediaItem show;
    show.kind = MediaKind::slideshow;
    MediaItem video;
    video.info.width = 1920;
    video.info.fps = 30000.0 / 1001;
    p.media = {show, video};
    p.convert(DiscFormat::dvd, TVStandard::pal, std::nullopt);
    EXPECT_EQ(p.media[0].info.width, 720);
    EXPECT_EQ(p.media[0].info.height, 576);
    EXPECT_EQ(p.media[0].info.fps, 25);
    EXPECT_EQ(p.media[1].info.width, 1920);
    EXPECT_EQ(p.discSize, DiscSize::dvd5);
}

} // namespace
} // namespace tamber::test
