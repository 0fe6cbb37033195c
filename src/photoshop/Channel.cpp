/*
 * Decodes channel samples of 8, 16 or 32 bits to 8 bits and builds pictures from them. decodeInto
 * picks a decoder by the block's compression number, and the decoders write through a Target,
 * whose step and row stride let the same code fill a packed plane or one byte of every four-byte
 * pixel. channel checks the block, allocates a plane and has it filled. makeImage interleaves
 * finished planes into a picture, and finish then applies the mask and multiplies the colours by
 * alpha.
 */
#include "photoshop/Channel.h"

#include "photoshop/PSDError.h"
#include "photoshop/Picture.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace tamber::PSDReader {

namespace {

// One row's packed length, stored high byte first: 01 02 is 258.
std::int64_t countAt(std::span<const std::uint8_t> counts, std::size_t at, int countBytes) {
    std::int64_t count = 0;
    for (int k = 0; k < countBytes; ++k) count = count << 8 | counts[at + std::size_t(k)];
    return count;
}

void rawInto(Reader& r, std::int64_t w, std::int64_t h, int depth, const Target& target) {
    const std::int64_t rowBytes = w * depth / 8;
    // Dividing what is left avoids a product that could overflow; once this passes, rowBytes * h
    // fits in the block. h must not be zero.
    if (rowBytes > r.left() / h) throw PSDError::damaged();
    scatter(r.bytes(rowBytes * h).data(), w, h, depth, target);
}

} // namespace

namespace {

// One row with the strides known to the compiler: the common cases run several times faster.
template <int inStep, int outStep>
void scatterRow(const std::uint8_t* in, std::uint8_t* out, std::int64_t w) {
    // Samples are stored high byte first, so taking the first byte of a 16-bit one keeps its upper
    // half: 0x80FF becomes 0x80.
    for (std::int64_t x = 0; x < w; ++x) out[x * outStep] = in[x * inStep];
}

} // namespace

namespace {

// 32-bit channels hold floats, 0 … 1 for the range the other depths cover.
std::uint8_t fromFloat(const std::uint8_t* in) {
    const std::uint32_t bits = std::uint32_t(in[0]) << 24 | std::uint32_t(in[1]) << 16 | std::uint32_t(in[2]) << 8 | in[3];
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // Written as a negation so that NaN, for which every comparison is false, gives 0 too;
    // converting it to an integer would be undefined.
    if (!(value > 0)) return 0;
    if (value >= 1) return 255;
    return std::uint8_t(value * 255 + 0.5f);
}

} // namespace

// Expects h rows of w samples with no padding between them. The row cases differ only in speed;
// the last loop gives the same result for any step.
void scatter(const std::uint8_t* rows, std::int64_t w, std::int64_t h, int depth, const Target& target) {
    const std::int64_t bytes = depth / 8;
    if (bytes == 4) {
        for (std::int64_t y = 0; y < h; ++y)
            for (std::int64_t x = 0; x < w; ++x)
                target.base[y * target.rowStride + x * target.step] = fromFloat(rows + (y * w + x) * 4);
        return;
    }
    for (std::int64_t y = 0; y < h; ++y) {
        const std::uint8_t* in = rows + y * w * bytes;
        std::uint8_t* out = target.base + y * target.rowStride;
        if (bytes == 1 && target.step == 1) {
            std::memcpy(out, in, std::size_t(w));
        } else if (bytes == 1 && target.step == 4) {
            scatterRow<1, 4>(in, out, w);
        } else if (bytes == 2 && target.step == 4) {
            scatterRow<2, 4>(in, out, w);
        } else if (bytes == 2 && target.step == 1) {
            scatterRow<2, 1>(in, out, w);
        } else {
            for (std::int64_t x = 0; x < w; ++x) out[x * target.step] = in[x * bytes];
        }
    }
}

// Unpacks one PackBits row. A header below 128 copies the next n + 1 bytes, one above 128 repeats
// the next byte 257 - n times (FE 07 gives 07 07 07), and 128 does nothing. Returns how many bytes
// were made, which may be fewer than out holds.
std::size_t unpackRow(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < in.size() && o < out.size()) {
        const std::uint8_t n = in[i++];
        if (n < 128) {
            // Clamped to both buffers, so a run longer than the input or the row is cut short.
            const std::size_t count = std::min({std::size_t(n) + 1, in.size() - i, out.size() - o});
            std::memcpy(out.data() + o, in.data() + i, count);
            i += count;
            o += count;
        } else if (n > 128) {
            if (i >= in.size()) break;
            const std::size_t count = std::min(std::size_t(257 - n), out.size() - o);
            std::memset(out.data() + o, in[i++], count);
            o += count;
        }
    }
    return o;
}

