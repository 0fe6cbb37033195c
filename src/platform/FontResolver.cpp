#include "platform/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

namespace tamber {

namespace {

// Fonts that projects made elsewhere name, and the Debian fonts closest to them. Where a
// metric-compatible clone exists it comes first, so text wraps where its author saw it wrap.
struct Alias {
    std::string_view key;  // normalised name: lower case, no blanks, hyphens or underscores
    std::array<std::string_view, 2> families;
};

constexpr Alias aliases[] = {
    {"helveticaneue", {"Nimbus Sans", "Liberation Sans"}},
    {"helvetica", {"Nimbus Sans", "Liberation Sans"}},
    {"arial", {"Liberation Sans", "Nimbus Sans"}},
    {"arialmt", {"Liberation Sans", "Nimbus Sans"}},
    {"helveticaneuecondensed", {"Nimbus Sans Narrow", "Liberation Sans Narrow"}},
    {"helveticanarrow", {"Nimbus Sans Narrow", "Liberation Sans Narrow"}},
    {"arialnarrow", {"Liberation Sans Narrow", "Nimbus Sans Narrow"}},
    {"times", {"Nimbus Roman", "Liberation Serif"}},
    {"timesroman", {"Nimbus Roman", "Liberation Serif"}},
    {"timesnewroman", {"Liberation Serif", "Nimbus Roman"}},
    {"timesnewromanpsmt", {"Liberation Serif", "Nimbus Roman"}},
    {"courier", {"Nimbus Mono PS", "Liberation Mono"}},
    {"couriernew", {"Liberation Mono", "Nimbus Mono PS"}},
    {"couriernewpsmt", {"Liberation Mono", "Nimbus Mono PS"}},
    {"palatino", {"P052", ""}},
    {"palatinolinotype", {"P052", ""}},
    {"bookantiqua", {"P052", ""}},
    {"newcenturyschoolbook", {"C059", ""}},
    {"centuryschoolbook", {"C059", ""}},
    {"bookman", {"URW Bookman", ""}},
    {"bookmanoldstyle", {"URW Bookman", ""}},
    {"avantgarde", {"URW Gothic", ""}},
    {"centurygothic", {"URW Gothic", ""}},
    {"futura", {"URW Gothic", ""}},
    {"avenir", {"URW Gothic", ""}},
    {"avenirnext", {"URW Gothic", ""}},
    {"zapfchancery", {"Z003", ""}},
    {"snellroundhand", {"Z003", ""}},
    {"baskerville", {"C059", ""}},
    {"markerfelt", {"Comic Neue", ""}},
    {"chalkboard", {"Comic Neue", ""}},
    {"chalkboardse", {"Comic Neue", ""}},
    {"americantypewriter", {"Courier Prime", ""}},
    {"calibri", {"Carlito", ""}},
    {"cambria", {"Caladea", ""}},
    {"menlo", {"DejaVu Sans Mono", ""}},
    {"monaco", {"DejaVu Sans Mono", ""}},
    {"verdana", {"DejaVu Sans", ""}},
    {"geneva", {"DejaVu Sans", ""}},
    {"lucidagrande", {"DejaVu Sans", ""}},
    {"georgia", {"DejaVu Serif", ""}},
};

// Style words of PostScript and full names, longest first so "semibold" wins over "bold".
struct StyleWord {
    std::string_view word;
    int weight;
};

constexpr StyleWord weightWords[] = {
    {"ultralight", 200}, {"extralight", 200}, {"extrabold", 800}, {"ultrabold", 800},
    {"semibold", 600},   {"demibold", 600},   {"regular", 400},   {"medium", 500},
    {"normal", 400},     {"heavy", 900},      {"black", 900},     {"light", 300},
    {"roman", 400},      {"thin", 100},       {"book", 400},      {"bold", 700},
    {"demi", 600},
};

std::string normalised(std::string_view text) {
    std::string out;
    for (unsigned char c : text)
        if (!std::isspace(c) && c != '-' && c != '_') out += char(std::tolower(c));
    return out;
}

struct Wanted {
    std::string base;  // the name without its style words
    int weight = 400;
    bool italic = false;
};

// Reads the style a PostScript name ("HelveticaNeue-BoldItalic") or a full name
// ("Helvetica Neue Bold Italic") carries after its family.
Wanted parseName(const std::string& name) {
    Wanted wanted{name};
    std::string style;
    if (auto dash = name.rfind('-'); dash != std::string::npos && dash > 0) {
        wanted.base = name.substr(0, dash);
        style = normalised(name.substr(dash + 1));
    } else {
        // Peel trailing style words off a full name.
        std::string base = name;
        while (true) {
            auto space = base.find_last_of(' ');
            if (space == std::string::npos) break;
            std::string word = normalised(base.substr(space + 1));
            bool known = word == "italic" || word == "oblique";
            for (const auto& w : weightWords) known = known || word == w.word;
            if (!known) break;
            style = word + style;
            base.resize(space);
        }
        wanted.base = base;
    }
    for (std::string_view slant : {"italic", "oblique"}) {
        if (auto at = style.find(slant); at != std::string::npos) {
            wanted.italic = true;
            style.erase(at, slant.size());
        }
    }
    if (style.size() >= 2 && style.ends_with("it")) {  // "BoldIt", "LightIt"
        wanted.italic = true;
        style.resize(style.size() - 2);
    }
    for (const auto& w : weightWords) {
        if (style.find(w.word) != std::string::npos) {
            wanted.weight = w.weight;
            break;
        }
    }
    return wanted;
}

int patternWeight(FcPattern* font) {
    double fc = FC_WEIGHT_REGULAR;
    int asInt = 0;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &asInt) == FcResultMatch) fc = asInt;
    else FcPatternGetDouble(font, FC_WEIGHT, 0, &fc);
    return std::clamp(int(std::lround(FcWeightToOpenTypeDouble(fc))), 100, 900);
}

