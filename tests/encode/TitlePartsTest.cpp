// Where a long title is cut into parts encoded side by side, and the join's own pieces: picture
// sizes read from an elementary stream, the player's buffer model and the running time codes.
#include "EncodeFixtures.h"
#include "encode/EncoderTitleJobs.h"
#include "encode/PartJoin.h"
#include "encode/TitleParts.h"
#include "pipeline/DiscKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tamber;
using namespace tamber::Encoder;
using tamber::test::after;

namespace {

PartTitle pal(double seconds, std::vector<double> chapters = {0}) {
    return {seconds, 25, 15, std::move(chapters), true};
}

PartTitle ntsc(double seconds) {
    return {seconds, 30000.0 / 1001, 18, {0}, true};
}

PartTitle kept(double seconds) {
    PartTitle t = pal(seconds);
    t.splittable = false;
    return t;
}

struct Case {
    const char* name;
    std::vector<PartTitle> titles;
    int jobs;
    int width;
    PartRules rules;
    // Each title's part starts (first pictures); empty: encoded whole.
    std::vector<std::vector<std::int64_t>> starts;
};

} // namespace

TEST(TitleParts, Table) {
    const std::vector<Case> cases = {
        {"one long title fills the free width", {pal(600)}, 1, 3, {}, {{0, 4995, 10005}}},
        {"no free width", {pal(600)}, 3, 3, {}, {{}}},
        {"more jobs than width", {pal(600)}, 5, 3, {}, {{}}},
        {"a short title stays whole", {pal(100)}, 1, 8, {}, {{}}},
        {"parts no shorter than a minute", {pal(150)}, 1, 8, {}, {{0, 1875}}},
        {"copies and slideshows stay whole", {kept(600)}, 1, 8, {}, {{}}},
        {"the longest parts get the room first", {pal(600), pal(250)}, 2, 4, {}, {{0, 4995, 10005}, {}}},
        {"both titles split when room is left", {pal(600), pal(250)}, 2, 5, {}, {{0, 4995, 10005}, {0, 3120}}},
        {"a part starts at a chapter close to its share", {pal(600, {0, 200.5})}, 1, 3, {}, {{0, 5013, 10005}}},
        {"a chapter far from the share changes nothing", {pal(600, {0, 190})}, 1, 3, {}, {{0, 4995, 10005}}},
        {"NTSC groups of 18 pictures", {ntsc(300)}, 1, 2, {}, {{0, 4500}}},
        {"a lowered threshold splits a short clip", {pal(24)}, 1, 3, {10, 4}, {{0, 195, 405}}},
        {"a title of unknown length stays whole", {pal(std::numeric_limits<double>::infinity())}, 1, 3, {}, {{}}},
    };
    for (const Case& c : cases) {
        const auto parts = partsOf(c.titles, c.jobs, c.width, c.rules);
        ASSERT_EQ(parts.size(), c.titles.size()) << c.name;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            std::vector<std::int64_t> starts;
            for (const Part& p : parts[i]) starts.push_back(p.firstFrame);
            EXPECT_EQ(starts, c.starts[i]) << c.name << ", title " << i;
            if (parts[i].empty()) continue;
            // The parts cover every picture of the title once, in order.
            std::int64_t next = 0;
            for (const Part& p : parts[i]) {
                EXPECT_EQ(p.firstFrame, next) << c.name;
                EXPECT_GT(p.frames, 0) << c.name;
                next += p.frames;
            }
            EXPECT_EQ(next, frameCount(c.titles[i].duration, c.titles[i].fps)) << c.name;
        }
    }
}

TEST(TitleParts, FrameCount) {
    EXPECT_EQ(frameCount(600, 25), 15000);
    EXPECT_EQ(frameCount(300, 30000.0 / 1001), 8992);
    EXPECT_EQ(frameCount(0.01, 25), 1);
    EXPECT_EQ(frameCount(0, 25), 0);
    EXPECT_EQ(frameCount(std::nan(""), 25), 0);
}

namespace {

// A start code and what follows it.
void unit(std::vector<std::uint8_t>& s, std::uint8_t code, std::size_t payload) {
    s.insert(s.end(), {0, 0, 1, code});
    s.insert(s.end(), payload, 0x55);
}

} // namespace

TEST(PartJoin, PictureSizesCountTheirLeadingHeaders) {
    std::vector<std::uint8_t> s;
    unit(s, 0xB3, 8);   // sequence header
    unit(s, 0xB5, 6);   // its extension
    unit(s, 0xB8, 4);   // group
    unit(s, 0x00, 4);   // picture: I
    unit(s, 0xB5, 5);   // picture coding extension
    unit(s, 0x01, 20);  // slices
    unit(s, 0x02, 20);
    unit(s, 0x00, 4);   // picture: B
    unit(s, 0x01, 10);
    unit(s, 0xB8, 4);   // next group
    unit(s, 0x00, 4);   // picture: I
    unit(s, 0x01, 30);
    unit(s, 0xB7, 0);   // sequence end
    const std::vector<std::int64_t> bits = pictureBits(s);
    ASSERT_EQ(bits.size(), 3u);
    EXPECT_EQ(bits[0], (12 + 10 + 8 + 8 + 9 + 24 + 24) * 8);
    EXPECT_EQ(bits[1], (8 + 14) * 8);
    EXPECT_EQ(bits[2], (8 + 8 + 34 + 4) * 8);
    EXPECT_TRUE(pictureBits({}).empty());
}

