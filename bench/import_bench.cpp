// Imports the files named on the command line into a new project through the editor's own import
// path, with the editor's window up (lists, thumbnails, viewer), on the offscreen platform; prints
// the seconds until every file is in the project ("seconds S"), the longest the GUI thread was
// away from its loop meanwhile ("longest-turn S") and the CPU time the GUI thread spent on the
// import ("gui-cpu S"). bench/import.sh runs it.
#include "editor/AppModel.h"
#include "editor/BuildController.h"
#include "editor/MediaCommands.h"
#include "editor/Prompter.h"
#include "platform/MpvPlayer.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace tamber;

namespace {

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: import_bench FOLDER FILE...\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    Prompter prompter;
    AppModel model(AppModel::Setup{.prompter = &prompter});
    BuildController builder;
    ui::MainWindow window(model, prompter, ui::MainWindow::Editor{builder, [] {}});
    window.show();
    // As the program does once its window is up.
    MpvPlayer::loadLibraryAhead();
    model.create("Import", DiscFormat::dvd, TVStandard::pal, false, argv[1]);
    std::vector<std::filesystem::path> files(argv + 2, argv + argc);

    // A timer every 10 ms: the gap between two of its turns is the time the loop was held.
    QElapsedTimer clock, sinceTick;
    double longest = 0, cpuAtStart = 0, cpuAtEnd = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e9 - 0.010);
        sinceTick.restart();
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        cpuAtStart = threadCpuSeconds();
        sinceTick.start();
        ticks.start(10);
        model.media().importFiles(files);
    });
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (!clock.isValid() || model.window().importing() != 0) return;
        if (!model.openProject() || model.openProject()->media.size() < files.size()) return;
        cpuAtEnd = threadCpuSeconds();
        app.quit();
    });
    done.start(5);
    QTimer::singleShot(600'000, [&] { app.exit(1); });
    const int status = app.exec();
    std::printf("seconds %.3f\nlongest-turn %.3f\ngui-cpu %.3f\nimported %zu\n", clock.nsecsElapsed() / 1e9, longest,
                cpuAtEnd - cpuAtStart, model.openProject() ? model.openProject()->media.size() : 0);
    return status;
}
