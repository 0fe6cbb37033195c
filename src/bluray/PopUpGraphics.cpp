// The pop-up menu's interactive-graphics stream: the rows placed near the bottom of the plane,
// a 49-colour palette of three ramps from fill to text, and the same display set repeated.
#include "bluray/PopUpMenuDetail.h"

#include "bluray/IGStream.h"

#include <algorithm>
#include <cmath>

namespace tamber::PopUpMenu {

namespace {

constexpr size_t rowLength = 4;
// After a chapter jump or a seek the player has no pop-up until the next display set comes
// round: one every 0.8 s lets the pop-up key work within a second wherever play starts, up to
// half a second before the end.
constexpr std::int64_t repeatEvery = 72'000;
constexpr std::int64_t lastHalfSecond = 45'000;

struct Colour {
    double r, g, b;
};

int rounded(double v, int lo, int hi) { return std::clamp(int(std::lround(v)), lo, hi); }

// One ramp: 16 entries from the fill at opacity a to the text at full opacity.
void ramp(std::vector<IGEncoder::PaletteEntry>& into, Colour fill, double a) {
    const bool bright = 0.2126 * fill.r + 0.7152 * fill.g + 0.0722 * fill.b > 0.6;
    const Colour text = bright ? Colour{0.06, 0.07, 0.1} : Colour{1, 1, 1};
    for (int k = 0; k < 16; ++k) {
        const double f = k / 15.0;
        const double r = fill.r + (text.r - fill.r) * f, g = fill.g + (text.g - fill.g) * f,
                     b = fill.b + (text.b - fill.b) * f;
        IGEncoder::PaletteEntry e;
        e.id = std::uint8_t(into.size());
        e.y = std::uint8_t(rounded(16 + 46.559 * r + 156.629 * g + 15.812 * b, 16, 235));
        e.cr = std::uint8_t(rounded(128 + 112 * r - 101.73 * g - 10.27 * b, 16, 240));
        e.cb = std::uint8_t(rounded(128 - 25.664 * r - 86.336 * g + 112 * b, 16, 240));
        e.t = std::uint8_t(std::clamp(int((a + (1 - a) * f) * 255), 0, 255));
        into.push_back(e);
    }
}

// Components that are not numbers count as 0.
Colour opaque(const RGBA& c) {
    auto part = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return {part(c.r), part(c.g), part(c.b)};
}

size_t columns(const Rows& rows) {
    size_t most = rowLength;
    for (const auto& row : rows) most = std::max(most, row.size());
    return most;
}

IGObject picture(const std::vector<std::optional<std::uint8_t>>& values, const Layout& layout, int base) {
    IGObject out{layout.buttonWidth, layout.buttonHeight, Bytes(values.size(), 0)};
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]) out.pixels[i] = std::uint8_t(base + *values[i] / 17);
    return out;
}

} // namespace

std::vector<IGEncoder::PaletteEntry> palette(const RGBA& highlight, const RGBA& activated) {
    std::vector<IGEncoder::PaletteEntry> out{{0, 16, 128, 128, 0}};
    ramp(out, {0.05, 0.07, 0.14}, 0.82);
    ramp(out, opaque(highlight), 0.95);
    ramp(out, opaque(activated), 0.95);
    return out;
}

std::vector<std::int64_t> times(std::int64_t start, std::int64_t end) {
    std::vector<std::int64_t> out{start};
    for (std::int64_t t = start + repeatEvery; t < end - lastHalfSecond; t += repeatEvery) out.push_back(t);
    return out;
}

Layout fitted(const Rows& rows, const Layout& layout) {
    const int n = int(columns(rows));
    Layout out = layout;
    out.buttonWidth = std::min(layout.buttonWidth, (layout.width - (n + 1) * layout.gap) / n);
    return out;
}

std::vector<IGButton> buttons(const Rows& given, const Layout& layout) {
    // Rows beyond the plane's top would wrap round in the 16-bit positions: the highest go.
    const size_t fit = size_t(layout.rowsThatFit());
    const Rows rows(given.end() - std::ptrdiff_t(std::min(given.size(), fit)), given.end());
    const Layout look = fitted(rows, layout);
    const int n = int(columns(rows)), R = int(rows.size());
    const int x0 = (look.width - (n * look.buttonWidth + (n - 1) * look.gap)) / 2;

    std::vector<int> first(rows.size());  // id of each row's first button
    for (size_t r = 1; r < rows.size(); ++r) first[r] = first[r - 1] + int(rows[r - 1].size());
    auto idAt = [&](size_t r, size_t c) { return first[r] + int(std::min(c, rows[r].size() - 1)); };

    std::vector<IGButton> out;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            IGButton b;
            b.id = idAt(r, c);
            b.x = x0 + int(c) * (look.buttonWidth + look.gap);
            b.y = (look.height - look.bottom) - (R - int(r)) * (look.buttonHeight + look.gap);
            b.left = c == 0 ? b.id : b.id - 1;
            b.right = c + 1 == rows[r].size() ? b.id : b.id + 1;
            b.up = r == 0 ? b.id : idAt(r - 1, c);
            b.down = r + 1 == rows.size() ? b.id : idAt(r + 1, c);
            const auto values = shape(rows[r][c].label, look);
            b.normal = picture(values, look, 1);
            b.selected = picture(values, look, 17);
            b.activated = picture(values, look, 33);
            b.commands = rows[r][c].commands;
            out.push_back(std::move(b));
        }
    }
    return out;
}

DisplaySets::DisplaySets(const Rows& rows, const RGBA& highlight, const RGBA& activated, int rateCode,
                         const Layout& layout) {
    const std::vector<IGButton> placed = buttons(rows, layout);
    const auto colours = palette(highlight, activated);
    // Later sets repeat the first as acquisition points; a long title has hundreds of them, so
    // both are coded once.
    epoch_ = IGEncoder::displaySet(placed, 0, layout.width, layout.height, rateCode, colours, IGEncoder::Showing::popUp,
                                   IGEncoder::SetState::epochStart);
    again_ = IGEncoder::displaySet(placed, 0, layout.width, layout.height, rateCode, colours, IGEncoder::Showing::popUp,
                                   IGEncoder::SetState::acquisitionPoint);
}

std::string DisplaySets::contents() const {
    std::string text;
    for (const auto* set : {&epoch_, &again_}) {
        text += std::to_string(set->size()) + ":";
        for (const IGEncoder::Segment& segment : *set) {
            text += std::to_string(segment.type) + "," + std::to_string(segment.body.size()) + ",";
            text.append(segment.body.begin(), segment.body.end());
        }
    }
    return text;
}

void DisplaySets::between(std::int64_t start, std::int64_t end) {
    times_ = times(start, end);
    next_ = 0;
}

Bytes DisplaySets::next() {
    if (next_ >= times_.size()) return {};
    const std::size_t at = next_++;
    return IGEncoder::framed(at == 0 ? epoch_ : again_, times_[at]);
}

Bytes graphics(const Rows& rows, const RGBA& highlight, const RGBA& activated, int rateCode, std::int64_t start,
               std::int64_t end, const Layout& layout) {
    DisplaySets sets(rows, highlight, activated, rateCode, layout);
    sets.between(start, end);
    Bytes out;
    for (Bytes set = sets.next(); !set.empty(); set = sets.next()) out.insert(out.end(), set.begin(), set.end());
    return out;
}

} // namespace tamber::PopUpMenu
