// A project built through each command group in turn, as the windows will drive them: every
// operation leaves one journal step named for it, which undo takes and redo gives back.
#include "editor/AppModelTestSupport.h"

#include <algorithm>

#include "editor/DiscCommands.h"
#include "editor/ElementCommands.h"
#include "editor/FieldCommands.h"
#include "editor/MediaCommands.h"
#include "editor/MediaFields.h"
#include "editor/MenuCommands.h"
#include "editor/MenuFields.h"
#include "editor/PhotoshopCommands.h"
#include "editor/ProjectCommands.h"

namespace tamber::test {
namespace {

// Holds each editing command to the same contract by comparing whole copies of the project: before
// the operation, after it, after undo and after redo. Most tests first put hand-made items into
// the project with a plain edit, then run a table of named operations through expectStep. The rows
// share one open project and each one stays applied, so a later row may need what an earlier one
// left behind. Checks after a table read the sum of all its rows. Some tests end with calls that
// must leave the undo name as it was.
class CommandGroupsTest : public EditorTest {
protected:
    // The base set-up runs first, and create then leaves a project open. project() dereferences
    // openProject(), so no test body could call it before this has finished.
    void SetUp() override {
        EditorTest::SetUp();
        create("Groups");
    }
    // Returns a reference to the model's own project, so a later edit may show through it. Copy
    // the result when an earlier state has to be kept, as expectStep does.
    const Project& project() const { return *model->openProject(); }

    // Runs the operation; its step must be the one undo names, and redo must name it again.
    void expectStep(const std::string& name, const std::function<void()>& operation) {
        // The table tests send dozens of rows through these same checks, so the trace is what
        // tells which row failed.
        SCOPED_TRACE(name);
        // This must be a copy. A reference would follow the model, and the comparisons below would
        // then set the project against itself.
        const Project before = project();
        operation();
        // An operation that does nothing leaves no step of its own, and the undo below would take
        // back an earlier one. The assertion returns from this helper only, so the calling test
        // goes on to its next row.
        ASSERT_NE(project(), before) << "the operation changed nothing";
        EXPECT_EQ(model->undoName(), name);
        const Project after = project();
        model->undo();
        // The whole project is compared, not just the field that was written, so a side effect
        // that undo fails to take back shows up here as well.
        EXPECT_EQ(project(), before);
        EXPECT_EQ(model->redoName(), name);
        model->redo();
        // Ending on a redo leaves the operation applied. The tables count on this: the next row
        // starts from the result of this one.
        EXPECT_EQ(project(), after);
        EXPECT_EQ(model->undoName(), name);
    }
};

TEST_F(CommandGroupsTest, EachGroupsOperationIsOneNamedStep) {
    // Creating the project leaves nothing to undo, so the first name seen after this belongs to
    // the first operation.
    EXPECT_EQ(model->undoName(), std::nullopt);
    expectStep("New Menu", [&] {
        // An assertion inside the lambda returns from the lambda alone. If no menu was made,
        // expectStep then stops at its own check that the project changed.
        ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::none));
    });
    // Read after expectStep has undone and redone the step, so this is the id of the menu that
    // redo gave back, and the calls below find it.
    const UUID menu = project().menus.front().id;
    expectStep("Add Text", [&] { model->elements().addText(menu); });
    // New text goes to the end of the element list, so it has to be picked up here, before the
    // shape is added behind it.
    const UUID text = project().menus.front().elements.back().id;
    // Gives the text another layer to move past. With the text alone, moving it by one would have
    // no order to change and expectStep would fail.
    model->elements().addShape(menu);
    expectStep("Move Layer", [&] { model->elements().moveLayer(menu, text, 1); });
    expectStep("Add Playlist", [&] { model->media().addPlaylist(); });

    PhotoshopFile poster;
    poster.name = "Poster";
    PhotoshopLayer layer;
    layer.name = "Title";
    layer.kind = ElementKind::image("/title.png");
    layer.frame = {10, 10, 100, 40};
    poster.layers.push_back(layer);
    // makeMenuFromPhotoshop takes the id of a document, so the document is put into the project
    // first. This edit is preparation and stays outside expectStep; the copy keeps poster's id.
    model->edit("Add Document", [&](Project& p) { p.photoshop = std::vector<PhotoshopFile>{poster}; });
    expectStep("Make Menu from Photoshop", [&] { model->photoshop().makeMenuFromPhotoshop(poster.id); });

