/*
 * Runs the media inspector against a real project model and checks both sides of it: what its
 * widgets show and what its controls write back. A test puts a media item into the project, builds
 * a MediaInspector on the shared model with that item's id, acts on its controls, then reads
 * project() and the widgets again. Edits made through put also reach an inspector that is already
 * open, so tests use it to change the disc or the item underneath one. Answers and file choices
 * for prompts are queued on prompter before the click that needs them. Tests that aim at a place
 * inside a slide row lay the inspector out first, since the rows are painted parts of one list
 * rather than widgets.
 */
#include "ui/details/MediaDetails.h"

#include "ui/bench/Controls.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/StallWatch.h"
#include "ui/details/BoundValues.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/details/DetailsBench.h"
#include "ui/details/HDPictureSection.h"
#include "ui/details/QualityNote.h"
#include "ui/details/TitleSetSection.h"
#include "ui/theme/ClosableSection.h"
#include "ui/details/SlideList.h"
#include "ui/details/SlideListModel.h"
#include "ui/details/SlideRowDelegate.h"
#include "ui/details/SlideshowSettings.h"
#include "ui/details/TracksSection.h"
#include "ui/theme/InfoRow.h"
#include "ui/widgets/SliderRow.h"

#include "editor/MediaLookups.h"
#include "editor/PictureLoads.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <cmath>

