// The label and cover PDF, judged by poppler's pdfinfo, pdftoppm and pdftotext and by qpdf.
#include "render/DiscArt.h"

#include "model/AtomicWrite.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::run;

using test::ScopedEnv;

// Thirty titles are more than the 24 the back cover lists, so the cut-off can be tested. The first
// two durations, 5400 and 270 seconds, should print as 1:30:00 and 4:30.
Project holiday(DiscFormat format) {
    Project p = Project::newProject("Holiday", format, TVStandard::pal, false);
    std::vector<MediaItem> media;
    for (int i = 1; i <= 30; ++i) {
        MediaItem item;
        // The padding keeps names distinct in text searches: "Title 1" would also be found inside
        // "Title 10".
        item.name = "Title " + std::string(i < 10 ? "0" : "") + std::to_string(i);
        item.info.duration = i == 1 ? 5400 : i == 2 ? 270 : 60;
        media.push_back(item);
    }
    p.media = media;
    return p;
}

// Page n's size in points, as pdfinfo reads it.
std::pair<double, double> pageSize(const fs::path& pdf, int page) {
    // Asking for a page range makes pdfinfo print a numbered size line for each page. The result
    // needs a name because the regex match below points into its text.
    const auto info = run({"pdfinfo", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string()});
    std::smatch m;
    const std::regex size("Page +" + std::to_string(page) + " size: +([0-9.]+) x ([0-9.]+) pts");
    // A missing page or a failed tool gives a zero size, which fails the callers' size checks.
    if (!std::regex_search(info.out, m, size)) return {0, 0};
    return {std::stod(m[1]), std::stod(m[2])};
}

QImage pageImage(const fs::path& pdf, int page, const fs::path& folder) {
    const fs::path stem = folder / ("page" + std::to_string(page));
    // At 72 dpi one pixel is one point, so page positions in points serve directly as pixel
    // positions. With -singlefile the output is the stem plus .png, without a page number.
    run({"pdftoppm", "-r", "72", "-png", "-singlefile", "-f", std::to_string(page), "-l", std::to_string(page),
         pdf.string(), stem.string()});
    // A failed conversion leaves no file and so a null image, which callers must check before
    // reading pixels.
    return QImage(QString::fromStdString(stem.string() + ".png"));
}

// Compares channel by channel with a small tolerance for rasterising, and prints the position so
// that a failing spot can be found on the page.
void expectColour(const QImage& image, QPointF at, QColor want, int tolerance = 4) {
    const QColor got = image.pixelColor(at.toPoint());
    EXPECT_NEAR(got.red(), want.red(), tolerance) << at.x() << "," << at.y();
    EXPECT_NEAR(got.green(), want.green(), tolerance) << at.x() << "," << at.y();
    EXPECT_NEAR(got.blue(), want.blue(), tolerance) << at.x() << "," << at.y();
}

class DiscArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body. The tool qpdf is not required here, and the
        // test that uses it checks for it separately.
        if (!test::haveTool("pdfinfo") || !test::haveTool("pdftoppm") || !test::haveTool("pdftotext"))
            GTEST_SKIP() << "poppler-utils is not installed";
    }
    test::TempDir dir;
};

