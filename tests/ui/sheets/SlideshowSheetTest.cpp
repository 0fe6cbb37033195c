// The New Slideshow sheet and the slide thumbnails it lists.
#include "ui/sheets/SlideshowImportSheet.h"

#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "editor/MediaCommands.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/widgets/SlideThumb.h"
#include "ui/widgets/SliderRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using uitest::waitUntil;

// Writes a solid-colour PNG and hands its path back, so a call can sit inside push_back or an
// initialiser. A failed save is only an EXPECT, so the test runs on and the path is returned all
// the same.
fs::path picture(const fs::path& file, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
    return file;
}

class SlideshowSheetTest : public uitest::EditorTest {
protected:
    // Makes n small pictures named p0.png, p1.png and so on, each with its own red value of 40 *
    // i. Keep n at 7 or less: i = 6 gives 240, but i = 7 gives 280, which is out of range for a
    // QColor.
    std::vector<fs::path> pictures(int n) {
        std::vector<fs::path> made;
        for (int i = 0; i < n; ++i)
            made.push_back(picture(dir / ("p" + std::to_string(i) + ".png"), {64, 48}, QColor(40 * i, 90, 200)));
        return made;
    }
    // Sets the window flag by hand, because the sheet is built here directly and not by the main
    // window. Tests read the same flag afterwards to learn whether the sheet asked to be closed.
    // The caller owns the sheet.
    std::unique_ptr<ui::SlideshowImportSheet> open() {
        model->window().setShowSlideshowImport(true);
        auto sheet = std::make_unique<ui::SlideshowImportSheet>(*model);
        uitest::showWindow(sheet.get());
        return sheet;
    }
    // Saves first, so the filter reads the model's present state from the project file. With -r jq
    // prints strings without quotes, and the trailing newlines are cut, so the result compares
    // directly with plain text.
    std::string jq(const std::string& filter) {
        model->saveNow();
        auto r = test::run({"jq", "-r", filter, model->projectFile()->string()});
        EXPECT_EQ(r.status, 0) << r.err;
        while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
        return r.out;
    }
};

TEST_F(SlideshowSheetTest, ReturnMakesTheSlideshowAsShown) {
    create("Shows");
    const auto made = pictures(3);
    model->media().createSlideshow("A", {made[0]}, 5, Transition::crossfade, false, SlideFit::fill);
    model->media().createSlideshow("B", {made[1]}, 5, Transition::crossfade, false, SlideFit::fill);
    // The sheet takes its pictures from the pending slides, so they have to be set before open().
    // The two slideshows made above are there to push the suggested name on to "Slideshow 3".
    model->window().setPendingSlides(made);
    auto sheet = open();
    EXPECT_EQ(uitest::control<QLineEdit>(sheet.get(), "Name", QAccessible::EditableText)->text(), "Slideshow 3");
    EXPECT_TRUE(uitest::shows(sheet.get(), "3 pictures, in this order:", QAccessible::StaticText));
    EXPECT_EQ(sheet->findChildren<ui::SlideThumb*>().size(), 3);

    // The slider: half-second steps from 1.0 s to 20.0 s.
    ui::NavySlider* slider = uitest::control<ui::NavySlider>(sheet.get(), "Each slide", QAccessible::Slider);
    slider->setFraction(0);
    EXPECT_TRUE(uitest::shows(sheet.get(), "1.0 s", QAccessible::StaticText));
    slider->setFraction(1);
    EXPECT_TRUE(uitest::shows(sheet.get(), "20.0 s", QAccessible::StaticText));
    // Any length on a half-second step gives a whole number when doubled: 6.5 becomes 13 and comes
    // back as 6.5, while 6.7 becomes 13.4, rounds to 13 and comes back as 6.5, which fails.
    slider->setFraction(0.3);
    const double snapped = sheet->length();
    EXPECT_DOUBLE_EQ(std::round(snapped * 2) / 2, snapped);
    slider->setFocus();
    // Starts the key press from a known value, so one Right has to add exactly one step of 0.5.
    slider->setValue(snapped);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(sheet->length(), snapped + 0.5);
    EXPECT_TRUE(uitest::shows(sheet.get(), QString::number(snapped + 0.5, 'f', 1) + " s", QAccessible::StaticText));

    // Picks by position, so it depends on the order of the transitions in the menu. The check for
    // "wipe" in the saved file fails if that order changes.
    uitest::control<ui::NavyMenu>(sheet.get(), "Transition", QAccessible::ComboBox)->menu()->actions()[3]->trigger(); // Wipe
    EXPECT_TRUE(uitest::auditAccessibility(sheet.get()).isEmpty())
        << uitest::auditAccessibility(sheet.get()).join("\n").toStdString();
    // The thumbnails load in the background, and the wait lets them arrive before the screenshot.
    // Its result is not checked, so a timeout here does not fail the test by itself.
    waitUntil([&] {
        for (auto* t : sheet->findChildren<ui::SlideThumb*>())
            if (t->picture().isNull()) return false;
        return true;
    });
    uitest::saveShot(sheet.get(), "new-slideshow-sheet");

    QTest::keyClick(uitest::control<QLineEdit>(sheet.get(), "Name", QAccessible::EditableText), Qt::Key_Return);
    EXPECT_FALSE(model->window().showSlideshowImport());
    EXPECT_TRUE(model->window().pendingSlides().empty());
    // Two slideshows made by the test plus the one from the sheet. The checks below read
    // .media[-1], so they rely on the new one being last.
    ASSERT_EQ(model->openProject()->media.size(), 3u);
    EXPECT_EQ(jq(".media[-1].name"), "Slideshow 3");
    // Compared as a number, since the text form of a length is not fixed. Exact equality holds
    // because multiples of 0.5 have an exact binary form.
    EXPECT_EQ(std::stod(jq(".media[-1].slideshow.slideLength")), snapped + 0.5);
    EXPECT_EQ(jq(".media[-1].slideshow.transition"), "wipe");
    EXPECT_EQ(jq(".media[-1].slideshow.slides | length"), "3");
}

