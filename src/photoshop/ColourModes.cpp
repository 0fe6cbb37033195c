/*
 * Tells which colour modes can be decoded, and rewrites freshly decoded CMYK or indexed pictures
 * as RGB in place. Both conversions step through 4-byte pixels and must run after the channels are
 * decoded and before finish, which expects straight RGB. They read the present flags to replace
 * missing components, then set them to describe the result.
 */
#include "photoshop/ColourModes.h"

#include <algorithm>

namespace tamber::PSDReader {

int colourChannels(int mode) {
    switch (mode) {
    case greyMode:
    case indexedMode:
        return 1;
    case rgbMode:
        return 3;
    case cmykMode:
        return 4;
    default:
        return 0;
    }
}

std::optional<std::string> unreadableMode(int mode) {
    // Decodability rests on colourChannels alone, so a mode given a count there stops being
    // reported here.
    if (colourChannels(mode) > 0) return std::nullopt;
    switch (mode) {
    case 0:
        return "bitmap colour";
    case 7:
        return "multichannel colour";
    case 8:
        return "duotone colour";
    case 9:
        return "Lab colour";
    default:
        return "this colour mode";
    }
}

std::optional<Palette> paletteFrom(std::span<const std::uint8_t> data) {
    Palette palette{};
    // Longer data is accepted and only its first 768 bytes are used.
    if (data.size() < palette.size()) return std::nullopt;
    std::copy_n(data.begin(), palette.size(), palette.begin());
    return palette;
}

void cmykToRgb(Straight& straight, const Plane* alpha) {
    QImage& picture = straight.picture;
    const std::int64_t w = picture.width();
    const std::int64_t h = picture.height();
    const bool hasAlpha = alpha && alpha->size() >= std::size_t(w * h);
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint8_t* p = picture.scanLine(int(y));
        for (std::int64_t x = 0; x < w; ++x, p += 4) {
            // All four inks are read first because byte 3 holds black until alpha overwrites it.
            // With cyan 200 and black 128, red becomes 200 × 128 / 255 = 100.
            int ink[4];
            for (int c = 0; c < 4; ++c) ink[c] = straight.present[c] ? p[c] : 255;
            // The naive conversion: each colour is what its own ink and the black leave of the paper.
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(ink[c] * ink[3] / 255);
            p[3] = hasAlpha ? (*alpha)[std::size_t(y * w + x)] : 255;
        }
    }
    std::fill_n(straight.present, 3, true);
    straight.present[3] = hasAlpha;
}

void indexedToRgb(Straight& straight, const Palette& palette) {
    QImage& picture = straight.picture;
    const bool known = straight.present[0];
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t* p = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, p += 4) {
            // Without decoded indices every pixel takes palette entry 0; alpha in p[3] is left as
            // it was.
            const int index = known ? p[0] : 0;
            for (int c = 0; c < 3; ++c) p[c] = palette[std::size_t(c * 256 + index)];
        }
    }
    std::fill_n(straight.present, 3, true);
}

} // namespace tamber::PSDReader
