#include "dvd/DVDSubtitles.h"

#include "render/SubtitlePicture.h"

#include "outcome/BuildError.h"
#include "dvd/SPUEncoder.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tamber::Subtitles {

namespace {

// The largest sub-picture unit a DVD player has to accept.
constexpr size_t largestUnit = 53220;

constexpr double spuTicksPerSecond = 90000.0 / 1024.0;
constexpr int ticks = 90000;
constexpr double blankShown = 0.04;

// A unit's clock reference lies half a second before its time stamp, so a player has the
// unit in hand before it shows.
constexpr std::int64_t readAhead = 44999;

// Palette entries of a DVD title: 0 black (the outline), 3 to 7 the five text colours.
int paletteEntry(SubtitleColour colour) { return 3 + colour.value; }

void append(Bytes& stream, const std::vector<Bytes>& packs) {
    for (const auto& pack : packs) stream.insert(stream.end(), pack.begin(), pack.end());
}

Bytes replaced(Bytes codes, std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> changes) {
    for (auto& c : codes) {
        for (auto [from, to] : changes) {
            if (c == from) {
                c = to;
                break;
            }
        }
    }
    return codes;
}

void displayArea(ByteWriter& w, int from, int to) { w.u24(std::int64_t((from & 0xFFF) << 12 | (to & 0xFFF))); }

} // namespace

Bytes dvdPixels(const Picture& picture) {
    Bytes codes(size_t(picture.w) * size_t(picture.h), 0);
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::uint8_t* p = picture.rgba.data() + 4 * i;
        const int alpha = p[3];
        if (alpha < 65) continue;
        const int strongest = std::max({p[0], p[1], p[2]});
        const int level = strongest * 255 / alpha;
        codes[i] = level <= 109 ? 1 : alpha > 189 ? 3 : 2;
    }
    return codes;
}

Bytes spuUnit(const Bytes& px, int x, int y, int w, int h, double duration, int colour, bool forced) {
    const Bytes even = SPUEncoder::rleField(px, w, h, 0);
    const Bytes odd = SPUEncoder::rleField(px, w, h, 1);
    ByteWriter u;
    u.zeros(4);
    u.bytes(even);
    u.bytes(odd);
    u.align(2);
    const size_t control = u.size();

    // Show the picture at the unit's time stamp...
    u.u16(0);
    u.u16(std::int64_t(control + 24));
    u.u8(forced ? 0x00 : 0x01);
    u.u8(0x03);
    u.u8((colour & 0x0F) << 4 | (colour & 0x0F));  // text and soft edge in the text colour
    u.u8(0x00);                                    // outline and background in entry 0
    u.bytes({0x04, 0xF8, 0xF0});                   // text opaque, edge half, outline opaque, background clear
    u.u8(0x05);
    displayArea(u, x, x + w - 1);
    displayArea(u, y, y + h - 1);
    u.u8(0x06);
    u.u16(4);
    u.u16(std::int64_t(4 + even.size()));
    u.u8(0xFF);

    // ...and hide it after the duration (the delay counts in units of 1024/90000 s).
    const double delay = std::clamp(std::round(duration * spuTicksPerSecond), 0.0, 65535.0);
    u.u16(std::int64_t(delay));
    u.u16(std::int64_t(control + 24));
    u.u8(0x02);
    u.u8(0xFF);

    u.set16(0, std::int64_t(u.size()));
    u.set16(2, std::int64_t(control));
    return std::move(u.data);
}

Bytes fittedUnit(const Bytes& codes, const Picture& picture, double duration, int colour, bool forced) {
    auto unitOf = [&](const Bytes& px) {
        return spuUnit(px, picture.x, picture.y, picture.w, picture.h, duration, colour, forced);
    };
    // As drawn; then without the soft edge; then also without the outline: both only cost runs.
    if (Bytes unit = unitOf(codes); unit.size() <= largestUnit) return unit;
    if (Bytes unit = unitOf(replaced(codes, {{2, 3}})); unit.size() <= largestUnit) return unit;
    if (Bytes unit = unitOf(replaced(codes, {{1, 0}, {2, 3}})); unit.size() <= largestUnit) return unit;
    throw BuildError::tool("A subtitle picture (" + std::to_string(picture.w) + "\u00D7" + std::to_string(picture.h) +
                           ") is too big for a DVD player even when simplified. Shorten its text or use fewer lines.");
}

std::vector<DVDUnit> dvdUnits(const std::vector<Cue>& cues, int width, int height, int displayWidth,
                              const Look& look) {
    // A blank unit first, so a player has a sub-picture from the title's start; each cue a tick
    // later than its time, so one at 0 still follows the blank.
    std::vector<DVDUnit> units;
    units.push_back({0, spuUnit(Bytes(4, 0), 0, 0, 2, 2, blankShown, paletteEntry(SubtitleColour::white), false)});
    CueDrawer drawer(width, height, displayWidth, look);
    for (const Cue& cue : cues) {
        const auto picture = drawer.draw(cue);
        if (!picture) continue;
        Bytes unit = fittedUnit(dvdPixels(*picture), *picture, cue.end - cue.start, paletteEntry(look.colour),
                                look.forced);
        units.push_back({std::int64_t(std::floor(std::max(cue.start, 0.0) * ticks)) + 1, std::move(unit)});
    }
    return units;
}

void dvdStream(const std::vector<Cue>& cues, int width, int height, int displayWidth, const Look& look,
               const std::filesystem::path& file) {
    Bytes stream;
    std::int64_t scr = 1;
    for (const DVDUnit& u : dvdUnits(cues, width, height, displayWidth, look)) {
        if (u.time > 0) scr = std::max(scr + 1, u.time - 1 - readAhead);
        append(stream, SPUEncoder::packs(u.unit, std::uint64_t(u.time), std::uint64_t(scr), 0));
    }
    stream.insert(stream.end(), {0x00, 0x00, 0x01, 0xB9});  // program end
    writeStream(stream, file);
}

} // namespace tamber::Subtitles