TEST_F(DiscArtTest, DVDOnA4) {
    // Must be set before the PDF is made, and it is restored when the test ends, so the paper
    // choice doesn't leak into other tests.
    ScopedEnv paper("PAPERSIZE", "a4");
    const fs::path pdf = dir / "Holiday Label and Cover.pdf";
    DiscArt::pdf(holiday(DiscFormat::dvd), pdf);

    const auto info = run({"pdfinfo", pdf.string()});
    EXPECT_TRUE(std::regex_search(info.out, std::regex("\nPages: +2\n"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Title: +Holiday — label and cover\n"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("\nCreator: +Tamber\n"))) << info.out;
    const auto [w1, h1] = pageSize(pdf, 1);
    const auto [w2, h2] = pageSize(pdf, 2);
    // The label page is upright and the cover page lies on its side, since a 273 mm cover can't
    // fit across A4's 210 mm but does fit its 297 mm.
    EXPECT_NEAR(w1, 595, 1);
    EXPECT_NEAR(h1, 842, 1);
    EXPECT_NEAR(w2, 842, 1);
    EXPECT_NEAR(h2, 595, 1);
    if (test::haveTool("qpdf")) EXPECT_EQ(run({"qpdf", "--check", pdf.string()}).status, 0);

    // Points per millimetre. Artwork sizes are in millimetres, page sizes and image positions in
    // points.
    const double mm = 72 / 25.4;
    const QImage label = pageImage(pdf, 1, dir.path());
    ASSERT_FALSE(label.isNull());
    const QPointF c(w1 / 2, h1 / 2);
    expectColour(label, c, Qt::white);                                            // the hole
    // The printed ring runs from radius 20.5 to 58.5 mm, so 39.5 mm from the centre is midway
    // through it. Sampling both sides also shows that the ring is centred on the page.
    expectColour(label, c - QPointF((58.5 + 20.5) / 2 * mm, 0), QColor(13, 20, 51));  // the ring, left of the hole
    expectColour(label, c + QPointF((58.5 + 20.5) / 2 * mm, 0), QColor(13, 20, 51));
    expectColour(label, QPointF(10, 10), Qt::white);  // outside the ring

    const QImage cover = pageImage(pdf, 2, dir.path());
    ASSERT_FALSE(cover.isNull());
    // The cover is centred on the page and measures 273 × 183 mm: back 129.5, spine 14, front
    // 129.5. The middle of the spine is thus 136.5 mm from the left edge, and the front begins at
    // 143.5 mm.
    const double left = w2 / 2 - 273 * mm / 2, top = h2 / 2 - 183 * mm / 2;
    expectColour(cover, QPointF(left + (129.5 + 7) * mm, top + 10), QColor(20, 20, 20));  // the spine's top
    expectColour(cover, QPointF(left + (129.5 + 14 + 60) * mm, top + 170 * mm), QColor(13, 20, 51));  // the front

    const std::string text = run({"pdftotext", "-layout", pdf.string(), "-"}).out;
    for (int i = 1; i <= 30; ++i) {
        const std::string title = "Title " + std::string(i < 10 ? "0" : "") + std::to_string(i);
        // One check for both directions: titles 1 to 24 must appear and 25 to 30 must not.
        EXPECT_EQ(text.find(title) != std::string::npos, i <= 24) << title;
    }
    EXPECT_NE(text.find("1:30:00"), std::string::npos);
    EXPECT_NE(text.find("4:30"), std::string::npos);
    EXPECT_NE(text.find("SD DVD · 576i · PAL (25 fps) · "), std::string::npos) << text;
    EXPECT_NE(text.find("Cut along the grey line. Print at 100% (no scaling)."), std::string::npos);
    EXPECT_NE(text.find("Cut along the grey line and fold at the spine lines."), std::string::npos);
}

TEST_F(DiscArtTest, PaperFollowsPapersize) {
    ScopedEnv paper("PAPERSIZE", "letter");
    const fs::path pdf = dir / "label.pdf";
    DiscArt::pdf(holiday(DiscFormat::bluray), pdf);
    const auto [w, h] = pageSize(pdf, 1);
    EXPECT_NEAR(w, 612, 1);
    EXPECT_NEAR(h, 792, 1);
    const auto [w2, h2] = pageSize(pdf, 2);
    EXPECT_NEAR(w2, 792, 1);  // 275 mm is wider than letter
    EXPECT_NEAR(h2, 612, 1);
}

TEST_F(DiscArtTest, VideoCDCoverIsAFrontAlone) {
    ScopedEnv paper("PAPERSIZE", "a4");
    const fs::path pdf = dir / "vcd.pdf";
    DiscArt::pdf(holiday(DiscFormat::vcd), pdf);
    // Without a back and spine the cover fits upright A4, so the page is not turned as it is for a
    // DVD.
    const auto [w2, h2] = pageSize(pdf, 2);
    EXPECT_NEAR(w2, 595, 1);
    EXPECT_NEAR(h2, 842, 1);
    const std::string text = run({"pdftotext", pdf.string(), "-"}).out;
    // Titles are listed on the back, so a cover with a front alone must show none of them.
    EXPECT_EQ(text.find("Title 01"), std::string::npos);
    EXPECT_NE(text.find("Video CD"), std::string::npos);
}

TEST_F(DiscArtTest, AnUnwritablePlaceGivesOneSentence) {
    try {
        // The parent folder doesn't exist, so writing must fail. The message gives the file name
        // without its folder.
        DiscArt::pdf(holiday(DiscFormat::dvd), dir / "no folder" / "Holiday Label and Cover.pdf");
        FAIL() << "no error";
    } catch (const WriteError& error) {
        EXPECT_STREQ(error.what(), "The label could not be written to Holiday Label and Cover.pdf.");
    }
}

TEST(DiscArtPaper, NamesAndTheLocale) {
    // Names match in either case and with a trailing newline, as when a name is read from a text
    // file.
    EXPECT_EQ(DiscArt::namedPaper("A4\n")->id(), QPageSize::A4);
    EXPECT_EQ(DiscArt::namedPaper("letter")->id(), QPageSize::Letter);
    EXPECT_FALSE(DiscArt::namedPaper("napkin"));
    // PAPERSIZE has to be absent for the locale to be consulted.
    ScopedEnv none("PAPERSIZE", std::nullopt);
    ScopedEnv paper("LC_PAPER", "de_DE.UTF-8");
    // A system paper file could decide the size instead of the locale, so the result is checked
    // just on machines without one.
    if (!fs::exists("/etc/papersize")) EXPECT_EQ(DiscArt::paperSize().id(), QPageSize::A4);
}

TEST(DiscArtText, BackListsTwentyFourTitles) {
    const std::string back = DiscArt::backText(holiday(DiscFormat::dvd));
    // The name and duration are separated by four spaces, and hours appear only when there are
    // any.
    EXPECT_NE(back.find("Title 01    1:30:00\nTitle 02    4:30\n"), std::string::npos);
    EXPECT_NE(back.find("Title 24"), std::string::npos);
    EXPECT_EQ(back.find("Title 25"), std::string::npos);
    EXPECT_TRUE(back.starts_with("Holiday\n\n"));
}

} // namespace
} // namespace tamber

namespace tamber {
namespace {

// The words' shadow is the words blurred where they stand: every pixel it darkens lies within
// the blur radius (3 points, and a pixel of rounding) of the white words themselves.
TEST_F(DiscArtTest, TheShadowLiesAroundTheWordsAtTheirOwnSize) {
    ScopedEnv paper("PAPERSIZE", "a4");
    const fs::path pdf = dir / "label.pdf";
    Project project = holiday(DiscFormat::dvd);
    project.name = "Summer Holiday Wide Title";
    DiscArt::pdf(project, pdf);
    const fs::path stem = dir / "label";
    // Two pixels per point, rendered at 144 dpi, so that a blur of a few points spans enough
    // pixels to measure.
    const int pixelsPerPoint = 2;
    ASSERT_EQ(run({"pdftoppm", "-r", std::to_string(72 * pixelsPerPoint), "-png", "-singlefile", "-f", "1", "-l", "1",
                   pdf.string(), stem.string()})
                  .status,
              0);
    const QImage page(QString::fromStdString(stem.string() + ".png"));
    ASSERT_FALSE(page.isNull());

    const double mm = 72.0 / 25.4 * pixelsPerPoint;
    const QPointF c(page.width() / 2.0, page.height() / 2.0);
    // Keeps three points clear of both ring edges, where blending with the white paper would give
    // colours that pass for letters or shadow.
    const double margin = 3 * pixelsPerPoint;
    auto inRing = [&](int x, int y) {
        const double d = std::hypot(x - c.x(), y - c.y());
        return d > 20.5 * mm + margin && d < 58.5 * mm - margin;
    };
    std::vector<QPoint> glyphs, shadows;
    const int groundBlue = 51;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!inRing(x, y)) continue;
            const QColor colour = page.pixelColor(x, y);
            // Sorts pixels by colour: bright in every channel is a letter, and blue below 45
            // against the ground's 51 is shadow. Everything between, such as plain ground and the
            // dimmer letter edges, is ignored.
            if (std::min({colour.red(), colour.green(), colour.blue()}) > 160) glyphs.push_back({x, y});
            else if (colour.blue() < groundBlue - 6) shadows.push_back({x, y});
        }
    ASSERT_GT(glyphs.size(), 200u);
    // Without this guard, a page with no shadow at all would pass, since no shadow pixel could
    // then be too far away.
    ASSERT_GT(shadows.size(), 200u) << "no shadow";
    // Three points of blur and half a point of slack, plus one pixel: 3.5 × 2 + 1 = 8 pixels.
    const double reach = (3 + 0.5) * pixelsPerPoint + 1;
    int far = 0;
    for (const QPoint& s : shadows) {
        bool near = false;
        // Looks for one letter pixel within reach. The two cheap axis tests come first, so the
        // exact distance is computed for few pairs, and the search stops at the first hit.
        for (const QPoint& g : glyphs)
            if (std::abs(g.x() - s.x()) <= reach && std::abs(g.y() - s.y()) <= reach &&
                std::hypot(g.x() - s.x(), g.y() - s.y()) <= reach) {
                near = true;
                break;
            }
        if (!near) ++far;
    }
    // A shadow drawn at another size or place than the words would leave dark pixels beyond the
    // reach of any letter.
    EXPECT_EQ(far, 0) << "of " << shadows.size() << " shadow pixels";
}

} // namespace
} // namespace tamber
