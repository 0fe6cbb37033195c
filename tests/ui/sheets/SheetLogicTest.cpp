// The sheets' pure rules, case by case.
#include "ui/sheets/BuildSheetLogic.h"
#include "ui/sheets/ConnectionsLogic.h"
#include "ui/sheets/SheetLogic.h"

#include <gtest/gtest.h>

namespace tamber::ui {
namespace {

namespace L = BuildSheetLogic;

TEST(BuildSheetLogic, PercentCutsTowardZero) {
    // Cutting keeps 100 % for a finished build: 0.999 gives 99. Values outside 0 to 1 are clamped,
    // so 1.5 shows 100 and -0.2 shows 0, and NaN counts as nothing done.
    const std::vector<std::pair<double, QString>> cases{
        {0.999, "99 %"}, {1.0, "100 %"}, {0.0, "0 %"}, {0.5, "50 %"}, {0.0099, "0 %"}, {1.5, "100 %"}, {-0.2, "0 %"},
        {std::nan(""), "0 %"}};
    for (const auto& [fraction, shown] : cases) EXPECT_EQ(L::percent(fraction), shown) << fraction;
}

TEST(BuildSheetLogic, OutputFromTheStoredText) {
    struct Case {
        std::string stored;
        // Empty when the stored text names no known output: no choice is marked in the sheet then.
        std::optional<OutputChoice> marked;
        // Never empty, unlike the marked one: an unknown text still builds an image.
        OutputChoice built;
        bool burning;
        QString title;
    };
    // The texts are compared letter by letter, so "Burn" is as unknown as "xyz": nothing is
    // marked, an image is built and the button says "Build". An unknown text must not end in a
    // burn.
    const std::vector<Case> cases{
        {"burn", OutputChoice::burn, OutputChoice::burn, true, "Build & Burn"},
        {"image", OutputChoice::image, OutputChoice::image, false, "Build"},
        {"folder", OutputChoice::folder, OutputChoice::folder, false, "Build"},
        {"xyz", std::nullopt, OutputChoice::image, false, "Build"},
        {"Burn", std::nullopt, OutputChoice::image, false, "Build"},
        {"", std::nullopt, OutputChoice::image, false, "Build"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(L::markedOutput(c.stored), c.marked) << c.stored;
        EXPECT_EQ(L::output(c.stored), c.built) << c.stored;
        EXPECT_EQ(L::burning(c.stored), c.burning) << c.stored;
        EXPECT_EQ(L::buildTitle(c.stored), c.title) << c.stored;
    }
}

TEST(BuildSheetLogic, TheShownDriveAndWhatIsSaidOfIt) {
    // The three flags stand for CD, DVD and Blu-ray in that order: a drive with just the first set
    // is refused for DVD, one with the first two is refused for Blu-ray.
    const Burner cdOnly{"cd0", "Old Drive", true, false, false, "No disc"};
    const Burner dvdBlank{"dvd0", "Writer", true, true, false, "Blank DVD+R"};
    const Burner dvdLoading{"dvd1", "Writer 2", true, true, false, "Disc going in…"};
    const Burner bd{"bd0", "BD Drive", true, true, true, "Blank BD-R"};
    struct Case {
        std::vector<Burner> drives;
        std::string stored;
        DiscFormat format;
        // An index into the drives, empty when there is none to show.
        std::optional<size_t> shown;
        std::string row;  // of the shown drive
        std::string message;
        L::Tone tone;
    };
    // The stored drive wins whenever it is still present, even if it cannot write the kind, so
    // that the sheet can say why. Only without it does the search for a capable drive begin: for
    // 4K Blu-ray the DVD writer at 0 is passed over and the drive at 1 is shown.
    const std::vector<Case> cases{
        // A stored drive that is gone: the first capable one.
        {{cdOnly, dvdBlank}, "gone", DiscFormat::dvd, 1, "Writer · Blank DVD+R", "", L::Tone::none},
        // A stored drive that cannot write the kind is still shown.
        {{cdOnly, dvdBlank}, "cd0", DiscFormat::dvd, 0, "Old Drive · cannot burn DVD",
         "Old Drive cannot burn DVD discs: choose another burner.", L::Tone::red},
        {{dvdLoading}, "", DiscFormat::dvd, 0, "Writer 2 · Disc going in…",
         "Put a blank disc in Writer 2 (it shows: Disc going in…).", L::Tone::orange},
        // None capable and none stored: nothing shown.
        {{cdOnly}, "", DiscFormat::bluray, std::nullopt, "", "", L::Tone::none},
        {{dvdBlank, bd}, "", DiscFormat::uhdBluray, 1, "BD Drive · Blank BD-R", "", L::Tone::none},
        {{dvdBlank}, "dvd0", DiscFormat::hdDVD, 0, "Writer · Blank DVD+R", "", L::Tone::none},
        {{dvdBlank}, "dvd0", DiscFormat::bluray, 0, "Writer · cannot burn Blu-ray",
         "Writer cannot burn Blu-ray discs: choose another burner.", L::Tone::red},
        {{dvdBlank}, "", DiscFormat::vcd, 0, "Writer · Blank DVD+R", "", L::Tone::none},
        {{}, "dvd0", DiscFormat::dvd, std::nullopt, "", "", L::Tone::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " / " + std::string(c.format.label()));
        const auto shown = L::shownDrive(c.drives, c.stored, c.format);
        // An ASSERT, because the index is used on the list of drives right below.
        ASSERT_EQ(shown, c.shown);
        // Without a drive there is no row and no message to compare.
        if (!shown) continue;
        EXPECT_EQ(L::driveRow(c.drives[*shown], c.format), c.row);
        // The kind is judged before the disc. The CD drive holds no disc, yet for a DVD it gets
        // the red message about the drive and not the orange one asking for a blank disc, since no
        // disc would help. A capable drive with a blank disc gets an empty text and no tone.
        const auto said = L::burnerMessage(c.drives[*shown], c.format);
        EXPECT_EQ(said.text, c.message);
        EXPECT_EQ(said.tone, c.tone);
    }
}

TEST(BuildSheetLogic, KindWords) {
    // Five formats share three words, named after the disc that goes into the drive. HD DVD says
    // "DVD", which agrees with the drive table above, where a DVD writer is accepted for it.
    const std::vector<std::pair<DiscFormat, std::string>> cases{{DiscFormat::vcd, "CD"},
                                                                {DiscFormat::dvd, "DVD"},
                                                                {DiscFormat::hdDVD, "DVD"},
                                                                {DiscFormat::bluray, "Blu-ray"},
                                                                {DiscFormat::uhdBluray, "Blu-ray"}};
    for (const auto& [format, word] : cases) EXPECT_EQ(L::kindWord(format), word);
}

TEST(BuildSheetLogic, EstimateAndBuildButton) {
    struct Case {
        std::int64_t need;
        // Empty when the free space is not known.
        std::optional<std::int64_t> free;
        // The underscore is there because short is a keyword.
        bool short_;
        QString symbol;
    };
    // Exactly enough is enough: 1000 needed with 1000 free is fine, with 999 free it is short.
    // Unknown free space raises no alarm, and needing nothing on a full disk is fine too.
    const std::vector<Case> cases{{1000, 1000, false, "clock"},
                                  {1000, 999, true, "externaldrive.badge.exclamationmark"},
                                  {1000, std::nullopt, false, "clock"},
                                  {0, 0, false, "clock"}};
    for (const Case& c : cases) {
        const auto look = L::estimateLook(c.need, c.free);
        EXPECT_EQ(look.short_, c.short_);
        EXPECT_EQ(look.symbol, c.symbol);
        EXPECT_EQ(look.tone, c.short_ ? L::Tone::red : L::Tone::secondary);
    }
    // Each of the three flags is enough on its own to switch the button off; it is on only when
    // all are false.
    EXPECT_TRUE(L::buildEnabled(false, false, false));
    EXPECT_FALSE(L::buildEnabled(true, false, false));
    EXPECT_FALSE(L::buildEnabled(false, true, false));
    EXPECT_FALSE(L::buildEnabled(false, false, true));
}

TEST(BuildSheetLogic, ProblemIcons) {
    struct Case {
        bool error;
        std::string text;
        QString symbol;
        L::Tone tone;
    };
    // An error is red whatever its text says, even when the text is the all-clear. Otherwise the
    // green mark depends on the exact sentence, full stop included: without the stop the same
    // words are an orange warning. Changing that sentence where the checks write it would change
    // the icon.
    const std::vector<Case> cases{{true, "No problems found.", "xmark.octagon.fill", L::Tone::red},
                                  {false, "No problems found", "exclamationmark.triangle.fill", L::Tone::orange},
                                  {false, "No problems found.", "checkmark.circle.fill", L::Tone::green},
                                  {true, "Clip is missing.", "xmark.octagon.fill", L::Tone::red}};
    for (const Case& c : cases) {
        CheckItem item;
        item.error = c.error;
        item.text = c.text;
        const auto look = L::problemLook(item);
        EXPECT_EQ(look.symbol, c.symbol) << c.text;
        EXPECT_EQ(look.tone, c.tone) << c.text;
    }
}

TEST(BuildSheetLogic, LogTailAndResultButtons) {
    // The log shows its last 300 lines. With 301 the first line shown has index 1; with 300 or
    // fewer it is 0, and an empty log must not wrap round below zero.
    EXPECT_EQ(L::firstShownLine(301), 1u);
    EXPECT_EQ(L::firstShownLine(300), 0u);
    EXPECT_EQ(L::firstShownLine(0), 0u);
    struct Case {
        L::ResultState state;
        // In this order: the burn log, the report, and the reveal button.
        L::ResultButtons shown;
    };
    // The first flag of a state means running and hides the log and the report even when both
    // exist. The last three rows show that the burn log needs the second, third and fourth flags
    // together: clearing the fourth or the second alone takes its button away.
    const std::vector<Case> cases{
        // An image build that wrote a report.
        {{false, true, false, false, true, true}, {false, true, true}},
        // Running: only the reveal button, when something was made.
        {{true, true, true, true, true, true}, {false, false, true}},
        // A burn log shows only on "Burn to Disc".
        {{false, true, true, true, false, false}, {true, false, false}},
        {{false, true, true, false, false, false}, {false, false, false}},
        {{false, false, true, true, false, false}, {false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(L::resultButtons(c.state), c.shown);
}

TEST(ConnectionsLogic, CountAndProblemsOnly) {
    EXPECT_EQ(ConnectionsLogic::count(2).text, "2 to look at");
    EXPECT_TRUE(ConnectionsLogic::count(2).problems);
    EXPECT_EQ(ConnectionsLogic::count(0).text, "No problems");
    EXPECT_FALSE(ConnectionsLogic::count(0).problems);

    // One group for each reason to be kept or dropped: nothing wrong, a note without any rows, and
    // a good row beside a bad one. A row is bad when its fourth value, here "deleted", is set.
    ConnectionGroup fine, noted, badRow;
    fine.title = "Fine";
    fine.rows = {{UUID::random(), "a", "b", std::nullopt, std::nullopt}};
    noted.title = "Noted";
    noted.note = "Nothing leads here.";
    badRow.title = "Bad";
    badRow.rows = {{UUID::random(), "ok", "there", std::nullopt, std::nullopt},
                   {UUID::random(), "broken", "gone", std::string("deleted"), std::nullopt}};
    const auto all = ConnectionsLogic::shown({fine, noted, badRow}, false);
    EXPECT_EQ(all.size(), 3u);
    // The filter works on whole groups and keeps their order. A note counts as a problem, so a
    // group with no rows at all can stay.
    const auto only = ConnectionsLogic::shown({fine, noted, badRow}, true);
    ASSERT_EQ(only.size(), 2u);
    EXPECT_EQ(only[0].title, "Noted");
    EXPECT_EQ(only[1].title, "Bad");
    EXPECT_EQ(only[1].rows.size(), 2u); // whole, the good row too
}

TEST(SheetLogic, ProposedNames) {
    Project p = Project::newProject("P", DiscFormat::dvd, TVStandard::pal, false);
    // Without an open project the names are those of an empty one.
    EXPECT_EQ(SheetLogic::slideshowName(std::nullopt), "Slideshow 1");
    EXPECT_EQ(SheetLogic::menuName(std::nullopt), "Main Menu");
    MediaItem video;
    p.media = {video};
    EXPECT_EQ(SheetLogic::slideshowName(p), "Slideshow 1");
    MediaItem show;
    show.kind = MediaKind::slideshow;
    // Only slideshows are counted: one video and two slideshows propose number 3, not 4.
    p.media = {video, show, show};
    EXPECT_EQ(SheetLogic::slideshowName(p), "Slideshow 3");
    EXPECT_EQ(SheetLogic::menuName(p), "Main Menu");
    p.menus = {DiscMenu{}, DiscMenu{}};
    // The first menu has a name of its own; after that the number is the count plus one.
    EXPECT_EQ(SheetLogic::menuName(p), "Menu 3");
    EXPECT_EQ(SheetLogic::madeName(""), "Menu");
    // Only a truly empty name is replaced. Spaces are kept as typed.
    EXPECT_EQ(SheetLogic::madeName("  "), "  ");
    // One decimal is shown even for whole seconds, so the text keeps its form as the value moves
    // from 5.0 to 5.5.
    EXPECT_EQ(SheetLogic::slideLength(1), "1.0 s");
    EXPECT_EQ(SheetLogic::slideLength(20), "20.0 s");
    EXPECT_EQ(SheetLogic::slideLength(5.5), "5.5 s");
}

TEST(SheetLogic, CreateMenuAndTheNote) {
    using K = SheetLogic::BackgroundKind;
    // The first argument says whether the plain look is chosen, the last whether a file is. A
    // picture or a video needs its file and a colour does not; any other look brings its own
    // background, so the file no longer matters.
    EXPECT_FALSE(SheetLogic::canCreateMenu(true, K::picture, false));
    EXPECT_FALSE(SheetLogic::canCreateMenu(true, K::video, false));
    EXPECT_TRUE(SheetLogic::canCreateMenu(true, K::picture, true));
    EXPECT_TRUE(SheetLogic::canCreateMenu(true, K::colour, false));
    EXPECT_TRUE(SheetLogic::canCreateMenu(false, K::picture, false));
    Project p = Project::newProject("P", DiscFormat::dvd, TVStandard::pal, false);
    // The note needs both: a menu with buttons and a project with no media. One item is enough to
    // silence it.
    EXPECT_TRUE(SheetLogic::noMediaNote(true, p));
    EXPECT_FALSE(SheetLogic::noMediaNote(false, p));
    p.media = {MediaItem{}};
    EXPECT_FALSE(SheetLogic::noMediaNote(true, p));
}

TEST(SheetLogic, DiscTypeStartAndAdaptation) {
    // The flag is set once more after newProject(), so that each case has exactly the value it
    // names, whatever newProject() makes of it for that format.
    auto project = [](DiscFormat f, TVStandard s, bool progressive) {
        Project p = Project::newProject("P", f, s, progressive);
        p.hdProgressive = progressive;
        return p;
    };
    const auto offered = SheetLogic::offeredFormats(project(DiscFormat::dvd, TVStandard::pal, false));
    // The project's own format is left out, as there would be nothing to change. With no project
    // all five are offered.
    EXPECT_EQ(offered, (std::vector<DiscFormat>{DiscFormat::vcd, DiscFormat::hdDVD, DiscFormat::bluray, DiscFormat::uhdBluray}));
    EXPECT_EQ(SheetLogic::offeredFormats(std::nullopt).size(), 5u);

    struct Case {
        DiscFormat from;
        TVStandard standard;
        bool progressive;
        // A project on DVD or VCD starts on Blu-ray, one on any of the three high-definition
        // formats starts on DVD, so the proposal is never the format the project already has.
        DiscFormat startsOn;
        // The project's picture after it has been fitted to the proposed format, not as the
        // project stores it.
        PictureChoice picture;
    };
    // Take Blu-ray with PAL and progressive: it starts on DVD, which keeps PAL but drops
    // progressive. Blu-ray with film also starts on DVD, where film becomes NTSC.
    const std::vector<Case> cases{
        {DiscFormat::dvd, TVStandard::pal, false, DiscFormat::bluray, {TVStandard::pal, false}},
        {DiscFormat::vcd, TVStandard::ntsc, false, DiscFormat::bluray, {TVStandard::ntsc, false}},
        {DiscFormat::bluray, TVStandard::pal, true, DiscFormat::dvd, {TVStandard::pal, false}},
        {DiscFormat::bluray, TVStandard::film, false, DiscFormat::dvd, {TVStandard::ntsc, false}},
        {DiscFormat::hdDVD, TVStandard::ntsc, true, DiscFormat::dvd, {TVStandard::ntsc, false}},
        {DiscFormat::uhdBluray, TVStandard::pal, false, DiscFormat::dvd, {TVStandard::pal, false}},
    };
    for (const Case& c : cases) {
        const auto s = SheetLogic::start(project(c.from, c.standard, c.progressive));
        EXPECT_EQ(s.format, c.startsOn) << c.from.label();
        EXPECT_EQ(s.picture, c.picture) << c.from.label();
    }
    // Progressive on HD Blu-ray is lost on 4K and not restored on the way back; film, once
    // replaced, stays NTSC.
    PictureChoice p{TVStandard::pal, true};
    p = SheetLogic::adapted(p, DiscFormat::uhdBluray);
    EXPECT_FALSE(p.progressive);
    EXPECT_FALSE(SheetLogic::adapted(p, DiscFormat::bluray).progressive);
    // HD DVD keeps progressive, so it is not dropped by every change of format.
    EXPECT_TRUE(SheetLogic::adapted({TVStandard::ntsc, true}, DiscFormat::hdDVD).progressive);
    EXPECT_EQ(SheetLogic::adapted({TVStandard::film, false}, DiscFormat::dvd).standard, TVStandard::ntsc);
    // 4K keeps film, where DVD replaces it.
    EXPECT_EQ(SheetLogic::adapted({TVStandard::film, false}, DiscFormat::uhdBluray).standard, TVStandard::film);
    // Every adapted picture is one the picker offers.
    for (DiscFormat to : {DiscFormat::vcd, DiscFormat::dvd, DiscFormat::hdDVD, DiscFormat::bluray, DiscFormat::uhdBluray})
        for (TVStandard s : {TVStandard::pal, TVStandard::ntsc, TVStandard::film})
            for (bool prog : {false, true}) {
                // Five formats, three standards and two settings make 30 cases. They include
                // pictures the picker may not offer for any format, because adapted() has to bring
                // whatever it is given to a valid choice.
                const auto choices = PictureChoice::choices(to);
                const PictureChoice a = SheetLogic::adapted({s, prog}, to);
                EXPECT_NE(std::find(choices.begin(), choices.end(), a), choices.end());
            }
}

} // namespace
} // namespace tamber::ui
