// A 1080p source made into a PAL DVD title: prints the title job's ffmpeg arguments (for the
// run by hand), or runs the job through the encode runner. For bench/encode.sh.
#include "encode/BuildContext.h"
#include "encode/EncodeRunner.h"
#include "encode/EncoderTitleJobs.h"
#include "pipeline/DiscKinds.h"

#include <iostream>

namespace {

tamber::MediaItem source(const std::string& path, double seconds) {
    tamber::MediaItem item;
    item.name = "Bench";
    item.path = path;
    item.info.width = 1920;
    item.info.height = 1080;
    item.info.fps = 25;
    item.info.duration = seconds;
    item.info.audio = "AAC stereo";
    item.info.colourSpace = "bt709";
    return item;
}

tamber::Project palDVD() {
    tamber::Project project;
    project.format = tamber::DiscFormat::dvd;
    project.standard = tamber::TVStandard::pal;
    project.twoPass = false;  // one pass on both sides of the comparison
    return project;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: encode_bench args|run SOURCE SECONDS OUTPUT\n";
        return 2;
    }
    using namespace tamber;
    std::string mode = argv[1];
    std::filesystem::path output = argv[4];
    EncodeJob job = Encoder::mediaJob(source(argv[2], std::stod(argv[3])), palDVD(), kindFacts(palDVD()), 6'000'000, output,
                                      output.parent_path(), {});
    if (mode == "args") {
        for (const auto& argument : job.arguments()) std::cout << argument << '\0';
        std::cout << output.string() << '\0';
        return 0;
    }
    BuildContext ctx(palDVD(), output.parent_path(), output.parent_path(), [](const std::string&) {},
                     [](const std::string&, double) {});
    try {
        Encoder::run(job, ctx, "Bench");
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
