/*
 * Checks the questions a project answers about itself: which titles the disc can reach, how DVD
 * titles are split into title sets, what size menus are designed at, and which labels streams,
 * targets and languages get. The projects are built in memory from default records, with links
 * made by id, so a title must be in the media list before its id is taken for a target. Several
 * tests change one field of the same project and ask again, so later expectations build on the
 * earlier steps.
 */
#include "model/Project.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace tamber;

namespace {

// The default end action, back to the last menu, leads to no further title, so a title made this
// way ends the chain of used media unless a test passes another target.
MediaItem titled(const char* name, PlayTarget end = PlayTarget::lastMenu()) {
    MediaItem item;
    item.name = name;
    item.info.duration = 10;
    item.endAction = end;
    return item;
}

DiscMenu menuWithButton(PlayTarget target) {
    DiscMenu menu;
    MenuButton b;
    b.target = target;
    menu.buttons = {b};
    return menu;
}

// Maps the used ids back to names through the media list. An id that belongs to no title vanishes
// here, so a test about such an id has to look at usedMediaIDs directly.
std::set<std::string> usedNames(const Project& p) {
    std::set<std::string> names;
    auto used = p.usedMediaIDs();
    for (const MediaItem& m : p.media)
        if (used.contains(m.id)) names.insert(m.name);
    return names;
}

} // namespace

TEST(Queries, WithoutMenusEveryTitleIsUsed) {
    Project p;
    p.media = {titled("A"), titled("B")};
    p.firstPlay = PlayTarget::stop();
    EXPECT_EQ(usedNames(p), (std::set<std::string>{"A", "B"}));
    EXPECT_TRUE(p.unusedMedia().empty());
    Project disc = p.forDisc();
    EXPECT_EQ(disc, p);
    // With nothing to leave out, the disc version still shares the media storage of the original:
    // no copy of the list is made.
    EXPECT_TRUE(disc.media.shares(p.media));
}

TEST(Queries, UsedMediaFollowsTargets) {
    Project p;
    p.media = {titled("A", PlayTarget::nextMedia()), titled("B"), titled("C"), titled("D", PlayTarget::nextMedia())};
    p.menus = {menuWithButton(PlayTarget::media(p.media[0].id))};
    // The button reaches A, whose end action nextMedia pulls in B. B returns to the menu, so the
    // walk ends there, and C and D stay unused.
    EXPECT_EQ(usedNames(p), (std::set<std::string>{"A", "B"}));
    ASSERT_EQ(p.unusedMedia().size(), 2u);
    EXPECT_EQ(p.unusedMedia()[0].name, "C");
    Project disc = p.forDisc();
    ASSERT_EQ(disc.media.size(), 2u);
    EXPECT_EQ(disc.media[1].name, "B");
    EXPECT_EQ(disc.menus, p.menus);

    // A last title whose end action is nextMedia adds nothing.
    p.menus[0].buttons[0].target = PlayTarget::chapter(p.media[3].id, 99);
    // D is the last of four titles, so nextMedia finds no successor and does not wrap round to A.
    // The chapter number 99 does not matter: a chapter target counts for its title.
    EXPECT_EQ(usedNames(p), (std::set<std::string>{"D"}));

    // Time-outs count only when the menu times out.
    p.menus[0].timeoutTarget = PlayTarget::media(p.media[2].id);
    EXPECT_EQ(usedNames(p), (std::set<std::string>{"D"}));
    p.menus[0].timeout = 5;
    EXPECT_EQ(usedNames(p), (std::set<std::string>{"C", "D"}));
}

