// The probes a build makes before its first encode: side by side, each file once with one ffprobe
// run, the verdicts in item order, a file edited since probed anew, and the answers kept in the
// Build folder so that a later run of the program probes no unchanged file. A stand-in ffprobe on
// TAMBER_TOOLS prints the description a media file holds, counts its runs and can wait until
// another file's probe has begun, which only probes running at once get past.
#include "pipeline/BitratePlan.h"
#include "pipeline/BuildSequenceDetail.h"

#include "outcome/BuildError.h"
#include "encode/Passthrough.h"
#include "encode/PassthroughDetail.h"
#include "media/MediaProbeDetail.h"
#include "media/ProbeAnswers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

using namespace tamber;
using test::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string withSound =
    R"({"streams":[{"codec_type":"video","codec_name":"h264","width":320,"height":240,"avg_frame_rate":"25/1",)"
    R"("r_frame_rate":"25/1","pix_fmt":"yuv420p","index":0},{"codec_type":"audio","codec_name":"aac","sample_rate":"48000",)"
    R"("channels":2}],"format":{"duration":"6.000000"}})";
const std::string silent =
    R"({"streams":[{"codec_type":"video","codec_name":"h264","width":320,"height":240,"avg_frame_rate":"25/1",)"
    R"("r_frame_rate":"25/1","pix_fmt":"yuv420p"}],"format":{"duration":"6.000000"}})";
const std::string broken = "this is no video";

// A probe prints the file, which holds the description and the key packets of its first minute.
// A file with a "NAME.await" beside it holds its probe until the probe of the file named there
// has begun (10 s at most) and leaves "NAME.met" when it has. Any other kind of run is counted as
// "other".
const char* const fakeProbe = R"(#!/bin/sh
for last; do :; done
file=${last#file:}
here=$(dirname "$0")
case " $* " in
*" -show_format -show_entries packet=stream_index,pts_time,flags "*)
  echo "probe $file" >> "$here/runs"
  : > "$file.started"
  if [ -f "$file.await" ]; then
    partner=$(cat "$file.await")
    n=0
    while [ ! -e "$partner.started" ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n + 1)); done
    if [ -e "$partner.started" ]; then : > "$file.met"; fi
  fi
  cat "$file"
  ;;
*)
  echo "other $file" >> "$here/runs"
  ;;
esac
)";

class BuildSequenceProbes : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile(tools / "ffprobe", fakeProbe);
        fs::permissions(tools / "ffprobe", fs::perms::owner_all);
        setenv("TAMBER_TOOLS", tools.path().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TAMBER_TOOLS");
        ProbeAnswers::keepIn(std::nullopt);
    }

    fs::path media(const std::string& name, const std::string& description) {
        const fs::path file = dir / name;
        test::writeFile(file, description);
        return file;
    }

    static MediaItem video(const std::string& name, const fs::path& file) {
        MediaItem item;
        item.name = name;
        item.path = file.string();
        item.info.audio = "AAC stereo 48 kHz";
        item.info.duration = 6;
        return item;
    }

    static Project disc(std::vector<MediaItem> items) {
        Project p;
        p.name = "Trip";
        p.format = DiscFormat::dvd;
        p.media = std::move(items);
        return p;
    }

    // How many times the stand-in ran for the file, by kind of run ("probe" or "other").
    int runs(const std::string& kind, const fs::path& file) const {
        std::istringstream lines(fs::exists(tools / "runs") ? test::readFile(tools / "runs") : "");
        int count = 0;
        for (std::string line; std::getline(lines, line);) count += line == kind + " " + file.string();
        return count;
    }

    static std::string refusal(const Project& p) {
        try {
            BuildSequence::refuseChangedVideos(p);
        } catch (const BuildError& e) {
            EXPECT_TRUE(e.isRefused()) << e.what();
            return e.what();
        }
        return "";
    }

    TempDir tools;
    TempDir dir;
};

} // namespace

