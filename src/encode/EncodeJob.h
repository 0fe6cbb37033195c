#pragma once
// One run of ffmpeg as the build describes it, and the one fixed order in which it becomes
// ffmpeg's argument list (which the encode cache keys and the encode runner runs).
#include "model/ByteSource.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamber {

class BuildContext;

struct EncodeJob {
    // One group per input, in input order; each holds the input's options and ends with "-i"
    // and the input ("file:" + path, "pipe:0" for frames on standard input, or a generated source).
    std::vector<std::vector<std::string>> inputs;
    // The filter graph for "-filter_complex"; picture output "[v]", main sound output "[a]".
    std::string filter;
    // Seconds of output expected: the denominator of progress and the job's weight among jobs.
    double duration = 0;
    // Pictures a second of the output's video, for a job whose video must come out at its whole
    // length (a title): when the encode makes pictures for more than a second less, the source
    // was cut short and the job fails. 0: not judged.
    double pictureRate = 0;
    // What ffmpeg writes; its extension is also the cache entry's.
    std::filesystem::path output;
    // Codec, rate and container arguments, placed after the maps.
    std::vector<std::string> format;
    // Writes the raw frames to ffmpeg's standard input (the file descriptor); may throw.
    std::function<void(int)> stdinFrames;
    // What the arguments do not show, for the cache key (such as the pictures piped in).
    std::string cacheExtra;
    std::vector<std::string> maps;     // after the filter outputs and preMaps
    std::vector<std::string> preMaps;  // between the filter's picture map and its sound map
    // Runs at the start of every run, whether or not the cache has the result; may throw.
    std::function<void()> prepare;
    // Runs only when the encode really runs (no cache entry); may throw.
    std::function<void(BuildContext&)> prepareOnMiss;
    // When set, ffmpeg's output goes to this as it is written instead of straight to `output`: it
    // reads ffmpeg's bytes to their end and writes `output`; may throw.
    std::function<void(ByteSource&, const std::filesystem::path&)> outputFilter;
    // An input the cache key leaves out (a file the job makes itself, described by cacheExtra).
    std::optional<std::string> unhashedInput;
    bool twoPass = false;

    // The command line without the output: fixed leading options, inputs, filter, maps, format.
    // `filterThreads` above 0 sizes the filter graph's threads. The cache keys the list without
    // it: a thread count changes how fast the pictures come, never what they are.
    std::vector<std::string> arguments(int filterThreads = 0) const;
};

// A job with the name of what it makes (a title's or menu's name) for log lines, progress
// titles and error messages.
struct LabelledJob {
    EncodeJob job;
    std::string label;
};

} // namespace tamber
