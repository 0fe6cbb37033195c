#include "platform/FontResolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tamber {
namespace {

struct Case {
    const char* name;
    FontFace face;
};

// Names as projects store them: families, PostScript names and full names, installed or not.
const Case cases[] = {
    {"Nimbus Sans", {"Nimbus Sans", 400, false}},
    {"NimbusSans-Bold", {"Nimbus Sans", 700, false}},
    {"Nimbus Sans Bold Italic", {"Nimbus Sans", 700, true}},
    {"Helvetica Neue", {"Nimbus Sans", 400, false}},
    {"HelveticaNeue-Bold", {"Nimbus Sans", 700, false}},
    {"HelveticaNeue-BoldItalic", {"Nimbus Sans", 700, true}},
    {"Helvetica Neue Italic", {"Nimbus Sans", 400, true}},
    {"Helvetica", {"Nimbus Sans", 400, false}},
    {"Arial", {"Liberation Sans", 400, false}},
    {"ArialMT", {"Liberation Sans", 400, false}},
    {"Times New Roman", {"Liberation Serif", 400, false}},
    {"Times-Roman", {"Nimbus Roman", 400, false}},
    {"Courier", {"Nimbus Mono PS", 400, false}},
    {"Palatino", {"P052", 400, false}},
    {"Futura", {"URW Gothic", 400, false}},
    {"AvenirNext-DemiBold", {"URW Gothic", 400, false}},
    {"Menlo", {"DejaVu Sans Mono", 400, false}},
    // The built-in menu looks' fonts.
    {"SnellRoundhand-Bold", {"Z003", 500, true}},
    {"Baskerville-SemiBold", {"C059", 700, false}},
    {"MarkerFelt-Wide", {"Comic Neue", 400, false}},
    {"ChalkboardSE-Bold", {"Comic Neue", 700, false}},
    {"AmericanTypewriter", {"Courier Prime", 400, false}},
    {"AmericanTypewriter-Bold", {"Courier Prime", 700, false}},
};

TEST(FontResolver, resolvesNamesToInstalledFaces) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FontFace face = FontResolver::resolve(c.name);
        EXPECT_EQ(face.family, c.face.family);
        EXPECT_EQ(face.italic, c.face.italic);
        // URW Gothic has Book (400) and Demi (600); the nearest weight is taken. Debian's Courier
        // Prime files all call themselves Light, so their weight says nothing.
        if (c.face.family != "URW Gothic" && c.face.family != "Courier Prime") {
            EXPECT_EQ(face.weight, c.face.weight);
        }
    }
}

TEST(FontResolver, unknownNamesFallBackToTheDefaultSans) {
    FontFace sans = FontResolver::resolve("");
    EXPECT_FALSE(sans.family.empty());
    EXPECT_EQ(FontResolver::resolve("No Such Font Anywhere").family, sans.family);
    EXPECT_EQ(FontResolver::resolve("NoSuchFont-Bold").weight, 700);
}

TEST(FontResolver, boldTakesTheFamilysBoldFace) {
    FontFace regular = FontResolver::resolve("Helvetica Neue");
    EXPECT_EQ(FontResolver::bold(regular), (FontFace{"Nimbus Sans", 700, false}));
    FontFace italic = FontResolver::resolve("Helvetica Neue Italic");
    EXPECT_EQ(FontResolver::bold(italic), (FontFace{"Nimbus Sans", 700, true}));
    // Z003 has one face only: bold leaves it as it is.
    FontFace chancery = FontResolver::resolve("Zapf Chancery");
    EXPECT_EQ(FontResolver::bold(chancery), chancery);
}

// A face named so by PostScript name, full name or family, in any case, or a stand-in of matching
// metrics, counts as installed; a near miss or an unknown name does not.
TEST(FontResolver, InstalledByNameOrStandIn) {
    struct Case {
        const char* name;
        bool installed;
    } cases[] = {{"DejaVuSans", true},          {"DejaVu Sans", true},        {"dejavu sans", true},
                 {"DEJAVUSANS-BOLD", true},     {"DejaVu Sans Bold", true},   {"Helvetica Neue", true},
                 {"HelveticaNeue-Bold", true},  {"", true},                   {"NoSuchFont", false},
                 {"DejaVu San", false},         {"No Such Font Anywhere", false}, {"NoSuchFont-Bold", false}};
    for (const Case& c : cases) EXPECT_EQ(FontResolver::isInstalled(c.name), c.installed) << c.name;
}

// A Photoshop import tests its fonts on its own thread while menus are drawn on others: the
// look-ups share fontconfig and the resolver's tables only under the lock.
TEST(FontResolver, LookUpsFromManyThreadsAtOnce) {
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                if (!FontResolver::isInstalled(i % 2 ? "DejaVu Sans" : "Helvetica Neue")) ++wrong;
                if (FontResolver::isInstalled("NoSuchFont" + std::to_string(t))) ++wrong;
                if (FontResolver::bold(FontResolver::resolve("Nimbus Sans " + std::to_string(i))).family.empty()) ++wrong;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace tamber
