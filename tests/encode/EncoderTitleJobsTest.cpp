/*
 * Builds ffmpeg jobs for titles and compares their arguments with the expected text. The small
 * builders make a 60-second title that each test alters before giving it to mediaJob, which
 * encodes the picture again, to copyJob, which keeps the picture stream, or to addTracks directly.
 * The order of the inputs matters throughout: the numbers in filter labels such as [1:a:0] and in
 * maps such as 2:v:0 are positions in job.inputs, so one more input in front shifts them. The last
 * test also starts its own program again, because the repeatable switch is read once per process.
 */
#include "encode/EncoderTitleJobs.h"
#include "encode/Repeatable.h"

#include "EncodeFixtures.h"

#include "pipeline/DiscKinds.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace tamber;
using test::after;
using test::disc;

namespace {

// Stand-ins for the kinds' subtitle writers: the arguments are what is tested here; the streams
// themselves are tested with their kinds.
const Subtitles::StreamWriter dvdSubtitles{".mpg", "mpeg", [](auto&&...) {}};
// The suffix ends up in the name of the subtitle input and the second text after its -f, as
// BlurayTracks shows with "title 1.sub1.sup" and "-f sup". The lambda takes any arguments and
// writes nothing.
const Subtitles::StreamWriter pgsSubtitles{".sup", "sup", [](auto&&...) {}};

using Args = std::vector<std::string>;

// The audio text decides how the sound is built: "AC3 stereo" is used as it stands, a text with
// "mono" gets a pan filter, and an empty one gets a silent input. The 60 seconds are the base of
// most lengths expected below.
MediaItem title(const std::string& audio = "AC3 stereo") {
    MediaItem item;
    item.name = "Holiday";
    item.path = "/media/holiday.mov";
    item.info.width = 1920;
    item.info.height = 1080;
    item.info.fps = 25;
    item.info.duration = 60;
    item.info.audio = audio;
    item.info.colourSpace = "bt709";
    return item;
}

// Having a path makes the track an input of its own; compare the track without one in
// BlurayTracks, which reads from the title's file.
SoundTrack external(const std::string& path) {
    SoundTrack track;
    track.path = path;
    return track;
}

SubtitleTrack subtitles(const std::string& path) {
    SubtitleTrack track;
    track.path = path;
    return track;
}

} // namespace

TEST(EncoderTitleJobs, MediaJobInputsAndSound) {
    MediaItem item = title();
    item.inPoint = 90.25;
    item.info.duration = 200;
    item.volume = 3;
    EncodeJob job = Encoder::mediaJob(item, disc(DiscFormat::dvd), kindFacts(disc(DiscFormat::dvd)), 6'000'000, "/work/title1.mpg", std::nullopt, dvdSubtitles);
    ASSERT_EQ(job.inputs.size(), 1u);
    EXPECT_EQ(job.inputs[0], (Args{"-ss", "90.250", "-i", "file:/media/holiday.mov"}));
    EXPECT_DOUBLE_EQ(job.duration, 109.75);
    EXPECT_TRUE(job.twoPass);
    EXPECT_EQ(Args(job.format.begin(), job.format.begin() + 2), (Args{"-t", "109.750"}));
    // apad adds silence without end, so a sound shorter than the picture still fills the title;
    // the atrim after it is what makes the chain stop, and so the order of the two matters.
    EXPECT_NE(job.filter.find(";[0:a:0]aresample=48000:async=1,aformat=sample_fmts=fltp|s16:channel_layouts=stereo"
                              ",volume=3.0dB,apad,atrim=0:109.750[a]"),
              std::string::npos);
    EXPECT_EQ(job.filter.find("bwdif"), std::string::npos);
    // rfind with position 0 matches at the start only, so this proves that fps is the first
    // picture filter when nothing has to be deinterlaced.
    EXPECT_EQ(job.filter.rfind("[0:v]fps=25/1,scale=", 0), 0u);

    // A title without sound still needs a sound stream, so silence is generated as input 1 and the
    // filter reads [1:a] instead of [0:a:0]. It runs for 61 seconds, one more than the title, and
    // no -ss is given because the title starts at 0.
    MediaItem silent = title("");
    silent.info.interlaced = true;
    job = Encoder::mediaJob(silent, disc(DiscFormat::bluray), kindFacts(disc(DiscFormat::bluray)), 20'000'000, "/work/title1.m2ts", std::nullopt, pgsSubtitles);
    EXPECT_EQ(job.inputs[0], (Args{"-i", "file:/media/holiday.mov"}));
    EXPECT_EQ(job.inputs[1], (Args{"-f", "lavfi", "-t", "61.000", "-i", "anullsrc=r=48000:cl=stereo"}));
    EXPECT_NE(job.filter.find(";[1:a]aresample=48000:async=1,aformat="), std::string::npos);
    // Deinterlacing has to come before fps, which would otherwise drop or repeat pictures whose
    // fields are still woven together.
    EXPECT_EQ(job.filter.rfind("[0:v]bwdif=mode=0,fps=25/1,", 0), 0u);
    EXPECT_FALSE(job.twoPass);
    for (const auto& text : job.format) EXPECT_EQ(text.find("videotoolbox"), std::string::npos);
    for (const auto& group : job.inputs) EXPECT_EQ(std::find(group.begin(), group.end(), "-hwaccel"), group.end());
}

