// The viewer pane over real projects: what each selection shows, the level meters beside the
// picture (measured off the GUI thread), the slideshow player and files only the disc can play.
#include "ui/viewer/ViewerPane.h"

#include "analysis/AudioLevels.h"
#include "editor/MediaCommands.h"
#include "platform/MpvPlayer.h"
#include "preview/PreviewPlayers.h"
#include "ui/bench/Controls.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/canvas/PreviewPlayerPool.h"
#include "ui/theme/Pane.h"
#include "ui/viewer/MenuView.h"
#include "ui/viewer/PlayerView.h"
#include "ui/viewer/SlideshowViewer.h"
#include "ui/viewer/StereoMeter.h"
#include "ui/viewer/VideoViewer.h"
#include "ui/viewer/WithMeters.h"
#include "ui/widgets/VideoSurface.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Shared ground for the pane tests: each one opens or creates a project on the inherited model,
// selects something and builds a pane over it. The pane is held by the test body, so it is gone
// before the fixture tears the model down.
class ViewerPaneTest : public uitest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Set before a pane exists, so the players it makes play to libmpv's null output: time
        // still runs as in real playback, but nothing is heard.
        PreviewPlayers::setAudioOutput("null");
    }
    // Builds the pane over the model as it stands, so a selection or playhead set earlier is what
    // it opens with. The window is really shown, because the tests grab pixels, send keys and ask
    // whether widgets are visible.
    std::unique_ptr<ui::ViewerPane> pane() {
        auto made = std::make_unique<ui::ViewerPane>(*model);
        // Bare keys answer in the editor's window only.
        made->setObjectName(QStringLiteral("main"));
        made->resize(800, 560);
        uitest::showWindow(made.get());
        return made;
    }
    // Imports the files and returns the new items' ids in order.
    std::vector<UUID> import(const std::vector<fs::path>& files) {
        // Counted before importing, so that items already in the project, such as the demo's, are
        // neither waited for nor returned.
        const std::size_t before = model->openProject()->media.size();
        model->media().importVideos(files);
        model->media().waitForImports();
        // Waiting for the imports is not enough by itself: the items must also have reached the
        // project. With 3 items before and 2 files given, this waits for 5.
        settle([&] { return model->openProject()->media.size() >= before + files.size(); });
        // The ids follow the project's media list, which need not be the order of the files passed
        // in. A test that imports several files should look up the path by id instead of assuming
        // which file came first.
        std::vector<UUID> ids;
        for (std::size_t i = before; i < model->openProject()->media.size(); ++i)
            ids.push_back(model->openProject()->media[i].id);
        return ids;
    }
    // Makes a two-second clip of 50 frames. The test picture is the only input, so the file has no
    // audio stream at all, not merely a silent one.
    fs::path silentClip(const std::string& name) {
        const fs::path clip = dir.path() / name;
        // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns a path. A failed ffmpeg run is recorded and
        // the test goes on.
        EXPECT_EQ(test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "testsrc2=size=320x240:rate=25:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                             clip.string()})
                      .status,
                  0);
        return clip;
    }
    // A clip whose sound is a quiet tone, so its levels differ from lavfiClip's.
    fs::path quietClip(const std::string& name) {
        const fs::path clip = dir.path() / name;
        // A volume of 0.05 lowers the tone by about 26 dB (20 × log10 0.05), which is enough to
        // give an envelope unlike that of a louder clip.
        EXPECT_EQ(test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                             "sine=frequency=1000:sample_rate=48000:duration=2,volume=0.05", "-c:v", "libx264",
                             "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip.string()})
                      .status,
                  0);
        return clip;
    }
    // Counts the pixels that look like a lit green bar, so a test can tell lit from dark without
    // knowing the exact shades. The widget is drawn afresh at each call, so wait for the levels
    // before counting.
    static int greenPixels(QWidget* widget) {
        const QImage picture = uitest::grabbed(widget);
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // All three limits are needed: white (255, 255, 255) passes on green but fails on
                // red and blue, and a dark green (0, 120, 0) fails on green. A colour such as (60,
                // 200, 90) counts.
                if (c.green() > 150 && c.red() < 120 && c.blue() < 140) ++n;
            }
        return n;
    }
};

