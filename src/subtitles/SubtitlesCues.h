#pragma once
// Reading subtitle cue files (SubRip and WebVTT) into timed cues with styled lines.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tamber::Subtitles {

// A cue file that cannot be read, or a stream file that cannot be written; the message is the
// sentence the user sees.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One piece of a cue line in one style.
struct Run {
    std::string text;
    bool italic = false;
    bool bold = false;

    bool operator==(const Run&) const = default;
};

// One timed subtitle: lines from top to bottom, none empty, and end − start ≥ 0.04 s.
struct Cue {
    double start = 0;
    double end = 0;
    std::vector<std::vector<Run>> lines;

    bool operator==(const Cue&) const = default;
};

// The shortest cue kept, and the start distance under which two cues show as one.
constexpr double shortestCue = 0.04;

// A cue file's text as UTF-8: UTF-16 when it starts with a byte-order mark (none when that
// fails), else UTF-8, else Windows-1252.
std::optional<std::string> decode(std::string_view data);

// One time stamp ("01:02:03,500", "02:03.5") in seconds.
std::optional<double> time(std::string_view text);

// One text line as styled runs; empty when nothing visible is left.
std::vector<Run> runs(std::string_view line);

// Every cue of a file, sorted, merged, trimmed against the next and without short ones.
// Throws FileError when the file is missing or cannot be read or decoded.
std::vector<Cue> read(const std::filesystem::path& file);

} // namespace tamber::Subtitles
