// Burning a Video CD: where its tracks lie, cdrdao's progress, and whole burns through a
// stand-in cdrdao on PATH that writes the disc as a bin and cue image, which libcdio then reads
// back as it reads a drive. The images are vcdimager's, so the burner meets a peer's sheets.
#include "burn/BurnImage.h"
#include "burn/CDBurnerDetail.h"

#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>

using namespace tamber;
using CDBurner::TrackExtent;
namespace fs = std::filesystem;

namespace {

// The sentence of the BuildError that body throws, or "" when it returns. Other exceptions pass
// through and fail the test.
std::string errorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const BuildError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(CDBurnerTracks, Extents) {
    using VCDAuthor::Cue;
    using VCDAuthor::CueTrack;
    // A CueTrack is the number, INDEX 00 if there is one, and INDEX 01. An extent here reads:
    // track, first data sector, data length, where the pre-gap (or the data, without one) starts,
    // and pre-gap length. With {2, 300, 450} in a bin of 749 sectors, track 2 has 749 - 450 = 299
    // sectors of data and a pre-gap of 450 - 300 = 150, and track 1 ends at 300, not 450.
    const struct {
        const char* what;
        std::vector<CueTrack> tracks;
        std::int64_t binSectors;
        std::vector<TrackExtent> extents;
        // The track named is the one whose own extent fails. With starts 300 and 100, track 1
        // would end before it begins, so track 1 is blamed and not track 2.
        std::string error;
    } cases[] = {
        {"no INDEX 00, no pre-gap", {{1, std::nullopt, 0}, {2, std::nullopt, 300}}, 900, {{1, 0, 300, 0, 0}, {2, 300, 600, 300, 0}}, ""},
        {"a pre-gap of two seconds from sector 0", {{1, 0, 150}}, 400, {{1, 150, 250, 0, 150}}, ""},
        {"a track ends where the next one's pre-gap begins",
         {{1, std::nullopt, 0}, {2, 300, 450}}, 749, {{1, 0, 300, 0, 0}, {2, 450, 299, 300, 150}}, ""},
        {"INDEX 01 at the bin's end", {{1, std::nullopt, 0}, {7, std::nullopt, 500}}, 500, {},
         "Trip.cue does not match Trip.bin (track 7). Build the Video CD again."},
        {"INDEX 01 beyond the bin's end", {{3, std::nullopt, 600}}, 500, {},
         "Trip.cue does not match Trip.bin (track 3). Build the Video CD again."},
        {"a pre-gap after its data", {{1, 200, 150}}, 500, {},
         "Trip.cue does not match Trip.bin (track 1). Build the Video CD again."},
        {"tracks out of order", {{1, std::nullopt, 300}, {2, std::nullopt, 100}}, 500, {},
         "Trip.cue does not match Trip.bin (track 1). Build the Video CD again."},
        {"the next track starts beyond the bin", {{1, std::nullopt, 0}, {2, 600, 750}}, 500, {},
         "Trip.cue does not match Trip.bin (track 1). Build the Video CD again."},
    };
    for (const auto& c : cases) {
        const Cue cue{"/discs/Trip.bin", c.tracks};
        std::vector<TrackExtent> got;
        // When extents throws, got keeps its empty list, which is what the failing cases expect.
        // The sheet's path is passed for the message.
        EXPECT_EQ(errorOf([&] { got = CDBurner::extents(cue, c.binSectors, "/discs/Trip.cue"); }), c.error) << c.what;
        EXPECT_EQ(got, c.extents) << c.what;
    }
}

TEST(CDBurnerTracks, ProgressLines) {
    EXPECT_EQ(CDBurner::progressOf("Wrote 1 of 4 MB (Buffers 100%  99%)."), 0.25);
    EXPECT_EQ(CDBurner::progressOf("Wrote 0 of 650 MB (Buffer 100%)."), 0.0);
    EXPECT_EQ(CDBurner::progressOf("Wrote 650 of 650 MB."), 1.0);
    // Refused are a total of 0, more written than the total, a negative count, a missing unit, and
    // lines that report something other than megabytes written.
    for (const char* line : {"Wrote 300000 blocks. Buffer fill min 95%/max 100%.", "Wrote 5 of 0 MB.",
                             "Wrote 7 of 5 MB.", "Wrote -1 of 5 MB.", "Wrote 1 of 4", "Read 1 of 4 MB (Buffer 100%).",
                             "Writing track 01 (mode MODE2_RAW/MODE2_RAW )..."})
        EXPECT_FALSE(CDBurner::progressOf(line)) << line;
}

namespace {

// A vcdimager Video CD of one five-second clip: track 1 (the file system) ends at sector 300,
// track 2 has its pre-gap from 00:04:00 and its data from 00:06:00 (sector 450) on. Made once.
// vcdimager names the bin as it was given, here a whole path; the sheet is made to name it as
// our author does, by its file name alone.
struct VideoCD {
    test::TempDir dir;
    // Stays false when a tool is missing or fails, and the tests then skip.
    bool made = false;
    VideoCD() {
        if (!test::haveTool("vcdimager") || !test::haveTool("ffmpeg")) return;
        const fs::path clip = dir / "clip.mpg";
        made = test::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=352x288:r=25:d=5", "-f",
                          "lavfi", "-i", "sine=d=5", "-target", "pal-vcd", clip.string()})
                       .status == 0 &&
               test::run({"vcdimager", "-t", "vcd2", "-c", (dir / "Trip.cue").string(), "-b",
                          (dir / "Trip.bin").string(), clip.string()})
                       .status == 0;
        if (!made) return;
        std::string sheet = test::readFile(dir / "Trip.cue");
        const auto line = sheet.find('\n');
        // Without a FILE line at the top there is nothing to rewrite, and the image counts as not
        // made.
        made = sheet.starts_with("FILE ") && line != std::string::npos;
        // The first line is replaced whole. The rest is kept from its line feed on, so the tracks
        // and indexes stay vcdimager's own.
        if (made) test::writeFile(dir / "Trip.cue", "FILE \"Trip.bin\" BINARY" + sheet.substr(line));
    }
    static const VideoCD& shared() {
        // Built at the first call and kept until the program ends, so ffmpeg and vcdimager run at
        // most once. Tests must not change its files; CDBurn works on copies.
        static const VideoCD disc;
        return disc;
    }
};