TEST_F(ViewerPaneTest, WithNothingToShowThePaneGivesTheWordmarkAndAHint) {
    create("Empty");
    auto p = pane();
    EXPECT_EQ(p->title(), "Viewer");
    EXPECT_EQ(p->shownKey(), "hint");
    // The Buttons checkbox belongs to the controls for a selected menu, so it must not appear
    // beside the hint.
    EXPECT_FALSE(uitest::shows(p.get(), "Buttons", QAccessible::CheckBox));
    EXPECT_TRUE(p->shown()->findChild<QLabel*>());
    EXPECT_EQ(p->shown()->findChild<QLabel*>()->text(), "Import Media, then make a menu.");
    // The findings are joined into one string so that a failed comparison prints them all, not
    // just their number.
    EXPECT_EQ(uitest::auditAccessibility(p.get()).join("\n").toStdString(), "");
}

// The pane is built before the import, so this also checks that an open pane follows the project
// as media come and go, not only what it finds when it is made.
TEST_F(ViewerPaneTest, WithMediaButNoMenuThePaneShowsTheSelectedItemOrSaysWhatToDo) {
    create("Clips");
    auto p = pane();
    const std::vector<UUID> ids = import({silentClip("one.mp4")});
    ASSERT_EQ(ids.size(), 1u);
    // Guards the premise: with a menu in the project and nothing selected, the pane would show the
    // first menu instead of a hint.
    ASSERT_TRUE(model->openProject()->menus.empty());

    // Nothing selected: a sentence that fits a project that has media, never a blank pane.
    model->setSelection(Selection::none());
    EXPECT_EQ(p->shownKey(), "hint");
    ASSERT_TRUE(p->shown() && p->shown()->isVisible());
    auto* sentence = p->shown()->findChild<QLabel*>();
    ASSERT_TRUE(sentence);
    EXPECT_EQ(sentence->text(), "Select Media to play it here, or click New Menu to make a menu.");
    EXPECT_TRUE(sentence->isVisible());
    // All of it shows: the label is as tall as its words need at its width.
    EXPECT_GE(sentence->height(), sentence->heightForWidth(sentence->width()));
    EXPECT_EQ(uitest::auditAccessibility(p.get()).join("\n").toStdString(), "");

    // The item selected: it plays in the pane.
    model->setSelection(Selection::media(ids[0]));
    EXPECT_TRUE(qobject_cast<ui::VideoViewer*>(p->shown()));
    // The title carries the item's name, here the file name without its extension.
    EXPECT_EQ(p->title(), "Viewer — one");

    // And with no media left, the first steps again.
    model->setSelection(Selection::none());
    model->media().deleteMedia(ids[0]);
    // Looked up again instead of reusing the earlier label, because the pane has shown a video
    // since then and that label may be gone with its view.
    ASSERT_TRUE(p->shown()->findChild<QLabel*>());
    EXPECT_EQ(p->shown()->findChild<QLabel*>()->text(), "Import Media, then make a menu.");
}

