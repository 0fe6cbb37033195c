#pragma once
// The command-line modes: build a saved project into a checked disc folder (and image), test the
// disc already built from it, or list a video's scene cuts and the chapter times chosen from them.
// Each prints one line per message on standard output, never asks anything and never burns.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "pipeline/OutputChoice.h"

namespace tamber::Headless {

// 0: the disc passed its check; 1: no project file was named, it could not be read, or the disc
// failed.
std::int32_t check(const std::filesystem::path& project);

// Builds the disc folder and, for the `image` output, the image beside it; never burns. 0: built;
// 1: the project file is not a project, a folder could not be made, authoring, the check or the
// image failed, or the build was stopped by SIGTERM, SIGINT or SIGHUP (cancelled as the Cancel button
// does); 2: refused before starting (no project file named, or none readable at that path, a
// pre-build error, too little space, another build running in the same Build folder).
std::int32_t build(const std::filesystem::path& project, OutputChoice output);

// Prints a "cut TIME strength S" line per scene cut of the whole video, then a "chapter TIME" line
// per chapter time every `minutes` minutes (five when the text is not a number), and returns 0: a
// plain file that cannot be decoded counts as 0 s long. 2, after an "ERROR: " line: no video was
// named, or the path names no plain file that can be opened (a pipe would never end).
std::int32_t scenes(const std::filesystem::path& video, const std::string& minutes);

// Blocks SIGTERM, SIGINT and SIGHUP in the calling thread and every thread it starts afterwards, so
// that a build receives them as a request to cancel. Called first thing, before any thread.
void holdStopSignals();

// The build's progress as "[stage] NN%" lines in steps of ten: each stage and step once, from
// whichever thread reports it.
class ProgressPrinter {
public:
    explicit ProgressPrinter(std::function<void(const std::string&)> print) : print_(std::move(print)) {}
    void operator()(const std::string& stage, double fraction);

private:
    std::function<void(const std::string&)> print_;
    std::mutex lock_;
    std::string stage_;
    int percent_ = -1;
};

} // namespace tamber::Headless
