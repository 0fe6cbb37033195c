// Colour modes beyond grey and RGB, deeper channels, claims the file's bytes cannot back, and
// names that are not files.
#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "PSDBytes.h"
#include "photoshop/PSDReader.h"
#include "support/TestSupport.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::DocumentFields;
using test::PSDBytes;

// Compared as a whole sentence, so a refusal for some other reason does not pass as damage.
const std::string damaged = "The Photoshop file is damaged or ends too early.";

std::vector<std::uint8_t> floatSamples(std::initializer_list<float> values) {
    PSDBytes b;
    for (float v : values) {
        // The bit pattern is copied, not the value converted: 1.0f is written as 0x3F800000.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        b.u32(bits);
    }
    return b.bytes;
}

// The table holds three runs of 256 bytes, all reds, then all greens, then all blues, not triples.
// Each run follows a different rule, so mixing up the runs shows: index 200 gives 200, 55 and 1400
// mod 256 = 120.
PSDBytes palette() {
    PSDBytes p;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) p.u8(c == 0 ? i : c == 1 ? 255 - i : (i * 7) % 256);
    return p;
}

struct ModeCase {
    const char* name;
    unsigned mode;
    unsigned depth;
    unsigned channels;
    // Holds the palette for the indexed case and stays empty for the others.
    PSDBytes modeData;
    std::vector<std::uint8_t> planes; // raw composite planes of a 1 × 1 document, one after the other
    QColor expected;                  // straight colour and alpha
};

TEST(PSDColourModes, EachModeAndDepthDecodesToItsColour) {
    // Each stored ink is scaled by the stored black, so 255 with black 128 gives 128. At 16 bits
    // only the high byte matters: 0x0010 becomes 0. Float samples are clamped to 0 to 1 and then
    // scaled: 0.5 gives 128, 2.0 gives 255 and -0.5 gives 0.
    const std::vector<ModeCase> cases{
        // Photoshop stores inks inverted: 255 is none. Cyan 0 % ink, magenta 100 %, yellow 50 %, no black.
        {"CMYK", 4, 8, 4, {}, {255, 0, 128, 255}, QColor(255, 0, 128)},
        {"CMYK with black", 4, 8, 4, {}, {255, 255, 255, 128}, QColor(128, 128, 128)},
        {"CMYK with alpha", 4, 8, 5, {}, {255, 255, 0, 255, 255}, QColor(255, 255, 0)},
        {"16-bit CMYK", 4, 16, 4, {}, {0xFF, 0xFF, 0x00, 0x10, 0xFF, 0xFF, 0xFF, 0xFF}, QColor(255, 0, 255)},
        {"indexed", 2, 8, 1, palette(), {200}, QColor(200, 55, (200 * 7) % 256)},
        {"32-bit RGB", 3, 32, 3, {}, floatSamples({1.0f, 0.5f, 2.0f}), QColor(255, 128, 255)},
        {"32-bit grey below 0", 1, 32, 1, {}, floatSamples({-0.5f}), QColor(0, 0, 0)},
    };
    for (const ModeCase& c : cases) {
        DocumentFields fields;
        fields.width = 1;
        fields.height = 1;
        fields.mode = c.mode;
        fields.depth = c.depth;
        fields.channels = c.channels;
        fields.modeData = c.modeData;
        // The leading 0 is the compression method, raw, so the planes follow exactly as listed.
        fields.composite = PSDBytes().u16(0).add(c.planes);
        const QImage picture = PSDReader::mergedPicture(test::document(fields));
        // An assertion, because the pixel of a null picture below would mean nothing.
        ASSERT_FALSE(picture.isNull()) << c.name;
        // The expected colours are straight, so the picture is converted from whatever alpha form
        // it has before the comparison.
        EXPECT_EQ(picture.convertToFormat(QImage::Format_RGBA8888).pixelColor(0, 0), c.expected) << c.name;
    }
}

TEST(PSDColourModes, CMYKLayersAreConvertedToo) {
    DocumentFields fields;
    fields.mode = 4;
    fields.channels = 4;
    // The layer brings its own alpha as channel -1 next to the four inks. Its cyan of 0 is full
    // ink, so red is taken away and the result is 0, 255, 255.
    fields.layers = std::vector<test::LayerFields>{test::layerAt(
        0, 0, 1, 1,
        {{0, test::rawChannel({0})}, {1, test::rawChannel({255})}, {2, test::rawChannel({255})},
         {3, test::rawChannel({255})}, {-1, test::rawChannel({255})}})};
    // Sixteen bytes of 255 fill four channels of four pixels with no ink, so the merged picture is
    // white and differs from the layer.
    fields.composite = PSDBytes().u16(0).add(std::vector<std::uint8_t>(16, 255));
    const PSDDocument document = PSDReader::read(test::document(fields));
    ASSERT_EQ(document.layers.size(), 1u);
    ASSERT_FALSE(document.layers[0].image.isNull());
    EXPECT_EQ(document.layers[0].image.pixelColor(0, 0), QColor(0, 255, 255));
    EXPECT_EQ(document.composite.pixelColor(1, 1), QColor(255, 255, 255));
}

