/*
 * Checks how drives and their discs are described, how a drive is chosen for a format, and how the
 * burn log file grows. Burners::device works on a list handed to it, so the choice is tested with
 * invented drives, while Burners::list looks at the real machine. A choice ends either in a drive
 * or in a BuildError whose sentence is shown to the user.
 */
#include "burn/Burners.h"

#include "outcome/BuildError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace tamber;
namespace fs = std::filesystem;

TEST(Burners, MediaWords) {
    using S = Burners::MediaState;
    // The state decides the form and the profile fills in the disc's name. An unknown profile such
    // as 0x7777 falls back to plain "disc". With a disc going in or no disc, the profile is
    // ignored, even a known one like 0x1B.
    struct Case {
        S state;
        int profile;
        const char* words;
    } cases[] = {
        {S::blank, 0x2B, "Blank DVD+R DL"}, {S::written, 0x0A, "CD-RW (not blank)"}, {S::blank, 0x1B, "Blank DVD+R"},
        {S::blank, 0x11, "Blank DVD-R"},    {S::blank, 0x15, "Blank DVD-R DL"},      {S::written, 0x43, "BD-RE (not blank)"},
        {S::blank, 0x41, "Blank BD-R"},     {S::blank, 0x09, "Blank CD-R"},          {S::blank, 0x7777, "Blank disc"},
        {S::written, 0, "disc (not blank)"}, {S::goingIn, 0x1B, "Disc going in\u2026"}, {S::none, 0x1B, "No disc"},
    };
    for (const Case& c : cases) EXPECT_EQ(Burners::media(c.state, c.profile), c.words) << c.profile;
}

TEST(Burners, KindWords) {
    EXPECT_EQ(Burners::kind(DiscFormat::vcd), "CD");
    EXPECT_EQ(Burners::kind(DiscFormat::dvd), "DVD");
    // HD DVD asks for a DVD burner, so a drive without Blu-ray support is accepted for it.
    EXPECT_EQ(Burners::kind(DiscFormat::hdDVD), "DVD");
    EXPECT_EQ(Burners::kind(DiscFormat::bluray), "Blu-ray");
    EXPECT_EQ(Burners::kind(DiscFormat::uhdBluray), "Blu-ray");
}

TEST(Burners, DriveChoice) {
    const Burner dvd{"/dev/sr1", "USB DVD", true, true, false, "Blank DVD+R"};
    const Burner bd{"/dev/sr2", "BD Writer", true, true, true, "Blank BD-R"};
    const Burner nameless{"/dev/sr3", "", true, true, false, "No disc"};
    // A chosen drive that is present but cannot burn the format is an error and is not replaced by
    // another. A chosen drive that is gone counts as no choice, and then the first able drive in
    // list order is taken: /dev/sr2 for Blu-ray, because /dev/sr1 cannot burn it.
    struct Case {
        DiscFormat format;
        std::optional<std::string> chosen;
        std::vector<Burner> drives;
        std::string expected;  // the chosen drive's id, or the sentence thrown
    } cases[] = {
        {DiscFormat::bluray, "/dev/sr1", {dvd, bd},
         "USB DVD cannot burn Blu-ray discs. Choose another burner; the disc image is kept."},
        {DiscFormat::uhdBluray, "/dev/sr3", {nameless},
         "The chosen burner cannot burn Blu-ray discs. Choose another burner; the disc image is kept."},
        {DiscFormat::hdDVD, "/dev/sr1", {dvd, bd}, "/dev/sr1"},
        {DiscFormat::bluray, "/dev/gone", {dvd, bd}, "/dev/sr2"},
        {DiscFormat::dvd, std::nullopt, {bd, dvd}, "/dev/sr2"},
        {DiscFormat::vcd, std::nullopt, {}, "No CD burner found. The disc image is kept, so it can be burned later."},
        {DiscFormat::bluray, std::nullopt, {dvd},
         "No Blu-ray burner found. The disc image is kept, so it can be burned later."},
    };
    for (const Case& c : cases) {
        try {
            // Returned ids and thrown sentences share one expected column. They cannot be mistaken
            // for each other, so a throw where a drive was due still fails, and so does the
            // reverse.
            EXPECT_EQ(Burners::device(c.format, c.chosen, c.drives).id, c.expected) << c.format.rawValue();
        } catch (const BuildError& e) {
            EXPECT_EQ(e.what(), c.expected) << c.format.rawValue();
        }
    }
}

TEST(Burners, LogStartsWithItsHeaderAndGrows) {
    test::TempDir dir;
    Burners::appendLog("a\tb", dir.path());
    // The second call finds the file in place and adds its row without a second header.
    Burners::appendLog("c\td", dir.path());
    EXPECT_EQ(test::readFile(dir / "Burn Log.txt"), "When\tProject\tDisc\tImage\tBurner\tBlank\tResult\tTime\na\tb\nc\td\n");
    Burners::appendLog("lost", dir / "missing folder");  // no folder: nothing, and no error
    EXPECT_FALSE(fs::exists(dir / "missing folder"));
}

// Looking for drives finds none on a machine without them, and leaves the program's own signal
// handling as it was.
TEST(Burners, ListingKeepsTheProgramsSignals) {
    struct sigaction before{}, after{};
    // With a null new action, sigaction just reads the current one.
    sigaction(SIGTERM, nullptr, &before);
    const auto drives = Burners::list();
    // Holds without any drive too, since the loop is then empty.
    for (const Burner& b : drives) EXPECT_FALSE(b.name.empty());
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(before.sa_handler, after.sa_handler);
}
