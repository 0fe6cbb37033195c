#pragma once
// The process entry: the command-line modes that work without windows, tried in a fixed order
// whatever their positions on the line.
#include <filesystem>
#include <string>
#include <vector>

#include "pipeline/OutputChoice.h"

namespace tamber::Entry {

struct Choice {
    enum class Mode { check, scenes, build, none };
    Mode mode = Mode::none;
    std::filesystem::path project;  // absolute; empty when the argument was
    // scenes: the video (absolute) and the chapter interval in minutes, as written
    std::filesystem::path video;
    std::string minutes;
    // build: the disc folder and its image, or the folder alone when "--folder" is anywhere
    OutputChoice output = OutputChoice::image;
};

// Reads the arguments (the program path first). The modes are tried in the order "--check",
// "--scenes" (a video and a number of minutes after it), "--build"; a mode whose arguments are
// missing does not apply; anything else is ignored.
Choice choose(const std::vector<std::string>& args);

// Runs the chosen mode, or with no mode the windows (the usage line and 64 without a display),
// and returns the process's exit status.
int main(int argc, char** argv);

} // namespace tamber::Entry
