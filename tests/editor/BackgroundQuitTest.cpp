// Quitting while background work runs: a sound-level measurement, a drive scan and a busyness
// sample, each a stand-in program that would sleep for a minute. Their owners going away must
// end the programs and join their workers at once, leaving no thread and no child behind.
#include "editor/BuildController.h"
#include "encode/Busyness.h"
#include "media/Tools.h"

#include "ControllerTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

// The processes whose parent is this one.
int children() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // pid (comm) state ppid …: the command may hold spaces, so read after its closing bracket.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid()) ++count;
    }
    return count;
}

int threads() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

void sleeper(const fs::path& file) {
    fs::create_directories(file.parent_path());
    test::writeFile(file, "#!/bin/sh\nexec sleep 60\n");
    chmod(file.c_str(), 0755);
}

TEST(BackgroundQuit, EndsEveryProgramAndWorkerAtOnce) {
    test::TempDir dir;
    sleeper(dir / "tools" / "ffmpeg");
    sleeper(dir / "tools" / "drives");
    test::writeFile(dir / "film.mkv", "stands in for a film");
    setenv("TAMBER_TOOLS", (dir / "tools").c_str(), 1);
    // Later tests must find the real tools, however this one ends.
    const std::shared_ptr<void> restore(nullptr, [](void*) { unsetenv("TAMBER_TOOLS"); });
    const int threadsBefore = threads();
    const int childrenBefore = children();

    MediaItem film;
    film.name = "Film";
    film.kind = MediaKind::video;
    film.path = (dir / "film.mkv").string();
    film.info.audio = "PCM stereo";
    film.info.duration = 90;
    Project project;
    project.name = "Quitting";
    project.media = {film};
    test::Model model;
    model.open = project;

    BuildController::Steps steps;
    steps.listDrives = [tools = dir / "tools"](ProcessRegistry& children) {
        Tools::run(tools / "drives", {}, std::nullopt, &children);
        return std::vector<Burner>();
    };
    auto controller = std::make_unique<BuildController>(steps);
    auto sampler = std::make_unique<Busyness::Sampler>();
    controller->refreshDrives();
    controller->check(model);
    sampler->measureLater(film);
    // The measurement, the scan and the sample each run their stand-in.
    ASSERT_TRUE(test::settle([&] { return children() == childrenBefore + 3; }));

    const auto quitting = std::chrono::steady_clock::now();
    controller.reset();
    sampler.reset();
    const auto took = std::chrono::steady_clock::now() - quitting;

    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(children(), childrenBefore);
    EXPECT_EQ(threads(), threadsBefore);
}

} // namespace
