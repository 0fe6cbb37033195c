/*
 * Exercises the hand-off between a first running copy and a later launch over a local socket. The
 * first copy listens and emits received with the paths; the later one calls handOver(), which
 * tells whether anyone took them. Both ends live in this process, so the first needs its event
 * loop turned while the second waits on another thread. The rest covers the choice of project
 * among the paths and making paths absolute.
 */
#include "ui/shell/SingleInstance.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <atomic>
#include <thread>

namespace tamber {
namespace {

// A socket inside the test's own folder keeps it apart from the one at defaultPath().
QString socketIn(const test::TempDir& dir) { return QString::fromStdString((dir / "tamber-test").string()); }

// A second launch runs in another process; here it is another thread, so the first copy's
// event loop keeps turning while the hand-off waits.
bool handOverWhileServing(const QString& path, const std::vector<std::filesystem::path>& files) {
    // -1 means no answer yet. The loop below runs until the thread writes 0 or 1, so a failed
    // hand-off ends it as well.
    std::atomic<int> result{-1};
    std::thread second([&] { result = SingleInstance::handOver(path, files, 3000) ? 1 : 0; });
    while (result < 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A std::thread destroyed while still joinable ends the program, so it is joined before
    // returning.
    second.join();
    return result == 1;
}

TEST(SingleInstance, ASecondLaunchHandsItsFilesToTheFirst) {
    test::TempDir dir;
    SingleInstance first(socketIn(dir));
    ASSERT_TRUE(first.listen());
    // The spy must be connected before the hand-off, as it records only signals emitted after
    // that.
    QSignalSpy received(&first, &SingleInstance::received);

    // Names are bytes: one that is not valid UTF-8 arrives as it was sent.
    using Paths = std::vector<std::filesystem::path>;
    const Paths files{"/p/Demo/Demo.tamber", "/p/clip.mov", "/p/Ferien \xE4\xFF/Alt \xFC.tamber"};
    EXPECT_TRUE(handOverWhileServing(first.path(), files));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).value<Paths>(), files);

    EXPECT_TRUE(handOverWhileServing(first.path(), {}));
    ASSERT_EQ(received.size(), 2);
    // A launch without files still sends a signal, with an empty list, so the first copy learns of
    // it.
    EXPECT_TRUE(received.at(1).at(0).value<Paths>().empty());
}

TEST(SingleInstance, TheSocketIsTheUsersOnly) {
    test::TempDir dir;
    SingleInstance first(socketIn(dir));
    ASSERT_TRUE(first.listen());
    struct stat info {};
    ASSERT_EQ(::stat(first.path().toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask 077 covers all permissions of group and others; none may be set.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST(SingleInstance, AStaleSocketAnswersNobodyAndIsReplaced) {
    test::TempDir dir;
    const QString path = socketIn(dir);
    // What a copy killed with SIGKILL leaves behind: a bound socket file that nobody accepts on.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte is held back and the struct starts zeroed, so the path stays null-terminated.
        std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
        // bind() creates the socket file, and closing the descriptor does not remove it. With no
        // listen(), connecting to it is refused.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // False tells the caller that nobody took the files.
    EXPECT_FALSE(SingleInstance::handOver(path, {"/p/Demo.tamber"}, 500));
    SingleInstance next(path);
    // A plain bind() fails on an existing path, so the leftover file has to go first.
    ASSERT_TRUE(next.listen());
    EXPECT_TRUE(handOverWhileServing(path, {}));
}

TEST(SingleInstance, TheFirstProjectFileIsTheOneOpened) {
    struct Case {
        std::vector<std::filesystem::path> paths;
        std::optional<std::filesystem::path> project;
    };
    const Case cases[] = {
        {{"/p/clip.mov", "/p/A.tamber", "/p/B.tamber"}, "/p/A.tamber"},
        {{"/p/A.TAMBER", "/p/clip.mov"}, std::nullopt},
        {{"/p/A.tamber.bak"}, std::nullopt},
        {{"/p/\xFF\xFE.tamber"}, "/p/\xFF\xFE.tamber"},
        {{}, std::nullopt},
    };
    // The extension must match exactly and come last; a name that is not valid UTF-8 still counts.
    for (const Case& c : cases) EXPECT_EQ(firstProject(c.paths), c.project) << c.paths.size();
}

TEST(SingleInstance, PathsAreMadeAbsolute) {
    const std::filesystem::path here = std::filesystem::current_path();
    // Relative names are joined to the current folder byte for byte, and an absolute path is left
    // as it is.
    EXPECT_EQ(absolutePaths({"Demo.tamber", "/p/x.mov", "\xFF.tamber"}),
              (std::vector<std::filesystem::path>{here / "Demo.tamber", "/p/x.mov", here / "\xFF.tamber"}));
}

TEST(SingleInstance, TheSocketLivesInTheRuntimeFolderNamedForTheUser) {
    EXPECT_TRUE(SingleInstance::defaultPath().endsWith(QStringLiteral("/tamber-%1").arg(::getuid())));
}

} // namespace
} // namespace tamber
