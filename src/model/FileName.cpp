#include "model/FileName.h"

#include <cstdint>
#include <vector>

#include "model/Utf8.h"

namespace tamber {

namespace {

constexpr size_t maxBytes = 200;

size_t encodedLength(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Unicode space separators (tabs are spaces by now).
bool isSpace(char32_t c) {
    return c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Code points that belong to the character before them: combining marks, variation selectors,
// skin-tone modifiers, tag characters and the zero-width joiner.
bool extendsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF) ||
           c == 0x200D;
}

void trim(std::vector<char32_t>& points) {
    size_t first = 0;
    while (first < points.size() && isSpace(points[first])) ++first;
    size_t last = points.size();
    while (last > first && isSpace(points[last - 1])) --last;
    points = std::vector<char32_t>(points.begin() + std::ptrdiff_t(first), points.begin() + std::ptrdiff_t(last));
}

// The index where the last user-perceived character begins: its base, any marks after it, and
// anything joined to it by a zero-width joiner.
size_t lastCharacterStart(const std::vector<char32_t>& points) {
    size_t start = points.size() - 1;
    while (start > 0 && (extendsPrevious(points[start]) || points[start - 1] == 0x200D)) --start;
    return start;
}

} // namespace

std::string fileName(std::string_view text, std::string_view fallback) {
    std::vector<char32_t> points;
    for (char32_t c : decodeUtf8(text)) {
        if (isLineBreak(c) || c == U'\t') c = U' ';
        if (c == U'/' || c == U':') c = U'-';
        if (isControl(c)) continue;
        points.push_back(c);
    }
    trim(points);
    size_t dots = 0;
    while (dots < points.size() && points[dots] == U'.') ++dots;
    points.erase(points.begin(), points.begin() + std::ptrdiff_t(dots));

    size_t bytes = 0;
    for (char32_t c : points) bytes += encodedLength(c);
    while (bytes > maxBytes) {
        const size_t start = lastCharacterStart(points);
        for (size_t i = start; i < points.size(); ++i) bytes -= encodedLength(points[i]);
        points.resize(start);
    }
    trim(points);
    if (points.empty()) return std::string(fallback);

    std::string out;
    for (char32_t c : points) appendUtf8(out, c);
    return out;
}

} // namespace tamber