// Follows the sources of used titles other than plain buttons: previews in menu elements, the
// items and end action of playlists, and Play All.
TEST(Queries, PreviewsPlaylistsAndPlayAll) {
    Project p;
    p.media = {titled("A"), titled("B"), titled("C", PlayTarget::playAll()), titled("D")};
    DiscMenu unreached;
    MenuElement preview;
    preview.kind = ElementKind::preview(p.media[1].id, 0, false);
    unreached.elements = {preview};
    p.menus = {menuWithButton(PlayTarget::stop()), unreached};
    // No button leads to the second menu, yet the title in its preview counts, since menus are
    // searched whether they can be reached or not. The stop target adds nothing.
    EXPECT_EQ(usedNames(p), (std::set<std::string>{"B"}));

    Playlist list;
    list.items = {p.media[0].id};
    list.endAction = PlayTarget::media(p.media[3].id);
    p.playlists = {list};
    // No menu points at the playlist either. A comes from its items and D from its end action,
    // beside B from the preview.
    EXPECT_EQ(usedNames(p), (std::set<std::string>{"A", "B", "D"}));

    p.playlists[0].items.push_back(p.media[2].id); // C ends with Play All
    EXPECT_EQ(usedNames(p), (std::set<std::string>{"A", "B", "C", "D"}));

    UUID deleted = UUID::random();
    p.playlists.clear();
    p.menus[0].buttons[0].target = PlayTarget::media(deleted);
    // The id of a deleted title stays in the set as long as a target names it. forDisc filters the
    // real media list against that set, so the single title left is B, from the preview.
    EXPECT_TRUE(p.usedMediaIDs().contains(deleted));
    EXPECT_EQ(p.forDisc().media.size(), 1u);
}

TEST(Queries, LookUpsAndPlaylists) {
    Project p;
    p.media = {titled("A"), titled("B")};
    Playlist list;
    list.items = {p.media[1].id, UUID::random(), p.media[1].id, p.media[0].id};
    p.playlists = {list};
    auto items = p.items(list);
    // Four ids go in and three titles come out. The unknown id is skipped, while the repeated B is
    // kept twice and the order is that of the playlist: B, B, A.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "B");
    EXPECT_EQ(items[2].name, "A");
    EXPECT_EQ(p.mediaItem(p.media[1].id)->name, "B");
    EXPECT_EQ(p.mediaItem(std::nullopt), nullptr);
    EXPECT_EQ(p.playlist(list.id)->id, list.id);
    EXPECT_EQ(p.menu(UUID::random()), nullptr);
    EXPECT_EQ(p.psd(UUID::random()), nullptr);
    EXPECT_DOUBLE_EQ(p.totalDuration(), 20);
}

TEST(Queries, TitleSetsAndPerTitleSettings) {
    Project p;
    // A DVD project without titles still has one title set, an empty one, so callers can count on
    // at least one entry.
    EXPECT_EQ(p.titleSets(), (std::vector<std::vector<int>>{{}}));
    MediaItem wide1, standard, wide2;
    wide1.shape = AspectRatio::wide;
    standard.shape = AspectRatio::standard;
    p.media = {wide1, standard, wide2};
    // The numbers are positions in the media list. The third title keeps the default wide shape,
    // so it joins the first even though a standard title stands between them.
    EXPECT_EQ(p.titleSets(), (std::vector<std::vector<int>>{{0, 2}, {1}}));
    MediaItem pcm;
    pcm.soundFormat = AudioChoice::lpcm;
    EXPECT_EQ(p.forTitle(pcm).audio, AudioChoice::lpcm);
    EXPECT_EQ(p.forTitle(standard).aspect, AspectRatio::standard);
    p.format = DiscFormat::bluray;
    EXPECT_EQ(p.titleSets(), (std::vector<std::vector<int>>{{0, 1, 2}}));
    // Off DVD the title's standard shape has no effect, and forTitle gives the project back
    // unchanged.
    EXPECT_EQ(p.forTitle(standard), p);
}