// Video CD takes neither extra sound tracks nor subtitles: both are set on the item, yet the job
// keeps one input, no maps and nothing to prepare. Its sound runs at 44100 Hz, and pan puts the
// single channel c0 on both left and right.
TEST(EncoderTitleJobs, MonoSoundAndVideoCD) {
    MediaItem item = title("AAC mono");
    item.soundTracks = {external("/media/commentary.wav")};
    item.subtitles = {subtitles("/media/holiday.srt")};
    EncodeJob job = Encoder::mediaJob(item, disc(DiscFormat::vcd), kindFacts(disc(DiscFormat::vcd)), 1'150'000, "/work/title1.mpg", std::nullopt, dvdSubtitles);
    EXPECT_NE(job.filter.find("[0:a:0]aresample=44100:async=1,pan=stereo|c0=c0|c1=c0,aformat="), std::string::npos);
    EXPECT_EQ(job.inputs.size(), 1u);  // no extra sound, no subtitles
    EXPECT_TRUE(job.maps.empty());
    EXPECT_FALSE(job.twoPass);
    EXPECT_FALSE(job.prepare);
    EXPECT_EQ(after(job.format, "-f"), "vcd");
}

// Starting 5 seconds into a 60-second title leaves 55 seconds for each sound chain. The inputs are
// the film (0), the commentary (1) and the subtitle stream (2); the second extra track adds none,
// as it is read from the film.
TEST(EncoderTitleJobs, BlurayTracks) {
    MediaItem item = title("AAC mono");
    item.inPoint = 5;
    SoundTrack own;
    // No path means that the track is in the title's own file; stream 1 then gives the label
    // [0:a:1], the second sound stream of input 0.
    own.path.reset();
    own.stream = 1;
    own.volume = -6;
    item.soundTracks = {external("/media/commentary.wav"), own};
    item.subtitles = {subtitles("/media/holiday.srt")};
    EncodeJob job = Encoder::mediaJob(item, disc(DiscFormat::bluray), kindFacts(disc(DiscFormat::bluray)), 20'000'000, "/out/title 1.m2ts", "/work", pgsSubtitles);

    ASSERT_EQ(job.inputs.size(), 3u);
    // An external track is sought to the title's start point as well, so that it stays in step
    // with the picture.
    EXPECT_EQ(job.inputs[1], (Args{"-ss", "5.000", "-i", "file:/media/commentary.wav"}));
    EXPECT_EQ(job.inputs[2], (Args{"-f", "sup", "-i", "file:/work/title 1.sub1.sup"}));
    EXPECT_NE(job.filter.find(";[1:a:0]aresample=48000:async=1,aformat=sample_fmts=fltp|s16:channel_layouts=stereo"
                              ",apad,atrim=0:55.000[a1];[0:a:1]aresample=48000:async=1,aformat="
                              "sample_fmts=fltp|s16:channel_layouts=stereo,volume=-6.0dB,apad,atrim=0:55.000[a2]"),
              std::string::npos);
    // The search begins at the main sound's label [a], since the mono main sound may have a pan
    // before it. The added tracks must have none, although the title's audio text says mono.
    EXPECT_EQ(job.filter.find("pan=stereo", job.filter.find("[a]")), std::string::npos);
    EXPECT_EQ(job.maps, (Args{"-map", "[a1]", "-map", "[a2]", "-map", "2:s:0"}));
    // Each -streamid pair is an output stream's position and its identifier. Picture and main
    // sound are streams 0 and 1, so the two added tracks are 2 and 3 and the subtitles are 4.
    EXPECT_EQ(Args(job.format.begin(), job.format.begin() + 10),
              (Args{"-streamid", "2:4353", "-streamid", "3:4354", "-streamid", "4:4608", "-c:s", "copy", "-t", "55.000"}));
    EXPECT_TRUE(job.prepare);

    // Without a work folder the subtitle stream is placed beside the output, in /out instead of
    // /work, under the same name.
    job = Encoder::mediaJob(item, disc(DiscFormat::bluray), kindFacts(disc(DiscFormat::bluray)), 20'000'000, "/out/title 1.m2ts", std::nullopt, pgsSubtitles);
    EXPECT_EQ(job.inputs[2], (Args{"-f", "sup", "-i", "file:/out/title 1.sub1.sup"}));
}