void packBitsInto(Reader& r, std::span<const std::uint8_t> counts, int countBytes, std::int64_t w, std::int64_t h,
                  int depth, const Target& target) {
    const std::int64_t rowBytes = w * depth / 8;
    // A packed 8-bit target takes the unpacked bytes as they are; other targets need a row buffer
    // and scatter.
    const bool direct = depth == 8 && target.step == 1;
    std::vector<std::uint8_t> row(direct ? 0 : static_cast<std::size_t>(rowBytes));
    for (std::int64_t y = 0; y < h; ++y) {
        auto data = r.bytes(countAt(counts, std::size_t(y * countBytes), countBytes));
        std::uint8_t* out = target.base + y * target.rowStride;
        // A row that ends early is filled up with zeros.
        if (direct) {
            const std::size_t made = unpackRow(data, {out, std::size_t(w)});
            std::memset(out + made, 0, std::size_t(w) - made);
            continue;
        }
        const std::size_t made = unpackRow(data, row);
        std::memset(row.data() + made, 0, row.size() - made);
        // The row stride is 0 because a single row is passed and out already points at it.
        scatter(row.data(), w, 1, depth, {out, target.step, 0});
    }
}

// The result always has the requested size; whatever could not be inflated stays zero, so a
// damaged stream gives a partial channel, not an error.
std::vector<std::uint8_t> inflate(std::span<const std::uint8_t> data, std::size_t size) {
    std::vector<std::uint8_t> out(size, 0);
    if (data.size() <= 2 || size == 0) return out;
    z_stream stream{};
    // Negative window bits select raw deflate: the two-byte zlib header is skipped by hand below,
    // and the trailing checksum is not verified.
    if (inflateInit2(&stream, -15) != Z_OK) return out;
    std::span<const std::uint8_t> in = data.subspan(2);
    std::size_t written = 0;
    int status = Z_OK;
    while (status == Z_OK && written < size) {
        // zlib counts in uInt, so larger buffers are handed over in pieces.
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
        // Neither input used nor output made: another round would change nothing.
        if (used == 0 && outChunk == stream.avail_out) break;
    }
    inflateEnd(&stream);
    return out;
}

// Undoes the differencing in place. Each row starts afresh, and sums wrap at the sample's width as
// the stored differences do.
void unpredict(std::uint8_t* rows, std::int64_t w, std::int64_t h, int depth) {
    if (depth == 32) {
        // Each row is stored as its floats' first bytes, then their second bytes, and so on, the
        // whole row differenced byte by byte.
        std::vector<std::uint8_t> planes(std::size_t(w * 4));
        for (std::int64_t y = 0; y < h; ++y) {
            std::uint8_t* row = rows + y * w * 4;
            // Has to run before the regrouping below, because the differences link neighbours in
            // the stored order.
            for (std::int64_t i = 1; i < w * 4; ++i) row[i] = std::uint8_t(row[i] + row[i - 1]);
            std::memcpy(planes.data(), row, planes.size());
            for (std::int64_t x = 0; x < w; ++x)
                for (int b = 0; b < 4; ++b) row[x * 4 + b] = planes[std::size_t(b * w + x)];
        }
        return;
    }
    if (depth == 16) {
        for (std::int64_t y = 0; y < h; ++y) {
            std::uint8_t* row = rows + y * w * 2;
            std::uint16_t sum = 0;
            for (std::int64_t x = 0; x < w; ++x) {
                // Summed as whole 16-bit values so that carries reach the high byte: 00 FF, 00 01
                // becomes 00 FF, 01 00.
                sum = std::uint16_t(sum + (row[2 * x] << 8 | row[2 * x + 1]));
                row[2 * x] = std::uint8_t(sum >> 8);
                row[2 * x + 1] = std::uint8_t(sum);
            }
        }
        return;
    }
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint8_t* row = rows + y * w;
        // 10, 5, 255 becomes 10, 15, 14.
        for (std::int64_t x = 1; x < w; ++x) row[x] = std::uint8_t(row[x] + row[x - 1]);
    }
}

void decodeInto(Reader& file, std::int64_t w, std::int64_t h, int depth, bool big, std::int64_t end, const Target& target) {
    // A block never reads into the next one: its decoder sees only its own bytes.
    Reader r = file.upTo(end);
    const std::uint16_t compression = r.u16();
    switch (compression) {
    case 0:
        return rawInto(r, w, h, depth, target);
    case 1: {
        const int countBytes = big ? 4 : 2;
        // The table of row lengths must fit in the block before it is read.
        if (h > r.left() / countBytes) throw PSDError::damaged();
        return packBitsInto(r, r.bytes(h * countBytes), countBytes, w, h, depth, target);
    }
    case 2:
    case 3: {
        std::vector<std::uint8_t> rows = inflate(r.bytes(r.left()), std::size_t(w * depth / 8 * h));
        // Compression 3 is 2 with differenced rows, so the sums must be undone before scatter
        // drops the low bytes.
        if (compression == 3) unpredict(rows.data(), w, h, depth);
        return scatter(rows.data(), w, h, depth, target);
    }
    default:
        throw PSDError::unsupported("an unknown compression");
    }
}

