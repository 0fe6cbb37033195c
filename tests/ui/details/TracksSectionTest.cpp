/*
 * Drives the part of the inspector that edits a video's sound tracks, subtitles and captions, and
 * checks what ends up in the project. A test puts a video into the project, builds a TracksSection
 * on its id, acts through menus, fields or direct calls, and reads the last media item back from
 * the model or from the saved JSON. Streams, captions and subtitle files are read in the
 * background, so tests that need them wait before they look. Files chosen by the user come from
 * answers queued in the prompter beforehand. Tests that need real streams make them with ffmpeg
 * and are skipped without it.
 */
#include "ui/details/TracksSection.h"

#include "editor/EditorPools.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/StallWatch.h"
#include "ui/details/BoundValues.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/details/BoundValues.h"
#include "ui/details/DetailsBench.h"
#include "ui/details/SubtitleEditor.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

namespace tamber::ui {
namespace {

namespace fs = std::filesystem;
using uitest::DetailsTest;

// The last cue ends at 2.75 seconds, inside the three-second video that captioned() makes. The
// count of two comes back in the status text and in the packets of the written file.
constexpr const char* twoCues = "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n"
                                "2\n00:00:02,000 --> 00:00:02,750\nSecond line\n\n";

// With -nostdin ffmpeg can't wait for a key, and -y lets it overwrite. At the level "error" its
// output holds little but the reason of a failure, which the ASSERT prints. That ASSERT leaves
// make() alone, not the test that called it.
void make(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto made = test::run(argv);
    ASSERT_EQ(made.status, 0) << made.err;
}

// A Matroska file with a picture and three sound streams tagged eng, fra and ger.
fs::path threeStreams(const fs::path& folder) {
    const fs::path file = folder / "talk.mkv";
    // Without the explicit maps ffmpeg would keep just one sound stream. They put the picture
    // first and the three sounds after it, and -metadata:s:a:N counts the sounds from 0, so fra is
    // sound 1.
    make({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i", "sine=duration=1",
          "-f", "lavfi", "-i", "sine=duration=1:frequency=600", "-f", "lavfi", "-i", "sine=duration=1:frequency=800",
          "-map", "0", "-map", "1", "-map", "2", "-map", "3", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
          "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=fra", "-metadata:s:a:2", "language=ger",
          file.string()});
    return file;
}

// An MP4 file with a caption track of two cues.
fs::path captioned(const fs::path& folder) {
    const fs::path cues = folder / "cues.srt";
    test::writeFile(cues, twoCues);
    const fs::path file = folder / "Holiday.mp4";
    // No maps are needed here, as ffmpeg takes one picture and one subtitle stream by itself.
    // mov_text is the text format that MP4 holds, so the SRT cues are converted on the way in.
    make({"-f", "lavfi", "-i", "testsrc=d=3:s=160x120", "-i", cues.string(), "-c:v", "libx264", "-preset", "ultrafast",
          "-c:s", "mov_text", "-metadata:s:s:0", "language=fra", file.string()});
    return file;
}

// Separators become a dash, so a test can check their place along with the entries.
QStringList items(QMenu* menu) {
    QStringList names;
    for (QAction* a : menu->actions()) names << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return names;
}

// The first entry that ends with the text, which lets ", fra" find a stream whatever its label
// says before the language. Null when none does.
QAction* item(QMenu* menu, const QString& startsOrEnds) {
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && (a->text().endsWith(startsOrEnds) || a->text() == startsOrEnds)) return a;
    return nullptr;
}

// put() changes the project without an undo step of its own: tests that prepare a video with it
// still expect undoSteps() to be 1 after one user action.
class Tracks : public DetailsTest {
protected:
    // The facts are filled in by hand, so the path may name a file that doesn't exist, as the
    // tests with /nowhere do.
    UUID addVideo(const fs::path& path) {
        MediaItem video;
        video.name = path.stem().string();
        video.path = path.string();
        video.info.audio = "AAC stereo";
        video.info.width = 160;
        video.info.height = 120;
        video.info.fps = 25;
        const UUID id = video.id;
        put([&](Project& p) { p.media.push_back(video); });
        return id;
    }
    // The item added last, looked up afresh at each call, so it shows edits made since the
    // previous one.
    const MediaItem& item0() { return project().media.back(); }
    // Saves first, so the JSON has the edits just made and shows what a reopened project would
    // get.
    nlohmann::json saved() {
        model->saveNow();
        return nlohmann::json::parse(test::readFile(*model->projectFile()));
    }
};

TEST_F(Tracks, StreamsOfTheFileAreOfferedAndTaggedByLanguage) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "no ffmpeg";
    const UUID id = addVideo(threeStreams(dir.path()));
    TracksSection section(*model, id);
    uitest::showWindow(&section);
    // The streams are read from the file in the background; before that the menu can't offer them.
    ASSERT_TRUE(uitest::waitUntil([&] { return section.streams().size() == 3; }));
    QMenu* menu = uitest::control<QPushButton>(&section, "Add Sound Track", QAccessible::ButtonMenu)->menu();
    const QStringList names = items(menu);
    // Three streams give two entries: the first, eng, isn't offered. The separator and the file
    // entry make four.
    ASSERT_EQ(names.size(), 4) << names.join(" | ").toStdString();
    EXPECT_TRUE(names[0].endsWith(", fra"));
    EXPECT_TRUE(names[1].endsWith(", ger"));
    EXPECT_EQ(names[2], "—");
    EXPECT_EQ(names[3], "Audio File…");
    item(menu, ", fra")->trigger();
    ASSERT_EQ(item0().soundTracks.size(), 1u);
    // The file's three-letter tag is stored as the two-letter code.
    EXPECT_EQ(item0().soundTracks[0].language, "fr");
    // Counted from 0 among the sounds, so fra is 1. The empty path says that the stream is in the
    // video's own file.
    EXPECT_EQ(item0().soundTracks[0].stream, 1);
    EXPECT_FALSE(item0().soundTracks[0].path);
    // The entry is looked up again in the same menu, which must have followed the edit; a stream
    // already used can't be added twice.
    EXPECT_FALSE(item(menu, ", fra")->isEnabled());
    item(menu, ", ger")->trigger();
    // Matroska's bibliographic "ger" is German, not English.
    EXPECT_EQ(item0().soundTracks[1].language, "de");
}

