// Times the editor controller's edit (the snapshot and the equality test that come with it) and
// its recovery-copy write on a big project, for bench/editor.sh.
//   editor_bench measure FILE FOLDER   FILE: a project file (model_bench generate); FOLDER: scratch
// Prints best and median times in milliseconds as name=value lines.
#include "editor/AppModel.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

using namespace tamber;

namespace {

struct Times {
    std::vector<double> ms;
    double best() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
};

template <class F>
double milliseconds(F f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "measure") {
        std::cerr << "usage: editor_bench measure FILE FOLDER\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::filesystem::path folder = argv[3];
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString((folder / "config").string()));
    AppModel model(AppModel::Setup{nullptr, nullptr, folder / "Recovery"});
    model.create("Bench", DiscFormat::dvd, TVStandard::pal, false, folder);
    model.setProject(Project::load(readAll(argv[2])));
    model.saveNow();

    Times edit, recovery;
    for (int i = 0; i < 300; ++i) {
        edit.ms.push_back(milliseconds([&] { model.edit("Move Element", [i](Project& p) { p.menus[50].elements[10].frame.x = 1000 + i; }); }));
        if (i % 10 == 0) {
            recovery.ms.push_back(milliseconds([&] { model.writeRecovery(); }));
            QCoreApplication::processEvents();
        }
    }
    std::cout << "edit_best_ms=" << edit.best() << "\nedit_median_ms=" << edit.median()
              << "\nrecovery_best_ms=" << recovery.best() << "\nrecovery_median_ms=" << recovery.median()
              << "\nrecovery_file=" << model.recoveryFile(*model.projectFile()).string() << "\n";
    return 0;
}