Plane channel(Reader& r, std::int64_t w, std::int64_t h, int depth, bool big, std::int64_t end) {
    // The bytes behind the plane must be there before the plane is allocated: raw data whole,
    // PackBits its row counts.
    Reader peek = r.upTo(end);
    const std::uint16_t compression = peek.u16();
    if (compression == 0 && w * depth / 8 > peek.left() / h) throw PSDError::damaged();
    if (compression == 1 && h > peek.left() / (big ? 4 : 2)) throw PSDError::damaged();
    Plane plane(std::size_t(w * h));
    decodeInto(r, w, h, depth, big, end, {plane.data(), 1, w});
    return plane;
}

QImage finish(Straight straight, bool gray, const QColorSpace& space, const MaskPlane& mask, const PSDRect& rect) {
    QImage& picture = straight.picture;
    const std::int64_t w = picture.width();
    const std::int64_t h = picture.height();
    const bool hasRed = straight.present[0];
    // A gray picture has its one channel in the red slot, and green and blue follow it.
    const bool hasGreen = gray ? hasRed : straight.present[1];
    const bool hasBlue = gray ? hasRed : straight.present[2];
    const bool hasAlpha = straight.present[3];
    // The mask counts only with a non-empty rectangle and a plane large enough to cover it;
    // otherwise m is null and the outside value is ignored as well.
    const PSDRect* m = mask.rect && mask.rect->width > 0 && mask.rect->height > 0 && mask.plane &&
                               mask.plane->size() >= std::size_t(mask.rect->width * mask.rect->height)
                           ? &*mask.rect
                           : nullptr;
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint8_t* p = picture.scanLine(int(y));
        // Converts a picture row to a mask row through their shared coordinates: with rect.y 10
        // and m->y 12, row 5 is mask row 3.
        const std::int64_t dy = rect.y + y - (m ? m->y : 0);
        for (std::int64_t x = 0; x < w; ++x, p += 4) {
            int a = hasAlpha ? p[3] : 255;
            if (m) {
                const std::int64_t dx = rect.x + x - m->x;
                if (dx >= 0 && dx < m->width && dy >= 0 && dy < m->height)
                    a = a * (*mask.plane)[std::size_t(dy * m->width + dx)] / 255;
                else
                    a = mask.outside * a / 255;
            }
            const int red = hasRed ? p[0] : 0;
            const int green = gray ? red : hasGreen ? p[1] : 0;
            const int blue = gray ? red : hasBlue ? p[2] : 0;
            // Colours are stored multiplied by the final alpha, so this must follow the mask step:
            // 200 at alpha 128 becomes 100.
            p[0] = std::uint8_t(red * a / 255);
            p[1] = std::uint8_t(green * a / 255);
            p[2] = std::uint8_t(blue * a / 255);
            p[3] = std::uint8_t(a);
        }
    }
    picture.setColorSpace(gray ? QColorSpace(QColorSpace::SRgb) : space);
    // picture is a reference, so a plain return would copy instead of move.
    return std::move(picture);
}

QImage makeImage(const Planes& planes, std::int64_t w, std::int64_t h, bool gray, const QColorSpace& space,
                 const std::optional<PSDRect>& mask, int outside, const PSDRect& rect) {
    Straight straight;
    straight.picture = newPicture(w, h);
    if (straight.picture.isNull()) return {};
    // The index is the byte within the pixel, the value the channel's key in planes; -1 is alpha,
    // in byte 3.
    const int ids[4] = {0, 1, 2, -1};
    for (int slot = 0; slot < 4; ++slot) {
        auto found = planes.find(ids[slot]);
        // A missing or short plane leaves its slot marked absent, and finish then uses 0 for a
        // colour and 255 for alpha.
        if (found == planes.end() || found->second.size() < std::size_t(w * h)) continue;
        scatter(found->second.data(), w, h, 8, {straight.picture.bits() + slot, 4, straight.picture.bytesPerLine()});
        straight.present[slot] = true;
    }
    auto user = planes.find(-2);
    // Only points into planes, which must outlive the call to finish.
    const MaskPlane maskPlane{user == planes.end() ? nullptr : &user->second, mask, outside};
    return finish(std::move(straight), gray, space, maskPlane, rect);
}

} // namespace tamber::PSDReader