// An unselected menu is shown as a bare MenuView, with no editing toggles. Once a click selects
// it, the pane shows another widget that holds a MenuView as a child, which is why the two are
// fetched in different ways here.
TEST_F(ViewerPaneTest, TheFirstMenuShowsReadOnlyAndAClickSelectsIt) {
    model->open(uitest::demoProject(dir.path()));
    model->setSelection(Selection::none());
    auto p = pane();
    auto* menu = qobject_cast<ui::MenuView*>(p->shown());
    ASSERT_TRUE(menu);
    auto* canvas = uitest::control(menu, "Main Menu", QAccessible::Canvas);
    EXPECT_EQ(canvas->toolTip(), "Click to edit this menu");
    // The menu is drawn some time after the view is made, so the test waits for a first drawing
    // before it clicks.
    ASSERT_TRUE(uitest::waitUntil([&] { return menu->drawn() > 0; }));
    EXPECT_FALSE(uitest::shows(p.get(), "Buttons", QAccessible::CheckBox));
    QTest::mouseClick(canvas, Qt::LeftButton);
    EXPECT_EQ(model->selection(), Selection::menu(model->openProject()->menus.front().id));
    EXPECT_EQ(p->title(), "Viewer — Main Menu");
    QStringList toggles;
    // Collects the names as assistive technology hears them, in the order found, so the comparison
    // below checks the wording and the order as well as the presence of the four toggles.
    for (QWidget* box : uitest::controlsWithRole(p.get(), QAccessible::CheckBox)) toggles << uitest::heardName(box);
    EXPECT_EQ(toggles, (QStringList{"Buttons", "Highlight", "Safe Area", "Remote"}));
    EXPECT_EQ(uitest::auditAccessibility(p.get()).join("\n").toStdString(), "");
    auto* edited = p->shown()->findChild<ui::MenuView*>();
    ASSERT_TRUE(edited);
    // The view shown after the click is a new one with its own count of drawings. Without this
    // wait the screenshot could be taken before the menu is in it.
    ASSERT_TRUE(uitest::waitUntil([&] { return edited->drawn() > 0; }));
    uitest::saveShot(p.get(), "viewer-menu");
}

TEST_F(ViewerPaneTest, AVideoWithSoundHasA62PixelMeterLitAtTheTimeShown) {
    model->open(uitest::demoProject(dir.path()));
    const UUID intro = model->openProject()->media.front().id;
    // Selected before the pane exists: the pane must take up the current selection when it is
    // made, not only later changes.
    model->setSelection(Selection::media(intro));
    auto p = pane();
    auto* video = qobject_cast<ui::VideoViewer*>(p->shown());
    ASSERT_TRUE(video);
    ASSERT_TRUE(video->meter());
    EXPECT_TRUE(video->frame()->showsMeters());
    EXPECT_EQ(video->meter()->width(), 62);
    model->setPlayhead(2.0);
    // The levels are measured off the GUI thread and arrive later. Opacity and green bars mean
    // something only once the envelope is there, since until then the meter is dimmed.
    ASSERT_TRUE(uitest::waitUntil([&] { return video->meter()->envelope().has_value(); }));
    EXPECT_EQ(video->meter()->drawnOpacity(), 1.0);
    EXPECT_GT(greenPixels(video->meter()), 20);
    EXPECT_EQ(p->title(), "Viewer — Intro");
    EXPECT_EQ(uitest::auditAccessibility(p.get()).join("\n").toStdString(), "");
    uitest::saveShot(p.get(), "viewer-video");
}

// A NaN fails every ordered comparison, so a range check on the loop length can let it slip
// through and spoil the arithmetic after it. The meter must still show, get its envelope and light
// up.
TEST_F(ViewerPaneTest, AMenuWithMusicHasItsMeterEvenWithALoopLengthThatIsNotANumber) {
    const fs::path demo = uitest::demoProject(dir.path());
    model->open(demo);
    const fs::path tone = demo.parent_path() / "Assets/Media/Tone.wav";
    model->edit("Music", [&](Project& project) {
        project.menus.at(0).music = tone.string();
        project.menus.at(0).loopLength = NAN;
    });
    model->setSelection(Selection::menu(model->openProject()->menus.at(0).id));
    auto p = pane();
    // The menu is selected, so its MenuView sits inside the widget shown and has to be searched
    // for.
    auto* menu = p->shown()->findChild<ui::MenuView*>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->meter()->isVisible());
    EXPECT_EQ(menu->meter()->width(), 62);
    ASSERT_TRUE(uitest::waitUntil([&] { return menu->meter()->envelope().has_value(); }));
    // The meter's clock runs over 30 s and the tone fills all of it: the bars are lit.
    EXPECT_GT(greenPixels(menu->meter()), 20);
}

