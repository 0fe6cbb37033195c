/*
 * Runs the encoder and judges it by the files it leaves, the log and progress it reports and the
 * error it throws. Some tests start the real ffmpeg on generated pictures; those on the FakeFfmpeg
 * fixture put a shell script in its place, which gives the test control of exit codes, error text
 * and progress lines. Reports supplies the BuildContext that a run needs and gathers what comes
 * back through its callbacks, under a lock because they can arrive on several threads.
 */
#include "encode/EncodeRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <set>
#include <thread>
#include <unistd.h>

#include "outcome/BuildError.h"
#include "model/WriteAll.h"
#include "support/TestSupport.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// What a build reports, collected from any thread.
struct Reports {
    // Guards log and progress during a run; tests touch the two vectors directly only after the
    // run has returned.
    std::mutex mutex;
    std::vector<std::string> log;
    std::vector<std::pair<std::string, double>> progress;
    // Lets a test act in the middle of a run, for instance to cancel it; may be empty. Set it
    // before the run starts, as it is read without the lock.
    std::function<void(const std::string&, double)> onProgress;

    // The callbacks capture this, so the Reports must outlive the context, which declaring it
    // first ensures. Several contexts made from one Reports add to the same log and progress.
    std::unique_ptr<BuildContext> context(const fs::path& work, std::optional<fs::path> cache = std::nullopt) {
        fs::create_directories(work);
        return std::make_unique<BuildContext>(
            BuildInputs{Project(), work, work / "out", std::move(cache)},
            [this](const std::string& line) {
                std::lock_guard lock(mutex);
                log.push_back(line);
            },
            [this](const std::string& title, double fraction) {
                {
                    std::lock_guard lock(mutex);
                    progress.emplace_back(title, fraction);
                }
                // Called after the lock is released: a handler that caused another report, or
                // called logged(), would otherwise wait for a mutex its own thread holds.
                if (onProgress) onProgress(title, fraction);
            });
    }
    bool logged(const std::string& line) {
        std::lock_guard lock(mutex);
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    bool titled(const std::string& title) {
        std::lock_guard lock(mutex);
        return std::any_of(progress.begin(), progress.end(), [&](const auto& p) { return p.first == title; });
    }
};

// An MPEG-2 encode of a generated test picture; `seconds` long, the size makes it slow or quick.
LabelledJob pictureJob(const fs::path& output, const std::string& label, int seconds, const std::string& size = "160x120") {
    LabelledJob entry;
    entry.label = label;
    entry.job.inputs = {{"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=25:duration=" + std::to_string(seconds)}};
    entry.job.format = {"-c:v", "mpeg2video", "-b:v", "1000k", "-f", "mpeg"};
    entry.job.duration = seconds;
    entry.job.output = output;
    return entry;
}

// Finds this process's own ffmpeg children in /proc/PID/stat, whose line runs: pid, command in
// parentheses, state, parent pid. A child that has ended but was not reaped still has its entry,
// so an empty result rules out zombies as well as running encoders.
std::vector<pid_t> ffmpegChildren() {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process may end between the listing and this read; it then yields no line and is
        // passed over.
        if (!std::getline(stat, line)) continue;
        // A command may itself contain spaces and parentheses, so it runs from the first '(' to
        // the last ')'. The fields after it start two characters further on, past the parenthesis
        // and a space.
        const size_t close = line.rfind(')');
        const size_t open = line.find('(');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string command = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && command == "ffmpeg") found.push_back(std::stoi(name));
    }
    return found;
}

