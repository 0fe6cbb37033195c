// Documents written by ImageMagick, read by us and judged by psd-tools (structure) and by
// ImageMagick's own decoding (pixels).
#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "photoshop/PSDReader.h"
#include "support/TestSupport.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

bool haveReaders() { return test::haveTool("convert") && test::haveTool("compare"); }

// Trying the import itself shows whether the module works for this interpreter, which the presence
// of python3 alone would not.
bool havePsdTools() {
    return fs::exists("/usr/bin/python3") && test::run({"/usr/bin/python3", "-c", "import psd_tools"}).status == 0;
}

// Three layers named by label (a full-size gradient, a half-transparent box, a soft disc) over
// image 0, their flattening: ImageMagick writes image 0 as the merged picture.
std::vector<std::string> layeredArgs() {
    // The offsets given to -repage place the two small layers on the 64x48 canvas, so the reader
    // has to get layer bounds right as well as pixels. The last group clones the three layers,
    // flattens them and is moved to the front by -insert 0.
    return {"(", "-size", "64x48", "gradient:blue-yellow", "-set", "label", "Back", ")",
            "(", "-size", "20x12", "xc:rgba(255,0,0,0.5)", "-set", "label", "Half", "-repage", "+10+8", ")",
            "(", "-size", "16x16", "radial-gradient:white-none", "-set", "label", "Glow", "-repage", "+40+20", ")",
            "(", "-clone", "0--1", "-background", "none", "-flatten", ")", "-insert", "0"};
}

// Options follow the layers and come before the output name, so they act on the whole image list.
// A prefix such as "PSB:" sets the format regardless of the file's extension. A failed run is
// recorded here, but the path is still returned.
fs::path makeFixture(const fs::path& dir, const std::string& name, const std::vector<std::string>& options,
                     const std::string& prefix = "") {
    std::vector<std::string> argv{"convert"};
    for (const auto& a : layeredArgs()) argv.push_back(a);
    for (const auto& o : options) argv.push_back(o);
    const fs::path file = dir / name;
    argv.push_back(prefix + file.string());
    auto result = test::run(argv);
    EXPECT_EQ(result.status, 0) << result.err;
    return file;
}

// Absolute-error pixel count between our picture and ImageMagick's decoding of image k.
long differingPixels(const fs::path& dir, const fs::path& file, int k, const QImage& ours) {
    const fs::path mine = dir / ("ours-" + std::to_string(k) + ".png");
    const fs::path theirs = dir / ("theirs-" + std::to_string(k) + ".png");
    // Non-premultiplied 8-bit RGBA matches the PNG32 output asked of ImageMagick below, so the two
    // files differ in content and not in layout.
    QImage straight = ours.convertToFormat(QImage::Format_RGBA8888);
    // Clearing the colour space changes the tag and leaves the pixel values alone, so the saved
    // PNG carries no profile that could shift the comparison.
    straight.setColorSpace(QColorSpace());
    EXPECT_TRUE(straight.save(QString::fromStdString(mine.string()), "png"));
    // The index in brackets picks one image of the file, and +repage drops its canvas offset so
    // that it has just the layer's own size, like our picture.
    auto converted = test::run({"convert", file.string() + "[" + std::to_string(k) + "]", "+repage", "-depth", "8",
                                "PNG32:" + theirs.string()});
    EXPECT_EQ(converted.status, 0) << converted.err;
    auto result = test::run({"compare", "-metric", "AE", "-fuzz", "1%", mine.string(), theirs.string(), "null:"});
    // compare prints its metric on the error stream. Reading a double also accepts a count in
    // exponent form, such as 1.5e+06, which a long would cut to 1. If nothing was printed, the
    // count stays -1 and cannot pass for the expected 0.
    std::istringstream in(result.err);
    double count = -1;
    in >> count;
    // Exit status 1 means that the pictures differ, which the count reports; anything higher is a
    // failure of the tool itself.
    EXPECT_LE(result.status, 1) << result.err;
    return long(count);
}

