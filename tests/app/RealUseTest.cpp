// The command-line build under the treatment real use gives it: hostile values in the project
// file, a folder or a pipe where a file belongs, a supervisor's kill, two builds of one project at
// once, the leftovers of a killed image stage and a folder name that is not valid UTF-8.
#include "app/CommandLineSupport.h"
#include "platform/ChildProcess.h"
#include "platform/PipeIO.h"
#include "platform/WaitGroup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace tamber;
using namespace tamber::test::cli;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
// Each of these answers comes back at once; what the limit catches is an answer that never comes
// (a loop over a hostile length, a read that waits on a pipe), so it is generous for a loaded machine.
constexpr auto hangLimit = std::chrono::seconds(60);

const std::string lockSentence = ". Wait for it to finish, or stop it, and build again.";

// A `tamber` run in the background, in a process group of its own (setsid execs in place, so the
// group's id is tamber's pid), its output collected until it ends.
class Running {
public:
    explicit Running(const std::vector<std::string>& args) {
        std::vector<std::string> argv = tamberCommand(args);
        child_ = std::make_shared<ChildProcess>("/usr/bin/setsid", argv);
        EXPECT_FALSE(child_->launch());
        readAll(child_->outputFd(), readers_, [this](std::string_view chunk) { out_.append(chunk); });
        readAll(child_->errorFd(), readers_, [this](std::string_view chunk) { err_.append(chunk); });
    }
    pid_t pid() const { return child_->pid(); }
    int wait() {
        const int status = child_->waitForExit();
        readers_.wait();
        return status;
    }
    const std::string& out() const { return out_; }  // only after wait()
    const std::string& err() const { return err_; }

private:
    std::shared_ptr<ChildProcess> child_;
    WaitGroup readers_;
    std::string out_, err_;
};

struct ProcessFacts {
    pid_t pid;
    std::string name;
    pid_t parent;
    pid_t group;
};

// Every process as /proc shows it (those that end while being read are left out).
std::vector<ProcessFacts> processes() {
    std::vector<ProcessFacts> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0, group = 0;
        rest >> state >> parent >> group;
        if (state == 'Z') continue;
        found.push_back({pid_t(std::stoi(name)), stat.substr(open + 1, close - open - 1), parent, group});
    }
    return found;
}

// The tools run by the tamber of that pid: its children, and anything left in its process group.
std::vector<ProcessFacts> toolsOf(pid_t tamber) {
    std::vector<ProcessFacts> tools;
    for (const ProcessFacts& p : processes())
        if ((p.parent == tamber || p.group == tamber) && (p.name == "ffmpeg" || p.name == "ffprobe")) tools.push_back(p);
    return tools;
}

std::string names(const std::vector<ProcessFacts>& found) {
    std::string text;
    for (const ProcessFacts& p : found) text += p.name + " " + std::to_string(p.pid) + "; ";
    return text;
}

bool within(Clock::duration limit, const std::function<bool()>& done) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

} // namespace

// Lengths no disc holds, or that are no length at all, are refused by the problem list at once,
// with the build's "refused" status: nothing loops over them or sizes anything by them.
TEST(RealUse, HostileLengthsRefused) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
    const struct {
        const char* stored;
        const char* line;
    } cases[] = {
        {"\"inf\"", "ERROR: \"Intro\": its length could not be read, so it cannot be put on a disc. Import the file "
                    "again, or convert it first."},
        {"\"nan\"", "ERROR: \"Intro\": its length could not be read, so it cannot be put on a disc. Import the file "
                    "again, or convert it first."},
        {"1e308", "ERROR: \"Intro\": its stored length is longer than any disc can hold. Import the file again."},
        {"1e14", "ERROR: \"Intro\": its stored length is longer than any disc can hold. Import the file again."},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const fs::path project = demoProject(dir.path(), true);
        replaceFirst(project, "\"duration\": 6,", std::string("\"duration\": ") + c.stored + ",");
        const auto start = Clock::now();
        const auto r = runTamber({"--build", project.string()});
        EXPECT_LT(Clock::now() - start, hangLimit) << c.stored;
        EXPECT_EQ(r.status, 2) << c.stored << ": " << r.out;
        EXPECT_TRUE(hasLine(r.out, c.line)) << c.stored << ": " << r.out;
        EXPECT_FALSE(fs::exists(project.parent_path() / "Build" / "Demo")) << c.stored;
    }
}