TEST_F(Tracks, AudioFileIsStoredWithItsAbsolutePathAndStreamOne) {
    const UUID id = addVideo("/nowhere/Film.mov");
    const fs::path wav = dir / "talk ger.wav";
    // Four letters are no playable sound, so the language can't come from a tag in the file; "ger"
    // in its name gives "de".
    test::writeFile(wav, "RIFF");
    TracksSection section(*model, id);
    prompter.choices.push_back({wav});
    item(uitest::control<QPushButton>(&section, "Add Sound Track", QAccessible::ButtonMenu)->menu(), "Audio File…")->trigger();
    ASSERT_EQ(item0().soundTracks.size(), 1u);
    const SoundTrack& t = item0().soundTracks[0];
    EXPECT_EQ(t.stream, 1);
    // The path is what tells this track from a stream of the video itself, since both kinds can
    // have stream 1.
    EXPECT_EQ(t.path, wav.string());
    EXPECT_TRUE(fs::path(*t.path).is_absolute());
    EXPECT_EQ(t.language, "de");
    EXPECT_EQ(undoSteps(), 1);
}

// The video's own sound counts too: with six added tracks there are seven and the menu stays, with
// seven there are eight, the most a DVD title can have, and it goes. Changing the project to
// Blu-ray brings it back with the same tracks and the same section, so the limit follows the disc
// format at once.
TEST_F(Tracks, DVDAddMenuGoesAtEightTracks) {
    const UUID id = addVideo("/nowhere/Film.mov");
    TracksSection section(*model, id);
    uitest::showWindow(&section);
    put([](Project& p) { p.media.back().soundTracks = std::vector<SoundTrack>(6); });
    EXPECT_TRUE(uitest::shows(&section, "Add Sound Track", QAccessible::ButtonMenu));
    put([](Project& p) { p.media.back().soundTracks.push_back(SoundTrack{}); });
    EXPECT_FALSE(uitest::shows(&section, "Add Sound Track", QAccessible::ButtonMenu));
    put([](Project& p) { p.convert(DiscFormat::bluray, TVStandard::pal, false); });
    EXPECT_TRUE(uitest::shows(&section, "Add Sound Track", QAccessible::ButtonMenu));
}

