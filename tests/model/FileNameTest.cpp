/*
 * Checks how free text becomes a single file name, with a fallback when nothing usable is left, a
 * limit of 200 bytes and repair of broken UTF-8.
 */
#include "model/FileName.h"

#include <gtest/gtest.h>

using namespace tamber;

TEST(FileName, MakesOneSafeName) {
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"Holiday", "Holiday"},
        {"A/B", "A-B"},
        {"Part 1: The Start", "Part 1- The Start"},
        {"  Summer \t", "Summer"},
        {"Two\r\nlines", "Two  lines"},
        {"Line\u2028break", "Line break"},
        {"Bell\x07" "and\x7F" "delete", "Bellanddelete"},
        {"...hidden", "hidden"},
        {". dotted", "dotted"},
        {"..", "Untitled Disc"},
        {".", "Untitled Disc"},
        {"   ", "Untitled Disc"},
        {"", "Untitled Disc"},
        {"../../etc", "-..-etc"},
    };
    // Slashes turn into dashes before leading dots go: "../../etc" becomes "..-..-etc" and then
    // "-..-etc".
    for (const Case& c : cases) EXPECT_EQ(fileName(c.text, "Untitled Disc"), c.expected) << c.text;
}

TEST(FileName, CutsWholeCharactersAt200Bytes) {
    std::string twoByte;
    for (int i = 0; i < 300; ++i) twoByte += "\u00E9";
    // Each letter takes two bytes, so 200 bytes hold exactly 100 of the 300.
    EXPECT_EQ(fileName(twoByte, "x"), std::string(twoByte, 0, 200));

    // A letter with a combining accent is one character: never left without its accent.
    std::string marked(199, 'a');
    // 199 + 1 + 2 bytes: a cut at 200 would keep the bare e, so the whole character goes.
    marked += "e\u0301";
    EXPECT_EQ(fileName(marked, "x"), std::string(199, 'a'));

    // Spaces left at the cut are trimmed.
    std::string spaced(199, 'b');
    spaced += " cut";
    EXPECT_EQ(fileName(spaced, "x"), std::string(199, 'b'));
}

TEST(FileName, RepairsBrokenUTF8) {
    // The literal is split because b is a hex digit and would be read as part of the escape.
    EXPECT_EQ(fileName("bad\xFF" "byte", "x"), "bad\uFFFDbyte");
}
