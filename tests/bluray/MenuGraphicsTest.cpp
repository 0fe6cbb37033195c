// A menu's buttons on the Blu-ray graphics plane: rectangles, pictures from the highlight mask,
// neighbours, the first lit button, the framing of the display set, and ffprobe and ffmpeg's
// graphics decoder reading what we wrote.
#include "bluray/GraphicsStreamSupport.h"
#include "bluray/HDMV.h"
#include "bluray/MenuGraphicsDetail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamber {
namespace {

using BlurayAuthor::PlaneRect;
using BlurayAuthor::planeRect;

Project bdProject() {
    Project p;
    p.format = DiscFormat::bluray;
    p.discSize = DiscSize::bd25;
    return p;
}

// A button made of one shape element at the frame.
void addButton(DiscMenu& menu, Rect frame, PlayTarget target = PlayTarget::stop()) {
    MenuElement element;
    element.kind = ElementKind::shape({0.2, 0.3, 0.4, 1}, 0);
    element.frame = frame;
    menu.elements.push_back(element);
    MenuButton button;
    button.name = "Button " + std::to_string(menu.buttons.size() + 1);
    button.elementIDs = {element.id};
    button.target = target;
    menu.buttons.push_back(button);
}

// Columns × rows buttons of 160 × 60 on a 200 × 100 grid from (100, 100).
DiscMenu grid(int columns, int rows) {
    DiscMenu menu;
    menu.highlight = HighlightStyle::underline;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) addButton(menu, {100.0 + 200 * c, 100.0 + 100 * r, 160, 60});
    return menu;
}

