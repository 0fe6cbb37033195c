// Atomic files: readers see the old bytes or the whole new ones, never a mix, and a write that
// does not reach its commit leaves the old file as it was and nothing of its own behind.
#include "model/AtomicFile.h"
#include "model/AtomicWrite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <csignal>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename().string());
    return found;
}

mode_t permissions(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(AtomicFile, StreamedWritesReplaceTheFileAtCommitOnly) {
    test::TempDir dir;
    const fs::path file = dir / "a.txt";
    test::writeFile(file, "old");
    ::chmod(file.c_str(), 0600);
    {
        AtomicFile out(file);
        out.write("new ");
        out.write("bytes");
        EXPECT_EQ(test::readFile(file), "old");
        EXPECT_EQ(test::readFile(out.temporaryPath()), "new bytes");
        out.commit();
    }
    EXPECT_EQ(test::readFile(file), "new bytes");
    EXPECT_EQ(permissions(file), 0600u);  // the old file's, whatever the umask
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"a.txt"});
}

// Every way out before the commit leaves the old file and removes the temporary one.
TEST(AtomicFile, NoCommitLeavesTheOldFileAndNoTemporaryFile) {
    const std::vector<std::pair<const char*, std::function<void(AtomicFile&)>>> cases = {
        {"nothing written", [](AtomicFile&) {}},
        {"half written", [](AtomicFile& out) { out.write("ne"); }},
        {"an exception", [](AtomicFile& out) {
             out.write("new");
             throw std::runtime_error("the encoder stopped");
         }},
        {"by path", [](AtomicFile& out) { test::writeFile(out.temporaryPath(), "new"); }},
    };
    for (const auto& [name, step] : cases) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        test::writeFile(dir / "a.txt", "old");
        try {
            AtomicFile out(dir / "a.txt");
            step(out);
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(test::readFile(dir / "a.txt"), "old");
        EXPECT_EQ(names(dir.path()), std::set<std::string>{"a.txt"});
    }
}

TEST(AtomicFile, TheNewFormNeverReplacesAFile) {
    test::TempDir dir;
    EXPECT_TRUE(writeNewAtomically(dir / "a.png", "first"));
    EXPECT_FALSE(writeNewAtomically(dir / "a.png", "second"));
    AtomicFile out(dir / "a.png");
    out.write("third");
    EXPECT_FALSE(out.commitNew());
    EXPECT_EQ(test::readFile(dir / "a.png"), "first");
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"a.png"});
    EXPECT_THROW(writeNewAtomically(dir / "missing" / "a.png", "x"), WriteError);
}

// A file over the size limit fails as a full disc does: the write is refused with a reason.
TEST(AtomicFile, AFullDiscIsASentenceNamingTheFile) {
    test::TempDir dir;
    test::writeFile(dir / "movie.m2ts", "old");
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string sentence;
    int error = 0;
    try {
        AtomicFile out(dir / "movie.m2ts");
        out.write(std::string(8192, 'x'));
        out.commit();
    } catch (const WriteError& e) {
        sentence = e.what();
        error = e.error();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, signal);
    EXPECT_EQ(sentence, "Could not write \"movie.m2ts\": " + std::string(std::strerror(EFBIG)) + ".");
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(test::readFile(dir / "movie.m2ts"), "old");
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"movie.m2ts"});
}

TEST(AtomicFile, AMissingFolderIsASentenceNamingTheFile) {
    test::TempDir dir;
    try {
        writeAtomically(dir / "missing" / "a.srt", "x");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const WriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not write \"a.srt\": " + std::string(std::strerror(ENOENT)) + ".");
    }
}

TEST(AtomicFile, AReadOnlyFolderIsASentenceNamingTheFile) {
    test::TempDir dir;
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::create_directory(dir / "locked");
    test::writeFile(dir / "locked" / "a.srt", "old");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    try {
        writeAtomically(dir / "locked" / "a.srt", "new");
        ADD_FAILURE() << "wrote into a read-only folder";
    } catch (const WriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not write \"a.srt\": " + std::string(std::strerror(EACCES)) + ".");
    }
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(test::readFile(dir / "locked" / "a.srt"), "old");
    EXPECT_EQ(names(dir / "locked"), std::set<std::string>{"a.srt"});
}

// A fixed temporary name left by a killed run is stale and goes; a folder of that name is not
// ours to remove and refuses the write.
TEST(AtomicFile, FixedTemporaryNames) {
    test::TempDir dir;
    const AtomicFile::Options part{.temporaryName = ".a.txt.part", .mode = {}};
    test::writeFile(dir / ".a.txt.part", "stale");
    {
        AtomicFile out(dir / "a.txt", part);
        EXPECT_EQ(out.temporaryPath(), dir / ".a.txt.part");
        out.write("new");
        out.commit();
    }
    EXPECT_EQ(test::readFile(dir / "a.txt"), "new");
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"a.txt"});

    fs::create_directory(dir / ".a.txt.part");
    EXPECT_THROW(AtomicFile(dir / "a.txt", part), WriteError);
    EXPECT_TRUE(fs::is_directory(dir / ".a.txt.part"));
}

// Two writers of one file at once each get a temporary file of their own.
TEST(AtomicFile, RandomTemporaryNamesNeverMeet) {
    test::TempDir dir;
    const AtomicFile::Options image{.temporaryName = ".disc.iso.part-XXXXXXXXXXXX", .mode = 0666, .flush = false};
    AtomicFile first(dir / "disc.iso", image), second(dir / "disc.iso", image);
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    EXPECT_TRUE(first.temporaryPath().filename().string().starts_with(".disc.iso.part-"));
    first.write("one");
    second.write("two");
    first.commit();
    second.commit();
    EXPECT_EQ(test::readFile(dir / "disc.iso"), "two");
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"disc.iso"});
}

// Without a file of its own the writer only names one; another hand makes it there.
TEST(AtomicFile, TheCallerMayMakeTheTemporaryFile) {
    test::TempDir dir;
    test::writeFile(dir / "output", "encoded");
    for (const bool commit : {false, true}) {
        AtomicFile entry(dir / "entry", {.temporaryName = "entry.part", .mode = {}, .flush = commit, .create = false});
        EXPECT_EQ(entry.fd(), -1);
        EXPECT_FALSE(fs::exists(entry.temporaryPath()));
        fs::create_hard_link(dir / "output", entry.temporaryPath());
        if (commit) entry.commit();
    }
    EXPECT_EQ(test::readFile(dir / "entry"), "encoded");
    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"entry", "output"}));
}

// A name near the 255-byte limit still gets a temporary file of a legal name.
TEST(AtomicFile, NamesAtTheLengthLimit) {
    test::TempDir dir;
    const std::string name = std::string(251, 'n') + ".png";
    writeAtomically(dir / name, "long");
    EXPECT_EQ(test::readFile(dir / name), "long");
    EXPECT_TRUE(writeNewAtomically(dir / (std::string(250, 'm') + ".png"), "new"));
    EXPECT_EQ(names(dir.path()).size(), 2u);
}

} // namespace
} // namespace tamber
