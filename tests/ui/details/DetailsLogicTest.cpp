/*
 * Checks the decisions behind the inspectors without opening a window: which number is stored for
 * a typed one, how a menu's layers are listed, dragged and selected, and what the button section
 * and the notes say. Each test builds a small project, menu or Photoshop file in memory, passes it
 * to DetailsLogic and compares the answer. Menu elements are stored from the lowest to the
 * highest, while the layer rows run from the top down, so the two orders are opposite.
 */
#include "ui/details/DetailsLogic.h"

#include <gtest/gtest.h>

#include <limits>

namespace tamber::ui {
namespace {

// Ordered comparisons with nan are false, so a clamp made of plain comparisons can let it through.
// The rows with nan below pin what comes out instead.
constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();

// An unset lock is not the same as false: it leaves the element to the default, under which the
// lowest one in a menu counts as locked. The layer id ties an element to the Photoshop layer it
// was placed from.
MenuElement element(std::string name, std::optional<bool> locked = std::nullopt, std::optional<UUID> layer = {}) {
    MenuElement e;
    e.name = std::move(name);
    e.locked = locked;
    e.layer = layer;
    return e;
}

// A row holds either a placed element or a layer not on the menu. The "element " prefix keeps the
// two apart when both have the same name.
std::vector<std::string> names(const std::vector<DetailsLogic::LayerRow>& rows) {
    std::vector<std::string> all;
    for (const auto& r : rows) all.push_back(r.element ? "element " + r.element->name : r.offLayer->name);
    return all;
}

TEST(DetailsNumbers, TypedValuesBecomeWhatIsStored) {
    const Size hd{1920, 1080};
    // For this design size a value is held between -7680 and 7680. With true as the last argument
    // the lower end is 8 instead, so -5 becomes 8.
    EXPECT_EQ(DetailsLogic::placeValue(30000, hd, false), 7680);
    EXPECT_EQ(DetailsLogic::placeValue(-30000, hd, false), -7680);
    EXPECT_EQ(DetailsLogic::placeValue(-5, hd, true), 8);
    EXPECT_EQ(DetailsLogic::placeValue(300, hd, false), 300);

    // Timeouts are rounded to whole seconds and held between 0 and 254: 12.5 gives 13 and 300
    // gives 254. An infinite entry gives 0, not the upper limit.
    struct Case {
        double typed, timeout;
    } timeouts[] = {{12.5, 13}, {-3, 0}, {300, 254}, {nan, 0}, {inf, 0}, {0.4, 0}};
    for (const Case& c : timeouts) EXPECT_EQ(DetailsLogic::timeoutValue(c.typed), c.timeout) << c.typed;

    EXPECT_EQ(DetailsLogic::backgroundStart(-5), 0);
    EXPECT_EQ(DetailsLogic::backgroundStart(nan), 0);
    EXPECT_EQ(DetailsLogic::backgroundStart(15), 15);
    // A length is held between 1 and 30, so 0.4 rises to 1 and 45 drops to 30. A start has only
    // the lower limit 0 tested here. In both, nan gives the lower limit.
    EXPECT_EQ(DetailsLogic::backgroundLength(45), 30);
    EXPECT_EQ(DetailsLogic::backgroundLength(0.4), 1);
    EXPECT_EQ(DetailsLogic::backgroundLength(nan), 1);
    EXPECT_EQ(DetailsLogic::backgroundLength(20), 20);
}

TEST(DetailsNumbers, ALoopLengthThatIsNotFiniteReadsAs30Seconds) {
    struct Case {
        // Fractions are dropped, not rounded: 12.7 shows as 12, unlike a timeout. Even negative
        // infinity reads as 30 rather than as the shortest loop.
        double stored;
        int shown;
    } cases[] = {{45, 30}, {12.7, 12}, {nan, 30}, {inf, 30}, {-inf, 30}, {3, 3}};
    for (const Case& c : cases) EXPECT_EQ(DetailsLogic::loopSeconds(c.stored), c.shown) << c.stored;
    DiscMenu motion;
    motion.background = MenuBackground::video("/v.mp4", 0, 12);
    motion.loopLength = nan;
    // The text follows loopLength alone; the 12 given to the background does not step in when the
    // loop length is nan.
    EXPECT_EQ(DetailsLogic::typeText(motion), "Motion menu (30 s loop)");
    motion.loopLength = 12.7;
    EXPECT_EQ(DetailsLogic::typeText(motion), "Motion menu (12 s loop)");
    EXPECT_EQ(DetailsLogic::typeText(DiscMenu{}), "Still menu");
}

TEST(DetailsNumbers, ATrimmedVideosFrameSliderRunsOverTheKeptPartInFileTime) {
    Project p;
    MediaItem video;
    video.info.duration = 300;
    video.inPoint = 60;
    video.outPoint = 120;
    MediaItem untrimmed;
    untrimmed.info.duration = 0.5;
    p.media = CowList<MediaItem>(std::vector<MediaItem>{video, untrimmed});
    // The slider starts at 60, not 0, because its values are times in the file: the kept part of
    // the 300 s video runs from 60 to 120.
    EXPECT_EQ(DetailsLogic::frameRange(p, video.id), (std::pair<double, double>{60, 120}));
    EXPECT_EQ(DetailsLogic::frameRange(p, untrimmed.id), (std::pair<double, double>{0, 1})) << "at least 1 s wide";
    // An id that is not in the project gives the same 0 to 1 range instead of failing, so the
    // slider has a usable width in any case.
    EXPECT_EQ(DetailsLogic::frameRange(p, UUID::random()), (std::pair<double, double>{0, 1}));
}

TEST(DetailsLayers, UnplacedPhotoshopLayersSitAboveTheirNearestPlacedNeighbourBelow) {
    PhotoshopFile file;
    PhotoshopLayer a, b, c;
    a.name = "A", b.name = "B", c.name = "C";
    // The file lists its layers from the top down, the same way as the rows.
    file.layers = {a, b, c};
    DiscMenu onlyC;
    onlyC.elements = CowList<MenuElement>(std::vector<MenuElement>{element("C", std::nullopt, c.id)});
    // C is the nearest placed layer below both A and B, so they go above it.
    EXPECT_EQ(names(DetailsLogic::layerRows(onlyC, &file)), (std::vector<std::string>{"A", "B", "element C"}));
    DiscMenu onlyA;
    onlyA.elements = CowList<MenuElement>(std::vector<MenuElement>{element("A", std::nullopt, a.id)});
    // Nothing placed lies below B and C, so they follow at the bottom, under A.
    EXPECT_EQ(names(DetailsLogic::layerRows(onlyA, &file)), (std::vector<std::string>{"element A", "B", "C"}));
    // Without a file only the placed elements are listed.
    EXPECT_EQ(names(DetailsLogic::layerRows(onlyA, nullptr)), (std::vector<std::string>{"element A"}));
}

TEST(DetailsLayers, ALayerLandsOnlyWithoutCrossingALockedOne) {
    DiscMenu menu;
    // The background (lowest) is locked by default.
    menu.elements = CowList<MenuElement>(std::vector<MenuElement>{element("bg"), element("1"), element("2"),
                                                                  element("3"), element("4")});
    const auto id = [&](size_t i) { return menu.elements[i].id; };
    // The result is a signed number of places in stored order: from 1 up to 4 is 3, and the way
    // back is -3. No value means the drop is refused, which includes dropping a layer on itself.
    EXPECT_EQ(DetailsLogic::landing(menu, id(1), id(4)), 3);
    EXPECT_EQ(DetailsLogic::landing(menu, id(4), id(1)), -3);
    EXPECT_EQ(DetailsLogic::landing(menu, id(3), id(0)), std::nullopt) << "onto the locked background";
    EXPECT_EQ(DetailsLogic::landing(menu, id(2), id(2)), std::nullopt);
    EXPECT_EQ(DetailsLogic::landing(menu, id(0), id(2)), std::nullopt) << "a locked layer does not move";
    // Element 3 now lies between 1 and 4, so that move is refused, while the step from 1 to 2 does
    // not touch it and still gives 1.
    menu.elements[3].locked = true;
    EXPECT_EQ(DetailsLogic::landing(menu, id(1), id(4)), std::nullopt) << "past a locked layer";
    EXPECT_EQ(DetailsLogic::landing(menu, id(1), id(2)), 1);
    // True when the dragged layer comes from below the target, as it then lands above it. With no
    // dragged element known, the answer is also true.
    EXPECT_TRUE(DetailsLogic::dropAbove(menu, id(1), id(2)));
    EXPECT_FALSE(DetailsLogic::dropAbove(menu, id(2), id(1)));
    EXPECT_TRUE(DetailsLogic::dropAbove(menu, std::nullopt, id(1)));
}

TEST(DetailsLayers, CtrlClickTogglesAndTheLastOneOffSelectsTheMenu) {
    const UUID menu = UUID::random(), a = UUID::random(), b = UUID::random();
    EXPECT_EQ(DetailsLogic::clicked(Selection::menu(menu), menu, a, false), Selection::of(menu, {a}));
    // With only the menu selected there is nothing to toggle, so Ctrl-click selects the layer just
    // as a plain click does.
    EXPECT_EQ(DetailsLogic::clicked(Selection::menu(menu), menu, a, true), Selection::of(menu, {a}));
    EXPECT_EQ(DetailsLogic::clicked(Selection::of(menu, {a}), menu, b, true), Selection::of(menu, {a, b}));
    EXPECT_EQ(DetailsLogic::clicked(Selection::of(menu, {a, b}), menu, a, true), Selection::of(menu, {b}));
    EXPECT_EQ(DetailsLogic::clicked(Selection::of(menu, {a}), menu, a, true), Selection::menu(menu));
    // A plain click on one of several selected layers narrows the selection to that layer.
    EXPECT_EQ(DetailsLogic::clicked(Selection::of(menu, {a, b}), menu, b, false), Selection::of(menu, {b}));
}

TEST(DetailsLayers, TheDragPayloadNamesTheElementInUpperCase) {
    const auto id = UUID::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    ASSERT_TRUE(id);
    // The id is parsed from lower case and written in upper case; reading the payload back must
    // still give an equal id.
    EXPECT_EQ(DetailsLogic::layerPayload(*id), "tamber-layer:0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(DetailsLogic::payloadElement(DetailsLogic::layerPayload(*id)), id);
    // The same id under another prefix is refused, so a media drag is not taken for a layer.
    EXPECT_EQ(DetailsLogic::payloadElement("tamber-media:0F8FAD5B-D9CB-469F-A165-70867728950E"), std::nullopt);
}

TEST(DetailsButtons, TheButtonSectionEditsOffersOrExplains) {
    DiscMenu menu;
    menu.elements = CowList<MenuElement>(std::vector<MenuElement>{element("bg"), element("a"), element("b")});
    const UUID a = menu.elements[1].id, b = menu.elements[2].id;
    MenuButton button;
    button.elementIDs = {a};
    menu.buttons = CowList<MenuButton>(std::vector<MenuButton>{button});

    const auto one = DetailsLogic::buttonSection(menu, {a}, std::nullopt);
    // Checked first because std::get throws when the variant holds another type.
    ASSERT_TRUE(std::holds_alternative<DetailsLogic::EditButton>(one));
    EXPECT_EQ(std::get<DetailsLogic::EditButton>(one).button, button.id);

    // Element a already has a button, yet selecting it with b offers a new one for both and adds a
    // note. Selecting b alone, which has no button, brings no note.
    const auto two = DetailsLogic::buttonSection(menu, {a, b}, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<DetailsLogic::MakeButton>(two));
    EXPECT_EQ(std::get<DetailsLogic::MakeButton>(two).title, "Make One Button from 2 Elements");
    EXPECT_TRUE(std::get<DetailsLogic::MakeButton>(two).note);

    const auto fresh = DetailsLogic::buttonSection(menu, {b}, std::nullopt);
    EXPECT_EQ(std::get<DetailsLogic::MakeButton>(fresh).title, "Make Button");
    EXPECT_FALSE(std::get<DetailsLogic::MakeButton>(fresh).note);

    // The last argument carries a reason against making a button; when it is set, its text is
    // shown in place of the offer.
    const auto refused = DetailsLogic::buttonSection(menu, {b}, std::string("Too big."));
    EXPECT_EQ(std::get<DetailsLogic::ButtonProblem>(refused).text, "Too big.");
}

TEST(DetailsText, FontsKeepTheirOrderAndTheCurrentOneComesFirstWhenMissing) {
    const auto fonts = DetailsLogic::fontsPresent([](const std::string& f) { return f != "Impact" && f != "Chalkboard SE"; });
    EXPECT_EQ(fonts, (QStringList{"Helvetica Neue", "Avenir Next", "Futura", "Gill Sans", "Optima", "Baskerville",
                                  "Snell Roundhand", "Copperplate", "American Typewriter", "Marker Felt"}));
    // A font that is in use but not present still heads the choices, so the current one can be
    // shown. A font already in the list is not added twice.
    EXPECT_EQ(DetailsLogic::fontChoices(fonts, "Comic Neue").front(), "Comic Neue");
    EXPECT_EQ(DetailsLogic::fontChoices(fonts, "Futura"), fonts);
}

TEST(DetailsMenus, TextsBuiltFromNames) {
    EXPECT_EQ(DetailsLogic::useEverywhereMessage(2, "Main Menu"), "Make the other 2 menus look like \"Main Menu\"?");
    EXPECT_EQ(DetailsLogic::useEverywhereMessage(1, "Main Menu"), "Make the other 1 menu look like \"Main Menu\"?");
    EXPECT_EQ(DetailsLogic::withoutChaptersNote({"Long Film"}),
              "Long Film has no chapters yet. Add them in the Timeline to offer a chapter menu.");
    EXPECT_EQ(DetailsLogic::withoutChaptersNote({"A", "B"}), "A, B have no chapters yet. Add them in the Timeline to offer a chapter menu.");

    PhotoshopFile file;
    file.width = 1920, file.height = 1080;
    PhotoshopLayer bg;
    bg.isBackground = true;
    file.layers = {bg};
    // Seven plain layers join the background, making eight in the file; the text counts the
    // background apart, hence "7 + background".
    for (int i = 0; i < 7; ++i) file.layers.push_back(PhotoshopLayer{});
    EXPECT_EQ(DetailsLogic::sizeText(file), "1920 × 1080");
    EXPECT_EQ(DetailsLogic::layersText(file), "7 + background");
    PhotoshopLayer zone;
    // The layer is both hidden and a drop area, and the tag for the drop area wins.
    zone.hidden = true;
    zone.dropZone = true;
    EXPECT_EQ(DetailsLogic::layerTag(zone), "Drop area");
}

TEST(DetailsMenus, ChapterListsFollowProjectOrder) {
    Project p;
    MediaItem a, b, c;
    p.media = CowList<MediaItem>(std::vector<MediaItem>{a, b, c});
    // a is switched on after c but comes first, since the order is that of the project and not of
    // the clicks.
    EXPECT_EQ(DetailsLogic::chapterList(p, {c.id}, a.id, true), (std::vector<UUID>{a.id, c.id}));
    EXPECT_EQ(DetailsLogic::chapterList(p, {a.id, c.id}, a.id, false), (std::vector<UUID>{c.id}));
    // A current video that no longer qualifies stays in the list sent.
    EXPECT_EQ(DetailsLogic::chapterList(p, {b.id}, c.id, true), (std::vector<UUID>{b.id, c.id}));
}

} // namespace
} // namespace tamber::ui
