/*
 * Checks the pieces from which ffmpeg commands are put together: DVD key-frame times, silence,
 * volume and tone-mapping filters, HDR10 metadata and the full picture chain. videoChain takes a
 * disc target, what is known of the source, its HDR transfer if it has one, and whether HDR is
 * kept, and returns one filter string from [0:v] to [v]. Many checks compare text exactly because
 * the order of filters changes the picture. Two tests also touch the disk: one reads metadata from
 * a clip made for it, the other writes a PNG.
 */
#include "outcome/BuildError.h"
#include "encode/EncoderArgs.h"
#include "encode/EncoderChains.h"
#include "model/Numbers.h"
#include "EncodeFixtures.h"
#include "pipeline/DiscKinds.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>
#include <limits>

using namespace tamber;
using test::after;
using test::disc;
using nlohmann::json;

namespace {

// Rounds to three decimals before comparing, so that tiny floating-point differences in the
// computed times do not matter.
std::string written(const std::vector<double>& times) {
    std::string text;
    for (double t : times) text += (text.empty() ? "" : ",") + fixed(t, 3);
    return text;
}

} // namespace

// A run is cut into as many whole 0.4 s steps as fit, then the steps are stretched to fill it. One
// second holds two, so they become 0.5 s; ten seconds hold exactly 25, the last starting at 9.6 s.
// The end itself is not a key time.
TEST(DvdKeyFrames, SpacingAndChapters) {
    EXPECT_EQ(written(Encoder::dvdKeyFrames({}, 1.0)), "0.000,0.500");
    auto ten = Encoder::dvdKeyFrames({}, 10.0);
    ASSERT_EQ(ten.size(), 25u);
    EXPECT_EQ(fixed(ten.back(), 3), "9.600");
    EXPECT_EQ(fixed(ten[1], 3), "0.400");

    auto chapters = Encoder::dvdKeyFrames({0.0, 3.0, 7.5}, 10.0);
    // The search is for exact equality, so a chapter time must appear as it was given and not as a
    // sum of steps that lands close to it.
    EXPECT_NE(std::find(chapters.begin(), chapters.end(), 3.0), chapters.end());
    EXPECT_NE(std::find(chapters.begin(), chapters.end(), 7.5), chapters.end());
    for (size_t i = 1; i < chapters.size(); ++i) EXPECT_LE(chapters[i] - chapters[i - 1], 0.6 + 1e-9);

    // Neither a chapter at 0.03 s nor one exactly at the end is a mark.
    EXPECT_EQ(Encoder::dvdKeyFrames({0.03, 10.0}, 10.0), ten);

    // Lengths no disc holds give no key times at all, at once, instead of a loop without end.
    for (double hostile : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e308,
                           1e14, 0.0, -5.0})
        EXPECT_TRUE(Encoder::dvdKeyFrames({3.0}, hostile).empty()) << hostile;
}

TEST(EncoderChains, SmallPieces) {
    // The silence runs one second longer than the 10 s asked for.
    EXPECT_EQ(Encoder::silence(10, 48000),
              (std::vector<std::string>{"-f", "lavfi", "-t", "11.000", "-i", "anullsrc=r=48000:cl=stereo"}));
    // A gain that would round to 0.0 dB adds no filter, and neither does one that is not a number.
    // Otherwise the text begins with a comma, so it can be appended to an audio chain as it is.
    EXPECT_EQ(Encoder::volumeFilter(0.04), "");
    EXPECT_EQ(Encoder::volumeFilter(-0.05), ",volume=-0.1dB");
    EXPECT_EQ(Encoder::volumeFilter(6), ",volume=6.0dB");
    EXPECT_EQ(Encoder::volumeFilter(std::nan("")), "");
    // Searching backwards from position 0 can match only at the start, so this tests how the text
    // begins. The tone map ends in a comma because it stands in front of further filters.
    EXPECT_EQ(Encoder::toneMap("arib-std-b67").rfind("zscale=tin=arib-std-b67:pin=bt2020:min=bt2020nc:t=linear:npl=100,", 0), 0u);
    EXPECT_EQ(Encoder::toneMap("smpte2084"),
              "zscale=tin=smpte2084:pin=bt2020:min=bt2020nc:t=linear:npl=100,format=gbrpf32le,"
              "zscale=p=bt709,tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p,");
}