// Without a palette the samples are bare indices with no colour to look up; the answer is a null
// picture, not an exception.
TEST(PSDColourModes, AnIndexedDocumentWithoutAPaletteHasNoPicture) {
    DocumentFields fields;
    fields.mode = 2;
    fields.channels = 1;
    fields.composite = PSDBytes().u16(0).add(std::vector<std::uint8_t>(4, 1));
    EXPECT_TRUE(PSDReader::mergedPicture(test::document(fields)).isNull());
}

// ImageMagick writes each document and, from the same pixels, the PNG it shows them as, the
// independent judge of ours; its CMYK conversion is the same naive one. (ImageMagick 6.9 cannot
// read its own indexed PSD back, so the document is not decoded a second time.)
TEST(PSDColourModes, ImageMagickDocumentsLookAsImageMagickShowsThem) {
    // Both tools are needed, one to write the documents and one to compare; without them the test
    // is skipped, not failed.
    if (!test::haveTool("convert") || !test::haveTool("compare")) GTEST_SKIP() << "ImageMagick is not installed";
    struct Fixture {
        const char* name;
        std::vector<std::string> options;
    };
    const std::vector<Fixture> fixtures{
        {"cmyk8.psd", {"-colorspace", "CMYK", "-depth", "8"}},
        {"cmyk16.psd", {"-colorspace", "CMYK", "-depth", "16"}},
        {"cmyk-rle.psd", {"-colorspace", "CMYK", "-depth", "8", "-compress", "RLE"}},
        {"indexed.psd", {"-colors", "16", "-type", "Palette", "-depth", "8"}},
        {"rgb16.psd", {"-depth", "16"}},
    };
    test::TempDir dir;
    for (const Fixture& f : fixtures) {
        const fs::path file = dir / f.name;
        const fs::path theirs = dir / (std::string(f.name) + "-theirs.png");
        // A vertical gradient is multiplied by one turned on its side, so colour varies in both
        // directions and swapped rows, columns or channels would show. Rotating gives 32x48, and
        // the exclamation mark forces 48x32 regardless of proportions.
        std::vector<std::string> argv{"convert", "-size", "48x32", "gradient:red-blue", "(", "-size", "48x32",
                                      "gradient:green-yellow", "-rotate", "90", "-resize", "48x32!", ")",
                                      "-compose", "multiply", "-composite"};
        // The options come after the composition, so they act on the finished picture and not on
        // the gradients.
        argv.insert(argv.end(), f.options.begin(), f.options.end());
        // The document is saved midway with -write, and the same pixels then go on to be converted
        // to 8-bit sRGB and saved as the PNG. Moving the -write after the conversion would undo
        // the CMYK fixtures.
        for (const std::string& out : {file.string(), std::string("-colorspace"), std::string("sRGB"),
                                       std::string("-depth"), std::string("8"), "PNG32:" + theirs.string()}) {
            if (out == file.string()) argv.insert(argv.end(), {"-write", out});
            else argv.push_back(out);
        }
        auto made = test::run(argv);
        ASSERT_EQ(made.status, 0) << made.err;
        const QImage ours = PSDReader::mergedPicture(file);
        ASSERT_FALSE(ours.isNull()) << f.name;
        QImage straight = ours.convertToFormat(QImage::Format_RGBA8888);
        // Clearing the colour space keeps Qt from storing a profile in the PNG, so compare judges
        // the plain pixel values.
        straight.setColorSpace(QColorSpace());
        const fs::path mine = dir / (std::string(f.name) + "-ours.png");
        ASSERT_TRUE(straight.save(QString::fromStdString(mine.string()), "png"));
        // The AE metric counts pixels that differ by more than the 2% fuzz, which leaves room for
        // rounding. compare prints the count on its error stream, and null: throws the difference
        // picture away.
        auto compared = test::run({"compare", "-metric", "AE", "-fuzz", "2%", mine.string(), theirs.string(), "null:"});
        std::istringstream in(compared.err);
        double differing = -1;
        in >> differing;
        EXPECT_EQ(differing, 0) << f.name << ": " << compared.err;
    }
}

