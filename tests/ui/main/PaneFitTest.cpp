// The layout check over the editor window at its narrowest: every inspector and every sheet,
// at the theme's type and at one and a half times its size, shows each control whole inside its
// column, or shortened with its full text in a tooltip.
#include "editor/AppModel.h"
#include "editor/BuildController.h"
#include "editor/EditorPools.h"
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "layout/MenuTemplate.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/LayoutCheck.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/main/MainView.h"
#include "ui/main/MainViewLogic.h"
#include "ui/main/SelectionPane.h"
#include "ui/main/SheetHost.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Pane.h"
#include "ui/theme/Theme.h"
#include "ui/timeline/TimelineTrack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

// One thing to look at: a name for the messages and pictures, and the step that brings it on
// screen.
struct State {
    std::string name;
    std::function<void()> open;
};

// Opens the demo project in a window of the least size and walks it through selections and sheets,
// collecting layout problems as text. An empty text means that everything fitted. The larger type
// runs through the same code by overriding textScale alone.
class InspectorFit : public uitest::EditorTest {
protected:
    // The text scale the windows are made at.
    virtual double textScale() const { return 1; }

    // The scale and the theme come first, so that the window is measured with the right letters
    // from the start. If the project does not open, the assertion ends the set-up, the test body
    // is skipped and TearDown still runs.
    void SetUp() override {
        ui::setTextScale(textScale());
        ui::installTheme(*static_cast<QApplication*>(QCoreApplication::instance()), QStringLiteral("DejaVu Sans"));
        EditorTest::SetUp();
        // Remembers the old value before it is replaced. An empty optional means that the variable
        // was not set at all, which TearDown restores as unset.
        if (const char* was = std::getenv("XDG_CACHE_HOME")) cacheWas = was;
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        demo = uitest::demoProject(dir.path());
        model->open(demo);
        ASSERT_TRUE(model->openProject());
        view = std::make_unique<ui::MainView>(*model, builder, [] {});
        view->resize(ui::MainViewLogic::minimumWidth, ui::MainViewLogic::minimumHeight);
        uitest::showWindow(view.get());
    }
    // The order matters: the view goes first, while the model it refers to still stands, then
    // background work is waited for, and only then does the cache path change back, so that late
    // work still writes into the test's own directory. The scale and theme return to normal for
    // the tests that follow in the same process.
    void TearDown() override {
        view.reset();
        model->menus().waitForLooks();
        model->pools().waitForAll();
        QCoreApplication::processEvents();
        if (cacheWas) setenv("XDG_CACHE_HOME", cacheWas->c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        ui::setTextScale(1);
        ui::installTheme(*static_cast<QApplication*>(QCoreApplication::instance()), QStringLiteral("DejaVu Sans"));
        EditorTest::TearDown();
    }

    const Project& project() const { return *model->openProject(); }
    fs::path assets() const { return demo.parent_path() / "Assets"; }
    // Lets body change a copy of the open project and hands the whole copy back to the model, so
    // the change arrives as one new project.
    void put(const std::function<void(Project&)>& body) {
        Project p = project();
        body(p);
        model->setProject(p);
    }
    // Layout requests climb one level of widgets a turn: enough turns for the deepest row.
    void settleLayout() {
        // A fixed number of turns rather than a wait for quiet. Each turn first removes replaced
        // widgets, so the layouts computed after that no longer count them.
        for (int i = 0; i < 40; ++i) {
            // Inspectors replaced are deleted here, as the event loop would.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    // Finds a button by its exact accessible name and skips hidden ones. Gives null while there is
    // none, so it can serve as the condition of a wait.
    QAbstractButton* shownButton(const QString& name) const {
        for (auto* b : view->inspector()->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->accessibleName() == name) return b;
        return nullptr;
    }

    // A video with its own sound, an added sound file, a subtitle file and a caption track.
    UUID captionedVideo() {
        const fs::path cues = assets() / "Media" / "Walk.srt";
        const fs::path file = assets() / "Media" / "Holiday with captions.mp4";
        // Makes a real two-second file, since the caption track has to be found inside the video.
        // The three inputs are a test picture, a tone and the subtitle file, and each is mapped to
        // one stream, the captions as mov_text marked French. A failure is reported with ffmpeg's
        // own message.
        const auto made = test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=d=2:s=160x120", "-f", "lavfi", "-i", "sine=d=2", "-i", cues.string(),
                                     "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264", "-preset", "ultrafast",
                                     "-c:a", "aac", "-c:s", "mov_text", "-metadata:s:s:0", "language=fra",
                                     file.string()});
        EXPECT_EQ(made.status, 0) << made.err;
        // Starts from a copy of the first item, so that the media information is already filled
        // in. The new id keeps the selection from finding the original instead.
        MediaItem item = project().media[0];
        item.id = UUID::random();
        item.name = "Holiday with captions";
        item.path = file.string();
        SoundTrack sound;
        sound.path = (assets() / "Media" / "Tone.wav").string();
        sound.language = "de";
        item.soundTracks = {sound};
        SubtitleTrack subtitle;
        subtitle.path = cues.string();
        item.subtitles = {subtitle};
        put([&](Project& p) { p.media.push_back(item); });
        return item.id;
    }

    // Builds a slideshow of three slides in which One.png appears twice, so the list has to show
    // two rows for the same picture.
    UUID slideshowWithMusic() {
        MediaItem item;
        item.name = "Holiday pictures";
        item.kind = MediaKind::slideshow;
        item.slideshow = Slideshow{};
        for (const char* name : {"One.png", "Two.png", "One.png"}) {
            Slide s;
            s.path = (assets() / "Pictures" / name).string();
            item.slideshow->slides.push_back(s);
        }
        item.slideshow->music = (assets() / "Media" / "Tone.wav").string();
        item.volume = -3;
        // Taken once the slides are in, because the duration is worked out from the slideshow.
        item.info.duration = item.slideshow->duration();
        put([&](Project& p) { p.media.push_back(item); });
        return item.id;
    }

    // Waits until the looks are prepared before searching them by name. The id handed back is that
    // of the last menu in the project, where the new one is added.
    UUID midnightMenu() {
        model->menus().prepareLooks();
        model->menus().waitForLooks();
        for (const MenuTemplate& look : MenuTemplates::all())
            if (look.name == "Midnight")
                EXPECT_TRUE(model->menus().newMenu(look.name, MenuBackground{}, ButtonStyleChoice::text, &look));
        return project().menus.back().id;
    }

    // Puts a Photoshop file and a menu made from it into the project as records only, with no
    // picture file written. The long file and layer names are there to press against the narrow
    // column. The id returned is the file's, because that is what the selection takes, and the
    // menu is tied to it through its photoshop field.
    UUID photoshopMenu() {
        PhotoshopFile file;
        file.name = "Autumn poster with a long name";
        file.path = (dir / "Autumn poster with a long name.psd").string();
        file.width = 720;
        file.height = 576;
        PhotoshopLayer back, title, button;
        back.name = "Background", title.name = "Title of the autumn disc", button.name = "Button: Play the whole film";
        file.layers = {back, title, button};
        DiscMenu menu = project().menus[0];
        menu.id = UUID::random();
        menu.name = "Poster";
        menu.photoshop = file.id;
        put([&](Project& p) {
            p.photoshop = CowList<PhotoshopFile>(std::vector<PhotoshopFile>{file});
            p.menus.mut().push_back(menu);
        });
        return file.id;
    }

    // The steps run in this order on one project, and what they add stays there for those after
    // them. The main menu's id is taken now, so later steps still find that menu after others have
    // been added. The last step converts the whole project to Blu-ray, so a step placed after it
    // would no longer see a DVD.
    std::vector<State> states() {
        const UUID mainMenu = project().menus[0].id;
        return {
            {"project", [this] { model->setSelection(Selection::none()); }},
            {"video with sound, subtitle and caption tracks",
             [this] {
                 model->setSelection(Selection::media(captionedVideo()));
                 // The row for the captions appears only some time after the selection, so the
                 // state counts as open once its button is there.
                 EXPECT_TRUE(settle([&] { return shownButton("Captions in the Video → Subtitles") != nullptr; }));
             }},
            {"slideshow with music and slides", [this] { model->setSelection(Selection::media(slideshowWithMusic())); }},
            {"menu (Midnight)", [this] { model->setSelection(Selection::menu(midnightMenu())); }},
            {"one element",
             [this, mainMenu] {
                 const DiscMenu& m = *project().menu(mainMenu);
                 model->setSelection(Selection::of(mainMenu, {m.elements.back().id}));
             }},
            {"every element",
             [this, mainMenu] {
                 std::vector<UUID> all;
                 for (const MenuElement& e : project().menu(mainMenu)->elements) all.push_back(e.id);
                 model->setSelection(Selection::of(mainMenu, all));
             }},
            {"playlist",
             [this] {
                 model->media().addPlaylist();
                 const UUID list = project().playlists.back().id;
                 // Uses the first two items. The steps before it append their media at the end, so
                 // these two keep their places.
                 model->media().addToPlaylist(list, {project().media[0].id, project().media[1].id});
                 model->setSelection(Selection::playlist(list));
             }},
            {"Photoshop menu", [this] { model->setSelection(Selection::photoshop(photoshopMenu())); }},
            {"HD picture section",
             [this] {
                 put([](Project& p) { p.convert(DiscFormat::bluray, TVStandard::pal, false); });
                 MediaItem item = project().media[0];
                 item.id = UUID::random();
                 item.name = "Fifty frames a second";
                 item.info.width = 1280, item.info.height = 720, item.info.fps = 50;
                 put([&](Project& p) { p.media.push_back(item); });
                 model->setSelection(Selection::media(item.id));
             }},
        };
    }

    // The timeline pane's title bar with its tools.
    std::function<QWidget*()> timelineHeader() const {
        // Looks the header up anew on each call, so a pane replaced between two states is not held
        // on to.
        return [this] { return view->timeline()->findChild<ui::Pane*>()->header(); };
    }

    // The whole timeline pane: its tools, and the track, strip or hint below them.
    std::function<QWidget*()> timelinePane() const {
        return [this] { return view->timeline(); };
    }

    // A trimmed video with a chapter picked: the track shows its every line (ruler, strip, the
    // time, the chapter count, the trim summary and the chapter's name field).
    std::string trimmedVideoProblems() {
        // Builds its own item and selects it, so the result does not depend on which state was
        // open before. With a duration of 10 seconds the trim would run from 1 to 9 and the
        // chapter would sit at 5, inside the trimmed part.
        MediaItem item = project().media[0];
        item.id = UUID::random();
        item.name = "Trimmed holiday";
        item.inPoint = 0.1 * item.info.duration, item.outPoint = 0.9 * item.info.duration;
        Chapter chapter;
        chapter.time = 0.5 * item.info.duration;
        chapter.name = "The walk";
        item.chapters = {chapter};
        put([&](Project& p) { p.media.push_back(item); });
        model->setSelection(Selection::media(item.id));
        settleLayout();
        // Missing parts are reported as problems of their own. Otherwise a track or name field
        // that never appeared would pass the layout check, having nothing to cut off.
        auto* track = view->timeline()->findChild<ui::TimelineTrack*>();
        if (!track) return "[trimmed video] shows no track\n";
        track->setSelectedChapter(chapter.id);  // as a click on its mark does
        // The mark is set and the signal sent by hand, so that listeners learn of the pick as they
        // would from a click. The name field is looked for after the layout has settled again.
        emit track->chapterPicked(chapter.id);
        settleLayout();
        if (!uitest::shows(view->timeline(), "Chapter name", QAccessible::EditableText)) return "[trimmed video] shows no chapter name field\n";
        uitest::saveShot(view.get(), "fit-trimmed video" + suffix());
        const QStringList problems = uitest::layoutProblems(view->timeline());
        if (problems.isEmpty()) return {};
        return "[trimmed video]\n  " + problems.join("\n  ").toStdString() + "\n";
    }

    // Keeps the pictures of the two text sizes under different names, so that one run does not
    // overwrite the other's.
    std::string suffix() const { return textScale() != 1 ? " large" : ""; }

    // Each state in turn; the problems found in the inspector (or the pane `part` picks), by state.
    std::string inspectorProblems(const std::function<QWidget*()>& part = {}) {
        std::string out;
        for (const State& state : states()) {
            state.open();
            settleLayout();
            uitest::saveShot(view.get(), "fit-" + state.name + suffix());
            // Asks for the pane only now, after the state has opened and settled, so the widget
            // checked is the one on screen. Problems are gathered instead of stopping at the
            // first, so one run names every state that fails, as in "[playlist]" followed by its
            // lines.
            const QStringList problems = uitest::layoutProblems(part ? part() : view->inspector());
            if (!problems.isEmpty()) out += "[" + state.name + "]\n  " + problems.join("\n  ").toStdString() + "\n";
        }
        return out;
    }

    // Opens the sheets one after another through their window flags, the same way the editor does.
    // Each is closed and the layout settled before the next, so that two never share the window.
    std::string sheetProblems() {
        const std::vector<std::pair<ui::Sheet, std::function<void(bool)>>> sheets{
            {ui::Sheet::build, [&](bool b) { model->window().setShowBuild(b); }},
            {ui::Sheet::newMenu, [&](bool b) { model->window().setShowNewMenu(b); }},
            {ui::Sheet::slideshowImport, [&](bool b) { model->window().setShowSlideshowImport(b); }},
            {ui::Sheet::changeType, [&](bool b) { model->window().setShowChangeType(b); }},
            {ui::Sheet::connections, [&](bool b) { model->window().setShowConnections(b); }},
        };
        std::string out;
        for (const auto& [which, set] : sheets) {
            const std::string name = ui::SheetHost::title(which).toStdString();
            set(true);
            // Fetched after the flag is set, because the dialog exists only while its sheet is
            // open.
            QDialog* dialog = view->sheets()->sheet(which);
            if (!dialog) {
                out += "[" + name + "] did not open\n";
                continue;
            }
            settleLayout();
            uitest::saveShot(dialog, "fit-sheet-" + name + suffix());
            const QStringList problems = uitest::layoutProblems(dialog);
            if (!problems.isEmpty()) out += "[" + name + "]\n  " + problems.join("\n  ").toStdString() + "\n";
            set(false);
            settleLayout();
        }
        return out;
    }

    std::optional<std::string> cacheWas;
    fs::path demo;
    BuildController builder;
    // Released by TearDown ahead of the other members, so that it never outlives the model it
    // shows.
    std::unique_ptr<ui::MainView> view;
};

// Letters one and a half times the design's size.
class InspectorFitLarge : public InspectorFit {
protected:
    // Read in SetUp rather than in a constructor, so the override already applies when the theme
    // is installed.
    double textScale() const override { return 1.5; }
};

TEST_F(InspectorFit, EveryInspectorFitsTheNarrowestColumn) {
    // States the least size in plain numbers, so a change to the constants, or a window forced
    // larger by its contents, is noticed here.
    ASSERT_EQ(view->size(), QSize(1180, 720));
    EXPECT_EQ(inspectorProblems(), "");
}

// The same walk with letters half as large again in a window of unchanged size, which is where
// texts run out of room first.
TEST_F(InspectorFitLarge, EveryInspectorFitsTheNarrowestColumn) { EXPECT_EQ(inspectorProblems(), ""); }

// The timeline's tools share its header with the title: at the narrowest window they must still
// show every label whole (the header grows a line rather than cutting a button off).
TEST_F(InspectorFit, TimelineToolsFitTheNarrowestColumn) { EXPECT_EQ(inspectorProblems(timelineHeader()), ""); }

TEST_F(InspectorFitLarge, TimelineToolsFitTheNarrowestColumn) { EXPECT_EQ(inspectorProblems(timelineHeader()), ""); }

// Below the tools the track stacks a ruler, its strip and a line of time, chapter count, trim and
// chapter name: at the lowest window the automatic height must leave room for all of them.
TEST_F(InspectorFit, TheTimelineTrackFitsTheLowestWindow) {
    // The walk covers the tools, strips and hints of every state. The trimmed video adds the
    // tallest case, a track with all its lines showing.
    EXPECT_EQ(inspectorProblems(timelinePane()) + trimmedVideoProblems(), "");
}

TEST_F(InspectorFitLarge, TheTimelineTrackFitsTheLowestWindow) {
    EXPECT_EQ(inspectorProblems(timelinePane()) + trimmedVideoProblems(), "");
}

TEST_F(InspectorFit, EverySheetFitsTheNarrowestWindow) { EXPECT_EQ(sheetProblems(), ""); }

TEST_F(InspectorFitLarge, EverySheetFitsTheNarrowestWindow) { EXPECT_EQ(sheetProblems(), ""); }

} // namespace
} // namespace tamber
