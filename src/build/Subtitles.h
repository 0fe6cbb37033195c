#pragma once
// Subtitles on a disc are pictures: each cue is drawn in its track's look and the pictures of a
// track become a DVD sub-picture stream or a Blu-ray presentation-graphics stream.
#include "build/SubtitlesCues.h"
#include "model/ByteWriter.h"
#include "model/Geometry.h"
#include "model/Media.h"
#include "model/Tracks.h"

#include <filesystem>
#include <memory>
#include <optional>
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
};

// The sRGB colour text of that colour is drawn in.
RGBA drawnColour(SubtitleColour colour);

// One drawn cue, cropped to its visible pixels: premultiplied RGBA, rows from the top, placed
// at (x, y) in the full frame.
struct Picture {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    Bytes rgba;
};

// The track's cues on the disc title's timeline: offset and speed applied, counted from the
// title's kept start, cut to its played length. Throws BuildError when the file cannot be read.
std::vector<Cue> discCues(const SubtitleTrack& track, const MediaItem& item);

// The cue drawn into a width × height frame whose pixels show displayWidth wide, cropped to
// its visible pixels; none when nothing is visible.
std::optional<Picture> draw(const Cue& cue, int width, int height, int displayWidth, const Look& look);

// Draws the cues of one stream as `draw` does, keeping each glyph's picture for the cues after
// it. One drawer serves one thread.
class CueDrawer {
public:
    CueDrawer(int width, int height, int displayWidth, const Look& look);
    ~CueDrawer();
    CueDrawer(const CueDrawer&) = delete;
    CueDrawer& operator=(const CueDrawer&) = delete;

    std::optional<Picture> draw(const Cue& cue);

private:
    struct Glyphs;
    int width_;
    int height_;
    int displayWidth_;
    Look look_;
    std::unique_ptr<Glyphs> glyphs_;
};

// Writes a Blu-ray presentation-graphics stream ("PG" segments) of the cues.
void pgsStream(const std::vector<Cue>& cues, int width, int height, int rateCode, const Look& look,
               const std::filesystem::path& file);

// Writes an MPEG program stream of DVD sub-picture units (private stream 1) of the cues.
void dvdStream(const std::vector<Cue>& cues, int width, int height, int displayWidth, const Look& look,
               const std::filesystem::path& file);

// One 2-bit code per pixel: 0 clear, 1 outline, 2 soft text edge, 3 text.
Bytes dvdPixels(const Picture& picture);

// A DVD sub-picture unit that shows the codes at (x, y) for `duration` seconds, text in palette
// entry `colour`, outline in entry 0.
Bytes spuUnit(const Bytes& px, int x, int y, int w, int h, double duration, int colour, bool forced);

// The unit of a picture, simplified until a DVD player can hold it (below 53,221 bytes);
// throws BuildError when even the simplest form is too big.
Bytes fittedUnit(const Bytes& codes, const Picture& picture, double duration, int colour, bool forced);

// The stream file written whole, or no file and a BuildError; shared by both stream writers.
void writeStream(const Bytes& stream, const std::filesystem::path& file);

} // namespace tamber::Subtitles
