// Blu-ray subtitles: a presentation-graphics stream of "PG" segments, one epoch per cue and one
// per clearing, so that every display set carries the palette it names.
#include "bluray/PGSSubtitles.h"

#include "render/SubtitlePicture.h"

#include "bluray/IGEncoder.h"

#include <algorithm>
#include <cmath>

namespace tamber::Subtitles {

namespace {

constexpr std::uint8_t pcsType = 0x16;
constexpr std::uint8_t wdsType = 0x17;
constexpr std::uint8_t epochStart = 0x80;
constexpr int ticks = 90000;
constexpr int alphaLevels = 7;
constexpr int intensityLevels = 8;
constexpr int visibleAlpha = 19;

struct Rect16 {
    int x, y, w, h;
};

class Writer {
public:
    Writer(int width, int height, int rateCode) : width_(width), height_(height), rateCode_(rateCode) {}

    void segment(std::uint8_t type, std::uint32_t pts, const Bytes& payload) {
        out.data.push_back('P');
        out.data.push_back('G');
        out.u32(pts);
        out.u32(pts);  // decoding time stamp: the same
        out.u8(type);
        out.u16(std::int64_t(payload.size()));
        out.bytes(payload);
    }

    // A composition of no objects or of one object at (x, y).
    void composition(std::uint32_t pts, std::uint8_t state, const Rect16* object, bool forced) {
        ByteWriter w;
        w.u16(width_);
        w.u16(height_);
        w.u8(rateCode_ << 4);
        w.u16(number_++);  // wraps at 65536 by its type
        w.u8(state);
        w.u8(0);  // no palette-only update
        w.u8(0);  // palette id
        w.u8(object ? 1 : 0);
        if (object) {
            w.u16(0);  // object id
            w.u8(0);   // window id
            w.u8(forced ? 0x40 : 0x00);
            w.u16(object->x);
            w.u16(object->y);
        }
        segment(pcsType, pts, w.data);
    }

    void window(std::uint32_t pts, const Rect16& r) {
        ByteWriter w;
        w.u8(1);
        w.u8(0);
        w.u16(r.x);
        w.u16(r.y);
        w.u16(r.w);
        w.u16(r.h);
        segment(wdsType, pts, w.data);
    }

    void end(std::uint32_t pts) { segment(IGEncoder::endType, pts, {}); }

    ByteWriter out;

private:
    int width_, height_, rateCode_;
    std::uint16_t number_ = 0;
};

// The palette: entry 0 clear, then for each of 7 alpha levels 8 intensities from black (the
// outline) to the text colour, in BT.709 as HD players read subtitle palettes.
Bytes palette(SubtitleColour colour) {
    const RGBA drawn = drawnColour(colour);
    // Yellow subtitles show pure yellow; the other colours show as drawn.
    const std::uint32_t c = colour == SubtitleColour::yellow ? IGEncoder::ycbcr709(1, 1, 0)
                                                             : IGEncoder::ycbcr709(drawn.r, drawn.g, drawn.b);
    const int yc = int(c & 0xFF) - 16, cbc = int(c >> 8 & 0xFF) - 128, crc = int(c >> 16 & 0xFF) - 128;
    ByteWriter w;
    w.u8(0);  // palette id
    w.u8(0);  // version
    w.bytes({0, 16, 128, 128, 0});
    for (int a = 1; a <= alphaLevels; ++a) {
        for (int j = 0; j < intensityLevels; ++j) {
            w.u8(1 + intensityLevels * (a - 1) + j);
            w.u8(j * yc / 7 + 16);
            w.u8(128 + j * crc / 7);
            w.u8(128 + j * cbc / 7);
            w.u8(a * 255 / alphaLevels);
        }
    }
    return std::move(w.data);
}

// Each pixel's palette entry: its alpha level and its intensity (brightness undone of alpha).
IGObject indexes(const Picture& picture) {
    IGObject object{picture.w, picture.h, Bytes(size_t(picture.w) * size_t(picture.h), 0)};
    for (size_t i = 0; i < object.pixels.size(); ++i) {
        const std::uint8_t* p = picture.rgba.data() + 4 * i;
        const int alpha = p[3];
        if (alpha < visibleAlpha) continue;
        const int strongest = std::max({p[0], p[1], p[2]});
        const int s = std::min(strongest * 255 / alpha, 255);
        const int la = ((alpha * 7 + 127) * 4113) >> 20;  // round(alpha × 7 / 255)
        const int li = ((s * 7 + 127) * 4113) >> 20;
        object.pixels[i] = std::uint8_t(8 * la + li - 7);
    }
    return object;
}

std::uint32_t stamp(double seconds) { return std::uint32_t(std::int64_t(std::floor(std::max(seconds, 0.0) * ticks))); }

} // namespace

void pgsStream(const std::vector<Cue>& cues, int width, int height, int rateCode, const Look& look,
               const std::filesystem::path& file) {
    const Bytes pds = palette(look.colour);
    Writer w(width, height, rateCode);
    CueDrawer drawer(width, height, width, look);
    // The stream opens with an empty epoch so that it has data from the title's start; a player
    // meets a whole epoch only when it names a window and its palette is there.
    w.composition(0, epochStart, nullptr, look.forced);
    w.window(0, {0, 0, 8, 8});
    w.segment(IGEncoder::pdsType, 0, pds);
    w.end(0);
    for (const Cue& cue : cues) {
        const auto picture = drawer.draw(cue);
        if (!picture) continue;
        const std::uint32_t start = stamp(cue.start) + 1;
        const std::uint32_t end = stamp(cue.end);
        const Rect16 area{picture->x, picture->y, picture->w, picture->h};

        w.composition(start, epochStart, &area, look.forced);
        w.window(start, area);
        w.segment(IGEncoder::pdsType, start, pds);
        for (const auto& body : IGEncoder::objectBodies(0, picture->w, picture->h, IGEncoder::rle(indexes(*picture))))
            w.segment(IGEncoder::odsType, start, body);
        w.end(start);

        // The clearing set opens an epoch of its own with its palette: a player that joined
        // after the cue's set (a seek, or the subtitle stream chosen or turned off and on, each
        // of which resets its decoder) must still be able to take it.
        w.composition(end, epochStart, nullptr, look.forced);
        w.window(end, area);
        w.segment(IGEncoder::pdsType, end, pds);
        w.end(end);
    }
    writeStream(w.out.data, file);
}

StreamWriter pgsStreamWriter() {
    return {".sup", "sup", [](const std::vector<Cue>& cues, const Frame& frame, const Look& look,
                             const std::filesystem::path& file) {
                pgsStream(cues, frame.width, frame.height, frame.rateCode, look, file);
            }};
}

} // namespace tamber::Subtitles