TEST(EncodeRunner, FiveJobsAtWidthThreeThenAllFromTheCache) {
    TempDir dir;
    const fs::path work = dir / "Work";
    std::vector<LabelledJob> jobs;
    for (int i = 1; i <= 5; ++i) {
        jobs.push_back(pictureJob(dir / ("title" + std::to_string(i) + ".mpg"), "Title " + std::to_string(i), 2));
        jobs.back().job.cacheExtra = "title " + std::to_string(i);
    }

    Reports first;
    auto ctx = first.context(work, work / "Encoded");
    Encoder::runAll(jobs, *ctx, 3, "videos");
    EXPECT_TRUE(first.titled("Encoding 5 videos, 3 at a time (0 done)"));
    EXPECT_TRUE(first.titled("Encoding 5 videos, 3 at a time (5 done)"));
    for (const auto& entry : jobs) {
        auto probe = test::run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name", "-of", "default=nw=1:nk=1",
                                entry.job.output.string()});
        EXPECT_EQ(probe.out, "mpeg2video\n");
        // With the output gone, its return in the second run can only come from the cache.
        fs::remove(entry.job.output);
    }

    Reports second;
    auto again = second.context(work, work / "Encoded");
    Encoder::runAll(jobs, *again, 3, "videos");
    for (const auto& entry : jobs) {
        EXPECT_TRUE(second.logged(entry.label + ": reused from an earlier build (nothing changed)")) << entry.label;
        EXPECT_TRUE(fs::exists(entry.job.output));
    }
    EXPECT_FALSE(std::any_of(second.log.begin(), second.log.end(),
                             [](const std::string& line) { return line.rfind("ffmpeg ", 0) == 0; }));
    // A cache entry is named by 64 hex digits and the output's extension; a temporary file left in
    // the folder would fail the match.
    const std::regex entryName("[0-9a-f]{64}\\.mpg");
    int entries = 0;
    for (const auto& file : fs::directory_iterator(work / "Encoded")) {
        EXPECT_TRUE(std::regex_match(file.path().filename().string(), entryName)) << file.path();
        ++entries;
    }
    EXPECT_EQ(entries, 5);
}

// A finished encode goes into the cache as a second name of the output (or shared blocks where the
// file system makes them), never as a second copy; a later encode to the same output writes a
// new file, so the entry keeps the bytes it was stored with.
TEST(EncodeRunner, TheCacheSharesTheOutputAndALaterEncodeNeverWritesThroughIt) {
    TempDir dir;
    const fs::path work = dir / "Work";
    LabelledJob first = pictureJob(dir / "title1.mpg", "Title 1", 1);
    Reports reports;
    auto ctx = reports.context(work, work / "Encoded");
    Encoder::run(first.job, *ctx, first.label);
    const auto entry = Encoder::cacheEntry(first.job, *ctx);
    ASSERT_TRUE(entry && fs::exists(*entry));
    const std::string stored = test::readFile(*entry);
    EXPECT_TRUE(stored == test::readFile(first.job.output));
    // ext4 and tmpfs have no shared blocks: there the entry is the output's second name.
    EXPECT_EQ(fs::hard_link_count(*entry), 2u);

    // Same output path, but two seconds of pictures instead of one, so the first entry cannot
    // answer this job. Had ffmpeg truncated the old output in place, the entry, being another name
    // of the same file, would have changed with it.
    LabelledJob second = pictureJob(dir / "title1.mpg", "Title 1", 2);
    Encoder::run(second.job, *ctx, second.label);
    EXPECT_FALSE(test::readFile(second.job.output) == stored);
    EXPECT_TRUE(test::readFile(*entry) == stored) << "the encode wrote through the cache entry";
}

