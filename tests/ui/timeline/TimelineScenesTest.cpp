/*
 * Runs the search for scene changes from the tool row on a generated film and checks the chapters
 * it leaves. ScenesTest::start puts in one old chapter, sets the interval, ticks the box and
 * presses the button, which is then named as the stop button while the search runs. One test lets
 * the run finish and compares it with the command line's answer; the other two stop it and expect
 * the old chapter to be still there. The tests need ffmpeg on the path and the tamber program in
 * the directory above the test binary's.
 */
#include "TimelineTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <cstdlib>

namespace tamber::uitest {
namespace {

using Scenes = TimelineTest;

// Three minutes of plain colours, 160 × 90, cut hard at 50, 105 and 150 s.
std::filesystem::path colourCuts(const std::filesystem::path& into) {
    const auto file = into / "cuts.mp4";
    // The lengths 50, 55, 45 and 30 s add up to the three cuts and to the 180 s that start() gives
    // the item, so they must change together.
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i color=c=red:s=160x90:r=25:d=50 -f lavfi -i color=c=blue:s=160x90:r=25:d=55 "
        "-f lavfi -i color=c=green:s=160x90:r=25:d=45 -f lavfi -i color=c=white:s=160x90:r=25:d=30 "
        "-filter_complex '[0][1][2][3]concat=n=4:v=1:a=0' -c:v libx264 -preset ultrafast '" +
        file.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return file;
}

// The "chapter" lines of `tamber --scenes FILE 1`, as times.
std::vector<double> headlessChapters(const std::filesystem::path& file) {
    QProcess tamber;
    tamber.start(QCoreApplication::applicationDirPath() + "/../tamber",
                 {"--scenes", QString::fromStdString(file.string()), "1"});
    EXPECT_TRUE(tamber.waitForFinished(60'000));
    std::vector<double> times;
    // The prefix is eight characters long, so the time begins at index 8. If the program did not
    // run, the list stays empty, which the caller rules out before comparing.
    for (const QString& line : QString::fromUtf8(tamber.readAllStandardOutput()).split('\n'))
        if (line.startsWith("chapter ")) times.push_back(line.mid(8).toDouble());
    return times;
}

class ScenesTest : public Scenes {
protected:
    void start(const std::filesystem::path& file) {
        MediaItem item = video("Cuts", file.string(), 180);
        // 33 s is on no cut, so this chapter cannot be mistaken for a found one.
        item.chapters = {Chapter{UUID::random(), 33, "Old"}};
        makeProject({item});
        showPane();
        QLineEdit* field = minutesField();
        field->setFocus();
        field->selectAll();
        // The same 1 minute that headlessChapters passes; with different intervals the two lists
        // need not agree.
        QTest::keyClicks(field, "1");
        QTest::keyClick(field, Qt::Key_Return);
        track()->setFocus();
        // A click toggles the box, so it is sent only when the box is not ticked yet.
        if (!scenesBox()->isChecked()) QTest::mouseClick(scenesBox(), Qt::LeftButton);
        QTest::mouseClick(tool("Auto Chapters"), Qt::LeftButton);
    }
};

TEST_F(ScenesTest, ChaptersLandOnTheCutsTheCommandLineFinds) {
    const auto file = colourCuts(dir.path());
    const auto expected = headlessChapters(file);
    ASSERT_FALSE(expected.empty());
    uitest::Stall stall;
    start(file);
    EXPECT_EQ(tool("Stop Finding Scenes")->text(), "Stop Finding Scenes");
    stall = longestStall([&] { EXPECT_TRUE(waitUntil([&] { return !model->findingScenes(); })); });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    EXPECT_EQ(tool("Auto Chapters")->text(), "Auto Chapters");
    ASSERT_EQ(stored().chapters.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(stored().chapters[i].time, expected[i], 0.01) << i;
}

TEST_F(ScenesTest, StoppingMidRunKeepsTheOldChapters) {
    const auto file = colourCuts(dir.path());
    const SlowTools slow(std::chrono::seconds(2));
    start(file);
    ASSERT_TRUE(model->findingScenes());
    QTest::mouseClick(tool("Stop Finding Scenes"), Qt::LeftButton);
    EXPECT_FALSE(model->findingScenes());
    // The model stops reporting a search at once, but a worker may still be busy. Waiting for it
    // and then running the event loop gives a late result the chance to arrive before the chapters
    // are checked.
    model->media().waitForSceneSearches();
    QCoreApplication::processEvents();
    ASSERT_EQ(stored().chapters.size(), 1u);
    EXPECT_EQ(stored().chapters[0].name, "Old");
}

TEST_F(ScenesTest, AClickIntoTheMinutesFieldStopsTheRun) {
    const auto file = colourCuts(dir.path());
    const SlowTools slow(std::chrono::seconds(2));
    start(file);
    ASSERT_TRUE(model->findingScenes());
    // start() left the focus on the track, so this click is what brings it into the field.
    QTest::mouseClick(minutesField(), Qt::LeftButton);
    EXPECT_FALSE(model->findingScenes());
    model->media().waitForSceneSearches();
    QCoreApplication::processEvents();
    EXPECT_EQ(stored().chapters[0].name, "Old");
}

} // namespace
} // namespace tamber::uitest
