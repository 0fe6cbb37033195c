#include "photoshop/Composite.h"

#include "photoshop/Channel.h"
#include "photoshop/ColourModes.h"
#include "photoshop/PSDError.h"
#include "photoshop/Picture.h"

#include <new>

namespace tamber::PSDReader {

namespace {

struct Layout {
    std::int64_t planeBytes = 0;
    int compression = 0;
    int wanted = 0;   // channels decoded: the colours, then alpha when there is one
    int colours = 0;
    std::span<const std::uint8_t> counts; // PackBits row lengths of every channel
};

std::int64_t countAt(std::span<const std::uint8_t> counts, std::int64_t row, int countBytes) {
    std::int64_t count = 0;
    for (int k = 0; k < countBytes; ++k) count = count << 8 | counts[std::size_t(row * countBytes + k)];
    return count;
}

// Reads the compression (and PackBits row lengths) and refuses a picture that the bytes left in
// the file cannot fill, before anything is allocated for it: a header may claim gigabytes.
Layout layout(Reader& r, const CompositeFormat& format, int wanted, int colours) {
    Layout l;
    l.wanted = wanted;
    l.colours = colours;
    l.planeBytes = format.width * format.layer.depth / 8 * format.height;
    l.compression = r.u16();
    const std::int64_t needed = l.planeBytes * wanted;
    switch (l.compression) {
    case 0:
        if (l.planeBytes > r.left() / wanted) throw PSDError::damaged();
        break;
    case 1: {
        const int countBytes = format.layer.big ? 4 : 2;
        const std::int64_t rows = format.height * format.channels;
        if (rows > r.left() / countBytes) throw PSDError::damaged();
        l.counts = r.bytes(rows * countBytes);
        std::int64_t data = 0;
        for (std::int64_t row = 0; row < format.height * wanted; ++row) data += countAt(l.counts, row, countBytes);
        if (data > r.left() || data * mostUnpacked < needed) throw PSDError::damaged();
        break;
    }
    case 2:
    case 3:
        if (r.left() * mostInflated < needed) throw PSDError::damaged();
        break;
    default:
        throw PSDError::unsupported("an unknown compression");
    }
    return l;
}

// Channels 0 … wanted − 1 of the image data at the cursor into their targets: the colours in
// order, then alpha.
template <typename TargetOf>
void decodeChannels(Reader& r, const CompositeFormat& format, const Layout& l, TargetOf target) {
    const std::int64_t w = format.width;
    const std::int64_t h = format.height;
    const int depth = format.layer.depth;
    if (l.compression == 0) {
        for (int c = 0; c < l.wanted; ++c) scatter(r.bytes(l.planeBytes).data(), w, h, depth, target(c));
        return;
    }
    if (l.compression == 1) {
        const int countBytes = format.layer.big ? 4 : 2;
        for (int c = 0; c < l.wanted; ++c)
            packBitsInto(r, l.counts.subspan(std::size_t(c * h * countBytes)), countBytes, w, h, depth, target(c));
        return;
    }
    std::vector<std::uint8_t> all = inflate(r.bytes(r.left()), std::size_t(l.planeBytes * l.wanted));
    for (int c = 0; c < l.wanted; ++c) {
        std::uint8_t* rows = all.data() + l.planeBytes * c;
        if (l.compression == 3) unpredict(rows, w, h, depth);
        scatter(rows, w, h, depth, target(c));
    }
}

QImage decoded(Reader& r, const CompositeFormat& format, const Layout& l) {
    const int mode = format.layer.mode;
    Straight straight;
    straight.picture = newPicture(format.width, format.height);
    if (straight.picture.isNull()) return {};
    // CMYK takes all four components for its inks, so its transparency waits in a plane.
    const bool cmyk = mode == cmykMode;
    const bool alpha = l.wanted > l.colours;
    Plane alphaPlane(cmyk && alpha ? std::size_t(format.width * format.height) : 0);
    auto target = [&](int c) {
        if (cmyk && c == l.colours) return Target{alphaPlane.data(), 1, format.width};
        const int slot = c < l.colours ? c : 3;
        return Target{straight.picture.bits() + slot, 4, straight.picture.bytesPerLine()};
    };
    decodeChannels(r, format, l, target);
    for (int c = 0; c < l.colours; ++c) straight.present[c] = true;
    if (!cmyk) straight.present[3] = alpha;
    if (cmyk) cmykToRgb(straight, alpha ? &alphaPlane : nullptr);
    if (mode == indexedMode) {
        if (!format.layer.palette) return {};
        indexedToRgb(straight, *format.layer.palette);
    }
    const PSDRect rect{0, 0, format.width, format.height};
    return finish(std::move(straight), mode == greyMode, format.layer.space, {}, rect);
}

} // namespace

QImage composite(Reader& r, const CompositeFormat& format, const Limits& limits, Budget& budget) {
    const int colours = colourChannels(format.layer.mode);
    if (colours == 0 || format.channels < colours) return {};
    // The first channel past the colours is the merged picture's transparency.
    const int wanted = format.channels > colours ? colours + 1 : colours;
    const Layout l = layout(r, format, wanted, colours);
    if (format.width > limits.pixels / format.height || !budget.take(format.width * format.height, limits)) return {};
    try {
        return decoded(r, format, l);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace tamber::PSDReader
