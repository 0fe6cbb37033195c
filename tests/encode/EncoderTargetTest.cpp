/*
 * Checks how a project's disc format, TV standard and aspect, and optionally one media item,
 * become an Encoder::Target: stored size, display width, frame rate, pixel shape and interlacing.
 * An item matters on HD discs when it runs at double rate, since it is then kept as 720p or woven
 * into interlaced 1080. Later tests check what a target yields: its rate code, its colour tags and
 * toDisc, the last part of the filter chain. A target is a snapshot, so it is made again whenever
 * the project changes.
 */
#include "encode/EncoderTarget.h"

#include "EncodeFixtures.h"

#include <gtest/gtest.h>

using namespace tamber;
using test::after;
using test::disc;

namespace {

// Items are progressive unless asked otherwise, because an interlaced source does not count as
// double rate.
MediaItem video(int width, int height, double fps, bool interlaced = false) {
    MediaItem item;
    item.path = "/media/clip.mov";
    item.info.width = width;
    item.info.height = height;
    item.info.fps = fps;
    item.info.duration = 30;
    item.info.interlaced = interlaced;
    return item;
}

} // namespace

TEST(EncoderTarget, StandardTargets) {
    // The display width is the stored width times the pixel shape: 720 x 64/45 = 1024. For wide
    // NTSC, 720 x 32/27 = 853.3 becomes the even number 854. The Video CD rows ask for wide and
    // still get a 4:3 picture, 384x288 or 320x240, and Blu-ray stays 1920 wide when 4:3 is asked
    // for.
    struct Case {
        DiscFormat format;
        TVStandard standard;
        AspectRatio aspect;
        int width, height, displayWidth;
        const char* rate;
        const char* sar;
    } cases[] = {
        {DiscFormat::dvd, TVStandard::pal, AspectRatio::wide, 720, 576, 1024, "25/1", "64/45"},
        {DiscFormat::dvd, TVStandard::ntsc, AspectRatio::standard, 720, 480, 640, "30000/1001", "8/9"},
        {DiscFormat::dvd, TVStandard::ntsc, AspectRatio::wide, 720, 480, 854, "30000/1001", "32/27"},
        {DiscFormat::dvd, TVStandard::pal, AspectRatio::standard, 720, 576, 768, "25/1", "16/15"},
        {DiscFormat::vcd, TVStandard::pal, AspectRatio::wide, 352, 288, 384, "25/1", "12/11"},
        {DiscFormat::vcd, TVStandard::ntsc, AspectRatio::wide, 352, 240, 320, "30000/1001", "10/11"},
        {DiscFormat::bluray, TVStandard::film, AspectRatio::standard, 1920, 1080, 1920, "24000/1001", "1/1"},
        {DiscFormat::uhdBluray, TVStandard::pal, AspectRatio::wide, 3840, 2160, 3840, "25/1", "1/1"},
        // A DVD or Video CD stored as film plays as NTSC, never at 23.976 with square pixels.
        {DiscFormat::dvd, TVStandard::film, AspectRatio::wide, 720, 480, 854, "30000/1001", "32/27"},
        {DiscFormat::vcd, TVStandard::film, AspectRatio::wide, 352, 240, 320, "30000/1001", "10/11"},
    };
    for (const Case& c : cases) {
        auto t = Encoder::target(disc(c.format, c.standard, c.aspect));
        std::string name = std::string(c.format.rawValue()) + " " + std::string(c.standard.rawValue());
        EXPECT_EQ(t.width, c.width) << name;
        EXPECT_EQ(t.height, c.height) << name;
        EXPECT_EQ(t.displayWidth, c.displayWidth) << name;
        EXPECT_EQ(t.rate, c.rate) << name;
        EXPECT_EQ(t.sar, c.sar) << name;
        EXPECT_FALSE(t.interlaced) << name;
    }
    auto film = Encoder::target(disc(DiscFormat::dvd, TVStandard::film));
    // The numeric rate must agree with the text 30000/1001, which is about 29.97.
    EXPECT_NEAR(film.fps, 29.97, 0.001);
    EXPECT_EQ(Encoder::target(disc(DiscFormat::uhdBluray, TVStandard::pal)).pixFmt, "p010le");
    EXPECT_EQ(Encoder::target(disc(DiscFormat::dvd, TVStandard::pal)).pixFmt, "yuv420p");
    EXPECT_TRUE(Encoder::target(disc(DiscFormat::bluray, TVStandard::pal)).hd);
    EXPECT_FALSE(Encoder::target(disc(DiscFormat::dvd, TVStandard::pal)).hd);
}

