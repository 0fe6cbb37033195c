/*
 * Checks how a finished encode is named, stored and fetched again. The name is a SHA-256 digest
 * over the arguments, the job's extra text and the inputs. An input in the work folder counts by
 * its contents, and one elsewhere by path, size and modification time. Equal jobs must therefore
 * agree on a key, and a change in what they read must give another. Storing goes through a .part
 * file, so a copy that fails leaves no entry behind.
 */
#include "encode/EncodeCache.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

#include "support/TestSupport.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Sets access and modification time together. The tests fix the time after writing a file, since
// writing moves it to now.
void setModified(const fs::path& file, time_t seconds, long nanoseconds = 0) {
    timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// A job with one input, its path given after -i with a file: prefix, the form in which the key
// finds the files to stamp or hash.
EncodeJob readingFile(const fs::path& file) {
    EncodeJob job;
    job.inputs = {{"-ss", "1.000", "-i", "file:" + file.string()}};
    return job;
}

TEST(FileStamp, PathSizeAndWholeSecondsWithPointZero) {
    TempDir dir;
    test::writeFile(dir / "a.mov", std::string(1234, 'x'));
    setModified(dir / "a.mov", 1700000000);
    // A whole second still shows its .0, so the stamp has one form: path, size in bytes and time,
    // divided by bars. A missing file has no stamp.
    EXPECT_EQ(EncodeCache::fileStamp(dir / "a.mov"), (dir / "a.mov").string() + "|1234|1700000000.0");
    setModified(dir / "a.mov", 1700000000, 500000000);
    EXPECT_EQ(EncodeCache::fileStamp(dir / "a.mov"), (dir / "a.mov").string() + "|1234|1700000000.5");
    EXPECT_FALSE(EncodeCache::fileStamp(dir / "missing.mov"));
}

TEST(EncodeCacheKey, SixtyFourLowerCaseHexDigits) {
    TempDir dir;
    auto key = EncodeCache::key({"-y"}, EncodeJob(), dir / "Work");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 64u);
    EXPECT_EQ(key->find_first_not_of("0123456789abcdef"), std::string::npos);
}