// A title set's attributes carry one language and kind per stream number, so titles whose
// streams disagree there go into sets of their own; titles that agree, or have no stream at that
// number, stay together.
TEST(Queries, TitleSetsKeepEveryTitlesOwnStreams) {
    // Builds a wide title from its own sound language, the languages of its subtitles and those of
    // its extra sound tracks. The order matters, because streams are compared position by
    // position.
    auto video = [](std::optional<std::string> own, std::vector<std::string> subs, std::vector<std::string> sounds = {}) {
        MediaItem item;
        item.language = std::move(own);
        for (auto& lang : subs) {
            SubtitleTrack t;
            t.language = lang;
            item.subtitles.push_back(t);
        }
        for (auto& lang : sounds) {
            SoundTrack t;
            t.language = lang;
            item.soundTracks.push_back(t);
        }
        return item;
    };
    MediaItem forcedEnglish = video("en", {"en"});
    forcedEnglish.subtitles[0].forced = true;
    MediaItem commentary = video("en", {}, {"en"});
    commentary.soundTracks[0].commentary = true;
    MediaItem show;
    // A slideshow brings no streams that could clash, so it can join a set whatever languages the
    // set carries.
    show.kind = MediaKind::slideshow;
    MediaItem standardFrench = video("en", {"fr"});
    standardFrench.shape = AspectRatio::standard;

    struct Case {
        const char* what;
        std::vector<MediaItem> media;
        std::vector<std::vector<int>> sets;
    };
    // Titles are placed in list order into the first set they agree with. With French subtitles in
    // the middle, title 0 opens a set with English at number 0, title 1 disagrees and opens a
    // second, and title 2 goes back to the first, giving {0, 2} and {1}. A title with no language
    // of its own counts as English, as the first case shows.
    const std::vector<Case> cases = {
        {"same languages", {video("en", {"en"}), video(std::nullopt, {"en"})}, {{0, 1}}},
        {"fewer tracks agree", {video("en", {"en", "de"}), video("en", {}), video("en", {"en"})}, {{0, 1, 2}}},
        {"French subtitles", {video("en", {"en"}), video("en", {"fr"}), video("en", {"en"})}, {{0, 2}, {1}}},
        {"own sound in German", {video("en", {}), video("de", {})}, {{0}, {1}}},
        {"extra sound track", {video("en", {}, {"fr"}), video("en", {}, {"de"}), video("en", {}, {"fr"})}, {{0, 2}, {1}}},
        {"commentary", {video("en", {}, {"en"}), commentary}, {{0}, {1}}},
        {"forced", {video("en", {"en"}), forcedEnglish}, {{0}, {1}}},
        {"slideshow fits anywhere", {video("en", {"fr"}), show, video("de", {})}, {{0, 1}, {2}}},
        {"joins the first set that agrees", {video("en", {"en"}), video("en", {"fr"}), video("en", {"fr"})}, {{0}, {1, 2}}},
        {"shape still first", {video("en", {"fr"}), standardFrench, video("en", {"en"})}, {{0}, {1}, {2}}},
    };
    for (const Case& c : cases) {
        Project p;
        p.media = c.media;
        EXPECT_EQ(p.titleSets(), c.sets) << c.what;
        std::vector<int> all(c.media.size());
        std::iota(all.begin(), all.end(), 0);
        // The same titles on a Blu-ray must give one set with every index from 0 up, whatever
        // their languages or shapes: the split belongs to DVD.
        p.format = DiscFormat::bluray;
        EXPECT_EQ(p.titleSets(), std::vector<std::vector<int>>{all}) << c.what << " (one set off DVD)";
    }
}

TEST(Queries, DesignSize) {
    Project p;
    // The height comes from the format and standard, the width from the shape: 576 × 16 / 9 =
    // 1024, and 576 × 4 / 3 = 768 below. On Blu-ray the size stays 1920 by 1080 even when the
    // project asks for the standard shape.
    EXPECT_EQ(p.designSize(), (Size{1024, 576}));
    p.aspect = AspectRatio::standard;
    EXPECT_EQ(p.designSize(), (Size{768, 576}));
    p.format = DiscFormat::vcd;
    p.aspect = AspectRatio::wide;
    EXPECT_EQ(p.designSize(), (Size{384, 288})); // a Video CD is never wide
    p.format = DiscFormat::bluray;
    p.aspect = AspectRatio::standard;
    EXPECT_EQ(p.designSize(), (Size{1920, 1080}));
}

