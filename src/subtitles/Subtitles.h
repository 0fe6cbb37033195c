#pragma once
// Subtitles on a disc are pictures: each cue is drawn in its track's look, and a disc kind turns
// the pictures of a track into its own stream (DVD sub-pictures, Blu-ray presentation graphics).
// This is what the kinds share: the cues on a title's timeline, the look, the drawn picture, and
// the shape of a kind's stream writer.
#include "subtitles/SubtitlesCues.h"
#include "model/ByteWriter.h"
#include "model/Geometry.h"
#include "model/Media.h"
#include "model/Tracks.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tamber::Subtitles {

// How one track's cues are drawn, from the track with its values held in their ranges.
struct Look {
    double size = 1;       // text size factor, 0.6 to 1.6
    bool top = false;      // at the top of the picture instead of the bottom
    double lift = 0;       // extra distance from the edge, a fraction of the height, 0 to 0.3
    double outline = 0;    // outline thickness, 0 to 2; 0 draws none
    SubtitleColour colour = SubtitleColour::white;
    SubtitleAlign align = SubtitleAlign::centre;
    bool forced = false;   // shown even with subtitles switched off

    Look() = default;
    explicit Look(const SubtitleTrack& track);
    bool operator==(const Look&) const = default;
};

// One drawn cue, cropped to its visible pixels: premultiplied RGBA, rows from the top, placed
// at (x, y) in the full frame.
struct Picture {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    Bytes rgba;
};

// The frame a title's subtitles are drawn for: its coded size, the width its pixels show at,
// and the Blu-ray frame-rate code of the title.
struct Frame {
    int width = 0;
    int height = 0;
    int displayWidth = 0;
    int rateCode = 0;
};

// How a disc kind stores one subtitle track: a stream file that ffmpeg reads with `demuxer` and
// copies into the title. `write` throws FileError or the build's error.
struct StreamWriter {
    std::string extension; // ".mpg", ".sup"
    std::string demuxer;   // "mpeg", "sup"
    std::function<void(const std::vector<Cue>&, const Frame&, const Look&, const std::filesystem::path&)> write;
};

// The track's cues on the disc title's timeline: offset and speed applied, counted from the
// title's kept start, cut to its played length. Throws FileError when the file cannot be read.
std::vector<Cue> discCues(const SubtitleTrack& track, const MediaItem& item);

// The stream file written whole through a temporary file, or no file and a FileError; shared by
// the kinds' stream writers.
void writeStream(const Bytes& stream, const std::filesystem::path& file);

} // namespace tamber::Subtitles
