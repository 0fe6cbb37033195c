#include "media/ShrunkPng.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <vector>

namespace tamber {

namespace {

void readFromDevice(png_structp png, png_bytep data, png_size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length)) png_error(png, "cut short");
}

// libpng's own messages are not the user's: a picture that fails is one that does not decode.
void quietWarning(png_structp, png_const_charp) {}

// The picture being made, and the row and sums it is made from.
struct Held {
    QImage picture;
    std::vector<png_byte> row;
    std::vector<std::uint64_t> sums;
    std::uint32_t y = 0;
    std::uint32_t inBand = 0;
};

struct Reading {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Reading() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Adds one row to the sums of its band, a block of `factor` pixels at a time. The sums are
// premultiplied (a transparent pixel's colour must not tint its block): red, green, blue, alpha,
// each colour weighted by alpha; grey counts for all three colours.
template <int channels>
void addRow(const png_byte* row, std::uint32_t width, std::uint32_t factor, std::uint64_t* sums) {
    for (std::uint32_t x = 0; x < width; sums += 4) {
        const std::uint32_t end = std::min(width, x + factor);
        std::uint64_t r = 0, g = 0, b = 0, a = 0;
        for (; x < end; ++x, row += channels) {
            if constexpr (channels == 1) {
                r += row[0] * 255u, a += 255;
            } else if constexpr (channels == 2) {
                r += row[0] * row[1], a += row[1];
            } else if constexpr (channels == 3) {
                r += row[0] * 255u, g += row[1] * 255u, b += row[2] * 255u, a += 255;
            } else {
                r += row[0] * row[3], g += row[1] * row[3], b += row[2] * row[3], a += row[3];
            }
        }
        sums[0] += r, sums[1] += g, sums[2] += b, sums[3] += a;
    }
}

void addRow(int channels, const png_byte* row, std::uint32_t width, std::uint32_t factor, std::uint64_t* sums) {
    switch (channels) {
    case 1: return addRow<1>(row, width, factor, sums);
    case 2: return addRow<2>(row, width, factor, sums);
    case 3: return addRow<3>(row, width, factor, sums);
    default: return addRow<4>(row, width, factor, sums);
    }
}

// One row of the shrunk picture from its band's sums; `rows` is how many rows the band had.
void emitRow(QImage& picture, int y, bool grey, std::uint32_t width, std::uint32_t factor, std::uint32_t rows,
             std::vector<std::uint64_t>& sums) {
    auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
        const std::uint64_t columns = std::min<std::uint64_t>(factor, width - std::uint64_t(x) * factor);
        const std::uint64_t count = columns * rows;
        const std::uint64_t* sum = &sums[size_t(x) * 4];
        const auto mean = [&](std::uint64_t total, std::uint64_t scale) {
            return int((total + scale * count / 2) / (scale * count));
        };
        const int red = mean(sum[0], 255);
        out[x] = qRgba(red, grey ? red : mean(sum[1], 255), grey ? red : mean(sum[2], 255), mean(sum[3], 1));
    }
    std::fill(sums.begin(), sums.end(), 0);
}

} // namespace

QImage shrunkPng(QIODevice& device, int maxPixels) {
    if (maxPixels < 1 || !device.seek(0)) return {};
    Reading r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
    if (!r.png) return {};
    r.info = png_create_info_struct(r.png);
    if (!r.info) return {};
    // Everything that changes while libpng may still jump back here lives outside this frame:
    // after the jump, its locals could hold stale values.
    const auto held = std::make_unique<Held>();
    if (setjmp(png_jmpbuf(r.png))) return {};
    QImage& picture = held->picture;
    png_set_read_fn(r.png, &device, readFromDevice);
    png_read_info(r.png, r.info);
    const std::uint32_t width = png_get_image_width(r.png, r.info);
    const std::uint32_t height = png_get_image_height(r.png, r.info);
    if (width == 0 || height == 0 || png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE) return {};
    // Every kind of PNG as 8-bit grey or colour, with or without alpha.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_read_update_info(r.png, r.info);
    const int channels = png_get_channels(r.png, r.info);
    const bool grey = channels <= 2;
    if (channels < 1 || channels > 4 || png_get_rowbytes(r.png, r.info) != size_t(width) * size_t(channels)) return {};

    const std::uint32_t longer = std::max(width, height);
    const std::uint32_t factor = (longer + std::uint32_t(maxPixels) - 1) / std::uint32_t(maxPixels);
    picture = QImage(int((width + factor - 1) / factor), int((height + factor - 1) / factor),
                     QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return {};
    held->row.resize(size_t(width) * size_t(channels));
    held->sums.assign(size_t(picture.width()) * 4, 0);
    for (held->y = 0; held->y < height; ++held->y) {
        png_read_row(r.png, held->row.data(), nullptr);
        addRow(channels, held->row.data(), width, factor, held->sums.data());
        if (++held->inBand == factor || held->y + 1 == height) {
            emitRow(picture, int(held->y / factor), grey, width, factor, held->inBand, held->sums);
            held->inBand = 0;
        }
    }
    return std::move(picture);
}

} // namespace tamber
