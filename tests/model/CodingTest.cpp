/*
 * Checks how project records turn into JSON and back, and what the reader does with odd or damaged
 * input. Builder functions fill sample records, which fullProject joins into one project whose
 * menu, playlist and first-play target refer to each other by ID. The tests either send a record
 * through text and compare it with the original, or edit the JSON by hand and look at the value
 * read or at the error's message.
 */
#include "model/Coding.h"
#include "model/Project.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tamber;
using testing::HasSubstr;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Goes through dumped text, not just the Json object, so number printing and string escaping are
// part of what is compared.
template <class T>
T roundTrip(const T& v) {
    return fromJson<T>(Json::parse(toJson(v).dump()));
}

// Gives the message of the DecodeError, or an empty string when decoding succeeds. Comparing the
// result with "" therefore tells whether it failed; an exception of another type passes through
// and fails the test.
std::string decodeError(const std::function<void()>& decode) {
    try {
        decode();
    } catch (const DecodeError& e) {
        return e.what();
    }
    return "";
}

// Fills the optional fields of a video with values that differ from absent ones, so a field
// forgotten by the writer or reader shows up as an inequality. The slideshow stays unset here and
// is covered by slideshowItem.
MediaItem fullVideo() {
    MediaItem item;
    item.name = "Holiday";
    item.path = "/media/holiday.mov";
    item.info = {"h264", 1920, 1080, 25, 120.5, "aac stereo", 123456789, true, 1.0, "bt709", true};
    item.chapters = {Chapter{UUID::random(), 30, "Beach"}, Chapter{UUID::random(), 60.25, "Hotel"}};
    item.endAction = PlayTarget::chapter(UUID::random(), 2);
    item.inPoint = 1.5;
    item.outPoint = 100;
    item.volume = -3;
    item.language = "de";
    SoundTrack track;
    track.path = "/media/commentary.wav";
    track.commentary = true;
    track.volume = 2;
    // The second track keeps its defaults, so a list with one filled and one untouched entry has
    // to survive.
    item.soundTracks = {track, SoundTrack()};
    SubtitleTrack subs;
    subs.path = "/media/holiday.srt";
    subs.colour = SubtitleColour::cyan;
    subs.align = SubtitleAlign::left;
    subs.speed = 0;
    item.subtitles = {subs};
    item.shape = AspectRatio::standard;
    item.soundFormat = AudioChoice::lpcm;
    item.hdPicture = HDPicture::p720;
    return item;
}

MediaItem slideshowItem() {
    MediaItem item;
    item.kind = MediaKind::slideshow;
    item.name = "Pictures";
    Slideshow show;
    // The first slide has its own length and fit; the second leaves both empty, and the two forms
    // must stay distinct.
    show.slides = {Slide{UUID::random(), "/pics/a.jpg", 2.0, SlideFit::fit}, Slide{UUID::random(), "/pics/b.jpg", {}, {}}};
    show.transition = Transition::wipe;
    show.music = "/music/song.mp3";
    show.kenBurns = true;
    item.slideshow = show;
    return item;
}

// Sets each effect while the main switch is off: the settings must be kept in the file even when
// the effects are not shown.
LayerEffects allEffects() {
    LayerEffects fx;
    fx.on = false;
    fx.dropShadow = LayerEffects::Shadow{{0, 0, 0, 1}, 0.75, FXBlend::multiply, 120, 10, 0.1, 4};
    fx.innerShadow = LayerEffects::Shadow{{0, 0, 1, 1}, 0.5, FXBlend::normal, 90, 2, 0, 3};
    fx.outerGlow = LayerEffects::Glow{{1, 1, 0, 1}, 0.5, FXBlend::screen, 0.2, 5, false};
    fx.innerGlow = LayerEffects::Glow{{1, 1, 1, 1}, 0.4, FXBlend::linearDodge, 0, 6, true};
    fx.bevel = LayerEffects::Bevel{LayerEffects::BevelStyle::pillow, 1, 7, 1, 120, false, {1, 1, 1, 1}, 0.75,
                                   FXBlend::screen, {0, 0, 0, 1}, 0.75, FXBlend::multiply};
    fx.colorOverlay = LayerEffects::Overlay{{1, 0, 0, 1}, 1, FXBlend::color};
    fx.gradientOverlay = LayerEffects::GradientFill{
        {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}}, 1, FXBlend::overlay, 90, LayerEffects::GradientStyle::radial, true, 1.5};
    fx.stroke = LayerEffects::Stroke{{1, 1, 1, 1}, 1, FXBlend::normal, 3, LayerEffects::StrokePosition::centre};
    return fx;
}