TEST(EncoderTarget, InterlacedHD) {
    Project p = disc(DiscFormat::bluray, TVStandard::ntsc);
    auto t = Encoder::target(p);
    // With the default codec the HD picture is marked both interlaced and psf. MPEG-2 keeps the
    // first mark but not the second, and asking for progressive HD clears both.
    EXPECT_TRUE(t.interlaced);
    EXPECT_TRUE(t.psf);
    p.hdCodec = HDCodec::mpeg2;
    t = Encoder::target(p);
    EXPECT_TRUE(t.interlaced);
    EXPECT_FALSE(t.psf);
    p.hdProgressive = true;
    t = Encoder::target(p);
    EXPECT_FALSE(t.interlaced);
    EXPECT_FALSE(t.psf);
    // At film rate, and on Ultra HD, the picture is progressive without the project asking for it.
    EXPECT_FALSE(Encoder::target(disc(DiscFormat::bluray, TVStandard::film)).interlaced);
    EXPECT_FALSE(Encoder::target(disc(DiscFormat::uhdBluray, TVStandard::pal)).interlaced);
}

TEST(EncoderTarget, DoubleRateTitles) {
    Project pal = disc(DiscFormat::bluray, TVStandard::pal);
    // A 720-line source at 50 frames a second keeps its size and full rate, so nothing needs
    // weaving.
    auto small = Encoder::target(pal, video(1280, 720, 50));
    EXPECT_EQ(small.width, 1280);
    EXPECT_EQ(small.rate, "50/1");
    EXPECT_FALSE(small.interlaced);

    // 1080 lines at 50 frames a second become 25 frames of two fields each. The target therefore
    // carries two rates: 50 going into the weave and 25 coming out.
    auto woven = Encoder::target(pal, video(1920, 1080, 50));
    EXPECT_EQ(woven.width, 1920);
    EXPECT_TRUE(woven.weave);
    EXPECT_TRUE(woven.interlaced);
    EXPECT_FALSE(woven.psf);
    EXPECT_EQ(woven.fieldRate, "50/1");
    EXPECT_EQ(woven.rate, "25/1");

    // Choosing i1080 for the item overrides the default for a 720-line source, which would
    // otherwise stay progressive.
    MediaItem chosen = video(1280, 720, 50);
    chosen.hdPicture = HDPicture::i1080;
    EXPECT_TRUE(Encoder::target(pal, chosen).weave);
    pal.hdProgressive = true;  // weaving holds even when the project asks for progressive HD
    EXPECT_TRUE(Encoder::target(pal, chosen).weave);

    // Double rate depends on the disc as well as the item. The refusals below differ in their
    // reason: an Ultra HD disc, a film-rate project, an interlaced source, and a source at the
    // normal rate.
    EXPECT_TRUE(Encoder::doubleRate(video(1280, 720, 59.94), disc(DiscFormat::hdDVD, TVStandard::ntsc)));
    EXPECT_FALSE(Encoder::doubleRate(video(1920, 1080, 50), disc(DiscFormat::uhdBluray, TVStandard::pal)));
    EXPECT_FALSE(Encoder::doubleRate(video(1920, 1080, 50), disc(DiscFormat::bluray, TVStandard::film)));
    EXPECT_FALSE(Encoder::doubleRate(video(1920, 1080, 50, true), disc(DiscFormat::bluray, TVStandard::pal)));
    EXPECT_FALSE(Encoder::doubleRate(video(1920, 1080, 25), disc(DiscFormat::bluray, TVStandard::pal)));

    // The 720-line target runs at twice the project's frame rate, for film too: 2 x 24000/1001 =
    // 48000/1001.
    auto ntsc720 = Encoder::target720(disc(DiscFormat::bluray, TVStandard::ntsc));
    EXPECT_EQ(ntsc720.rate, "60000/1001");
    EXPECT_EQ(Encoder::target720(disc(DiscFormat::bluray, TVStandard::film)).rate, "48000/1001");
}