// The first item waits until the second's probe has begun, so the second's verdict is known
// first; the build still names the first item, as it did when the videos were probed one by one.
TEST_F(BuildSequenceProbes, TheFirstFailingItemIsNamedHoweverTheProbesFinish) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: the probes take turns";
    struct Case {
        std::string first, second, sentence;
    } cases[] = {
        {silent, broken, "\"Intro\": intro.mp4 has no sound, but the Project expects some. Import the file again."},
        {broken, silent,
         "\"Intro\": intro.mp4 is not a video Tamber can read. Import the file again, or convert it first."},
        {withSound, broken,
         "\"Walk\": walk.mp4 is not a video Tamber can read. Import the file again, or convert it first."},
    };
    for (const Case& c : cases) {
        TempDir here;
        const fs::path intro = here / "intro.mp4", walk = here / "walk.mp4";
        test::writeFile(intro, c.first);
        test::writeFile(walk, c.second);
        test::writeFile(here / "intro.mp4.await", walk.string());
        EXPECT_EQ(refusal(disc({video("Intro", intro), video("Walk", walk)})), c.sentence);
        EXPECT_TRUE(fs::exists(here / "intro.mp4.met")) << c.sentence << ": the probes ran one after the other";
    }
}

// Before the first encode every video file is probed once, by one ffprobe run that also lists its
// key packets, however many items use it: the plan's copy-or-encode probe finds the facts the check made.
TEST_F(BuildSequenceProbes, EachFileIsProbedOncePerBuild) {
    const fs::path a = media("a.mp4", withSound), b = media("b.mp4", silent);
    MediaItem again = video("A again", a);
    again.inPoint = 1;
    MediaItem quiet = video("B", b);
    quiet.info.audio.clear();
    const Project p = disc({video("A", a), quiet, again});

    EXPECT_EQ(refusal(p), "");
    const BitratePlan plan = BitratePlan::measured(p, nullptr);
    EXPECT_FALSE(plan.summary.empty());
    for (const fs::path& file : {a, b}) {
        EXPECT_EQ(runs("probe", file), 1) << file;
        EXPECT_EQ(runs("other", file), 0) << file;
        EXPECT_TRUE(Passthrough::cachedFacts(file.string())) << file;
    }

    // A second build in the same process (the editor's) asks the caches only.
    EXPECT_EQ(refusal(p), "");
    BitratePlan::measured(p, nullptr);
    for (const fs::path& file : {a, b}) {
        EXPECT_EQ(runs("probe", file), 1) << file;
        EXPECT_EQ(runs("other", file), 0) << file;
    }
}

// The caches are keyed by the file's stamp: a file rewritten, or only touched, since the last
// build is probed again, and the new answer is the one judged.
TEST_F(BuildSequenceProbes, AnEditedFileIsProbedAgain) {
    struct Case {
        std::string what;
        std::string rewritten;  // empty: only the modification time changes
    } cases[] = {{"rewritten", silent}, {"touched", ""}};
    for (const Case& c : cases) {
        const fs::path a = media("a-" + c.what + ".mp4", withSound), b = media("b-" + c.what + ".mp4", withSound);
        const Project p = disc({video("A", a), video("B", b)});
        EXPECT_EQ(refusal(p), "") << c.what;
        BitratePlan::measured(p, nullptr);

        if (!c.rewritten.empty()) test::writeFile(b, c.rewritten);
        fs::last_write_time(b, fs::last_write_time(b) + std::chrono::seconds(5));
        const std::string expected =
            c.rewritten.empty()
                ? ""
                : "\"B\": " + b.filename().string() + " has no sound, but the Project expects some. Import the file again.";
        EXPECT_EQ(refusal(p), expected) << c.what;
        BitratePlan::measured(p, nullptr);
        EXPECT_EQ(runs("probe", a), 1) << c.what;
        EXPECT_EQ(runs("probe", b), 2) << c.what;
        EXPECT_EQ(runs("other", a) + runs("other", b), 0) << c.what;
        EXPECT_TRUE(Passthrough::cachedFacts(b.string())) << c.what;
    }
}

