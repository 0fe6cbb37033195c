// Each inspector of this column in the inspector pane, case by case: the controls a user reaches
// there by name, the accessibility audit, and a picture for a person to look at (TAMBER_UI_SHOTS).
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/StallWatch.h"
#include "ui/details/DetailsBench.h"
#include "ui/details/MediaDetails.h"
#include "ui/details/QualityNote.h"
#include "ui/details/SlideList.h"
#include "ui/details/TracksSection.h"
#include "ui/main/SelectionPages.h"
#include "ui/main/SelectionPane.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace tamber::ui {
namespace {

using uitest::DetailsTest;
using namespace std::chrono_literals;

// Shows the inspector pane alone in a window, with the pages for media, playlists and no
// selection. Tests change the project or the selection through the model, then ask expectControls
// what the pane offers.
class Inventory : public DetailsTest {
protected:
    // The pane is built on the model, so the base fixture must have set up the project first.
    // TearDown goes the other way round and destroys the pane before the base fixture.
    void SetUp() override {
        DetailsTest::SetUp();
        pane = std::make_unique<InspectorPane>(*model);
        for (auto kind : {Selection::Kind::media, Selection::Kind::playlist, Selection::Kind::none})
            pane->setPage(kind, selectionPage);
        pane->resize(320, 1400);
        uitest::showWindow(pane.get());
    }
    void TearDown() override {
        pane.reset();
        DetailsTest::TearDown();
    }
    // Every visible control's accessible name in the inspector shown.
    QStringList names() {
        QStringList found;
        for (QWidget* w : pane->inspector()->findChildren<QWidget*>()) {
            // Visibility is judged relative to the pane, so controls in a closed or hidden part
            // are left out.
            if (!w->isVisibleTo(pane.get())) continue;
            auto* button = qobject_cast<QAbstractButton*>(w);
            // Buttons and line edits count even if they take no focus; any other widget counts
            // only if it can. Plain labels drop out this way.
            if (!button && !qobject_cast<QLineEdit*>(w) && w->focusPolicy() == Qt::NoFocus) continue;
            // A button without a name of its own is named by its text.
            const QString name = !w->accessibleName().isEmpty() ? w->accessibleName() : button ? button->text() : QString();
            if (!name.isEmpty()) found << name;
        }
        return found;
    }
    // Every call also runs the accessibility audit and the width check on the state then shown, so
    // a test that opens a further part should call it again afterwards.
    void expectControls(const QStringList& wanted, const QStringList& absent = {}) {
        const QStringList shown = names();
        for (const QString& name : wanted) EXPECT_TRUE(shown.contains(name)) << name.toStdString() << " in " << shown.join(" | ").toStdString();
        for (const QString& name : absent) EXPECT_FALSE(shown.contains(name)) << name.toStdString();
        // The findings are joined into one string so that a failure prints them all; no findings
        // give the empty string.
        EXPECT_EQ(uitest::auditAccessibility(pane.get()).join("\n").toStdString(), "");
        // The narrowest inspector column holds every row without cutting it off.
        EXPECT_LE(pane->inspector()->minimumSizeHint().width(), 280);
    }
    // Adds a video with one subtitle track, one commentary track and one chapter, and returns its
    // id. The details are filled in by hand and no track file is written, so the rows must come
    // from the stored project.
    UUID video(const std::string& path) {
        MediaItem item;
        item.name = "Walk";
        item.path = path;
        item.info.codec = "H.264 High";
        item.info.width = 1920;
        item.info.height = 1080;
        // NTSC film rate, about 23.976 frames per second.
        item.info.fps = 24000.0 / 1001;
        item.info.duration = 1;
        item.info.audio = "AAC stereo";
        item.info.fileSize = 123'456'789;
        SubtitleTrack t;
        t.path = "/nowhere/Walk.en.srt";
        item.subtitles = {t};
        SoundTrack s;
        s.path = "/nowhere/Walk commentary.wav";
        s.commentary = true;
        item.soundTracks = {s};
        Chapter c;
        c.time = 0.5;
        c.name = "Middle";
        item.chapters = {c};
        put([&](Project& p) { p.media.push_back(item); });
        return item.id;
    }
    std::unique_ptr<InspectorPane> pane;
};

TEST_F(Inventory, ProjectOnADVDAndAVideoCD) {
    QCoreApplication::processEvents();
    expectControls({"Name", "Change…", "Connections…", "Autosave every 30 minutes", "Copy media into the Project folder",
                    "Disc label", "Fit to disc automatically", "Two-pass encoding"},
                   {"Collect Now", "Pop-up menu while a video plays"});
    uitest::saveShot(pane.get(), "project-dvd");
    // The same pane stays open across the conversions, so its controls have to follow the project.
    // Two-pass encoding is expected for the DVD only, fitting to the disc for DVD and Blu-ray but
    // not Video CD.
    put([](Project& p) { p.convert(DiscFormat::vcd, TVStandard::pal, false); });
    expectControls({"Disc label"}, {"Fit to disc automatically", "Two-pass encoding"});
    put([](Project& p) { p.convert(DiscFormat::bluray, TVStandard::pal, false); });
    expectControls({"Pop-up menu while a video plays", "Fit to disc automatically"}, {"Two-pass encoding"});
    uitest::saveShot(pane.get(), "project-bluray");
}

TEST_F(Inventory, VideoWithTracks) {
    const auto clip = uitest::lavfiClip(dir.path(), "Walk.mp4", 1);
    const UUID id = video(clip.string());
    model->setSelection(Selection::media(id));
    auto* inspector = qobject_cast<MediaInspector*>(pane->inspector());
    // The wait below dereferences the inspector, so a page of another type must end the test here.
    ASSERT_TRUE(inspector);
    // The quality check and the thumbnail finish some time after the selection; the controls and
    // the picture are taken only once both are there.
    uitest::waitUntil([&] { return inspector->quality()->checked() && !inspector->thumb().isNull(); });
    // The single stored chapter, at 0.5 s, is listed as Chapter 2. The sound track has no language
    // set here and reads as English.
    expectControls({"Name", "Show in Folder", "Remove this sound track", "Language: English · commentary",
                    "Remove these subtitles", "Shown at start", "Look and timing", "Add Subtitles…",
                    "First Play (plays when the disc goes in)", "Remove this chapter marker", "Chapter 2 name"});
    uitest::saveShot(pane.get(), "media-video");
    uitest::one<QAbstractButton>(pane->inspector(), "Look and timing")->click();
    // The condition never holds, so this is a plain pause of 200 ms.
    uitest::waitUntil([] { return false; }, 200ms);  // the column lays itself out again
    expectControls({"Size", "Offset", "Forced: shown even with subtitles off", "Up from bottom"});
    uitest::saveShot(pane.get(), "subtitle-editor");
}

TEST_F(Inventory, Slideshow) {
    MediaItem show;
    show.name = "Holiday";
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    for (int k = 0; k < 3; ++k) {
        Slide s;
        s.path = (dir / ("slide" + std::to_string(k) + ".png")).string();
        QImage picture(400, 300, QImage::Format_RGB32);
        // Hues 0, 100 and 200 make the three slides easy to tell apart in the saved picture.
        picture.fill(QColor::fromHsv(k * 100, 200, 200));
        picture.save(QString::fromStdString(s.path));
        show.slideshow->slides.push_back(s);
    }
    show.slideshow->kenBurns = true;
    // Taken from the slideshow itself, so it has to come after the slides and the Ken Burns
    // setting are in place.
    show.info.duration = show.slideshow->duration();
    put([&](Project& p) { p.media.push_back(show); });
    model->setSelection(Selection::media(show.id));
    QCoreApplication::processEvents();
    expectControls({"Name", "Slide length", "Ken Burns pan and zoom", "Ken Burns Zoom", "Add Pictures…", "Slides"},
                   {"Show in Folder", "Add Subtitles…"});
    // The slides are the rows of a list, named after their pictures.
    auto* slides = pane->inspector()->findChild<SlideList*>();
    ASSERT_TRUE(slides);
    EXPECT_EQ(uitest::heardName(slides), "Slides");
    EXPECT_EQ(uitest::heardRole(slides), QAccessible::List);
    // The row text counts from 1 and gives the file name without its folder, though the model
    // index counts from 0.
    EXPECT_EQ(slides->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), "1. slide0.png");
    uitest::waitUntil([] { return false; }, 500ms);
    uitest::saveShot(pane.get(), "media-slideshow");
}