// Takes the ID of a media item that the caller already holds, so that the preview, the first
// button and chaptersOf all point at the same item.
DiscMenu fullMenu(const UUID& media) {
    DiscMenu menu;
    menu.name = "Main";
    menu.background = MenuBackground::video("/media/loop.mov", 2, 20);
    MenuElement text;
    text.name = "Title";
    TextStyle style;
    style.string = "Welcome";
    style.outlined = true;
    style.outlineColor = {0.5, 0.5, 0.5, 1};
    style.align = TextAlign::right;
    text.kind = ElementKind::text(style);
    text.frame = {10, 20, 300, 60};
    text.effects = allEffects();
    text.locked = false;
    MenuElement preview;
    preview.kind = ElementKind::preview(media, 12.5, true);
    preview.frame = {100, 200, 160, 90};
    preview.caption = TextStyle();
    preview.captionGap = 6;
    preview.layer = UUID::random();
    preview.zone = UUID::random();
    MenuElement picture;
    picture.kind = ElementKind::image("/pics/logo.png");
    picture.opacity = 0.5;
    picture.hidden = true;
    MenuElement shape;
    shape.kind = ElementKind::shape({0.1, 0.2, 0.3, 0.4}, 12);
    menu.elements = {text, preview, picture, shape};
    // Both buttons must exist before they are linked, because each one's neighbour is named by the
    // other's ID.
    MenuButton a, b;
    a.elementIDs = {preview.id};
    a.target = PlayTarget::media(media);
    a.right = b.id;
    b.elementIDs = {text.id, shape.id};
    // Negative numbers must survive in a subtitle target; unlike chapter positions, they are not
    // raised to zero on reading.
    b.target = PlayTarget::subtitles(-1);
    b.left = a.id;
    menu.buttons = {a, b};
    menu.highlight = HighlightStyle::dot;
    menu.defaultButton = b.id;
    menu.timeout = 30;
    menu.timeoutTarget = PlayTarget::sound(2);
    menu.music = "/music/menu.mp3";
    menu.musicVolume = -6;
    menu.loopLength = 20;
    menu.photoshop = UUID::random();
    menu.chaptersOf = media;
    menu.chaptersFrom = UUID::random();
    return menu;
}

PhotoshopFile photoshopFile() {
    PhotoshopFile file;
    file.name = "Design";
    file.path = "/psd/design.psd";
    file.width = 1920;
    file.height = 1080;
    file.preview = "/project/Assets/design.png";
    PhotoshopLayer background;
    background.name = "Background";
    background.kind = ElementKind::image("/project/Assets/bg.png");
    background.frame = {0, 0, 1024, 576};
    background.isBackground = true;
    PhotoshopLayer zone;
    zone.kind = ElementKind::text(TextStyle());
    zone.effects = LayerEffects();
    zone.dropZone = false;
    zone.buttonable = false;
    file.layers = {background, zone};
    return file;
}

// The order matters: the menu takes the ID of the first media item, the playlist takes those of
// the media and the menu, and firstPlay takes that of the playlist.
Project fullProject() {
    Project p = Project::newProject("Round Trip", DiscFormat::bluray, TVStandard::ntsc, true);
    p.videoBitrate = 25'000'000;
    p.media = {fullVideo(), slideshowItem()};
    p.menus = {fullMenu(p.media[0].id)};
    p.photoshop = CowList<PhotoshopFile>{photoshopFile()};
    Playlist list;
    list.name = "All";
    // One item stands in the list twice, so both the order and the repeats have to be kept.
    list.items = {p.media[1].id, p.media[0].id, p.media[1].id};
    list.endAction = PlayTarget::menu(p.menus[0].id);
    p.playlists = {list};
    p.firstPlay = PlayTarget::playlist(list.id);
    p.twoPass = false;
    p.autosave = true;
    p.collectMedia = true;
    return p;
}

} // namespace