// The meter object exists even for a clip without sound, and is only kept hidden. That is why the
// test may call it and asks for its visibility rather than for a null pointer.
TEST_F(ViewerPaneTest, AVideoWithoutSoundHasNoMeterColumn) {
    create("Silent");
    const auto ids = import({silentClip("silent.mp4")});
    model->setSelection(Selection::media(ids.at(0)));
    auto p = pane();
    auto* video = qobject_cast<ui::VideoViewer*>(p->shown());
    ASSERT_TRUE(video && video->frame());
    EXPECT_FALSE(video->frame()->showsMeters());
    EXPECT_FALSE(video->meter()->isVisible());
}

TEST_F(ViewerPaneTest, MeasuringNeverHoldsTheWindowAndAnotherClipNeverShowsTheFirstsLevels) {
    create("Slow");
    const auto ids = import({uitest::lavfiClip(dir.path(), "loud.mp4", 2), quietClip("quiet.mp4")});
    // Made after the import, so the import is not slowed, and kept to the end of the test. The
    // three seconds leave ample time to look at the pane while the measurement is still running.
    const uitest::SlowTools slow(std::chrono::seconds(3));
    model->setSelection(Selection::media(ids[0]));
    auto p = pane();
    // The condition is never true, so this simply runs the event loop for 500 ms while the longest
    // single turn is timed. A measurement made on the GUI thread would show up here as one long
    // turn.
    const auto measuring = uitest::longestStall([&] { uitest::waitUntil([] { return false; }, std::chrono::milliseconds(500)); });
    EXPECT_TRUE(uitest::turnsUnder(measuring, std::chrono::milliseconds(200)));
    auto* first = qobject_cast<ui::VideoViewer*>(p->shown());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->meter()->drawnOpacity(), ui::StereoMeter::dimmed);
    EXPECT_EQ(first->meter()->toolTip(), "Measuring the sound…");

    // The selection changes while the first clip is still being measured, which sets up the case
    // that matters: a result that arrives after its view has been replaced.
    model->setSelection(Selection::media(ids[1]));
    auto* second = qobject_cast<ui::VideoViewer*>(p->shown());
    ASSERT_TRUE(second);
    const auto waiting = uitest::longestStall([&] {
        // An ASSERT inside a lambda leaves only the lambda. If this wait runs out, the failure is
        // recorded and the test continues below it.
        ASSERT_TRUE(uitest::waitUntil([&] { return AudioLevels::cached(model->openProject()->media[0].path).has_value(); },
                                      std::chrono::seconds(20)));
    });
    EXPECT_TRUE(uitest::turnsUnder(waiting, std::chrono::milliseconds(200)));
    // The first clip's measurement finished and was kept, but never reached the second's meter.
    const auto loud = AudioLevels::cached(model->openProject()->media[0].path);
    // At this moment the second meter may have no envelope yet or already its own; both pass. Only
    // the first clip's levels would fail, and the two clips differ in loudness so that the mix-up
    // can be seen.
    EXPECT_NE(second->meter()->envelope(), loud);
    ASSERT_TRUE(uitest::waitUntil([&] { return second->meter()->envelope().has_value(); }, std::chrono::seconds(20)));
    // The cache is keyed by path, so this ties the meter to the selected file whichever of the two
    // imports landed first.
    EXPECT_EQ(second->meter()->envelope(), AudioLevels::cached(model->openProject()->media[1].path));
    EXPECT_NE(second->meter()->envelope(), loud);
}