TEST(MenuGraphics, PlaneRectangles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Rect rect;
        double sx, sy;
        PlaneRect expected;
    } cases[] = {
        {"left of the plane, thin", {-3.2, 5.5, 0.4, 2}, 1, 1, {0, 5, 8, 8}},
        {"scaled, widened outwards", {-1.6, 2.75, 0.2, 1}, 2, 2, {0, 5, 8, 8}},
        {"past the right edge", {1800, 10, 300, 20}, 1, 1, {1800, 10, 120, 20}},
        {"starting at 1919", {1919, 10, 30, 20}, 1, 1, {1912, 10, 8, 20}},
        {"past the bottom", {10, 1075, 10, 40}, 1, 1, {10, 1072, 10, 8}},
        {"the whole plane and more", {-50, -50, 5000, 5000}, 1, 1, {0, 0, 1920, 1080}},
        {"a 4K design", {100, 100, 400, 200}, 0.5, 0.5, {50, 50, 200, 100}},
        {"not a number", {nan, nan, 10, 10}, 1, 1, {0, 0, 8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(planeRect(c.rect, c.sx, c.sy), c.expected);
    }
}

TEST(MenuGraphics, MaskValuesToPaletteIndices) {
    const struct {
        int grey, selected;
    } cases[] = {{0, 0}, {7, 0}, {8, 1}, {24, 2}, {128, 8}, {247, 15}, {248, 16}, {255, 16}};
    for (const auto& c : cases) EXPECT_EQ(BlurayAuthor::maskIndex(c.grey), c.selected) << c.grey;

    // On a drawn button: every lit pixel of the activated picture is its selected one + 16.
    const Project p = bdProject();
    DiscMenu menu = grid(1, 1);
    const auto buttons = BlurayAuthor::igButtons(menu, p, BlurayAuthor::Objects::of(p));
    ASSERT_EQ(buttons.size(), 1u);
    const IGButton& b = buttons[0];
    int lit = 0;
    for (size_t i = 0; i < b.selected.pixels.size(); ++i) {
        const int s = b.selected.pixels[i], a = b.activated.pixels[i];
        EXPECT_LE(s, 16);
        EXPECT_EQ(a, s == 0 ? 0 : s + 16) << i;
        lit += s == 16;
    }
    EXPECT_GT(lit, 0);
    EXPECT_FALSE(b.normal);
}

TEST(MenuGraphics, FortyButtonsKeepThirtyTwo) {
    Project p = bdProject();
    DiscMenu menu = grid(8, 5);
    menu.buttons[0].down = menu.buttons[35].id;
    menu.buttons[3].right = menu.buttons[1].id;
    p.menus.push_back(menu);
    const auto buttons = BlurayAuthor::igButtons(menu, p, BlurayAuthor::Objects::of(p));
    ASSERT_EQ(buttons.size(), 32u);
    for (int b = 0; b < 32; ++b) EXPECT_EQ(buttons[size_t(b)].id, b);
    EXPECT_EQ(buttons[0].down, 0) << "a neighbour off the disc stays put";
    EXPECT_EQ(buttons[3].right, 1) << "the button's own link";
    EXPECT_EQ(buttons[9].up, 1) << "the arrow-key rule";
    EXPECT_EQ(buttons[9].left, 8);

    const auto frames = BlurayAuthor::planeButtons(menu, p);
    ASSERT_EQ(frames.size(), 32u);
    std::int64_t bytes = 0;
    for (const auto& f : frames) bytes += 2 * std::int64_t(f.rect.w) * f.rect.h;
    EXPECT_EQ(BlurayAuthor::buttonBytes(menu, p), bytes);
    EXPECT_EQ(frames[0].rect, (PlaneRect{100, 100, 160, 82}));  // the underline's room: 3 × 7.2 below the frame
}

TEST(MenuGraphics, FirstLitButton) {
    const Project p = bdProject();
    // Listed bottom first: without a default the top-left button lights, as the preview shows it.
    DiscMenu menu;
    addButton(menu, {100, 600, 200, 50});
    addButton(menu, {600, 100, 200, 50});
    addButton(menu, {100, 100, 200, 50});
    const auto onDisc = [&](const DiscMenu& m) { return BlurayAuthor::planeButtons(m, p); };
    EXPECT_EQ(BlurayAuthor::defaultButton(menu, onDisc(menu)), 2);
    menu.defaultButton = menu.buttons[1].id;
    EXPECT_EQ(BlurayAuthor::defaultButton(menu, onDisc(menu)), 1);

    // A default beyond the 32nd button counts as none.
    DiscMenu many = grid(8, 5);
    many.defaultButton = many.buttons[32].id;
    EXPECT_EQ(BlurayAuthor::defaultButton(many, onDisc(many)), 0);
    many.defaultButton = many.buttons[31].id;
    EXPECT_EQ(BlurayAuthor::defaultButton(many, onDisc(many)), 31);
    EXPECT_EQ(BlurayAuthor::defaultButton(DiscMenu{}, {}), 0);
}

// A button whose element is gone has the null frame: it stays off the disc and out of the
// budget, and the arrow keys pass over it.
TEST(MenuGraphics, ButtonWithoutFrameIsLeftOut) {
    Project p = bdProject();
    DiscMenu menu = grid(3, 1);
    menu.buttons[0].right = menu.buttons[1].id;
    const UUID goneElement = menu.buttons[1].elementIDs[0];
    menu.elements.erase(menu.elements.begin() + 1);
    ASSERT_TRUE(menu.buttonFrame(menu.buttons[1]).isNull());
    ASSERT_FALSE(menu.element(goneElement));
    menu.defaultButton = menu.buttons[1].id;
    p.menus.push_back(menu);

    const auto buttons = BlurayAuthor::igButtons(menu, p, BlurayAuthor::Objects::of(p));
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[1].x, 500);
    EXPECT_EQ(buttons[0].right, 1);
    EXPECT_EQ(buttons[1].left, 0);
    EXPECT_EQ(BlurayAuthor::buttonBytes(menu, p), 2 * 2 * 160 * 82);
    EXPECT_EQ(BlurayAuthor::defaultButton(menu, BlurayAuthor::planeButtons(menu, p)), 0);

    // Frames that are no rectangle at all stay off the disc the same way.
    for (Rect broken : {Rect{std::nan(""), 10, 100, 50}, Rect{10, 10, std::numeric_limits<double>::infinity(), 50}}) {
        DiscMenu odd = grid(2, 1);
        odd.elements[1].frame = broken;
        const auto kept = BlurayAuthor::igButtons(odd, p, BlurayAuthor::Objects::of(p));
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].x, 100);
        EXPECT_EQ(kept[0].right, 0);
        EXPECT_EQ(BlurayAuthor::buttonBytes(odd, p), 2 * 160 * 82);
    }

    DiscMenu none;
    MenuButton alone;
    alone.elementIDs = {UUID::random()};
    none.buttons.push_back(alone);
    EXPECT_EQ(BlurayAuthor::buttonBytes(none, p), 0);
    EXPECT_TRUE(BlurayAuthor::igButtons(none, p, BlurayAuthor::Objects::of(p)).empty());
}