TEST(Coding, EveryRecordKindRoundTrips) {
    Project p = fullProject();
    EXPECT_EQ(roundTrip(p), p);
    // The parts are compared again on their own, which narrows down the record at fault when the
    // whole project differs.
    EXPECT_EQ(roundTrip(p.media[0]), p.media[0]);
    EXPECT_EQ(roundTrip(p.media[1]), p.media[1]);
    EXPECT_EQ(roundTrip(p.menus[0]), p.menus[0]);
    EXPECT_EQ(roundTrip((*p.photoshop)[0]), (*p.photoshop)[0]);
    EXPECT_EQ(roundTrip(p.playlists[0]), p.playlists[0]);
    EXPECT_EQ(roundTrip(allEffects()), allEffects());
    // Walks the target kinds by their numbers 0 to 11. A kind's JSON holds only the values that
    // kind uses, so an ID or number it has no place for is reset first; otherwise the copy read
    // back could not equal the original.
    for (int k = 0; k < 12; ++k) {
        PlayTarget t{PlayTarget::Kind(k), UUID::random(), 7};
        if (!t.hasID()) t.id = UUID();
        if (!t.hasNumber()) t.number = 0;
        EXPECT_EQ(roundTrip(t), t) << t.caseName();
    }
}

// An unset optional leaves no key at all, rather than a null. On reading, a null counts the same
// as a missing key, and the next save leaves it out again.
TEST(Coding, OptionalFieldsAreLeftOutAndNullReadsAsAbsent) {
    Project p;
    MediaItem item;
    p.media = {item};
    Json j = toJson(p);
    EXPECT_FALSE(j.contains("photoshop"));
    EXPECT_FALSE(j.contains("videoBitrate"));
    for (const char* key : {"inPoint", "outPoint", "volume", "language", "shape", "soundFormat", "hdPicture", "slideshow"})
        EXPECT_FALSE(j["media"][0].contains(key)) << key;
    EXPECT_FALSE(j["media"][0]["info"].contains("hdr"));

    MenuElement e;
    Json je = toJson(e);
    for (const char* key : {"locked", "caption", "layer", "effects", "zone"}) EXPECT_FALSE(je.contains(key)) << key;
    je["locked"] = nullptr;
    je["caption"] = nullptr;
    MenuElement back = fromJson<MenuElement>(je);
    EXPECT_FALSE(back.locked);
    EXPECT_FALSE(toJson(back).contains("locked"));
    EXPECT_EQ(roundTrip(p), p);
}

// Lists differ from optional fields: an empty one is still written, as [].
TEST(Coding, ListsAreAlwaysWritten) {
    Json j = toJson(Project());
    EXPECT_EQ(j["media"], Json::array());
    EXPECT_EQ(j["menus"], Json::array());
    EXPECT_EQ(j["playlists"], Json::array());
}