// The depth is what the reader must report; the options and prefix decide how the file is written.
struct Fixture {
    const char* name;
    std::vector<std::string> options;
    std::string prefix;
    int depth;
};

class PSDFixtures : public testing::TestWithParam<Fixture> {};

TEST_P(PSDFixtures, ReadAsPsdToolsAndImageMagickSeeThem) {
    if (!haveReaders()) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    const Fixture& f = GetParam();
    const fs::path file = makeFixture(dir.path(), f.name, f.options, f.prefix);
    PSDDocument document;
    ASSERT_NO_THROW(document = PSDReader::read(file));
    EXPECT_EQ(document.depth, f.depth);
    ASSERT_EQ(document.layers.size(), 3u);
    ASSERT_FALSE(document.composite.isNull());
    EXPECT_EQ(differingPixels(dir.path(), file, 0, document.composite), 0) << "composite";
    // Image 0 in the file is the merged picture, so our layer k is ImageMagick's image k + 1.
    for (int k = 0; k < 3; ++k) {
        ASSERT_FALSE(document.layers[k].image.isNull()) << "layer " << k;
        EXPECT_EQ(differingPixels(dir.path(), file, k + 1, document.layers[k].image), 0) << "layer " << k;
    }
    // The pixel checks have already run by now, so without psd-tools just the structural
    // comparison is left out.
    if (!havePsdTools()) GTEST_SKIP() << "psd-tools is not installed";
    auto facts = test::run({"/usr/bin/python3", (test::sourceDir() / "tests/photoshop/psd_facts.py").string(), file.string()});
    ASSERT_EQ(facts.status, 0) << facts.err;
    std::ostringstream ours;
    // The text must match the script's output byte for byte, including spaces and line ends. The
    // edges are written as left, top, right and bottom, so a layer at x 10 with width 20 gives 10
    // and 30.
    ours << "document " << document.width << ' ' << document.height << ' ' << document.depth << ' ' << document.mode
         << ' ' << document.layers.size() << '\n';
    for (const PSDLayer& layer : document.layers)
        ours << "layer " << layer.rect.x << ' ' << layer.rect.y << ' ' << layer.rect.x + layer.rect.width << ' '
             << layer.rect.y + layer.rect.height << ' ' << layer.name << '\n';
    EXPECT_EQ(ours.str(), facts.out);
}