TEST(Queries, StreamsAndTheirNames) {
    Project p;
    // The sound count starts at 1 even without media, because number 0 stands for a title's own
    // sound. Subtitles have no such built-in stream and start at 0.
    EXPECT_EQ(p.maxSoundTracks(), 1);
    EXPECT_EQ(p.maxSubtitles(), 0);
    EXPECT_EQ(p.soundTrackName(0), "English");
    EXPECT_EQ(p.subtitleName(0), "(no video has them)");

    MediaItem show;
    show.kind = MediaKind::slideshow;
    show.soundTracks = {SoundTrack(), SoundTrack(), SoundTrack()};
    MediaItem first, second;
    first.language = "xx";
    SoundTrack french;
    french.language = "fr";
    SoundTrack gaelic;
    gaelic.language = "gd";
    gaelic.commentary = true;
    first.soundTracks = {french};
    second.soundTracks = {french, gaelic};
    SubtitleTrack subs;
    subs.language = "ja";
    second.subtitles = {subs};
    p.media = {show, first, second};

    // The second video has its own sound plus two extra tracks, which makes 3. The slideshow
    // carries three extra tracks and would give 4 if it were counted.
    EXPECT_EQ(p.maxSoundTracks(), 3);
    EXPECT_EQ(p.maxSubtitles(), 1);
    EXPECT_EQ(p.soundTrackName(0), "English"); // an unknown code reads as English
    // Number 1 is the first extra track, so extra track n answers to number n + 1. Number 2 exists
    // in the second video alone, and its name is still found there.
    EXPECT_EQ(p.soundTrackName(1), "French");
    EXPECT_EQ(p.soundTrackName(2), "Scottish Gaelic commentary");
    EXPECT_EQ(p.soundTrackName(3), "(no video has it)");
    EXPECT_EQ(p.subtitleName(0), "Japanese");
    EXPECT_EQ(p.subtitleName(1), "(no video has them)");
}

TEST(Queries, PlayTargetLabels) {
    Project p;
    MediaItem intro;
    intro.name = "Intro";
    p.media = {intro};
    DiscMenu menu;
    menu.name = "Main";
    p.menus = {menu};
    Playlist list;
    list.name = "All";
    p.playlists = {list};
    // An id that no record has: its labels must say so instead of failing or coming out blank.
    UUID gone = UUID::random();
    // Chapters, sounds and subtitles are counted from 0 in the target and from 1 in the label, so
    // chapter 41 reads "Chapter 42". Intro has no chapters at all, which shows that the number is
    // not checked against the title. Subtitle number -1 means off.
    struct Row {
        PlayTarget target;
        const char* label;
    } rows[] = {
        {PlayTarget::menu(menu.id), "Menu: Main"},
        {PlayTarget::menu(gone), "Menu: (missing)"},
        {PlayTarget::media(intro.id), "Play: Intro"},
        {PlayTarget::chapter(intro.id, 0), "Chapter 1 of Intro"},
        {PlayTarget::chapter(intro.id, 41), "Chapter 42 of Intro"},
        {PlayTarget::playlist(list.id), "Playlist: All"},
        {PlayTarget::playlist(gone), "Playlist: (missing)"},
        {PlayTarget::sound(0), "Sound 1: English"},
        {PlayTarget::sound(1), "Sound 2: (no video has it)"},
        {PlayTarget::subtitles(-1), "Subtitles Off"},
        {PlayTarget::subtitles(0), "Subtitles 1: (no video has them)"},
        {PlayTarget::firstMenu(), "First Menu"},
        {PlayTarget::playAll(), "Play All"},
        {PlayTarget::nextMedia(), "Play Next Media"},
        {PlayTarget::lastMenu(), "Return to Last Menu"},
        {PlayTarget::stop(), "Stop"},
        {PlayTarget::resume(), "Resume"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.target.title(p), r.label);
}

TEST(Queries, LanguageTable) {
    ASSERT_EQ(Language::all().size(), 32u);
    EXPECT_EQ(Language::all()[0].code3, "eng");
    EXPECT_EQ(Language::all()[31].name, "Latin");
    EXPECT_EQ(Language::find("gd").name, "Scottish Gaelic");
    EXPECT_EQ(Language::find("EN").name, "English");
    EXPECT_EQ(Language::find("eng").name, "English");
    // An absent code gives English, and so does the unknown code below, so callers get a usable
    // entry without testing for null.
    EXPECT_EQ(Language::find(std::nullopt).code, "en");
    SubtitleTrack t;
    t.language = "xx";
    EXPECT_EQ(t.lang().name, "English");
}