TEST(Coding, UUIDsReadInEitherCaseAndWriteUpperCase) {
    Json j = toJson(Chapter());
    j["id"] = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    Chapter c = fromJson<Chapter>(j);
    EXPECT_EQ(toJson(c)["id"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    j["id"] = "not a uuid";
    // The message must name the key that holds the bad value, not just say that an ID is wrong.
    EXPECT_THAT(decodeError([&] { fromJson<Chapter>(j); }), HasSubstr("id"));
}

TEST(Coding, Colours) {
    EXPECT_EQ(fromJson<RGBA>(Json::parse(R"({"r":1,"g":0.5,"b":0,"a":1})")), (RGBA{1, 0.5, 0, 1}));
    // Channels above 1 are kept as they are, not cut to the range 0 to 1.
    EXPECT_EQ(fromJson<RGBA>(Json::parse(R"({"r":2,"g":0.5,"b":0,"a":1})")).r, 2);
    EXPECT_THAT(decodeError([] { fromJson<RGBA>(Json::parse(R"({"r":1,"g":0.5,"b":0})")); }), HasSubstr("\"a\""));
    EXPECT_NE(decodeError([] { fromJson<RGBA>(Json::parse(R"({"r":"red","g":0.5,"b":0,"a":1})")); }), "");
}

TEST(Coding, Rectangles) {
    // The JSON form is two pairs, position and then size. Here the width 30 starts at x 10, so
    // maxX is 40, and the height 40 starts at y 20, so maxY is 60.
    Rect r = fromJson<Rect>(Json::parse("[[10, 20], [30, 40]]"));
    EXPECT_EQ(r, (Rect{10, 20, 30, 40}));
    EXPECT_EQ(r.maxX(), 40);
    EXPECT_EQ(r.maxY(), 60);
    EXPECT_EQ(toJson(r), Json::parse("[[10.0, 20.0], [30.0, 40.0]]"));
    // Four numbers in a flat list are refused, although they hold the same values.
    EXPECT_NE(decodeError([] { fromJson<Rect>(Json::parse("[10, 20, 30, 40]")); }), "");
    // The null rectangle is a neutral start for a union: joined with a rectangle it gives that
    // rectangle, even an empty one. An ordinary empty rectangle still counts by its position, so
    // the point at x 20 widens the ten-wide one to 20.
    EXPECT_EQ(Rect::null().united({5, 5, 0, 0}), (Rect{5, 5, 0, 0}));
    EXPECT_EQ((Rect{0, 0, 10, 10}).united({20, 0, 0, 0}), (Rect{0, 0, 20, 10}));
    EXPECT_EQ(Rect::null().maxX(), inf);
    // A finite coordinate no picture reaches is kept within a million (1e308 once overflowed the
    // conversion to whole pixels); infinities keep their round trip.
    EXPECT_EQ(fromJson<Rect>(Json::parse(R"([[1e308, -1e308], [1e300, 5]])")), (Rect{1e6, -1e6, 1e6, 5}));
    EXPECT_EQ(fromJson<Rect>(Json::parse(R"([["inf", 0], [1, "-inf"]])")).x, inf);
}

// JSON has no numbers for infinity or not-a-number, so these travel as the strings "inf", "-inf"
// and "nan". Other text in a number field is an error that names the key.
TEST(Coding, NonFiniteRealsAreStrings) {
    MediaInfo info;
    info.duration = inf;
    info.fps = -inf;
    info.pixelAspect = notANumber;
    Json j = toJson(info);
    EXPECT_EQ(j["duration"], "inf");
    EXPECT_EQ(j["fps"], "-inf");
    EXPECT_EQ(j["pixelAspect"], "nan");
    MediaInfo back = fromJson<MediaInfo>(j);
    EXPECT_EQ(back.duration, inf);
    EXPECT_EQ(back.fps, -inf);
    EXPECT_TRUE(std::isnan(back.pixelAspect));
    // NaN is unequal to itself under the plain ==, so this passes only because the comparison of
    // MediaInfo treats two NaNs as the same value.
    EXPECT_EQ(back, info);
    j["fps"] = "fast";
    EXPECT_THAT(decodeError([&] { fromJson<MediaInfo>(j); }), HasSubstr("fps"));
}

TEST(Coding, IntegersAreWholeNumbers) {
    Json j = toJson(MediaInfo());
    // A whole number written with a decimal point is accepted; one with a fraction is refused
    // instead of rounded.
    j["width"] = 1920.0;
    EXPECT_EQ(fromJson<MediaInfo>(j).width, 1920);
    j["width"] = 1920.5;
    EXPECT_THAT(decodeError([&] { fromJson<MediaInfo>(j); }), HasSubstr("width"));
    j["width"] = 1e12; // does not fit an int
    EXPECT_THAT(decodeError([&] { fromJson<MediaInfo>(j); }), HasSubstr("width"));
    // The width has to be made valid again, or the record would still fail on it before the file
    // size could be checked.
    j["width"] = 2;
    // Far above 2^31, so the file size must be read as a 64-bit number, unlike the width.
    j["fileSize"] = 9'000'000'000'000LL;
    EXPECT_EQ(fromJson<MediaInfo>(j).fileSize, 9'000'000'000'000LL);
}

// A chapter position no disc can reach is kept just within what "chapter n + 1" can print (2^31 − 1
// once printed as chapter −2147483648), and a negative one means the first chapter.
TEST(Coding, ChapterPositionsAreKeptInRange) {
    const UUID id = UUID::random();
    // Writes the target's JSON by hand, so that numbers outside the range reach the reader
    // unchanged.
    auto loaded = [&](Json number) {
        return fromJson<PlayTarget>(Json{{"chapter", {{"_0", id.text()}, {"_1", number}}}}).number;
    };
    EXPECT_EQ(loaded(2), 2);
    EXPECT_EQ(loaded(2147483647), PlayTarget::lastChapterPosition);
    EXPECT_EQ(loaded(-2147483648LL), 0);
    EXPECT_EQ(loaded(-5), 0);
}

// A target is an object with one key, the name of its case, whose value is an object holding the
// arguments as "_0" and "_1", or nothing when the case has none.
TEST(Coding, PlayTargetForms) {
    UUID id = UUID::random();
    EXPECT_EQ(toJson(PlayTarget::firstMenu()), Json::parse(R"({"firstMenu":{}})"));
    EXPECT_EQ(toJson(PlayTarget::chapter(id, 2)), (Json{{"chapter", {{"_0", id.text()}, {"_1", 2}}}}));
    EXPECT_EQ(toJson(PlayTarget::sound(3)), Json::parse(R"({"sound":{"_0":3}})"));
    EXPECT_EQ(fromJson<PlayTarget>(Json::parse(R"({"stop":{}})")), PlayTarget::stop());
    // Only known case names are counted, so a foreign key beside "stop" does no harm, nor does an
    // extra key inside the case.
    EXPECT_EQ(fromJson<PlayTarget>(Json::parse(R"({"stop":{},"note":1})")), PlayTarget::stop());
    EXPECT_EQ(fromJson<PlayTarget>(Json::parse(R"({"resume":{"extra":true}})")), PlayTarget::resume());
    // Exactly one known case must be present. The first two samples have none, since "note" is not
    // a case, and the third has two; they give the same message.
    for (const char* bad : {R"({})", R"({"note":{}})", R"({"stop":{},"resume":{}})"})
        EXPECT_EQ(decodeError([&] { fromJson<PlayTarget>(Json::parse(bad)); }),
                  "Invalid number of keys found, expected one.")
            << bad;
    // The value of a case must be an object, even for a case without arguments.
    EXPECT_NE(decodeError([] { fromJson<PlayTarget>(Json::parse(R"({"stop":true})")); }), "");
    EXPECT_THAT(decodeError([] { fromJson<PlayTarget>(Json::parse(R"({"menu":{}})")); }), HasSubstr("_0"));
    EXPECT_NE(decodeError([] { fromJson<PlayTarget>(Json::parse(R"({"subtitles":{"_0":"x"}})")); }), "");
}

// These follow the same one-key form as PlayTarget, but some arguments go by name: the preview's
// time and animated, the video's start and length, and the shape's corner. The first argument
// stays "_0".
TEST(Coding, ElementKindAndBackgroundForms) {
    Json text = toJson(ElementKind::text(TextStyle()));
    ASSERT_TRUE(text.contains("text"));
    EXPECT_EQ(text["text"]["_0"]["font"], "Helvetica Neue");
    Json preview = toJson(ElementKind::preview(UUID(), 2.5, true));
    EXPECT_EQ(preview["preview"]["time"], 2.5);
    EXPECT_EQ(preview["preview"]["animated"], true);
    EXPECT_EQ(toJson(MenuBackground::video("/v.mov", 1, 9)), Json::parse(R"({"video":{"_0":"/v.mov","start":1.0,"length":9.0}})"));

    Json withUnknown = text;
    withUnknown["note"] = 1;
    EXPECT_TRUE(fromJson<ElementKind>(withUnknown).isText());
    // Unlike the unknown "note", a second known case makes the choice unclear, and the whole value
    // is refused.
    Json both = text;
    both["image"] = Json{{"_0", "/a.png"}};
    EXPECT_EQ(decodeError([&] { fromJson<ElementKind>(both); }), "Invalid number of keys found, expected one.");
    EXPECT_EQ(decodeError([] { fromJson<MenuBackground>(Json::object()); }), "Invalid number of keys found, expected one.");
    EXPECT_THAT(decodeError([] { fromJson<ElementKind>(Json::parse(R"({"shape":{"_0":{"r":0,"g":0,"b":0,"a":1}}})")); }),
                HasSubstr("corner"));
}

// The outline keys may be missing or null and then read as no outline in opaque black, yet they
// are written on every save. The font has no such fallback, and its absence is an error.
TEST(Coding, TextStyleReadsWithoutOutlineKeys) {
    Json j = toJson(TextStyle());
    // One key ends up null and the other missing, so a single read covers both forms.
    j.erase("outlined");
    j.erase("outlineColor");
    j["outlined"] = nullptr;
    TextStyle style = fromJson<TextStyle>(j);
    EXPECT_FALSE(style.outlined);
    EXPECT_EQ(style.outlineColor, (RGBA{0, 0, 0, 1}));
    Json back = toJson(style);
    EXPECT_TRUE(back.contains("outlined"));
    EXPECT_TRUE(back.contains("outlineColor"));
    j.erase("font");
    EXPECT_THAT(decodeError([&] { fromJson<TextStyle>(j); }), HasSubstr("\"font\""));
}

// Highlight styles and transitions accept text they don't know. "box" becomes outline and
// "slideUp" becomes slideLeft, while other strings fall back to underline or crossfade. The value
// read is saved under its present name, so the old text is gone after one save.
TEST(Coding, LenientEnumerations) {
    EXPECT_EQ(fromJson<HighlightStyle>(Json("box")), HighlightStyle::outline);
    EXPECT_EQ(toJson(fromJson<HighlightStyle>(Json("box"))), "outline");
    EXPECT_EQ(fromJson<HighlightStyle>(Json("")), HighlightStyle::underline);
    EXPECT_EQ(fromJson<HighlightStyle>(Json("undrline")), HighlightStyle::underline);
    EXPECT_EQ(fromJson<Transition>(Json("slideUp")), Transition::slideLeft);
    EXPECT_EQ(toJson(fromJson<Transition>(Json("slideUp"))), "slideLeft");
    EXPECT_EQ(fromJson<Transition>(Json("dissolve")), Transition::crossfade);
    // The leniency covers strings only; a number in their place is still an error.
    EXPECT_NE(decodeError([] { fromJson<Transition>(Json(3)); }), "");
    // Strict ones fail on unknown text.
    EXPECT_NE(decodeError([] { fromJson<SubtitleColour>(Json("purple")); }), "");
    EXPECT_NE(decodeError([] { fromJson<SlideFit>(Json("stretch")); }), "");
    EXPECT_NE(decodeError([] { fromJson<TextAlign>(Json("justify")); }), "");
    EXPECT_NE(decodeError([] { fromJson<DiscFormat>(Json("DVD")); }), "");
}

// An empty object gives the same slideshow as a new one. This holds for missing keys only: a key
// that is present with the wrong type still fails.
TEST(Coding, SlideshowReadsEveryMissingKeyAsNew) {
    Slideshow show = fromJson<Slideshow>(Json::object());
    EXPECT_EQ(show, Slideshow());
    EXPECT_TRUE(show.slides.empty());
    EXPECT_EQ(show.slideLength, 5);
    EXPECT_EQ(show.fit, SlideFit::fill);
    EXPECT_FALSE(show.music);
    EXPECT_TRUE(show.loopMusic);
    EXPECT_NE(decodeError([] { fromJson<Slideshow>(Json::parse(R"({"slideLength":"long"})")); }), "");
}

TEST(Coding, UnknownKeysAreIgnored) {
    Project original = fullProject();
    Json j = toJson(original);
    // Foreign keys are added at three depths: the project, a media item and a menu element. They
    // don't disturb the reading, but they are not carried along, so saving the project again drops
    // them.
    j["futureFeature"] = {{"x", 1}};
    j["media"][0]["rating"] = 5;
    j["menus"][0]["elements"][0]["glow"] = true;
    Project p = fromJson<Project>(j);
    EXPECT_EQ(p, original);
    Json back = toJson(p);
    EXPECT_FALSE(back.contains("futureFeature"));
    EXPECT_FALSE(back["media"][0].contains("rating"));
}

TEST(Coding, ErrorsNameWhereTheyAre) {
    Json j = toJson(fullProject());
    // Removes one required key deep inside the first menu. The message must give the path from the
    // root, with list positions in brackets and the case name and "_0" as steps of their own.
    j["menus"][0]["elements"][0]["kind"]["text"]["_0"].erase("size");
    EXPECT_EQ(decodeError([&] { fromJson<Project>(j); }),
              "The project file is damaged: the key \"size\" is missing in menus[0].elements[0].kind.text._0.");
}
