#include "photoshop/Channel.h"

#include "photoshop/PSDError.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace tamber::PSDReader {

namespace {

// Keeps the high byte of each big-endian 16-bit sample, in place.
void reduce16(std::vector<std::uint8_t>& samples) {
    const std::size_t count = samples.size() / 2;
    for (std::size_t i = 0; i < count; ++i) samples[i] = samples[2 * i];
    samples.resize(count);
}

Plane raw(Reader& r, std::int64_t rowBytes, std::int64_t h, int depth) {
    if (rowBytes > r.left() / h) throw PSDError::damaged();
    auto data = r.bytes(rowBytes * h);
    if (depth == 8) return Plane(data.begin(), data.end());
    Plane plane(data.size() / 2);
    for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = data[2 * i];
    return plane;
}

Plane packBits(Reader& r, std::int64_t w, std::int64_t rowBytes, std::int64_t h, int depth, bool big) {
    const int countBytes = big ? 4 : 2;
    if (h > r.left() / countBytes) throw PSDError::damaged();
    auto counts = r.bytes(h * countBytes);
    Plane plane(std::size_t(w * h));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    for (std::int64_t y = 0; y < h; ++y) {
        std::int64_t count = 0;
        for (int k = 0; k < countBytes; ++k) count = count << 8 | counts[std::size_t(y * countBytes + k)];
        std::fill(row.begin(), row.end(), 0);
        unpackRow(r.bytes(count), row);
        auto target = plane.begin() + std::ptrdiff_t(y * w);
        if (depth == 8) {
            std::copy(row.begin(), row.end(), target);
            continue;
        }
        for (std::int64_t x = 0; x < w; ++x) target[x] = row[std::size_t(2 * x)];
    }
    return plane;
}

} // namespace

void unpackRow(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < in.size() && o < out.size()) {
        const std::uint8_t n = in[i++];
        if (n < 128) {
            const std::size_t count = std::min({std::size_t(n) + 1, in.size() - i, out.size() - o});
            std::copy_n(in.begin() + std::ptrdiff_t(i), count, out.begin() + std::ptrdiff_t(o));
            i += count;
            o += count;
        } else if (n > 128) {
            if (i >= in.size()) break;
            const std::size_t count = std::min(std::size_t(257 - n), out.size() - o);
            std::fill_n(out.begin() + std::ptrdiff_t(o), count, in[i++]);
            o += count;
        }
    }
}

std::vector<std::uint8_t> inflate(std::span<const std::uint8_t> data, std::size_t size) {
    std::vector<std::uint8_t> out(size, 0);
    if (data.size() <= 2 || size == 0) return out;
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) return out;
    std::span<const std::uint8_t> in = data.subspan(2);
    std::size_t written = 0;
    int status = Z_OK;
    while (status == Z_OK && written < size) {
        const std::size_t inChunk = std::min<std::size_t>(in.size(), UINT_MAX);
        const std::size_t outChunk = std::min<std::size_t>(size - written, UINT_MAX);
        stream.next_in = const_cast<Bytef*>(in.data());
        stream.avail_in = uInt(inChunk);
        stream.next_out = out.data() + written;
        stream.avail_out = uInt(outChunk);
        status = ::inflate(&stream, Z_NO_FLUSH);
        const std::size_t used = inChunk - stream.avail_in;
        written += outChunk - stream.avail_out;
        in = in.subspan(used);
        if (used == 0 && outChunk == stream.avail_out) break;
    }
    inflateEnd(&stream);
    return out;
}

void unpredict(std::vector<std::uint8_t>& rows, std::int64_t w, std::int64_t h, int depth) {
    if (depth == 16) {
        for (std::int64_t y = 0; y < h; ++y) {
            std::uint8_t* row = rows.data() + y * w * 2;
            std::uint16_t sum = 0;
            for (std::int64_t x = 0; x < w; ++x) {
                sum = std::uint16_t(sum + (row[2 * x] << 8 | row[2 * x + 1]));
                row[2 * x] = std::uint8_t(sum >> 8);
                row[2 * x + 1] = std::uint8_t(sum);
            }
        }
        return;
    }
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint8_t* row = rows.data() + y * w;
        for (std::int64_t x = 1; x < w; ++x) row[x] = std::uint8_t(row[x] + row[x - 1]);
    }
}

Plane channel(Reader& file, std::int64_t w, std::int64_t h, int depth, bool big, std::int64_t end) {
    // A block never reads into the next one: its decoder sees only its own bytes.
    Reader r = file.upTo(end);
    const std::uint16_t compression = r.u16();
    const std::int64_t rowBytes = w * depth / 8;
    switch (compression) {
    case 0:
        return raw(r, rowBytes, h, depth);
    case 1:
        return packBits(r, w, rowBytes, h, depth, big);
    case 2:
    case 3: {
        std::vector<std::uint8_t> rows = inflate(r.bytes(r.left()), std::size_t(rowBytes * h));
        if (compression == 3) unpredict(rows, w, h, depth);
        if (depth == 16) reduce16(rows);
        return rows;
    }
    default:
        throw PSDError::unsupported("an unknown compression");
    }
}

QImage makeImage(const Planes& planes, std::int64_t w, std::int64_t h, bool gray, const QColorSpace& space,
                 const std::optional<PSDRect>& mask, int outside, const PSDRect& rect) {
    auto plane = [&](int id) -> const std::uint8_t* {
        auto found = planes.find(id);
        if (found == planes.end() || found->second.size() < std::size_t(w * h)) return nullptr;
        return found->second.data();
    };
    const std::uint8_t* red = plane(0);
    const std::uint8_t* green = gray ? red : plane(1);
    const std::uint8_t* blue = gray ? red : plane(2);
    const std::uint8_t* alpha = plane(-1);
    const bool hasMask = mask && mask->width > 0 && mask->height > 0;
    auto userPlane = planes.find(-2);
    const std::uint8_t* user = hasMask && userPlane != planes.end() &&
                                       userPlane->second.size() >= std::size_t(mask->width * mask->height)
                                   ? userPlane->second.data()
                                   : nullptr;
    const bool masked = user != nullptr;

    QImage picture(int(w), int(h), QImage::Format_RGBA8888_Premultiplied);
    if (picture.isNull()) return {};
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint8_t* out = picture.scanLine(int(y));
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t o = y * w + x;
            int a = alpha ? alpha[o] : 255;
            if (masked) {
                const std::int64_t dx = rect.x + x - mask->x;
                const std::int64_t dy = rect.y + y - mask->y;
                if (dx >= 0 && dx < mask->width && dy >= 0 && dy < mask->height)
                    a = a * user[dy * mask->width + dx] / 255;
                else
                    a = outside * a / 255;
            }
            out[4 * x] = std::uint8_t(red ? red[o] * a / 255 : 0);
            out[4 * x + 1] = std::uint8_t(green ? green[o] * a / 255 : 0);
            out[4 * x + 2] = std::uint8_t(blue ? blue[o] * a / 255 : 0);
            out[4 * x + 3] = std::uint8_t(a);
        }
    }
    picture.setColorSpace(gray ? QColorSpace(QColorSpace::SRgb) : space);
    return picture;
}

} // namespace tamber::PSDReader
