// The writer's behaviour around the bytes: dry runs, cancellation, failures, odd file lists.
#include "udf/UDFError.h"
#include "ImageBytes.h"
#include "udf/UDFImageWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

// The source is named after the last path component, so files made in one folder need distinct
// last components or the later one overwrites the earlier. The file holds exactly `size` bytes; a
// test that wants the record to disagree with the disk changes `size` afterwards.
ImageFile makeFile(const fs::path& folder, std::vector<std::string> path, std::int64_t size) {
    auto source = folder / ("src-" + path.back());
    writeFile(source, std::string(size_t(size), 'x'));
    return ImageFile{std::move(path), source, size};
}

// ftruncate sets the length without writing data, so a source of many megabytes costs almost
// nothing to make and reads back as zeros.
ImageFile sparseFile(const fs::path& source, std::vector<std::string> path, std::int64_t size) {
    int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    return ImageFile{std::move(path), source, size};
}

// Sorted, because directory_iterator promises no order. Every entry counts, whatever its name, so
// an empty result also rules out a partial image left under another name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Catches UDFError alone; another exception type passes through and fails the test. When nothing
// is thrown the test is already marked as failed, and the layout error returned merely lets the
// caller carry on to its own checks.
UDFError writeFailure(const std::function<void()>& write) {
    try {
        write();
    } catch (const UDFError& e) {
        return e;
    }
    ADD_FAILURE() << "the write did not fail";
    return UDFError::layout("");
}

const std::vector<std::vector<std::string>> dvdDirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};

} // namespace

TEST(UDFImageWriter, DryRunTouchesNothingAndGivesTheWrittenLayout) {
    TempDir sources, out;
    // Neither size is a multiple of 2048: 5000 bytes need 3 sectors and 70000 need 35, so the
    // layout has to round up for both.
    std::vector<ImageFile> files = {makeFile(sources.path(), {"VIDEO_TS", "VIDEO_TS.IFO"}, 5000),
                                    makeFile(sources.path(), {"VIDEO_TS", "VTS_01_1.VOB"}, 70000)};
    UDFImageWriter writer(UDFVersion::v102, "DISC");
    bool called = false;
    auto progress = [&](double) { called = true; };

    // The dry run comes first, while the output folder is still empty, so that anything it created
    // would show.
    UDFLayout dry = writer.layout(files, dvdDirs);
    EXPECT_TRUE(namesIn(out.path()).empty());
    EXPECT_FALSE(called);

    UDFLayout written = writer.write(files, dvdDirs, out / "disc.iso", progress, nullptr);
    EXPECT_EQ(written, dry);
    EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{"disc.iso"});
    // The image ends on a whole sector, with its length equal to the sector count worked out
    // before anything was written.
    EXPECT_EQ(std::int64_t(fs::file_size(out / "disc.iso")), dry.totalSectors * 2048);
}

TEST(UDFImageWriter, CancelMidCopyLeavesNoImage) {
    TempDir sources, out;
    // At 8 MiB a chunk, 20 MiB takes three chunks (8, 8 and 4), so a cancel after the first falls
    // in the middle of the copy.
    ImageFile big = sparseFile(sources / "VTS_01_1.VOB", {"VIDEO_TS", "VTS_01_1.VOB"}, 20 * 1024 * 1024);
    int asked = 0;
    std::vector<double> fractions;
    // True on the second call only, and false again from the third. The first call lets one chunk
    // through, the second stops the copy; a writer that ignored that one answer would finish the
    // image and fail the test.
    auto cancelled = [&] { return ++asked == 2; };
    UDFError e = writeFailure([&] {
        UDFImageWriter(UDFVersion::v102, "DISC")
            .write({big}, dvdDirs, out / "disc.iso", [&](double f) { fractions.push_back(f); }, cancelled);
    });
    EXPECT_EQ(e.kind(), UDFError::Kind::cancelled);
    EXPECT_EQ(fractions.size(), 1u) << "one 8 MiB chunk copied before the cancel";
    EXPECT_TRUE(namesIn(out.path()).empty());
}

