/*
 * Checks how still pictures are decoded, scaled and turned, and how decoded ones are kept. Most
 * tests write a picture into a temporary folder, read it back through MediaProbe::image or an
 * ImageCache, and look at its size and a few pixels; halves draws one whose sides can be told
 * apart. The cache tests cover both its keys, which follow the file's stamp and the size asked
 * for, and its limits on count and cost. Tests that need ImageMagick or an HEVC encoder skip
 * themselves when there is none.
 */
#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "media/FileStamp.h"
#include "media/ImageCache.h"
#include "media/MediaProbe.h"
#include "media/PictureFile.h"
#include "support/TestSupport.h"

#ifdef TAMBER_HAVE_HEIF
#include <libheif/heif.h>
#endif

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A picture whose left half is red and right half blue, so orientation can be told.
QImage halves(int width, int height) {
    // A new QImage holds undefined pixels, so the two rectangles must cover all of it.
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    // The right part takes the odd column: a width of 5 gives 2 red and 3 blue ones.
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return picture;
}

fs::path writePicture(const fs::path& path, const QImage& picture, const char* format,
                      QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone) {
    QImageWriter writer(QString::fromStdString(path.string()), format);
    // Must come before write. For JPEG the turn is stored as an orientation tag while the pixels
    // stay as drawn, so the reader has to apply it.
    writer.setTransformation(transformation);
    EXPECT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
    return path;
}

TEST(PictureFile, LongerSideIsLimitedAndTheFormIsPremultipliedSRGB) {
    TempDir dir;
    auto file = writePicture(dir / "wide.png", halves(400, 100), "png");
    QImage picture = MediaProbe::image(file, 200);
    ASSERT_FALSE(picture.isNull());
    // The limit holds for the longer side: 400 by 100 becomes 200 by 50.
    EXPECT_EQ(picture.size(), QSize(200, 50));
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(picture.colorSpace(), QColorSpace(QColorSpace::SRgb));
}

TEST(PictureFile, SmallPicturesAreNotEnlarged) {
    TempDir dir;
    auto file = writePicture(dir / "small.png", halves(40, 30), "png");
    EXPECT_EQ(MediaProbe::image(file, 4096).size(), QSize(40, 30));
}

TEST(PictureFile, OrientationOfTheFileIsApplied) {
    TempDir dir;
    auto file = writePicture(dir / "turned.jpg", halves(80, 40), "jpeg", QImageIOHandler::TransformationRotate90);
    QImage picture = MediaProbe::image(file, 1000);
    // The limit of 1000 is above both sides, so only the turn changes the size.
    ASSERT_EQ(picture.size(), QSize(40, 80));
    // Turned a quarter clockwise: the red left half is now on top.
    EXPECT_GT(qRed(picture.pixel(20, 10)), 200);
    // Both samples lie well away from the colour edge at row 40, and the bound is 200 instead of
    // 255 because JPEG is lossy.
    EXPECT_GT(qBlue(picture.pixel(20, 70)), 200);
}

TEST(PictureFile, UnreadableFilesGiveNothing) {
    TempDir dir;
    test::writeFile(dir / "broken.png", "not a picture");
    EXPECT_TRUE(MediaProbe::image(dir / "broken.png", 100).isNull());
    EXPECT_TRUE(MediaProbe::image(dir / "missing.png", 100).isNull());
    // A pipe once kept the decoder waiting for a writer for ever; a device never ends.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    // The decoder is called directly, so the refusal is shown to be its own and not that of
    // MediaProbe::image.
    EXPECT_TRUE(decodePictureFile(dir / "pipe.png", 100).isNull());
    EXPECT_TRUE(decodePictureFile("/dev/zero", 100).isNull());
}

