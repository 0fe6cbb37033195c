// Carrying one menu's look onto another: background, music and highlight follow; texts take the
// lettering (font, weight, colour, shadow, outline) and keep their words, size and alignment.
#include "model/Menu.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

// Builds a text element whose name equals its words. The font and colours stay at their defaults,
// so any other lettering seen later must have come from takeStyle().
MenuElement text(const std::string& words, double size, TextAlign align = TextAlign::center) {
    TextStyle style;
    style.string = words;
    style.size = size;
    style.align = align;
    MenuElement element;
    element.name = words;
    element.kind = ElementKind::text(style);
    return element;
}

// Builds a style in which every field a menu may take differs from what it must keep: the size 99
// and the string are decoys that would show up in the target if the whole style were copied.
TextStyle lettering(const std::string& font, RGBA colour) {
    TextStyle style;
    style.font = font;
    style.color = colour;
    style.bold = false;
    style.shadow = false;
    style.outlined = true;
    style.outlineColor = {0, 0, 1, 1};
    style.size = 99;
    style.align = TextAlign::left;
    style.string = "not these words";
    return style;
}

// A target with a title, a button of a text, and a picture with a caption.
DiscMenu target() {
    DiscMenu menu;
    menu.name = "Target";
    // The title belongs to no button, so it takes the plain lettering, while the text below it is
    // listed in a button and takes the button lettering.
    MenuElement title = text("Holiday", 60, TextAlign::left);
    MenuElement words = text("Play", 40);
    MenuElement still;
    still.kind = ElementKind::image("/x.png");
    still.caption = TextStyle{};
    menu.elements = {title, words, still};
    MenuButton button;
    button.elementIDs = {words.id};
    menu.buttons = {button};
    return menu;
}

// Gives the text style of element i by reference. The element must be a text, here 0 or 1, because
// the pointer is dereferenced unchecked and the picture at 2 has no text style of its own.
const TextStyle& style(const DiscMenu& menu, size_t i) { return *menu.elements[i].kind.textStyle(); }

TEST(MenuStyle, TheLookFollowsAndTheWordsStay) {
    DiscMenu source;
    source.name = "Source";
    source.background = MenuBackground::video("/loop.mp4", 2, 12);
    source.loopLength = 12;
    source.music = "/music.m4a";
    source.musicVolume = -6;
    source.highlight = HighlightStyle::dot;
    source.highlightColor = {0, 1, 0, 1};
    source.activateColor = {0, 0, 1, 1};
    // The first text of the source sits in a button: never the plain lettering.
    MenuElement inButton = text("Go", 30);
    // This font must appear nowhere in the target: takeStyle() uses the button lettering it is
    // handed and does not look for one in the source's buttons.
    inButton.kind.textStyle()->font = "Button Font";
    MenuElement plain = text("Heading", 50);
    *plain.kind.textStyle() = lettering("Plain Font", {1, 0, 0, 1});
    source.elements = {inButton, plain};
    MenuButton go;
    go.elementIDs = {inButton.id};
    source.buttons = {go};

    struct Case {
        std::string title;
        std::optional<TextStyle> buttonText;
        std::string buttonFont;
    };
    const Case cases[] = {
        {"with a button lettering", lettering("Futura", {1, 1, 0, 1}), "Futura"},
        {"without one", std::nullopt, "Helvetica Neue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DiscMenu menu = target();
        // A full copy taken before the call, to compare the parts that must come through
        // untouched.
        const DiscMenu before = menu;
        menu.takeStyle(source, c.buttonText);
        EXPECT_EQ(menu.background, source.background);
        EXPECT_EQ(menu.loopLength, 12);
        EXPECT_EQ(menu.music, source.music);
        EXPECT_EQ(menu.musicVolume, source.musicVolume);
        EXPECT_EQ(menu.highlight, HighlightStyle::dot);
        EXPECT_EQ(menu.highlightColor, source.highlightColor);
        EXPECT_EQ(menu.activateColor, source.activateColor);
        EXPECT_EQ(menu.name, "Target");
        // The buttons keep their elements and links; only the look of the texts inside them
        // changes.
        EXPECT_EQ(menu.buttons, before.buttons);

        EXPECT_EQ(style(menu, 0).font, "Plain Font");
        EXPECT_EQ(style(menu, 0).color, (RGBA{1, 0, 0, 1}));
        EXPECT_TRUE(style(menu, 0).outlined);
        EXPECT_EQ(style(menu, 0).string, "Holiday");
        EXPECT_EQ(style(menu, 0).size, 60);
        EXPECT_EQ(style(menu, 0).align, TextAlign::left);

        // Without a button lettering the text ends in Helvetica Neue, so neither the source's
        // button font nor its plain font slips in as a substitute.
        EXPECT_EQ(style(menu, 1).font, c.buttonFont);
        EXPECT_EQ(style(menu, 1).size, 40);
        // lettering() is aligned left, so a copied alignment would show here.
        EXPECT_EQ(style(menu, 1).align, TextAlign::center);
        EXPECT_EQ(style(menu, 1).string, "Play");
        EXPECT_EQ(menu.elements[2], before.elements[2]) << "captions and pictures stay";
    }
}

// The search goes through the buttons in order and through each one's element list, not through
// the menu's elements. "Later" comes first among the elements but belongs to the second button, so
// "First" wins.
TEST(MenuStyle, ButtonLetteringIsTheFirstTextInButtonOrder) {
    DiscMenu menu;
    MenuElement picture;
    picture.kind = ElementKind::image("/x.png");
    MenuElement later = text("Later", 20), first = text("First", 30);
    menu.elements = {later, picture, first};
    MenuButton a, b;
    // An id that names no element and a picture without text are both passed over on the way to
    // the first text.
    a.elementIDs = {UUID::random(), picture.id, first.id};
    b.elementIDs = {later.id};
    menu.buttons = {a, b};
    ASSERT_TRUE(menu.buttonLettering());
    EXPECT_EQ(menu.buttonLettering()->string, "First");

    // The texts are still in the menu, but outside a button they do not count.
    menu.buttons = {};
    EXPECT_FALSE(menu.buttonLettering());
}

} // namespace
} // namespace tamber
