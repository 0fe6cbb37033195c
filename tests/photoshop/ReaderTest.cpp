/*
 * Feeds byte arrays built in memory to the Photoshop reader and checks what comes out. The first
 * tests drive the low-level cursor directly, on bounds, lengths and text. The later ones build a
 * whole document from DocumentFields, change one thing in it and pass it to PSDReader, comparing
 * either the picture and layers or the exact sentence of the PSDError. No test needs a Photoshop
 * file on disk.
 */
#include <QColorSpace>

#include <gtest/gtest.h>

#include "PSDBytes.h"
#include "photoshop/PSDReader.h"
#include "photoshop/Reader.h"

namespace tamber {
namespace {

using test::DocumentFields;
using test::PSDBytes;

// Shared by the cases where bytes run out and by those where a size is out of range: a width of 0
// gets the same sentence as a cut file.
const std::string damaged = "The Photoshop file is damaged or ends too early.";

// An empty result means the document was read without complaint. Only PSDError is caught, so
// another kind of exception ends the test as a failure instead of passing for a refusal.
std::string failure(const std::vector<std::uint8_t>& bytes, const PSDReader::Limits& limits = {}) {
    try {
        PSDReader::read(bytes, limits);
        return "";
    } catch (const PSDError& error) {
        return error.sentence();
    }
}

// Starting at position 2 leaves three bytes, one too few for a 32-bit read. The position must
// still be 2 afterwards, which the last read proves: it gets bytes 3 and 4 in big-endian order.
TEST(PSDCursor, AReadPastTheEndFailsAndMovesNothing) {
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
    Reader r(bytes, 2);
    EXPECT_THROW(r.i32(), PSDError);
    EXPECT_EQ(r.pos(), 2);
    EXPECT_THROW(r.skip(-1), PSDError);
    EXPECT_EQ(r.pos(), 2);
    EXPECT_EQ(r.u16(), 0x0304);
}

// Both arrays are 16 bytes long: an 8-byte length and 8 bytes after it. A length of 17 is refused
// and 16 is accepted, so the bound here is the size of the whole file, not the 8 bytes that
// remain.
TEST(PSDCursor, ALengthBeyondTheFileFailsEvenWhenItWouldBeSkipped) {
    const auto bytes = PSDBytes().u64(17).u64(0).bytes;
    Reader big(bytes);
    EXPECT_THROW(big.length(true), PSDError);
    const auto exact = PSDBytes().u64(16).u64(0).bytes;
    Reader fits(exact);
    EXPECT_EQ(fits.length(true), 16);
}

TEST(PSDCursor, UnicodeLosesItsNulsAndAHugeCountFails) {
    const auto bytes = PSDBytes().u32(4).u16('H').u16('i').u16(0).u16(0).bytes;
    Reader r(bytes);
    EXPECT_EQ(r.unicode(), "Hi");
    // A count of 0xFFFFFFFF units is almost 8 GiB of text, and doubling it overflows 32 bits. It
    // must be refused, not wrapped to a small size or allocated.
    const auto hugeBytes = PSDBytes().u32(0xFFFFFFFF).u16('H').bytes;
    Reader huge(hugeBytes);
    EXPECT_THROW(huge.unicode(), PSDError);
}

// An empty sentence marks a header the reader accepts.
struct HeaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string sentence;
};

std::vector<std::uint8_t> withHeader(unsigned depth, unsigned mode, std::uint32_t width = 2) {
    DocumentFields fields;
    fields.depth = depth;
    fields.mode = mode;
    fields.width = width;
    return test::document(fields);
}

std::string unsupported(const std::string& what) {
    return "This Photoshop file uses " + what + ", which Tamber cannot read. Save it as 8-bit RGB and import it again.";
}

// The order of the checks shows in the sentences. Three bytes are too few for a signature, so they
// count as damage, not as a foreign file. The bitmap case is wrong in both depth and mode, and the
// depth is named. Widths run from 1 to 300,000, so 0 and 300,001 fall just outside.
TEST(PSDReader, HeaderSentences) {
    std::vector<std::uint8_t> wrongSignature = withHeader(8, 3);
    wrongSignature[3] = 'X';
    std::vector<std::uint8_t> cutHeader = withHeader(8, 3);
    cutHeader.resize(20);
    const std::vector<HeaderCase> cases{
        {"three bytes", {'8', 'B', 'P'}, damaged},
        {"signature", wrongSignature, "This is not a Photoshop file."},
        {"header cut short", cutHeader, damaged},
        {"64-bit", withHeader(64, 3), unsupported("64-bit colour")},
        {"32-bit", withHeader(32, 3), ""},
        {"16-bit CMYK", withHeader(16, 4), ""},
        {"Lab", withHeader(8, 9), unsupported("Lab colour")},
        {"duotone", withHeader(8, 8), unsupported("duotone colour")},
        {"multichannel", withHeader(8, 7), unsupported("multichannel colour")},
        {"mode 5", withHeader(8, 5), unsupported("this colour mode")},
        {"indexed", withHeader(8, 2), ""},
        {"bitmap: depth before mode", withHeader(1, 0), unsupported("1-bit colour")},
        {"width 0", withHeader(8, 3, 0), damaged},
        {"width 300,001", withHeader(8, 3, 300'001), damaged},
        {"8-bit RGB", withHeader(8, 3), ""},
        {"16-bit grey", withHeader(16, 1), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(c.bytes), c.sentence) << c.name;
}

TEST(PSDReader, AVersionOf3IsReadAsPSD) {
    DocumentFields fields;
    fields.version = 3;
    fields.layers = std::vector<test::LayerFields>{test::layerAt(0, 0, 1, 1, {{0, test::rawChannel({9})}})};
    auto document = PSDReader::read(test::document(fields));
    ASSERT_EQ(document.layers.size(), 1u);
}

TEST(PSDReader, GlobalAngleAndColourProfile) {
    DocumentFields fields;
    // Without resource 1037 the angle is 120. The -30 below shows that the stored value is signed.
    EXPECT_EQ(PSDReader::read(test::document(fields)).globalAngle, 120);
    fields.resources = test::resource(1037, PSDBytes().i32(-30).bytes);
    EXPECT_EQ(PSDReader::read(test::document(fields)).globalAngle, -30);
    // A profile that is no RGB profile (or no profile at all) leaves sRGB.
    fields.resources.add(test::resource(1039, std::vector<std::uint8_t>(40, 7)));
    EXPECT_EQ(PSDReader::read(test::document(fields)).composite.colorSpace(), QColorSpace(QColorSpace::SRgb));
}

TEST(PSDReader, AResourceValueCutShortIsDamaged) {
    DocumentFields fields;
    fields.resources = PSDBytes().text("8BIM").u16(1037).u16(0).u32(4).u16(0);
    auto bytes = test::document(fields);
    // The cut falls inside the value: 26 header bytes, 4 for the colour mode length, 4 for the
    // resource length, 12 of the block up to its size field, then 2 of the 4 bytes it declares.
    bytes.resize(26 + 4 + 4 + 12 + 2);
    EXPECT_EQ(failure(bytes), damaged);
}

TEST(PSDReader, ALayerSectionOfLength0GivesNoLayersButTheComposite) {
    DocumentFields fields;
    fields.composite = test::flatComposite(fields, {255, 0, 0});
    auto document = PSDReader::read(test::document(fields));
    EXPECT_TRUE(document.layers.empty());
    ASSERT_FALSE(document.composite.isNull());
    EXPECT_EQ(document.composite.size(), QSize(2, 2));
    EXPECT_EQ(document.composite.pixelColor(1, 1), QColor(255, 0, 0));
}

TEST(PSDReader, TheMergedPictureAloneSkipsTheLayers) {
    DocumentFields fields;
    fields.composite = test::flatComposite(fields, {10, 20, 30});
    fields.layers = std::vector<test::LayerFields>{test::layerAt(0, 0, 1, 1, {{0, test::rawChannel({9})}})};
    const auto bytes = test::document(fields);
    // The merged picture must equal the composite of a full read, so both ways have to decode the
    // composite alike. Two bytes of input still raise PSDError.
    const QImage merged = PSDReader::mergedPicture(bytes);
    ASSERT_FALSE(merged.isNull());
    EXPECT_EQ(merged, PSDReader::read(bytes).composite);
    EXPECT_EQ(merged.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_THROW(PSDReader::mergedPicture(std::vector<std::uint8_t>{'8', 'B'}), PSDError);
}

TEST(PSDReader, CompositeWithAlphaIsPremultiplied) {
    DocumentFields fields;
    fields.channels = 4;
    fields.composite = test::flatComposite(fields, {255, 255, 255}, 128);
    auto composite = PSDReader::read(test::document(fields)).composite;
    ASSERT_EQ(composite.format(), QImage::Format_RGBA8888_Premultiplied);
    // White at alpha 128 is stored as 255 × 128 / 255 = 128, so the red byte equals the alpha
    // byte.
    EXPECT_EQ(composite.constScanLine(0)[0], 128);
    EXPECT_EQ(composite.constScanLine(0)[3], 128);
}

TEST(PSDReader, PackBitsCompositeOf16BitGrey) {
    DocumentFields fields;
    fields.channels = 1;
    fields.mode = 1;
    fields.depth = 16;
    fields.width = 3;
    fields.height = 1;
    // One row: a run of three samples 0x4000 as six bytes: 40 00 40 00 40 00 (a literal of 6).
    fields.composite = PSDBytes().u16(1).u16(7).u8(5).add({0x40, 0, 0x40, 0, 0x40, 0});
    auto composite = PSDReader::read(test::document(fields)).composite;
    ASSERT_FALSE(composite.isNull());
    // The row takes 7 bytes, one control byte and six of data, and control 5 copies 5 + 1 bytes.
    // The sample 0x4000 becomes 0x40 in 8 bits.
    EXPECT_EQ(composite.pixelColor(2, 0), QColor(0x40, 0x40, 0x40));
}

} // namespace
} // namespace tamber