// Added sound tracks lower the peak, and the video rate is reduced only when it no longer fits
// beneath it. In the first row two tracks bring the peak from 9,000,000 to 8,576,000, and the
// requested 8,800,000 becomes 8,276,000, which is 300,000 under the peak. In the second row
// 6,000,000 already fits and is kept.
TEST(EncoderTitleJobs, DVDBudget) {
    struct Case {
        std::int64_t rate;
        int tracks, subtitles;
        const char* peak;
        const char* video;
    } cases[] = {
        {8'800'000, 2, 1, "8576000", "8276000"},
        {6'000'000, 2, 1, "8576000", "6000000"},
        {6'000'000, 0, 2, "9000000", "6000000"},  // subtitles alone leave the peak alone
    };
    for (const Case& c : cases) {
        MediaItem item = title();
        for (int i = 0; i < c.tracks; ++i) item.soundTracks.push_back(external("/media/extra.wav"));
        for (int i = 0; i < c.subtitles; ++i) item.subtitles.push_back(subtitles("/media/holiday.srt"));
        EncodeJob job = Encoder::mediaJob(item, disc(DiscFormat::dvd), kindFacts(disc(DiscFormat::dvd)), c.rate, "/work/title1.mpg", "/work", dvdSubtitles);
        EXPECT_EQ(after(job.format, "-maxrate"), c.peak) << c.rate;
        EXPECT_EQ(after(job.format, "-b:v"), c.video) << c.rate;
        // DVD jobs get no -streamid pairs, so with subtitles the list opens with their codec; on
        // Blu-ray the pairs come before it.
        EXPECT_EQ(job.format.front(), c.subtitles ? "-c:s" : "-t");
    }

    // A very full title: the peak stops at 3 Mb/s and the video rate at 2.5 Mb/s.
    Project lpcm = disc(DiscFormat::dvd);
    // Uncompressed sound in four added tracks takes so much of the rate that the lower limits
    // decide, whatever the requested 6,000,000.
    lpcm.audio = AudioChoice::lpcm;
    MediaItem item = title();
    for (int i = 0; i < 4; ++i) item.soundTracks.push_back(external("/media/extra.wav"));
    EncodeJob job = Encoder::mediaJob(item, lpcm, kindFacts(lpcm), 6'000'000, "/work/title1.mpg", "/work", dvdSubtitles);
    EXPECT_EQ(after(job.format, "-maxrate"), "3000000");
    EXPECT_EQ(after(job.format, "-b:v"), "2500000");
    EXPECT_EQ(job.inputs[1], (Args{"-i", "file:/media/extra.wav"}));
    EXPECT_EQ(after(job.format, "-streamid"), "");
}

