// Projects far beyond what a disc holds (10,000 buttons, layers or media) opened in the editor
// window from the start screen: the build's refusal in the info bar, the longest turn of the GUI
// thread while the project is read and shown, and the peak memory: under 100 ms of own CPU a turn
// and under 300 MB.
#include "ui/shell/MainWindow.h"

#include "editor/AppModel.h"
#include "editor/BuildController.h"
#include "model/ProjectFile.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/main/InfoBar.h"
#include "ui/main/MainView.h"
#include "ui/shell/StartScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int many = 10'000;

// The process's peak resident memory so far, in megabytes (each test runs in its own process).
long peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return 0;
}

UUID numbered(int n, char prefix) {
    char text[40];
    std::snprintf(text, sizeof text, "%c%c000000-0000-4000-8000-%012d", prefix, prefix, n);
    return *UUID::parse(text);
}

struct Huge {
    const char* name;
    void (*grow)(Project&);
    // What the info bar says once the project is open (media that nothing plays are left off
    // the disc, so that project builds).
    const char* said;
};

void manyButtons(Project& p) {
    DiscMenu& menu = p.menus.mut().front();
    const MenuElement element = menu.elements.back();
    const MenuButton button = menu.buttons.back();
    auto& elements = menu.elements.mut();
    auto& buttons = menu.buttons.mut();
    for (int i = 0; i < many; ++i) {
        MenuElement e = element;
        e.id = numbered(i, 'E');
        e.name = "E" + std::to_string(i);
        e.frame = Rect{double(i % 90 * 10), double(i / 90 % 50 * 10), 8, 8};
        elements.push_back(e);
        MenuButton b = button;
        b.id = numbered(i, 'B');
        b.name = "B" + std::to_string(i);
        b.up = b.down = b.left = b.right = std::nullopt;
        b.elementIDs = {e.id};
        buttons.push_back(b);
    }
}

void manyLayers(Project& p) {
    DiscMenu& menu = p.menus.mut().front();
    MenuElement shape;
    shape.kind = ElementKind::shape(RGBA{1, 1, 1, 1}, 0);
    auto& elements = menu.elements.mut();
    for (int i = 0; i < many; ++i) {
        MenuElement e = shape;
        e.id = numbered(i, 'E');
        e.name = "Layer " + std::to_string(i);
        e.frame = Rect{double(i % 90 * 10), double(i / 90 % 50 * 10), 8, 8};
        elements.push_back(e);
    }
}

void manyMedia(Project& p) {
    const MediaItem item = p.media.front();
    auto& media = p.media.mut();
    for (int i = 0; i < many; ++i) {
        MediaItem m = item;
        m.id = numbered(i, 'A');
        m.name = "Clip " + std::to_string(i);
        media.push_back(m);
    }
}

class HugeProject : public uitest::EditorTest, public ::testing::WithParamInterface<Huge> {
protected:
    fs::path hugeDemo() {
        const fs::path file = uitest::demoProject(dir.path());
        Project project = Project::load(test::readFile(file));
        GetParam().grow(project);
        ProjectFile::write(project, file);
        return file;
    }
    BuildController builder;
};

TEST_P(HugeProject, OpensWithTheRefusalSaidAndTheWindowTurning) {
    const fs::path file = hugeDemo();
    ui::MainWindow window(*model, prompter, {builder, [] {}});
    window.resize(ui::MainWindow::defaultWidth, ui::MainWindow::defaultHeight);
    uitest::showWindow(&window);
    const auto started = std::chrono::steady_clock::now();
    bool shown = false;
    const uitest::Stall stall = uitest::longestStall([&] {
        window.startScreen()->open(file);
        shown = uitest::waitUntil([&] {
            const ui::MainView* view = window.mainView();
            return view && view->infoBar()->mainText().contains(QString::fromUtf8(GetParam().said));
        }, 120s);
        uitest::waitUntil([] { return false; }, 1s);  // the window settles: lists, canvas, inspector
    });
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::printf("huge project, %s: open in %lld ms, longest GUI turn %lld ms own CPU (%lld ms blocked), peak %ld MB\n",
                GetParam().name, static_cast<long long>(took.count()), static_cast<long long>(stall.cpu.count()),
                static_cast<long long>(stall.blocked.count()), peakMegabytes());
    const ui::MainView* view = window.mainView();
    ASSERT_TRUE(shown) << (view ? view->infoBar()->mainText().toStdString() : "no editor");
    EXPECT_TRUE(uitest::turnsUnder(stall, 100ms));
    EXPECT_LT(peakMegabytes(), 300);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HugeProject,
                         ::testing::Values(Huge{"layers", manyLayers, "Main Menu"},
                                           Huge{"buttons", manyButtons, "10003 buttons"},
                                           Huge{"media", manyMedia, "Main Menu"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tamber
