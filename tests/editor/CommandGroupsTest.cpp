// A project built through each command group in turn, as the windows will drive them: every
// operation leaves one journal step named for it, which undo takes and redo gives back.
#include "editor/AppModelTestSupport.h"

#include <algorithm>

#include "editor/DiscCommands.h"
#include "editor/ElementCommands.h"
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "editor/PhotoshopCommands.h"
#include "editor/ProjectCommands.h"

namespace tamber::test {
namespace {

class CommandGroupsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        create("Groups");
    }
    const Project& project() const { return *model->openProject(); }

    // Runs the operation; its step must be the one undo names, and redo must name it again.
    void expectStep(const std::string& name, const std::function<void()>& operation) {
        SCOPED_TRACE(name);
        const Project before = project();
        operation();
        ASSERT_NE(project(), before) << "the operation changed nothing";
        EXPECT_EQ(model->undoName(), name);
        const Project after = project();
        model->undo();
        EXPECT_EQ(project(), before);
        EXPECT_EQ(model->redoName(), name);
        model->redo();
        EXPECT_EQ(project(), after);
        EXPECT_EQ(model->undoName(), name);
    }
};

TEST_F(CommandGroupsTest, EachGroupsOperationIsOneNamedStep) {
    EXPECT_EQ(model->undoName(), std::nullopt);
    expectStep("New Menu", [&] {
        ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::none));
    });
    const UUID menu = project().menus.front().id;
    expectStep("Add Text", [&] { model->elements().addText(menu); });
    const UUID text = project().menus.front().elements.back().id;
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
    model->edit("Add Document", [&](Project& p) { p.photoshop = std::vector<PhotoshopFile>{poster}; });
    expectStep("Make Menu from Photoshop", [&] { model->photoshop().makeMenuFromPhotoshop(poster.id); });

    expectStep("Change Disc Type", [&] { model->disc().changeDiscType(DiscFormat::bluray, TVStandard::pal, false); });
}

// The writes the inspectors and the timeline make to one media item and one playlist.
TEST_F(CommandGroupsTest, ItemAndPlaylistOperationsAreNamedSteps) {
    MediaItem film;
    film.name = "Film";
    film.info.duration = 600;
    film.info.audio = "AAC";
    Chapter one, two;
    one.time = 60;
    one.name = "One";
    two.time = 120;
    two.name = "Two";
    film.chapters = {one, two};
    SoundTrack sound;
    sound.path = "/music.flac";
    film.soundTracks = {sound};
    SubtitleTrack words;
    words.path = "/words.srt";
    MediaItem other;
    other.name = "Other";
    Playlist list;
    list.name = "List";
    list.items = {film.id, other.id, film.id};
    model->edit("Add Film", [&](Project& p) {
        p.media.push_back(film);
        p.media.push_back(other);
        p.playlists.push_back(list);
    });
    const UUID id = film.id;
    MediaCommands& media = model->media();
    SoundTrack added;
    added.stream = 1;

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
    const bool autosave = project().autosave, popUp = project().popUpMenu, twoPass = project().twoPass;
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
    EXPECT_EQ(project().discLabel, "HOLIDAY_2026");

    // A picture is changed only on the Blu-ray family; the choice that is already made is no step.
    model->disc().changeDiscType(DiscFormat::bluray, TVStandard::pal, false);
    const auto choices = PictureChoice::choices(DiscFormat::bluray);
    const auto other = std::find_if(choices.begin(), choices.end(), [&](const PictureChoice& c) { return !(c == project().pictureChoice()); });
    ASSERT_NE(other, choices.end());
    expectStep("Change Picture", [&] { settings.setPicture(*other); });
    const auto before = model->undoName();
    settings.setPicture(project().pictureChoice());
    EXPECT_EQ(model->undoName(), before);
    EXPECT_EQ(model->redoName(), std::nullopt);
}

TEST_F(CommandGroupsTest, UndoPassesOverStepsThatEndedWhereTheyBegan) {
    model->edit("Rename", [](Project& p) { p.name = "Renamed"; });
    model->beginContinuousEdit("Move Element");
    EXPECT_EQ(model->undoName(), "Rename");
    model->undo();
    EXPECT_EQ(model->undoName(), std::nullopt);
    EXPECT_EQ(model->redoName(), "Rename");
}

} // namespace
} // namespace tamber::test
