#pragma once
// Caption tracks inside movies (timed text, "mov_text" to ffmpeg) turned into SRT subtitle files
// that a disc's subtitle track can use. The media inspector lists a video's tracks and, when the
// user picks one, has it written into the project's assets.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tamber::Captions {

struct Track {
    int number = 0;       // position in the movie's caption list, from 0; extract takes it back
    std::string language; // two-letter code; "en" when untagged or not in the language table
    std::string name;     // "Captions 2 (French)"
    bool operator==(const Track&) const = default;
};

// The movie's caption tracks: the subtitle kind ("tx3g") first, then the text kind ("text"), each
// in stream order. None for a movie that cannot be read.
std::vector<Track> tracks(const std::filesystem::path& movie);

// Writes the track's cues as an SRT file (atomically, replacing the destination) and returns how
// many it wrote. Throws std::runtime_error with the sentence for the user when the track is gone
// or cannot be read (nothing is written then), WriteError when the file cannot be written.
int extract(const std::filesystem::path& movie, int track, const std::filesystem::path& destination);

// The text of one timed-text sample: the big-endian 16-bit length, then that many bytes of text
// (extensions after them ignored). None without at least two bytes.
std::optional<std::string> text(const std::optional<std::string>& sample);

// The text bytes as lines: UTF-16 big-endian after FE FF, else UTF-8; CR LF and CR become line
// feeds; each line trimmed of blanks; empty lines dropped.
std::string parse(std::string_view bytes);

// An SRT time: "01:02:05,250"; negative times count as 0, milliseconds rounded half away from 0.
std::string stamp(double seconds);

} // namespace tamber::Captions