// A job with an output filter: the filter reads what ffmpeg writes, to its end, and writes the
// output; ffmpeg's file goes. The filter's failure is the job's, and it stops ffmpeg at once.
TEST(EncodeRunner, OutputFilterWritesTheOutput) {
    TempDir dir;
    const fs::path work = dir / "Work";
    fs::create_directories(work);
    LabelledJob job = pictureJob(dir / "title1.mpg", "Title 1", 1);
    std::string read;
    job.job.outputFilter = [&read](ByteSource& bytes, const fs::path& output) {
        // A read of 0 bytes marks the end of ffmpeg's output and ends the loop.
        char buffer[4096];
        while (const size_t n = bytes.read(buffer, sizeof buffer)) read.append(buffer, n);
        test::writeFile(output, "filtered");
    };
    Reports reports;
    auto ctx = reports.context(work);
    Encoder::run(job.job, *ctx, job.label);
    EXPECT_EQ(test::readFile(job.job.output), "filtered");
    EXPECT_TRUE(fs::is_empty(work));
    // Every byte, as ffmpeg writes them without a filter.
    LabelledJob plain = pictureJob(dir / "plain.mpg", "Plain", 1);
    // The same source, length and bit rate as the filtered job; the comparison relies on ffmpeg
    // writing identical bytes in both runs.
    Encoder::run(plain.job, *ctx, plain.label);
    EXPECT_TRUE(read == test::readFile(plain.job.output));

    // A long encode whose filter fails at once ends there, with the filter's reason.
    LabelledJob failing = pictureJob(dir / "title2.mpg", "Title 1", 600, "1280x720");
    failing.job.outputFilter = [](ByteSource&, const fs::path&) {
        throw std::system_error(ENOSPC, std::generic_category(), "title2.mpg");
    };
    double reached = 0;
    reports.onProgress = [&reached](const std::string&, double fraction) { reached = std::max(reached, fraction); };
    try {
        Encoder::run(failing.job, *ctx, failing.label);
        ADD_FAILURE() << "the filter's failure was lost";
    } catch (const BuildError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not write title2.mpg while making Title 1: " +
                                             std::error_code(ENOSPC, std::generic_category()).message());
    }
    // The fraction is measured against 600 s, so staying below 0.5 means ffmpeg was stopped before
    // it had encoded 300 s.
    EXPECT_LT(reached, 0.5) << "ffmpeg went on encoding for a filter that had failed";
    EXPECT_TRUE(fs::is_empty(work));
}

TEST(EncodeRunner, CancelEndsEveryChild) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    std::vector<pid_t> seen;
    // The children are listed once, at the first report and just before the cancel; call_once
    // keeps later reports, perhaps from another job's thread, from replacing the list.
    std::once_flag once;
    reports.onProgress = [&](const std::string&, double) {
        std::call_once(once, [&] {
            seen = ffmpegChildren();
            ctx->cancel();
        });
    };
    // At width 2 the third job has to wait for a slot, and 600 s of 1280x720 keeps the first two
    // busy until the cancel.
    std::vector<LabelledJob> jobs = {pictureJob(dir / "a.mpg", "A", 600, "1280x720"),
                                     pictureJob(dir / "b.mpg", "B", 600, "1280x720"),
                                     pictureJob(dir / "c.mpg", "C", 600, "1280x720")};
    try {
        Encoder::runAll(jobs, *ctx, 2, "videos");
        FAIL() << "not cancelled";
    } catch (const BuildError& error) {
        EXPECT_TRUE(error.isCancelled());
        EXPECT_STREQ(error.what(), "The build was cancelled.");
    }
    // An empty list would let the loop below pass without checking anything. Signal 0 is not
    // delivered; it only asks whether the process exists, and a zombie still does.
    EXPECT_FALSE(seen.empty());
    // Every child has ended and been reaped by the time the run gives up.
    for (pid_t pid : seen) EXPECT_NE(::kill(pid, 0), 0) << "ffmpeg " << pid << " is still there";
    EXPECT_TRUE(ffmpegChildren().empty());
    EXPECT_FALSE(fs::exists(dir / "c.mpg"));  // never started
}

