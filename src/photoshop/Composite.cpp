#include "photoshop/Composite.h"

#include "photoshop/Channel.h"
#include "photoshop/PSDError.h"

#include <new>

namespace tamber::PSDReader {

namespace {

// The planes of channels 0 … wanted − 1, each w × h 8-bit samples.
std::vector<Plane> decodePlanes(Reader& r, const CompositeFormat& format, int wanted) {
    const std::int64_t w = format.width;
    const std::int64_t h = format.height;
    const int depth = format.layer.depth;
    const std::int64_t rowBytes = w * depth / 8;
    const std::uint16_t compression = r.u16();
    std::vector<Plane> planes;
    if (compression == 0) {
        for (int c = 0; c < wanted; ++c) {
            if (rowBytes > r.left() / h) throw PSDError::damaged();
            auto data = r.bytes(rowBytes * h);
            Plane plane(std::size_t(w * h));
            for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = data[depth == 8 ? i : 2 * i];
            planes.push_back(std::move(plane));
        }
        return planes;
    }
    if (compression == 1) {
        const int countBytes = format.layer.big ? 4 : 2;
        const std::int64_t rows = h * format.channels;
        if (rows > r.left() / countBytes) throw PSDError::damaged();
        auto counts = r.bytes(rows * countBytes);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
        for (int c = 0; c < wanted; ++c) {
            Plane plane(std::size_t(w * h));
            for (std::int64_t y = 0; y < h; ++y) {
                std::int64_t count = 0;
                for (int k = 0; k < countBytes; ++k) count = count << 8 | counts[std::size_t((c * h + y) * countBytes + k)];
                std::fill(row.begin(), row.end(), 0);
                unpackRow(r.bytes(count), row);
                auto target = plane.begin() + std::ptrdiff_t(y * w);
                for (std::int64_t x = 0; x < w; ++x) target[x] = row[std::size_t(depth == 8 ? x : 2 * x)];
            }
            planes.push_back(std::move(plane));
        }
        return planes;
    }
    if (compression == 2 || compression == 3) {
        const std::size_t planeBytes = std::size_t(rowBytes * h);
        std::vector<std::uint8_t> all = inflate(r.bytes(r.left()), planeBytes * std::size_t(wanted));
        for (int c = 0; c < wanted; ++c) {
            std::vector<std::uint8_t> rows(all.begin() + std::ptrdiff_t(planeBytes * c),
                                           all.begin() + std::ptrdiff_t(planeBytes * (c + 1)));
            if (compression == 3) unpredict(rows, w, h, depth);
            Plane plane(std::size_t(w * h));
            for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = rows[depth == 8 ? i : 2 * i];
            planes.push_back(std::move(plane));
        }
        return planes;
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
        std::vector<Plane> decoded = decodePlanes(r, format, wanted);
        Planes planes;
        for (int c = 0; c < colours; ++c) planes[c] = std::move(decoded[std::size_t(c)]);
        if (wanted > colours) planes[-1] = std::move(decoded[std::size_t(colours)]);
        PSDRect rect{0, 0, format.width, format.height};
        return makeImage(planes, format.width, format.height, gray, format.layer.space, std::nullopt, 0, rect);
    } catch (const PSDError&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace tamber::PSDReader