// A stand-in cdrdao: records where it ran and its arguments, prints progress as cdrdao does (a
// carriage return and no line feed), then writes the "disc": the bin it finds through the sheet
// (from the folder it runs in) and a sheet naming it, at the device path. It can change one
// byte of the copy, complain and fail, or wait to be cancelled.
struct StandInCdrdao {
    test::TempDir bin;
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    // The shell text in beforeCopy runs after the first progress line, while no disc exists yet.
    // The text in afterCopy runs when both files are written and may use $disc (the bin) and $dev
    // (the sheet). The script takes the device from its third argument and the sheet from its
    // fourth, so it depends on the order "write --device DEVICE SHEET". A bin it cannot find from
    // its working folder ends it with status 9.
    explicit StandInCdrdao(const std::string& afterCopy, int status = 0, const std::string& beforeCopy = "") {
        test::writeFile(bin / "cdrdao",
                        "#!/bin/sh\n"
                        "printf '%s\\n' \"$PWD\" \"$@\" > \"" + (bin / "argv").string() + "\"\n"
                        "echo $$ > \"" + (bin / "pid").string() + "\"\n"
                        "dev=$3; disc=${dev%.cue}.bin\n"
                        "printf 'Cdrdao version 1.2.4\\nWrote 1 of 2 MB (Buffers 100%%  99%%).\\r'\n" +
                            beforeCopy +
                            "src=$(sed -n 's/^FILE \"\\(.*\\)\" BINARY.*/\\1/p' \"$4\")\n"
                            "cp \"$src\" \"$disc\" || exit 9\n"
                            "sed \"s|^FILE .*|FILE \\\"$(basename \"$disc\")\\\" BINARY|\" \"$4\" > \"$dev\"\n"
                            "printf 'Wrote 2 of 2 MB (Buffers 100%%  99%%).\\r'\n" +
                            afterCopy + "exit " + std::to_string(status) + "\n");
        fs::permissions(bin / "cdrdao", fs::perms::owner_all);
        // The old PATH stays behind the script's folder because the script needs sed, cp and
        // basename.
        setenv("PATH", (bin.path().string() + ":" + oldPath).c_str(), 1);
    }
    ~StandInCdrdao() { setenv("PATH", oldPath.c_str(), 1); }

    // The first line is the folder the script ran in, then one line for each argument. The file
    // does not exist until the script has run.
    std::string argv() const { return test::readFile(bin / "argv"); }
};

