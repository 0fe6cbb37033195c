// Reads a cue file and writes its DVD sub-picture stream and its Blu-ray PGS stream, printing the
// seconds each step took, for bench/subtitles.sh.
#include "bluray/PGSSubtitles.h"
#include "dvd/DVDSubtitles.h"

#include <QGuiApplication>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>

namespace {

// to_chars writes a point whatever the locale, which keeps the output easy to parse, and adds no
// terminator, so the string is cut at the returned end. 1.23456 gives 1.235.
std::string seconds(double v) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 3).ptr;
    return std::string(text, end);
}

// Runs f once and returns the seconds it took. Results leave through what f captures by reference;
// an exception passes straight through and no time is returned.
template <class F> double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: subtitles_bench CUES.srt OUTPUT-FOLDER\n";
        return 2;
    }
    // Keeps a platform the caller chose, and must come before the QGuiApplication that reads it.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const std::filesystem::path out = argv[2];
    try {
        using namespace tamber;
        std::vector<Subtitles::Cue> cues;
        Subtitles::Look look;
        look.outline = 1;
        // The cues are declared outside the lambda because both writers below need them after the
        // timing ends.
        const double read = timed([&] { cues = Subtitles::read(argv[1]); });
        // This stream is made for a 720 × 576 frame and the next for 1920 × 1080, so the two times
        // are not for equal amounts of picture.
        const double dvd = timed([&] { Subtitles::dvdStream(cues, 720, 576, 1024, look, out / "subtitles.mpg"); });
        const double pgs = timed([&] { Subtitles::pgsStream(cues, 1920, 1080, 3, look, out / "subtitles.sup"); });
        std::cout << "cues=" << cues.size() << " read=" << seconds(read) << " dvd=" << seconds(dvd)
                  << " pgs=" << seconds(pgs) << "\n";
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