TEST(PictureFile, PhotoshopDocumentsDecodeThroughTheirMergedPicture) {
    if (!test::haveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    const fs::path png = writePicture(dir / "halves.png", halves(128, 64), "png");
    // Image 0 of an ImageMagick document is the merged picture; the layer above it is a plain copy.
    auto made = test::run({"convert", png.string(), "(", png.string(), "-set", "label", "Copy", ")", "-depth", "8",
                           (dir / "Halves.PSD").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    // The extension is in capitals here, so it must be matched without regard to case.
    QImage picture = MediaProbe::image(dir / "Halves.PSD", 64);
    ASSERT_EQ(picture.size(), QSize(64, 32));
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    // After scaling, the colour edge is at column 32; columns 8 and 56 are the middle regions of
    // the two halves.
    EXPECT_GT(qRed(picture.pixel(8, 16)), 200);
    EXPECT_GT(qBlue(picture.pixel(56, 16)), 200);
    // The right signature with nothing after it: the file looks like a Photoshop document at first
    // and must still fail without a picture.
    test::writeFile(dir / "broken.psd", "8BPS");
    EXPECT_TRUE(MediaProbe::image(dir / "broken.psd", 64).isNull());
}

#ifdef TAMBER_HAVE_HEIF
// Writes a HEIC file through libheif's own encoder; false when it has none for HEVC.
bool writeHeic(const fs::path& path, const QImage& source) {
    heif_encoder* encoder = nullptr;
    heif_context* context = heif_context_alloc();
    // Asked for before anything else is made, so on failure the context is all there is to free.
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return false;
    }
    // Three bytes a pixel, the same layout as the interleaved RGB plane the rows are copied into.
    QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copied row by row because each side may pad its rows: QImage aligns them to 4 bytes, and
    // libheif reports its own stride. One large copy would slant the picture.
    for (int y = 0; y < rgb.height(); ++y) memcpy(plane + y * stride, rgb.constScanLine(y), rgb.width() * 3);
    // The file is written only if encoding succeeded; the releases below run either way.
    bool ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
              heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

TEST(PictureFile, HeicPicturesDecodeThroughLibheif) {
    TempDir dir;
    if (!writeHeic(dir / "photo.heic", halves(128, 64))) GTEST_SKIP() << "libheif has no HEVC encoder";
    QImage picture = MediaProbe::image(dir / "photo.heic", 64);
    ASSERT_EQ(picture.size(), QSize(64, 32));
    // HEVC is lossy too, hence a bound well below 255.
    EXPECT_GT(qRed(picture.pixel(8, 16)), 180);
    EXPECT_GT(qBlue(picture.pixel(56, 16)), 180);
}
#endif

TEST(ImageCache, SameFileAndSizeDecodesOnceAnotherSizeAgain) {
    TempDir dir;
    auto file = writePicture(dir / "p.png", halves(300, 200), "png");
    // A cache of its own, not the shared one, so that count starts at 0.
    ImageCache cache;
    QImage first = cache.image(file, 100);
    QImage second = cache.image(file, 100);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), second.cacheKey());  // the very same decoded picture
    QImage larger = cache.image(file, 150);
    // Copies of one QImage share a cacheKey, and a separate decode gets a new one, so the keys
    // show whether the file was decoded again.
    EXPECT_NE(larger.cacheKey(), first.cacheKey());
    EXPECT_EQ(larger.size(), QSize(150, 100));
    EXPECT_EQ(cache.count(), 2u);
    // The key is the file's stamp, a hash sign and the size limit asked for, not the size that
    // came out.
    EXPECT_FALSE(cache.find(*EncodeCache::fileStamp(file) + "#100").isNull());
}

// A picture edited while the editor runs is decoded afresh, not served from before the edit.
TEST(ImageCache, EditedPictureIsDecodedAgain) {
    TempDir dir;
    auto file = writePicture(dir / "p.png", halves(300, 200), "png");
    ImageCache cache;
    const QImage before = cache.image(file, 100);
    ASSERT_FALSE(before.isNull());
    // The new picture is square, so a kept one, 100 wide but less high, would be noticed.
    writePicture(file, halves(200, 200), "png");
    // The time is pushed on by 5 seconds so that the stamp changes even when both writes fall
    // within one clock tick.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    const QImage after = cache.image(file, 100);
    EXPECT_EQ(after.size(), QSize(100, 100));
}

// A picture whose folder name is Latin-1, not valid UTF-8, still decodes.
TEST(PictureFile, FolderNameThatIsNotUtf8) {
    TempDir dir;
    // The escape ends before the letter o, which is no hexadecimal digit, so the name holds the
    // single byte E9.
    const fs::path folder = dir / "Vid\xe9os";
    fs::create_directories(folder);
    QImage picture = halves(64, 32);
    // Encoded in memory and written with writeFile, because a QString made from this path would
    // replace the byte E9 and name another folder.
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "png"));
    test::writeFile(folder / "p.png", png.toStdString());
    EXPECT_EQ(MediaProbe::image(folder / "p.png", 100).size(), QSize(64, 32));
}