TEST(EncodeRunner, FirstFailureStopsItsSiblings) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    LabelledJob broken = pictureJob(dir / "b.mpg", "Second", 2);
    broken.job.inputs = {{"-i", "file:" + (dir / "missing.mov").string()}};
    // Jobs start longest first, ties in list order, which gives a, c, b, d. Width 3 therefore
    // starts a, c and the broken b, while d waits for a slot and must not start after the failure.
    std::vector<LabelledJob> jobs = {pictureJob(dir / "a.mpg", "First", 600, "1280x720"), broken,
                                     pictureJob(dir / "c.mpg", "Third", 600, "1280x720"),
                                     pictureJob(dir / "d.mpg", "Fourth", 2)};
    try {
        Encoder::runAll(jobs, *ctx, 3, "videos");
        FAIL() << "no failure";
    } catch (const BuildError& error) {
        EXPECT_EQ(std::string(error.what()), "The encoder stopped while making Second: file:" +
                                                 (dir / "missing.mov").string() + ": No such file or directory");
    }
    // The failure stops the siblings without marking the build as cancelled, so the caller gets
    // the real reason and not the cancel message.
    EXPECT_FALSE(ctx->cancelled());
    EXPECT_FALSE(fs::exists(dir / "d.mpg"));
    EXPECT_TRUE(ffmpegChildren().empty());
}

TEST(EncodeRunner, SingleJobReportsUnderItsOwnLabel) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    Encoder::runAll({pictureJob(dir / "one.mpg", "Holiday", 1)}, *ctx, 3, "videos");
    ASSERT_FALSE(reports.progress.empty());
    for (const auto& [title, fraction] : reports.progress) EXPECT_EQ(title, "Holiday");
    EXPECT_EQ(reports.progress.back().second, 1.0);
}

TEST(EncodeRunner, EmptyListsReturnAtOnce) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    bool called = false;
    Encoder::runAll({}, *ctx, 3, "videos");
    Encoder::runAll({}, *ctx, 3, "videos", [&](size_t) { called = true; });
    EXPECT_FALSE(called);
}

TEST(EncodeRunner, FinishRunsForEveryJobAndItsFailureIsTheResult) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    // The set is filled under a lock, so the test holds whichever thread finish is called on.
    std::mutex mutex;
    std::set<size_t> finished;
    std::vector<LabelledJob> jobs = {pictureJob(dir / "a.mpg", "A", 1), pictureJob(dir / "b.mpg", "B", 1)};
    Encoder::runAll(jobs, *ctx, 2, "videos", [&](size_t position) {
        std::lock_guard lock(mutex);
        finished.insert(position);
    });
    EXPECT_EQ(finished, (std::set<size_t>{0, 1}));

    auto failing = reports.context(dir / "Work2");
    // The encode itself succeeds; finish alone throws, and its BuildError must come out of runAll.
    EXPECT_THROW(Encoder::runAll({jobs[0]}, *failing, 2, "videos",
                                 [](size_t) { throw BuildError::check("The title could not be finished."); }),
                 BuildError);
}

TEST(EncodeRunner, CachedJobStillPreparesButNeverPreparesOnMiss) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work", dir / "Work" / "Encoded");
    int prepared = 0, preparedOnMiss = 0;
    LabelledJob entry = pictureJob(dir / "a.mpg", "A", 1);
    entry.job.prepare = [&] { ++prepared; };
    entry.job.prepareOnMiss = [&](BuildContext&) { ++preparedOnMiss; };
    Encoder::run(entry.job, *ctx, entry.label);
    Encoder::run(entry.job, *ctx, entry.label);
    // The first run misses and encodes, the second is answered from the cache. So prepare runs
    // both times, and prepareOnMiss only when there is something to encode.
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(preparedOnMiss, 1);
}