TEST(MenuGraphics, DisplaySetFramingAndTimes) {
    Project p = bdProject();
    DiscMenu menu = grid(1, 1);
    menu.buttons[0].target = PlayTarget::playAll();
    p.media.push_back(MediaItem{});
    p.menus.push_back(menu);
    const std::int64_t t = 0xFFFFFFF0ll;  // times keep their low 32 bits
    const Bytes stream = BlurayAuthor::graphics(menu, p, BlurayAuthor::Objects::of(p), 3, t);
    const auto segments = test::framedSegments(stream);
    ASSERT_EQ(segments.size(), 5u);
    const struct {
        std::uint8_t type;
        std::int64_t pts, dts;
    } expected[] = {{0x18, t + 5, t}, {0x14, t + 1, t + 1}, {0x15, t + 2, t + 2}, {0x15, t + 3, t + 3}, {0x80, t + 5, t + 4}};
    for (size_t s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(segments[s].type, expected[s].type);
        EXPECT_EQ(segments[s].pts, std::uint32_t(expected[s].pts));
        EXPECT_EQ(segments[s].dts, std::uint32_t(expected[s].dts));
    }
    // The composition: always-on, 1920 × 1080 at rate code 3, the button's command inside it.
    const Bytes& ics = segments[0].body;
    EXPECT_EQ(Bytes(ics.begin(), ics.begin() + 5), (Bytes{0x07, 0x80, 0x04, 0x38, 0x30}));
    const Bytes jump = HDMV::jumpObject(BlurayAuthor::Objects::of(p).playAll());
    EXPECT_NE(std::search(ics.begin(), ics.end(), jump.begin(), jump.end()), ics.end());
    EXPECT_EQ(segments[1].body.size(), 2 + 33 * 5u);
}

// ffprobe reads every segment of the stream at its time; ffmpeg's graphics decoder, given the
// button's pictures as a presentation, shows them in the menu's two colours.
TEST(MenuGraphics, ReadersShowTheButtonPictures) {
    if (!test::haveTool("ffprobe") || !test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    Project p = bdProject();
    DiscMenu menu = grid(2, 1);
    menu.highlightColor = {0.2, 0.4, 1.0, 1};
    menu.activateColor = {1.0, 0.85, 0.1, 1};
    p.menus.push_back(menu);
    const std::int64_t start = 54000;
    const Bytes stream = BlurayAuthor::graphics(menu, p, BlurayAuthor::Objects::of(p), 3, start);
    test::TempDir dir;
    test::writeFile(dir / "menu.sup", std::string(stream.begin(), stream.end()));

    std::string errors;
    const auto times = test::probedTimes(dir / "menu.sup", &errors);
    EXPECT_EQ(errors, "");
    const auto segments = test::framedSegments(stream);
    ASSERT_EQ(times.size(), segments.size());
    for (size_t s = 0; s < segments.size(); ++s) EXPECT_EQ(times[s], segments[s].pts) << s;
    EXPECT_EQ(times[0], start + std::int64_t(segments.size()));

    // Button 1's underline runs under its frame (plane rows 167 … 177, 67 … 77 of its pictures);
    // each picture is shown at (10, 10) of a 720-line canvas (the decoder
    // takes smaller ones for standard definition and converts their colours by BT.601).
    for (auto [object, colour] : {std::pair{3, menu.highlightColor}, std::pair{4, menu.activateColor}}) {
        SCOPED_TRACE(object);
        const Bytes shown = test::presentation(segments, object, 10, 10, 1280, 720);
        test::writeFile(dir / "shown.sup", std::string(shown.begin(), shown.end()));
        const std::string rgb = test::shownOverBlack(dir / "shown.sup", 1280, 720, &errors);
        ASSERT_FALSE(rgb.empty()) << errors;
        const auto mark = test::pixelAt(rgb, 1280, 10 + 80, 10 + 72);
        EXPECT_NEAR(mark[0], colour.r * 255, 3);
        EXPECT_NEAR(mark[1], colour.g * 255, 3);
        EXPECT_NEAR(mark[2], colour.b * 255, 3);
        EXPECT_EQ(test::pixelAt(rgb, 1280, 10 + 80, 10 + 30), (std::array<int, 3>{0, 0, 0})) << "above the mark: clear";
    }
}

} // namespace
} // namespace tamber
