/*
 * Checks how Photoshop's nested key-and-value descriptors are read, and what is taken from them
 * for type layers. The same bytes can be read in two ways: tree() builds a dictionary, while
 * descriptor() walks the items and reports plain values to a callback; both must stop at the same
 * nesting depth. The type layer tests wrap a descriptor in a transform and look for size and
 * colour in its engine text, and the font tests search such text directly.
 */
#include <gtest/gtest.h>

#include "PSDBytes.h"
#include "photoshop/Descriptor.h"
#include "photoshop/PSDError.h"
#include "photoshop/PSDFonts.h"
#include "photoshop/TypeLayer.h"

namespace tamber {
namespace {

using test::PSDBytes;

// Reading starts at depth 0, from which the nesting limit is counted.
PSDDict treeOf(const PSDBytes& bytes) {
    Reader r(bytes.bytes);
    return PSDReader::tree(r, 0);
}

TEST(PSDDescriptor, ItemsAndTheirValues) {
    // Percent and pixel units are dropped and leave a plain number; an enumeration keeps its value
    // but not its type. The comp item becomes kind other, yet its eight bytes must still be
    // consumed, or the second Opct after it would be misread.
    const PSDBytes bytes = test::descriptor({
        test::itemUnit("Opct", "#Prc", 50),
        test::itemUnit("Dstn", "#Pxl", 50),
        test::itemEnum("Md  ", "BlnM", "Mltp"),
        test::itemLong("long", -7),
        test::itemBool("enab", true),
        test::itemText("Nm  ", "Shadow"),
        test::itemObject("Clr ", {test::itemNumber("Rd  ", 255)}),
        PSDBytes().key("list").text("VlLs").u32(2).text("long").i32(1).text("bool").u8(0),
        PSDBytes().key("comp").text("comp").u64(5),
        test::itemNumber("Opct", 80),
    });
    const PSDDict tree = treeOf(bytes);
    EXPECT_EQ(tree.at("Opct"), PSDValue::makeNumber(80)); // the later item wins
    EXPECT_EQ(tree.at("Dstn"), PSDValue::makeNumber(50));
    EXPECT_EQ(tree.at("Md  "), PSDValue::makeEnumerated("Mltp"));
    EXPECT_EQ(tree.at("long"), PSDValue::makeNumber(-7));
    EXPECT_EQ(tree.at("enab"), PSDValue::makeBool(true));
    EXPECT_EQ(tree.at("Nm  "), PSDValue::makeText("Shadow"));
    EXPECT_EQ(tree.at("Clr ")["Rd  "]->number, 255);
    EXPECT_EQ(tree.at("list"), PSDValue::makeList({PSDValue::makeNumber(1), PSDValue::makeBool(false)}));
    EXPECT_EQ(tree.at("comp").kind, PSDValue::Kind::other);
    // A key with a length of its own keeps all its characters.
    EXPECT_EQ(treeOf(test::descriptor({test::itemBool("masterFXSwitch", false)})).count("masterFXSwitch"), 1u);
}

TEST(PSDDescriptor, AnUnknownTypeCodeIsDamaged) {
    // The type code alone tells how long a value is, so an unknown one cannot be skipped and
    // reading has to stop.
    EXPECT_THROW(treeOf(test::descriptor({PSDBytes().key("Opct").text("what")})), PSDError);
}

// Builds from the inside out: the innermost descriptor holds one flag, and each level wraps it in
// an object item, so nested(31) contains 32 descriptors.
PSDBytes nested(int levels) {
    PSDBytes inner = test::descriptor({test::itemBool("deep", true)});
    for (int i = 0; i < levels; ++i) inner = test::descriptor({PSDBytes().key("next").text("Objc").add(inner)});
    return inner;
}

TEST(PSDDescriptor, NestingStopsBelow31Levels) {
    EXPECT_NO_THROW(treeOf(nested(31)));
    EXPECT_THROW(treeOf(nested(32)), PSDError);
    const PSDBytes deep = nested(32);  // the reader keeps a view of its bytes
    Reader r(deep.bytes);
    // The walk recurses separately from the tree, so its limit is checked as well.
    EXPECT_THROW(PSDReader::descriptor(r, 0, [](const std::string&, const PSDReader::Plain&) {}), PSDError);
}

TEST(PSDDescriptor, AHugeItemCountFailsBeforeItDrivesALoop) {
    PSDBytes bytes;
    // The count claims over four billion items and the data ends right there.
    bytes.unicode("").key("null").u32(0xFFFFFFFF);
    EXPECT_THROW(treeOf(bytes), PSDError);
}

TEST(PSDDescriptor, TheWalkReportsPlainItemsInOrder) {
    const PSDBytes bytes = test::descriptor({test::itemText("Txt ", "a"), test::itemObject("in", {test::itemLong("n", 3)}),
                                             test::itemEnum("e", "t", "v"), test::itemUnit("u", "#Pxl", 2.5)});
    Reader r(bytes.bytes);
    std::vector<std::string> keys;
    // The object "in" is not reported itself, but its item n appears at its place in the order.
    // The enumeration e is left out, and u counts as plain despite its unit.
    PSDReader::descriptor(r, 0, [&](const std::string& key, const PSDReader::Plain&) { keys.push_back(key); });
    EXPECT_EQ(keys, (std::vector<std::string>{"Txt ", "n", "u"}));
}

PSDReader::TypeInfo typeOf(double xx, double yy, const std::string& text, const std::string& engine) {
    PSDBytes t;
    t.u16(1);
    // The transform is six doubles; only the first and fourth, the two scales, vary between cases.
    for (double v : {xx, 0.0, 0.0, yy, 0.0, 0.0}) t.f64(v);
    t.u16(50).u32(16);
    std::vector<PSDBytes> items{test::itemText("Txt ", text)};
    // An empty engine text leaves the item out altogether, which is not the same as an item with
    // empty data.
    if (!engine.empty()) items.push_back(test::itemData("EngineData", engine));
    t.add(test::descriptor(items));
    Reader r(t.bytes);
    return PSDReader::typeLayer(r, r.size());
}

TEST(PSDTypeLayer, SizeColourAndText) {
    struct Case {
        const char* name;
        double xx, yy;
        std::string engine;
        std::optional<double> size;
        std::optional<RGBA> color;
    };
    const std::string colour = " /FillColor << /Type 1 /Values [ 1.0 0.2 0.4 0.6 ] >>";
    // The size is scaled by the larger absolute scale: -2 and 1 turn 12 into 24. A scale of 0 is
    // replaced by 0.01, so 48 gives 0.48. A malformed 1.2.3 gives size 0, while a FontSize with no
    // digits is passed over for the next one. Colour values come alpha first, so 1.0 0.2 0.4 0.6
    // becomes red 0.2, green 0.4, blue 0.6, alpha 1; with too few there is no colour.
    const std::vector<Case> cases{
        {"scaled by half", 0.5, 0.5, "/FontSize 48" + colour, 24, RGBA{0.2, 0.4, 0.6, 1}},
        {"no scale", 0, 0, "/FontSize 48", 0.48, std::nullopt},
        {"larger of the two", -2, 1, "/FontSize 12", 24, std::nullopt},
        {"not a number", 1, 1, "/FontSize 1.2.3", 0, std::nullopt},
        {"first match counts", 1, 1, "/FontSize x /FontSize 9 /FontSize 10", 9, std::nullopt},
        {"no patterns", 1, 1, "/Nothing", std::nullopt, std::nullopt},
        {"too few values", 1, 1, "/FillColor << /Type 1 /Values [ 1.0 0.2 ]", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto info = typeOf(c.xx, c.yy, "t", c.engine);
        // An assertion, since the size is dereferenced below whenever one is expected.
        ASSERT_EQ(info.size.has_value(), c.size.has_value()) << c.name;
        if (c.size) {
            EXPECT_DOUBLE_EQ(*info.size, *c.size) << c.name;
        }
        EXPECT_EQ(info.color, c.color) << c.name;
    }
    // Surrounding blanks and the final return are trimmed, and the return between the lines
    // becomes a newline.
    EXPECT_EQ(typeOf(1, 1, "  One\rTwo\r", "").text, "One\nTwo");
    EXPECT_FALSE(typeOf(1, 1, "x", "").size);
}

// The span only points into the text, so the string must outlive it.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PSDFontsUsed, Cases) {
    struct Case {
        const char* name;
        std::string engine;
        std::vector<std::string> fonts;
    };
    // Index 1 is a placeholder font and index 3 has an empty name; neither may appear in a result.
    const std::string set = "/ResourceDict << /FontSet [ << /Name (Alpha) >> << /Name (AdobeInvisFont) >> "
                            "<< /Name (Gamma) >> << /Name () >> ] >>";
    // The length 27 is given because the UTF-16 name contains zero bytes, at which a plain C
    // string would end: 21 characters up to the bracket, then 6 bytes for the byte order mark, A
    // and b.
    const std::string utf16 = std::string("/FontSet [ << /Name (\xFE\xFF\0A\0b", 27) + ") >> << /Name (P\\)Q) >> ]";
    // Style runs pick fonts by index, in order of first use and without repeats: 2, 0, 2 gives
    // Gamma, Alpha. With no style runs every usable font in the set counts, but runs whose indices
    // are all out of range give none.
    const std::vector<Case> cases{
        {"no font set", "/StyleRun << /Font 0 >> /ResourceDict << >>", {}},
        {"only index 2", "/StyleRun << /Font 2 >> " + set, {"Gamma"}},
        {"invalid indices only", "/StyleRun << /Font 9 /Font 7 >> " + set, {}},
        {"no style runs", set, {"Alpha", "Gamma"}},
        {"order of use", "/StyleRun << /Font 2 /Font 0 /Font 2 >> " + set, {"Gamma", "Alpha"}},
        {"UTF-16 and escapes", utf16, {"Ab", "P)Q"}},
    };
    for (const auto& c : cases) EXPECT_EQ(PSDFonts::used(bytesOf(c.engine)), c.fonts) << c.name;
}

} // namespace
} // namespace tamber