// Changes one byte of the written disc at the sector, `at` bytes into what a Mode 2 read gives
// (the 8-byte subheader, then the data).
std::string spoil(int sector, int at = 8 + 100) {
    // A raw sector has 2352 bytes, and a Mode 2 read leaves out the first 16 (sync and header).
    // Sector 600 with the default offset gives 600 * 2352 + 16 + 108 = byte 1,411,324.
    // conv=notrunc keeps the rest of the file.
    return "printf 'Z' | dd of=\"$disc\" bs=1 seek=" + std::to_string(sector * 2352 + 16 + at) +
           " conv=notrunc 2>/dev/null\n";
}

// One Video CD burn in its own folder, with a private copy of the shared image that a test may
// damage. It can be built only when VideoCD::shared().made is true, because copying a missing file
// throws. The callbacks capture this, so it must not be copied or moved.
struct CDBurn {
    test::TempDir dir;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, double>> progress;
    std::function<void()> onProgress;
    BuildContext ctx;
    // The build says the image is a cue sheet, as it does for every Video CD it made.
    BurnRequest request{"Trip", DiscFormat::vcd, std::nullopt, true};
    // The sheet has a folder of its own, apart from the log and the drive, so the test can tell
    // which folder cdrdao was started in.
    fs::path cue = dir / "Image" / "Trip.cue";

    CDBurn()
        : ctx(project(), dir / "Work", dir / "Disc", [this](const std::string& l) { lines.push_back(l); },
              [this](const std::string& s, double f) {
                  progress.emplace_back(s, f);
                  // Called after the report is stored, so a callback can look at progress.back()
                  // to see what stage it is in.
                  if (onProgress) onProgress();
              }) {
        fs::create_directories(cue.parent_path());
        fs::copy_file(VideoCD::shared().dir / "Trip.cue", cue);
        fs::copy_file(VideoCD::shared().dir / "Trip.bin", dir / "Image" / "Trip.bin");
    }

    static Project project() {
        Project p;
        p.name = "Trip";
        p.format = DiscFormat::vcd;
        return p;
    }

    // A drive that burns CDs but neither DVD nor Blu-ray. Its device path ends in ".cue", which
    // the script turns into ".bin" for the data.
    Burner drive() const { return {"stdio:" + (dir / "Drive" / "disc.cue").string(), "Test CD", true, false, false, "Blank CD-R"}; }

    // The outcome of burnAndLog: the error's sentence, "cancelled", or "" when it burned.
    std::string burn(const std::vector<Burner>& drives) {
        // The script writes into this folder but does not create it.
        fs::create_directories(dir / "Drive");
        try {
            burnAndLog(request, ctx, cue, dir.path(), drives);
        } catch (const BuildError& e) {
            return e.isCancelled() ? "cancelled" : e.what();
        }
        return "";
    }
    std::string burn() { return burn({drive()}); }

    // The log's one row as its field count, result and burner.
    std::string row() {
        std::istringstream in(test::readFile(dir / "Burn Log.txt"));
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "When\tProject\tDisc\tImage\tBurner\tBlank\tResult\tTime");
        // Reads the first row after the header; each CDBurn is burned once, so there is one.
        std::getline(in, line);
        std::vector<std::string> fields;
        std::istringstream f(line);
        for (std::string field; std::getline(f, field, '\t');) fields.push_back(field);
        // A row with the wrong number of fields is returned as it stands, so the failed comparison
        // shows it whole.
        if (fields.size() != 8) return line;
        return "8|" + fields[6] + "|" + fields[4] + "|" + fields[3];
    }
};

// GTEST_SKIP returns from the function it stands in, so this belongs in the test body itself, and
// before a CDBurn is built.
#define NEEDS_VIDEO_CD()                                                                                                 \
    if (!VideoCD::shared().made) GTEST_SKIP() << "vcdimager or ffmpeg missing"

} // namespace

