/*
 * Checks how one Photoshop channel becomes a plane of 8-bit samples, and how planes become a
 * picture. The blocks are built by hand: withMethod() puts the compression method in front of the
 * data, zipped() deflates it, and decode() runs PSDReader::channel over the result. Later tests
 * pass ready planes straight to makeImage, so a fault in decompression cannot hide one in alpha or
 * mask handling.
 */
#include <QColorSpace>

#include <gtest/gtest.h>

#include <zlib.h>

#include "PSDBytes.h"
#include "photoshop/Channel.h"
#include "photoshop/PSDError.h"

namespace tamber {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes zipped(const Bytes& data) {
    // compressBound gives only an upper limit; compress then overwrites size with the real length,
    // and the resize cuts off the unused tail.
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    compress(out.data(), &size, data.data(), uLong(data.size()));
    out.resize(size);
    return out;
}

// The whole block is passed as the channel's length, so reading past it counts as damage.
Bytes decode(const Bytes& block, std::int64_t w, std::int64_t h, int depth, bool big = false) {
    Reader r(block);
    return PSDReader::channel(r, w, h, depth, big, std::int64_t(block.size()));
}

Bytes withMethod(unsigned method, const Bytes& data) {
    // The method is a two-byte big-endian number whose high byte stays 0, so it must be below 256.
    Bytes block(2 + data.size(), 0);
    block[1] = std::uint8_t(method);
    std::copy(data.begin(), data.end(), block.begin() + 2);
    return block;
}

struct PlaneCase {
    const char* name;
    Bytes block;
    std::int64_t w, h;
    int depth;
    Bytes plane;
};

TEST(PSDChannel, Planes) {
    // PackBits data starts with a two-byte length per row. A header of 254 repeats the next byte
    // 257 - 254 = 3 times; a header of 0 copies one byte. Rows that end early are filled with
    // zeros and overlong ones are cut at the width. Prediction stores differences, so 10, 5, 3
    // becomes 10, 15, 18. In 16 bits 0xFFFF + 0x0002 wraps to 0x0001, of which the plane keeps the
    // high byte 0x00.
    const std::vector<PlaneCase> cases{
        {"raw 8-bit", withMethod(0, {1, 2, 3, 4}), 2, 2, 8, {1, 2, 3, 4}},
        {"raw 16-bit keeps high bytes", withMethod(0, {0x12, 0x34, 0xAB, 0xCD}), 2, 1, 16, {0x12, 0xAB}},
        {"PackBits empty row gives zeros", withMethod(1, {0, 0}), 3, 1, 8, {0, 0, 0}},
        {"PackBits 128 is skipped", withMethod(1, {0, 3, 128, 0, 7}), 2, 1, 8, {7, 0}},
        {"PackBits run", withMethod(1, {0, 2, 254, 9}), 3, 1, 8, {9, 9, 9}},
        {"PackBits run header at the row's end", withMethod(1, {0, 3, 0, 5, 255}), 3, 1, 8, {5, 0, 0}},
        {"PackBits literal cut at the row", withMethod(1, {0, 5, 3, 1, 2, 3, 4}), 2, 1, 8, {1, 2}},
        {"ZIP", withMethod(2, zipped({1, 2, 3, 4})), 2, 2, 8, {1, 2, 3, 4}},
        {"ZIP short stream leaves zeros", withMethod(2, zipped({7, 7})), 2, 2, 8, {7, 7, 0, 0}},
        {"ZIP empty stream", withMethod(2, {}), 2, 1, 8, {0, 0}},
        {"ZIP prediction 8-bit", withMethod(3, zipped({10, 5, 3})), 3, 1, 8, {10, 15, 18}},
        {"ZIP prediction 16-bit", withMethod(3, zipped({0xFF, 0xFF, 0x00, 0x02})), 2, 1, 16, {0xFF, 0x00}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.block, c.w, c.h, c.depth), c.plane) << c.name;
}

TEST(PSDChannel, ZipPrediction16BitWrapsAround) {
    Bytes rows{0xFF, 0xFF, 0x00, 0x02};
    // Called directly because the decoded plane drops the low byte, which is where the wrapped sum
    // 0x0001 shows.
    PSDReader::unpredict(rows.data(), 2, 1, 16);
    EXPECT_EQ(rows, (Bytes{0xFF, 0xFF, 0x00, 0x01}));
}

TEST(PSDChannel, PSBRowCountsTakeFourBytes) {
    // In the large format the row length is 0, 0, 0, 2; read as two bytes it would be 0 and the
    // row would come out empty.
    EXPECT_EQ(decode(withMethod(1, {0, 0, 0, 2, 254, 4}), 3, 1, 8, true), (Bytes{4, 4, 4}));
}

TEST(PSDChannel, FailuresName) {
    // An empty string means nothing was thrown, so a block that decodes by mistake fails the
    // comparison.
    auto sentence = [](const Bytes& block, std::int64_t w, std::int64_t h) {
        try {
            decode(block, w, h, 8);
            return std::string();
        } catch (const PSDError& error) {
            return error.sentence();
        }
    };
    const std::string damaged = "The Photoshop file is damaged or ends too early.";
    // In turn: a block too short for its method, raw data one byte short, a row table of one byte
    // where two rows need four, a row claiming 9 bytes with one present, and ten billion samples
    // claimed with no data.
    EXPECT_EQ(sentence({0}, 1, 1), damaged);
    EXPECT_EQ(sentence(withMethod(0, {1, 2, 3}), 2, 2), damaged);
    EXPECT_EQ(sentence(withMethod(1, {0}), 1, 2), damaged);
    EXPECT_EQ(sentence(withMethod(1, {0, 9, 1}), 2, 1), damaged);
    EXPECT_EQ(sentence(withMethod(0, {}), 100'000, 100'000), damaged);
    EXPECT_EQ(sentence(withMethod(4, {}), 1, 1),
              "This Photoshop file uses an unknown compression, which Tamber cannot read. Save it as 8-bit RGB and "
              "import it again.");
}

QRgb pixel(const QImage& picture, int x, int y) {
    // The bytes are read as stored, in the order red, green, blue, alpha, so premultiplied values
    // are compared without being converted back.
    const std::uint8_t* p = picture.constScanLine(y) + 4 * x;
    return qRgba(p[0], p[1], p[2], p[3]);
}

TEST(PSDChannel, PicturesArePremultipliedAndOpaqueWithoutAlpha) {
    const QColorSpace srgb(QColorSpace::SRgb);
    // Planes are keyed by channel id: 0 to 2 are the colours and -1 is alpha. Once alpha is added,
    // pixel 0 stores red as 255 × 128 / 255 = 128.
    PSDReader::Planes planes{{0, {255, 10}}, {1, {0, 20}}, {2, {0, 30}}};
    QImage opaque = PSDReader::makeImage(planes, 2, 1, false, srgb, std::nullopt, 0, {0, 0, 2, 1});
    EXPECT_EQ(pixel(opaque, 1, 0), qRgba(10, 20, 30, 255));
    planes[-1] = {128, 255};
    QImage half = PSDReader::makeImage(planes, 2, 1, false, srgb, std::nullopt, 0, {0, 0, 2, 1});
    EXPECT_EQ(pixel(half, 0, 0), qRgba(128, 0, 0, 128));
    // A grey document's plane 0 gives all three colours.
    QImage grey = PSDReader::makeImage({{0, {77}}}, 1, 1, true, srgb, std::nullopt, 0, {0, 0, 1, 1});
    EXPECT_EQ(pixel(grey, 0, 0), qRgba(77, 77, 77, 255));
}

TEST(PSDChannel, UserMaskCoversTheLeftHalf) {
    const QColorSpace srgb(QColorSpace::SRgb);
    // A 4 × 1 layer at x = 10 whose mask covers only x = 10 and 11.
    PSDReader::Planes planes{{0, {200, 200, 200, 200}}, {-1, {255, 255, 100, 100}}, {-2, {255, 255}}};
    const PSDRect rect{10, 0, 4, 1};
    const PSDRect mask{10, 0, 2, 1};
    // Plane -2 holds the mask's own two samples, placed by the mask's rectangle and not the
    // layer's. Pixels 2 and 3 lie outside it and take the default: 0 hides them, while 255 leaves
    // their own alpha of 100.
    QImage hidden = PSDReader::makeImage(planes, 4, 1, true, srgb, mask, 0, rect);
    EXPECT_EQ(qAlpha(pixel(hidden, 1, 0)), 255);
    EXPECT_EQ(qAlpha(pixel(hidden, 2, 0)), 0);
    QImage kept = PSDReader::makeImage(planes, 4, 1, true, srgb, mask, 255, rect);
    EXPECT_EQ(qAlpha(pixel(kept, 3, 0)), 100);
}

} // namespace
} // namespace tamber