INSTANTIATE_TEST_SUITE_P(ImageMagick, PSDFixtures,
                         testing::Values(Fixture{"plain.psd", {"-depth", "8"}, "", 8},
                                         Fixture{"rle.psd", {"-depth", "8", "-compress", "RLE"}, "", 8},
                                         Fixture{"zip.psd", {"-depth", "8", "-compress", "Zip"}, "", 8},
                                         Fixture{"deep.psd", {"-depth", "16"}, "", 16},
                                         Fixture{"large.psb", {"-depth", "8"}, "PSB:", 8}),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             // GoogleTest allows letters, digits and underscores in parameter
                             // names, so the extension is cut off: "plain.psd" runs as "plain".
                             std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

// A document carrying an ICC profile in image resource 1039.
fs::path profiled(const fs::path& dir, const fs::path& profile) {
    // Naming the file after the profile keeps the two documents in one directory from overwriting
    // each other.
    const fs::path file = dir / (profile.stem().string() + ".psd");
    // Two red images are written: the first becomes the merged picture and the second the single
    // layer.
    auto result = test::run({"convert", "-size", "8x8", "xc:red", "-profile", profile.string(), "(", "-size", "8x8",
                             "xc:red", "-set", "label", "L", ")", "-depth", "8", file.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    return file;
}

TEST(PSDColourProfile, AnRGBProfileIsThePicturesColourSpaceAndAGreyOneLeavesSRGB) {
    const fs::path adobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    const fs::path gray = "/usr/share/color/icc/Gray.icc";
    if (!haveReaders() || !fs::exists(adobe) || !fs::exists(gray)) GTEST_SKIP() << "ImageMagick or the profiles are missing";
    TempDir dir;
    const std::string bytes = test::readFile(adobe);
    const QColorSpace adobeSpace = QColorSpace::fromIccProfile(QByteArray(bytes.data(), qsizetype(bytes.size())));
    // An invalid space would make the comparisons below meaningless, so the test stops first.
    ASSERT_TRUE(adobeSpace.isValid());
    auto wide = PSDReader::read(profiled(dir.path(), adobe));
    EXPECT_EQ(wide.composite.colorSpace(), adobeSpace);
    ASSERT_EQ(wide.layers.size(), 1u);
    EXPECT_EQ(wide.layers[0].image.colorSpace(), adobeSpace);
    auto grey = PSDReader::read(profiled(dir.path(), gray));
    // A grey profile cannot describe RGB pixels, so both the composite and the layer must come out
    // as sRGB.
    EXPECT_EQ(grey.composite.colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(grey.layers[0].image.colorSpace(), QColorSpace(QColorSpace::SRgb));
}

// The bytes pass through uint8_t because char may be signed: 0xFF would otherwise widen to
// 0xFFFFFFFF and spoil the higher bytes. The caller must make sure that four bytes are there.
std::uint32_t be32(const std::string& bytes, std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

std::string be32Text(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The same file with its layer information moved into an "Lr16" block, as Photoshop writes
// 16-bit documents: an empty layer-info section, an empty global mask, then the block.
std::string movedToLr16(const std::string& file) {
    // The fixed header is 26 bytes. The colour mode data and the image resources follow, each
    // behind a 4-byte length, and are skipped so that the layer section starts at this offset.
    std::size_t at = 26;
    at += 4 + be32(file, at);
    at += 4 + be32(file, at);
    const std::size_t sectionLength = be32(file, at);
    const std::size_t sectionEnd = at + 4 + sectionLength;
    // The layer-info length is nested directly inside the section, so the records start 8 bytes
    // in. Both lengths are read as 4 bytes, which holds for PSD but not for PSB.
    const std::size_t infoLength = be32(file, at + 4);
    const std::string info = file.substr(at + 8, infoLength);
    // For 1,000 bytes of layer information the new section has 4 + 4 + 8 + 4 + 1,000 = 1,020
    // bytes, and that is the length written in front of it. Whatever followed the layer
    // information in the old section is left out.
    const std::string section = be32Text(0) + be32Text(0) + "8BIMLr16" + be32Text(std::uint32_t(info.size())) + info;
    return file.substr(0, at) + be32Text(std::uint32_t(section.size())) + section + file.substr(sectionEnd);
}

TEST(PSDFixturesLr16, SixteenBitLayersMovedIntoLr16ReadTheSame) {
    if (!haveReaders()) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    const fs::path file = makeFixture(dir.path(), "deep.psd", {"-depth", "16"});
    const auto original = PSDReader::read(file);
    std::string moved = movedToLr16(test::readFile(file));
    // The span points into the string without copying it, so the string must outlive the read, and
    // the byte changed further down is seen by the next call.
    auto asBytes = [](const std::string& text) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    const auto fromLr16 = PSDReader::read(asBytes(moved));
    ASSERT_EQ(fromLr16.layers.size(), original.layers.size());
    for (std::size_t i = 0; i < original.layers.size(); ++i) {
        EXPECT_EQ(fromLr16.layers[i].name, original.layers[i].name);
        EXPECT_EQ(fromLr16.layers[i].rect, original.layers[i].rect);
        EXPECT_EQ(fromLr16.layers[i].image, original.layers[i].image);
    }
    // The first record's blend signature damaged: no layers, no error, the composite still there.
    const std::size_t blend = moved.find("8BIM", moved.find("Lr16") + 8);
    ASSERT_NE(blend, std::string::npos);
    moved[blend] = 'X';
    PSDDocument damaged;
    ASSERT_NO_THROW(damaged = PSDReader::read(asBytes(moved)));
    EXPECT_TRUE(damaged.layers.empty());
    EXPECT_FALSE(damaged.composite.isNull());
}

} // namespace
} // namespace tamber
