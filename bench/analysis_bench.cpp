// Runs one media analysis over a file, for bench/analysis.sh: the scene cuts of the whole video
// or the sound envelope. Prints a one-line summary so the work cannot be skipped.
#include "analysis/AudioLevels.h"
#include "analysis/SceneDetect.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: analysis_bench cuts|envelope FILE [SECONDS]\n";
        return 2;
    }
    using namespace tamber;
    const std::string mode = argv[1];
    const std::filesystem::path file = argv[2];
    if (mode == "cuts") {
        const double seconds = argc > 3 ? std::stod(argv[3]) : 0;
        std::cout << SceneDetect::cuts(file, 0, seconds).size() << " cuts\n";
        return 0;
    }
    const auto envelope = AudioLevels::envelope(file);
    std::cout << (envelope ? envelope->windows() : 0) << " windows\n";
    return envelope ? 0 : 1;
}
