/*
 * Checks the list of menu looks, the parsing of button styles, the seeded number sequences and the
 * background pictures the looks paint. Pictures are written to temporary folders and then compared
 * byte for byte or examined with ImageMagick, and those that need its tools are skipped where it
 * is missing. Several tests lean on one rule: the same look and shape give the same bytes, and a
 * readable file already in the folder is left as it is.
 */
#include "layout/ButtonStyleChoice.h"
#include "layout/MenuTemplate.h"

#include "layout/LayoutError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColorSpace>

#include <filesystem>
#include <thread>

namespace tamber {
namespace {

using namespace test;

// Throws for an unknown id, so a mistyped one ends the test instead of yielding some other look.
// The reference leads into the shared list, which is why callers can hold on to it.
const MenuTemplate& look(const std::string& id) {
    for (const MenuTemplate& t : MenuTemplates::all())
        if (t.id == id) return t;
    throw std::runtime_error("no look " + id);
}

// Looks for both programs at the very paths the tests run, so a copy installed elsewhere counts as
// missing.
bool haveImageMagick() { return std::filesystem::exists("/usr/bin/identify") && std::filesystem::exists("/usr/bin/convert"); }

// Returns ImageMagick's own text for one pixel, such as "srgb(0,113,227)". Turning alpha off keeps
// the answer to three channels, which the expected strings rely on.
std::string pixel(const std::filesystem::path& file, int x, int y) {
    RunResult r = run({"/usr/bin/convert", file.string(), "-alpha", "off", "-format",
                       "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

TEST(Looks, SevenInOrder) {
    std::vector<std::string> ids;
    for (const MenuTemplate& t : MenuTemplates::all()) {
        ids.push_back(t.id);
        EXPECT_EQ(t.layout, ButtonStyleChoice::preview);
        EXPECT_TRUE(t.paint);
    }
    // Comparing the whole list pins the order as well as the ids, so a new or moved look has to be
    // entered here too.
    EXPECT_EQ(ids, (std::vector<std::string>{"midnight", "sunset", "wedding", "party", "documentary", "travel", "clean"}));
    EXPECT_EQ(look("party").highlight, HighlightStyle::dot);
    EXPECT_EQ(look("travel").textFont, "AmericanTypewriter");
    EXPECT_EQ(look("clean").highlightColor, (RGBA{0, 113 / 255.0, 227 / 255.0, 1}));
}

TEST(Looks, ButtonStyleChoiceFromRawText) {
    EXPECT_EQ(ButtonStyleChoice::fromRawValue("preview"), ButtonStyleChoice::preview);
    EXPECT_EQ(ButtonStyleChoice::fromRawValue("text"), ButtonStyleChoice::text);
    EXPECT_EQ(ButtonStyleChoice::fromRawValue("none"), ButtonStyleChoice::none);
    // Matching is exact: a capital letter or an empty text gives no value rather than a default
    // choice.
    EXPECT_FALSE(ButtonStyleChoice::fromRawValue("Preview"));
    EXPECT_FALSE(ButtonStyleChoice::fromRawValue(""));
    EXPECT_EQ(ButtonStyleChoice(ButtonStyleChoice::text).label(), "Text file names");
    EXPECT_EQ(ButtonStyleChoice::allCases().size(), 3u);
}

TEST(Looks, SeededSequencesStartAsBefore) {
    struct Case {
        std::uint64_t seed;
        double draws[4];
    } cases[] = {
        {MenuTemplates::midnightSeed, {0.758966323554, 0.051965755085, 0.283586575625, 0.744629463242}},
        {MenuTemplates::partySeed, {0.147970705655, 0.309261180679, 0.671165577340, 0.083722754411}},
    };
    for (const Case& c : cases) {
        SeededSequence sequence(c.seed);
        // The four draws come from one sequence in turn, so their order in the table matters.
        for (double expected : c.draws) EXPECT_NEAR(sequence.next(), expected, 1e-12);
    }
    // The seeds are 7 and 11 times 2^64 over the golden ratio.
    EXPECT_EQ(MenuTemplates::midnightSeed, 7ull * 0x9E3779B97F4A7C15ull);
    // Eleven times the constant is about 6.8 × 2^64, so the product wraps and keeps its low 64
    // bits. That is well defined because the operands are unsigned.
    EXPECT_EQ(MenuTemplates::partySeed, 11ull * 0x9E3779B97F4A7C15ull);
}

TEST(Looks, BackgroundFilesAreNamedSizedAndOpaque) {
    if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    struct Case {
        const char* id;
        bool wide;
        const char* file;
        const char* size;
    } cases[] = {
        {"midnight", true, "Template Midnight 16x9.png", "1920 1080 true"},
        {"travel", false, "Template Travel 4x3.png", "1440 1080 true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The test does not create "Assets" itself, so backgroundFile has to cope with a folder
        // that is not there yet.
        auto file = look(c.id).backgroundFile(c.wide, dir / "Assets");
        EXPECT_EQ(file, dir / "Assets" / c.file);
        // pngcheck is an extra check on the file's structure; without it the size and opacity are
        // still tested.
        if (haveTool("pngcheck")) {
            EXPECT_EQ(run({"pngcheck", file.string()}).status, 0);
        }
        RunResult r = run({"/usr/bin/identify", "-format", "%w %h %[opaque]", file.string()});
        EXPECT_EQ(r.out, c.size) << r.err;
    }
}

TEST(Looks, PaintedPixels) {
    if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    struct Case {
        const char* id;
        bool wide;
        int x, y;
        const char* colour;
    } cases[] = {
        {"clean", true, 960, 5, "srgb(0,113,227)"},
        {"documentary", true, 202, 89, "srgb(255,204,0)"},
        {"midnight", true, 1860, 59, "srgb(238,243,255)"},
        {"wedding", false, 50, 60, "srgb(176,138,62)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto file = look(c.id).backgroundFile(c.wide, dir.path());
        // The colours are compared as text, so being off by one in a single channel fails.
        EXPECT_EQ(pixel(file, c.x, c.y), c.colour);
    }
}

TEST(Looks, EveryLookPaintsTheSamePictureTwice) {
    // Two folders are needed: in a single one the second call would find the first picture and
    // keep it, and the file would be compared with itself.
    TempDir one, two;
    for (const MenuTemplate& t : MenuTemplates::all()) {
        SCOPED_TRACE(t.name);
        for (bool wide : {true, false}) {
            auto a = t.backgroundFile(wide, one.path());
            auto b = t.backgroundFile(wide, two.path());
            EXPECT_EQ(readFile(a), readFile(b));
        }
    }
}

TEST(Looks, PaintingOnWorkerThreadsGivesTheSamePicture) {
    const MenuTemplate& party = look("party");
    QImage here = party.background(true);
    QImage there[2];
    // Each thread writes its own slot of `there`, and the slots are read only after both joins, so
    // no lock is needed. The two looks are painted at the same time to bring out state shared
    // between painters.
    std::thread a([&] { there[0] = party.background(true); });
    std::thread b([&] { there[1] = look("midnight").background(false); });
    a.join();
    b.join();
    EXPECT_EQ(there[0], here);
    EXPECT_EQ(there[1], look("midnight").background(false));
    EXPECT_EQ(here.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(here.colorSpace() == QColorSpace(QColorSpace::SRgb));
}

TEST(Looks, AnExistingPictureIsKeptAndABrokenOneRepainted) {
    TempDir dir;
    const MenuTemplate& clean = look("clean");
    auto path = dir / clean.backgroundFileName(true);
    // Somebody's picture under that name is used as it is.
    QImage small(8, 8, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(QString::fromStdString(path.string()), "PNG"));
    std::string before = readFile(path);
    EXPECT_EQ(clean.backgroundFile(true, dir.path()), path);
    EXPECT_EQ(readFile(path), before);

    // A picture cut short is painted again.
    std::filesystem::remove(path);
    clean.backgroundFile(true, dir.path());
    std::string whole = readFile(path);
    writeFile(path, whole.substr(0, whole.size() / 2));
    clean.backgroundFile(true, dir.path());
    // Equal bytes can be asked for here only because painting is repeatable.
    EXPECT_EQ(readFile(path), whole);
}

TEST(Looks, UnwritableFolderThrows) {
    TempDir dir;
    // A regular file stands where a parent folder is needed. This fails for every user, whereas a
    // folder without write permission would not stop root.
    writeFile(dir / "file", "x");
    EXPECT_THROW(look("clean").backgroundFile(true, dir / "file" / "inside"), std::filesystem::filesystem_error);
}

} // namespace
} // namespace tamber