namespace tamber::ui {
namespace {

using uitest::DetailsTest;

// Supplies videos known only by their facts. The default path leads to no file, so what these
// tests read comes from the MediaInfo handed in, except where a test passes the path of a real
// clip.
class MediaDetails : public DetailsTest {
protected:
    UUID addVideo(MediaInfo info, const std::string& path = "/nowhere/Walk.mov") {
        MediaItem item;
        item.name = "Walk";
        item.path = path;
        item.info = info;
        // The id is read before the item is copied into the project; it is what ties the inspector
        // to that copy afterwards.
        const UUID id = item.id;
        put([&](Project& p) { p.media.push_back(item); });
        return id;
    }
    // Facts picked so that the derived texts can be told apart: 24000/1001 is 23.976, shown as
    // 23.98, and 3723.5 s is 1 h 2 min 3.5 s, whose half second shows up in the frames field of a
    // timecode. Tests change single fields of the returned copy.
    static MediaInfo hd() {
        MediaInfo info;
        info.codec = "H.264 High";
        info.width = 1920;
        info.height = 1080;
        info.fps = 24000.0 / 1001;
        info.duration = 3723.5;
        info.audio = "AAC stereo";
        info.fileSize = 1'234'567'890;
        return info;
    }
};

// The notes compare the file with the disc, not with fixed limits. On the PAL DVD the video needs
// both a new rate and a smaller picture. After the switch to PAL Blu-ray 1920 × 1080 fits, so only
// the rate note stays.
TEST_F(MediaDetails, FactsAndNotesOfAVideo) {
    const UUID id = addVideo(hd());
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    const QString rateNote = "This is 23.98 fps; the disc is PAL 25.00 fps, so its frame rate is converted.";
    const QString scaleNote = "Scaled down to 720 × 576 for the disc.";
    EXPECT_TRUE(uitest::shows(&inspector, rateNote, QAccessible::StaticText));
    EXPECT_TRUE(uitest::shows(&inspector, scaleNote, QAccessible::StaticText));
    // Byte counts in decimal units.
    EXPECT_TRUE(inspector.infoRow("File size")->value()->text().contains("GB"))
        << inspector.infoRow("File size")->value()->text().toStdString();
    put([](Project& p) { p.convert(DiscFormat::bluray, TVStandard::pal, false); });
    EXPECT_TRUE(uitest::shows(&inspector, rateNote, QAccessible::StaticText));
    // The pattern rules out a scaling note to any size, where comparing with the old sentence
    // would miss one that merely names other numbers.
    EXPECT_FALSE(uitest::shows(&inspector, QRegularExpression("^Scaled "), QAccessible::StaticText));
}

// The last field of the timecode is the fraction of a second times the frame rate, cut to whole
// frames: 0.5 × 25 = 12.5 gives 12. A rate of zero or NaN has no frames to count, so that field
// must read 00 while hours, minutes and seconds stay right.
TEST_F(MediaDetails, DurationRowSurvivesRatesThatAreNoNumber) {
    MediaInfo info = hd();
    info.fps = 25;
    const UUID id = addVideo(info);
    MediaInspector inspector(*model, id);
    EXPECT_EQ(inspector.infoRow("Duration")->value()->text(), "01:02:03:12");
    for (double rate : {0.0, std::nan("")}) {
        // The rate changes under the open inspector, so this also covers the row's refresh, not
        // just its first text.
        put([&](Project& p) { p.media[0].info.fps = rate; });
        EXPECT_EQ(inspector.infoRow("Duration")->value()->text(), "01:02:03:00") << rate;
    }
}

// Only the folder exists here; Walk.mov is never written. The folder must therefore be taken from
// the path, and the expected value is the directory itself, not the file.
TEST_F(MediaDetails, ShowInFolderOpensTheFolderWhenNoFileManagerAnswers) {
    // No file manager answers on the test's session bus (or there is none): the folder opens.
    const UUID id = addVideo(hd(), (dir / "Walk.mov").string());
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    auto* button = uitest::one<QAbstractButton>(&inspector, "Show in Folder");
    ASSERT_TRUE(button);
    button->click();
    // The folder opens only once the attempt to reach a file manager has failed, which may come
    // well after the click, hence the wait of up to ten seconds.
    ASSERT_TRUE(uitest::waitUntil([&] { return !prompter.opened.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(prompter.opened.front(), dir.path());
}

// An empty audio text is what marks a file as silent. The Sound row then says so, and the volume
// control is absent altogether rather than disabled.
TEST_F(MediaDetails, SilentFileHasNoVolume) {
    MediaInfo info = hd();
    info.audio.clear();
    const UUID id = addVideo(info);
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    EXPECT_EQ(inspector.infoRow("Sound")->value()->text(), "None (silence is added)");
    EXPECT_TRUE(uitest::named(&inspector, "Volume").empty());
}

TEST_F(MediaDetails, FirstPlayAsksAndDecliningChangesNothing) {
    const UUID id = addVideo(hd());
    const UUID other = addVideo(hd(), "/nowhere/Other.mov");
    // Another video must hold First Play already, since the question is about taking it away from
    // that one.
    put([&](Project& p) { p.firstPlay = PlayTarget::media(other); });
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    // A full copy of the project, so the comparison after declining catches a change anywhere in
    // it and not just in firstPlay.
    const Project before = project();
    auto* firstPlay = uitest::control<QCheckBox>(&inspector, "First Play (plays when the disc goes in)", QAccessible::CheckBox);
    prompter.answers = {1};  // "Keep …"
    firstPlay->click();
    EXPECT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(project(), before);
    // The click has already ticked the box by the time the answer comes, so declining has to set
    // it back to what the project holds.
    EXPECT_FALSE(firstPlay->isChecked());
    prompter.answers = {0};
    firstPlay->click();
    EXPECT_EQ(project().firstPlay, PlayTarget::media(id));
    EXPECT_TRUE(firstPlay->isChecked());
    // Unticking leaves no video as First Play, and the target becomes the first menu, not the
    // video that had it before.
    firstPlay->click();
    EXPECT_EQ(project().firstPlay, PlayTarget::firstMenu());
}

// Three markers at 60, 120 and 180 s; the middle one is removed. Part 3 moves up to row index 1
// and is expected to be called number 3, so the spoken number is not the row index plus one: it
// runs one ahead of the row's place in the list.
TEST_F(MediaDetails, ChaptersRenumberAfterARemoval) {
    const UUID id = addVideo(hd());
    put([](Project& p) {
        for (int k = 0; k < 3; ++k) {
            Chapter c;
            c.time = 60.0 * (k + 1);
            c.name = "Part " + std::to_string(k + 1);
            p.media[0].chapters.push_back(c);
        }
    });
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    ASSERT_EQ(inspector.chapterRows()->count(), 3);
    auto removes = uitest::named<QToolButton>(inspector.chapterRows()->row(1), "Remove this chapter marker");
    ASSERT_EQ(removes.size(), 1u);
    removes.front()->click();
    ASSERT_EQ(inspector.chapterRows()->count(), 2);
    EXPECT_EQ(inspector.chapterRows()->row(1)->accessibleName(), "3 Part 3");
    // Only the click counts as an undo step; the put calls that set up the video and its chapters
    // do not.
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(MediaDetails, ThumbnailIsMadeInTheBackgroundAtMost600Pixels) {
    // The thumbnail is read from the file itself, so this test needs a real clip where the others
    // get by with invented facts.
    const auto clip = uitest::lavfiClip(dir.path(), "clip.mp4", 1);
    MediaInfo info = hd();
    info.duration = 1;
    const UUID first = addVideo(info, clip.string());
    MediaInspector inspector(*model, first);
    // The picture is null until the background work delivers it. The inspector is never shown
    // here, so the request cannot depend on the window being visible.
    ASSERT_TRUE(uitest::waitUntil([&] { return !inspector.thumb().isNull(); }));
    EXPECT_LE(std::max(inspector.thumb().width(), inspector.thumb().height()), MediaInspector::thumbnailSide);
}

// Supplies slideshows with real picture files and the means to click inside a slide's row. The
// helpers go from a row index to its rectangle in the list, then to a part of that rectangle, then
// to a mouse click, so a test names a part and never a pixel position.
class Slideshows : public DetailsTest {
protected:
    UUID addSlideshow(int slides) {
        MediaItem item;
        item.name = "Holiday";
        item.kind = MediaKind::slideshow;
        item.slideshow = Slideshow{};
        for (int k = 0; k < slides; ++k) {
            Slide s;
            s.path = (dir / ("slide" + std::to_string(k) + ".png")).string();
            // Real files in one flat colour: thumbnails can be loaded, and a test can recognise
            // the picture by a single pixel of a screenshot.
            QImage picture(400, 300, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            picture.save(QString::fromStdString(s.path));
            item.slideshow->slides.push_back(s);
        }
        // The running time is kept in info as well as being computable from the slides, so it has
        // to be filled in here. The tests below check that the two stay equal after edits.
        item.info.duration = item.slideshow->duration();
        const UUID id = item.id;
        put([&](Project& p) { p.media.push_back(item); });
        return id;
    }
    // Shows the inspector as tall as it asks, as the editor's scrolling column does: a window
    // on the test screen is kept shorter and squeezes the list.
    static void showTall(QWidget* inspector) {
        // Shown first, because the height needed depends on the width the window ends up with.
        uitest::showWindow(inspector);
        // heightForWidth gives -1 for a widget whose height does not depend on its width; the
        // larger of the two values then falls back to the size hint.
        const int height = std::max(inspector->sizeHint().height(), inspector->heightForWidth(inspector->width()));
        inspector->resize(inspector->width(), height);
        QApplication::processEvents();
    }
    // The point of a part of a slide's row in the list's viewport.
    static QPoint at(SlideList* list, int row, SlideRowDelegate::Part part) {
        // visualRect answers in viewport coordinates, which is why clicks go to the viewport and
        // not to the list, whose frame would shift them. The row has to be laid out before this is
        // asked.
        return SlideRowDelegate::partRect(list->visualRect(list->model()->index(row, 0)), part).center();
    }
    // A click on a part of a slide's row, as a user clicks it.
    static void click(SlideList* list, int row, SlideRowDelegate::Part part) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(list, row, part));
    }
    // The length field of a slide, opened with a click on the row's length.
    static QLineEdit* lengthField(SlideList* list, int row) {
        // The field does not exist until the row's length is clicked, so it is looked up
        // afterwards, by the name the model gives that row. Callers check the result for null
        // before typing.
        click(list, row, SlideRowDelegate::Part::length);
        return uitest::one<QLineEdit>(list, SlideListModel::lengthName(row));
    }
    // The running time stored in the saved file, and the one its slideshow gives.
    std::pair<double, double> savedTimes() {
        // Saving at once puts the latest edit in the file before it is read.
        model->saveNow();
        const auto saved = nlohmann::json::parse(test::readFile(*model->projectFile()));
        const Project reread = Project::load(saved.dump());
        const MediaItem& item = reread.media.back();
        // The first number comes from the raw JSON and the second is computed from the reloaded
        // slides. Taking both from the loaded project would not show what was actually written to
        // disk.
        return {saved["media"].back()["info"]["duration"].get<double>(), item.slideshow->duration()};
    }
};

// Each control that can alter the timing is used in turn on the same slideshow, with the file
// checked after each. A control that changed the slides but left info.duration alone would show up
// as a difference, and the label says which one it was.
TEST_F(Slideshows, EveryTimingControlStoresTheRunningTime) {
    const UUID id = addSlideshow(3);
    MediaInspector inspector(*model, id);
    showTall(&inspector);
    SlideshowSettings* s = inspector.slideshow();
    auto check = [&](const char* what) {
        const auto [stored, computed] = savedTimes();
        EXPECT_DOUBLE_EQ(stored, computed) << what;
    };
    s->slideLengthRow()->slider()->setFraction(0.5);
    check("slide length");
    s->transitionLengthRow()->slider()->setFraction(0.9);
    check("transition length");
    s->zoomRow()->slider()->setFraction(0.5);
    check("zoom");
    // The action is triggered directly, with no menu opened, so no nested event loop is involved.
    for (QAction* a : s->transitionPicker()->findChildren<QAction*>())
        if (a->text() == "Cut") a->trigger();
    check("transition");
    QLineEdit* length = lengthField(s->slideList(), 1);
    ASSERT_TRUE(length);
    length->setFocus();
    // Selecting everything makes the typed digits replace the old text instead of being added to
    // it.
    length->selectAll();
    QTest::keyClicks(length, "12");
    QTest::keyClick(length, Qt::Key_Return);
    QApplication::processEvents();  // the list takes what was typed in the turn after Return
    EXPECT_EQ(project().media.back().slideshow->slides[1].duration, 12);
    check("a slide's length");
    // The earlier field closed with Return, so it has to be opened and looked up anew; the old
    // pointer must not be used again.
    length = lengthField(s->slideList(), 1);
    ASSERT_TRUE(length);
    length->selectAll();
    // "nan" can be read as a number by a floating-point parser, yet it must not become a length.
    // The slide keeps the 12 stored before.
    QTest::keyClicks(length, "nan");
    QTest::keyClick(length, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(project().media.back().slideshow->slides[1].duration, 12);
    click(s->slideList(), 0, SlideRowDelegate::Part::remove);
    check("remove");
    EXPECT_EQ(project().media.back().slideshow->slides.size(), 2u);
}

// The narrowest editor gives the inspector less than a one-line row's width: the list's first
// width already wraps its rows onto two lines, and every slide stays in sight, with no scrolling.
TEST_F(Slideshows, ANarrowInspectorShowsEverySlideOnItsTwoLines) {
    const UUID id = addSlideshow(2);
    MediaInspector inspector(*model, id);
    // The width is set before the first showing, so the list has to get its row height right from
    // its very first layout rather than from a later resize.
    inspector.resize(200, inspector.height());
    showTall(&inspector);
    SlideList* list = inspector.slideshow()->slideList();
    // Guards the test's own premise: in a wider viewport the rows would take one line and the
    // checks below would prove nothing about wrapping.
    ASSERT_LT(list->viewport()->width(), SlideRowDelegate::oneLineWidth);
    EXPECT_GE(list->viewport()->height(), 2 * SlideRowDelegate::rowHeight(list->viewport()->width()));
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
}

TEST_F(Slideshows, ASlidesLengthLeftWithTabIsStored) {
    const UUID id = addSlideshow(2);
    MediaInspector inspector(*model, id);
    showTall(&inspector);
    // The keys' way in: the list, its first row, F2.
    SlideList* list = inspector.slideshow()->slideList();
    // Focus on a Qt item view that has no current item makes its first one current, so F2 opens
    // the length of slide 1 without any click.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    QLineEdit* length = uitest::one<QLineEdit>(list, "Length of slide 1");
    ASSERT_TRUE(length);
    EXPECT_TRUE(length->hasFocus());
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "7");
    // Leaving the field with Tab has to store the text just as Return does; what was typed is
    // taken over in a later turn of the event loop, hence processEvents.
    QTest::keyClick(length, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(project().media.back().slideshow->slides[0].duration, 7.0);
}

// The upper end is half the slide length up to a ceiling: 5 s gives 2.5, while 10 s gives 4 and
// not 5. The slider has to take the new range from a project edit it did not make itself.
TEST_F(Slideshows, TransitionRangeFollowsTheSlideLength) {
    const UUID id = addSlideshow(2);
    MediaInspector inspector(*model, id);
    SlideshowSettings* s = inspector.slideshow();
    EXPECT_DOUBLE_EQ(s->transitionLengthRow()->slider()->high(), 2.5);
    EXPECT_DOUBLE_EQ(s->transitionLengthRow()->slider()->low(), 0.2);
    put([](Project& p) { p.media.back().slideshow->slideLength = 10; });
    EXPECT_DOUBLE_EQ(s->transitionLengthRow()->slider()->high(), 4);
}

// Checks the rows twice over, as data in the model and as pixels in a screenshot. Slide 1 has its
// picture on disk; slide 2 points to a file that is not there.
TEST_F(Slideshows, SlideRowsButtonsThumbsAndMissingFiles) {
    const UUID id = addSlideshow(2);
    put([](Project& p) { p.media.back().slideshow->slides[1].path = "/nowhere/gone.png"; });
    MediaInspector inspector(*model, id);
    showTall(&inspector);
    SlideList* list = inspector.slideshow()->slideList();
    SlideListModel& rows = list->slides();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_FALSE(rows.row(0).earlier);
    EXPECT_TRUE(rows.row(1).earlier);
    const QRect first = list->visualRect(rows.index(0));
    EXPECT_EQ(SlideRowDelegate::partRect(first, SlideRowDelegate::Part::thumb).size(), QSize(48, 30));
    // The first row's picture is asked for as it is drawn.
    ASSERT_TRUE(uitest::waitUntil([&] { return !rows.row(0).thumb.isNull(); }));
    EXPECT_LE(std::max(rows.row(0).thumb.width(), rows.row(0).thumb.height()), 120);
    // Paints at once with the thumbnail that has just arrived, so the screenshot does not depend
    // on a pending update.
    list->viewport()->repaint();
    const QImage shown = list->grab().toImage();
    // The screenshot covers the whole list with its frame, while part rectangles are relative to
    // the viewport; without the mapping the sampled point would be off by the frame.
    const QPoint thumb = list->viewport()->mapTo(list, SlideRowDelegate::partRect(first, SlideRowDelegate::Part::thumb).center());
    EXPECT_EQ(shown.pixelColor(thumb), QColor(Qt::darkGreen));
    // The missing picture's name is red, the other's white.
    auto redIn = [&](int row) {
        const QRect name = SlideRowDelegate::partRect(list->visualRect(rows.index(row)), SlideRowDelegate::Part::name)
                               .translated(list->viewport()->mapTo(list, QPoint()));
        for (int y = name.top(); y <= name.bottom(); ++y)
            for (int x = name.left(); x <= name.right(); ++x)
                if (shown.pixelColor(x, y) == QColor(216, 57, 43)) return true;
        return false;
    };
    EXPECT_TRUE(rows.row(1).missing);
    EXPECT_TRUE(redIn(1));
    EXPECT_FALSE(redIn(0));
    EXPECT_TRUE(rows.row(1).title.startsWith("2. "));
    // Removing the missing slide leaves a single one, and a slideshow may not be emptied through
    // the list.
    put([](Project& p) { p.media.back().slideshow->slides.pop_back(); });
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_FALSE(rows.row(0).removable);
    // Neither the button nor Delete takes out the last slide.
    click(list, 0, SlideRowDelegate::Part::remove);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(project().media.back().slideshow->slides.size(), 1u);
}

// One run through the ways of editing a row, each starting from the order the last one left. The
// order goes 0,1,2, then 0,2,1, then 2,0,1, then 0,2,1 again, and ends as 2,1 after the deletion.
TEST_F(Slideshows, SlideRowsByKeysAndClicks) {
    const UUID id = addSlideshow(3);
    MediaInspector inspector(*model, id);
    showTall(&inspector);
    SlideList* list = inspector.slideshow()->slideList();
    auto order = [&] {
        std::vector<std::string> paths;
        for (const Slide& s : project().media.back().slideshow->slides)
            paths.push_back(std::filesystem::path(s.path).stem().string());
        return paths;
    };
    // The id is remembered so the end of the test can show that the slide itself was moved, not a
    // new one made with the same path.
    const UUID third = project().media.back().slideshow->slides[2].id;
    list->setFocus();
    // Focus makes row 0 current, so two presses reach row 2.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 2);
    // Ctrl+Up moves the current slide one place earlier, and the keys stay on it.
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(order(), (std::vector<std::string>{"slide0", "slide2", "slide1"}));
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(undoSteps(), 1);
    // The row's arrow does the same.
    click(list, 1, SlideRowDelegate::Part::earlier);
    EXPECT_EQ(order(), (std::vector<std::string>{"slide2", "slide0", "slide1"}));
    // The first row has nowhere to go, so a click where its arrow would be must leave the order
    // alone.
    click(list, 0, SlideRowDelegate::Part::earlier);
    EXPECT_EQ(order(), (std::vector<std::string>{"slide2", "slide0", "slide1"}));
    // The Fill or Fit menu of a row.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            if (a->text() == "Fit") a->trigger();
        // Triggering an action from code does not close the menu; without this the click below
        // would never return.
        menu->close();
    });
    click(list, 0, SlideRowDelegate::Part::fit);
    EXPECT_EQ(project().media.back().slideshow->slides[0].fit, SlideFit::fit);
    EXPECT_EQ(list->slides().row(0).fit, "Fit");
    // The context menu key offers the row's choices and buttons.
    list->setFocus();
    // A context menu asked for by key acts on the current row, whatever position the event
    // carries, so the row is chosen here.
    list->setCurrentIndex(list->model()->index(1, 0));
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        // The texts are all gathered before an action is triggered, so the edit cannot change the
        // list being recorded.
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) offered << a->text();
        for (QAction* a : menu->actions())
            if (a->text() == "Show this slide one place earlier") a->trigger();
        menu->close();
    });
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint());
    QApplication::sendEvent(list, &byKey);
    EXPECT_EQ(offered, (QStringList{"As the slideshow (Fill)", "Fill", "Fit", "Show this slide one place earlier",
                                    "Take this slide out of the slideshow (the picture file stays where it is)"}));
    EXPECT_EQ(order(), (std::vector<std::string>{"slide0", "slide2", "slide1"}));
    // Delete takes out the current slide.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(order(), (std::vector<std::string>{"slide2", "slide1"}));
    EXPECT_EQ(project().media.back().slideshow->slides[0].id, third);
    // Escape gives back the stored length.
    QLineEdit* length = lengthField(list, 0);
    ASSERT_TRUE(length);
    QTest::keyClicks(length, "9");
    QTest::keyClick(length, Qt::Key_Escape);
    QApplication::processEvents();
    // The slide never had a length of its own, so cancelling must leave it empty and following the
    // slideshow, not store the default as a number.
    EXPECT_EQ(project().media.back().slideshow->slides[0].duration, std::nullopt);
}

