/*
 * Checks the facts read out of ffprobe's JSON description of a media file: frame rate, pixel
 * shape, duration, colour, sound and cover art. The MediaInfoFrom tests build small descriptions
 * by hand and pass them to infoFrom, so they need neither a file nor a tool. The ProbeTable tests
 * make real files with ffmpeg in a temporary folder, pass their paths to info and take ffprobe's
 * own answer as the measure for durations. In both groups a file without a moving picture gives an
 * empty result.
 */
#include "media/MediaProbe.h"

#include <gtest/gtest.h>

#include <charconv>

#include "support/TestSupport.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempDir;

// The stream comes by value, so setting codec_type here leaves the caller's object alone. The
// stream always ends up at index 0, which tests that append more streams rely on.
json withVideo(json stream, json format = json::object()) {
    stream["codec_type"] = "video";
    return {{"streams", json::array({stream})}, {"format", format}};
}

TEST(MediaInfoFrom, FrameRates) {
    // ffprobe writes 0/0 for an unknown average, so r_frame_rate decides instead.
    EXPECT_EQ(MediaProbe::infoFrom(withVideo({{"avg_frame_rate", "0/0"}, {"r_frame_rate", "25/1"}}))->fps, 25);
    // Both texts divide well, yet neither 500 nor 1000 is accepted as a frame rate; 0 stands for
    // unknown.
    EXPECT_EQ(MediaProbe::infoFrom(withVideo({{"avg_frame_rate", "500/1"}, {"r_frame_rate", "1000/1"}}))->fps, 0);
    EXPECT_EQ(MediaProbe::infoFrom(withVideo({{"avg_frame_rate", 25}}))->fps, 0);  // a number is no text
}

TEST(MediaInfoFrom, PixelAspect) {
    // 0:1 is how ffprobe says unknown. The answer is 1, square pixels, so a width multiplied by it
    // stays as it is.
    EXPECT_EQ(MediaProbe::infoFrom(withVideo({{"sample_aspect_ratio", "0:1"}}))->pixelAspect, 1);
    EXPECT_EQ(MediaProbe::infoFrom(withVideo(json::object()))->pixelAspect, 1);
    // The shape of widescreen PAL: 720 stored pixels times 64/45 are 1024, and 1024 by 576 is
    // 16:9.
    EXPECT_NEAR(MediaProbe::infoFrom(withVideo({{"sample_aspect_ratio", "64:45"}}))->pixelAspect, 1.4222, 1e-4);
}

TEST(MediaInfoFrom, DurationsOfStreamAndContainer) {
    struct Case {
        json stream, format;
        double duration;
    };
    // The container's duration wins over the stream's, 12.5 over 10.0, unless it is 0 or absent.
    // Text such as nan, which number parsers accept, must end as 0 and not reach the result.
    const Case cases[] = {
        {{{"duration", "10.0"}}, {{"duration", "12.5"}}, 12.5},
        {{{"duration", "10.0"}}, {{"duration", "0"}}, 10.0},
        {json::object(), {{"duration", "8.2"}}, 8.2},
        {{{"duration", "nan"}}, json::object(), 0},
        {{{"duration", "N/A"}}, {{"duration", "N/A"}}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MediaProbe::infoFrom(withVideo(c.stream, c.format))->duration, c.duration) << c.stream.dump();
    }
}

TEST(MediaInfoFrom, ColourAndHdr) {
    auto plain = MediaProbe::infoFrom(withVideo(json::object()));
    EXPECT_EQ(plain->colourSpace, "");
    EXPECT_EQ(plain->hdr, false);
    auto hdr = MediaProbe::infoFrom(withVideo({{"color_space", "bt2020nc"}, {"color_transfer", "smpte2084"}}));
    EXPECT_EQ(hdr->colourSpace, "bt2020nc");
    EXPECT_EQ(hdr->hdr, true);
    // The transfer curve alone is enough for hdr: no colour space is given here.
    EXPECT_EQ(MediaProbe::infoFrom(withVideo({{"color_transfer", "arib-std-b67"}}))->hdr, true);
}

TEST(MediaInfoFrom, SoundOfTheFirstSoundStream) {
    json description = withVideo({{"codec_name", "h264"}});
    description["streams"].push_back({{"codec_type", "audio"}, {"codec_name", "mp3"}, {"channels", 1}, {"sample_rate", "44100"}});
    description["streams"].push_back({{"codec_type", "audio"}, {"codec_name", "ac3"}, {"channels", 6}, {"sample_rate", "48000"}});
    // The first sound stream in file order is described, not the one with more channels, and 44100
    // Hz is cut to whole kHz.
    EXPECT_EQ(MediaProbe::infoFrom(description)->audio, "MP3 mono 44 kHz");
    description["streams"][1].erase("sample_rate");
    // A missing rate is written as 0; it neither shortens the text nor moves the choice to the
    // second sound stream.
    EXPECT_EQ(MediaProbe::infoFrom(description)->audio, "MP3 mono 0 kHz");
}