TEST(EncoderChains, HDR10Parameters) {
    const std::string fallback = "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)"
                                 "L(10000000,50):max-cll=0,0";
    // No frames, a frame without side data and text that failed to parse lead to the same default
    // values. With exceptions off, parse returns a discarded value instead of throwing.
    EXPECT_EQ(Encoder::hdr10Text(json::object()), fallback);
    EXPECT_EQ(Encoder::hdr10Text(json{{"frames", json::array({json::object()})}}), fallback);
    EXPECT_EQ(Encoder::hdr10Text(json::parse("not json", nullptr, false)), fallback);

    // Colour coordinates are written in units of 1/50000 and luminance in units of 1/10000:
    // 34000/50000 becomes 34000, 1000/1 becomes 10000000 and 1/10000 becomes 1. The output lists
    // green, blue, red, then white.
    json display = {{"side_data_type", "Mastering display metadata"},
                    {"red_x", "34000/50000"}, {"red_y", "16000/50000"}, {"green_x", "13250/50000"},
                    {"green_y", "34500/50000"}, {"blue_x", "7500/50000"}, {"blue_y", "3000/50000"},
                    {"white_point_x", "15635/50000"}, {"white_point_y", "16450/50000"},
                    {"max_luminance", "1000/1"}, {"min_luminance", "1/10000"}};
    // Light levels are written as whole numbers with the fraction cut off, so 400.7 becomes 400
    // and not 401.
    json light = {{"side_data_type", "Content light level metadata"}, {"max_content", 1000}, {"max_average", 400.7}};
    json frames = {{"frames", json::array({{{"side_data_list", json::array({display, light})}}})}};
    EXPECT_EQ(Encoder::hdr10Text(frames),
              "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1):max-cll=1000,400");

    // An entry whose value cannot be read, or does not fit once scaled, is skipped.
    display["red_x"] = "34000/0";
    // One bad value drops its whole entry: max_average is still readable, yet the result is
    // max-cll=0,0. The frames are built again below because they hold copies of both entries.
    light["max_content"] = 1e300;
    frames = {{"frames", json::array({{{"side_data_list", json::array({display, light})}}})}};
    EXPECT_EQ(Encoder::hdr10Text(frames), fallback);
}

TEST(EncoderChains, HDR10ParametersOfAPQSource) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    auto clip = test::pqClip(dir / "pq.mkv", "320x180", 0.2);
    // A minimum luminance of 1 and light levels of 1000,400 show that the clip was read, as the
    // defaults are 50 and 0,0.
    EXPECT_EQ(Encoder::hdr10Params(clip),
              "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1):max-cll=1000,400");
    EXPECT_EQ(Encoder::hdr10Params((dir / "missing.mkv").string()).substr(0, 30), "master-display=G(13250,34500)B");
}

TEST(EncoderChains, PictureChain) {
    auto dvd = Encoder::target(disc(DiscFormat::dvd));
    MediaInfo anamorphic;
    anamorphic.width = 1440;
    anamorphic.height = 1080;
    anamorphic.pixelAspect = 4.0 / 3;
    anamorphic.colourSpace = "bt709";
    // The source is first stretched to square pixels, 1440 x 4/3 = 1920 wide, then fitted and
    // padded to the 1024x576 display size, and only then squeezed to the 720x576 that is stored.
    // Fitting it directly into 720x576 would distort the shape, since those pixels are not square.
    EXPECT_EQ(Encoder::videoChain(dvd, &anamorphic, std::nullopt, false),
              "[0:v]fps=25/1,"
              "scale='trunc(iw*sar/2)*2':ih,setsar=1,"
              "scale=1024:576:force_original_aspect_ratio=decrease:flags=lanczos,"
              "pad=1024:576:(ow-iw)/2:(oh-ih)/2:black,"
              "scale=720:576:flags=lanczos:in_range=auto:out_range=tv:out_color_matrix=bt601,setsar=64/45,"
              "format=yuv420p[v]");

    MediaInfo interlaced = anamorphic;
    // Deinterlacing comes before the rate step and scaling, because resizing a frame that still
    // holds two fields would blend lines from different moments.
    interlaced.interlaced = true;
    EXPECT_EQ(Encoder::videoChain(dvd, &interlaced, std::nullopt, false).rfind("[0:v]bwdif=mode=0,fps=25/1,scale=", 0),
              0u);
}