TEST(CDBurner, BurnsReadsBackAndLogs) {
    NEEDS_VIDEO_CD();
    CDBurn t;
    StandInCdrdao cdrdao("");
    EXPECT_EQ(t.burn(), "");
    // cdrdao ran in the sheet's folder with exactly these arguments.
    EXPECT_EQ(cdrdao.argv(), (t.cue.parent_path().string() + "\nwrite\n--device\n" + (t.dir / "Drive" / "disc.cue").string() +
                              "\n" + t.cue.string() + "\n"));
    // The whole bin is compared, pre-gap included, which is more than the burner's own check reads
    // back.
    EXPECT_EQ(test::readFile(t.dir / "Drive" / "disc.bin"), test::readFile(t.dir / "Image" / "Trip.bin"));
    EXPECT_EQ(t.row(), "8|Burned and checked|Test CD|Trip.cue (2 MB)");
    ASSERT_GE(t.progress.size(), 3u);
    // The script prints "Wrote 1 of 2 MB" and ends it with a carriage return, so 0.5 arriving on
    // its own shows that such lines are split.
    EXPECT_EQ(t.progress[0], (std::pair<std::string, double>{"Burning the Video CD", 0.5}));
    EXPECT_EQ(t.progress[1], (std::pair<std::string, double>{"Burning the Video CD", 1.0}));
    EXPECT_EQ(t.progress.back(), (std::pair<std::string, double>{"Checking the Video CD", 1.0}));
    EXPECT_EQ(t.lines.front(), "Burning the Video CD on Test CD");
    EXPECT_EQ(t.lines.back(), "Video CD burned and read back: it matches the image");
    // cd-info reads the written disc's two tracks where the sheet puts them.
    if (test::haveTool("cd-info")) {
        const auto info = test::run({"cd-info", "--no-header", "--no-device-info", "--no-cddb", "--no-analyze",
                                     (t.dir / "Drive" / "disc.cue").string()});
        // Sector 450 is 6 seconds at 75 sectors a second. Disc times start 2 seconds earlier,
        // hence 00:08:00.
        EXPECT_NE(info.out.find("  2: 00:08:00  000450 XA"), std::string::npos) << info.out;
    }
}

TEST(CDBurner, FailuresAndDifferences) {
    NEEDS_VIDEO_CD();
    // Shared tail of the sentences for a burn that fails. A disc that reads back differently gets
    // a sentence of its own.
    const std::string kept = " (is a blank CD-R in the drive?). The image is kept.";
    const struct {
        const char* what;
        // The sectors are picked by the image's layout: 20 lies in track 1, 400 in track 2's
        // pre-gap (300 to 449), and 600 in track 2's data. An MPEG sector has 2324 data bytes
        // after the subheader, so offset 2323 is the last one compared and 2325 falls in the
        // optional code. A file-system sector has 2048 data bytes and then error codes, which are
        // compared too. Cutting the bin to 2,000,000 bytes leaves 850 whole sectors, so track 2
        // ends early.
        std::string afterCopy;
        // With a failing status, the last ERROR line gives the reason, without its prefix and full
        // stop. With no complaint a general reason is used.
        int status;
        std::string outcome;
    } cases[] = {
        {"cdrdao fails with its complaints", "echo 'ERROR: Write data failed.' >&2\necho 'ERROR: Writing failed.' >&2\n", 1,
         "Burning failed: Writing failed" + kept},
        {"cdrdao fails without a word", "", 1, "Burning failed: the drive reported an error" + kept},
        {"a byte changed in track 2", spoil(600), 0,
         "The Video CD was written but does not read back the same as the image (track 2). Try another blank CD-R; "
         "the image is kept."},
        {"a byte changed in track 1", spoil(20), 0,
         "The Video CD was written but does not read back the same as the image (track 1). Try another blank CD-R; "
         "the image is kept."},
        {"a byte changed in track 2's pre-gap, which is not read back", spoil(400), 0, ""},
        {"the last data byte of an MPEG sector changed", spoil(600, 8 + 2323), 0,
         "The Video CD was written but does not read back the same as the image (track 2). Try another blank CD-R; "
         "the image is kept."},
        {"an MPEG sector's optional error code changed, which a drive may fill in", spoil(600, 8 + 2325), 0, ""},
        {"a byte of a file-system sector's error codes changed", spoil(20, 8 + 2048 + 100), 0,
         "The Video CD was written but does not read back the same as the image (track 1). Try another blank CD-R; "
         "the image is kept."},
        {"the disc ends early", "truncate -s 2000000 \"$disc\"\n", 0,
         "The Video CD was written but does not read back the same as the image (track 2). Try another blank CD-R; "
         "the image is kept."},
        {"nothing to read back", "rm \"$dev\"\n", 0,
         "The Video CD was written but does not read back the same as the image (track 1). Try another blank CD-R; "
         "the image is kept."},
    };
    for (const auto& c : cases) {
        // A new burn for every case, so each has an undamaged image and a log with one row.
        CDBurn t;
        StandInCdrdao cdrdao(c.afterCopy, c.status);
        const std::string outcome = t.burn();
        EXPECT_EQ(outcome, c.outcome) << c.what;
        // The log repeats the user's sentence after "Failed: ", and the drive is named because it
        // had been chosen by then.
        EXPECT_EQ(t.row(), "8|" + (c.outcome.empty() ? std::string("Burned and checked") : "Failed: " + c.outcome) +
                               "|Test CD|Trip.cue (2 MB)")
            << c.what;
        // The image is kept as it was.
        EXPECT_EQ(test::readFile(t.dir / "Image" / "Trip.bin"), test::readFile(VideoCD::shared().dir / "Trip.bin")) << c.what;
    }
}