TEST(UDFImageWriter, SourceThatChangedFailsAndLeavesNoImage) {
    struct Case {
        const char* what;
        std::int64_t recorded;
        std::int64_t actual;
    };
    // 4097 is one byte more than recorded and would need a third sector, whereas 4000 still fills
    // two sectors like 4096, so comparing sector counts would miss the shrunken file. The last
    // case has nothing at all to read.
    for (Case c : {Case{"grew", 4096, 4097}, Case{"shrank", 4096, 4000}, Case{"vanished to empty", 10, 0}}) {
        SCOPED_TRACE(c.what);
        // Fresh folders for each case, so that what one case leaves behind cannot be counted
        // against the next.
        TempDir sources, out;
        ImageFile file = makeFile(sources.path(), {"VIDEO_TS", "VTS_01_1.VOB"}, c.actual);
        file.size = c.recorded;
        UDFError e = writeFailure(
            [&] { UDFImageWriter(UDFVersion::v250, "DISC").write({file}, {}, out / "disc.iso", nullptr, nullptr); });
        // The message names the source file on disk, with its "src-" prefix, rather than the path
        // inside the image.
        EXPECT_STREQ(e.what(), "src-VTS_01_1.VOB changed while the disc image was being written. Build again.");
        EXPECT_TRUE(namesIn(out.path()).empty());
    }
}

TEST(UDFImageWriter, MissingSourceFailsWithItsName) {
    TempDir out;
    ImageFile missing{{"VIDEO_TS", "VTS_01_1.VOB"}, out / "gone.VOB", 100};
    UDFError e = writeFailure(
        [&] { UDFImageWriter(UDFVersion::v102, "DISC").write({missing}, dvdDirs, out / "disc.iso", nullptr, nullptr); });
    // rfind with position 0 can match only at the start, so this is a prefix test; the reason
    // after the colon is left open.
    EXPECT_EQ(std::string(e.what()).rfind("gone.VOB could not be read: ", 0), 0u) << e.what();
    EXPECT_TRUE(namesIn(out.path()).empty());
}

// The image is complete only once its length is set, its data synced and its close checked; a
// refusal there must not leave a truncated image, nor destroy the image already in its place.
TEST(UDFImageWriter, FailedFinishRemovesTheImageAndKeepsThePreviousOne) {
    TempDir sources, out;
    std::vector<ImageFile> files = {makeFile(sources.path(), {"VIDEO_TS", "VTS_01_1.VOB"}, 10000)};
    writeFile(out / "disc.iso", "the previous image");
    UDFImageWriter writer(UDFVersion::v102, "DISC");
    // The limit below depends on the image's exact length, which the dry layout gives in advance.
    std::int64_t total = writer.layout(files, dvdDirs).totalSectors;

    // Every write fits below the limit, the last anchor ending exactly on it; only setting
    // the final length goes past it.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the call that
    // passes the limit fails with an error instead, which the writer can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // The last sector starts at (total - 1) * 2048, and the limit admits its first 512 bytes. The
    // full length, total * 2048, lies 1536 bytes beyond. Only the soft limit is lowered, so the
    // process may raise it again.
    limit.rlim_cur = rlim_t((total - 1) * 2048 + 512);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    UDFError e = writeFailure([&] { writer.write(files, dvdDirs, out / "disc.iso", nullptr, nullptr); });
    // The limit goes back before the signal handler, so no write can meet the low limit with the
    // default action in force. Both are restored before the checks, whose output may itself go to
    // a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(e.kind(), UDFError::Kind::write);
    EXPECT_EQ(std::string(e.what()).rfind("The disc image could not be written: ", 0), 0u) << e.what();
    // A single name means no partial image lies beside the old one; the content check then shows
    // that the survivor is the old one.
    EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{"disc.iso"});
    EXPECT_EQ(readFile(out / "disc.iso"), "the previous image");
}