    expectStep("Change Disc Type", [&] { model->disc().changeDiscType(DiscFormat::bluray, TVStandard::pal, false); });
}

// The writes the inspectors and the timeline make to one media item and one playlist.
TEST_F(CommandGroupsTest, ItemAndPlaylistOperationsAreNamedSteps) {
    MediaItem film;
    film.name = "Film";
    // The trim rows set the in point to 10 and the out point to 500, both inside this length.
    film.info.duration = 600;
    film.info.audio = "AAC";
    Chapter one, two;
    one.time = 60;
    one.name = "One";
    two.time = 120;
    two.name = "Two";
    // Two chapters are needed: one row removes the second, and Clear Chapters must still find the
    // first or it would change nothing.
    film.chapters = {one, two};
    SoundTrack sound;
    sound.path = "/music.flac";
    film.soundTracks = {sound};
    // This track is not put on the film here. Add Subtitles brings it in, and the rows after it
    // look it up by words.id, so the command has to keep the id it is given.
    SubtitleTrack words;
    words.path = "/words.srt";
    MediaItem other;
    other.name = "Other";
    Playlist list;
    list.name = "List";
    // The film is listed twice, so an id could not tell its two places apart and the rows use
    // positions. Play Later at 0 gives other, film, film; taking out position 0 leaves film, film;
    // Clear Playlist then still has something to remove.
    list.items = {film.id, other.id, film.id};
    // The project receives copies, but they carry the ids of the locals, which is why the rows can
    // go on using film.id, one.id and list.id.
    model->edit("Add Film", [&](Project& p) {
        p.media.push_back(film);
        p.media.push_back(other);
        p.playlists.push_back(list);
    });
    const UUID id = film.id;
    MediaCommands& media = model->media();
    SoundTrack added;
    added.stream = 1;

    // A list of pairs keeps the order and allows the same name twice, and both matter. Reset In
    // and Out needs the two trims before it, and nameBlankPlaylist needs the blank name that the
    // row above it sets. The lambdas capture by reference, so they must run while these locals are
    // alive.
    const std::vector<std::pair<std::string, std::function<void()>>> rows = {
        {"Rename Chapter", [&] { media.renameChapter(id, one.id, "Opening"); }},
        {"Remove Chapter", [&] { media.removeChapter(id, two.id); }},
        {"Clear Chapters", [&] { media.clearChapters(id); }},
        {"Set In Point", [&] { media.setTrim(id, MediaCommands::TrimEnd::in, 10); }},
        {"Set Out Point", [&] { media.setTrim(id, MediaCommands::TrimEnd::out, 500); }},
        {"Reset In and Out", [&] { media.resetTrim(id); }},
        {"Change End Action", [&] { media.setEndAction(id, PlayTarget::playAll()); }},
        {"Change Sound Language", [&] { media.setSoundLanguage(id, std::nullopt, "fr"); }},
        {"Change Sound Language", [&] { media.setSoundLanguage(id, sound.id, "de"); }},
        {"Change Commentary", [&] { media.setCommentary(id, sound.id, true); }},
        {"Add Sound Track", [&] { media.addSoundTrack(id, added); }},
        {"Remove Sound Track", [&] { media.removeSoundTrack(id, sound.id); }},
        {"Add Subtitles", [&] { media.addSubtitles(id, {words}); }},
        {"Change Subtitle Language", [&] { media.setSubtitleLanguage(id, words.id, "es"); }},
        {"Change Subtitles Shown at Start", [&] { media.setSubtitlesShownAtStart(id, words.id, true); }},
        {"Remove Subtitles", [&] { media.removeSubtitles(id, words.id); }},
        {"Rename Playlist", [&] { media.renamePlaylist(list.id, " "); }},
        {"Rename Playlist", [&] { media.nameBlankPlaylist(list.id); }},
        {"Change End Action", [&] { media.setPlaylistEndAction(list.id, PlayTarget::playAll()); }},
        {"Play Later", [&] { media.movePlaylistItem(list.id, 0, MediaCommands::Turn::later); }},
        {"Take Out of Playlist", [&] { media.takeOutOfPlaylist(list.id, 0); }},
        {"Clear Playlist", [&] { media.clearPlaylist(list.id); }},
    };
    for (const auto& [name, operation] : rows) {
        expectStep(name, operation);
        // Ends any merging, so the next row starts a step of its own even when it has the same
        // name, as the two Change Sound Language rows do. If they were joined, one undo would go
        // back past the state that expectStep copied.
        model->endMerging();
    }
    // A gone item or playlist is left alone, with no step.
    const auto before = model->undoName();
    media.clearChapters(UUID());
    media.clearPlaylist(UUID());
    EXPECT_EQ(model->undoName(), before);
}

