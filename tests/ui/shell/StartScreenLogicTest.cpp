/*
 * Pins down the texts and choices of the start screen without building a widget. One group of
 * tests covers the picture options: their labels for each disc format, their tooltips, and which
 * one is lit for the stored settings. Another covers names, folders and countdown texts. The last
 * covers the summary line of a recent project, first from a Project in memory and then through
 * details(), which has to read a file that may be damaged, missing or no regular file at all.
 */
#include "ui/shell/StartScreenLogic.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tamber {
namespace {

using namespace StartScreenLogic;

TEST(StartScreenLogic, PictureRowOfEachKind) {
    struct Case {
        DiscFormat format;
        std::vector<std::string> labels;
    };
    // The order matters as well as the wording, since the lists are compared element by element.
    // Only the Blu-ray and HD DVD rows offer an interlaced and a progressive choice for the same
    // standard, which makes five options instead of three.
    const Case cases[] = {
        {DiscFormat::vcd, {"288p · PAL (25 fps)", "240p · NTSC (29.97 fps)", "Film 23.976 (Blu-ray)"}},
        {DiscFormat::dvd, {"576i · PAL (25 fps)", "480i · NTSC (29.97 fps)", "Film 23.976 (Blu-ray)"}},
        {DiscFormat::bluray,
         {"1080i50 · PAL", "1080p25 · PAL", "1080i59.94 · NTSC", "1080p29.97 · NTSC", "1080p23.976 · Film"}},
        {DiscFormat::hdDVD,
         {"1080i50 · PAL", "1080p25 · PAL", "1080i59.94 · NTSC", "1080p29.97 · NTSC", "1080p23.976 · Film"}},
        {DiscFormat::uhdBluray,
         {"2160p25 · PAL (25 fps)", "2160p29.97 · NTSC (29.97 fps)", "2160p23.976 · Film (23.976 fps)"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> labels;
        for (const PictureOption& option : pictureOptions(c.format)) labels.push_back(option.label);
        EXPECT_EQ(labels, c.labels) << c.format.rawValue();
    }
}

TEST(StartScreenLogic, TooltipsTellTheProgressiveTwinsApart) {
    // Options 0 and 3 are the interlaced PAL and the progressive NTSC choice, following the row
    // order checked above.
    const auto options = pictureOptions(DiscFormat::bluray);
    EXPECT_EQ(options[0].tooltip, "1080i50 · PAL (25 fps): in the Blu-ray standard; 25p videos go on as whole frames "
                                  "sent as two fields (PsF)");
    EXPECT_EQ(options[3].tooltip, "1080p29.97 · NTSC (29.97 fps): outside the Blu-ray standard, but nearly every player "
                                  "plays it; 29.97p videos can be copied without re-encoding");
    EXPECT_EQ(options[4].tooltip, "1080p23.976 · Film (23.976 fps)");
}

TEST(StartScreenLogic, WhichChoiceShowsSelected) {
    struct Case {
        DiscFormat format;
        std::string standard;
        bool lastProgressive;
        std::vector<bool> selected;
    };
    // Each row of flags follows the order of pictureOptions(). On Blu-ray the standard alone
    // leaves two candidates and the progressive flag decides: "pal" with true lights the second,
    // 1080p25, and not 1080i50.
    const Case cases[] = {
        {DiscFormat::bluray, "pal", true, {false, true, false, false, false}},
        {DiscFormat::bluray, "ntsc", false, {false, false, true, false, false}},
        // PAL has no progressive twin on SD DVD, so a progressive flag left from Blu-ray keeps it lit.
        {DiscFormat::dvd, "pal", true, {true, false, false}},
        {DiscFormat::dvd, "film", false, {false, false, true}},
        {DiscFormat::dvd, "secam", false, {false, false, false}},
    };
    for (const Case& c : cases) {
        std::vector<bool> selected;
        for (const PictureOption& option : pictureOptions(c.format))
            selected.push_back(isSelected(option.choice, c.format, c.standard, c.lastProgressive));
        // With an unknown standard such as "secam" nothing is lit, although storedStandard() would
        // turn the same string into PAL.
        EXPECT_EQ(selected, c.selected) << c.format.rawValue() << " " << c.standard;
    }
}

TEST(StartScreenLogic, StoredStringsFallBackToSDDVDAndPAL) {
    // An unknown string gives a default instead of an error, so settings that cannot be understood
    // still lead to a usable screen.
    EXPECT_EQ(storedFormat("laserdisc"), DiscFormat::dvd);
    EXPECT_EQ(storedFormat("uhdBluray"), DiscFormat::uhdBluray);
    EXPECT_EQ(storedStandard("secam"), TVStandard::pal);
    EXPECT_EQ(storedStandard("film"), TVStandard::film);
    EXPECT_EQ(createTitle(storedFormat("laserdisc")), "Create SD DVD Project");
}

TEST(StartScreenLogic, CardSizeLines) {
    // Film takes the NTSC picture height on the SD formats, 240 or 480 lines, but keeps its own
    // name.
    EXPECT_EQ(sizeLine(DiscFormat::vcd, TVStandard::film), "352 × 240 Film");
    EXPECT_EQ(sizeLine(DiscFormat::dvd, TVStandard::pal), "720 × 576 PAL");
    EXPECT_EQ(sizeLine(DiscFormat::dvd, TVStandard::film), "720 × 480 Film");
    // HD and 4K lines leave the standard out.
    EXPECT_EQ(sizeLine(DiscFormat::hdDVD, TVStandard::ntsc), "1920 × 1080");
    EXPECT_EQ(sizeLine(DiscFormat::uhdBluray, TVStandard::pal), "3840 × 2160");
}

TEST(StartScreenLogic, CountdownTexts) {
    // The seconds appear only while counting; with false the 4 is ignored.
    EXPECT_EQ(lastButtonText(true, 10), "Load Last Project  (10 s)");
    EXPECT_EQ(lastButtonText(false, 4), "Load Last Project");
    // The name shown is that of the file without its extension.
    EXPECT_EQ(countdownLine("/p/Demo/Demo.tamber", 7), "\"Demo\" loads by itself in 7 s");
    // While counting, the opacity changes with the seconds: full at 8, dimmed at 7. When not
    // counting it stays at 0.75 even for 8.
    EXPECT_EQ(lastButtonOpacity(true, 8), 1.0);
    EXPECT_EQ(lastButtonOpacity(true, 7), 0.75);
    EXPECT_EQ(lastButtonOpacity(false, 8), 0.75);
}

TEST(StartScreenLogic, NamesAndFolders) {
    EXPECT_EQ(trimmedName("   \t "), std::nullopt);
    // Only the ends are trimmed, tabs and line breaks included; the inner space stays. A name that
    // is all white space gives nullopt, not an empty string.
    EXPECT_EQ(trimmedName("  Trip v1.5 \n"), "Trip v1.5");
    EXPECT_EQ(nameClashMessage("X"), "A Project called \"X\" is already in this folder.");
    // The name is used twice, for the folder and for the file, and the dot in "v1.5" is not taken
    // for an extension.
    EXPECT_EQ(projectFileFor("/p", "Trip v1.5"), "/p/Trip v1.5/Trip v1.5.tamber");
    EXPECT_EQ(withTilde("/home/ann/Videos/Tamber", "/home/ann"), "~/Videos/Tamber");
    EXPECT_EQ(withTilde("/srv/Tamber", "/home/ann"), "/srv/Tamber");
    EXPECT_EQ(defaultFolder("/home/ann/Videos"), "/home/ann/Videos/Tamber");
}

TEST(StartScreenLogic, RecentSummaries) {
    struct Case {
        DiscFormat format;
        TVStandard standard;
        bool progressive;
        DiscSize size;
        std::string summary;
    };
    const Case cases[] = {
        {DiscFormat::dvd, TVStandard::pal, false, DiscSize::dvd5, "SD DVD · 576i · PAL (25 fps) · DVD-5 (4.7 GB)"},
        // Film outside the Blu-ray family reads as NTSC; a progressive flag without a twin is ignored.
        {DiscFormat::dvd, TVStandard::film, true, DiscSize::dvd9, "SD DVD · 480i · NTSC (29.97 fps) · DVD-9 (8.5 GB)"},
        {DiscFormat::bluray, TVStandard::pal, true, DiscSize::bd50, "HD Blu-ray · 1080p25 · PAL (25 fps) · BD-50"},
        {DiscFormat::vcd, TVStandard::ntsc, false, DiscSize::cd80, "Video CD · 240p · NTSC (29.97 fps) · CD 700 MB (80 min)"},
    };
    for (const Case& c : cases) {
        Project project = Project::newProject("P", c.format, c.standard, false);
        // The fields are set directly after newProject(), so summary() meets exactly the
        // combination in the table, even Film with a progressive flag on a DVD.
        project.standard = c.standard;
        project.hdProgressive = c.progressive;
        project.discSize = c.size;
        EXPECT_EQ(summary(project), c.summary);
    }
}

TEST(StartScreenLogic, DetailsOnlyForReadableProjectFiles) {
    test::TempDir dir;
    const auto demo = test::sourceDir() / "samples/Demo/Demo.tamber";
    EXPECT_EQ(details(demo), "SD DVD · 576i · PAL (25 fps) · DVD-5 (4.7 GB)");

    const std::string bytes = test::readFile(demo);
    // The first half of a good file: it exists and can be read, but its content breaks off midway.
    test::writeFile(dir / "Cut.tamber", bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(details(dir / "Cut.tamber"), std::nullopt);
    EXPECT_EQ(details(dir / "Gone.tamber"), std::nullopt);
    // The name ends like a project, yet it is a directory, so the extension alone must not be
    // enough.
    std::filesystem::create_directory(dir / "Folder.tamber");
    EXPECT_EQ(details(dir / "Folder.tamber"), std::nullopt);
    // A pipe nobody writes to would hold a reader for ever; it is never read.
    ASSERT_EQ(::mkfifo((dir / "Pipe.tamber").c_str(), 0600), 0);
    EXPECT_EQ(details(dir / "Pipe.tamber"), std::nullopt);
}

} // namespace
} // namespace tamber