// addTracks is called on a job that already has arguments, to show that it leaves both inputs and
// format untouched for a slideshow, even with a sound track set.
TEST(EncoderTitleJobs, SlideshowsGainNoTracks) {
    MediaItem show;
    show.kind = MediaKind::slideshow;
    show.soundTracks = {external("/media/extra.wav")};
    EncodeJob job;
    job.format = {"-t", "10.000"};
    Encoder::addTracks(job, show, disc(DiscFormat::bluray), kindFacts(disc(DiscFormat::bluray)), 48000, 0, std::nullopt, pgsSubtitles);
    EXPECT_TRUE(job.inputs.empty());
    EXPECT_EQ(job.format, (Args{"-t", "10.000"}));
}

namespace {

// The picture is copied in both cases; the argument says whether the sound may be copied too.
// copyJob can still convert sound that this allows to be copied, as the tests below show for a
// volume change, added tracks and a cut.
Passthrough::Decision copied(bool audio) {
    return {true, audio, audio ? "copied as it is" : "picture copied, sound converted", 5'000'000};
}

} // namespace

TEST(EncoderTitleJobs, CopyJobSound) {
    MediaItem item = title();
    // The volume is written with one decimal, so 0.04 dB would come out as 0.0 and counts as no
    // change: the sound is still copied. At 0.05 it comes out as 0.1dB, and as a filter cannot
    // work on copied sound, the same title is converted to AC-3.
    item.volume = 0.04;
    Project dvd = disc(DiscFormat::dvd);
    EncodeJob job = Encoder::copyJob(item, dvd, kindFacts(dvd), copied(true), "/work/title1.mpg", "/work", dvdSubtitles);
    EXPECT_EQ(job.inputs, (std::vector<Args>{{"-i", "file:/media/holiday.mov"}}));
    EXPECT_EQ(job.filter, "");
    EXPECT_EQ(job.preMaps, (Args{"-map", "0:v:0", "-map", "0:a:0"}));
    EXPECT_EQ(job.format, (Args{"-c:v", "copy", "-c:a", "copy", "-f", "dvd", "-muxrate", "10080000", "-packetsize",
                                "2048", "-t", "60.000"}));
    EXPECT_FALSE(job.prepareOnMiss);
    EXPECT_FALSE(job.twoPass);

    item.volume = 0.05;
    job = Encoder::copyJob(item, dvd, kindFacts(dvd), copied(true), "/work/title1.mpg", "/work", dvdSubtitles);
    EXPECT_EQ(job.format, (Args{"-c:v", "copy", "-c:a", "ac3", "-b:a", "192000", "-ar", "48000", "-ac", "2", "-af",
                                "aresample=48000:async=1,volume=0.1dB,apad", "-f", "dvd", "-muxrate", "10080000",
                                "-packetsize", "2048", "-t", "60.000"}));

    MediaItem mono = title("AAC mono");
    job = Encoder::copyJob(mono, dvd, kindFacts(dvd), copied(false), "/work/title1.mpg", "/work", dvdSubtitles);
    EXPECT_EQ(after(job.format, "-af"), "aresample=48000:async=1,pan=stereo|c0=c0|c1=c0,apad");

    // An added track moves the main sound into the filter graph too, so only the picture is mapped
    // in preMaps, and the sound is encoded although the decision allows a copy.
    mono.soundTracks = {external("/media/commentary.wav")};
    job = Encoder::copyJob(mono, disc(DiscFormat::bluray), kindFacts(disc(DiscFormat::bluray)), copied(true), "/work/title1.m2ts", "/work", pgsSubtitles);
    EXPECT_EQ(job.preMaps, (Args{"-map", "0:v:0"}));
    EXPECT_EQ(job.filter.rfind("[0:a:0]aresample=48000:async=1,pan=stereo|c0=c0|c1=c0,aformat="
                               "sample_fmts=fltp|s16:channel_layouts=stereo,apad,atrim=0:60.000[a];[1:a:0]",
                               0),
              0u);
    EXPECT_EQ(Args(job.format.begin(), job.format.begin() + 6), (Args{"-streamid", "2:4353", "-c:v", "copy", "-c:a", "ac3"}));
}