// The digest opens libcrypto on first use: the answers are the standard's own examples, and
// the other cases keep their names from before.
TEST(EncodeCacheDigest, StandardExamples) {
    // The 56-byte text leaves no room in its 64-byte block for the padding and length, so a second
    // block is needed. The million letters run over many blocks.
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeCache::sha256(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

TEST(EncodeCacheDigest, AgreesWithSha256sumOnEveryByteValue) {
    if (!test::haveTool("sha256sum")) GTEST_SKIP() << "sha256sum is not installed";
    TempDir dir;
    std::string bytes;
    // 196,625 bytes, which is 17 past a whole number of 64-byte blocks, so the last block is a
    // partial one.
    for (int i = 0; i < 3 * 65536 + 17; ++i) bytes += char((i * 7919 + i / 251) & 0xFF);
    test::writeFile(dir / "bytes", bytes);
    const auto summed = test::run({"sha256sum", (dir / "bytes").string()});
    ASSERT_EQ(summed.status, 0);
    // sha256sum prints the digest first and the file name after it, so the first 64 characters are
    // compared.
    EXPECT_EQ(EncodeCache::sha256(bytes), summed.out.substr(0, 64));
}

// Linux lists the files mapped into a process in /proc/self/maps, so a library shows up there once
// it is loaded.
bool libcryptoMapped() {
    return test::readFile("/proc/self/maps").find("/libcrypto.so") != std::string::npos;
}

// Binding libcrypto held back every launch: it opens with the first digest. Checked in a process
// of its own (this program run again for this one test), where no digest came before.
TEST(EncodeCacheDigest, LibcryptoOpensWithTheFirstDigest) {
    // The variable tells the second process that it is the fresh one. Without it that process
    // would start another, and so on without end.
    if (!std::getenv("TAMBER_FRESH_PROCESS")) {
        ::setenv("TAMBER_FRESH_PROCESS", "1", 1);
        // The link is resolved here because /proc/self means whichever process reads it.
        const auto fresh = test::run({fs::read_symlink("/proc/self/exe").string(),
                                      "--gtest_filter=EncodeCacheDigest.LibcryptoOpensWithTheFirstDigest"});
        ::unsetenv("TAMBER_FRESH_PROCESS");
        EXPECT_EQ(fresh.status, 0) << fresh.out;
        return;
    }
    // Must come before any digest in this process, or the library would already be mapped.
    EXPECT_FALSE(libcryptoMapped());
    EncodeCache::sha256("abc");
    EXPECT_TRUE(libcryptoMapped());
}

TEST(EncodeCacheKey, EqualJobsAgreeAndEveryPartCounts) {
    TempDir dir;
    const fs::path work = dir / "Work";
    const fs::path source = dir / "source.mov";
    test::writeFile(source, "source bytes");
    setModified(source, 1700000000);
    const EncodeJob job = readingFile(source);
    const std::vector<std::string> arguments = {"-i", "x", "-c:v", "mpeg2video"};
    const auto base = EncodeCache::key(arguments, job, work);
    ASSERT_TRUE(base);
    EXPECT_EQ(EncodeCache::key(arguments, readingFile(source), work), base);

    // A changed value, the same words in another order and one word more must each give a new key.
    EXPECT_NE(EncodeCache::key({"-i", "x", "-c:v", "mpeg1video"}, job, work), base);
    EXPECT_NE(EncodeCache::key({"-c:v", "mpeg2video", "-i", "x"}, job, work), base);
    EXPECT_NE(EncodeCache::key({"-i", "x", "-c:v", "mpeg2video", "two passes"}, job, work), base);
    EncodeJob extra = job;
    extra.cacheExtra = "slides 1 2 3";
    EXPECT_NE(EncodeCache::key(arguments, extra, work), base);
    setModified(source, 1700000001);
    EXPECT_NE(EncodeCache::key(arguments, job, work), base);
    // The time is put back after both changes, so here the size alone differs: 13 bytes against
    // 12.
    setModified(source, 1700000000);
    test::writeFile(source, "source bytes!");
    setModified(source, 1700000000);
    EXPECT_NE(EncodeCache::key(arguments, job, work), base);
}

TEST(EncodeCacheKey, TextsAreSeparated) {
    TempDir dir;
    // Joined without a divider, both lists would read "abc" and share a key.
    EXPECT_NE(EncodeCache::key({"ab", "c"}, EncodeJob(), dir.path()), EncodeCache::key({"a", "bc"}, EncodeJob(), dir.path()));
}

TEST(EncodeCacheKey, PipedMissingAndUnhashedInputsContributeNothing) {
    TempDir dir;
    const std::vector<std::string> arguments = {"-c:v", "mpeg2video"};
    const auto bare = EncodeCache::key(arguments, EncodeJob(), dir.path());
    EncodeJob piped;
    // A pipe has no file to stamp, and the missing file adds nothing. The last two inputs, an -i
    // with no path after it and an empty list, must not be read past their end.
    piped.inputs = {{"-f", "rawvideo", "-i", "pipe:0"}, {"-i", "file:" + (dir / "missing.mov").string()}, {"-i"}, {}};
    EXPECT_EQ(EncodeCache::key(arguments, piped, dir.path()), bare);
    test::writeFile(dir / "made.m2v", "made by the job");
    EncodeJob unhashed = readingFile(dir / "made.m2v");
    // Named by its plain path, without the file: prefix that the input carries.
    unhashed.unhashedInput = (dir / "made.m2v").string();
    EXPECT_EQ(EncodeCache::key(arguments, unhashed, dir.path()), bare);
}

TEST(EncodeCacheKey, WorkFilesCountByContentsUpToTheLimit) {
    TempDir dir;
    const fs::path work = dir / "Work";
    fs::create_directories(work);
    const fs::path made = work / "smart-1.m2v";
    test::writeFile(made, "first");
    setModified(made, 1700000000);
    const auto first = EncodeCache::key({}, readingFile(made), work);
    setModified(made, 1700000555);
    EXPECT_EQ(EncodeCache::key({}, readingFile(made), work), first);  // the time does not matter
    // "other" is as long as "first", so size cannot tell them apart and the contents must.
    test::writeFile(made, "other");
    EXPECT_NE(EncodeCache::key({}, readingFile(made), work), first);

    // The limit itself is still hashed. One byte more gives no key at all, rather than one that
    // ignores the contents.
    fs::resize_file(made, EncodeCache::maxHashedWorkFile);
    EXPECT_TRUE(EncodeCache::key({}, readingFile(made), work));
    fs::resize_file(made, EncodeCache::maxHashedWorkFile + 1);
    EXPECT_FALSE(EncodeCache::key({}, readingFile(made), work));
}

TEST(EncodeCacheKey, NeighbourOfTheWorkFolderIsNotAWorkFile) {
    TempDir dir;
    // "Work2" begins with "Work", so comparing the paths as plain text would take this file for a
    // work file. Its time would then not count, and both keys would be equal.
    fs::create_directories(dir / "Work2");
    const fs::path file = dir / "Work2" / "a.m2v";
    test::writeFile(file, "bytes");
    setModified(file, 1700000000);
    const auto before = EncodeCache::key({}, readingFile(file), dir / "Work");
    setModified(file, 1700000001);
    EXPECT_NE(EncodeCache::key({}, readingFile(file), dir / "Work"), before);  // keyed by its stamp
}

TEST(EncodeCacheStore, CopyGoesInPlaceAndCloneComesBack) {
    TempDir dir;
    const fs::path output = dir / "title.mpg";
    test::writeFile(output, "encoded bytes");
    setModified(output, 1700000000);
    const fs::path entry = dir / "Work" / "Encoded" / (std::string(64, 'a') + ".mpg");
    // The folders above the entry do not exist yet, so storing has to make them. The output stays
    // where it is, and the entry takes over its modification time.
    EncodeCache::store(output, entry);
    EXPECT_EQ(test::readFile(entry), "encoded bytes");
    EXPECT_TRUE(fs::exists(output));
    EXPECT_FALSE(fs::exists(entry.string() + ".part"));
    EXPECT_EQ(fs::last_write_time(entry), fs::last_write_time(output));

    test::writeFile(dir / "again.mpg", "stale");
    // The target already exists with other contents and must be replaced, not kept or refused.
    EncodeCache::clone(entry, dir / "again.mpg");
    EXPECT_EQ(test::readFile(dir / "again.mpg"), "encoded bytes");
}

TEST(EncodeCacheStore, FailedStoreLeavesNoPartialEntry) {
    TempDir dir;
    const fs::path entry = dir / (std::string(64, 'b') + ".m2ts");
    // The source is missing, so the copy fails with an exception. Neither the entry nor its .part
    // file may remain, since a later build could take a leftover entry for a finished encode.
    EXPECT_THROW(EncodeCache::store(dir / "missing.m2ts", entry), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(entry.string() + ".part"));
    EXPECT_THROW(EncodeCache::clone(entry, dir / "out.m2ts"), fs::filesystem_error);
}

} // namespace
} // namespace tamber