TEST(EncodeRunner, ThreadCountsDoNotChangeTheCacheKey) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work", dir / "Work" / "Encoded");
    LabelledJob entry = pictureJob(dir / "a.mpg", "A", 1);
    entry.job.filter = "[0:v]scale=80:60[v]";
    // At width 3 on a 9-core machine, then at width 4: three threads, then two.
    Encoder::run(entry.job, *ctx, entry.label, {}, Encoder::filterThreads(9, 3));
    EXPECT_TRUE(std::any_of(reports.log.begin(), reports.log.end(), [](const std::string& line) {
        return line.rfind("ffmpeg ", 0) == 0 && line.find(" -filter_complex_threads 3 ") != std::string::npos;
    }));
    fs::remove(entry.job.output);
    // The arguments now differ in the thread count alone. If that count entered the key, a change
    // of width would encode the title again.
    Encoder::run(entry.job, *ctx, entry.label, {}, Encoder::filterThreads(9, 4));
    EXPECT_TRUE(reports.logged("A: reused from an earlier build (nothing changed)"));
    EXPECT_TRUE(fs::exists(entry.job.output));
}

// A job reading raw 32×16 pictures from its standard input.
EncodeJob framesJob(const fs::path& output) {
    EncodeJob job;
    // bgra takes 4 bytes a pixel, so one picture is 32 x 16 x 4 = 2048 bytes, and a writer has to
    // send whole multiples of that.
    job.inputs = {{"-f", "rawvideo", "-pix_fmt", "bgra", "-s", "32x16", "-r", "25", "-i", "pipe:0"}};
    job.format = {"-c:v", "mpeg2video", "-f", "mpeg"};
    job.output = output;
    return job;
}

TEST(EncodeRunner, FramesFromTheWriterAreEncoded) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    EncodeJob job = framesJob(dir / "frames.mpg");
    job.duration = 1;
    job.stdinFrames = [](int fd) {
        // 25 pictures at 25 a second fill the one second given as the duration. The writer leaves
        // fd open: closing it, which ends ffmpeg's input, is the runner's part.
        const std::string frame(32 * 16 * 4, '\x80');
        for (int i = 0; i < 25; ++i) ASSERT_TRUE(writeAll(fd, frame));
    };
    Encoder::run(job, *ctx, "Slides");
    auto probe = test::run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries", "stream=nb_read_frames",
                            "-of", "default=nw=1:nk=1", job.output.string()});
    EXPECT_EQ(probe.out, "25\n");
}

TEST(EncodeRunner, FailingFrameWriterIsTheResultWhenFfmpegSucceeds) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    EncodeJob job = framesJob(dir / "frames.mpg");
    job.stdinFrames = [](int fd) {
        // One whole picture is enough for ffmpeg to end with success, which leaves the writer's
        // exception as the only failure to report.
        writeAll(fd, std::string(32 * 16 * 4, '\x10'));
        throw BuildError::tool("A slide could not be drawn.");
    };
    try {
        Encoder::run(job, *ctx, "Slides");
        FAIL() << "no failure";
    } catch (const BuildError& error) {
        EXPECT_STREQ(error.what(), "A slide could not be drawn.");
    }
}

TEST(EncodeRunner, TwoPassesLeaveNoPassLogs) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    LabelledJob entry = pictureJob(dir / "Work" / "two.mpg", "Two", 1);
    entry.job.twoPass = true;
    Encoder::run(entry.job, *ctx, entry.label);
    EXPECT_TRUE(fs::exists(entry.job.output));
    for (const auto& file : fs::directory_iterator(dir / "Work")) {
        EXPECT_EQ(file.path().filename().string().find("two-pass"), std::string::npos) << file.path();
    }
    // Both passes log a command line with -passlogfile, so a count of 2 shows that there were pass
    // logs to remove; the comparison adds 0 or 1 for a line.
    int passes = 0;
    for (const auto& line : reports.log) passes += line.find("-passlogfile") != std::string::npos;
    EXPECT_EQ(passes, 2);
}

