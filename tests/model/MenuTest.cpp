/*
 * Checks the questions a menu answers about its elements and buttons, and the layers and effects
 * that come with Photoshop files. Buttons refer to elements by id only, so many cases use ids that
 * name nothing, repeat or belong to an element just removed. Lookups pass over such ids, and
 * tidyButtons() is the step that takes them out.
 */
#include "model/Menu.h"
#include "model/Photoshop.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

// Makes an element of which only the frame matters to the test.
MenuElement element(Rect frame) {
    MenuElement e;
    e.frame = frame;
    return e;
}

} // namespace

TEST(Menu, ButtonFrameIncludesCaptions) {
    DiscMenu menu;
    MenuElement preview = element({100, 200, 160, 90});
    preview.kind = ElementKind::preview(UUID::random(), 0, false);
    TextStyle caption;
    caption.size = 20;
    preview.caption = caption;
    preview.captionGap = 6;
    MenuElement other = element({0, 0, 10, 10});
    menu.elements = {preview, other};
    MenuButton b;
    b.elementIDs = {preview.id, preview.id, UUID::random()};
    // The repeated and the unknown id change nothing. The height is 90 for the picture, 6 for the
    // gap and 27 for the caption: 123.
    EXPECT_EQ(menu.buttonFrame(b), (Rect{100, 200, 160, 123}));
    b.elementIDs = {};
    EXPECT_TRUE(menu.buttonFrame(b).isNull());
    b.elementIDs = {UUID::random()};
    EXPECT_TRUE(menu.buttonFrame(b).isNull());
    b.elementIDs = {other.id, preview.id};
    // The union of both frames: from 0, 0 to the right edge at 100 + 160 = 260 and the bottom at
    // 200 + 123 = 323.
    EXPECT_EQ(menu.buttonFrame(b), (Rect{0, 0, 260, 323}));
}

TEST(Menu, Locking) {
    DiscMenu menu;
    EXPECT_FALSE(menu.isLocked(UUID::random()));
    MenuElement first, second, third;
    third.locked = true;
    menu.elements = {first, second, third};
    // The first element counts as locked as long as nothing was set on it, while the second,
    // equally unset, does not. An explicit false, as set below, unlocks the first one too, so
    // unset and false must stay distinct.
    EXPECT_TRUE(menu.isLocked(first.id));
    EXPECT_FALSE(menu.isLocked(second.id));
    EXPECT_TRUE(menu.isLocked(third.id));
    EXPECT_FALSE(menu.isLocked(UUID::random()));
    menu.elements[0].locked = false;
    EXPECT_FALSE(menu.isLocked(first.id));
}

TEST(Menu, ButtonOfAnElementAndMotion) {
    DiscMenu menu;
    MenuElement a, b;
    b.kind = ElementKind::preview(UUID::random(), 1, true);
    b.hidden = true;
    MenuButton one, two;
    one.elementIDs = {a.id};
    two.elementIDs = {a.id, b.id};
    menu.elements = {a};
    menu.buttons = {one, two};
    // Both buttons list this element; the earlier one wins.
    EXPECT_EQ(menu.button(a.id)->id, one.id);
    EXPECT_EQ(menu.button(UUID::random()), nullptr);
    // Button two already names the animated preview, but that is not yet among the elements, and
    // only elements count.
    EXPECT_FALSE(menu.isMotion());
    menu.elements.push_back(b);
    EXPECT_TRUE(menu.isMotion()); // hidden animated previews count
    EXPECT_EQ(menu.element(b.id)->id, b.id);
    DiscMenu video;
    video.background = MenuBackground::video("/v.mov", 0, 10);
    EXPECT_TRUE(video.isMotion());
}