// A cut title takes its picture from a separately prepared stream, not from the source. With 10
// and 50 as cut points it lasts 40 seconds, so the silence runs for 41. The source stays input 0,
// but the maps take the picture from input 2 and the sound from input 1.
TEST(EncoderTitleJobs, CopyJobSmartCut) {
    MediaItem item = title("");
    item.inPoint = 10;
    item.outPoint = 50;
    EncodeJob job = Encoder::copyJob(item, disc(DiscFormat::dvd), kindFacts(disc(DiscFormat::dvd)), copied(true), "/work/title1.mpg", "/work", dvdSubtitles);
    std::string stream = "/work/smart-" + item.id.text() + ".m2v";
    ASSERT_EQ(job.inputs.size(), 3u);
    EXPECT_EQ(job.inputs[0], (Args{"-ss", "10.000", "-i", "file:/media/holiday.mov"}));
    EXPECT_EQ(job.inputs[1], (Args{"-f", "lavfi", "-t", "41.000", "-i", "anullsrc=r=48000:cl=stereo"}));
    // A raw MPEG-2 stream carries no times: each picture gets one, and the first is put at 0 beside the sound.
    EXPECT_EQ(job.inputs[2], (Args{"-fflags", "+genpts", "-f", "mpegvideo", "-framerate", "25.000000", "-i", "file:" + stream}));
    EXPECT_EQ(after(job.format, "-bsf:v"), "setts=pts=PTS-STARTPTS:dts=DTS-STARTPTS");
    EXPECT_EQ(job.preMaps, (Args{"-map", "2:v:0", "-map", "1:a"}));
    // The prepared stream is named after the item's id, which does not tell one cut from another;
    // the cut points are put in cacheExtra instead, so that changing them changes the cache text.
    EXPECT_EQ(job.unhashedInput, stream);
    EXPECT_EQ(job.cacheExtra.rfind("smart  10.0 50.0", 0), 0u);  // the source has no stamp here
    EXPECT_TRUE(job.prepareOnMiss);
    // A cut title's sound is always converted.
    EXPECT_EQ(after(job.format, "-c:a"), "ac3");

    Project h264 = disc(DiscFormat::bluray);
    job = Encoder::copyJob(title(), h264, kindFacts(h264), copied(true), "/work/title1.m2ts", "/work", pgsSubtitles);
    EXPECT_EQ(job.inputs.size(), 1u);
    // Setting only the end point is enough to need the prepared stream. This title has its own
    // sound, so no silence is added and the stream is input 1 instead of 2. The H.264 stream is
    // read without +genpts and gets no setts filter.
    item = title();
    item.outPoint = 30;
    job = Encoder::copyJob(item, h264, kindFacts(h264), copied(true), "/work/title1.m2ts", "/work", pgsSubtitles);
    EXPECT_EQ(job.inputs[1], (Args{"-f", "h264", "-framerate", "25.000000", "-i",
                                   "file:/work/smart-" + item.id.text() + ".h264"}));
    EXPECT_EQ(after(job.format, "-bsf:v"), "");
}

// Reproducible builds encode the cut ends differently, so a cached copy from the other setting
// must not be reused.
TEST(EncoderTitleJobs, SmartCutCacheTextFollowsTheRepeatableSwitch) {
    MediaItem item = title();
    item.outPoint = 30;
    EncodeJob job = Encoder::copyJob(item, disc(DiscFormat::dvd), kindFacts(disc(DiscFormat::dvd)), copied(true), "/work/title1.mpg", "/work", dvdSubtitles);
    EXPECT_EQ(job.cacheExtra.ends_with(" repeatable"), Encoder::repeatable());
    // The child started below has the variable set and returns here; without this it would start a
    // child of its own, and so on without end.
    if (std::getenv("TAMBER_REPEATABLE")) return;

    // The switch is read once per process: the other setting is tried in a child.
    auto self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The filter must spell this test's own name exactly, so a rename has to be made here as well.
    auto child = test::run({"env", "TAMBER_REPEATABLE=1", self,
                            "--gtest_filter=EncoderTitleJobs.SmartCutCacheTextFollowsTheRepeatableSwitch"});
    EXPECT_EQ(child.status, 0) << child.out;
    // A filter that matches no test also exits with 0, so the status alone does not prove that the
    // child ran the check.
    EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}