TEST(EncodeRunner, CancelDuringTwoPassesRemovesThePassLogs) {
    TempDir dir;
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    std::once_flag once;
    // Cancels at the first report, while the long encode is still at work, so the logs must also
    // be removed when the run ends in an error.
    reports.onProgress = [&](const std::string&, double) { std::call_once(once, [&] { ctx->cancel(); }); };
    LabelledJob entry = pictureJob(dir / "Work" / "long.mpg", "Long", 600, "1280x720");
    entry.job.twoPass = true;
    try {
        Encoder::run(entry.job, *ctx, entry.label);
        FAIL() << "not cancelled";
    } catch (const BuildError& error) {
        EXPECT_STREQ(error.what(), "The build was cancelled.");
    }
    for (const auto& file : fs::directory_iterator(dir / "Work")) {
        EXPECT_EQ(file.path().filename().string().find("long-pass"), std::string::npos) << file.path();
    }
}

// A stand-in ffmpeg on TAMBER_TOOLS that records its arguments and fails as told.
class FakeFfmpeg : public ::testing::Test {
protected:
    // The variable belongs to the whole process. Left set, it would send later tests in this
    // binary to a folder that is gone, so TearDown clears it.
    void SetUp() override { setenv("TAMBER_TOOLS", tools.path().c_str(), 1); }
    void TearDown() override { unsetenv("TAMBER_TOOLS"); }
    // Installs the body as the ffmpeg of the next run, replacing an earlier one. Without the
    // execute permission the launch would fail. A doubled backslash in the C++ string reaches the
    // shell as one, for printf to expand.
    void script(const std::string& body) {
        test::writeFile(tools / "ffmpeg", "#!/bin/sh\n" + body + "\n");
        fs::permissions(tools / "ffmpeg", fs::perms::owner_all);
    }
    TempDir tools;
    TempDir dir;
};

TEST_F(FakeFfmpeg, LastNonEmptyErrorLineOrTheStatus) {
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    EncodeJob job;
    job.output = dir / "x.mpg";
    // The blank last line is skipped, so the message names "real problem", while the log keeps the
    // whole error text, blank line included.
    script("printf 'first problem\\nreal problem\\n\\n' >&2; exit 1");
    try {
        Encoder::run(job, *ctx, "Menu 1");
        FAIL();
    } catch (const BuildError& error) {
        EXPECT_STREQ(error.what(), "The encoder stopped while making Menu 1: real problem");
    }
    EXPECT_TRUE(reports.logged("first problem\nreal problem\n\n"));
    // With nothing on standard error, the message falls back on the exit status.
    script("exit 1");
    try {
        Encoder::run(job, *ctx, "Menu 1");
        FAIL();
    } catch (const BuildError& error) {
        EXPECT_STREQ(error.what(), "The encoder stopped while making Menu 1: error 1");
    }
}