TEST(ImageCache, FailedDecodesAreNotRemembered) {
    TempDir dir;
    ImageCache cache;
    EXPECT_TRUE(cache.image(dir / "later.png", 100).isNull());
    EXPECT_EQ(cache.count(), 0u);
    // The file appears only after the first attempt; a remembered failure would still hide it.
    writePicture(dir / "later.png", halves(10, 10), "png");
    EXPECT_FALSE(cache.image(dir / "later.png", 100).isNull());
}

TEST(ImageCache, CountLimitEvictsTheLeastRecentlyUsed) {
    // The cost limit is far out of reach, so only the count of 3 can push anything out.
    ImageCache cache(3, 1 << 30);
    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (const char* key : {"a", "b", "c"}) cache.insert(key, picture, ImageCache::cost(picture));
    cache.find("a");  // now the most recently used
    cache.insert("d", picture, ImageCache::cost(picture));
    EXPECT_FALSE(cache.find("a").isNull());
    // Inserted second, but the oldest by use once a has been looked up.
    EXPECT_TRUE(cache.find("b").isNull());
    EXPECT_EQ(cache.count(), 3u);
}

TEST(ImageCache, CostLimitBoundsThePixelMemory) {
    QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);  // 1,024 bytes
    ASSERT_EQ(ImageCache::cost(picture), 1024u);
    ImageCache cache(400, 3000);
    // Three pictures would cost 3,072, over the limit of 3,000, so the first one goes and 2,048
    // remain.
    for (const char* key : {"a", "b", "c"}) cache.insert(key, picture, ImageCache::cost(picture));
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.totalCost(), 2048u);
    EXPECT_TRUE(cache.find("a").isNull());
    // The cost is taken as the caller gives it: 1,024 for c plus 100 makes 1,124. Adding without
    // taking off the old cost would give 2,148.
    cache.insert("b", picture, 100);  // replacing an entry replaces its cost
    EXPECT_EQ(cache.totalCost(), 1124u);
}

TEST(ImageCache, SharedCacheHasTheApplicationLimits) {
    EXPECT_EQ(ImageCache::defaultCountLimit, 400u);
    // 768 MiB.
    EXPECT_EQ(ImageCache::defaultCostLimit, 805306368u);
    EXPECT_EQ(&ImageCache::shared(), &ImageCache::shared());
}

} // namespace
} // namespace tamber

namespace tamber {
namespace {

// Two-colour pictures as ImageMagick writes them, each a one-pixel checkerboard of black and
// white: scaled down, every pixel is the grey the two make together, never black or white.
TEST(PictureFile, TwoColourPicturesScaleToTheirMixedGrey) {
    if (!test::haveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    struct Form {
        const char* name;
        std::vector<std::string> options;
    };
    // The same pattern stored in different ways: as two plain levels and through a palette. An
    // option ending in a colon is an output format and not an argument.
    const std::vector<Form> forms{
        {"bilevel.png", {"-type", "bilevel"}},
        {"palette8.png", {"-type", "bilevel", "PNG8:"}},
        {"palette1.png", {"-define", "png:color-type=3", "-define", "png:bit-depth=1"}},
    };
    TempDir dir;
    for (const Form& form : forms) {
        std::vector<std::string> argv{"convert", "-size", "64x64", "pattern:gray50"};
        std::string prefix;
        for (const std::string& option : form.options) {
            // The format has to be joined to the file name, as in PNG8: followed by the path, so
            // it is held back until the output is added.
            if (option.back() == ':') prefix = option;
            else argv.push_back(option);
        }
        argv.push_back(prefix + (dir / form.name).string());
        auto made = test::run(argv);
        ASSERT_EQ(made.status, 0) << made.err;
        // 64 divides evenly by 16, four source pixels to one, but not by 23, so uneven scaling is
        // checked as well.
        for (int size : {16, 23}) {
            const QImage picture = MediaProbe::image(dir / form.name, size);
            ASSERT_EQ(picture.size(), QSize(size, size)) << form.name;
            // The outermost rows and columns are left out of the check.
            for (int y = 1; y < size - 1; ++y)
                for (int x = 1; x < size - 1; ++x) {
                    const QColor colour = picture.pixelColor(x, y);
                    // Allows 88 to 168, which rules out black and white but leaves room for uneven
                    // mixing.
                    ASSERT_NEAR(colour.red(), 128, 40) << form.name << " at " << size << ": " << x << "," << y;
                    ASSERT_EQ(colour.red(), colour.blue()) << form.name;
                }
        }
    }
}

} // namespace
} // namespace tamber