TEST_F(Slideshows, SlideRowsAreNamedForAssistiveTools) {
    const UUID id = addSlideshow(2);
    // Slide 1 keeps the slideshow's values and slide 2 has its own, so that both wordings of the
    // description are heard.
    put([](Project& p) {
        p.media.back().slideshow->slides[1].duration = 7;
        p.media.back().slideshow->slides[1].fit = SlideFit::fill;
    });
    MediaInspector inspector(*model, id);
    showTall(&inspector);
    SlideList* list = inspector.slideshow()->slideList();
    EXPECT_EQ(uitest::heardName(list), "Slides");
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(heard);
    QStringList names, values;
    for (int k = 0; k < heard->childCount(); ++k) {
        QAccessibleInterface* row = heard->child(k);
        // Children that are not list items are skipped, so the two lists hold the slides alone.
        if (!row || row->role() != QAccessible::ListItem) continue;
        names << row->text(QAccessible::Name);
        values << row->text(QAccessible::Description);
    }
    EXPECT_EQ(names, (QStringList{"1. slide0.png", "2. slide1.png"}));
    EXPECT_EQ(values, (QStringList{"Length 5.0 s (the slideshow's), Fit: Same", "Length 7 s, Fit: Fill"}));
    // The length field is named after its slide.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QLineEdit* length = uitest::one<QLineEdit>(list, "Length of slide 2");
    ASSERT_TRUE(length);
    EXPECT_EQ(length->text(), "7");
    // Qt's list leaves the field out; ours names it among the list's children, and it alone
    // has the focus.
    QAccessibleInterface* field = heard->child(heard->childCount() - 1);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->object(), length);
    EXPECT_EQ(field->text(QAccessible::Name), "Length of slide 2");
    EXPECT_EQ(heard->focusChild(), field);
    EXPECT_FALSE(heard->state().focused);
    for (int k = 0; k + 1 < heard->childCount(); ++k) EXPECT_FALSE(heard->child(k)->state().focused) << k;
    // Escape closes the field and gives the keys back to its row.
    QTest::keyClick(length, Qt::Key_Escape);
    EXPECT_EQ(list->currentIndex().row(), 1);
}

