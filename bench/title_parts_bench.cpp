// Builds a one-title PAL DVD from a source, its title encoded whole or in parts side by side,
// for bench/title-parts.sh; prints the wall time and the CPU time of the encodes it ran.
#include "dvd/DVDAuthor.h"
#include "encode/BuildContext.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc != 5 || (std::string(argv[3]) != "whole" && std::string(argv[3]) != "parts")) {
        std::cerr << "usage: title_parts_bench SOURCE SCRATCH whole|parts SECONDS\n";
        return 2;
    }
    namespace fs = std::filesystem;
    tamber::Project project;
    project.format = tamber::DiscFormat::dvd;
    project.standard = tamber::TVStandard::pal;
    project.aspect = tamber::AspectRatio::wide;
    project.twoPass = false;
    tamber::MediaItem item;
    item.name = "Source";
    item.path = argv[1];
    // These facts are stated by hand, not probed, so the source has to be an H.264 clip of 1920 ×
    // 1080 at 50 frames a second with AAC stereo, and SECONDS has to be its length.
    item.info.codec = "h264";
    item.info.width = 1920;
    item.info.height = 1080;
    item.info.fps = 50;
    item.info.duration = std::stod(argv[4]);
    item.info.audio = "AAC stereo";
    project.media.push_back(item);

    const fs::path scratch = argv[2];
    // Deletes the whole SCRATCH folder, so it must hold nothing worth keeping. Each run then
    // starts without the last one's output.
    fs::remove_all(scratch);
    fs::create_directories(scratch / "work");
    tamber::BuildContext ctx(project, scratch / "work", scratch / "disc", [](const std::string&) {},
                             [](const std::string&, double) {});
    const bool whole = std::string(argv[3]) == "whole";
    const auto start = std::chrono::steady_clock::now();
    try {
        // The part rules are all that differs between the modes: "whole" puts 1e12 in both,
        // "parts" leaves the defaults.
        tamber::DVDAuthor::build(ctx, 6'000'000, whole ? tamber::Encoder::PartRules{1e12, 1e12} : tamber::Encoder::PartRules{});
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    // Counts children that have ended and been waited for, so it is read after the build. This
    // process's own time is left out.
    getrusage(RUSAGE_CHILDREN, &usage);
    // User and system time together, with microseconds turned into seconds. Encodes side by side
    // can make it exceed the wall time: cpu=40 with wall=10 means four processors busy on average.
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::cout << "wall=" << wall << " cpu=" << cpu << " width=" << ctx.encodeWidth() << "\n";
    return 0;
}