TEST(UDFImageWriter, RefusesToReplaceSomethingOtherThanAFile) {
    TempDir out;
    fs::create_directory(out / "disc.iso");
    UDFError e = writeFailure(
        [&] { UDFImageWriter(UDFVersion::v102, "DISC").write({}, dvdDirs, out / "disc.iso", nullptr, nullptr); });
    EXPECT_EQ(e.kind(), UDFError::Kind::layout);
    EXPECT_TRUE(fs::is_directory(out / "disc.iso"));
}

TEST(UDFImageWriter, DiscWithOnlyEmptyFoldersIsComplete) {
    if (!haveTool("udfinfo") || !haveTool("isoinfo")) GTEST_SKIP() << "udftools or genisoimage missing";
    TempDir out;
    bool called = false;
    UDFImageWriter(UDFVersion::v102, "").write({}, dvdDirs, out / "disc.iso", [&](double) { called = true; }, nullptr);
    // With no file bytes to copy, progress is not reported even once.
    EXPECT_FALSE(called);
    auto udf = run({"udfinfo", (out / "disc.iso").string()});
    // An empty label is replaced by TAMBER. The newlines around each searched text make it match a
    // whole line, so "numfiles=0" cannot match part of a longer value.
    EXPECT_NE(udf.out.find("\nlabel=TAMBER\n"), std::string::npos) << udf.out;
    EXPECT_NE(udf.out.find("\nnumfiles=0\n"), std::string::npos) << udf.out;
    // The root counts as a directory too: root, AUDIO_TS and VIDEO_TS.
    EXPECT_NE(udf.out.find("\nnumdirs=3\n"), std::string::npos) << udf.out;
    auto listing = run({"isoinfo", "-l", "-i", (out / "disc.iso").string()});
    EXPECT_NE(listing.out.find("Directory listing of /AUDIO_TS/"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("Directory listing of /VIDEO_TS/"), std::string::npos) << listing.out;
}

// Data follows the list; listings follow the names. A file of 0 bytes takes no block.
TEST(UDFImageWriter, DataInListOrderListingsByName) {
    if (!haveTool("7z") || !haveTool("isoinfo")) GTEST_SKIP() << "7z or isoinfo missing";
    TempDir sources, out;
    // b.dat fills exactly one 2048-byte block, so EMPTY starts one block later. EMPTY takes none,
    // so A.DAT starts at the same block as EMPTY.
    std::vector<ImageFile> files = {makeFile(sources.path(), {"VIDEO_TS", "b.dat"}, 2048),
                                    makeFile(sources.path(), {"VIDEO_TS", "EMPTY"}, 0),
                                    makeFile(sources.path(), {"VIDEO_TS", "A.DAT"}, 3000)};
    auto image = out / "disc.iso";
    UDFLayout layout = UDFImageWriter(UDFVersion::v102, "DISC")
                           .write(files, {{"VIDEO_TS"}, {"AUDIO_TS"}}, image, nullptr, nullptr);
    EXPECT_EQ(layout.fileStarts.at("VIDEO_TS/EMPTY"), layout.fileStarts.at("VIDEO_TS/b.dat") + 1);
    EXPECT_EQ(layout.fileStarts.at("VIDEO_TS/A.DAT"), layout.fileStarts.at("VIDEO_TS/EMPTY"));

    // VIDEO_TS was made first, so its extent comes first, yet the path table lists AUDIO_TS first.
    Bytes pathTable = readSector(image, 257);
    // The root's record takes the first 10 bytes, so the second record starts at 10, with its
    // extent at 12 and its name at 18.
    EXPECT_EQ(std::string(pathTable.begin() + 18, pathTable.begin() + 26), "AUDIO_TS");
    EXPECT_EQ(le32At(pathTable, 12), 261);

    auto listing = run({"isoinfo", "-l", "-i", image.string()});
    // The ISO listing shows b.dat as B.DAT;1, yet it comes after EMPTY: the order follows the
    // original names byte by byte, where 'A' < 'E' < 'b'.
    size_t a = listing.out.find("A.DAT;1"), b = listing.out.find("B.DAT;1"), empty = listing.out.find("EMPTY;1");
    // Only b needs this check. npos is the largest size_t, so a missing A.DAT or EMPTY already
    // fails one of the comparisons below.
    ASSERT_NE(b, std::string::npos) << listing.out;
    EXPECT_LT(a, empty);
    EXPECT_LT(empty, b);

    // isoinfo read the ISO 9660 side; -tudf makes 7z read the same image through its UDF
    // structures.
    auto x = run({"7z", "x", "-tudf", "-y", "-o" + (out / "x").string(), image.string()});
    ASSERT_EQ(x.status, 0) << x.out;
    for (const auto& file : files) EXPECT_EQ(readFile(out / "x" / "VIDEO_TS" / file.path.back()), readFile(file.source));
}

TEST(UDFImageWriter, CopiesThroughABufferWhereTheKernelWillNot) {
    if (!fs::is_directory("/dev/shm") || !haveTool("7z")) GTEST_SKIP() << "no second file system at hand";
    TempDir out;
    // The process ID keeps test runs going on at the same time from sharing a source.
    auto source = fs::path("/dev/shm") / ("tamber-udf-" + std::to_string(::getpid()));
    // Longer than one 8 MiB chunk and not a whole number of sectors, so the copy has to loop and
    // end on a short piece.
    writeFile(source, std::string(9 * 1024 * 1024 + 5, 'q'));
    ImageFile file{{"VIDEO_TS", "VTS_01_1.VOB"}, source, std::int64_t(fs::file_size(source))};
    UDFImageWriter(UDFVersion::v102, "DISC").write({file}, dvdDirs, out / "disc.iso", nullptr, nullptr);
    auto x = run({"7z", "x", "-tudf", "-y", "-o" + (out / "x").string(), (out / "disc.iso").string()});
    EXPECT_EQ(readFile(out / "x" / "VIDEO_TS" / "VTS_01_1.VOB"), readFile(source)) << x.out;
    // No TempDir covers /dev/shm, so the source is removed by hand, after the comparison that
    // still reads it.
    fs::remove(source);
}

TEST(UDFImageWriter, RefusesWhatTheFormatCannotDescribe) {
    // A UDF name's length is stored in one byte and includes a leading compression ID, which
    // leaves room for 254 one-byte characters.
    std::string longName(255, 'n');
    struct Case {
        const char* what;
        UDFVersion version;
        ImageFile file;
    };
    Case cases[] = {
        {"a name of 255 bytes", UDFVersion::v250, ImageFile{{"BDMV", longName}, "/dev/null", 0}},
        {"a DVD file of 4 GiB", UDFVersion::v102, ImageFile{{"VIDEO_TS", "BIG.VOB"}, "/dev/null", 1LL << 32}},
        {"a file without a path", UDFVersion::v102, ImageFile{{}, "/dev/null", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UDFError e = writeFailure(
            [&] { UDFImageWriter(c.version, "DISC").layout({c.file}, {}); });
        EXPECT_EQ(e.kind(), UDFError::Kind::layout);
    }
    // 1LL << 32 is 4294967296, one more than 32 bits can hold. The same size is refused for v102,
    // so the limit belongs to that version. /dev/null can stand as the source because the layout
    // goes by the recorded size, and the parent folders need not be listed.
    ImageFile large{{"BDMV", "STREAM", "00000.m2ts"}, "/dev/null", 1LL << 32};
    EXPECT_NO_THROW(UDFImageWriter(UDFVersion::v250, "DISC").layout({large}, {}));
}