// The measure is a comparison: an inspector on 5000 slides must hold exactly as many widgets as
// one on 2, and neither opening it nor deleting a slide may block the event loop for 100 ms at a
// time.
TEST_F(Slideshows, FiveThousandSlidesOpenWithoutAWidgetEach) {
    const UUID few = addSlideshow(2);
    const UUID many = addSlideshow(1);
    put([](Project& p) {
        Slideshow& show = *p.media.back().slideshow;
        const Slide one = show.slides.front();
        show.slides.clear();
        for (int k = 0; k < 5000; ++k) {
            Slide s = one;
            // Copies of one slide would all share its id; each needs its own so that an edit finds
            // the right slide.
            s.id = UUID::random();
            s.path = (std::filesystem::path(one.path).parent_path() / ("pic" + std::to_string(k) + ".png")).string();
            show.slides.push_back(s);
        }
    });
    int fewWidgets = 0;
    {
        // The small inspector lives only in this block, so it is gone before the timing starts and
        // does not add its own updates to the measurement.
        MediaInspector inspector(*model, few);
        showTall(&inspector);
        fewWidgets = int(inspector.findChildren<QWidget*>().size());
    }
    std::unique_ptr<MediaInspector> inspector;
    const uitest::Stall stall = uitest::longestStall([&] {
        inspector = std::make_unique<MediaInspector>(*model, many);
        showTall(inspector.get());
        // The condition is never true, so this simply keeps the event loop turning for half a
        // second and takes in the work that follows the opening.
        uitest::waitUntil([] { return false; }, std::chrono::milliseconds(500));
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(100)));
    SlideList* list = inspector->slideshow()->slideList();
    EXPECT_EQ(list->model()->rowCount(), 5000);
    EXPECT_EQ(int(inspector->findChildren<QWidget*>().size()), fewWidgets);
    // An edit anywhere in the project turns the list without a stall too.
    const uitest::Stall edit = uitest::longestStall([&] {
        list->setFocus();
        list->setCurrentIndex(list->model()->index(4999, 0));
        QTest::keyClick(list, Qt::Key_Delete);
        QApplication::processEvents();
    });
    EXPECT_EQ(project().media.back().slideshow->slides.size(), 4999u);
    EXPECT_TRUE(uitest::turnsUnder(edit, std::chrono::milliseconds(100)));
}