TEST_F(ViewerPaneTest, EveryVideoSelectedPlaysInThePanesOnePlayerWhichEmptiesWhenAMenuShows) {
    const fs::path demo = uitest::demoProject(dir.path());
    model->open(demo);
    const auto ids = import({uitest::lavfiClip(dir.path(), "one.mp4", 2), quietClip("two.mp4")});
    model->setSelection(Selection::media(ids[0]));
    auto p = pane();
    // A QPointer turns null when the view is destroyed, which lets the test wait for that moment
    // below. A plain pointer would be left dangling.
    QPointer<ui::VideoViewer> first = qobject_cast<ui::VideoViewer*>(p->shown());
    ASSERT_TRUE(first && first->player());
    // Kept as a plain pointer to compare identity: the second view must hold this very player, and
    // it must still be alive after the first view has gone.
    Player* player = first->player()->player();
    model->setSelection(Selection::media(ids[1]));
    auto* second = qobject_cast<ui::VideoViewer*>(p->shown());
    ASSERT_TRUE(second && second->player());
    EXPECT_NE(second, first);
    EXPECT_EQ(second->player()->player(), player);
    // The probes land in the order they finish: the second item is either file.
    const std::string secondFile = model->openProject()->mediaItem(ids[1])->path;
    EXPECT_EQ(second->player()->file(), fs::path(secondFile));
    auto* mpv = static_cast<MpvPlayer*>(player);
    // The view knows its file at once, but libmpv loads it in its own time, so its path property
    // is waited for.
    ASSERT_TRUE(uitest::waitUntil([&] { return mpv->property("path") == secondFile; }));
    // Once the first view is gone, the player still tells the second where it is.
    ASSERT_TRUE(uitest::waitUntil([&] { return !first; }, std::chrono::seconds(5)));
    // Sent only after the first view is destroyed, so that a view which cut off the shared
    // player's reports on its way out would be caught. One second lies well inside the two-second
    // clips.
    model->setPlayhead(1.0);
    ASSERT_TRUE(uitest::waitUntil([&] { return std::abs(second->player()->reported() - 1.0) < 0.05; }));

    model->setSelection(Selection::menu(model->openProject()->menus.at(0).id));
    // Checked without a wait: the player must already be empty when the selection call returns.
    EXPECT_FALSE(player->hasFile());
}

TEST_F(ViewerPaneTest, AMenuShownAgainPlaysItsMovingPreviewsOnThePlayersTheLastViewLetGo) {
    model->open(uitest::demoProject(dir.path()));
    // Element 1 of the demo's first menu has to be a preview, as asPreview() is dereferenced
    // unchecked. Animated, it needs a player of its own to give moving frames.
    model->edit("Animate", [](Project& p) { p.menus[0].elements[1].kind.asPreview()->animated = true; });
    const Selection menu = Selection::menu(model->openProject()->menus.at(0).id);
    const UUID preview = model->openProject()->menus.at(0).elements.at(1).id;
    model->setSelection(menu);
    auto p = pane();
    // The pool is reached through the pane and outlasts the canvases, which is what lets a player
    // pass from one menu view to the next.
    ui::PreviewPlayerPool& players = *p->previewPlayers();
    QPointer<ui::MenuCanvas> first = p->editedCanvas();
    ASSERT_TRUE(first);
    ASSERT_TRUE(uitest::waitUntil([&] { return !first->livePreviewFrame(preview).isNull(); }, std::chrono::seconds(20)));
    EXPECT_EQ(players.made(), 1);

    // Another item shown: the menu's view goes and its preview's player waits, emptied.
    model->setSelection(Selection::media(model->openProject()->media.at(0).id));
    // The old canvas is not necessarily destroyed within the selection call. Its player counts as
    // idle once the canvas is gone, so the count is read after this wait.
    ASSERT_TRUE(uitest::waitUntil([&] { return !first; }, std::chrono::seconds(5)));
    EXPECT_EQ(players.idle(), 1u);

    // The menu again: a new view whose preview plays on that player, with no new one started.
    model->setSelection(menu);
    ui::MenuCanvas* again = p->editedCanvas();
    ASSERT_TRUE(again);
    ASSERT_TRUE(uitest::waitUntil([&] { return !again->livePreviewFrame(preview).isNull(); }, std::chrono::seconds(20)));
    // Still one player made in all, and the idle count has gone from 1 back to 0: the new canvas
    // took the waiting player instead of starting another.
    EXPECT_EQ(players.made(), 1);
    EXPECT_EQ(players.idle(), 0u);
}