TEST(PartJoin, BufferModel) {
    // A buffer of 1000 bits filled with 100 bits a picture.
    EXPECT_EQ(bufferUnderflow({1000, 100, 100}, 1000, 2500, 25), std::nullopt);
    EXPECT_EQ(bufferUnderflow({1000, 101}, 1000, 2500, 25), 1u);
    EXPECT_EQ(bufferUnderflow({1001}, 1000, 2500, 25), 0u);
    // It never holds more than its size.
    EXPECT_EQ(bufferUnderflow({0, 0, 0, 1000, 100}, 1000, 2500, 25), std::nullopt);
    EXPECT_EQ(bufferUnderflow({0, 0, 0, 1000, 101}, 1000, 2500, 25), 4u);
}

TEST(PartJoin, TimeCodesRunOn) {
    // 00:00:00:00, closed group, marker bit set.
    std::uint8_t code[4] = {0x00, 0x08, 0x00, 0x40};
    shiftTimeCode(code, 25 * 3600 + 25 * 61 + 7, 25);  // 01:01:01:07
    const std::uint32_t v = std::uint32_t(code[0]) << 24 | std::uint32_t(code[1]) << 16 | std::uint32_t(code[2]) << 8 | code[3];
    EXPECT_EQ((v >> 26) & 31, 1u);
    EXPECT_EQ((v >> 20) & 63, 1u);
    EXPECT_EQ((v >> 19) & 1, 1u);
    EXPECT_EQ((v >> 13) & 63, 1u);
    EXPECT_EQ((v >> 7) & 63, 7u);
    EXPECT_EQ((v >> 6) & 1, 1u);  // still closed

    std::uint8_t drop[4] = {0x80, 0x08, 0x00, 0x40};
    shiftTimeCode(drop, 100, 30);
    EXPECT_EQ(drop[0], 0x80);
    EXPECT_EQ(drop[3], 0x40);
}

TEST(TitleParts, PartJob) {
    Project project;
    project.format = DiscFormat::dvd;
    project.standard = TVStandard::pal;
    MediaItem item;
    item.name = "Clip";
    item.path = "/media/clip.mp4";
    item.info.width = 1920;
    item.info.height = 1080;
    item.info.fps = 25;
    item.info.duration = 300;
    item.info.audio = "AAC stereo";
    item.inPoint = 10;
    item.chapters.push_back(Chapter{UUID::random(), 110, ""});
    const EncodeJob whole = mediaJob(item, project, kindFacts(project), 6'000'000, "/work/title1.vob", "/work", Subtitles::StreamWriter{});

    // The first part starts where the whole encode starts, with its buffer as it has it.
    const EncodeJob first = partJob(whole, item, project, kindFacts(project), {0, 2490}, 0.5, "/work/title1-part1.m2v");
    EXPECT_EQ(first.inputs.front(), (std::vector<std::string>{"-ss", "10.000000", "-i", "file:/media/clip.mp4"}));
    EXPECT_EQ(first.filter.find("trim="), std::string::npos);
    EXPECT_EQ(after(first.format, "-rc_init_occupancy"), after(whole.format, "-rc_init_occupancy"));
    EXPECT_EQ(first.duration, 2490 / 25.0);

    // A later part reads a second early and drops it after the picture chain.
    const EncodeJob later = partJob(whole, item, project, kindFacts(project), {2490, 2505}, 0.5, "/work/title1-part2.m2v");
    EXPECT_EQ(later.inputs.front(), (std::vector<std::string>{"-ss", "108.600000", "-i", "file:/media/clip.mp4"}));
    EXPECT_TRUE(later.filter.ends_with(",trim=start=0.980000,setpts=PTS-STARTPTS[v]")) << later.filter;
    EXPECT_EQ(later.filter.rfind("[0:v]", 0), 0u);
    EXPECT_EQ(after(later.format, "-rc_init_occupancy"), "917504");
    for (const char* option : {"-b:v", "-maxrate", "-bufsize", "-g", "-bf", "-flags", "-aspect"})
        EXPECT_EQ(after(later.format, option), after(whole.format, option)) << option;
    EXPECT_EQ(after(later.format, "-frames:v"), "2505");
    EXPECT_EQ(after(later.format, "-f"), "mpeg2video");
    for (const char* option : {"-c:a", "-t", "-muxrate"})
        EXPECT_EQ(std::ranges::find(later.format, option), later.format.end()) << option;
    // Its own key frames: the chapter at 100 s of the title is 0.4 s into the part.
    const std::string keys = after(later.format, "-force_key_frames");
    EXPECT_NE(keys.find("0.400000"), std::string::npos) << keys;
    EXPECT_EQ(later.output, "/work/title1-part2.m2v");
}