TEST_F(Inventory, Playlist) {
    // The video must be in the project first, because the playlist refers to it by id.
    const UUID id = video("/nowhere/Walk.mov");
    Playlist list;
    list.name = "Walks";
    list.items = {id};
    put([&](Project& p) { p.playlists = {list}; });
    model->setSelection(Selection::playlist(list.id));
    QCoreApplication::processEvents();
    expectControls({"Name", "Delete Playlist"});
    uitest::saveShot(pane.get(), "playlist");
}

TEST_F(Inventory, SelectingVideosNeverStallsWhileTheProbesWait) {
    if (!test::haveTool("ffprobe")) GTEST_SKIP() << "no ffprobe";
    const auto clip = uitest::lavfiClip(dir.path(), "Walk.mp4", 1);
    std::vector<UUID> ids;
    for (int k = 0; k < 3; ++k) {
        // Each video gets a file of its own, so every selection below meets a path not selected
        // before.
        const auto copy = dir / ("Walk" + std::to_string(k) + ".mp4");
        std::filesystem::copy_file(clip, copy);
        ids.push_back(video(copy.string()));
    }
    // Created after the clip and its copies are made, so only the selections below run under it.
    uitest::SlowTools slow(3000ms);
    const auto stall = uitest::longestStall([&] {
        for (const UUID& id : ids) {
            model->setSelection(Selection::media(id));
            // Three selections of 300 ms take about 900 ms, well within the 3000 ms given to
            // SlowTools. A selection that waited for a tool on this thread would show as a stall
            // far above the 200 ms limit.
            uitest::waitUntil([] { return false; }, 300ms);
        }
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
}

} // namespace
} // namespace tamber::ui