TEST_F(ViewerPaneTest, AFileOnlyTheDiscPlaysShowsStillFrames) {
    create("Stills");
    const auto ids = import({uitest::lavfiClip(dir.path(), "clip.mp4", 2)});
    const fs::path odd = dir.path() / "clip.tamberclip";
    // The copy has the same bytes as a clip that plays, so it is the file's name and not its
    // content that sends the viewer to still frames.
    fs::copy_file(dir.path() / "clip.mp4", odd);
    // Only the path is changed, so the item keeps its id and what the import learned about it.
    model->edit("Odd", [&](Project& project) { project.media[0].path = odd.string(); });
    model->setSelection(Selection::media(ids[0]));
    model->setPlayhead(1.1);
    auto p = pane();
    auto* video = qobject_cast<ui::VideoViewer*>(p->shown());
    ASSERT_TRUE(video && video->stills());
    ASSERT_TRUE(uitest::waitUntil([&] { return !video->stills()->surface()->frame().isNull(); }));
    EXPECT_TRUE(p->shown()->findChild<QLabel*>());
    EXPECT_EQ(p->shown()->findChild<QLabel*>()->text(),
              "This file type plays only on the finished disc; the Viewer shows pictures from it.");
    // Read after the first still has arrived, so the count is settled. From 1.1, a move to 1.2
    // must ask for nothing and a move to 1.26 for exactly one more picture, so dragging the
    // playhead does not start a request at each small step.
    const int requests = video->stills()->requests();
    model->setPlayhead(1.2);
    EXPECT_EQ(video->stills()->requests(), requests);
    model->setPlayhead(1.26);
    EXPECT_EQ(video->stills()->requests(), requests + 1);
    uitest::saveShot(p.get(), "viewer-stills");
}

TEST_F(ViewerPaneTest, AMissingFileShowsTheBlackBoxAndTheSentence) {
    create("Missing");
    const auto ids = import({uitest::lavfiClip(dir.path(), "gone.mp4", 2)});
    // Removed after the import, so the project still lists an item whose file is gone.
    fs::remove(dir.path() / "gone.mp4");
    model->setSelection(Selection::media(ids[0]));
    auto p = pane();
    auto* video = qobject_cast<ui::VideoViewer*>(p->shown());
    ASSERT_TRUE(video && video->stills());
    // No frame will come, so there is nothing to wait for. Half a second of event loop gives a
    // failed read time to come back before the box is checked for black.
    uitest::waitUntil([] { return false; }, std::chrono::milliseconds(500));
    const QImage picture = uitest::grabbed(video->stills()->surface());
    EXPECT_TRUE(uitest::colorNear(picture.pixelColor(picture.rect().center()), Qt::black));
    EXPECT_EQ(p->shown()->findChild<QLabel*>()->text(),
              "This file type plays only on the finished disc; the Viewer shows pictures from it.");
}

class SlideshowViewerTest : public ViewerPaneTest {
protected:
    // Makes a slideshow of three flat pictures and returns its id. The new item is read from the
    // end of the media list right after the call, so it must be added before createSlideshow
    // returns.
    UUID slideshow() {
        std::vector<fs::path> pictures;
        for (const char* colour : {"red", "navy", "green"}) {
            const fs::path picture = dir.path() / (std::string(colour) + ".png");
            EXPECT_EQ(test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 std::string("color=c=") + colour + ":size=320x240", "-frames:v", "1", picture.string()})
                          .status,
                      0);
            pictures.push_back(picture);
        }
        model->media().createSlideshow("Show", pictures, 2, Transition::crossfade, false, SlideFit::fit);
        return model->openProject()->media.back().id;
    }
};

