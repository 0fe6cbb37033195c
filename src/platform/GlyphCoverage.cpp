#include "platform/GlyphCoverage.h"

#include "model/Utf8.h"

#include <QChar>

#include <fontconfig/fontconfig.h>

#include <unordered_set>

namespace tamber::GlyphCoverage {

namespace {

// Every letter any installed font has. Fonts are not installed while a problem list is being
// made, so the set is built once: listing the fonts costs milliseconds, a letter's look-up
// nothing.
const FcCharSet* everyFontsLetters() {
    static FcCharSet* const letters = [] {
        FcCharSet* all = FcCharSetCreate();
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_CHARSET, nullptr);
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcCharSet* charset = nullptr;
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch)
                    FcCharSetMerge(all, charset, nullptr);
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return all;
    }();
    return letters;
}

// Letters that draw nothing, so no font needs them. Variation selectors only choose the form of
// the letter before them and are hidden by shaping.
bool drawsNothing(char32_t c) {
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)) return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<char32_t> lettersNoFontHas(std::string_view text) {
    std::vector<char32_t> lacking;
    std::unordered_set<char32_t> seen;
    const FcCharSet* fonts = nullptr;
    for (const char32_t c : decodeUtf8(text)) {
        if (c >= 0x20 && c < 0x7F) continue;  // every font has plain ASCII
        if (!seen.insert(c).second || drawsNothing(c)) continue;
        if (!fonts) fonts = everyFontsLetters();
        if (!FcCharSetHasChar(fonts, FcChar32(c))) lacking.push_back(c);
    }
    return lacking;
}

} // namespace tamber::GlyphCoverage