// 1.2 has no exact binary form, and 1.2 − 1 comes out slightly below 0.2. As a percentage that is
// 19.99…, which is cut to 19; rounding would show 20%.
TEST_F(Slideshows, ZoomShownCutNotRounded) {
    const UUID id = addSlideshow(1);
    put([](Project& p) {
        p.media.back().slideshow->kenBurns = true;
        p.media.back().slideshow->kenBurnsZoom = 1.2;
    });
    MediaInspector inspector(*model, id);
    EXPECT_TRUE(uitest::shows(&inspector, "19%", QAccessible::StaticText));
}

} // namespace
} // namespace tamber::ui

namespace tamber::ui {
namespace {

// Supplies videos whose size and rate decide which disc sections appear. Run.mov is not created,
// so a test that needs the file's contents has to set another path.
class VideoSections : public DetailsTest {
protected:
    UUID addVideo(int width, int height, double fps) {
        MediaItem item;
        item.name = "Run";
        item.path = (dir / "Run.mov").string();
        item.info.width = width;
        item.info.height = height;
        item.info.fps = fps;
        item.info.duration = 10;
        item.info.audio = "AAC stereo";
        const UUID id = item.id;
        put([&](Project& p) { p.media.push_back(item); });
        return id;
    }
};

TEST_F(VideoSections, HDPictureOfAFiftyFrameVideoOnAPALBluray) {
    // The disc is changed before the video is added and the inspector built, so the section is
    // judged by its first state here; the later switch to DVD covers the update.
    put([](Project& p) { p.convert(DiscFormat::bluray, TVStandard::pal, false); });
    const UUID id = addVideo(1280, 720, 50);
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    auto* section = inspector.findChild<HDPictureSection*>();
    ASSERT_TRUE(section);
    ASSERT_TRUE(section->isVisibleTo(&inspector));
    EXPECT_EQ(section->section()->title(), "50 frames a second");
    EXPECT_EQ(section->picker()->button()->text(), "Automatic (720p50)");
    EXPECT_TRUE(section->noteLabel()->text().startsWith("720p50 keeps every frame"));
    for (QAction* a : section->picker()->button()->menu()->actions())
        if (a->text().startsWith("1080i50")) a->trigger();
    EXPECT_EQ(project().media.back().hdPicture, HDPicture::i1080);
    EXPECT_TRUE(section->noteLabel()->text().startsWith("1080i50 keeps the full 1080 lines"));
    EXPECT_EQ(undoSteps(), 1);
    // A PAL DVD carries no double rate and has title sets.
    put([](Project& p) { p.convert(DiscFormat::dvd, TVStandard::pal, false); });
    EXPECT_FALSE(section->isVisibleTo(&inspector));
    EXPECT_TRUE(inspector.findChild<TitleSetSection*>()->isVisibleTo(&inspector));
}

TEST_F(VideoSections, OwnShapePutsAVideoInATitleSetOfItsOwn) {
    const UUID a = addVideo(720, 576, 25);
    const UUID b = addVideo(720, 576, 25);
    MediaInspector first(*model, a), second(*model, b);
    auto* own = second.findChild<TitleSetSection*>();
    // These inspectors are never shown, so isVisible would be false for everything in them.
    // isVisibleTo asks whether the label would appear along with its inspector.
    EXPECT_FALSE(own->noteLabel()->isVisibleTo(&second));
    for (QAction* action : own->shapePicker()->button()->menu()->actions())
        if (action->text() == "4:3") action->trigger();
    // Two videos of the same shape share a title set and need no note. Making the second one 4:3
    // splits them, and the first inspector must learn of it too, although the change was made in
    // the second.
    EXPECT_EQ(project().media.back().shape, AspectRatio::standard);
    EXPECT_TRUE(own->noteLabel()->text().startsWith("In title set 2 of 2."));
    EXPECT_TRUE(first.findChild<TitleSetSection*>()->noteLabel()->text().startsWith("In title set 1 of 2."));
}

TEST_F(VideoSections, QualityNoteWaitsForTheFactsOfTheFile) {
    if (!test::haveTool("ffprobe")) GTEST_SKIP() << "no ffprobe";
    const auto clip = uitest::lavfiClip(dir.path(), "Run.mp4", 1);
    const UUID id = addVideo(320, 240, 25);
    // The path is replaced before the inspector exists, so the check runs on the real clip from
    // the start.
    put([&](Project& p) { p.media.back().path = clip.string(); });
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    QualityNote* note = inspector.quality();
    // The sentence rests on facts read from the file after the inspector opens, so it is looked at
    // only once the check has finished.
    ASSERT_TRUE(uitest::waitUntil([&] { return note->checked(); }));
    EXPECT_TRUE(note->isVisibleTo(&inspector));
    // An H.264 file cannot go onto a DVD as it is.
    EXPECT_TRUE(note->sentence().startsWith("Re-encoded for the disc: ")) << note->sentence().toStdString();
}

TEST_F(Slideshows, AddPicturesAppendsInThePanelsOrderInOneStep) {
    const UUID id = addSlideshow(1);
    MediaInspector inspector(*model, id);
    std::vector<std::filesystem::path> chosen;
    // Deliberately out of alphabetical order, so sorting would be noticed. Slide 0 is the one
    // already there; c.png has to land at 1 and b.png at 3.
    for (const char* name : {"c.png", "a.png", "b.png"}) chosen.push_back(dir / name);
    prompter.choices.push_back(chosen);
    inspector.slideshow()->addButton()->click();
    const auto& slides = project().media.back().slideshow->slides;
    ASSERT_EQ(slides.size(), 4u);
    EXPECT_EQ(slides[1].path, chosen[0].string());
    EXPECT_EQ(slides[3].path, chosen[2].string());
    EXPECT_EQ(project().media.back().info.duration, project().media.back().slideshow->duration());
    EXPECT_EQ(undoSteps(), 1);
}

} // namespace
} // namespace tamber::ui

namespace tamber::ui {
namespace {

// The project changes during the drag, not just at its end, yet the whole gesture must undo as one
// step. The running time is compared after each move, since a value corrected only on release
// would be wrong in between.
TEST_F(Slideshows, DraggingSlideLengthIsOneStepAndTheRunningTimeFollows) {
    const UUID id = addSlideshow(2);
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    NavySlider* slider = inspector.slideshow()->slideLengthRow()->slider();
    const QRect knob = slider->knobRect().toRect();
    const int y = knob.center().y();
    QTest::mousePress(slider, Qt::LeftButton, {}, knob.center());
    for (int x = knob.center().x() + 4; x < slider->width() * 3 / 4; x += 8) {
        // A move has no button of its own, so the event names none as its cause but lists the left
        // one as held, which is what marks it as part of a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), slider->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        const MediaItem& item = project().media.back();
        EXPECT_DOUBLE_EQ(item.info.duration, item.slideshow->duration());
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, y));
    // The knob starts at the default of 5 s and is dragged to the right, so a larger value shows
    // that the moves arrived.
    EXPECT_GT(project().media.back().slideshow->slideLength, 5);
    EXPECT_EQ(undoSteps(), 1);
}

} // namespace
} // namespace tamber::ui
