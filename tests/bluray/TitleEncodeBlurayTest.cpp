/*
 * Runs one real title encode for Blu-ray and inspects the resulting transport stream. ffmpeg makes
 * a small clip with two sounds and a separate music file, which join a subtitle file in one item
 * of an NTSC project. Encoder::mediaJob turns item and project into a job, with a PGS writer
 * passed in for the subtitles, and the job runs after its preset is changed. ffprobe then lists
 * the streams, and the packet size is read from the bytes.
 */
#include "encode/EncoderTitleJobs.h"

#include "bluray/BlurayKind.h"
#include "bluray/PGSSubtitles.h"
#include "encode/EncodeFixtures.h"
#include "encode/EncodeRun.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

// The encoder's speed preset is not what these tests judge; the fastest keeps the suite quick.
void fastest(EncodeJob& job) {
    // Replaces each argument that is exactly "medium", so it has to run after the job is built and
    // before it starts.
    for (auto& text : job.format)
        if (text == "medium") text = "ultrafast";
}

} // namespace

TEST(TitleEncodeBluray, InterlacedNTSCWithTracksAndSubtitles) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    // The picture is smaller than a disc's and progressive, and the second sound is at 44.1 kHz,
    // so the encode has real conversion to do.
    std::string source = test::makeClip(
        dir / "source.mkv", {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=30000/1001:d=1.2", "-f", "lavfi", "-i",
                             "sine=r=48000:f=440:d=1.2", "-f", "lavfi", "-i", "sine=r=44100:f=880:d=1.2", "-map", "0",
                             "-map", "1", "-map", "2", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
    std::string music = test::makeClip(dir / "music.wav", {"-f", "lavfi", "-i", "sine=r=44100:f=220:d=2", "-ac", "1"});
    test::writeFile(dir / "words.srt", "1\n00:00:00,100 --> 00:00:00,900\nHello there\n");

    MediaItem item;
    item.name = "Interlaced";
    item.path = source;
    item.info.width = 640;
    item.info.height = 360;
    item.info.fps = 30000.0 / 1001;
    item.info.duration = 1.2;
    item.info.audio = "AAC mono";
    SoundTrack own;
    // Without a path the track comes from the item's own file, here its stream 1.
    own.path.reset();
    own.stream = 1;
    SoundTrack file;
    file.path = music;
    item.soundTracks = {own, file};
    SubtitleTrack words;
    words.path = (dir / "words.srt").string();
    item.subtitles = {words};

    Project project;
    project.format = DiscFormat::bluray;
    project.standard = TVStandard::ntsc;
    project.discSize = DiscSize::bd25;

    auto output = dir / "title.m2ts";
    EncodeJob job = Encoder::mediaJob(item, project, blurayFacts(project), 20'000'000, output, dir.path(), Subtitles::pgsStreamWriter());
    fastest(job);
    ASSERT_TRUE(test::runJob(job));

    auto streams = test::run({"ffprobe", "-v", "error", "-show_entries", "stream=id,codec_name,field_order", "-of",
                              "csv=p=0", output.string()});
    // ffprobe lists the program's streams first, then the file's.
    std::string listed = streams.out.substr(streams.out.rfind("\n\n") + 2);
    // Three sounds result: the item's own, the extra stream and the music file. "tt" marks
    // interlaced video with the top field first.
    EXPECT_EQ(listed,
              "h264,tt,0x1011\n"
              "ac3,0x1100\n"
              "ac3,0x1101\n"
              "ac3,0x1102\n"
              "hdmv_pgs_subtitle,0x1200\n");

    std::string bytes = test::readFile(output);
    // A Blu-ray packet is 192 bytes, a four-byte header before the usual 188, so the sync byte
    // 0x47 is at offset 4, not 0.
    EXPECT_EQ(bytes.size() % 192, 0u);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::uint8_t(bytes[4]), 0x47);
}
