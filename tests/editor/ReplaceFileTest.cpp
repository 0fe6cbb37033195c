// Replacing a video's file in the editor: probed on a worker, applied in one undo step with the
// sentence that says what went, and dropped when the project closed meanwhile.
#include "editor/MediaOpsTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/MediaCommands.h"

namespace tamber::test {
namespace {

// Replaces the files of videos with small real ones made by ffmpeg, and checks the status, the
// item and the undo history. replaceFile only starts the work, so a test calls waitForProbe, which
// settles until the count of running imports is back to zero, before it looks at the result. The
// items being replaced are made up in memory, which gives them a known length, chapters and in and
// out points without any old file on disk.
class ReplaceFileTest : public MediaOpsTest {
protected:
    // A still clip of the length in seconds, one frame a second: minutes of video in a moment.
    std::filesystem::path clip(const std::string& name, int seconds) {
        const auto file = dir / name;
        // With -nostdin and -y ffmpeg neither reads the test's input nor stops to ask about a file
        // that exists.
        const auto made = run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                               "color=c=black:s=32x32:r=1:d=" + std::to_string(seconds), "-c:v", "libx264",
                               "-preset", "ultrafast", file.string()});
        EXPECT_EQ(made.status, 0) << made.err;
        return file;
    }
    bool waitForProbe() {
        return settle([&] { return model->window().importing() == 0; });
    }
};

TEST_F(ReplaceFileTest, HolidayByTheFinalCut) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const auto final = clip("Holiday-final.mp4", 45 * 60);
    // An hour long, with chapters at 0, 20, 46 and 50 minutes. The new file ends at 45, so the
    // last two go and two stay.
    MediaItem holiday = film("Holiday", 3600, {0, 20 * 60, 46 * 60, 50 * 60});
    // The item is named after its file, so it takes the new file's name, "Holiday-final". "Our
    // Trip" in the next test is not named after trip.mp4 and keeps its name.
    holiday.path = (dir / "Holiday.mov").string();
    // The in point at 5 minutes lies within the new 45 and stays at 300 seconds; the out point at
    // 58 lies past the end and is cleared.
    holiday.inPoint = 5 * 60;
    holiday.outPoint = 58 * 60;
    model->edit("Test Edit", [&](Project& p) { p.media = {holiday}; });
    const UUID id = holiday.id;
    expectUndoRestores([&] {
        model->media().replaceFile(id, final);
        // Looked at before anything settles: the call returns with the probe still running, and
        // the status says what is being read.
        EXPECT_EQ(model->window().importing(), 1);
        EXPECT_EQ(model->status(), "Reading Holiday-final.mp4\u2026");
        ASSERT_TRUE(waitForProbe());
        EXPECT_EQ(model->status(), "Replaced the file of \u201CHoliday-final\u201D with Holiday-final.mp4 "
                                   "(1:00:00 \u2192 45:00); 2 chapters were past its end and went. Undo puts the "
                                   "old file back.");
        const MediaItem& item = project().media[0];
        EXPECT_EQ(item.id, id);
        EXPECT_EQ(item.path, final.string());
        EXPECT_EQ(item.chapters.size(), 2u);
        EXPECT_EQ(item.inPoint, 300.0);
        EXPECT_FALSE(item.outPoint);
        EXPECT_EQ(model->selection(), Selection::media(id));
    });

    // The same file again: the sentence, but no step.
    model->media().replaceFile(id, final);
    ASSERT_TRUE(waitForProbe());
    // Counted after a replacement that surely left the new file in place, whatever state the undo
    // check ended in; the next one must then add nothing.
    const size_t steps = AppModelDetail::history(*model).size();
    model->media().replaceFile(id, final);
    ASSERT_TRUE(waitForProbe());
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
    EXPECT_EQ(model->status(), "Replaced the file of \u201CHoliday-final\u201D with Holiday-final.mp4. Undo puts the "
                               "old file back.");
}

TEST_F(ReplaceFileTest, OneChapterAndNoLengthNote) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const auto cut = clip("Cut.mp4", 20);
    // 20.4 and 20 seconds are too close for a note on the length. The chapter at 19.5 is expected
    // to go although the new file runs to 20: half a second before the end already counts as past
    // it. The one at 5 stays.
    MediaItem item = film("Our Trip", 20.4, {5, 19.5});
    item.path = "/films/trip.mp4";
    model->edit("Test Edit", [&](Project& p) { p.media = {item}; });
    model->media().replaceFile(item.id, cut);
    ASSERT_TRUE(waitForProbe());
    EXPECT_EQ(model->status(), "Replaced the file of \u201COur Trip\u201D with Cut.mp4; 1 chapter was past its end and "
                               "went. Undo puts the old file back.");
}

TEST_F(ReplaceFileTest, RefusalsAndDroppedResults) {
    const auto text = dir / "notes.txt";
    writeFile(text, "not a video");
    MediaItem item = film("Film", 60);
    MediaItem show = film("Show", 60);
    // As a slideshow this item has no video file to replace, so it stands for the wrong kind of
    // item below.
    show.kind = MediaKind::slideshow;
    model->edit("Test Edit", [&](Project& p) { p.media = {item, show}; });
    const size_t steps = AppModelDetail::history(*model).size();

    model->media().replaceFile(item.id, text);
    ASSERT_TRUE(waitForProbe());
    EXPECT_EQ(model->status(), "\u201Cnotes.txt\u201D is not a video Tamber can read: nothing was replaced");

    // A marker: a slideshow and an unknown id are turned down without starting a probe or touching
    // the status.
    model->setStatus("quiet");
    model->media().replaceFile(show.id, text);
    model->media().replaceFile(UUID::random(), text);
    EXPECT_EQ(model->window().importing(), 0);
    EXPECT_EQ(model->status(), "quiet");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);

    model->media().replaceFile(item.id, text);
    // Saved while the probe may still be running, so that close has no unsaved changes to ask
    // about.
    model->saveNow();
    ASSERT_TRUE(model->close());
    ASSERT_TRUE(waitForProbe());
    EXPECT_FALSE(model->openProject());
    // The late result wrote nothing over the "Reading" status: rfind from position 0 gives 0 only
    // if the text starts with it.
    EXPECT_EQ(model->status().rfind("Reading", 0), 0u);
}

} // namespace
} // namespace tamber::test