FontFace faceOf(FcPattern* font) {
    FontFace face;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) face.family = reinterpret_cast<char*>(family);
    face.weight = patternWeight(font);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    face.italic = slant != FC_SLANT_ROMAN;
    return face;
}

// Every installed face whose property (PostScript name, full name or family) equals the text.
std::vector<FontFace> facesWhere(const char* property, const std::string& value) {
    std::vector<FontFace> faces;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(value.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) faces.push_back(faceOf(set->fonts[i]));
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    faces.erase(std::remove_if(faces.begin(), faces.end(), [](const FontFace& f) { return f.family.empty(); }),
                faces.end());
    return faces;
}

// Whether an installed face has the text as one of its values of the property (PostScript name,
// full name or family), ignoring case. Fontconfig's own listing match is looser (families ignore
// blanks), so each value it returns is compared again.
bool hasFaceNamed(const char* property, const std::string& text) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(text.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(property, nullptr);
    const QString wanted = QString::fromStdString(text);
    bool found = false;
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont && !found; ++i) {
            FcChar8* value = nullptr;
            for (int k = 0; !found && FcPatternGetString(set->fonts[i], property, k, &value) == FcResultMatch; ++k) {
                const QString have = QString::fromUtf8(reinterpret_cast<const char*>(value));
                found = have.compare(wanted, Qt::CaseInsensitive) == 0;
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// Whether the alias table maps the name (whole, or without its style words) to a stand-in that
// is installed.
bool hasStandIn(const std::string& name) {
    const std::string whole = normalised(name);
    const std::string base = normalised(parseName(name).base);
    for (const auto& alias : aliases) {
        if (alias.key != whole && alias.key != base) continue;
        for (auto family : alias.families)
            if (!family.empty() && !facesWhere(FC_FAMILY, std::string(family)).empty()) return true;
    }
    return false;
}

// The face of a list nearest to the wanted weight and slant: slant first, then weight.
std::optional<FontFace> nearest(const std::vector<FontFace>& faces, int weight, bool italic) {
    if (faces.empty()) return std::nullopt;
    auto cost = [&](const FontFace& f) { return (f.italic != italic ? 10000 : 0) + std::abs(f.weight - weight); };
    return *std::min_element(faces.begin(), faces.end(),
                             [&](const FontFace& a, const FontFace& b) { return cost(a) < cost(b); });
}

FontFace defaultSans() {
    FontFace face{"DejaVu Sans"};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FontFace found = faceOf(match);
        if (!found.family.empty()) face = found;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

FontFace lookUp(const std::string& name) {
    // 1. Names this machine has, most specific first.
    if (!name.empty()) {
        for (const char* property : {FC_POSTSCRIPT_NAME, FC_FULLNAME}) {
            if (auto faces = facesWhere(property, name); !faces.empty()) return faces.front();
        }
    }
    Wanted wanted = parseName(name);
    if (auto face = nearest(facesWhere(FC_FAMILY, name), 400, false)) return *face;
    if (wanted.base != name) {
        if (auto face = nearest(facesWhere(FC_FAMILY, wanted.base), wanted.weight, wanted.italic)) return *face;
    }
    // 2. The alias table, by the whole name first: "Times New Roman" ends in a style word.
    for (const auto& key : {normalised(name), normalised(wanted.base)}) {
        for (const auto& alias : aliases) {
            if (alias.key != key) continue;
            bool whole = key == normalised(name);
            for (auto family : alias.families) {
                if (family.empty()) continue;
                auto faces = facesWhere(FC_FAMILY, std::string(family));
                auto face = whole ? nearest(faces, 400, false) : nearest(faces, wanted.weight, wanted.italic);
                if (face) return *face;
            }
        }
    }
    // 3. The default sans, with the weight and slant the name asked for where it has them. An
    // empty name asks for the system font, which this is.
    FontFace sans = defaultSans();
    if (auto face = nearest(facesWhere(FC_FAMILY, sans.family), wanted.weight, wanted.italic)) sans = *face;
    return sans;
}

// Fontconfig is not relied on to be thread safe; every call goes through this lock.
std::mutex lock;
std::map<std::string, FontFace> resolved;

FontFace resolvedFace(const std::string& name) {
    std::lock_guard guard(lock);
    if (auto hit = resolved.find(name); hit != resolved.end()) return hit->second;
    FontFace found = lookUp(name);
    resolved.emplace(name, found);
    return found;
}
std::map<FontFace, FontFace, bool (*)(const FontFace&, const FontFace&)> bolded{
    [](const FontFace& a, const FontFace& b) {
        return std::tie(a.family, a.weight, a.italic) < std::tie(b.family, b.weight, b.italic);
    }};

} // namespace

FontFace FontResolver::resolve(const std::string& name) { return resolvedFace(name); }

bool FontResolver::isInstalled(const std::string& name) {
    if (name.empty()) return true;
    std::lock_guard guard(lock);
    for (const char* property : {FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FAMILY})
        if (hasFaceNamed(property, name)) return true;
    return hasStandIn(name);
}

void FontResolver::readConfigurationAhead() {
    // fontconfig loads its configuration once per process, safely from any thread: whoever asks
    // while this thread reads gets the same configuration when it is done.
    std::thread([] { FcInit(); }).detach();
}

FontFace FontResolver::bold(const FontFace& face) {
    if (face.weight >= 700) return face;
    std::lock_guard guard(lock);
    if (auto hit = bolded.find(face); hit != bolded.end()) return hit->second;
    FontFace result = face;
    std::vector<FontFace> heavier;
    for (const auto& f : facesWhere(FC_FAMILY, face.family))
        if (f.weight >= 700) heavier.push_back(f);
    if (auto found = nearest(heavier, 700, face.italic)) result = *found;
    bolded.emplace(face, result);
    return result;
}

} // namespace tamber
