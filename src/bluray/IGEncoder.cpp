/*
 * Turns palette-index pictures and button records into the segments of a menu page. displaySet
 * drives the work: composition writes the buttons, paletteBody the colours, and each picture goes
 * through rle and then objectBodies. The parts meet in the object numbering, because overlapGroup
 * derives from a button's position the same ids under which displaySet stores its pictures, so the
 * two must change together. Nothing is kept between calls.
 */
#include "bluray/IGEncoder.h"

#include <algorithm>
#include <cmath>

namespace tamber::IGEncoder {

namespace {

// A long run has 14 bits for its length, six in the flag byte and eight in the next.
constexpr int longestRun = 16383;
// A first body has 11 bytes ahead of its data and a later one 4, which brings both to 65,000.
constexpr size_t firstPiece = 64989;
constexpr size_t laterPiece = 64996;
constexpr int none = 0xFFFF;

// Zero is the escape byte, so colour 0 always takes a coded form, while one or two pixels of
// another colour are shorter as plain bytes. A run of 300 in colour 5 becomes 00 C1 2C 05, in
// colour 0 just 00 41 2C. The run must be 1 to longestRun: a zero run of colour 0 would read as
// the end of the line.
void putRun(Bytes& out, int run, std::uint8_t colour) {
    if (colour == 0) {
        out.push_back(0x00);
        if (run < 64) {
            out.push_back(std::uint8_t(run));
        } else {
            out.push_back(std::uint8_t(0x40 | (run >> 8)));
            out.push_back(std::uint8_t(run));
        }
        return;
    }
    if (run <= 2) {
        out.insert(out.end(), size_t(run), colour);
        return;
    }
    out.push_back(0x00);
    if (run < 64) {
        out.push_back(std::uint8_t(0x80 | run));
    } else {
        out.push_back(std::uint8_t(0xC0 | (run >> 8)));
        out.push_back(std::uint8_t(run));
    }
    out.push_back(colour);
}

// Rounded half away from zero and held in range; a colour that is not a number reads as the low end.
std::uint32_t rounded(double v, double low, double high) {
    // clamp lets a NaN through, and converting that to an integer is undefined.
    if (std::isnan(v)) return std::uint32_t(low);
    return std::uint32_t(std::clamp(std::round(v), low, high));
}

// First and last picture of an animation; equal ids give a still one.
void objectPair(ByteWriter& w, int id) {
    w.u16(id);
    w.u16(id);
}

void overlapGroup(ByteWriter& w, const IGButton& b, int position) {
    // The button at position 2 owns objects 6 (selected), 7 (activated) and 8 (normal).
    const int objects = 3 * position;
    w.u16(b.id);  // default valid button
    w.u8(1);
    w.u16(b.id);
    w.u16(position + 1);  // numeric select value
    w.u8(0x00);           // no auto action
    w.u16(b.x);
    w.u16(b.y);
    w.u16(b.up);
    w.u16(b.down);
    w.u16(b.left);
    w.u16(b.right);
    objectPair(w, b.normal ? objects + 2 : none);
    w.u8(0x00);
    w.u8(0xFF);  // no selection sound
    objectPair(w, objects);
    w.u8(0x00);
    w.u8(0xFF);  // no activation sound
    objectPair(w, objects + 1);
    // This counts commands, not bytes, so a reader finds the next group only if each command has
    // its fixed length.
    w.u16(std::int64_t(b.commands.size()));
    for (const auto& command : b.commands) w.bytes(command);
}

Bytes composition(const std::vector<IGButton>& buttons, int defaultButton, Showing showing) {
    ByteWriter w;
    w.u8(showing == Showing::popUp ? 0x40 : 0x00);
    w.zeros(5 + 5 + 3);  // composition and selection time-outs, user time-out
    w.u8(1);             // pages
    w.u8(0);             // page id
    w.u8(0);             // page version
    w.zeros(8);          // user-operation mask
    w.zeros(2 + 2);      // no in- or out-effects
    w.u8(0);             // animation frame rate
    w.u16(defaultButton);
    w.u16(none);  // no default activated button
    w.u8(0);      // palette id
    w.u8(std::int64_t(buttons.size()));
    for (size_t i = 0; i < buttons.size(); ++i) overlapGroup(w, buttons[i], int(i));
    return std::move(w.data);
}

Bytes paletteBody(const std::vector<PaletteEntry>& entries) {
    ByteWriter w;
    w.u8(0);  // palette id
    w.u8(0);  // version
    for (const auto& e : entries) w.bytes({e.id, e.y, e.cr, e.cb, e.t});
    return std::move(w.data);
}

} // namespace

Bytes rle(const IGObject& object) {
    Bytes out;
    for (int y = 0; y < object.height; ++y) {
        // The picture must hold width times height bytes; nothing here checks it.
        const std::uint8_t* line = object.pixels.data() + size_t(y) * size_t(object.width);
        int x = 0;
        while (x < object.width) {
            int run = 1;
            while (x + run < object.width && run < longestRun && line[x + run] == line[x]) ++run;
            putRun(out, run, line[x]);
            x += run;
        }
        out.push_back(0x00);
        out.push_back(0x00);
    }
    return out;
}

std::uint32_t ycbcr709(double r, double g, double b) {
    // The weights of Y add up to 219 and those of Cb and Cr to 0, so white gives 235, 128, 128.
    const std::uint32_t y = rounded(46.559 * r + 16 + 156.629 * g + 15.812 * b, 16, 235);
    const std::uint32_t cb = rounded(-25.664 * r + 128 - 86.336 * g + 112 * b, 16, 240);
    const std::uint32_t cr = rounded(112 * r + 128 - 101.73 * g - 10.27 * b, 16, 240);
    return y | cb << 8 | cr << 16;
}

std::uint32_t ycbcr709(const RGBA& c) { return ycbcr709(c.r, c.g, c.b); }

std::vector<PaletteEntry> palette(const RGBA& selected, const RGBA& activated) {
    std::vector<PaletteEntry> entries{{0, 16, 128, 128, 0}};
    auto ramp = [&](const RGBA& colour, int first) {
        const std::uint32_t c = ycbcr709(colour);
        for (int k = 1; k <= 16; ++k) {
            // At full alpha, step 8 gives 127.5, stored as 128.
            const double opacity = colour.a * (k * 0.0625) * 255;
            // The packed colour has Cb below Cr but the entry takes Cr first, hence the shift by
            // 16 before the one by 8.
            entries.push_back({std::uint8_t(first + k - 1), std::uint8_t(c), std::uint8_t(c >> 16), std::uint8_t(c >> 8),
                               std::uint8_t(rounded(opacity, 0, 255))});
        }
    };
    ramp(selected, 1);
    ramp(activated, 17);
    return entries;
}

std::vector<Bytes> objectBodies(int id, int width, int height, const Bytes& data) {
    std::vector<Bytes> bodies;
    size_t offset = 0;
    // The body runs at least once, so empty data still yields one segment, flagged both first and
    // last. 130,000 bytes make three pieces, the last of 15 bytes.
    do {
        const bool first = bodies.empty();
        const size_t take = std::min(first ? firstPiece : laterPiece, data.size() - offset);
        const bool last = offset + take == data.size();
        ByteWriter w;
        w.u16(id);
        w.u8(0);  // version
        w.u8((first ? 0x80 : 0x00) | (last ? 0x40 : 0x00));
        if (first) {
            // The length covers the whole object, not this piece, and includes the four bytes of
            // width and height.
            w.u24(std::int64_t(data.size() + 4));
            w.u16(width);
            w.u16(height);
        }
        w.bytes(data.data() + offset, take);
        bodies.push_back(std::move(w.data));
        offset += take;
    } while (offset < data.size());
    return bodies;
}

std::vector<Segment> displaySet(const std::vector<IGButton>& buttons, int defaultButton, int width, int height,
                                int rateCode, const std::vector<PaletteEntry>& palette, Showing showing, SetState state) {
    // Built ahead of its header, which states its length.
    const Bytes body = composition(buttons, defaultButton, showing);
    ByteWriter ics;
    ics.u16(width);
    ics.u16(height);
    ics.u8(rateCode << 4);
    ics.u16(0);                  // composition number
    ics.u8(state == SetState::epochStart ? 0x80 : 0x40);
    ics.u8(0xC0);                // first and last in sequence
    ics.u24(std::int64_t(body.size()));
    ics.bytes(body);

    std::vector<Segment> set;
    set.push_back({icsType, std::move(ics.data)});
    set.push_back({pdsType, paletteBody(palette)});
    for (size_t i = 0; i < buttons.size(); ++i) {
        const IGButton& b = buttons[i];
        const int base = 3 * int(i);
        auto add = [&](const IGObject& picture, int id) {
            for (auto& body : objectBodies(id, picture.width, picture.height, rle(picture)))
                set.push_back({odsType, std::move(body)});
        };
        add(b.selected, base);
        add(b.activated, base + 1);
        // Without a normal picture its id stays unused, matching the 0xFFFF in the button's group.
        if (b.normal) add(*b.normal, base + 2);
    }
    set.push_back({endType, {}});
    return set;
}

} // namespace tamber::IGEncoder