TEST_F(Tracks, OffsetRefusesNonNumbersAndClamps) {
    const UUID id = addVideo("/nowhere/Film.mov");
    // The track is there before the section is built, so its first subtitle row exists when it is
    // asked for.
    put([](Project& p) { p.media.back().subtitles = {SubtitleTrack{}}; });
    TracksSection section(*model, id);
    uitest::showWindow(&section);
    auto* editor = section.subtitleBlocks()->row(0)->findChild<SubtitleEditor*>();
    ASSERT_TRUE(editor);
    // A widget must be visible to take the focus and the keys.
    editor->show();
    auto* field = editor->offsetField();
    // Replaces the whole text, confirms with Return and gives back the offset stored in the
    // project, not the field's text.
    auto type = [&](const char* text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        return item0().subtitles[0].offset;
    };
    // 2.5 is neither the start value nor a limit, so the next two lines can tell a refused entry
    // from one that was reset. Number parsers often accept "nan" and "inf", which is why both are
    // tried. Numbers out of range are not refused but cut to 600 seconds either way.
    EXPECT_EQ(type("2.5"), 2.5);
    EXPECT_EQ(type("nan"), 2.5);
    EXPECT_EQ(type("inf"), 2.5);
    EXPECT_EQ(type("900"), 600);
    EXPECT_EQ(type("-1000"), -600);
}

TEST_F(Tracks, AnOffsetLeftWithTabIsStored) {
    const UUID id = addVideo("/nowhere/Film.mov");
    put([](Project& p) { p.media.back().subtitles = {SubtitleTrack{}}; });
    TracksSection section(*model, id);
    uitest::showWindow(&section);
    auto* editor = section.subtitleBlocks()->row(0)->findChild<SubtitleEditor*>();
    ASSERT_TRUE(editor);
    editor->show();
    QLineEdit* field = uitest::one<QLineEdit>(editor, "Offset");
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "1.5");
    // No Return is sent: losing the focus alone must store the value.
    QTest::keyClick(field, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(item0().subtitles[0].offset, 1.5);
}

TEST_F(Tracks, WhiteOnAYellowTrackIsOneStep) {
    const UUID id = addVideo("/nowhere/Film.mov");
    put([](Project& p) {
        SubtitleTrack t;
        // Yellow is set here by the flag alone, with the colour field left as it was. The picker
        // must still show "Yellow", and choosing White has to write the colour and clear the flag
        // together, in one step.
        t.yellow = true;
        p.media.back().subtitles = {t};
    });
    TracksSection section(*model, id);
    auto* editor = section.subtitleBlocks()->row(0)->findChild<SubtitleEditor*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->colourPicker()->button()->text(), "Yellow");
    for (QAction* a : editor->colourPicker()->button()->menu()->actions())
        if (a->text() == "White") a->trigger();
    EXPECT_EQ(item0().subtitles[0].colour, SubtitleColour::white);
    EXPECT_FALSE(item0().subtitles[0].yellow);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(Tracks, AtMostOneTrackIsShownAtStart) {
    const UUID id = addVideo("/nowhere/Film.mov");
    put([](Project& p) { p.media.back().subtitles = {SubtitleTrack{}, SubtitleTrack{}, SubtitleTrack{}}; });
    TracksSection section(*model, id);
    uitest::showWindow(&section);
    // The box is looked up for each click, so it doesn't matter if an edit rebuilds the rows.
    auto box = [&](int k) { return section.subtitleBlocks()->row(k)->findChild<QCheckBox*>(); };
    // Goes to the first track, jumps to the third, then the second, clicks that one again to take
    // its mark off, and returns to the first. That second click is why none marked is allowed as
    // well as one.
    for (int k : {0, 2, 1, 1, 0}) {
        box(k)->click();
        int on = 0;
        for (const auto& t : saved()["media"].back()["subtitles"]) on += t["shownAtStart"].get<bool>() ? 1 : 0;
        EXPECT_LE(on, 1);
    }
}

