// Drives the editor controller's import and duplicate for bench/media-ops.sh.
//   media_ops_bench import FOLDER FILE...    makes a project in FOLDER and imports the files,
//                                            returning when every probe has landed
//   media_ops_bench duplicate PROJECT        duplicates the project as an HD Blu-ray, returning
//                                            when the copy is open
#include "editor/AppModel.h"
#include "editor/DiscCommands.h"
#include "editor/MediaCommands.h"

#include <QCoreApplication>

#include <chrono>
#include <iostream>
#include <thread>

using namespace tamber;

namespace {

// Runs the main queue until the condition holds.
void settle(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string mode = argc > 2 ? argv[1] : "";
    AppModel model;
    if (mode == "import") {
        model.create("Bench", DiscFormat::dvd, TVStandard::pal, false, argv[2]);
        std::vector<std::filesystem::path> files(argv + 3, argv + argc);
        model.media().importFiles(files);
        settle([&] { return model.window().importing() == 0; });
        std::cout << model.openProject()->media.size() << " imported\n";
        return 0;
    }
    if (mode == "duplicate") {
        model.open(argv[2]);
        bool finished = false;
        std::optional<std::string> failure;
        model.disc().duplicate(DiscFormat::bluray, TVStandard::pal, false, [&](const std::optional<std::string>& error) {
            finished = true;
            failure = error;
        });
        settle([&] { return finished; });
        if (failure) {
            std::cerr << *failure << "\n";
            return 1;
        }
        std::cout << model.projectFile()->string() << "\n";
        return 0;
    }
    std::cerr << "usage: media_ops_bench import FOLDER FILE... | duplicate PROJECT\n";
    return 2;
}
