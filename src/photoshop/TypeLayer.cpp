/*
 * Collects the facts of a type layer in two stages. The fixed fields and the descriptor are read
 * through the cursor, which yields the text and the raw engine data; the font size, colour and
 * fonts are then searched for in that engine data. Without engine data the result holds the text
 * at most.
 */
#include "photoshop/TypeLayer.h"

#include "model/Utf8.h"
#include "photoshop/Descriptor.h"
#include "photoshop/PSDFonts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string_view>

namespace tamber::PSDReader {

namespace {

// The whole text as a number, or none ("1.2.3" is none).
std::optional<double> number(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string cleanText(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    constexpr std::string_view space = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The run of characters from `allowed` that starts at `from`.
std::string_view runOf(std::string_view text, std::size_t from, std::string_view allowed) {
    // Stops at the first character outside the set or at the end of the text, so the run may be
    // empty.
    std::size_t end = from;
    while (end < text.size() && allowed.find(text[end]) != std::string_view::npos) ++end;
    return text.substr(from, end - from);
}

// "/FontSize " followed by digits and dots: the first such number, matched by hand because
// std::regex recurses once per character and engine data can be long.
std::optional<double> fontSize(std::string_view engine) {
    constexpr std::string_view marker = "/FontSize ";
    for (auto at = engine.find(marker); at != std::string_view::npos; at = engine.find(marker, at + 1)) {
        const std::string_view digits = runOf(engine, at + marker.size(), "0123456789.");
        // The first marker with digits after it settles the answer, even when they form no number:
        // "1.2.3" gives 0 and ends the search.
        if (!digits.empty()) return number(digits).value_or(0);
    }
    return std::nullopt;
}

// "/FillColor << /Type 1 /Values [ " followed by numbers and spaces up to "]".
std::optional<RGBA> fillColor(std::string_view engine) {
    constexpr std::string_view marker = "/FillColor << /Type 1 /Values [ ";
    for (auto at = engine.find(marker); at != std::string_view::npos; at = engine.find(marker, at + 1)) {
        const std::size_t from = at + marker.size();
        const std::string_view values = runOf(engine, from, "0123456789. ");
        // A run that is empty or not closed by "]" moves on to the next marker, whereas a closed
        // run with fewer than four numbers ends the search without a colour.
        if (values.empty() || from + values.size() >= engine.size() || engine[from + values.size()] != ']') continue;
        std::vector<double> numbers;
        std::size_t start = 0;
        while (start < values.size()) {
            std::size_t stop = values.find(' ', start);
            if (stop == std::string_view::npos) stop = values.size();
            // Two spaces in a row give an empty piece, which is no number and is passed over.
            if (auto n = number(values.substr(start, stop - start))) numbers.push_back(*n);
            start = stop + 1;
        }
        if (numbers.size() < 4) return std::nullopt;
        // The first number is left out and the last component is fixed: "1 0.5 0.25 0 " gives 0.5,
        // 0.25, 0 and 1.
        return RGBA{numbers[1], numbers[2], numbers[3], 1};
    }
    return std::nullopt;
}

} // namespace

TypeInfo typeLayer(Reader& r, std::int64_t /*end*/) {
    // Of the six doubles after these 2 bytes the first and the fourth are kept; the skips must add
    // up to 56 bytes in all, or the descriptor would be read from the wrong place.
    r.skip(2);
    const double xx = r.f64();
    r.skip(8 * 2);
    const double yy = r.f64();
    r.skip(8 * 2);
    r.skip(6);
    std::optional<std::string> text;
    std::span<const std::uint8_t> engineData;
    bool haveEngine = false;
    descriptor(r, 0, [&](const std::string& key, const Plain& value) {
        // Text that is nothing but white space is stored as an empty string, which differs from
        // having no text.
        if (key == "Txt " && std::holds_alternative<std::string>(value)) text = cleanText(std::get<std::string>(value));
        if (key == "EngineData" && std::holds_alternative<std::span<const std::uint8_t>>(value)) {
            engineData = std::get<std::span<const std::uint8_t>>(value);
            haveEngine = true;
        }
    });
    TypeInfo info;
    info.text = text;
    if (!haveEngine) return info;
    const std::string engine = repairUtf8({reinterpret_cast<const char*>(engineData.data()), engineData.size()});
    if (auto size = fontSize(engine)) {
        // The larger magnitude scales the font size, so a negative factor does not make it
        // negative: size 24 with factors -0.5 and 2 gives 48.
        double scale = std::max(std::abs(xx), std::abs(yy));
        // Written as a negation so that a NaN also ends up at 0.01.
        if (!(scale >= 0.01)) scale = 0.01;
        info.size = *size * scale;
    }
    info.color = fillColor(engine);
    info.fonts = PSDFonts::used(engineData);
    if (!info.fonts.empty()) info.font = info.fonts.front();
    return info;
}

} // namespace tamber::PSDReader
