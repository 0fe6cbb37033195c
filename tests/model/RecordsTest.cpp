/*
 * Pins down the basic behaviour of the model's value types: ids, default values, equality with
 * hashing, the shared list and the rules for a new project. The other parts of the model lean on
 * these: saving and loading compare whole projects, and links between records are ids. Equal
 * values must hash equally, and changing one copy of a list must leave the other alone.
 */
#include "model/Project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tamber;

TEST(UUID, TextIsUpperCaseAndParsesEitherCase) {
    auto u = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(UUID::parse(u->text()), u);
    // The hyphens are required, and the next line shows that a letter beyond F is refused. Bad
    // text yields an empty optional.
    EXPECT_FALSE(UUID::parse("E621E1F8C36C495A93FC0C247A3E6E5F"));
    EXPECT_FALSE(UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5G"));
    EXPECT_FALSE(UUID::parse(""));
}

TEST(UUID, RandomIsVersion4AndFresh) {
    UUID a = UUID::random(), b = UUID::random();
    EXPECT_NE(a, b);
    // Position 14 holds the version digit, after 8 + 1 + 4 + 1 characters. Position 19 opens the
    // next group, where the standard variant allows 8, 9, A or B.
    EXPECT_EQ(a.text()[14], '4');
    EXPECT_NE(std::string("89AB").find(a.text()[19]), std::string::npos);
    EXPECT_NE(MenuElement().id, MenuElement().id);
}

TEST(Records, NewValuesHoldTheirDefaults) {
    DiscMenu m;
    ASSERT_TRUE(m.background.asColor());
    EXPECT_EQ(*m.background.asColor(), (RGBA{0.06, 0.09, 0.2, 1}));
    EXPECT_EQ(m.highlight, HighlightStyle::underline);
    EXPECT_EQ(m.timeoutTarget, PlayTarget::playAll());
    EXPECT_EQ(m.loopLength, 15);
    EXPECT_EQ(MediaItem().endAction, PlayTarget::lastMenu());
    EXPECT_EQ(Playlist().endAction, PlayTarget::lastMenu());
    EXPECT_EQ(Project().firstPlay, PlayTarget::firstMenu());
    EXPECT_EQ(MenuElement().captionGap, 8);
    EXPECT_TRUE(LayerEffects().on);
    Slideshow s;
    EXPECT_EQ(s.slideLength, 5);
    EXPECT_EQ(s.transition, Transition::crossfade);
    EXPECT_EQ(s.kenBurnsZoom, 1.15);
    EXPECT_TRUE(s.loopMusic);
}

TEST(Records, NaNEqualsNaNSoAProjectEqualsItself) {
    Project p;
    MediaItem item;
    item.info.duration = std::numeric_limits<double>::quiet_NaN();
    item.inPoint = std::numeric_limits<double>::quiet_NaN();
    p.media.push_back(item);
    Project copy = p;
    copy.media.mut(); // unshare, so equality walks the items
    EXPECT_EQ(p, copy);
    EXPECT_EQ(hashValue(p.media[0]), hashValue(copy.media[0]));
    RGBA zero{0, 0, 0, 1}, minusZero{-0.0, 0, 0, 1};
    EXPECT_EQ(zero, minusZero);
    // Zero and minus zero compare equal but differ in their bits, so the hash must not be taken
    // from the raw bits.
    EXPECT_EQ(hashValue(zero), hashValue(minusZero));
}

TEST(Records, ProjectsDifferingInMediaOrderDiffer) {
    Project p;
    // The two items differ merely in their fresh ids, which is enough to make the order matter.
    MediaItem a, b;
    p.media = {a, b};
    Project q = p;
    q.media = {b, a};
    EXPECT_NE(p, q);
}

TEST(CowList, CopiesShareUntilChanged) {
    CowList<int> a{1, 2, 3};
    CowList<int> b = a;
    EXPECT_TRUE(a.shares(b));
    int sum = 0;
    for (int v : b) sum += v; // reading never unshares
    EXPECT_TRUE(a.shares(b));
    // Writing through the index gives b storage of its own first, so a keeps its 2.
    b[1] = 20;
    EXPECT_FALSE(a.shares(b));
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(b[1], 20);
    b.erase(b.begin());
    b.insert(b.end(), 4);
    EXPECT_EQ(b.vec(), (std::vector<int>{20, 3, 4}));
    EXPECT_EQ(sum, 6);
}

TEST(PlayTarget, EqualityAndHashFollowCaseAndPayload) {
    UUID a = UUID::random();
    EXPECT_NE(PlayTarget::chapter(a, 1), PlayTarget::chapter(a, 2));
    EXPECT_NE(std::hash<PlayTarget>{}(PlayTarget::chapter(a, 1)), std::hash<PlayTarget>{}(PlayTarget::chapter(a, 2)));
    EXPECT_NE(PlayTarget::media(a), PlayTarget::menu(a));
    EXPECT_EQ(PlayTarget::media(a), PlayTarget::media(a));
    EXPECT_EQ(PlayTarget::stop().caseName(), "stop");
}

// The label is cut to 32 characters: the 40 letters keep A to Z and then A to F. Upper-casing may
// lengthen a name, as ß turns into SS. An empty name gets a fixed label.
TEST(Project, CleanLabel) {
    struct Row {
        const char* name;
        const char* label;
    } rows[] = {
        {"My Holiday 2024", "MY_HOLIDAY_2024"},
        {"Café", "CAF_"},
        {"Cafe\u0301", "CAF_"}, // decomposed: e and the accent are one character
        {"", "TAMBER"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmn", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"},
        {"Straße", "STRASSE"},
        {"ﬁsh", "FISH"},
        {"٣ digits", "__DIGITS"}, // Arabic-Indic digit: not an ASCII digit
        {"a/b:c", "A_B_C"},
        {"\xFF", "_"},
    };
    for (const Row& r : rows) EXPECT_EQ(Project::cleanLabel(r.name), r.label) << r.name;
}

TEST(Project, NewProject) {
    Project p = Project::newProject("My Disc", DiscFormat::dvd, TVStandard::film, true);
    // A DVD has no film standard, so the request becomes NTSC. The progressive flag is dropped
    // here and for UHD, and survives for the plain Blu-ray below.
    EXPECT_EQ(p.standard, TVStandard::ntsc);
    EXPECT_EQ(p.discSize, DiscSize::dvd5);
    EXPECT_FALSE(p.hdProgressive);
    EXPECT_EQ(p.discLabel, "MY_DISC");
    Project b = Project::newProject("B", DiscFormat::uhdBluray, TVStandard::film, true);
    EXPECT_EQ(b.standard, TVStandard::film);
    EXPECT_EQ(b.discSize, DiscSize::bd50);
    EXPECT_FALSE(b.hdProgressive);
    EXPECT_TRUE(Project::newProject("C", DiscFormat::bluray, TVStandard::pal, true).hdProgressive);
}