TEST(Menu, TidyButtons) {
    DiscMenu menu;
    MenuElement a, b;
    menu.elements = {a, b};
    MenuButton empty, both, gone;
    both.elementIDs = {a.id, b.id};
    gone.elementIDs = {b.id};
    empty.right = gone.id;
    both.up = both.id;
    both.down = gone.id;
    menu.buttons = {empty, both, gone};
    // After b is removed, this button has no element left and goes, so the default and the link
    // from "both" would point at nothing. They are cleared, not moved to another button.
    menu.defaultButton = gone.id;

    menu.tidyButtons(); // nothing names a missing element: even the empty button stays
    EXPECT_EQ(menu.buttons.size(), 3u);

    menu.elements.erase(menu.elements.begin() + 1); // b goes
    menu.tidyButtons();
    // The button that was empty from the start goes as well, now that there is something to tidy.
    ASSERT_EQ(menu.buttons.size(), 1u);
    EXPECT_EQ(menu.buttons[0].id, both.id);
    EXPECT_EQ(menu.buttons[0].elementIDs, std::vector<UUID>{a.id});
    EXPECT_EQ(menu.buttons[0].up, both.id); // a link to itself stays
    EXPECT_FALSE(menu.buttons[0].down);
    EXPECT_FALSE(menu.defaultButton);

    DiscMenu bare;
    MenuButton orphan;
    orphan.elementIDs = {UUID::random()};
    bare.buttons = {orphan};
    bare.tidyButtons();
    EXPECT_TRUE(bare.buttons.empty());
}

TEST(Photoshop, BackgroundAndPlaceableLayers) {
    PhotoshopFile file;
    EXPECT_EQ(file.background(), nullptr);
    EXPECT_TRUE(file.placeable().empty());
    PhotoshopLayer a, b, c;
    a.isBackground = true;
    c.isBackground = true;
    b.hidden = true;
    file.layers = {a, b, c};
    // The first layer marked as background is used. The second one is not placeable either, while
    // a hidden layer is.
    EXPECT_EQ(file.background()->id, a.id);
    ASSERT_EQ(file.placeable().size(), 1u);
    EXPECT_EQ(file.placeable()[0].id, b.id);
}

TEST(LayerEffects, NamesReachAndScaling) {
    LayerEffects fx;
    EXPECT_TRUE(fx.isEmpty());
    EXPECT_TRUE(fx.names().empty());
    EXPECT_EQ(fx.reach(), 2);

    LayerEffects::Shadow shadow;
    shadow.distance = 10;
    shadow.size = 4;
    // Switching the effects off hides none of them here: they still have names and still count for
    // the reach.
    fx.on = false;
    fx.dropShadow = shadow;
    EXPECT_FALSE(fx.isEmpty());
    EXPECT_EQ(fx.names(), std::vector<std::string>{"Drop Shadow"});
    EXPECT_EQ(fx.reach(), 18);
    fx.dropShadow->distance = -20;
    // A negative distance does not pull the reach below the 2 that even empty effects have.
    EXPECT_EQ(fx.reach(), 2);

    LayerEffects bevel;
    bevel.bevel = LayerEffects::Bevel();
    bevel.bevel->size = 7;
    EXPECT_EQ(bevel.reach(), 2); // inner by default
    bevel.bevel->style = LayerEffects::BevelStyle::pillow;
    // An outward bevel adds its size of 7 to the bare 2; an inner one adds nothing.
    EXPECT_EQ(bevel.reach(), 9);
    EXPECT_EQ(bevel.names(), std::vector<std::string>{"Bevel"});

    LayerEffects stroke;
    stroke.stroke = LayerEffects::Stroke();
    stroke.stroke->size = 3;
    stroke.stroke->position = LayerEffects::StrokePosition::centre;
    EXPECT_EQ(stroke.reach(), 5);
    stroke.stroke->position = LayerEffects::StrokePosition::inside;
    EXPECT_EQ(stroke.reach(), 2);

    LayerEffects glow;
    glow.outerGlow = LayerEffects::Glow();
    glow.outerGlow->size = 5;
    EXPECT_EQ(glow.reach(), 10);

    LayerEffects all = glow;
    all.gradientOverlay = LayerEffects::GradientFill();
    // The local shadow still has distance 10, as only the copy inside fx was set to -20, so half
    // of it is 5.
    all.dropShadow = shadow;
    all.bevel = bevel.bevel;
    // Scaling touches lengths such as size and distance. The bevel's depth and the gradient are no
    // lengths and stay as they are.
    LayerEffects half = all.scaled(0.5);
    EXPECT_EQ(half.gradientOverlay, all.gradientOverlay);
    EXPECT_EQ(half.outerGlow->size, 2.5);
    EXPECT_EQ(half.dropShadow->distance, 5);
    EXPECT_EQ(half.bevel->size, 3.5);
    EXPECT_EQ(half.bevel->depth, all.bevel->depth);
    // The names follow a fixed order, not the order of setting: the glow was set first here and
    // the gradient before the shadow.
    EXPECT_EQ(all.names(), (std::vector<std::string>{"Drop Shadow", "Outer Glow", "Bevel", "Gradient Overlay"}));
}