TEST(MediaInfoFrom, CoverArtIsNoPicture) {
    json description = {{"streams", json::array({{{"codec_type", "audio"}, {"codec_name", "mp3"}},
                                                  {{"codec_type", "video"}, {"disposition", {{"attached_pic", 1}}}}})}};
    EXPECT_FALSE(MediaProbe::infoFrom(description));
    // Only the flag changes, so the flag alone is what keeps a video stream from counting as a
    // picture.
    description["streams"][1]["disposition"]["attached_pic"] = 0;
    EXPECT_TRUE(MediaProbe::infoFrom(description));
    EXPECT_FALSE(MediaProbe::infoFrom(json::object()));
}

// Generated files, compared with what ffprobe itself says.
class ProbeTable : public ::testing::Test {
protected:
    // The arguments go before the output path, as ffmpeg applies output options to the file that
    // follows them. A failed run is recorded with EXPECT, because ASSERT cannot be used in a
    // function that returns a value.
    fs::path make(const std::string& name, const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-y"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        argv.push_back((dir / name).string());
        auto result = test::run(argv);
        EXPECT_EQ(result.status, 0) << result.err;
        return dir / name;
    }
    static double ffprobeDuration(const fs::path& file) {
        // csv=p=0 leaves out the section name, so the output is the bare number and a line end,
        // where from_chars stops.
        auto result = test::run({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file.string()});
        double seconds = 0;
        std::from_chars(result.out.data(), result.out.data() + result.out.size(), seconds);  // never the locale's comma
        return seconds;
    }
    TempDir dir;
};

TEST_F(ProbeTable, SoundFileWithCoverArtHasNoVideoFacts) {
    const fs::path cover = make("cover.png", {"-f", "lavfi", "-i", "color=red:size=64x64", "-frames:v", "1"});
    const fs::path song = make("song.mp3", {"-f", "lavfi", "-i", "sine=duration=1", "-i", cover.string(), "-map", "0",
                                            "-map", "1", "-c:v", "png", "-disposition:v", "attached_pic"});
    EXPECT_FALSE(MediaProbe::info(song));
}

TEST_F(ProbeTable, AnamorphicHdPicture) {
    // 1440 stored pixels times 4/3 are 1920 shown ones. The facts must keep the stored 1440 and
    // give the 4/3 apart from it.
    const fs::path file = make("anamorphic.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1440x1080:rate=5:duration=1",
                                                  "-vf", "setsar=4/3", "-c:v", "mpeg2video"});
    auto facts = MediaProbe::info(file);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, 1440);
    EXPECT_EQ(facts->height, 1080);
    EXPECT_NEAR(facts->pixelAspect, 4.0 / 3.0, 1e-9);
    EXPECT_EQ(facts->codec, "MPEG-2");
    EXPECT_EQ(facts->fps, 5);
    EXPECT_FALSE(facts->interlaced);
    EXPECT_EQ(facts->audio, "");
}

TEST_F(ProbeTable, TopFieldFirstMpeg2IsInterlaced) {
    // The sine source is mono, so -ac 2 is what makes the expected label say stereo.
    const fs::path file = make("fields.mpg", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=1",
                                              "-f", "lavfi", "-i", "sine=duration=1:sample_rate=48000", "-vf",
                                              "setfield=tff", "-flags", "+ildct+ilme", "-top", "1", "-c:v",
                                              "mpeg2video", "-c:a", "mp2", "-ac", "2"});
    auto facts = MediaProbe::info(file);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->interlaced);
    EXPECT_EQ(facts->audio, "MP2 stereo 48 kHz");
    EXPECT_NEAR(facts->duration, ffprobeDuration(file), 1e-6);
    EXPECT_EQ(facts->fileSize, static_cast<std::int64_t>(fs::file_size(file)));
    // These labels count from 1 and leave out the sample rate that facts->audio carries.
    EXPECT_EQ(MediaProbe::soundStreams(file), std::vector<std::string>{"Sound 1: MP2 stereo"});
}

TEST_F(ProbeTable, DurationsMatchFfprobe) {
    for (const std::string duration : {"1", "1.5", "2"}) {
        const fs::path file = make("d" + duration + ".mkv", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=" + duration,
                                                             "-f", "lavfi", "-i", "sine=duration=" + duration, "-c:v", "mpeg2video"});
        auto facts = MediaProbe::info(file);
        ASSERT_TRUE(facts);
        // Compared with ffprobe and not with the length asked for, since coded sound comes in
        // whole frames and can make a file slightly longer.
        EXPECT_NEAR(facts->duration, ffprobeDuration(file), 1e-6) << duration;
    }
}

} // namespace
} // namespace tamber
