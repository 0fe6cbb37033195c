#include "photoshop/Composite.h"

#include "photoshop/Channel.h"
#include "photoshop/PSDError.h"
#include "photoshop/Picture.h"

#include <new>

namespace tamber::PSDReader {

namespace {

// Channels 0 … wanted − 1 of the image data at the cursor into the picture's components: the
// colours in order, then alpha.
void decodeChannels(Reader& r, const CompositeFormat& format, int wanted, int colours, Straight& straight) {
    const std::int64_t w = format.width;
    const std::int64_t h = format.height;
    const int depth = format.layer.depth;
    const std::int64_t planeBytes = w * depth / 8 * h;
    auto target = [&](int c) {
        const int slot = c < colours ? c : 3;
        return Target{straight.picture.bits() + slot, 4, straight.picture.bytesPerLine()};
    };
    const std::uint16_t compression = r.u16();
    if (compression == 0) {
        for (int c = 0; c < wanted; ++c) {
            if (planeBytes > r.left()) throw PSDError::damaged();
            scatter(r.bytes(planeBytes).data(), w, h, depth, target(c));
        }
        return;
    }
    if (compression == 1) {
        const int countBytes = format.layer.big ? 4 : 2;
        const std::int64_t rows = h * format.channels;
        if (rows > r.left() / countBytes) throw PSDError::damaged();
        auto counts = r.bytes(rows * countBytes);
        for (int c = 0; c < wanted; ++c)
            packBitsInto(r, counts.subspan(std::size_t(c * h * countBytes)), countBytes, w, h, depth, target(c));
        return;
    }
    if (compression == 2 || compression == 3) {
        std::vector<std::uint8_t> all = inflate(r.bytes(r.left()), std::size_t(planeBytes * wanted));
        for (int c = 0; c < wanted; ++c) {
            std::uint8_t* rows = all.data() + planeBytes * c;
            if (compression == 3) unpredict(rows, w, h, depth);
            scatter(rows, w, h, depth, target(c));
        }
        return;
    }
    throw PSDError::unsupported("an unknown compression");
}

} // namespace

QImage composite(Reader& r, const CompositeFormat& format, const Limits& limits, Budget& budget) {
    const bool gray = format.layer.mode == 1;
    const int colours = gray ? 1 : 3;
    if (format.channels < colours) return {};
    if (format.width > limits.pixels / format.height || !budget.take(format.width * format.height, limits)) return {};
    // The first channel past the colours is the merged picture's transparency.
    const int wanted = format.channels > colours ? colours + 1 : colours;
    try {
        Straight straight;
        straight.picture = newPicture(format.width, format.height);
        if (straight.picture.isNull()) return {};
        decodeChannels(r, format, wanted, colours, straight);
        for (int c = 0; c < wanted; ++c) straight.present[c < colours ? c : 3] = true;
        const PSDRect rect{0, 0, format.width, format.height};
        return finish(std::move(straight), gray, format.layer.space, {}, rect);
    } catch (const PSDError&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace tamber::PSDReader
