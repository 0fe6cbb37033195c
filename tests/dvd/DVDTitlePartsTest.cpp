// A one-title DVD whose title is encoded in parts side by side and joined, held against the same
// title encoded whole: the same pictures in an unbroken run, closed groups at the joins, a
// player's buffer never emptied, and a disc that the disc check, lsdvd, dvdunauthor and
// libdvdnav take as they take the whole encode.
#include "dvd/DVDAuthor.h"
#include "dvd/DVDCheck.h"
#include "encode/TitleParts.h"
#include "support/TestSupport.h"
#if TAMBER_HAVE_DVDNAV
#include "dvd/DVDNavHarness.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

constexpr double seconds = 12;
constexpr double chapter = 6.3;  // in the title's time
constexpr double inPoint = 1;    // the title starts a second into its file
// Short enough for a test clip; a real build keeps its two-minute threshold.
const Encoder::PartRules testRules{6, 3};
const Encoder::PartRules neverSplit{1e9, 1e9};
// Two encodes of the same noisy picture at 8 Mb/s score 34 dB or more; a picture against its
// neighbour scores about 26 dB.
constexpr double minimumPSNR = 30;

struct Built {
    fs::path disc;
    std::vector<std::string> log;
    int width = 0;
};

// 720p50 noise over the test pattern, trimmed at its start: a picture the encoder's buffer has to
// fight for. Built once for all the tests here, each disc kept with its log and encode width.
struct Discs {
    std::string failure;
    Built parts, whole;

    Discs() {
        const fs::path dir = sharedFixture("title-parts", [this](const fs::path& into) { return make(into); });
        if (!failure.empty()) return;
        parts = load(dir, "parts");
        whole = load(dir, "whole");
    }

    bool make(const fs::path& dir) {
        const auto source = dir / "noise.mp4";
        const std::string length = std::to_string(int(inPoint + seconds));
        auto made = run({"nice", "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc2=size=1280x720:rate=50:duration=" + length + ",noise=alls=24:allf=t", "-f", "lavfi",
                         "-i", "sine=frequency=440:sample_rate=48000:duration=" + length,
                         "-c:v", "libx264", "-preset", "ultrafast", "-crf", "20", "-pix_fmt", "yuv420p", "-c:a", "aac",
                         "-shortest", source.string()});
        if (made.status != 0) {
            failure = made.err;
            return false;
        }
        Project project;
        project.format = DiscFormat::dvd;
        project.standard = TVStandard::pal;
        project.aspect = AspectRatio::wide;
        project.twoPass = true;  // as a new project has it: each part takes two passes
        MediaItem item;
        item.name = "Noise";
        item.path = source.string();
        item.info.codec = "h264";
        item.info.width = 1280;
        item.info.height = 720;
        item.info.fps = 50;
        item.info.duration = inPoint + seconds;
        item.info.audio = "AAC stereo";
        item.inPoint = inPoint;
        item.chapters.push_back(Chapter{UUID::random(), inPoint + chapter, ""});
        project.media.push_back(item);
        return build(project, dir, "parts", testRules) && build(project, dir, "whole", neverSplit);
    }

    // Builds one disc into dir/name and keeps, beside it, its width and then its log, a line each.
    bool build(const Project& project, const fs::path& dir, const std::string& name, const Encoder::PartRules& rules) {
        std::string kept;
        fs::create_directories(dir / (name + "-work"));
        BuildContext ctx(project, dir / (name + "-work"), dir / name, [&](const std::string& l) { kept += l + "\n"; },
                         [](const std::string&, double) {});
        kept = std::to_string(ctx.encodeWidth()) + "\n" + kept;
        try {
            DVDAuthor::build(ctx, 8'000'000, rules);
        } catch (const std::exception& e) {
            failure = e.what();
            return false;
        }
        writeFile(dir / (name + ".log"), kept);
        return true;
    }

