/*
 * Pins the exact ffmpeg argument list that EncodeJob::arguments() builds from a job's fields. A
 * test fills in the few fields it is about and compares the whole list, so order counts as much as
 * content. Expected lists start from one shared lead of common flags, to which join() appends the
 * rest. No process is started.
 */
#include "encode/EncodeJob.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using Args = std::vector<std::string>;

const Args lead = {"-hide_banner", "-nostats", "-y", "-progress", "pipe:1", "-loglevel", "error"};

Args join(std::initializer_list<Args> parts) {
    Args all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(EncodeJob, JobWithoutFramesReadsNoInput) {
    EncodeJob job;
    job.inputs = {{"-i", "file:/a.mov"}};
    job.format = {"-c:v", "mpeg2video"};
    EXPECT_EQ(job.arguments(), join({lead, {"-nostdin", "-i", "file:/a.mov", "-c:v", "mpeg2video"}}));
}

TEST(EncodeJob, JobWithFramesKeepsItsInput) {
    EncodeJob job;
    job.inputs = {{"-f", "rawvideo", "-i", "pipe:0"}};
    // The callback is never called here; its mere presence drops -nostdin, since ffmpeg must then
    // read pipe:0.
    job.stdinFrames = [](int) {};
    EXPECT_EQ(job.arguments(), join({lead, {"-f", "rawvideo", "-i", "pipe:0"}}));
}

TEST(EncodeJob, FilterWithPictureOnlyMapsItThenPreMaps) {
    EncodeJob job;
    job.inputs = {{"-i", "file:/a.mov"}, {"-f", "lavfi", "-i", "anullsrc"}};
    job.filter = "[0:v]scale=720:576[v]";
    job.preMaps = {"-map", "1:a"};
    job.maps = {"-map", "0:s?"};
    job.format = {"-f", "dvd"};
    EXPECT_EQ(job.arguments(),
              join({lead, {"-nostdin", "-i", "file:/a.mov", "-f", "lavfi", "-i", "anullsrc", "-filter_complex",
                           "[0:v]scale=720:576[v]", "-map", "[v]", "-map", "1:a", "-map", "0:s?", "-f", "dvd"}}));
}

// [v] is mapped before the preMaps and [a] after them, so the output's streams run picture, input
// 2's audio, filtered sound.
TEST(EncodeJob, FilterWithPictureAndSoundMapsBothAroundPreMaps) {
    EncodeJob job;
    job.filter = "[0:v]null[v];[0:a]anull[a]";
    job.preMaps = {"-map", "2:a"};
    EXPECT_EQ(job.arguments(), join({lead, {"-nostdin", "-filter_complex", "[0:v]null[v];[0:a]anull[a]", "-map",
                                            "[v]", "-map", "2:a", "-map", "[a]"}}));
}

TEST(EncodeJob, EmptyFilterPutsPreMapsRightAfterTheInputs) {
    EncodeJob job;
    job.inputs = {{"-i", "file:/a.mov"}};
    job.preMaps = {"-map", "0:v"};
    job.maps = {"-map", "0:a"};
    job.format = {"-c", "copy"};
    EXPECT_EQ(job.arguments(),
              join({lead, {"-nostdin", "-i", "file:/a.mov", "-map", "0:v", "-map", "0:a", "-c", "copy"}}));
}

TEST(EncodeJob, FilterThreadsOnlyWithAFilterGraph) {
    EncodeJob job;
    job.inputs = {{"-i", "file:/a.mov"}};
    job.filter = "[0:v]null[v]";
    // The thread option belongs before the inputs. A count of 0 leaves it out, and so does an
    // empty filter, whatever the count.
    EXPECT_EQ(job.arguments(3), join({lead, {"-nostdin", "-filter_complex_threads", "3", "-i", "file:/a.mov",
                                             "-filter_complex", "[0:v]null[v]", "-map", "[v]"}}));
    EXPECT_EQ(job.arguments(0), join({lead, {"-nostdin", "-i", "file:/a.mov", "-filter_complex", "[0:v]null[v]", "-map",
                                             "[v]"}}));
    job.filter.clear();
    EXPECT_EQ(job.arguments(3), join({lead, {"-nostdin", "-i", "file:/a.mov"}}));
}

} // namespace
} // namespace tamber
