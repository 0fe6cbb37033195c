/*
 * Compares the list of code points from lettersNoFontHas with an expected one, for strings that
 * mix drawable, invisible and unassigned characters. The second test depends on an installed font,
 * so it skips itself where that font is missing.
 */
#include "platform/GlyphCoverage.h"

#include "platform/FontResolver.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamber {
namespace {

TEST(GlyphCoverage, OnlyLettersNoFontHasAreNamed) {
    struct Case {
        const char* what;
        const char* text;
        // Compared element by element, so order and repeats count: E001, E000, E001, E000 in the
        // text must give E001, E000, neither sorted nor repeated.
        std::vector<char32_t> lacking;
    } cases[] = {
        {"plain ASCII with markup and times", "1\n00:00:01,000 --> 00:00:02,000\n<i>Hello</i>\n", {}},
        {"accented Latin, German and French", "Ärger über déjà vu — «Œuvre» ß", {}},
        {"spaces, invisible marks and variation selectors draw nothing",
         "a\u00A0b\u3000c\u200B\u200E\u2028\uFEFF\u00E9\uFE0Fd\U000E0100", {}},
        {"private-use letters, each named once in order", "x\uE001y\uE000\uE001\uE000", {U'\uE001', U'\uE000'}},
        {"an unassigned letter", "a\u0378b", {U'\u0378'}},
        {"a letter beyond the first plane", "\U000F0000", {U'\U000F0000'}},
    };
    for (const Case& c : cases) {
        // Adds the row's description to a failure message, since the rows share one assertion.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GlyphCoverage::lettersNoFontHas(c.text), c.lacking);
    }
}

// DejaVu Sans, the system font, has no bitcoin sign; Liberation Sans has one, so fontconfig's
// fallback draws it and it is not named.
TEST(GlyphCoverage, ALetterOnlyAFallbackFontHasIsNotNamed) {
    if (!FontResolver::isInstalled("Liberation Sans")) GTEST_SKIP() << "Liberation Sans is not installed";
    EXPECT_TRUE(GlyphCoverage::lettersNoFontHas("\u20BF 5").empty());
}

} // namespace
} // namespace tamber
