#pragma once
// Short generated clips for the encode tests, made with ffmpeg's lavfi sources.
#include "model/Project.h"
#include "support/TestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tamber::test {

// A project of that disc kind on its first disc size, with everything else as a new record has it.
inline Project disc(DiscFormat format, TVStandard standard = TVStandard::pal, AspectRatio aspect = AspectRatio::wide) {
    Project p;
    p.format = format;
    p.standard = standard;
    p.aspect = aspect;
    p.discSize = format.sizes().front();
    return p;
}

// The text after the first occurrence of an option in an argument list, "" when absent.
inline std::string after(const std::vector<std::string>& args, const std::string& option) {
    auto found = std::find(args.begin(), args.end(), option);
    return found == args.end() || found + 1 == args.end() ? "" : *(found + 1);
}

// Runs ffmpeg quietly with the arguments and the output path; the path on success.
inline std::string makeClip(const std::filesystem::path& out, std::vector<std::string> args) {
    std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(out.string());
    auto made = run(argv);
    EXPECT_EQ(made.status, 0) << made.err;
    return out.string();
}

// A PQ (HDR10) HEVC clip with mastering-display and light-level metadata.
inline std::string pqClip(const std::filesystem::path& out, const std::string& size = "640x360", double seconds = 1) {
    return makeClip(out, {"-f", "lavfi", "-i", "testsrc2=s=" + size + ":r=25:d=" + std::to_string(int(seconds * 1000)) + "ms",
                          "-pix_fmt", "yuv420p10le", "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                          "log-level=error:hdr10=1:master-display=G(13250,34500)B(7500,3000)R(34000,16000)"
                          "WP(15635,16450)L(10000000,1):max-cll=1000,400:colorprim=bt2020:transfer=smpte2084:"
                          "colormatrix=bt2020nc",
                          "-color_primaries", "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc"});
}

} // namespace tamber::test
