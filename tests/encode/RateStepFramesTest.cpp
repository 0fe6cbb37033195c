// The frame-rate step moved to the front of a title's chain keeps the very frames of the chain
// that dropped them last: the same count, the same timestamps and the same decoded pictures.
#include "encode/EncoderChains.h"
#include "EncodeFixtures.h"

#include <gtest/gtest.h>

#include <future>
#include <sstream>

using namespace tamber;
using test::disc;

namespace {

namespace fs = std::filesystem;

// The chain before the rate step moved, spelled out: every scale at the source's rate, the rate
// dropped at the end.
const std::string dvdPALFitted = "scale='trunc(iw*sar/2)*2':ih,setsar=1,"
                                 "scale=1024:576:force_original_aspect_ratio=decrease:flags=lanczos,"
                                 "pad=1024:576:(ow-iw)/2:(oh-ih)/2:black,";
const std::string dvdNTSCFitted = "scale='trunc(iw*sar/2)*2':ih,setsar=1,"
                                  "scale=854:480:force_original_aspect_ratio=decrease:flags=lanczos,"
                                  "pad=854:480:(ow-iw)/2:(oh-ih)/2:black,";
const std::string hdFitted = "scale='trunc(iw*sar/2)*2':ih,setsar=1,"
                             "scale=1920:1080:force_original_aspect_ratio=decrease:flags=lanczos,"
                             "pad=1920:1080:(ow-iw)/2:(oh-ih)/2:black,";
const std::string dvdPALDisc =
    "scale=720:576:flags=lanczos:in_range=auto:out_range=tv:out_color_matrix=bt601,setsar=64/45,fps=25/1,format=yuv420p[v]";
const std::string hdDisc = "scale=1920:1080:flags=lanczos:in_range=auto:out_range=tv:out_color_matrix=bt709,setsar=1/1,";

struct Case {
    const char* name;
    Project project;
    std::string size;  // the generated source's picture
    std::string rate;  // and its frame rate
    bool interlaced;
    std::optional<std::string> transfer;  // a PQ source, made as a tagged file
    std::string before;                   // today's chain
    int seconds;                          // of output: the HD pictures cost more, fewer will do
    int frames;                           // of the output
};

std::vector<Case> cases() {
    return {
        {"PAL DVD from 1080p50", disc(DiscFormat::dvd, TVStandard::pal), "1920x1080", "50", false, std::nullopt,
         "[0:v]" + dvdPALFitted + dvdPALDisc, 2, 50},
        {"NTSC DVD from 1080p59.94", disc(DiscFormat::dvd, TVStandard::ntsc), "1920x1080", "60000/1001", false,
         std::nullopt,
         "[0:v]" + dvdNTSCFitted +
             "scale=720:480:flags=lanczos:in_range=auto:out_range=tv:out_color_matrix=bt601,setsar=32/27,"
             "fps=30000/1001,format=yuv420p[v]",
         2, 60},
        {"interlaced 29.97 to PAL DVD", disc(DiscFormat::dvd, TVStandard::pal), "640x360", "30000/1001", true,
         std::nullopt, "[0:v]bwdif=mode=0," + dvdPALFitted + dvdPALDisc, 2, 50},
        {"Blu-ray 25 from 59.94", disc(DiscFormat::bluray, TVStandard::pal), "640x360", "60000/1001", false,
         std::nullopt, "[0:v]" + hdFitted + hdDisc + "fps=25/1,format=yuv420p,setfield=tff[v]", 1, 25},
        {"Blu-ray 29.97 from 50", disc(DiscFormat::bluray, TVStandard::ntsc), "640x360", "50", false, std::nullopt,
         "[0:v]" + hdFitted + hdDisc + "fps=30000/1001,format=yuv420p,setfield=tff[v]", 1, 30},
        {"Blu-ray tone mapped, 25 from 59.94", disc(DiscFormat::bluray, TVStandard::pal), "640x360", "60000/1001",
         false, "smpte2084",
         "[0:v]" + Encoder::toneMap("smpte2084") + hdFitted + hdDisc + "fps=25/1,format=yuv420p,setfield=tff[v]", 1,
         25},
        {"woven Blu-ray from 1080p50", disc(DiscFormat::bluray, TVStandard::pal), "1920x1080", "50", false,
         std::nullopt,
         "[0:v]" + hdFitted + hdDisc + "fps=50/1,format=yuv420p,tinterlace=mode=interleave_top:flags=cvlpf,setfield=tff[v]",
         1, 25},
    };
}

double rateOf(const std::string& rate) {
    const auto slash = rate.find('/');
    if (slash == std::string::npos) return std::stod(rate);
    return std::stod(rate.substr(0, slash)) / std::stod(rate.substr(slash + 1));
}

// The chain's output encoded at fixed, bit-exact settings, then decoded: one line per frame
// with its timestamp and the checksum of its picture.
std::vector<std::string> decodedFrames(const std::vector<std::string>& source, const std::string& chain, int seconds,
                                       const fs::path& out) {
    std::vector<std::string> encode = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
    encode.insert(encode.end(), source.begin(), source.end());
    encode.insert(encode.end(), {"-filter_complex", chain, "-map", "[v]", "-t", std::to_string(seconds), "-c:v",
                                 "mpeg2video", "-q:v", "4", "-g", "12", "-bitexact", "-flags", "+bitexact", "-fflags",
                                 "+bitexact", "-f", "mpeg", out.string()});
    auto encoded = test::run(encode);
    EXPECT_EQ(encoded.status, 0) << encoded.err;
    auto decoded = test::run({"ffmpeg", "-v", "error", "-nostdin", "-bitexact", "-i", out.string(), "-map", "0:v",
                              "-flags", "+bitexact", "-fflags", "+bitexact", "-f", "framemd5", "-"});
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    std::vector<std::string> lines;
    std::istringstream text(decoded.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

size_t frameLines(const std::vector<std::string>& lines) {
    return size_t(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.starts_with("#"); }));
}

// One case: both chains on the same generated source, compared line by line.
void compare(const Case& c, const fs::path& dir) {
    SCOPED_TRACE(c.name);
    MediaItem item;
    item.kind = MediaKind::video;
    item.info.width = std::stoi(c.size);
    item.info.height = std::stoi(c.size.substr(c.size.find('x') + 1));
    item.info.fps = rateOf(c.rate);
    item.info.interlaced = c.interlaced;
    item.info.colourSpace = "bt709";
    const Encoder::Target target = Encoder::target(c.project, item);
    const std::string after = Encoder::videoChain(target, &item.info, c.transfer, false);
    ASSERT_NE(after, c.before);

    const std::string generated =
        "testsrc2=size=" + c.size + ":rate=" + c.rate + ":duration=" + std::to_string(c.seconds) + ".2";
    std::vector<std::string> source = {"-f", "lavfi", "-i", generated};
    // Tone mapping needs a source tagged as PQ, which only an encoded file carries.
    if (c.transfer) {
        const fs::path pq = dir / "pq.mkv";
        test::makeClip(pq, {"-f", "lavfi", "-i", generated, "-pix_fmt", "yuv420p10le", "-c:v", "libx265", "-preset",
                            "ultrafast", "-x265-params",
                            "log-level=error:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc",
                            "-color_primaries", "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc"});
        source = {"-i", pq.string()};
    }
    const auto before = decodedFrames(source, c.before, c.seconds, dir / "before.mpg");
    const auto now = decodedFrames(source, after, c.seconds, dir / "after.mpg");
    EXPECT_EQ(frameLines(before), size_t(c.frames));
    ASSERT_EQ(before.size(), now.size()) << after;
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i], now[i]) << "line " << i << " of " << after;
}

} // namespace

TEST(RateStepFrames, SameFramesAsTheChainThatDroppedThemLast) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    // The cases side by side, each in its own folder: the test takes the time of the slowest.
    const std::vector<Case> all = cases();
    std::vector<std::future<void>> running;
    for (size_t i = 0; i < all.size(); ++i) {
        const fs::path folder = dir / std::to_string(i);
        fs::create_directories(folder);
        running.push_back(std::async(std::launch::async, [&all, i, folder] { compare(all[i], folder); }));
    }
    for (auto& one : running) one.get();
}
