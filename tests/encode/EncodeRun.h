#pragma once
// Runs a title job the way the encode runner lays it out (one pass), for the tests that judge
// the encoded file with independent readers.
#include "encode/EncodeJob.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamber::test {

inline bool runJob(const EncodeJob& job) {
    if (job.prepare) job.prepare();
    std::vector<std::string> argv = {"ffmpeg"};
    auto args = job.arguments();
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(job.output.string());
    auto ran = run(argv);
    EXPECT_EQ(ran.status, 0) << ran.err;
    return ran.status == 0;
}

// ffprobe's CSV answer for the entries of one stream, trimmed.
inline std::string probeStream(const std::filesystem::path& file, const std::string& stream, const std::string& entries) {
    auto probed = run({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", "stream=" + entries, "-of",
                       "csv=p=0", file.string()});
    // A transport stream's program lists its streams first; the file's own list comes last.
    std::string out = probed.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    if (size_t gap = out.rfind("\n\n"); gap != std::string::npos) out = out.substr(gap + 2);
    while (!out.empty() && (out.back() == '\n' || out.back() == ',')) out.pop_back();
    return out;
}

} // namespace tamber::test
