// A document written by ImageMagick, imported, and its PNGs judged by pngcheck, identify and
// ImageMagick's own decoding of the document.
#include "photoshop/PSDReader.h"
#include "psdimport/PSDImport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// All four are asked for up front: the test is skipped when one is missing, instead of failing
// halfway on a tool that would not run.
bool haveReaders() {
    return test::haveTool("convert") && test::haveTool("compare") && test::haveTool("identify") &&
           test::haveTool("pngcheck");
}

// A full-size gradient at the bottom, a half-transparent box and a soft disc; image 0 is their
// flattening, which ImageMagick writes as the merged picture.
fs::path layered(const fs::path& dir) {
    const fs::path file = dir / "layers.psd";
    // The flattened copy is made last, from all three pictures, and then moved to the front. The
    // document's images are therefore 0 for the merged picture and 1 to 3 for the layers from the
    // bottom up.
    auto result = test::run({"convert", "(", "-size", "64x48", "gradient:blue-yellow", "-set", "label", "Back",
                             ")", "(", "-size", "20x12", "xc:rgba(255,0,0,0.5)", "-set", "label", "Half", "-repage",
                             "+10+8", ")", "(", "-size", "16x16", "radial-gradient:white-none", "-set", "label",
                             "Glow", "-repage", "+40+20", ")", "(", "-clone", "0--1", "-background", "none",
                             "-flatten", ")", "-insert", "0", "-depth", "8", file.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    return file;
}

// How many pixels of our PNG differ from ImageMagick's decoding of image k of the document.
long differingPixels(const fs::path& dir, const fs::path& document, int k, const fs::path& png) {
    const fs::path theirs = dir / ("theirs-" + std::to_string(k) + ".png");
    // Dropping the page offset leaves the bare layer, which is what our PNG holds, and PNG32 keeps
    // the alpha channel in the file even where the picture is opaque.
    auto converted = test::run({"convert", document.string() + "[" + std::to_string(k) + "]", "+repage", "-depth", "8",
                                "PNG32:" + theirs.string()});
    EXPECT_EQ(converted.status, 0) << converted.err;
    auto result = test::run({"compare", "-metric", "AE", "-fuzz", "1%", png.string(), theirs.string(), "null:"});
    // compare ends with 1 when the pictures differ and with 2 on an error, so 1 is a proper answer
    // here. The count itself is printed on the error stream.
    EXPECT_LE(result.status, 1) << result.err;
    std::istringstream in(result.err);
    // Stays -1 if compare printed nothing, which the caller's expected 0 does not match.
    double count = -1;
    in >> count;
    return long(count);
}

std::string pictureSize(const fs::path& png) {
    return test::run({"identify", "-format", "%wx%h", png.string()}).out;
}

TEST(PSDImportFixture, BackgroundAndTwoLayersAsPNGsImageMagickAgreesWith) {
    if (!haveReaders()) GTEST_SKIP() << "ImageMagick or pngcheck is not installed";
    TempDir dir;
    const fs::path document = layered(dir.path());
    const fs::path assets = dir / "Project" / "Assets";
    // Design units per pixel are 720 / 64 = 11.25 across and 576 / 48 = 12 down; the two scales
    // differ, so shapes may be stretched.
    const PhotoshopFile file = PSDImport::file(PSDReader::read(document), document, Size{720, 576}, assets);

    EXPECT_EQ(file.name, "layers");
    EXPECT_EQ(file.path, document.string());
    EXPECT_EQ(file.width, 64);
    EXPECT_EQ(file.height, 48);
    ASSERT_EQ(file.layers.size(), 3u);
    const PhotoshopLayer& back = file.layers[0];
    EXPECT_TRUE(back.isBackground);
    EXPECT_EQ(back.name, "Back");
    EXPECT_EQ(back.frame, (Rect{0, 0, 720, 576}));
    EXPECT_EQ(back.opacity, 1);
    EXPECT_FALSE(file.layers[1].isBackground);
    EXPECT_EQ(file.layers[1].name, "Half");
    // That is 112.5, 96, 225, 144 in design units.
    EXPECT_EQ(file.layers[1].frame, (Rect{10 * 11.25, 8 * 12.0, 20 * 11.25, 12 * 12.0}));
    EXPECT_EQ(file.layers[2].name, "Glow");

    ASSERT_TRUE(file.preview);
    // The preview goes first and the layers follow bottom-up, the same order as the document's
    // images, so one index serves both sides in the last loop.
    std::vector<fs::path> pngs{*file.preview};
    for (const PhotoshopLayer& layer : file.layers) {
        ASSERT_TRUE(layer.kind.imagePath()) << layer.name;
        pngs.push_back(*layer.kind.imagePath());
    }
    for (const fs::path& png : pngs) {
        EXPECT_EQ(png.parent_path(), assets);
        auto check = test::run({"pngcheck", png.string()});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
    // The PNGs keep the document's own pixels: layers are neither scaled to design units nor
    // padded to the page.
    EXPECT_EQ(pictureSize(pngs[0]), "64x48");
    EXPECT_EQ(pictureSize(pngs[1]), "64x48");
    EXPECT_EQ(pictureSize(pngs[2]), "20x12");
    EXPECT_EQ(pictureSize(pngs[3]), "16x16");
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(differingPixels(dir.path(), document, k, pngs[size_t(k)]), 0) << "image " << k;
}

} // namespace
} // namespace tamber