TEST_F(FakeFfmpeg, SpacedArgumentIsQuotedInTheLogOnly) {
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    const fs::path record = dir / "arguments.txt";
    script("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() + "'");
    EncodeJob job;
    job.inputs = {{"-i", "file:/media/My Film.mov"}};
    job.output = dir / "x.mpg";
    Encoder::run(job, *ctx, "Film");
    // The newline on either side shows that the path arrived as one argument, without quotes; the
    // quotes belong to the log line alone.
    EXPECT_NE(test::readFile(record).find("\nfile:/media/My Film.mov\n"), std::string::npos);
    EXPECT_TRUE(reports.logged("ffmpeg -hide_banner -nostats -y -progress pipe:1 -loglevel error -nostdin -i "
                               "\"file:/media/My Film.mov\" " + job.output.string()));
}

TEST_F(FakeFfmpeg, ProgressLinesAreWeighedAgainstTheLength) {
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    // N/A is skipped; 2500000 microseconds are 2.5 s of 10, so 0.25; 99 s is capped at 1.0. The
    // second 1.0 is the closing report of a finished run.
    script("printf 'out_time_us=N/A\\nout_time_us=2500000\\nprogress=continue\\nout_time_us=99000000\\n'");
    EncodeJob job;
    job.output = dir / "x.mpg";
    job.duration = 10;
    std::vector<double> fractions;
    Encoder::run(job, *ctx, "Film", [&](double fraction) { fractions.push_back(fraction); });
    EXPECT_EQ(fractions, (std::vector<double>{0.25, 1.0, 1.0}));

    // Without a length there is nothing to divide by, so the time lines give no report and only
    // the closing 1.0 remains.
    job.duration = 0;
    fractions.clear();
    Encoder::run(job, *ctx, "Film", [&](double fraction) { fractions.push_back(fraction); });
    EXPECT_EQ(fractions, (std::vector<double>{1.0}));
}

// A title whose pictures end more than a second before its length (a source cut short that
// decodes without an error) fails naming the file; within a second, or for a job that does not
// ask, the counted pictures do not matter.
TEST_F(FakeFfmpeg, ATitleCutShortFailsNamingItsFile) {
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    EncodeJob job;
    job.inputs = {{"-i", "file:/media/Walk.mp4"}};
    job.output = dir / "x.mpg";
    job.duration = 8;
    job.pictureRate = 25;
    // The last frame count decides: 100 pictures at 25 a second are 4.0 s, four short of the
    // length, even though out_time_us claims the full 8 s.
    script("printf 'frame=50\nout_time_us=8000000\nframe=100\nprogress=end\n'");
    try {
        Encoder::run(job, *ctx, "Walk");
        FAIL();
    } catch (const BuildError& error) {
        EXPECT_STREQ(error.what(), "\"Walk\": Walk.mp4 ends after 4.0 s of pictures, though its length was read as 8.0 s; "
                                   "the file may be cut short. Import it again, or convert it first.");
    }
    // That is 0.96 s short of 8, just within the second allowed.
    script("printf 'frame=176\nprogress=end\n'");  // 7.04 s
    EXPECT_NO_THROW(Encoder::run(job, *ctx, "Walk"));
    // A rate of 0 turns the check off; at 25 a second, 10 pictures would be 0.4 s and fail.
    job.pictureRate = 0;
    script("printf 'frame=10\nprogress=end\n'");
    EXPECT_NO_THROW(Encoder::run(job, *ctx, "Walk"));
}

TEST_F(FakeFfmpeg, SpawnToolReportsUnderTheLabel) {
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    script("printf 'out_time_us=1000000\\n'");
    // One second of the given length of 4 is 0.25. Unlike run, spawnTool adds no closing report,
    // so exactly one arrives.
    Encoder::spawnTool({"-i", "x"}, 4, *ctx, "Cutting Film");
    ASSERT_EQ(reports.progress.size(), 1u);
    EXPECT_EQ(reports.progress[0], std::make_pair(std::string("Cutting Film"), 0.25));
}

TEST(EncodeRunner, FilterThreadsShareTheCores) {
    // Cores divided by jobs, rounded down, but at least 1: 8 / 3 gives 2, and 2 / 3 gives 0,
    // raised to 1. A width of 0 counts as one job, so it gets all 4 cores.
    EXPECT_EQ(Encoder::filterThreads(8, 3), 2);
    EXPECT_EQ(Encoder::filterThreads(8, 4), 2);
    EXPECT_EQ(Encoder::filterThreads(8, 1), 8);
    EXPECT_EQ(Encoder::filterThreads(2, 3), 1);
    EXPECT_EQ(Encoder::filterThreads(4, 0), 4);
}

// Jobs of the given lengths, whose fake encodes write the label of each start to `record`.
std::vector<LabelledJob> timedJobs(const fs::path& dir, const std::vector<double>& lengths) {
    std::vector<LabelledJob> jobs;
    for (size_t i = 0; i < lengths.size(); ++i) {
        LabelledJob entry;
        // Labels follow the position in the list, 0 as A, 1 as B, so a recorded label tells which
        // job was started.
        entry.label = std::string(1, char('A' + i));
        entry.job.duration = lengths[i];
        entry.job.output = dir / (entry.label + ".mpg");
        // Changes no picture, but gives the job a filter graph, without which its arguments would
        // carry no thread count.
        entry.job.filter = "[0:v]null[v]";
        jobs.push_back(entry);
    }
    return jobs;
}

TEST_F(FakeFfmpeg, LongestJobStartsFirst) {
    const fs::path record = dir / "started.txt";
    // The output path is the last argument; its name is the job's label.
    script("for a in \"$@\"; do last=\"$a\"; done; basename \"$last\" .mpg >> '" + record.string() + "'");
    const auto jobs = timedJobs(dir.path(), {1, 60, 1, 3600, 60});
    // Longest first, ties in list order: 3600 is at position 3, the two of 60 at 1 and 4, the two
    // of 1 at 0 and 2. At width 1 the record must show the same order as D, B, E, A, C.
    EXPECT_EQ(Encoder::startOrder(jobs), (std::vector<size_t>{3, 1, 4, 0, 2}));

    Reports reports;
    auto ctx = reports.context(dir / "Work");
    std::mutex mutex;
    std::set<size_t> finished;
    Encoder::runAll(jobs, *ctx, 1, "videos", [&](size_t position) {
        std::lock_guard lock(mutex);
        finished.insert(position);
    });
    EXPECT_EQ(test::readFile(record), "D\nB\nE\nA\nC\n");
    EXPECT_EQ(finished, (std::set<size_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(reports.titled("Encoding 5 videos (5 done)"));

    // Two at a time: the long last job is handed out first and every job runs once. Which of two
    // running children writes its line first is the scheduler's choice, so the lines are counted,
    // not read in order.
    fs::remove(record);
    const auto two = timedJobs(dir.path(), {1, 1, 600});
    EXPECT_EQ(Encoder::startOrder(two), (std::vector<size_t>{2, 0, 1}));
    Encoder::runAll(two, *ctx, 2, "videos");
    std::string started = test::readFile(record);
    // Sorting the characters moves the three newlines ahead of the letters, so the expected text
    // means that each label was written exactly once, in whatever order.
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, "\n\n\nABC");
}

TEST_F(FakeFfmpeg, FilterThreadsFollowTheWidth) {
    script("exit 0");
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    auto jobs = timedJobs(dir.path(), {10, 10, 10, 10});
    // One job without a filter graph: its command must leave the thread option out, while the
    // other three carry it.
    jobs[3].job.filter.clear();
    Encoder::runAll(jobs, *ctx, 2, "videos");
    // Worked out from this machine's active cores, so the test does not depend on how many there
    // are.
    const std::string expected =
        " -filter_complex_threads " + std::to_string(Encoder::filterThreads(BuildContext::activeCores(), 2)) + " ";
    int with = 0, without = 0;
    for (const auto& line : reports.log) {
        // Other log lines lack the option too and would be counted as commands without it.
        if (line.rfind("ffmpeg ", 0) != 0) continue;
        if (line.find(expected) != std::string::npos) ++with;
        if (line.find("-filter_complex_threads") == std::string::npos) ++without;
    }
    EXPECT_EQ(with, 3);
    EXPECT_EQ(without, 1);

    // One job alone has the machine to itself.
    reports.log.clear();
    Encoder::runAll(std::vector<LabelledJob>{jobs[0]}, *ctx, 3, "videos");
    // The single log line is the command itself. Width 3 was asked for, but the threads are shared
    // out by the one job that can run, so it gets all active cores.
    ASSERT_EQ(reports.log.size(), 1u);
    EXPECT_NE(reports.log[0].find(" -filter_complex_threads " + std::to_string(BuildContext::activeCores()) + " "),
              std::string::npos);
}

TEST_F(FakeFfmpeg, MissingFfmpegIsTheLaunchError) {
    Reports reports;
    auto ctx = reports.context(dir / "Work");
    EncodeJob job;
    job.output = dir / "x.mpg";
    EXPECT_THROW(Encoder::run(job, *ctx, "Film"), std::system_error);
}

} // namespace
} // namespace tamber