// Escape has to clear the pending slides as well as the flag. The second half of the test depends
// on it: nothing is set again before the next open(), and that sheet must list 0 pictures.
TEST_F(SlideshowSheetTest, EscapeAddsNothingAndNoPicturesCannotCreate) {
    create("Empty");
    model->window().setPendingSlides(pictures(2));
    auto sheet = open();
    QTest::keyClick(uitest::control<QLineEdit>(sheet.get(), "Name", QAccessible::EditableText), Qt::Key_Escape);
    EXPECT_FALSE(model->window().showSlideshowImport());
    EXPECT_TRUE(model->window().pendingSlides().empty());
    EXPECT_TRUE(model->openProject()->media.empty());

    // open() runs before the assignment, so the new sheet is built while the old one still exists,
    // and the old one is destroyed after that.
    sheet = open();
    EXPECT_TRUE(uitest::shows(sheet.get(), "0 pictures, in this order:", QAccessible::StaticText));
    EXPECT_FALSE(uitest::control<QPushButton>(sheet.get(), "Create Slideshow", QAccessible::Button)->isEnabled());
    // Return must not get round the disabled button: the flag stays set, so the sheet is still
    // open, and no media is added.
    QTest::keyClick(uitest::control<QLineEdit>(sheet.get(), "Name", QAccessible::EditableText), Qt::Key_Return);
    EXPECT_TRUE(model->window().showSlideshowImport());
    EXPECT_TRUE(model->openProject()->media.empty());
}

TEST(SlideThumb, FillsItsBoxFromASmallPicture) {
    test::TempDir dir;
    // A wide picture, green in the middle, red at its far left and right: filling an 80 × 50
    // box crops the sides, so no red and no black bar reaches the probed edges.
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(QColor(0, 200, 0));
    for (int y = 0; y < 3000; ++y)
        for (int x : {0, 1, 2, 3997, 3998, 3999}) big.setPixelColor(x, y, Qt::red);
    ASSERT_TRUE(big.save(QString::fromStdString((dir / "big.png").string())));
    // Declared before the thumbnail that refers to it, so it is destroyed after it.
    EditorPools pools;
    ui::SlideThumb thumb(pools, dir / "big.png");
    thumb.setFixedSize(80, 50);
    uitest::showWindow(&thumb);
    ASSERT_TRUE(waitUntil([&] { return !thumb.picture().isNull(); }));
    // The file is 4000 × 3000, so this shows that the thumbnail keeps a reduced picture and not
    // the full one.
    EXPECT_LE(std::max(thumb.picture().width(), thumb.picture().height()), 120);
    // These probes tell filling from fitting. Fitted whole, the picture would be about 67 × 50 and
    // leave bars at x = 1 and x = 78. Filling scales it by 80 / 4000 = 0.02 to 80 × 60, which
    // covers the whole box.
    uitest::expectProbes(&thumb, {{"left edge", &thumb, {1, 25}, QColor(0, 200, 0)},
                                  {"right edge", &thumb, {78, 25}, QColor(0, 200, 0)},
                                  {"top edge", &thumb, {40, 1}, QColor(0, 200, 0)},
                                  {"bottom edge", &thumb, {40, 48}, QColor(0, 200, 0)}},
                         12);
}

TEST(SlideThumb, ANewFileDropsTheOldLoadAndBadPicturesStayBlack) {
    test::TempDir dir;
    // The first file is far larger than the second, so its load tends to finish last, which is the
    // order in which a stale result could replace the right one.
    const fs::path blue = picture(dir / "blue.png", {3000, 2000}, Qt::blue);
    const fs::path yellow = picture(dir / "yellow.png", {30, 20}, Qt::yellow);
    test::writeFile(dir / "broken.png", "not a picture");
    EditorPools pools;
    // Which load finishes first can differ from run to run, so the race is tried several times.
    for (int round = 0; round < 5; ++round) {
        ui::SlideThumb thumb(pools, blue);
        thumb.setFixedSize(80, 50);
        thumb.setFile(yellow);
        std::vector<QRgb> seen;
        // Notes the colour at each signal, so a blue picture that showed only briefly is caught
        // even if yellow replaced it.
        QObject::connect(&thumb, &ui::SlideThumb::loaded, [&] { seen.push_back(thumb.picture().pixel(0, 0)); });
        // First lets the pool finish its work, then turns the event loop so that finished loads
        // are handed over. The extra turns give a late blue one its chance to arrive.
        pools.waitForAll();
        waitUntil([&] { return !thumb.picture().isNull(); });
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        // Without this the loop below would pass on an empty list.
        ASSERT_FALSE(seen.empty());
        for (QRgb colour : seen) EXPECT_EQ(QColor(colour), QColor(Qt::yellow));
    }
    ui::SlideThumb broken(pools, dir / "broken.png");
    // Heard from the start: showing the window turns the event loop, which may hand the load over.
    QSignalSpy loaded(&broken, &ui::SlideThumb::loaded);
    broken.setFixedSize(80, 50);
    uitest::showWindow(&broken);
    // Waits for the signal and not for a picture: a file that cannot be read still reports loaded,
    // but its picture stays null.
    ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
    EXPECT_TRUE(broken.picture().isNull());
    uitest::expectProbes(&broken, {{"centre", &broken, {40, 25}, Qt::black}});
}

} // namespace
} // namespace tamber