// The project inspector's settings.
TEST_F(CommandGroupsTest, ProjectSettingsAreNamedSteps) {
    ProjectCommands& settings = model->settings();
    // Taken before any row runs, so writing the opposite value is a change whatever a new project
    // starts with. Collect Media gets the same result by reading its value inside the row, which
    // expectStep calls once.
    const bool autosave = project().autosave, popUp = project().popUpMenu, twoPass = project().twoPass;
    // The three bit rate rows depend on their order: fitting is turned off with 6,000,000, the
    // rate then moves to 5,000,000, and the last row turns fitting on again. Each starts from a
    // different state, so each is a change although all three have one name.
    const std::vector<std::pair<std::string, std::function<void()>>> rows = {
        {"Rename Project", [&] { settings.rename("Renamed"); }},
        {"Change Disc Label", [&] { settings.setDiscLabel("holiday 2026"); }},
        {"Change Disc Size", [&] { settings.setDiscSize(DiscSize::dvd9); }},
        {"Change Aspect", [&] { settings.setAspect(AspectRatio::standard); }},
        {"Change Video Codec", [&] { settings.setVideoCodec(HDCodec::mpeg2); }},
        {"Change Sound", [&] { settings.setSound(AudioChoice::lpcm); }},
        {"Change Pop-up Menu", [&] { settings.setPopUpMenu(!popUp); }},
        {"Change Video Bit Rate", [&] { settings.setFitToDisc(false, 6'000'000); }},
        {"Change Video Bit Rate", [&] { settings.setVideoBitrate(5'000'000); }},
        {"Change Video Bit Rate", [&] { settings.setFitToDisc(true, 0); }},
        {"Change Two-Pass Encoding", [&] { settings.setTwoPass(!twoPass); }},
        {"Change Autosave", [&] { settings.setAutosave(!autosave); }},
        {"Change Collect Media", [&] { settings.setCollectMedia(!project().collectMedia); }},
    };
    for (const auto& [name, operation] : rows) {
        expectStep(name, operation);
        model->endMerging();
    }
    // The label is not stored as typed: "holiday 2026" is put in capitals and its space becomes an
    // underscore.
    EXPECT_EQ(project().discLabel, "HOLIDAY_2026");

    // A picture is changed only on the Blu-ray family; the choice that is already made is no step.
    model->disc().changeDiscType(DiscFormat::bluray, TVStandard::pal, false);
    const auto choices = PictureChoice::choices(DiscFormat::bluray);
    // Takes the first choice that differs from the current one, so the test does not depend on
    // which picture a Blu-ray project starts with.
    const auto other = std::find_if(choices.begin(), choices.end(), [&](const PictureChoice& c) { return !(c == project().pictureChoice()); });
    // Guards the dereference in the next step: if every choice equalled the current one, other
    // would be the end iterator.
    ASSERT_NE(other, choices.end());
    expectStep("Change Picture", [&] { settings.setPicture(*other); });
    const auto before = model->undoName();
    settings.setPicture(project().pictureChoice());
    EXPECT_EQ(model->undoName(), before);
    // expectStep finished by redoing the newest step, so nothing waits to be redone, and repeating
    // the choice must not alter that.
    EXPECT_EQ(model->redoName(), std::nullopt);
}

