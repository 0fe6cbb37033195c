/*
 * Checks the menu from which a play target is picked, built from a project and a caller's options.
 * The fixture fills a project with menus, videos, a slideshow and playlists; the items it yields
 * are flattened into indented lines, so a whole tree compares as a list of strings. Further tests
 * look at the targets behind the titles and at how chapters get their names.
 */
#include "ui/widgets/TargetPickerLogic.h"

#include "model/FormatTime.h"

#include <gtest/gtest.h>

namespace tamber::ui {
namespace {

using TargetPickerLogic::Item;
using TargetPickerLogic::Options;

// The items as lines: "—" for a divider, a submenu's items indented under "Title >".
std::vector<std::string> lines(const std::vector<Item>& items, const std::string& indent = "") {
    std::vector<std::string> out;
    for (const Item& item : items) {
        if (item.kind == Item::Kind::divider) {
            out.push_back(indent + "—");
            continue;
        }
        out.push_back(indent + item.title.toStdString() + (item.kind == Item::Kind::submenu ? " >" : ""));
        // Children come straight after their parent, two spaces deeper for each level.
        for (const std::string& line : lines(item.children, indent + "  ")) out.push_back(line);
    }
    return out;
}

MediaItem video(const std::string& name, double length) {
    MediaItem item;
    item.name = name;
    item.path = "/videos/" + name + ".mov";
    item.info.duration = length;
    item.info.width = 720;
    item.info.height = 576;
    return item;
}

// One medium of each interesting kind: Holiday has streams but no chapters, Trimmed has chapters
// behind an In point, Slides gets its chapters from its slides. The tests reach them by position,
// so the order in which they are added matters.
class PickerItems : public ::testing::Test {
protected:
    void SetUp() override {
        project = Project::newProject("Fixture", DiscFormat::dvd, TVStandard::pal, false);
        DiscMenu main, extras;
        main.name = "Main";
        extras.name = "Extras";
        project.menus.push_back(main);
        project.menus.push_back(extras);

        MediaItem holiday = video("Holiday", 600);
        holiday.soundTracks.push_back(SoundTrack{});
        holiday.subtitles.push_back(SubtitleTrack{});
        // In at 60: the chapters are stored in the file's time.
        MediaItem trimmed = video("Trimmed", 300);
        trimmed.inPoint = 60;
        // Intro lies on the In point, so it is the start itself and gets no line of its own. Part
        // 2 at 120 plays 60 s in and is listed as 1:00.
        trimmed.chapters = {Chapter{UUID::random(), 60, "Intro"}, Chapter{UUID::random(), 120, "Part 2"}};
        MediaItem slides;
        slides.name = "Slides";
        slides.kind = MediaKind::slideshow;
        slides.slideshow = Slideshow{};
        for (int i = 0; i < 3; ++i) {
            Slide slide;
            slide.path = "/p/" + std::to_string(i) + ".jpg";
            slides.slideshow->slides.push_back(slide);
        }
        project.media.push_back(holiday);
        project.media.push_back(trimmed);
        project.media.push_back(slides);

        Playlist trip, ghost;
        trip.name = "Trip";
        trip.items = {holiday.id};
        ghost.name = "Ghost";
        // This id belongs to no medium, so the playlist has an entry but nothing to play and is
        // listed as empty.
        ghost.items = {UUID::random()};
        project.playlists.push_back(trip);
        project.playlists.push_back(ghost);
    }

    // The media part every caller shows the same.
    std::vector<std::string> mediaLines() const {
        const MediaItem& slides = project.media[2];
        // The first start is passed over, as "From the start" stands for it. Taking the others
        // from the model keeps the expected times right if slide lengths change.
        const auto starts = slides.chapterTimes();
        return {"—",
                "Play: Holiday",
                "Play: Trimmed >",
                "  From the start",
                "  Part 2 (1:00)",
                "Play: Slides >",
                "  From the start",
                "  Slide 2 (" + formatTime(starts.at(1)) + ")",
                "  Slide 3 (" + formatTime(starts.at(2)) + ")"};
    }
    std::vector<std::string> join(std::vector<std::string> head, const std::vector<std::string>& tail) const {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }

