// Runs the DVD author's multiplex-and-IFO step (analysis, VOB files with every navigation pack,
// IFO and BUP files) over encoded titles already in a work folder ("title1.vob", ...), for
// bench/dvd.sh, and prints its peak resident memory.
#include "encode/BuildContext.h"
#include "dvd/DVDAuthor.h"

#include <filesystem>
#include <iostream>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: dvd_bench WORK OUTPUT TITLES SECONDS\n";
        return 2;
    }
    namespace fs = std::filesystem;
    tamber::Project project;
    project.format = tamber::DiscFormat::dvd;
    project.standard = tamber::TVStandard::pal;
    project.aspect = tamber::AspectRatio::standard;
    for (int i = 0; i < std::stoi(argv[3]); ++i) {
        tamber::MediaItem item;
        item.name = "Title " + std::to_string(i + 1);
        item.info.duration = std::stod(argv[4]);
        project.media.push_back(item);
    }
    const fs::path output = argv[2];
    fs::remove_all(output / "VIDEO_TS");
    fs::create_directories(output / "VIDEO_TS");
    tamber::BuildContext ctx(project, argv[1], output, [](const std::string&) {}, [](const std::string&, double) {});
    try {
        tamber::DVDAuthor::assemble(ctx, std::make_shared<tamber::DVDNavigation>(ctx.inputs.project));
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "peak_kib=" << usage.ru_maxrss << "\n";
    return 0;
}