// A later run of the program (the memory of this one forgotten) finds the answers in the Build
// folder and starts no ffprobe for a file that has not changed; a file touched since, and an
// answer file that no longer reads, are probed again. The key packets come from the same run:
// a two-second gap between key packets is what the copy-or-encode facts hold.
TEST_F(BuildSequenceProbes, ALaterRunProbesOnlyChangedFiles) {
    const std::string keyed = withSound.substr(0, withSound.size() - 1) +
                              R"(,"packets":[{"stream_index":0,"pts_time":"0.000000","flags":"K_"},)"
                              R"({"stream_index":1,"pts_time":"0.010000","flags":"K_"},)"
                              R"({"stream_index":0,"pts_time":"1.000000","flags":"__"},)"
                              R"({"stream_index":0,"pts_time":"2.000000","flags":"K_"},)"
                              R"({"stream_index":0,"pts_time":"2.500000","flags":"__"}]})";
    const fs::path a = media("a-later.mp4", keyed), b = media("b-later.mp4", keyed), c = media("c-later.mp4", keyed);
    const Project p = disc({video("A", a), video("B", b), video("C", c)});
    TempDir build;
    ProbeAnswers::keepIn(build.path());
    auto aNewRun = [&] {
        MediaProbe::forgetAnswers();
        Passthrough::forgetFacts();
        EXPECT_EQ(refusal(p), "");
        BitratePlan::measured(p, nullptr);
    };

    aNewRun();
    for (const fs::path& file : {a, b, c}) {
        EXPECT_EQ(runs("probe", file), 1) << file;
        ASSERT_TRUE(Passthrough::cachedFacts(file.string())) << file;
        EXPECT_DOUBLE_EQ(Passthrough::cachedFacts(file.string())->maxGOP, 2) << file;
    }
    std::vector<fs::path> answers;
    for (const auto& entry : fs::directory_iterator(build / ".probes")) answers.push_back(entry.path());
    EXPECT_EQ(answers.size(), 3u);
    for (const fs::path& answer : answers) EXPECT_EQ(answer.extension(), ".json") << answer;

    aNewRun();
    for (const fs::path& file : {a, b, c}) {
        EXPECT_EQ(runs("probe", file), 1) << file << ": probed again though unchanged";
        ASSERT_TRUE(Passthrough::cachedFacts(file.string())) << file;
        EXPECT_DOUBLE_EQ(Passthrough::cachedFacts(file.string())->maxGOP, 2) << file;
    }

    fs::last_write_time(b, fs::last_write_time(b) + std::chrono::seconds(5));
    for (const fs::path& answer : answers)
        if (test::readFile(answer).find(c.string()) != std::string::npos) test::writeFile(answer, "{\"stamp\": 1");
    aNewRun();
    EXPECT_EQ(runs("probe", a), 1);
    EXPECT_EQ(runs("probe", b), 2);
    EXPECT_EQ(runs("probe", c), 2);
    EXPECT_EQ(runs("other", a) + runs("other", b) + runs("other", c), 0);
}

// A file that now ends more than a second before the point the title plays to (replaced by a
// shorter one, or cut short where the probe can tell) is refused before the encode would make a
// short title; a second or less is a container's rounding.
TEST_F(BuildSequenceProbes, AVideoNowShorterThanItPlaysIsRefused) {
    auto lasting = [](const std::string& seconds) {
        std::string description = withSound;
        description.replace(description.find("6.000000"), 8, seconds);
        return description;
    };
    EXPECT_EQ(refusal(disc({video("Walk", media("walk.mp4", lasting("3.000000")))})),
              "\"Walk\": walk.mp4 now lasts 3.0 s, but the Project plays it to 6.0 s. Import the file again.");
    EXPECT_EQ(refusal(disc({video("Walk", media("walk2.mp4", lasting("5.200000")))})), "");
    MediaItem trimmed = video("Walk", media("walk3.mp4", lasting("3.000000")));
    trimmed.outPoint = 3.5;
    EXPECT_EQ(refusal(disc({trimmed})), "");
}