TEST_F(Tracks, SubtitleFilesOfAChoiceLandInOneStep) {
    const UUID id = addVideo("/nowhere/Film.mov");
    // One file with cues, one without and one that is never written, so a single choice covers
    // success and both failures.
    const fs::path good = dir / "Film.de.srt", empty = dir / "Empty.srt", gone = dir / "Gone.srt";
    test::writeFile(good, twoCues);
    test::writeFile(empty, "");
    TracksSection section(*model, id);
    prompter.choices.push_back({good, empty, gone});
    section.addSubtitles();
    // The track and the message may arrive at different times. The first wait ends with either of
    // them, the second makes sure of the message.
    ASSERT_TRUE(settle([&] { return !item0().subtitles.empty() || !model->status().empty(); }));
    ASSERT_TRUE(settle([&] { return !model->status().empty(); }));
    ASSERT_EQ(item0().subtitles.size(), 1u);
    EXPECT_EQ(item0().subtitles[0].language, "de");
    // Both failures share one message, and the good file is added all the same.
    EXPECT_EQ(model->status(), "No subtitles found in Empty.srt, Gone.srt (SRT and WebVTT files can be used).");
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(Tracks, CaptionsBecomeOneSubtitleFileEvenWhenChosenTwice) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "no ffmpeg";
    const UUID id = addVideo(captioned(dir.path()));
    TracksSection section(*model, id);
    uitest::showWindow(&section);
    ASSERT_TRUE(uitest::waitUntil([&] { return !section.captions().empty(); }));
    ASSERT_TRUE(section.captionsButton()->isVisibleTo(&section));
    const Captions::Track track = section.captions().front();
    section.addCaptions(track);
    section.addCaptions(track);  // at once: the first is still writing
    EXPECT_EQ(model->status(), track.name + " is already one of this video's subtitle tracks.");
    // The first call's result arrives later. Waiting for all jobs and then handling the posted
    // events gives a second file, had one been started, the chance to show up before the count.
    ASSERT_TRUE(settle([&] { return !item0().subtitles.empty(); }));
    model->pools().waitForAll();
    QCoreApplication::processEvents();
    ASSERT_EQ(item0().subtitles.size(), 1u);
    EXPECT_EQ(model->status(), "2 captions added as subtitles.");
    const fs::path written = item0().subtitles[0].path;
    // Part of the video's id is in the name, so two videos called Holiday don't write to the same
    // file. The caption number starts at 1 for the first track.
    EXPECT_EQ(written.filename().string(), "Holiday captions 1 " + id.text().substr(0, 8) + ".srt");
    EXPECT_EQ(written.parent_path(), *model->assetsFolder());
    EXPECT_EQ(item0().subtitles[0].language, "fr");
    // Each cue is one packet in an SRT file, so ffprobe counts the cues; its answer ends with a
    // line break, hence the single character compared.
    const auto count = test::run({"ffprobe", "-v", "error", "-count_packets", "-show_entries", "stream=nb_read_packets",
                                  "-of", "csv=p=0", written.string()});
    EXPECT_EQ(count.out.substr(0, 1), "2") << count.out;
    // Now nothing is being written any more, so this refusal has to come from the track already in
    // the project.
    section.addCaptions(track);
    EXPECT_EQ(model->status(), track.name + " is already one of this video's subtitle tracks.");
}

// Uses a model of its own, because the project of the Tracks tests already has a file and so an
// Assets folder. Here there is none, and the request must be turned down before anything is
// written.
TEST(TracksUnsaved, CaptionsAskForASavedProjectFirst) {
    test::TempDir dir;
    test::ScriptedPrompter prompter;
    AppModel model(AppModel::Setup{&prompter, {}, dir / "Recovery"});
    Project p = Project::newProject("Unsaved", DiscFormat::dvd, TVStandard::pal, false);
    MediaItem video;
    video.path = (dir / "Holiday.mp4").string();
    p.media = {video};
    model.setProject(p);
    ASSERT_FALSE(model.assetsFolder());
    TracksSection section(model, video.id);
    section.addCaptions({0, "en", "Captions 1 (English)"});
    EXPECT_EQ(model.status(), "Save the Project first: the captions are kept in its Assets folder.");
    // Lets a job that was started by mistake finish, so that its folder would be seen by the next
    // check.
    model.pools().waitForAll();
    EXPECT_TRUE(fs::is_empty(dir.path()) || !fs::exists(dir / "Assets"));
}

} // namespace
} // namespace tamber::ui
