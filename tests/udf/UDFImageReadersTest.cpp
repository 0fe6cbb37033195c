// Images judged by readers nobody here wrote: udftools, genisoimage, xorriso, libdvdread, 7-Zip.
#include "udf/UDFImageWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

// Lets a test skip itself as a whole unless each tool it needs is installed.
bool haveAll(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
        if (!haveTool(tool)) return false;
    }
    return true;
}

// A one-title DVD-Video folder made by dvdauthor from a one-second generated clip.
fs::path makeVideoTS(const TempDir& dir) {
    auto clip = dir / "clip.mpg";
    auto disc = dir / "disc";
    // The picture size and rate are those of PAL, matching the target and the format set below.
    // Failures here are expectations, not assertions, because an assertion cannot leave a function
    // that returns a value.
    auto made = run({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-f",
                     "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "1", "-target", "pal-dvd", "-y",
                     clip.string()});
    EXPECT_EQ(made.status, 0) << made.err;
    // dvdauthor takes the video format from the environment, so it has to be set before the first
    // run.
    setenv("VIDEO_FORMAT", "PAL", 1);
    auto title = run({"dvdauthor", "-o", disc.string(), "-t", clip.string()});
    EXPECT_EQ(title.status, 0) << title.err;
    // The second run writes the video manager from the title sets already in the folder, so it
    // must follow the first.
    auto toc = run({"dvdauthor", "-o", disc.string(), "-T"});
    EXPECT_EQ(toc.status, 0) << toc.err;
    return disc / "VIDEO_TS";
}

// The video manager first, then the title set's IFO, its VOB files, and its backup last.
std::vector<ImageFile> dvdFileOrder(const fs::path& videoTS) {
    std::vector<std::string> names = {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP",
                                      "VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_0.BUP"};
    std::vector<ImageFile> files;
    for (const auto& name : names) {
        fs::path source = videoTS / name;
        // A disc without menus has no menu VOBs, so names that are absent are passed over. The
        // order of the others is kept.
        if (fs::exists(source)) files.push_back({{"VIDEO_TS", name}, source, std::int64_t(fs::file_size(source))});
    }
    return files;
}

std::string lineStarting(const std::string& text, const std::string& key) {
    // Looking for the line break together with the key keeps a key in the middle of a line from
    // matching. The first line has no break before it and is checked on its own.
    size_t at = text.find("\n" + key);
    if (at == std::string::npos && text.rfind(key, 0) == 0) return text.substr(0, text.find('\n'));
    if (at == std::string::npos) return std::string();
    // In "a=1\nb=2\n" the break before "b=" is at 3 and the next at 7, giving 3 characters. If the
    // last line has no break, the length comes out huge and substr stops at the end of the text.
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

void expectExtractsIdentical(const fs::path& image, const std::vector<ImageFile>& files, const TempDir& dir) {
    auto out = dir / "extracted";
    // The type is forced to UDF, because a bridge image also has an ISO 9660 tree that could be
    // read instead.
    auto x = run({"7z", "x", "-tudf", "-y", "-o" + out.string(), image.string()});
    ASSERT_EQ(x.status, 0) << x.out << x.err;
    for (const auto& file : files) {
        fs::path extracted = out;
        for (const auto& component : file.path) extracted /= component;
        EXPECT_EQ(readFile(extracted), readFile(file.source)) << extracted;
    }
}

} // namespace

