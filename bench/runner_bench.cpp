// The encodes of bench/runner.sh: "print FOLDER COUNT" writes each job's ffmpeg arguments for
// xargs (NUL-separated, the same number per job); "run FOLDER COUNT WIDTH" runs the same jobs
// through the encode runner.
#include <cstdlib>
#include <iostream>
#include <string>

#include "encode/EncodeRunner.h"
#include "platform/ChildProcess.h"

using namespace tamber;

namespace {

// Both modes take their jobs from here, so the xargs run and the runner encode the same things.
std::vector<LabelledJob> jobs(const std::filesystem::path& folder, int count) {
    std::vector<LabelledJob> list;
    for (int i = 0; i < count; ++i) {
        LabelledJob entry;
        entry.label = "Clip " + std::to_string(i + 1);
        // ffmpeg makes the picture and the tone itself, so no source file is needed. The tone
        // rises 10 Hz a job: 300 for the first, 320 for the third.
        entry.job.inputs = {{"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=4"},
                            {"-f", "lavfi", "-i", "sine=frequency=" + std::to_string(300 + 10 * i) + ":duration=4"}};
        entry.job.format = {"-c:v", "mpeg2video", "-b:v", "5000k", "-c:a", "mp2", "-b:a", "192k", "-f", "dvd"};
        // Has to match the duration written in both inputs above.
        entry.job.duration = 4;
        // A name for each job, so that encodes running at the same time do not write to one file.
        entry.job.output = folder / ("clip" + std::to_string(i + 1) + ".mpg");
        list.push_back(std::move(entry));
    }
    return list;
}

} // namespace

int main(int argc, char** argv) {
    ignoreBrokenPipes();
    if (argc < 4) {
        std::cerr << "usage: runner_bench print FOLDER COUNT | run FOLDER COUNT WIDTH\n";
        return 2;
    }
    const std::string mode = argv[1];
    const std::filesystem::path folder = argv[2];
    const auto list = jobs(folder, std::atoi(argv[3]));
    if (mode == "print") {
        for (const auto& entry : list) {
            // A NUL ends each argument, so spaces in a path cannot split it. xargs cuts the stream
            // by count, so an option given to some jobs and not to others would shift every later
            // command.
            for (const auto& argument : entry.job.arguments()) std::cout << argument << '\0';
            std::cout << entry.job.output.string() << '\0';
        }
        return 0;
    }
    // "run" without a WIDTH falls through to the exit status 2, as an unknown mode does.
    if (mode == "run" && argc >= 5) {
        BuildContext ctx(Project(), folder, folder, [](const std::string&) {}, [](const std::string&, double) {});
        Encoder::runAll(list, ctx, std::atoi(argv[4]), "videos");
        return 0;
    }
    return 2;
}