    static Built load(const fs::path& dir, const std::string& name) {
        Built b;
        b.disc = dir / name;
        std::istringstream lines(readFile(dir / (name + ".log")));
        std::string line;
        if (std::getline(lines, line)) b.width = std::stoi(line);
        while (std::getline(lines, line)) b.log.push_back(line);
        return b;
    }
};

const Discs& discs() {
    static Discs d;
    return d;
}

bool haveTools() {
    return haveTool("ffmpeg") && haveTool("ffprobe") && haveTool("nice");
}

fs::path titleVOB(const Built& b) {
    return b.disc / "VIDEO_TS" / "VTS_01_1.VOB";
}

// A picture's time as a player takes it (the multiplex may leave a picture's own time out when
// another picture's time stands in the same packet: a program stream needs one every 0.7 s), and
// whether the picture's packet carried a time of its own.
struct Frame {
    std::int64_t pts = 0;
    bool ownTime = true;
    char type = '?';
};

std::vector<Frame> frames(const fs::path& vob) {
    auto probe = run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                      "frame=pts,best_effort_timestamp,pict_type", "-of", "csv=p=0", vob.string()});
    EXPECT_EQ(probe.status, 0) << probe.err;
    std::vector<Frame> list;
    std::istringstream lines(probe.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
        if (fields.size() < 3) continue;
        Frame f;
        f.ownTime = fields[0] != "N/A";
        f.pts = fields[1] == "N/A" ? -1 : std::stoll(fields[1]);
        f.type = fields[2].empty() ? '?' : fields[2][0];
        list.push_back(f);
    }
    return list;
}

// The first packet's presentation time of a stream, 90 kHz.
std::int64_t firstPTS(const fs::path& vob, const std::string& stream) {
    auto probe = run({"ffprobe", "-v", "error", "-select_streams", stream, "-read_intervals", "%+#1", "-show_entries",
                      "packet=pts", "-of", "csv=p=0", vob.string()});
    EXPECT_EQ(probe.status, 0) << probe.err;
    return std::atoll(probe.out.c_str());
}

// Each picture's luma PSNR (dB) of one title's video against another's, in display order.
std::vector<double> psnr(const fs::path& a, const fs::path& b) {
    TempDir dir;
    auto compared = run({"ffmpeg", "-v", "error", "-i", a.string(), "-i", b.string(), "-lavfi",
                         "[0:v]setpts=PTS-STARTPTS[a];[1:v]setpts=PTS-STARTPTS[b];[a][b]psnr=stats_file=" +
                             (dir / "psnr.log").string(), "-f", "null", "-"});
    EXPECT_EQ(compared.status, 0) << compared.err;
    std::vector<double> list;
    std::istringstream lines(readFile(dir / "psnr.log"));
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("psnr_y:");
        if (at != std::string::npos) list.push_back(std::strtod(line.c_str() + at + 7, nullptr));
    }
    return list;
}

// The title's picture stream, taken out of the VOB by ffmpeg.
fs::path pictureStream(const Built& b, const fs::path& out) {
    auto copied = run({"ffmpeg", "-v", "error", "-y", "-i", titleVOB(b).string(), "-map", "0:v:0", "-c", "copy", "-f",
                       "mpeg2video", out.string()});
    EXPECT_EQ(copied.status, 0) << copied.err;
    return out;
}

// Each group header's closed flag and time code (in pictures at 25 a second).
struct Group {
    bool closed = false;
    long timeCode = 0;
};

std::vector<Group> groups(const fs::path& stream) {
    const std::string bytes = readFile(stream);
    const std::string header("\0\0\1\xB8", 4);
    std::vector<Group> list;
    for (std::size_t i = bytes.find(header); i != std::string::npos && i + 8 <= bytes.size(); i = bytes.find(header, i + 4)) {
        std::uint32_t v = 0;
        for (int k = 4; k < 8; ++k) v = v << 8 | static_cast<unsigned char>(bytes[i + std::size_t(k)]);
        const long seconds = ((long(v >> 26) & 31) * 60 + (long(v >> 20) & 63)) * 60 + (long(v >> 13) & 63);
        list.push_back({(v >> 6 & 1) != 0, seconds * 25 + (long(v >> 7) & 63)});
    }
    return list;
}