// Mistakes a user makes with the project file itself get one sentence each.
TEST(RealUse, ProjectFileMistakes) {
    test::TempDir dir;
    const fs::path project = demoProject(dir.path(), false);

    // A path that names no project file is refused (a build exits 2, a check 1); a file that is
    // no project fails either way (1).
    const struct {
        std::string name;
        fs::path file;
        std::string line;
        int buildStatus;
    } cases[] = {
        {"folder", project.parent_path(), "FAILED: " + project.parent_path().string() + " is a folder, not a project file.", 2},
        {"fifo", dir / "Pipe.tamber", "FAILED: " + (dir / "Pipe.tamber").string() + " is not a file Tamber can read.", 2},
        {"device", "/dev/zero", "FAILED: /dev/zero is not a file Tamber can read.", 2},
        {"huge", dir / "Huge.tamber", "FAILED: The project file " + (dir / "Huge.tamber").string() +
                                          " is too large to be a Tamber project.", 1},
        {"overflow", dir / "Overflow.tamber", "FAILED: The project file is damaged: a number in it is too large.", 1},
    };
    ASSERT_EQ(::mkfifo((dir / "Pipe.tamber").c_str(), 0600), 0);
    {
        std::ofstream huge(dir / "Huge.tamber", std::ios::binary);
        huge.seekp(65 * 1024 * 1024);
        huge.put(' ');
    }
    test::writeFile(dir / "Overflow.tamber", "{\"aspect\": 1e999}");
    for (const auto& c : cases) {
        for (const char* mode : {"--build", "--check"}) {
            const auto start = Clock::now();
            const auto r = runTamber({mode, c.file.string()});
            EXPECT_LT(Clock::now() - start, hangLimit) << c.name << " " << mode;
            EXPECT_EQ(r.status, std::string(mode) == "--build" ? c.buildStatus : 1) << c.name << " " << mode;
            EXPECT_TRUE(hasLine(r.out, c.line)) << c.name << " " << mode << ": " << r.out;
        }
    }
}

// A pipe where a video belongs would keep ffprobe waiting for ever: it is refused by name.
TEST(RealUse, PipeAsMediaRefused) {
    test::TempDir dir;
    const fs::path project = demoProject(dir.path(), false);
    const fs::path media = project.parent_path() / "Assets" / "Media";
    fs::create_directories(media);
    ASSERT_EQ(::mkfifo((media / "Intro.mp4").c_str(), 0600), 0);
    const auto start = Clock::now();
    const auto r = runTamber({"--build", project.string()});
    EXPECT_LT(Clock::now() - start, hangLimit);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(hasLine(r.out, "ERROR: \"Intro\": Intro.mp4 is not a file Tamber can read.")) << r.out;

    // The check of a disc whose files are pipes reads nothing from them and fails.
    const fs::path videoTS = project.parent_path() / "Build" / "Demo" / "VIDEO_TS";
    fs::create_directories(videoTS);
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) ASSERT_EQ(::mkfifo((videoTS / name).c_str(), 0600), 0);
    const auto checkStart = Clock::now();
    const auto checked = runTamber({"--check", project.string()});
    EXPECT_LT(Clock::now() - checkStart, hangLimit);
    EXPECT_EQ(checked.status, 1) << checked.out;
}

// A video replaced on disk by one without sound, or by something that is no video, is named with
// a sentence before anything is built, instead of failing inside an encode with ffmpeg's words.
TEST(RealUse, ReplacedVideosNamed) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
    test::TempDir dir;
    const fs::path project = demoProject(dir.path(), true);
    const fs::path intro = project.parent_path() / "Assets" / "Media" / "Intro.mp4";

    test::writeFile(intro, "a letter, not a video");
    const auto text = runTamber({"--build", project.string()});
    EXPECT_EQ(text.status, 2) << text.out;
    EXPECT_TRUE(hasLine(text.out, "ERROR: \"Intro\": Intro.mp4 is not a video Tamber can read. Import the file "
                                  "again, or convert it first."))
        << text.out;

    ASSERT_EQ(test::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=6",
                         "-c:v", "libx264", "-pix_fmt", "yuv420p", intro.string()})
                  .status,
              0);
    const auto silent = runTamber({"--build", project.string()});
    EXPECT_EQ(silent.status, 2) << silent.out;
    EXPECT_TRUE(hasLine(silent.out, "ERROR: \"Intro\": Intro.mp4 has no sound, but the Project expects some. Import "
                                    "the file again."))
        << silent.out;
    EXPECT_EQ(silent.out.find("making"), std::string::npos) << silent.out;
}

