/*
 * Photoshop documents are assembled in memory field by field, read with PSDReader and checked as
 * PSDDocument values. The helpers build LayerFields for a pixel layer or a group divider, and
 * readLayers wraps them into a document, so a test states just what is special about its layer.
 * The tests cover names, groups, effects, masks, text and 16-bit blocks, then pixel limits and cut
 * or falsified files. Together they draw the line between damage that costs one fact or picture
 * and damage that makes the whole read throw.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "PSDBytes.h"
#include "photoshop/PSDReader.h"

namespace tamber {
namespace {

using test::ChannelBlock;
using test::DocumentFields;
using test::LayerFields;
using test::PSDBytes;

const std::string damaged = "The Photoshop file is damaged or ends too early.";

// One row of two pixels, both with the same grey in red, green and blue. There is no transparency
// channel, so the pixels are opaque unless a mask is added. A test that changes the bounds must
// keep two pixels, or the samples no longer fit.
LayerFields pixelLayer(const std::string& name, std::uint8_t grey = 100) {
    LayerFields layer = test::layerAt(0, 0, 1, 2,
                                    {{0, test::rawChannel({grey, grey})},
                                     {1, test::rawChannel({grey, grey})},
                                     {2, test::rawChannel({grey, grey})}});
    layer.name = name;
    return layer;
}

// A divider has empty bounds and no channels; its "lsct" type alone makes it a group marker.
LayerFields divider(const std::string& name, std::int32_t type) {
    LayerFields layer = test::layerAt(0, 0, 0, 0);
    layer.name = name;
    layer.blocks.push_back(test::block("lsct", PSDBytes().i32(type)));
    return layer;
}

// The layers argument replaces whatever the fields already hold, so the other settings are the
// ones worth passing in.
PSDDocument readLayers(std::vector<LayerFields> layers, DocumentFields fields = {}) {
    fields.layers = std::move(layers);
    return PSDReader::read(test::document(fields));
}

TEST(PSDLayers, RecordFacts) {
    LayerFields layer = pixelLayer("Pascal");
    layer.top = 5;
    layer.left = -3;
    layer.bottom = 6;
    layer.right = -1;
    layer.opacity = 51;
    layer.flags = 2;
    auto document = readLayers({layer});
    ASSERT_EQ(document.layers.size(), 1u);
    const PSDLayer& read = document.layers[0];
    EXPECT_EQ(read.name, "Pascal");
    // The file stores edges and the reader gives position and size: width is -1 - (-3) = 2 and
    // height 6 - 5 = 1. Opacity 51 of 255 gives the 0.2 below.
    EXPECT_EQ(read.rect, (PSDRect{-3, 5, 2, 1}));
    EXPECT_DOUBLE_EQ(read.opacity, 0.2);
    EXPECT_TRUE(read.hidden);
    ASSERT_FALSE(read.image.isNull());
    EXPECT_EQ(read.image.size(), QSize(2, 1));
    EXPECT_EQ(read.image.pixelColor(1, 0), QColor(100, 100, 100));
    EXPECT_FALSE(read.group);
    EXPECT_FALSE(read.effects);
}

TEST(PSDLayers, UnicodeNameWinsUnlessEmpty) {
    LayerFields named = pixelLayer("short");
    named.blocks.push_back(test::block("luni", PSDBytes().unicode("Long name")));
    LayerFields empty = pixelLayer("kept");
    empty.blocks.push_back(test::block("luni", PSDBytes().unicode("")));
    auto document = readLayers({named, empty});
    ASSERT_EQ(document.layers.size(), 2u);
    EXPECT_EQ(document.layers[0].name, "Long name");
    EXPECT_EQ(document.layers[1].name, "kept");
}

TEST(PSDLayers, NegativeCountReadsItsAbsoluteValue) {
    DocumentFields fields;
    // The two records are still written in full; just the count field in front of them says -2.
    fields.layerCount = -2;
    auto document = readLayers({pixelLayer("a"), pixelLayer("b")}, fields);
    EXPECT_EQ(document.layers.size(), 2u);
}

TEST(PSDLayers, GroupsNestAndStrayFolderEndsAreIgnored) {
    // File order is bottom-most first: a divider 3 opens a group, 1 or 2 closes it.
    auto document = readLayers({divider("stray", 1), pixelLayer("outside"), divider("Outer", 3), pixelLayer("a"),
                                divider("Inner", 3), pixelLayer("b"), divider("Inner folder", 1), pixelLayer("c"),
                                divider("Outer folder", 2)});
    ASSERT_EQ(document.layers.size(), 4u);
    EXPECT_FALSE(document.layers[0].group);
    EXPECT_EQ(document.layers[1].group, "Outer");
    EXPECT_EQ(document.layers[2].group, "Inner");
    EXPECT_EQ(document.layers[3].group, "Outer");
}

// Callers pass a different number for each block, so the value read back tells which block it came
// from.
PSDBytes effectsBlock(double opacity) {
    return PSDBytes().u32(0).u32(16).add(test::descriptor({test::itemNumber("Opct", opacity)}));
}

TEST(PSDLayers, LmfxWinsOverLfx2InEitherOrder) {
    LayerFields first = pixelLayer("first");
    first.blocks = {test::block("lmfx", effectsBlock(1)), test::block("lfx2", effectsBlock(2))};
    LayerFields second = pixelLayer("second");
    second.blocks = {test::block("lfx2", effectsBlock(2)), test::block("lmfx", effectsBlock(1))};
    LayerFields onlyLfx2 = pixelLayer("third");
    onlyLfx2.blocks = {test::block("lfx2", effectsBlock(2))};
    auto document = readLayers({first, second, onlyLfx2});
    ASSERT_EQ(document.layers.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(document.layers[i].effects) << i;
        EXPECT_EQ(document.layers[i].effects->at("Opct").number, 1) << i;
    }
    EXPECT_EQ(document.layers[2].effects->at("Opct").number, 2);
}

TEST(PSDLayers, ADamagedDescriptorLeavesNoEffects) {
    LayerFields layer = pixelLayer("fx");
    // The item's value type is "what", which the descriptor parser does not know. The error must
    // stay inside the block: the layer is kept and just its effects are missing.
    layer.blocks = {test::block("lfx2", PSDBytes().u32(0).u32(16).add(test::descriptor({PSDBytes().key("Opct").text("what")})))};
    auto document = readLayers({layer});
    ASSERT_EQ(document.layers.size(), 1u);
    EXPECT_FALSE(document.layers[0].effects);
}

TEST(PSDLayers, DisabledMaskIsNotApplied) {
    // A mask over the left pixel only, outside colour 0; flag bit 1 switches it off.
    auto masked = [](unsigned flags) {
        LayerFields layer = pixelLayer("m");
        // The four bounds cover one pixel, followed by the outside colour, the flags and two
        // padding bytes, 20 bytes in all.
        layer.mask = PSDBytes().i32(0).i32(0).i32(1).i32(1).u8(0).u8(flags).u16(0).bytes;
        // Channel -2 holds the mask's samples, one here because the mask covers one pixel. The
        // right pixel lies outside it and so takes the outside colour 0, which makes it
        // transparent as long as the mask is on.
        layer.channels.push_back({-2, test::rawChannel({255})});
        return layer;
    };
    auto document = readLayers({masked(0), masked(2)});
    ASSERT_EQ(document.layers.size(), 2u);
    EXPECT_EQ(document.layers[0].image.pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(document.layers[1].image.pixelColor(1, 0).alpha(), 255);
}

PSDBytes typeBlock(double scale, const std::string& text, const std::string& engine) {
    PSDBytes t;
    t.u16(1);
    // The six doubles are the text's transform matrix, with the scale on its diagonal and no
    // shift.
    for (double v : {scale, 0.0, 0.0, scale, 0.0, 0.0}) t.f64(v);
    t.u16(50).u32(16);
    t.add(test::descriptor({test::itemText("Txt ", text), test::itemData("EngineData", engine)}));
    return t;
}

TEST(PSDLayers, TextLayerWithEmptyBoundsKeepsItsFacts) {
    LayerFields type = test::layerAt(0, 0, 0, 0);
    type.name = "Title";
    const std::string engine = "/EngineDict << /StyleRun << /RunArray [ << /StyleSheet << /StyleSheetData << /Font 1 "
                               "/FontSize 48.0 /FillColor << /Type 1 /Values [ 1.0 0.2 0.4 0.6 ] >> >> >> >> ] >> >> "
                               "/ResourceDict << /FontSet [ << /Name (AdobeInvisFont) >> << /Name (Futura-Bold) >> ] >>";
    type.blocks = {test::block("TySh", typeBlock(0.5, "Hello\rWorld\r", engine))};
    auto document = readLayers({type});
    ASSERT_EQ(document.layers.size(), 1u);
    const PSDLayer& layer = document.layers[0];
    EXPECT_TRUE(layer.image.isNull());
    EXPECT_EQ(layer.text, "Hello\nWorld");
    // The engine's size of 48 is multiplied by the transform's scale of 0.5.
    EXPECT_EQ(layer.fontSize, 24);
    // The engine lists alpha first, so [1.0 0.2 0.4 0.6] becomes red 0.2, green 0.4, blue 0.6 and
    // alpha 1. The font index 1 counts from zero and picks the second entry of the font set.
    EXPECT_EQ(layer.textColor, (RGBA{0.2, 0.4, 0.6, 1}));
    EXPECT_EQ(layer.fontName, "Futura-Bold");
    EXPECT_EQ(document.fonts(), std::vector<std::string>{"Futura-Bold"});
}

TEST(PSDLayers, Lr16BlockHoldsSixteenBitLayers) {
    DocumentFields fields;
    fields.depth = 16;
    fields.inLr16 = true;
    // The composite has to be made after the depth is set, because flatComposite sizes its samples
    // from these fields.
    fields.composite = test::flatComposite(fields, {0, 0, 0});
    // One 16-bit sample, high byte first: 0x8001 comes out as 0x80 when asked for in 8 bits.
    LayerFields layer = test::layerAt(0, 0, 1, 1, {{0, test::rawChannel({0x80, 0x01})}});
    layer.name = "deep";
    auto document = readLayers({layer}, fields);
    ASSERT_EQ(document.layers.size(), 1u);
    EXPECT_EQ(document.layers[0].name, "deep");
    EXPECT_EQ(document.layers[0].image.pixelColor(0, 0).red(), 0x80);
}

TEST(PSDLayers, ADamagedLr16BlockGivesNoLayersAndNoError) {
    DocumentFields fields;
    fields.depth = 16;
    fields.inLr16 = true;
    fields.composite = test::flatComposite(fields, {0, 0, 0});
    LayerFields layer = test::layerAt(0, 0, 1, 1, {{0, test::rawChannel({0x80, 0x01})}});
    // The extra block is an empty Unicode name: its 4 bytes hold a character count of zero.
    layer.blocks = {PSDBytes().text("8BIM").text("luni").u32(4).u32(0)};
    fields.layers = std::vector<LayerFields>{layer};
    auto bytes = test::document(fields);
    // The record's blend signature is the 4 bytes after bounds, channel count and one channel entry.
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin("8BIMnorm"), std::end("8BIMnorm") - 1);
    ASSERT_NE(found, bytes.end());
    *found = 'X';
    PSDDocument document;
    ASSERT_NO_THROW(document = PSDReader::read(bytes));
    EXPECT_TRUE(document.layers.empty());
    EXPECT_FALSE(document.composite.isNull());
}

// The 2 is the compression code for ZIP, with no compressed bytes after it.
std::vector<std::uint8_t> emptyZip() { return {0, 2}; }

TEST(PSDLayers, PicturesStopAtTheDocumentsPixelBudget) {
    // Forty 64 × 64 layers with empty ZIP data, under limits that let one such picture through.
    PSDReader::Limits limits;
    limits.pixels = 64 * 64;
    // The first layer uses 4,096 of the 4,100 pixels and leaves 4, too few for a second one,
    // although each layer on its own is within the limit for a single picture.
    limits.totalPixels = 64 * 64 + 4;
    DocumentFields fields;
    std::vector<LayerFields> layers;
    for (int i = 0; i < 40; ++i) layers.push_back(test::layerAt(0, 0, 64, 64, {{0, emptyZip()}, {-1, emptyZip()}}));
    fields.layers = layers;
    auto document = PSDReader::read(test::document(fields), limits);
    ASSERT_EQ(document.layers.size(), 40u);
    EXPECT_FALSE(document.composite.isNull());
    EXPECT_FALSE(document.layers[0].image.isNull());
    for (int i = 1; i < 40; ++i) {
        EXPECT_TRUE(document.layers[i].image.isNull()) << i;
        // A layer refused for its size loses its picture but keeps its place in the list and its
        // bounds.
        EXPECT_EQ(document.layers[i].rect.width, 64) << i;
    }
}

struct Mutation {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string sentence; // "" for a document
};

std::vector<std::uint8_t> oneLayerFile(LayerFields layer, unsigned version = 1) {
    DocumentFields fields;
    fields.version = version;
    fields.layers = std::vector<LayerFields>{std::move(layer)};
    return test::document(fields);
}

// Damage in the layer records ends the read with a sentence for the user, while missing channel
// data still gives a document with the samples that did arrive.
TEST(PSDLayers, HostileInputs) {
    const auto good = oneLayerFile(pixelLayer("a"));
    const std::size_t channelData = good.size() - 12 /* composite */ - 3 * 4 /* three raw channels */;
    auto beforeChannels = good;
    beforeChannels.resize(channelData - 3);
    auto insideChannels = good;
    insideChannels.resize(channelData + 5);
    LayerFields wide = pixelLayer("wide");
    // The channel data stays as small as before, so the bound alone must be enough to refuse the
    // file.
    wide.right = 300'001;
    LayerFields pastEnd = pixelLayer("psb");
    // This block is written by hand because test::block would store the true length. In a PSB the
    // length of "Lr16" has 8 bytes, and this one claims a million bytes that do not follow.
    pastEnd.blocks = {PSDBytes().text("8BIM").text("Lr16").u64(1'000'000)};
    const std::vector<Mutation> cases{
        {"cut before the channel data", beforeChannels, damaged},
        {"cut inside the channel data", insideChannels, ""},
        {"a bound of 300,001", oneLayerFile(wide), damaged},
        {"a PSB length past the end", oneLayerFile(pastEnd, 2), damaged},
    };
    for (const auto& c : cases) {
        // The sentence stays empty when nothing is thrown, which is how a case that should give a
        // document passes. An exception of another type is not caught here and fails the test.
        std::string sentence;
        try {
            PSDReader::read(c.bytes);
        } catch (const PSDError& error) {
            sentence = error.sentence();
        }
        EXPECT_EQ(sentence, c.sentence) << c.name;
    }
    auto partial = PSDReader::read(insideChannels);
    ASSERT_EQ(partial.layers.size(), 1u);
    // Red arrived, green and blue did not; the merged picture after them is cut off too.
    EXPECT_EQ(partial.layers[0].image.pixelColor(0, 0), QColor(100, 0, 0));
    EXPECT_TRUE(partial.composite.isNull());
}

} // namespace
} // namespace tamber