// The first picture, in decode order, that finds the buffer short: ffprobe's packet sizes taken
// from a buffer of 1835008 bits that starts full and fills at 9 Mb/s between pictures; -1: none.
long underflow(const fs::path& stream) {
    auto probe = run({"ffprobe", "-v", "error", "-show_entries", "packet=size", "-of", "csv=p=0", stream.string()});
    EXPECT_EQ(probe.status, 0) << probe.err;
    const double size = 1835008, fill = 9'000'000 / 25.0;
    double level = size;
    long k = 0;
    std::istringstream lines(probe.out);
    for (std::string line; std::getline(lines, line); ++k) {
        const double bits = std::stod(line) * 8;
        if (bits > level) return k;
        level = std::min(size, level - bits + fill);
    }
    return -1;
}

// The title and chapter lines of an lsdvd listing.
std::string titleLines(const std::string& listing) {
    std::istringstream lines(listing);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find("Title: ") != std::string::npos || line.find("Chapter: ") != std::string::npos) kept += line + "\n";
    return kept;
}

#if TAMBER_HAVE_DVDNAV
struct Played {
    double reached = 0;  // the furthest time into the title
    int chapter = 0;     // the last chapter met
};

// Plays the disc from its start into its title and on for longer than the title lasts.
Played playThrough(const fs::path& disc) {
    test::DVDNavHarness nav(disc);
    Played played;
    EXPECT_TRUE(nav.playUntil([](const test::DVDNavPlace& p) { return p.domain == test::DVDNavPlace::Domain::title; }, 5));
    nav.play(seconds + 10);
    for (const auto& place : nav.trail()) {
        if (place.domain != test::DVDNavPlace::Domain::title) continue;
        played.reached = std::max(played.reached, place.time);
        played.chapter = std::max(played.chapter, place.part);
    }
    return played;
}
#endif

int partsLogged(const Built& b) {
    for (const auto& line : b.log) {
        const std::string marker = "Noise: encoded in ";
        if (line.rfind(marker, 0) == 0) return std::stoi(line.substr(marker.size()));
    }
    return 0;
}

} // namespace

TEST(DVDTitleParts, JoinedPicturesRunOnLikeTheWholeEncode) {
    if (!haveTools()) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const Discs& d = discs();
    ASSERT_EQ(d.failure, "");

    const auto planned = Encoder::partsOf({{seconds, 25, 15, {0, chapter}, true}}, 1, d.parts.width, testRules)[0];
    ASSERT_GE(planned.size(), 2u);
    EXPECT_EQ(partsLogged(d.parts), int(planned.size()));
    EXPECT_EQ(partsLogged(d.whole), 0);

    const std::vector<Frame> joined = frames(titleVOB(d.parts));
    const std::vector<Frame> whole = frames(titleVOB(d.whole));
    ASSERT_EQ(joined.size(), whole.size());
    EXPECT_EQ(std::int64_t(joined.size()), Encoder::frameCount(seconds, 25));
    std::size_t withoutOwnTime = 0;
    for (std::size_t k = 1; k < joined.size(); ++k) {
        ASSERT_NE(joined[k].pts, -1) << k;
        ASSERT_EQ(joined[k].pts - joined[k - 1].pts, 3600) << "picture " << k;
        withoutOwnTime = joined[k].ownTime ? 0 : withoutOwnTime + 1;
        ASSERT_LE(withoutOwnTime, 17u) << "no time in the multiplex for 0.7 s before picture " << k;
    }
    for (const Encoder::Part& part : planned) EXPECT_EQ(joined[std::size_t(part.firstFrame)].type, 'I') << part.firstFrame;

    // The picture keeps its place beside the sound.
    EXPECT_EQ(firstPTS(titleVOB(d.parts), "v:0") - firstPTS(titleVOB(d.parts), "a:0"),
              firstPTS(titleVOB(d.whole), "v:0") - firstPTS(titleVOB(d.whole), "a:0"));

    // Picture by picture the same pictures: a picture of the noise shown one place early or
    // late differs from the whole encode's everywhere.
    const std::vector<double> likeness = psnr(titleVOB(d.parts), titleVOB(d.whole));
    ASSERT_EQ(likeness.size(), joined.size());
    const auto worst = std::min_element(likeness.begin(), likeness.end());
    EXPECT_GE(*worst, minimumPSNR) << "picture " << (worst - likeness.begin());
}