// The writes the menu, element and button inspectors, the canvas's keys and typing, and the
// timeline's keys make.
TEST_F(CommandGroupsTest, MenuElementAndButtonOperationsAreNamedSteps) {
    MediaItem film;
    film.name = "Film";
    film.info.duration = 600;
    DiscMenu main;
    main.name = "Main";
    MenuElement words, box, window;
    TextStyle style;
    style.string = "Play";
    words.kind = ElementKind::text(style);
    // The element's name, its words and the name of its button all start as "Play". The checks
    // after the table rely on this, as they expect both names to follow the typed "Begin".
    words.name = "Play";
    words.frame = {100, 100, 200, 60};
    box.kind = ElementKind::shape(RGBA{1, 1, 1, 1}, 0);
    box.frame = {10, 10, 100, 100};
    // Gives the box effects to begin with, for the rows that turn them off and on again.
    box.effects = LayerEffects{};
    window.kind = ElementKind::preview(film.id, 10, false);
    window.frame = {300, 300, 160, 90};
    // The order is used later by position: elements[0] is the words, elements[1] the box and
    // elements[2] the preview window.
    main.elements = {words, box, window};
    MenuButton play, watch;
    play.name = "Play";
    // A button refers to its elements by id. The box is left out of both buttons, so the rows that
    // lock, hide and move it deal with a plain element.
    play.elementIDs = {words.id};
    watch.name = "Watch";
    watch.elementIDs = {window.id};
    main.buttons = {play, watch};
    // The project had no menus, so this one is both the first and the last, and later lines can
    // reach it with menus.back().
    model->edit("Add Menu", [&](Project& p) {
        p.media.push_back(film);
        p.menus.push_back(main);
    });
    const UUID menu = main.id;
    MenuCommands& menus = model->menus();
    ElementCommands& elements = model->elements();
    using From = ElementCommands::From;
    TextStyle bigger = style;
    bigger.size = 60;
    // Copied from the original style, not from bigger, so the second Change Text row alters the
    // words and also puts the size back.
    TextStyle renamed = style;
    renamed.string = "Start";
    TextStyle caption;
    caption.string = "Film";

    // Many rows come in pairs, where the second needs the state left by the first: music is set
    // and removed, the box is locked and unlocked, hidden and shown. The same setter names its
    // step after the caller: From::inspector gives "Lock Element" and From::layers gives "Lock
    // Layer".
    const std::vector<std::pair<std::string, std::function<void()>>> rows = {
        {"Colour Background", [&] { menus.setBackground(menu, MenuBackground::color(RGBA{0.5, 0, 0, 1})); }},
        {"Picture Background", [&] { menus.setBackground(menu, MenuBackground::image("/back.png")); }},
        {"Menu Music", [&] { menus.setMusic(menu, "/music.flac"); }},
        {"Remove Menu Music", [&] { menus.setMusic(menu, std::nullopt); }},
        {"Make First Play", [&] { menus.makeFirstPlay(menu); }},
        {"Set Default Button", [&] { elements.setDefaultButton(menu, watch.id, true); }},
        {"Clear Default Button", [&] { elements.setDefaultButton(menu, watch.id, false); }},
        {"Lock Element", [&] { elements.setLocked(menu, box.id, true, From::inspector); }},
        {"Unlock Element", [&] { elements.setLocked(menu, box.id, false, From::inspector); }},
        {"Lock Layer", [&] { elements.setLocked(menu, box.id, true, From::layers); }},
        {"Unlock Layer", [&] { elements.setLocked(menu, box.id, false, From::layers); }},
        {"Hide Element", [&] { elements.setHidden(menu, box.id, true, From::inspector); }},
        {"Show Element", [&] { elements.setHidden(menu, box.id, false, From::inspector); }},
        {"Hide Layer", [&] { elements.setHidden(menu, box.id, true, From::layers); }},
        {"Show Layer", [&] { elements.setHidden(menu, box.id, false, From::layers); }},
        {"Turn Effects Off", [&] { elements.setEffectsOn(menu, box.id, false); }},
        {"Turn Effects On", [&] { elements.setEffectsOn(menu, box.id, true); }},
        {"Add Name", [&] { elements.setCaption(menu, window.id, caption); }},
        {"Remove Name", [&] { elements.setCaption(menu, window.id, std::nullopt); }},
        {"Move Element", [&] { elements.setFrameEdge(menu, box.id, ElementCommands::Edge::y, 40); }},
        {"Resize Element", [&] { elements.setFrameEdge(menu, box.id, ElementCommands::Edge::width, 140); }},
        {"Change Text", [&] { elements.setTextStyle(menu, words.id, bigger, ElementCommands::Styled::words, "size"); }},
        {"Change Text", [&] { elements.setTextStyle(menu, words.id, renamed, ElementCommands::Styled::words, std::nullopt); }},
        {"Change Name Style", [&] { elements.setTextStyle(menu, window.id, caption, ElementCommands::Styled::name, std::nullopt); }},
        {"Typing", [&] { elements.typeWords(menu, words.id, "Begin"); }},
        {"Nudge", [&] { elements.nudge(menu, {box.id, words.id}, 1, 0, ElementCommands::Press::fresh); }},
        {"Rename Menu", [&] { FieldCommands::write(*model, MenuFields::name(menu), std::string("Top")); }},
        {"Highlight Style", [&] { FieldCommands::write(*model, MenuFields::highlight(menu), HighlightStyle(HighlightStyle::dot)); }},
        {"Highlight Colour", [&] { FieldCommands::write(*model, MenuFields::highlightColour(menu), RGBA{0, 1, 0, 1}); }},
        {"Activated Colour", [&] { FieldCommands::write(*model, MenuFields::activatedColour(menu), RGBA{0, 0, 1, 1}); }},
        {"Default Button", [&] { FieldCommands::write(*model, MenuFields::defaultButton(menu), std::optional(play.id)); }},
        {"Time-out", [&] { FieldCommands::write(*model, MenuFields::timeout(menu), 30.0); }},
        {"Time-out Target", [&] { FieldCommands::write(*model, MenuFields::timeoutTarget(menu), PlayTarget::media(film.id)); }},
        {"Music Volume", [&] { FieldCommands::write(*model, MenuFields::musicVolume(menu), std::optional(-6.0)); }},
        {"Loop Length", [&] { FieldCommands::write(*model, MenuFields::loopLength(menu), 20.0); }},
        {"Background Colour", [&] { FieldCommands::write(*model, MenuFields::backgroundColour(menu), RGBA{0, 0, 0.5, 1}); }},
        {"Video Background", [&] {
             // Set through a plain edit to prepare the next two rows, which write the start and
             // length of a video background. Its 0 and 10 differ from the 2 and 12 written there,
             // so both rows are changes.
             model->edit("Video Background", [&](Project& p) { p.menus.back().background = MenuBackground::video("/loop.mp4", 0, 10); });
         }},
        {"Background Start", [&] { FieldCommands::write(*model, MenuFields::backgroundStart(menu), 2.0); }},
        {"Background Length", [&] { FieldCommands::write(*model, MenuFields::backgroundLength(menu), 12.0); }},
        {"Rename Button", [&] { FieldCommands::write(*model, MenuFields::buttonName(menu, watch.id), std::string("See")); }},
        {"Set Action", [&] { FieldCommands::write(*model, MenuFields::buttonAction(menu, watch.id), PlayTarget::media(film.id)); }},
        {"Set Route", [&] { FieldCommands::write(*model, MenuFields::buttonRoute(menu, watch.id, &MenuButton::up), std::optional(play.id)); }},
        {"Rename Element", [&] { FieldCommands::write(*model, MenuFields::elementName(menu, box.id), std::string("Frame")); }},
        {"Change Opacity", [&] { FieldCommands::write(*model, MenuFields::opacity(menu, box.id), 0.5); }},
        {"Fit Box to Text", [&] { FieldCommands::write(*model, MenuFields::fittedFrame(menu, words.id), Rect{90, 90, 220, 70}); }},
        {"Change Colour", [&] { FieldCommands::write(*model, MenuFields::shapeColour(menu, box.id), RGBA{1, 0, 0, 1}); }},
        {"Change Corners", [&] { FieldCommands::write(*model, MenuFields::corners(menu, box.id), 12.0); }},
        {"Change Preview", [&] { FieldCommands::write(*model, MenuFields::previewMoving(menu, window.id), true); }},
        {"Change Frame", [&] { FieldCommands::write(*model, MenuFields::previewFrame(menu, window.id), 42.0); }},
    };
    for (const auto& [name, operation] : rows) {
        expectStep(name, operation);
        // The two Change Text rows stand next to each other, so without this break the second
        // could join the first one's step.
        model->endMerging();
    }
    // Used only until the next edit. The check after the held key goes through project() again,
    // because an edit or undo may replace what this refers to.
    const DiscMenu& now = project().menus.back();
    EXPECT_EQ(now.elements[0].name, "Begin") << "typed words rename the element";
    EXPECT_EQ(now.buttons[0].name, "Begin") << "and its button";
    // The box began at x 10 and the Nudge row moved it by 1. The Move Element row wrote only y, so
    // it left x alone.
    EXPECT_EQ(now.elements[1].frame.x, 11) << "the nudge moved the box";
    // Loop Length had set 20 before the video background came in; the later Background Length row
    // wrote 12, and that is the value the menu must hold.
    EXPECT_EQ(now.loopLength, 12) << "a video background's length is the menu's loop";

    // A held key is one step; the press after it starts another.
    elements.nudge(menu, {box.id}, 0, 1, ElementCommands::Press::fresh);
    // The Move Element row left y at 40, so the two presses take it to 41 and then 42. One undo
    // must return to 40; a result of 41 would mean that the repeat had become a step of its own.
    elements.nudge(menu, {box.id}, 0, 1, ElementCommands::Press::repeat);
    model->undo();
    EXPECT_EQ(project().menus.back().elements[1].frame.y, 40);
    // Nothing for a menu or element that has gone.
    const auto before = model->undoName();
    // The box still exists, but the menu id matches nothing, so the element must not be found by
    // its own id alone. The newest step at this point is Change Frame, and a step from any of
    // these three calls would have another name.
    elements.setLocked(UUID(), box.id, true, From::inspector);
    elements.typeWords(menu, UUID(), "Gone");
    menus.setMusic(UUID(), "/music.flac");
    EXPECT_EQ(model->undoName(), before);
}

