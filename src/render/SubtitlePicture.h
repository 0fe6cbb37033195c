#pragma once
// Drawing subtitle cues as pictures, in the look of their track. Only QImage painting is used,
// so cues can be drawn on any thread.
#include "subtitles/Subtitles.h"

#include <memory>
#include <optional>

namespace tamber::Subtitles {

// The sRGB colour text of that colour is drawn in.
RGBA drawnColour(SubtitleColour colour);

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

} // namespace tamber::Subtitles