// A supervisor's SIGTERM cancels the build as the Cancel button does; SIGKILL takes the children
// with it. Either way no encoder or probe is left running within 2 s.
TEST(RealUse, KilledBuildLeavesNoTools) {
    if (!haveReaders()) GTEST_SKIP() << "needs ffmpeg, lsdvd, udfinfo and mpv";
    for (const int signal : {SIGTERM, SIGKILL}) {
        test::TempDir dir;
        const fs::path project = demoProject(dir.path(), true);
        Running build({"--build", project.string()});
        ASSERT_TRUE(within(60s, [&] { return !toolsOf(build.pid()).empty(); })) << "no tool started";
        ASSERT_EQ(::kill(build.pid(), signal), 0);
        const auto start = Clock::now();
        const int status = build.wait();
        EXPECT_TRUE(within(2s - (Clock::now() - start), [&] { return toolsOf(build.pid()).empty(); }))
            << "signal " << signal << ": still running: " << names(toolsOf(build.pid()));
        if (signal == SIGTERM) {
            EXPECT_EQ(status, 1) << build.out();
            EXPECT_TRUE(hasLine(build.out(), "FAILED: The build was cancelled.")) << build.out();
            // The clean-up ran: nothing of the disc is left, and the work folder (when the build got
            // as far as making it) holds only the cache.
            EXPECT_FALSE(fs::exists(project.parent_path() / "Build" / "Demo"));
            std::error_code none;
            for (const auto& entry : fs::directory_iterator(project.parent_path() / "Build" / "Work", none))
                EXPECT_EQ(entry.path().filename(), "Encoded");
        } else {
            EXPECT_EQ(status, 128 + SIGKILL);
        }
    }
}

// Two builds of one project started together: one is refused at once with a sentence, the other
// builds a disc that passes its check. The project lies in a folder whose name is Latin-1, not
// UTF-8, and a killed image stage left a hidden partial image there: the build removes it.
TEST(RealUse, TwoBuildsAtOnceInALatin1Folder) {
    if (!haveReaders()) GTEST_SKIP() << "needs ffmpeg, lsdvd, udfinfo and mpv";
    test::TempDir dir;
    const fs::path project = demoProject(dir / "Vid\xe9os", true);
    const fs::path build = project.parent_path() / "Build";
    fs::create_directories(build);
    test::writeFile(build / ".Demo.iso.part-k3J9aQ", std::string(100'000, 'x'));

    Running first({"--build", project.string()});
    Running second({"--build", project.string()});
    const int firstStatus = first.wait();
    const int secondStatus = second.wait();

    const bool firstWon = firstStatus == 0;
    const Running& won = firstWon ? first : second;
    const Running& lost = firstWon ? second : first;
    ASSERT_EQ(firstWon ? firstStatus : secondStatus, 0) << first.out() << "\n----\n" << second.out();
    EXPECT_EQ(firstWon ? secondStatus : firstStatus, 2) << lost.out();
    EXPECT_TRUE(hasLine(lost.out(), "ERROR: Another build is already running in " + build.string() + lockSentence))
        << lost.out();
    EXPECT_TRUE(fs::is_regular_file(valueOf(won.out(), "image: "))) << won.out();
    EXPECT_EQ(won.err().find("QStandardPaths"), std::string::npos) << won.err();

    for (const auto& entry : fs::directory_iterator(build))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    const auto checked = runTamber({"--check", project.string()});
    EXPECT_EQ(checked.status, 0) << checked.out;
    const auto lsdvd = test::run({"lsdvd", "-x", (build / "Demo").string()});
    EXPECT_NE(lsdvd.out.find("Title: 02"), std::string::npos) << lsdvd.out;
}