// The writes the media, slideshow and subtitle inspectors and the timeline's keys make.
TEST_F(CommandGroupsTest, MediaSlideshowAndSubtitleOperationsAreNamedSteps) {
    MediaItem film;
    film.name = "Film";
    film.info.duration = 600;
    Chapter one, two;
    one.time = 60;
    two.time = 120;
    // Move Chapter takes the first mark from 60 to 150, past the one at 120, so the list has to be
    // put in a new order.
    film.chapters = {one, two};
    SubtitleTrack words;
    words.path = "/words.srt";
    // Already on the film here, as this table has no row that adds subtitles and its subtitle rows
    // look the track up by id.
    film.subtitles = {words};
    MediaItem show;
    show.name = "Show";
    show.kind = MediaKind::slideshow;
    Slideshow slides;
    Slide first, second;
    first.path = "/one.png";
    second.path = "/two.png";
    slides.slides = {first, second};
    show.slideshow = slides;
    // A plain edit stores what it is given, so the length is worked out by hand to make the show
    // agree with its slides from the start.
    show.info.duration = slides.duration();
    model->edit("Add Media", [&](Project& p) {
        p.media.push_back(film);
        p.media.push_back(show);
        // First play needs a target for the Change First Play row to clear.
        p.firstPlay = PlayTarget::media(film.id);
    });
    const UUID id = film.id, s = show.id, track = words.id;
    MediaCommands& media = model->media();

    // The slides start as first, second. Add Pictures puts a third behind them, Move Slide gives
    // second, first, third, and Remove Slide leaves first, third. Slide length and fit are each
    // written twice, once for a single slide by its id and once for the whole show through its
    // field.
    const std::vector<std::pair<std::string, std::function<void()>>> rows = {
        {"Change First Play", [&] { media.clearFirstPlay(); }},
        {"Move Chapter", [&] { media.moveChapter(id, one.id, 150, MediaCommands::Press::fresh); }},
        {"Add Pictures", [&] { media.addSlides(s, {"/three.png"}); }},
        {"Change Slide Length", [&] { media.setSlideLength(s, first.id, 8); }},
        {"Change Slide Fit", [&] { media.setSlideFit(s, first.id, SlideFit(SlideFit::fit)); }},
        {"Move Slide", [&] { media.moveSlideEarlier(s, second.id); }},
        {"Remove Slide", [&] { media.removeSlide(s, second.id); }},
        {"Rename Media", [&] { FieldCommands::write(*model, MediaFields::name(id), std::string("Feature")); }},
        {"Change Volume", [&] { FieldCommands::write(*model, MediaFields::volume(id), std::optional(-3.0)); }},
        {"Change Picture Shape", [&] { FieldCommands::write(*model, MediaFields::pictureShape(id), std::optional(AspectRatio(AspectRatio::standard))); }},
        {"Change Sound Format", [&] { FieldCommands::write(*model, MediaFields::soundFormat(id), std::optional(AudioChoice(AudioChoice::lpcm))); }},
        {"Change HD Picture", [&] { FieldCommands::write(*model, MediaFields::hdPicture(id), std::optional(HDPicture(HDPicture::p720))); }},
        {"Change Slide Length", [&] { FieldCommands::write(*model, MediaFields::slideLength(s), 7.0); }},
        {"Change Transition", [&] { FieldCommands::write(*model, MediaFields::transition(s), Transition(Transition::none)); }},
        {"Change Transition Length", [&] { FieldCommands::write(*model, MediaFields::transitionLength(s), 2.0); }},
        {"Change Picture Fit", [&] { FieldCommands::write(*model, MediaFields::fit(s), SlideFit(SlideFit::fit)); }},
        {"Change Ken Burns", [&] { FieldCommands::write(*model, MediaFields::kenBurns(s), true); }},
        {"Change Ken Burns Zoom", [&] { FieldCommands::write(*model, MediaFields::kenBurnsZoom(s), 1.3); }},
        {"Change Music", [&] { FieldCommands::write(*model, MediaFields::slideshowMusic(s), std::optional<std::string>("/song.flac")); }},
        {"Change Music Volume", [&] { FieldCommands::write(*model, MediaFields::musicVolume(s), std::optional(-9.0)); }},
        {"Change Subtitle Size", [&] { FieldCommands::write(*model, MediaFields::subtitleSize(id, track), 1.2); }},
        {"Change Subtitle Position", [&] { FieldCommands::write(*model, MediaFields::subtitleAtTop(id, track), true); }},
        {"Change Subtitle Lift", [&] { FieldCommands::write(*model, MediaFields::subtitleLift(id, track), 0.1); }},
        {"Change Subtitle Outline", [&] { FieldCommands::write(*model, MediaFields::subtitleOutline(id, track), 2.0); }},
        {"Change Subtitle Colour", [&] { FieldCommands::write(*model, MediaFields::subtitleColour(id, track), SubtitleColour(SubtitleColour::yellow)); }},
        {"Change Subtitle Alignment", [&] { FieldCommands::write(*model, MediaFields::subtitleAlign(id, track), SubtitleAlign(SubtitleAlign::left)); }},
        {"Change Forced Subtitles", [&] { FieldCommands::write(*model, MediaFields::subtitlesForced(id, track), true); }},
        {"Change Subtitle Offset", [&] { FieldCommands::write(*model, MediaFields::subtitleOffset(id, track), -1.5); }},
        {"Change Subtitle Timing", [&] { FieldCommands::write(*model, MediaFields::subtitleSpeed(id, track), 1.04); }},
    };
    for (const auto& [name, operation] : rows) {
        expectStep(name, operation);
        // Keeps each field write apart from the one before it, so that a single undo in expectStep
        // takes back exactly one row.
        model->endMerging();
    }
    const MediaItem& now = project().media[1];
    // The rows changed the number of slides, their lengths and the transition, and the stored
    // length must still equal a fresh calculation.
    EXPECT_EQ(now.info.duration, now.slideshow->duration()) << "the show's length follows its slides";
    EXPECT_EQ(project().media[0].chapters.front().id, two.id) << "the moved mark keeps the marks in time order";
    const SubtitleTrack& t = project().media[0].subtitles.front();
    EXPECT_TRUE(t.yellow) << "the colour and the older yellow flag are one choice";

    // The last slide stays; centre alignment is stored as none.
    media.removeSlide(s, first.id);
    // The third slide was made by addSlides from a path, so its id has to be read from the
    // project. It is the only one left after first has gone, and this call must not remove it.
    media.removeSlide(s, project().media[1].slideshow->slides.front().id);
    EXPECT_EQ(project().media[1].slideshow->slides.size(), 1u);
    FieldCommands::write(*model, MediaFields::subtitleAlign(id, track), SubtitleAlign(SubtitleAlign::centre));
    // The table had set the alignment to left, so finding none here shows that the write for
    // centre took effect.
    EXPECT_EQ(project().media[0].subtitles.front().align, std::nullopt);
}

// The continuous edit is opened but changes nothing, so it begins and ends on the same project.
// Undo must act as if it were not there, and one call has to take back the rename beneath it.
TEST_F(CommandGroupsTest, UndoPassesOverStepsThatEndedWhereTheyBegan) {
    model->edit("Rename", [](Project& p) { p.name = "Renamed"; });
    model->beginContinuousEdit("Move Element");
    EXPECT_EQ(model->undoName(), "Rename");
    model->undo();
    EXPECT_EQ(model->undoName(), std::nullopt);
    // Redo offers the rename and not the empty move, so the passed-over step does not come back on
    // this side either.
    EXPECT_EQ(model->redoName(), "Rename");
}

} // namespace
} // namespace tamber::test