TEST_F(SlideshowViewerTest, SelectingPlaysFromTheStartAndSpacePauses) {
    create("Slides");
    const UUID id = slideshow();
    model->setSelection(Selection::media(id));
    // The spy and the timer start before the pane, because making the pane starts playback.
    // Otherwise early ticks would be missed, or the time allowed for them would be too short.
    QSignalSpy ticks(&model->playback(), &Playback::timeChanged);
    QElapsedTimer since;
    since.start();
    auto p = pane();
    auto* viewer = qobject_cast<ui::SlideshowViewer*>(p->shown());
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->playing());
    EXPECT_TRUE(uitest::shows(viewer, "Pause", QAccessible::Button));
    uitest::waitUntil([] { return false; }, std::chrono::seconds(2));
    // The playhead moves at most 25 times a second, however long a busy machine made the wait.
    EXPECT_LE(ticks.count(), since.elapsed() * 25 / 1000 + 2);
    EXPECT_GT(model->playhead(), 1.5);
    EXPECT_FALSE(viewer->surface()->frame().isNull());
    // A 1024 × 576 design draws at its own size.
    EXPECT_EQ(viewer->surface()->frame().size(), QSize(1024, 576));
    // Away from the play button, so the space bar reaches the viewer's bare key, not a button.
    uitest::control(viewer, "Pause", QAccessible::Button)->clearFocus();
    p->setFocus();
    // There may be no focus widget if the window system has not made the window active; the key
    // then goes straight to the pane.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : p.get(), Qt::Key_Space);
    EXPECT_FALSE(viewer->playing());
    EXPECT_TRUE(uitest::shows(viewer, "Play", QAccessible::Button));
    EXPECT_EQ(uitest::auditAccessibility(p.get()).join("\n").toStdString(), "");
    uitest::saveShot(p.get(), "viewer-slideshow");

    // A slide length edited while paused draws with a new renderer at once.
    const int renderers = viewer->renderersMade();
    model->edit("Length", [&](Project& project) { project.media.back().slideshow->slideLength = 3; });
    // No events are run between the edit and this check, so the new renderer must be made within
    // the edit itself.
    EXPECT_EQ(viewer->renderersMade(), renderers + 1);
    EXPECT_FALSE(viewer->playing());
}

// Camera-sized pictures (48 MP, 8000 × 6000) are decoded and scaled on workers, the next slide
// ahead of its change: the GUI thread only shows the frames, so no turn of its event loop takes
// more than a few milliseconds of its own, from the first slide through every change.
TEST_F(SlideshowViewerTest, PicturesOfFortyEightMegapixelsNeverHoldTheWindow) {
    // At four bytes a pixel, one such picture takes 192 MB decoded, so decoding or scaling even
    // one on the GUI thread would far exceed the limit below.
    create("Large Slides");
    std::vector<fs::path> pictures;
    for (const char* pattern : {"testsrc2", "rgbtestsrc", "smptebars", "testsrc", "smptehdbars"}) {
        const fs::path picture = dir.path() / (std::string(pattern) + ".jpg");
        const auto made = test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     std::string(pattern) + "=size=8000x6000", "-frames:v", "1", "-q:v", "4",
                                     picture.string()});
        ASSERT_EQ(made.status, 0) << made.err;
        pictures.push_back(picture);
    }
    model->media().createSlideshow("Large", pictures, 1, Transition::crossfade, true, SlideFit::fill);
    const UUID id = model->openProject()->media.back().id;
    auto p = pane();
    ui::SlideshowViewer* viewer = nullptr;
    // The selection is made inside the timed part, so that loading the first slide counts as well
    // as the changes between slides.
    const uitest::Stall stall = uitest::longestStall([&] {
        model->setSelection(Selection::media(id));
        viewer = qobject_cast<ui::SlideshowViewer*>(p->shown());
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(viewer->playing());
        // Played to its end: every slide shown and every change made.
        ASSERT_TRUE(uitest::waitUntil([&] { return !viewer->playing(); }, std::chrono::seconds(60)));
    });
    // Far stricter than the 200 ms allowed while sound is measured, because a slideshow has to
    // keep moving smoothly.
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(30)));
    // The last frame stays on the surface after playback ends, at the design size and not the
    // picture's 8000 × 6000.
    const QImage last = viewer->surface()->frame();
    ASSERT_FALSE(last.isNull());
    EXPECT_EQ(last.size(), QSize(1024, 576));
}

} // namespace
} // namespace tamber