TEST(EncoderTarget, RateCodes) {
    // The code follows the frame rate and not the field rate. Interlaced PAL at 25 frames gives 3,
    // while 720 lines at 50 full frames give 6.
    auto code = [](DiscFormat f, TVStandard s) { return Encoder::rateCode(Encoder::target(disc(f, s))); };
    EXPECT_EQ(code(DiscFormat::bluray, TVStandard::pal), 3);
    EXPECT_EQ(code(DiscFormat::bluray, TVStandard::ntsc), 4);
    EXPECT_EQ(code(DiscFormat::bluray, TVStandard::film), 1);
    EXPECT_EQ(Encoder::rateCode(Encoder::target720(disc(DiscFormat::bluray, TVStandard::pal))), 6);
    EXPECT_EQ(Encoder::rateCode(Encoder::target720(disc(DiscFormat::bluray, TVStandard::ntsc))), 7);
}

TEST(EncoderTarget, ColourAndFinalScale) {
    auto sd = Encoder::target(disc(DiscFormat::dvd, TVStandard::pal));
    // For PAL the transfer tag differs from the other two, so the tags cannot be filled from a
    // single name.
    EXPECT_EQ(sd.colourTags(), (std::vector<std::string>{"-color_primaries", "bt470bg", "-color_trc", "smpte170m",
                                                         "-colorspace", "bt470bg", "-color_range", "tv"}));
    auto hd = Encoder::target(disc(DiscFormat::bluray, TVStandard::pal));
    EXPECT_EQ(hd.colourTags()[1], "bt709");

    // Without a colour tag the input matrix is chosen by height: 576 lines are read as BT.601 and
    // 720 lines as BT.709. A wrong choice would shift the colours.
    MediaInfo untagged;
    untagged.height = 576;
    EXPECT_EQ(hd.colour(&untagged), ":in_range=auto:out_range=tv:out_color_matrix=bt709:in_color_matrix=bt601");
    untagged.height = 720;
    EXPECT_EQ(hd.colour(&untagged), ":in_range=auto:out_range=tv:out_color_matrix=bt709:in_color_matrix=bt709");
    // A tagged source gets no in_color_matrix, even at the same height, so its own tag is not
    // overridden.
    MediaInfo tagged = untagged;
    tagged.colourSpace = "bt709";
    EXPECT_EQ(sd.colour(&tagged), ":in_range=auto:out_range=tv:out_color_matrix=bt601");
    EXPECT_EQ(sd.colour(nullptr).find("out_primaries"), std::string::npos);

    // The second argument asks for the rate step near the end, after scaling, so that repeated
    // frames are not scaled again.
    EXPECT_EQ(sd.toDisc(nullptr, true),
              "scale=720:576:flags=lanczos:in_range=auto:out_range=tv:out_color_matrix=bt601,setsar=64/45,"
              "fps=25/1,format=yuv420p");
    EXPECT_EQ(hd.toDisc(nullptr, false),
              "scale=1920:1080:flags=lanczos:in_range=auto:out_range=tv:out_color_matrix=bt709,setsar=1/1,"
              "format=yuv420p,setfield=tff");
    auto woven = Encoder::target(disc(DiscFormat::bluray, TVStandard::pal), video(1920, 1080, 50));
    // Weaving makes one frame out of two, so the rate step must bring the video to 50 and must
    // come before tinterlace. After it, the frames would already be paired.
    EXPECT_EQ(woven.toDisc(nullptr, true),
              "scale=1920:1080:flags=lanczos:in_range=auto:out_range=tv:out_color_matrix=bt709,setsar=1/1,"
              "fps=50/1,format=yuv420p,tinterlace=mode=interleave_top:flags=cvlpf,setfield=tff");
    EXPECT_EQ(woven.toDisc(nullptr, false),
              "scale=1920:1080:flags=lanczos:in_range=auto:out_range=tv:out_color_matrix=bt709,setsar=1/1,"
              "format=yuv420p,tinterlace=mode=interleave_top:flags=cvlpf,setfield=tff");
    // This is the same step in the form used at the head of a chain, hence the trailing comma. A
    // woven target uses its field rate here, not the 25 it ends up with.
    EXPECT_EQ(woven.rateStep(), "fps=50/1,");
    EXPECT_EQ(sd.rateStep(), "fps=25/1,");
}