// Runs `work` in a child whose address space may grow by only 256 MB; true when it returned true.
bool withinAQuarterGigabyte(const std::function<bool()>& work) {
    // The limit is set in a forked child, so the test process and later tests keep their full
    // address space.
    const pid_t child = fork();
    if (child == 0) {
        // RLIMIT_AS caps the total and not the growth, so the present size has to be read first
        // and added.
        std::ifstream status("/proc/self/status");
        std::string line;
        long kilobytes = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) kilobytes = std::stol(line.substr(7));
        // VmSize is in kilobytes: at 100000 kB the limit becomes (100000 + 262144) × 1024 =
        // 370835456 bytes.
        const rlim_t limit = rlim_t(kilobytes + 256 * 1024) * 1024;
        const rlimit space{limit, limit};
        setrlimit(RLIMIT_AS, &space);
        // _exit leaves without running the exit handlers or flushing the output buffers inherited
        // from the parent.
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal counts as a failure too, not only one that returned false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An empty string means no PSDError was thrown, even if the picture was null; other exceptions
// pass through.
std::string mergedFailure(const std::vector<std::uint8_t>& bytes) {
    try {
        PSDReader::mergedPicture(bytes);
        return "";
    } catch (const PSDError& error) {
        return error.sentence();
    }
}

TEST(PSDClaims, AMergedPictureTheBytesCannotFillIsRefusedBeforeAnythingIsAllocated) {
    struct Claim {
        const char* name;
        unsigned depth;
        PSDBytes data;
    };
    // 16384 × 16384 RGBA: 1 GB of picture (and 2 GB more to inflate 16-bit data) from a few bytes.
    const std::vector<Claim> claims{
        {"ZIP", 16, PSDBytes().u16(2).add({0x78, 0x9c, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
        {"raw", 8, PSDBytes().u16(0).add(std::vector<std::uint8_t>(17, 0))},
        {"PackBits row lengths", 8, PSDBytes().u16(1).add(std::vector<std::uint8_t>(17, 0))},
    };
    // Four channels of 16384 × 16384 raw samples need 2^30 bytes, and even the PackBits row table
    // would take 16384 × 4 × 2 = 131072. Each claim has 17 bytes behind it.
    for (const Claim& c : claims) {
        DocumentFields fields;
        fields.width = 16384;
        fields.height = 16384;
        fields.channels = 4;
        fields.depth = c.depth;
        fields.composite = c.data;
        const auto bytes = test::document(fields);
        EXPECT_EQ(mergedFailure(bytes), damaged) << c.name;
        // The 1 GB picture is four times what the child may add, so getting the damaged sentence
        // there shows the refusal came before that allocation.
        EXPECT_TRUE(withinAQuarterGigabyte([&] { return mergedFailure(bytes) == damaged; })) << c.name;
        // The layers of such a file are still worth reading: only the merged picture is missing.
        EXPECT_TRUE(PSDReader::read(bytes).composite.isNull()) << c.name;
    }
}

// Here the row table is complete and all the bytes it promises are present, so only the most a row
// can expand to gives it away. The header 0x81 repeats a byte 257 - 129 = 128 times, so two bytes
// can never fill 4096 samples.
TEST(PSDClaims, PackBitsRowsThatCannotFillTheirRowsAreRefused) {
    DocumentFields fields;
    fields.width = 4096;
    fields.height = 2;
    fields.channels = 1;
    fields.mode = 1;
    // Two rows of one 2-byte run each: 256 samples at most, for rows of 4096.
    fields.composite = PSDBytes().u16(1).u16(2).u16(2).add({0x81, 7, 0x81, 7});
    EXPECT_EQ(mergedFailure(test::document(fields)), damaged);
}

TEST(PSDReader, NamesThatAreNotFilesSaySo) {
    test::TempDir dir;
    fs::create_directory(dir / "folder.psd");
    // Opening a pipe for reading normally waits for a writer, so the kind of file has to be
    // checked before opening or this test would hang.
    ASSERT_EQ(mkfifo((dir / "pipe.psd").c_str(), 0600), 0);
    // The link leads to a device, so the check must look at the target and not at the link.
    fs::create_symlink("/dev/null", dir / "device.psd");
    for (const char* name : {"folder.psd", "pipe.psd", "device.psd"}) {
        // Stays empty if read() returns normally, and the comparison below then fails.
        std::string sentence;
        try {
            PSDReader::read(dir / name);
        } catch (const PSDError& error) {
            sentence = error.sentence();
        }
        EXPECT_EQ(sentence, "\"" + std::string(name) + "\" is not a file.");
        EXPECT_THROW(PSDReader::mergedPicture(dir / name), PSDError) << name;
    }
    // A missing file is reported as a file system error, apart from the message for names that
    // exist but are not files.
    EXPECT_THROW(PSDReader::read(dir / "missing.psd"), fs::filesystem_error);
}

} // namespace
} // namespace tamber
