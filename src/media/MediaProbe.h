#pragma once
// What a media file holds and pictures from it, learned through ffprobe and ffmpeg. Nothing here
// reports an error: a missing file, a failing tool or unreadable output gives none, an empty list
// or no, and the caller decides what to tell the user. Safe to call from any thread.
#include <QImage>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/Media.h"

namespace tamber::MediaProbe {

// Lower-case file-name extensions without the point.
extern const std::set<std::string> imageExtensions;  // imported files that become slideshows
extern const std::set<std::string> audioExtensions;  // offered when adding a sound track

// ffprobe's description of the file (streams and format), kept per file stamp for the life of
// the process. Failures are not kept, so the next call tries again.
// One ffprobe run gives both this and packetListing; its answer is also kept in the project's
// Build folder (ProbeAnswers.h), so a later run of the program asks ffprobe again only for a
// file that has changed.
std::optional<nlohmann::json> describe(const std::filesystem::path& path);

// The packets of the file's first video stream in its first 60 s, a "time,flags" line each ("K"
// in the flags marking a key packet), from the same probe as describe; none when that fails.
std::optional<std::string> packetListing(const std::filesystem::path& path);

// The facts of the file's picture stream (cover art does not count) and of its first sound
// stream; none without a picture stream.
std::optional<MediaInfo> info(const std::filesystem::path& file);
// The same from a description already at hand.
std::optional<MediaInfo> infoFrom(const nlohmann::json& description);

// Display names of a stream of a description: "H.264 High", "AAC stereo".
std::string codecName(const nlohmann::json& stream);
std::string soundName(const nlohmann::json& stream);
// "30000/1001" with "/" gives 29.97…; none unless there are exactly two numbers and the second
// is not 0.
std::optional<double> ratio(const std::string& text, char sep);

// One label per sound stream, in stream order: "Sound 1: AC3 6 ch, eng".
std::vector<std::string> soundStreams(const std::filesystem::path& file);

// The picture file with its orientation applied and its longer side at most `maxPixels`.
QImage image(const std::filesystem::path& file, int maxPixels);

// The video frame at `at` seconds, `maxWidth` pixels wide. ffmpeg seeks exactly, so every frame
// is exact.
QImage frame(const std::filesystem::path& file, double at, int maxWidth);

// Whether the preview player can play the file, answered once per extension.
bool playable(const std::filesystem::path& file);

} // namespace tamber::MediaProbe
