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
#include "ui/details/SlideshowSettings.h"
#include "ui/details/TracksSection.h"
#include "ui/theme/InfoRow.h"
#include "ui/widgets/SliderRow.h"
#include "ui/widgets/SlideThumb.h"

#include "editor/MediaLookups.h"
#include "editor/PictureLoads.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <cmath>

namespace tamber::ui {
namespace {

using uitest::DetailsTest;

class MediaDetails : public DetailsTest {
protected:
    UUID addVideo(MediaInfo info, const std::string& path = "/nowhere/Walk.mov") {
        MediaItem item;
        item.name = "Walk";
        item.path = path;
        item.info = info;
        const UUID id = item.id;
        put([&](Project& p) { p.media.push_back(item); });
        return id;
    }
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
    EXPECT_FALSE(uitest::shows(&inspector, QRegularExpression("^Scaled "), QAccessible::StaticText));
}

TEST_F(MediaDetails, DurationRowSurvivesRatesThatAreNoNumber) {
    MediaInfo info = hd();
    info.fps = 25;
    const UUID id = addVideo(info);
    MediaInspector inspector(*model, id);
    EXPECT_EQ(inspector.infoRow("Duration")->value()->text(), "01:02:03:12");
    for (double rate : {0.0, std::nan("")}) {
        put([&](Project& p) { p.media[0].info.fps = rate; });
        EXPECT_EQ(inspector.infoRow("Duration")->value()->text(), "01:02:03:00") << rate;
    }
}

TEST_F(MediaDetails, ShowInFolderOpensTheFolderWhenNoFileManagerAnswers) {
    // No file manager answers on the test's session bus (or there is none): the folder opens.
    const UUID id = addVideo(hd(), (dir / "Walk.mov").string());
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    auto* button = uitest::one<QAbstractButton>(&inspector, "Show in Folder");
    ASSERT_TRUE(button);
    button->click();
    ASSERT_TRUE(uitest::waitUntil([&] { return !prompter.opened.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(prompter.opened.front(), dir.path());
}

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
    put([&](Project& p) { p.firstPlay = PlayTarget::media(other); });
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    const Project before = project();
    auto* firstPlay = uitest::control<QCheckBox>(&inspector, "First Play (plays when the disc goes in)", QAccessible::CheckBox);
    prompter.answers = {1};  // "Keep …"
    firstPlay->click();
    EXPECT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(project(), before);
    EXPECT_FALSE(firstPlay->isChecked());
    prompter.answers = {0};
    firstPlay->click();
    EXPECT_EQ(project().firstPlay, PlayTarget::media(id));
    EXPECT_TRUE(firstPlay->isChecked());
    firstPlay->click();
    EXPECT_EQ(project().firstPlay, PlayTarget::firstMenu());
}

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
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(MediaDetails, ThumbnailIsMadeInTheBackgroundAtMost600Pixels) {
    const auto clip = uitest::lavfiClip(dir.path(), "clip.mp4", 1);
    MediaInfo info = hd();
    info.duration = 1;
    const UUID first = addVideo(info, clip.string());
    MediaInspector inspector(*model, first);
    ASSERT_TRUE(uitest::waitUntil([&] { return !inspector.thumb().isNull(); }));
    EXPECT_LE(std::max(inspector.thumb().width(), inspector.thumb().height()), MediaInspector::thumbnailSide);
}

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
            QImage picture(400, 300, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            picture.save(QString::fromStdString(s.path));
            item.slideshow->slides.push_back(s);
        }
        item.info.duration = item.slideshow->duration();
        const UUID id = item.id;
        put([&](Project& p) { p.media.push_back(item); });
        return id;
    }
    // The running time stored in the saved file, and the one its slideshow gives.
    std::pair<double, double> savedTimes() {
        model->saveNow();
        const auto saved = nlohmann::json::parse(test::readFile(*model->projectFile()));
        const Project reread = Project::load(saved.dump());
        const MediaItem& item = reread.media.back();
        return {saved["media"].back()["info"]["duration"].get<double>(), item.slideshow->duration()};
    }
};

TEST_F(Slideshows, EveryTimingControlStoresTheRunningTime) {
    const UUID id = addSlideshow(3);
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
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
    for (QAction* a : s->transitionPicker()->findChildren<QAction*>())
        if (a->text() == "Cut") a->trigger();
    check("transition");
    auto* length = uitest::one<QLineEdit>(s, "Length of slide 2");
    ASSERT_TRUE(length);
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "12");
    QTest::keyClick(length, Qt::Key_Return);
    EXPECT_EQ(project().media.back().slideshow->slides[1].duration, 12);
    check("a slide's length");
    length->selectAll();
    QTest::keyClicks(length, "nan");
    QTest::keyClick(length, Qt::Key_Return);
    EXPECT_EQ(project().media.back().slideshow->slides[1].duration, 12);
    uitest::named<QToolButton>(s, "Take this slide out of the slideshow (the picture file stays where it is)")
        .front()
        ->click();
    check("remove");
    EXPECT_EQ(project().media.back().slideshow->slides.size(), 2u);
}

TEST_F(Slideshows, ASlidesLengthLeftWithTabIsStored) {
    const UUID id = addSlideshow(2);
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    QLineEdit* length = uitest::one<QLineEdit>(&inspector, "Length of slide 1");
    ASSERT_TRUE(length);
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "7");
    QTest::keyClick(length, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(project().media.back().slideshow->slides[0].duration, 7.0);
}

TEST_F(Slideshows, TransitionRangeFollowsTheSlideLength) {
    const UUID id = addSlideshow(2);
    MediaInspector inspector(*model, id);
    SlideshowSettings* s = inspector.slideshow();
    EXPECT_DOUBLE_EQ(s->transitionLengthRow()->slider()->high(), 2.5);
    EXPECT_DOUBLE_EQ(s->transitionLengthRow()->slider()->low(), 0.2);
    put([](Project& p) { p.media.back().slideshow->slideLength = 10; });
    EXPECT_DOUBLE_EQ(s->transitionLengthRow()->slider()->high(), 4);
}

TEST_F(Slideshows, SlideRowsButtonsThumbsAndMissingFiles) {
    const UUID id = addSlideshow(2);
    put([](Project& p) { p.media.back().slideshow->slides[1].path = "/nowhere/gone.png"; });
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    auto* rows = inspector.slideshow()->slideRows();
    ASSERT_EQ(rows->count(), 2);
    auto up = [&](int k) { return uitest::named<QToolButton>(rows->row(k), "Show this slide one place earlier").front(); };
    EXPECT_FALSE(up(0)->isEnabled());
    EXPECT_TRUE(up(1)->isEnabled());
    auto* thumb = rows->row(0)->findChild<SlideThumb*>();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->size(), QSize(48, 30));
    ASSERT_TRUE(uitest::waitUntil([&] { return !thumb->picture().isNull(); }));
    EXPECT_LE(std::max(thumb->picture().width(), thumb->picture().height()), 120);
    QLabel* gone = nullptr;
    for (QLabel* l : rows->row(1)->findChildren<QLabel*>())
        if (l->text().startsWith("2. ")) gone = l;
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->palette().color(QPalette::WindowText), QColor(216, 57, 43));
    put([](Project& p) { p.media.back().slideshow->slides.pop_back(); });
    auto removes = uitest::named<QToolButton>(rows->row(0), "Take this slide out of the slideshow (the picture file stays where it is)");
    ASSERT_EQ(removes.size(), 1u);
    EXPECT_FALSE(removes.front()->isEnabled());
}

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
    EXPECT_FALSE(own->noteLabel()->isVisibleTo(&second));
    for (QAction* action : own->shapePicker()->button()->menu()->actions())
        if (action->text() == "4:3") action->trigger();
    EXPECT_EQ(project().media.back().shape, AspectRatio::standard);
    EXPECT_TRUE(own->noteLabel()->text().startsWith("In title set 2 of 2."));
    EXPECT_TRUE(first.findChild<TitleSetSection*>()->noteLabel()->text().startsWith("In title set 1 of 2."));
}