TEST(CDBurner, TheRealCdrdaoWithoutADrive) {
    NEEDS_VIDEO_CD();
    // Needs the installed program; no script is put on PATH in this test.
    if (!test::haveTool("cdrdao")) GTEST_SKIP() << "cdrdao missing";
    CDBurn t;
    // The device path does not exist, so cdrdao gives up at setup. This checks that the burner
    // finds the reason in cdrdao's real wording.
    const Burner nowhere{"/nonexistent/sr0", "Gone", true, false, false, "No disc"};
    EXPECT_EQ(t.burn({nowhere}),
              "Burning failed: Cannot setup device /nonexistent/sr0 (is a blank CD-R in the drive?). The image is kept.");
}

TEST(CDBurner, RefusedBeforeAnyDrive) {
    NEEDS_VIDEO_CD();
    // One script serves all four refusals, so the check at the end covers every one of them.
    StandInCdrdao cdrdao("");
    {
        CDBurn t;
        // The one drive offered can burn nothing, so it is passed over as if the list were empty,
        // and the log says "no burner".
        EXPECT_EQ(t.burn({{"/dev/sr1", "DVD reader", false, false, false, "No disc"}}),
                  "No CD burner found. The disc image is kept, so it can be burned later.");
        EXPECT_EQ(t.row(), "8|Failed: No CD burner found. The disc image is kept, so it can be burned later.|no burner|"
                           "Trip.cue (2 MB)");
    }
    {
        CDBurn t;
        // Leaves 400 whole sectors and a fragment. Track 1 still fits, since it ends at 300, but
        // track 2's data would start at 450.
        fs::resize_file(t.dir / "Image" / "Trip.bin", 400 * 2352 + 1000);
        EXPECT_EQ(t.burn(), "Trip.cue does not match Trip.bin (track 2). Build the Video CD again.");
    }
    {
        CDBurn t;
        fs::remove(t.dir / "Image" / "Trip.bin");
        EXPECT_EQ(t.burn(), "The Video CD image Trip.bin cannot be read. Build the Video CD again.");
    }
    {
        CDBurn t;
        // The sheet is otherwise well formed; it is refused because its FILE name leads out of the
        // sheet's folder.
        test::writeFile(t.cue, "FILE \"../Trip.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
        EXPECT_EQ(t.burn(), "The Video CD cue sheet could not be read.");
    }
    // The script writes this file as its first act, so its absence shows that cdrdao was not
    // started.
    EXPECT_FALSE(fs::exists(cdrdao.bin / "argv"));
}

TEST(CDBurner, CancelWhileReadingBack) {
    NEEDS_VIDEO_CD();
    CDBurn t;
    StandInCdrdao cdrdao("");
    t.onProgress = [&] {
        // Burning reports pass untouched, so the disc is fully written and the cancel lands in the
        // read-back.
        if (t.progress.back().first == "Checking the Video CD") t.ctx.cancel();
    };
    EXPECT_EQ(t.burn(), "cancelled");
    // A cancel in the read-back is logged the same way as one during the burn.
    EXPECT_EQ(t.row(), "8|Cancelled (the disc is probably unusable)|Test CD|Trip.cue (2 MB)");
    // Exactly one report means that the check stopped at the cancel instead of reading on to the
    // end.
    EXPECT_EQ(std::count_if(t.progress.begin(), t.progress.end(), [](const auto& p) { return p.first == "Checking the Video CD"; }), 1);
}

TEST(CDBurner, CancelAtTheFirstProgress) {
    NEEDS_VIDEO_CD();
    CDBurn t;
    // exec puts sleep in the shell's place under the same pid, so the pid the script recorded
    // belongs to the process that has to be stopped. The first progress line is printed before
    // this, which triggers the cancel while it sleeps.
    StandInCdrdao cdrdao("", 0, "exec sleep 30\n");
    t.onProgress = [&] { t.ctx.cancel(); };
    EXPECT_EQ(t.burn(), "cancelled");
    EXPECT_EQ(t.row(), "8|Cancelled (the disc is probably unusable)|Test CD|Trip.cue (2 MB)");
    const pid_t pid = std::stoi(test::readFile(cdrdao.bin / "pid"));
    // Signal 0 only asks whether the pid exists. ESRCH shows that burn returned after the process
    // had ended and been waited for, not while it was still sleeping.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}