TEST(DVDTitleParts, ClosedGroupsAndABufferThatNeverEmpties) {
    if (!haveTools()) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const Discs& d = discs();
    ASSERT_EQ(d.failure, "");
    TempDir out;
    const fs::path joined = pictureStream(d.parts, out / "joined.m2v");
    const std::vector<Group> list = groups(joined);
    ASSERT_FALSE(list.empty());
    const std::vector<Frame> pictures = frames(titleVOB(d.parts));
    const auto intra = std::count_if(pictures.begin(), pictures.end(), [](const Frame& f) { return f.type == 'I'; });
    EXPECT_EQ(std::int64_t(list.size()), std::int64_t(intra));
    // Every group closed, and the time codes run on across the joins as in one encode.
    for (std::size_t k = 0; k < list.size(); ++k) {
        EXPECT_TRUE(list[k].closed) << "group " << k;
        if (k > 0) EXPECT_GT(list[k].timeCode, list[k - 1].timeCode) << "group " << k;
    }
    EXPECT_LT(list.back().timeCode, long(pictures.size()));

    EXPECT_EQ(underflow(joined), -1);
    EXPECT_EQ(underflow(pictureStream(d.whole, out / "whole.m2v")), -1);

    auto decoded = run({"ffmpeg", "-v", "error", "-err_detect", "explode", "-i", titleVOB(d.parts).string(), "-map",
                        "0:v:0", "-f", "null", "-"});
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.err, "");
}

TEST(DVDTitleParts, TheDiscReadsAndPlaysThrough) {
    if (!haveTools()) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const Discs& d = discs();
    ASSERT_EQ(d.failure, "");

    Project project;
    BuildContext ctx(project, d.parts.disc.parent_path(), d.parts.disc, [](const std::string&) {},
                     [](const std::string&, double) {});
    DiscCheck::Report report;
    DiscCheck::dvd(d.parts.disc, report, ctx, std::nullopt);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();

    // lsdvd and libdvdnav meet the title as they meet the whole encode.
    if (haveTool("lsdvd")) {
        auto listing = run({"lsdvd", "-c", d.parts.disc.string()});
        ASSERT_EQ(listing.status, 0) << listing.err;
        EXPECT_NE(listing.out.find("Title: 01, Length: 00:00:12.000"), std::string::npos) << listing.out;
        EXPECT_EQ(titleLines(listing.out), titleLines(run({"lsdvd", "-c", d.whole.disc.string()}).out));
    }
    if (haveTool("dvdunauthor")) {
        TempDir apart;
        auto unauthor = run({"env", "-C", apart.path().string(), "dvdunauthor", d.parts.disc.string()});
        EXPECT_EQ(unauthor.status, 0) << unauthor.err;
    }
#if TAMBER_HAVE_DVDNAV
    const Played parts = playThrough(d.parts.disc);
    const Played whole = playThrough(d.whole.disc);
    EXPECT_GE(parts.reached, seconds - 1.0);
    EXPECT_GE(parts.chapter, 2);
    EXPECT_EQ(parts.chapter, whole.chapter);
    EXPECT_NEAR(parts.reached, whole.reached, 0.05);
#endif
}