TEST(UDFImageReaders, DVDVideoImage) {
    if (!haveAll({"ffmpeg", "dvdauthor", "udfinfo", "isoinfo", "xorriso", "lsdvd", "7z"})) {
        GTEST_SKIP() << "a DVD tool or image reader is missing";
    }
    TempDir dir;
    std::vector<ImageFile> files = dvdFileOrder(makeVideoTS(dir));
    ASSERT_GE(files.size(), 4u);
    auto image = dir / "My Disc.iso";
    // The label has lower case, spaces and a mark, so the UDF label must keep it as it is while
    // the ISO volume identifier below shows it converted.
    UDFLayout layout = UDFImageWriter(UDFVersion::v102, "My Disc 2!")
                           .write(files, {{"AUDIO_TS"}, {"VIDEO_TS"}}, image, nullptr, nullptr);

    auto udf = run({"udfinfo", image.string()});
    ASSERT_EQ(udf.status, 0) << udf.err;
    EXPECT_EQ(lineStarting(udf.out, "udfrev="), "udfrev=1.02");
    EXPECT_EQ(lineStarting(udf.out, "integrity="), "integrity=closed");
    EXPECT_EQ(lineStarting(udf.out, "label="), "label=My Disc 2!");
    EXPECT_EQ(lineStarting(udf.out, "blocks="), "blocks=" + std::to_string(layout.totalSectors));

    auto iso = run({"isoinfo", "-d", "-i", image.string()});
    ASSERT_EQ(iso.status, 0) << iso.err;
    std::string volume = lineStarting(iso.out, "Volume id: ");
    // The field is padded with spaces, which are cut off before comparing. If the line was not
    // found, npos + 1 is 0 and the comparison fails on an empty string.
    EXPECT_EQ(volume.substr(0, volume.find_last_not_of(' ') + 1), "Volume id: MY_DISC_2_");

    // Every file's ISO 9660 extent starts where the layout put its data.
    auto lba = run({"xorriso", "-indev", image.string(), "-find", "/", "-type", "f", "-exec", "report_lba", "--"});
    ASSERT_EQ(lba.status, 0) << lba.err;
    std::map<std::string, std::int64_t> reported;
    // Captures the starting sector and the path without its leading slash, the form the layout's
    // keys have. Comparing whole maps also catches a file that is missing or extra.
    std::regex record(R"(File data lba:\s*\d+\s*,\s*(\d+)\s*,\s*\d+\s*,\s*\d+\s*,\s*'/([^']+)')");
    for (std::sregex_iterator it(lba.out.begin(), lba.out.end(), record), end; it != end; ++it) {
        reported[(*it)[2]] = std::stoll((*it)[1]);
    }
    EXPECT_EQ(reported, layout.fileStarts) << lba.out;

    auto titles = run({"lsdvd", image.string()});
    EXPECT_EQ(titles.status, 0) << titles.err;
    EXPECT_NE(titles.out.find("Title: 01"), std::string::npos) << titles.out;

    expectExtractsIdentical(image, files, dir);
}

TEST(UDFImageReaders, BlurayImage) {
    if (!haveAll({"udfinfo", "isoinfo", "7z"})) GTEST_SKIP() << "an image reader is missing";
    TempDir dir;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    auto make = [&](std::vector<std::string> path, size_t size) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = char(random());
        // Named after the last component alone, so the two index.bdmv entries share one source;
        // this works because both have the same size.
        auto source = dir / ("src-" + path.back());
        writeFile(source, bytes);
        return ImageFile{std::move(path), source, std::int64_t(size)};
    };
    std::vector<ImageFile> files = {
        make({"BDMV", "index.bdmv"}, 120),
        make({"BDMV", "MovieObject.bdmv"}, 400),
        make({"BDMV", "PLAYLIST", "00000.mpls"}, 300),
        make({"BDMV", "CLIPINF", "00000.clpi"}, 500),
        make({"BDMV", "STREAM", "00000.m2ts"}, 300 * 6144 + 17),
        make({"BDMV", "BACKUP", "index.bdmv"}, 120),
    };
    // CERTIFICATE is named only as part of a longer path, so the writer has to create it along
    // with BACKUP.
    std::vector<std::vector<std::string>> dirs = {{"BDMV", "AUXDATA"}, {"BDMV", "META"}, {"CERTIFICATE", "BACKUP"}};
    auto image = dir / "bd.iso";
    UDFLayout layout = UDFImageWriter(UDFVersion::v250, "Film").write(files, dirs, image, nullptr, nullptr);
    EXPECT_EQ(std::int64_t(fs::file_size(image)), layout.totalSectors * 2048);

    auto udf = run({"udfinfo", image.string()});
    ASSERT_EQ(udf.status, 0) << udf.err;
    EXPECT_EQ(lineStarting(udf.out, "udfrev="), "udfrev=2.50");
    EXPECT_EQ(lineStarting(udf.out, "integrity="), "integrity=closed");
    EXPECT_EQ(lineStarting(udf.out, "label="), "label=Film");

    auto iso = run({"isoinfo", "-d", "-i", image.string()});
    // A 2.50 image carries no ISO 9660 volume. Only the missing line counts here, and the tool's
    // exit status is left out.
    EXPECT_EQ(iso.out.find("Volume id:"), std::string::npos) << iso.out;

    expectExtractsIdentical(image, files, dir);
    // The extraction check compares files only, so directories without any are looked for
    // separately.
    for (const char* empty : {"BDMV/AUXDATA", "BDMV/META", "CERTIFICATE/BACKUP"}) {
        EXPECT_TRUE(fs::is_directory(dir / "extracted" / empty)) << empty;
    }
}
