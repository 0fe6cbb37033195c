// Pictures too large to decode whole (more pixels than Qt allocates for one picture) are read
// shrunk instead of coming out as nothing, which would put a black slide on the disc.
#include "media/PictureFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Writes a PNG a row at a time (a whole 20000 × 20000 picture would not fit in a test's memory).
void writePng(const fs::path& file, int width, int height, int colourType, int channels,
              const std::function<void(int y, std::vector<png_byte>& row)>& rowAt) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(out);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng could not write " << file;
    } else {
        png_init_io(png, out);
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colourType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(width) * size_t(channels));
        for (int y = 0; y < height; ++y) {
            rowAt(y, row);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

TEST(HugePicture, AHugePngIsReadShrunk) {
    test::TempDir dir;
    struct Case {
        const char* what;
        int width, height, colourType, channels;
        std::function<void(int, std::vector<png_byte>&)> rowAt;
        QSize shrunk;
        // What the top-left and bottom-right of the shrunk picture show (premultiplied).
        QRgb topLeft, bottomRight;
    } cases[] = {
        {"20000 × 20000 grey, white above black", 20000, 20000, PNG_COLOR_TYPE_GRAY, 1,
         [](int y, std::vector<png_byte>& row) { std::fill(row.begin(), row.end(), y < 10000 ? 255 : 0); },
         QSize(2000, 2000), qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 255)},
        {"9000 × 4500 colour with alpha, red and see-through", 9000, 4500, PNG_COLOR_TYPE_RGB_ALPHA, 4,
         [](int, std::vector<png_byte>& row) {
             for (size_t x = 0; x < row.size() / 4; ++x) {
                 const bool left = x < 4500;
                 row[x * 4] = 255, row[x * 4 + 1] = left ? 0 : 255, row[x * 4 + 2] = left ? 0 : 255;
                 row[x * 4 + 3] = left ? 255 : 0;
             }
         },
         QSize(1800, 900), qRgba(255, 0, 0, 255), qRgba(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "huge.png";
        writePng(file, c.width, c.height, c.colourType, c.channels, c.rowAt);
        const QImage picture = decodePictureFile(file, 2048);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.shrunk);
        EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(picture.pixel(0, 0), c.topLeft);
        EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1), c.bottomRight);
    }
}

} // namespace
} // namespace tamber