// Where the one frame-rate step stands: first where it drops frames or the source's rate is
// unknown, last where it repeats frames of a slower source.
TEST(EncoderChains, RateStepStandsOnce) {
    struct Case {
        const char* name;
        Encoder::Target target;
        double fps;
        bool interlaced;
        const char* start;  // the chain's opening
        const char* end;    // the chain's close
    };
    const auto pal = Encoder::target(disc(DiscFormat::dvd, TVStandard::pal));
    const auto ntsc = Encoder::target(disc(DiscFormat::dvd, TVStandard::ntsc));
    MediaItem fifty;
    fifty.kind = MediaKind::video;
    fifty.info.width = 1920;
    fifty.info.height = 1080;
    fifty.info.fps = 50;
    // The target comes from a 50 frames a second item, while the source in the loop takes its rate
    // from the row. So the same woven target is tried with a source that must have its frames
    // repeated.
    const auto woven = Encoder::target(disc(DiscFormat::bluray, TVStandard::pal), fifty);
    const Case cases[] = {
        {"50 to PAL", pal, 50, false, "[0:v]fps=25/1,scale=", "setsar=64/45,format=yuv420p[v]"},
        {"59.94 to NTSC", ntsc, 60000.0 / 1001, false, "[0:v]fps=30000/1001,scale=", "setsar=32/27,format=yuv420p[v]"},
        {"same rate", pal, 25, false, "[0:v]fps=25/1,scale=", "setsar=64/45,format=yuv420p[v]"},
        {"interlaced", pal, 25, true, "[0:v]bwdif=mode=0,fps=25/1,scale=", "setsar=64/45,format=yuv420p[v]"},
        {"film to PAL", pal, 24000.0 / 1001, false, "[0:v]scale=", "setsar=64/45,fps=25/1,format=yuv420p[v]"},
        {"film to NTSC", ntsc, 24000.0 / 1001, false, "[0:v]scale=", "setsar=32/27,fps=30000/1001,format=yuv420p[v]"},
        {"woven", woven, 50, false, "[0:v]fps=50/1,scale=",
         "setsar=1/1,format=yuv420p,tinterlace=mode=interleave_top:flags=cvlpf,setfield=tff[v]"},
        {"woven from 25", woven, 25, false, "[0:v]scale=",
         "setsar=1/1,fps=50/1,format=yuv420p,tinterlace=mode=interleave_top:flags=cvlpf,setfield=tff[v]"},
    };
    for (const auto& c : cases) {
        MediaInfo source;
        source.width = 1920;
        source.height = 1080;
        source.fps = c.fps;
        source.interlaced = c.interlaced;
        source.colourSpace = "bt709";
        const std::string chain = Encoder::videoChain(c.target, &source, std::nullopt, false);
        EXPECT_EQ(chain.rfind(c.start, 0), 0u) << c.name << ": " << chain;
        EXPECT_TRUE(chain.ends_with(c.end)) << c.name << ": " << chain;
        size_t steps = 0;
        // A second rate step would drop or repeat frames again, so exactly one may appear,
        // wherever it stands.
        for (size_t at = chain.find("fps="); at != std::string::npos; at = chain.find("fps=", at + 1)) ++steps;
        EXPECT_EQ(steps, 1u) << c.name << ": " << chain;
    }
}

TEST(EncoderChains, HDRChains) {
    auto uhd = Encoder::target(disc(DiscFormat::uhdBluray));
    // HLG video that is kept as HDR is converted to PQ. Without source information the rate is
    // unknown, so the rate step comes first.
    std::string kept = Encoder::videoChain(uhd, nullptr, "arib-std-b67", true);
    EXPECT_EQ(kept.rfind("[0:v]fps=25/1,zscale=tin=arib-std-b67:pin=bt2020:min=bt2020nc:t=smpte2084:npl=1000,scale=", 0), 0u);
    EXPECT_TRUE(kept.ends_with("in_color_matrix=bt2020nc:out_color_matrix=bt2020nc,setsar=1,format=yuv420p10le[v]"));
    // PQ video is already in the form the disc carries, so it needs no conversion.
    EXPECT_EQ(Encoder::videoChain(uhd, nullptr, "smpte2084", true).find("zscale"), std::string::npos);
    MediaInfo slower;
    slower.fps = 24;
    std::string repeated = Encoder::videoChain(uhd, &slower, "smpte2084", true);
    EXPECT_EQ(repeated.rfind("[0:v]scale=", 0), 0u);
    EXPECT_TRUE(repeated.ends_with(",setsar=1,fps=25/1,format=yuv420p10le[v]"));

    auto hd = Encoder::target(disc(DiscFormat::bluray));
    // The Blu-ray target cannot keep HDR, so both transfers go through the tone map.
    EXPECT_EQ(Encoder::videoChain(hd, nullptr, "arib-std-b67", false).rfind("[0:v]fps=25/1,zscale=tin=arib-std-b67:", 0), 0u);
    EXPECT_EQ(Encoder::videoChain(hd, nullptr, "smpte2084", false).rfind("[0:v]fps=25/1,zscale=tin=smpte2084:", 0), 0u);
}

TEST(EncoderChains, KeepsHDROnlyOn4K) {
    MediaItem item;
    item.path = "/nowhere/never-probed.mov";
    item.info.hdr = true;
    EXPECT_TRUE(Encoder::keepsHDR(item, kindFacts(disc(DiscFormat::uhdBluray))));
    EXPECT_FALSE(Encoder::keepsHDR(item, kindFacts(disc(DiscFormat::bluray))));
    // When it is not known whether the item is HDR, and its path leads to no file that could tell,
    // the answer is no.
    item.info.hdr.reset();
    EXPECT_FALSE(Encoder::keepsHDR(item, kindFacts(disc(DiscFormat::uhdBluray))));
    item.kind = MediaKind::slideshow;
    item.info.hdr = true;
    EXPECT_FALSE(Encoder::keepsHDR(item, kindFacts(disc(DiscFormat::uhdBluray))));
}

TEST(EncoderChains, WritePNG) {
    test::TempDir dir;
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    Encoder::writePNG(image, dir / "menu.png");
    // The PNG signature has its three letters after one leading byte.
    EXPECT_EQ(test::readFile(dir / "menu.png").substr(1, 3), "PNG");
    try {
        Encoder::writePNG(image, dir / "no-such-folder" / "menu.png");
        FAIL();
    } catch (const BuildError& error) {
        // The message names only the file, not its folder. The reason is taken from the same error
        // category, so the test does not depend on how the platform words it.
        EXPECT_EQ(std::string(error.what()), "Could not write \"menu.png\": " + std::generic_category().message(ENOENT) + ".");
    }
}