    Project project;
};

// The third flag brings Resume and the two stream submenus. The media End Action, with the first
// flag set and the second clear, gets Return to Last Menu and Play Next Media in place of Stop.
// The last option leaves out one playlist, so Trip is missing from its own End Action.
TEST_F(PickerItems, EachCallerGetsItsGroups) {
    const UUID trip = project.playlists[0].id;
    const std::string sound0 = "  Sound 1: " + project.soundTrackName(0);
    const std::string sound1 = "  Sound 2: " + project.soundTrackName(1);
    const std::string subtitle = "  Subtitles 1: " + project.subtitleName(0);
    const std::vector<std::string> withStreams = join(
        {"Play All", "Resume", "Stop", "—", "Choose Sound Track >", sound0, sound1, "Choose Subtitles >",
         "  Subtitles Off", subtitle, "—", "Menu: Main", "Menu: Extras", "—", "Playlist: Trip", "Playlist: Ghost (empty)"},
        mediaLines());
    const std::vector<std::string> plain = join(
        {"Play All", "Stop", "—", "Menu: Main", "Menu: Extras", "—", "Playlist: Trip", "Playlist: Ghost (empty)"},
        mediaLines());
    struct Case {
        const char* caller;
        Options options;
        std::vector<std::string> expected;
    } cases[] = {
        {"button editor", {false, true, true, {}}, withStreams},
        {"menu inspector button row", {false, true, true, {}}, withStreams},
        {"menu time-out", {false, true, false, {}}, plain},
        {"media End Action",
         {true, false, false, {}},
         join({"Return to Last Menu", "Play Next Media", "Play All", "—", "Menu: Main", "Menu: Extras", "—",
               "Playlist: Trip", "Playlist: Ghost (empty)"},
              mediaLines())},
        {"playlist End Action",
         {false, true, false, trip},
         join({"Play All", "Stop", "—", "Menu: Main", "Menu: Extras", "—", "Playlist: Ghost (empty)"}, mediaLines())},
        {"First Play", {false, true, false, {}}, plain},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(TargetPickerLogic::items(project, c.options)), c.expected) << c.caller;
}

// The options are those of the button editor, so only the format can be what removes Resume and
// the "Choose" submenus.
TEST_F(PickerItems, AVideoCDOffersNoResumeAndNoStreams) {
    project.format = DiscFormat::vcd;
    const auto items = lines(TargetPickerLogic::items(project, {false, true, true, {}}));
    // The divider directly after Stop shows that nothing was left between them.
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 3), (std::vector<std::string>{"Play All", "Stop", "—"}));
    for (const std::string& line : items) {
        EXPECT_NE(line, "Resume");
        EXPECT_EQ(line.find("Choose"), std::string::npos) << line;
    }
}

TEST_F(PickerItems, SubtitlesAloneGiveTheirSubmenuAlone) {
    auto& holiday = project.media[0];
    // The copy keeps Holiday's id, so Trip still finds its medium; only the sound tracks go.
    project.media[0] = [&] {
        MediaItem item = holiday;
        item.soundTracks.clear();
        return item;
    }();
    const auto items = lines(TargetPickerLogic::items(project, {false, true, true, {}}));
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 5),
              (std::vector<std::string>{"Play All", "Resume", "Stop", "—", "Choose Subtitles >"}));
}

// With its one playlist excluded the group is empty, but its divider stays, so two dividers meet
// before the media.
TEST_F(PickerItems, TheOnlyPlaylistExcludedStillLeavesItsDivider) {
    project.playlists = {project.playlists[0]};
    const auto items = lines(TargetPickerLogic::items(project, {false, true, false, project.playlists[0].id}));
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 7),
              (std::vector<std::string>{"Play All", "Stop", "—", "Menu: Main", "Menu: Extras", "—", "—"}));
}

TEST_F(PickerItems, AChoiceChoosesItsTarget) {
    const auto items = TargetPickerLogic::items(project, {false, true, false, {}});
    // Position 10 comes after two actions, two menus, two playlists, three dividers and Holiday;
    // the title check below catches a shifted order.
    const Item& trimmed = items.at(10);
    ASSERT_EQ(trimmed.title, "Play: Trimmed");
    EXPECT_EQ(trimmed.children.at(0).target, PlayTarget::media(project.media[1].id));
    // The chapter index counts the stored chapters with Intro as 0, so the second child leads to
    // chapter 1. The first child targets the whole medium, not chapter 0.
    EXPECT_EQ(trimmed.children.at(1).target, PlayTarget::chapter(project.media[1].id, 1));
    EXPECT_EQ(items.at(3).target, PlayTarget::menu(project.menus[0].id));
}

// The start is counted from the In point, so 60 is added before the stored times are searched. The
// index k only serves the fallback name, "Chapter " and k + 1, used when no chapter is near or the
// one found has no name. That is why k = 1 with start 0 still gives Intro.
TEST(ChapterLabel, NamesComeFromTheStoredTimeInTheFile) {
    MediaItem item = video("Film", 600);
    item.inPoint = 60;
    item.chapters = {Chapter{UUID::random(), 60, "Intro"}, Chapter{UUID::random(), 120, "Part 2"},
                     Chapter{UUID::random(), 200, ""}};
    struct Case {
        int k;
        double start;
        const char* label;
    } cases[] = {
        {1, 60, "Part 2"},      // 60 after the In point is 120 in the file
        {1, 60.005, "Part 2"},  // within 0.01 s
        {2, 140, "Chapter 3"},  // found, but unnamed
        {3, 300, "Chapter 4"},  // no chapter there
        {1, 0, "Intro"},
    };
    for (const Case& c : cases) EXPECT_EQ(TargetPickerLogic::chapterLabel(item, c.k, c.start), c.label) << c.start;
}

} // namespace
} // namespace tamber::ui