TEST_F(VideoSections, QualityNoteWaitsForTheFactsOfTheFile) {
    if (!test::haveTool("ffprobe")) GTEST_SKIP() << "no ffprobe";
    const auto clip = uitest::lavfiClip(dir.path(), "Run.mp4", 1);
    const UUID id = addVideo(320, 240, 25);
    put([&](Project& p) { p.media.back().path = clip.string(); });
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    QualityNote* note = inspector.quality();
    ASSERT_TRUE(uitest::waitUntil([&] { return note->checked(); }));
    EXPECT_TRUE(note->isVisibleTo(&inspector));
    // An H.264 file cannot go onto a DVD as it is.
    EXPECT_TRUE(note->sentence().startsWith("Re-encoded for the disc: ")) << note->sentence().toStdString();
}

TEST_F(Slideshows, AddPicturesAppendsInThePanelsOrderInOneStep) {
    const UUID id = addSlideshow(1);
    MediaInspector inspector(*model, id);
    std::vector<std::filesystem::path> chosen;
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

TEST_F(Slideshows, DraggingSlideLengthIsOneStepAndTheRunningTimeFollows) {
    const UUID id = addSlideshow(2);
    MediaInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    NavySlider* slider = inspector.slideshow()->slideLengthRow()->slider();
    const QRect knob = slider->knobRect().toRect();
    const int y = knob.center().y();
    QTest::mousePress(slider, Qt::LeftButton, {}, knob.center());
    for (int x = knob.center().x() + 4; x < slider->width() * 3 / 4; x += 8) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), slider->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        const MediaItem& item = project().media.back();
        EXPECT_DOUBLE_EQ(item.info.duration, item.slideshow->duration());
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, y));
    EXPECT_GT(project().media.back().slideshow->slideLength, 5);
    EXPECT_EQ(undoSteps(), 1);
}

} // namespace
} // namespace tamber::ui
