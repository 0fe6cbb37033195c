#pragma once
// The pop-up menu every title of a Blu-ray disc can carry: rows of buttons near the bottom of
// the picture that jump to a chapter, go back to the menus, or change the sound or subtitle
// stream, opened with the remote's pop-up key while the title plays.
#include "bluray/IGEncoder.h"
#include "model/ByteWriter.h"
#include "model/Geometry.h"
#include "model/Project.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber::PopUpMenu {

struct Entry {
    std::string label;
    std::vector<Bytes> commands;
    friend bool operator==(const Entry&, const Entry&) = default;
};

using Rows = std::vector<std::vector<Entry>>;

// Sizes on the graphics plane, in pixels (the font size in points of one pixel).
struct Layout {
    int width = 0;        // of the plane
    int height = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int gap = 0;          // between buttons and between rows
    int bottom = 0;       // from the plane's bottom edge to the lowest row, less one gap
    double fontSize = 0;
    int inset = 0;        // left and right text margin inside a button
    double radius = 0;    // of a button's corners

    static const Layout full;  // 1920 × 1080
    static const Layout hd720; // 1280 × 720, for 720p titles

    // How many rows fit between the plane's top edge and the bottom margin.
    int rowsThatFit() const;
    friend bool operator==(const Layout&, const Layout&) = default;
};

inline constexpr Layout Layout::full{1920, 1080, 400, 56, 12, 96, 26.0, 18, 10.0};
inline constexpr Layout Layout::hd720{1280, 720, 280, 38, 8, 64, 18.0, 12, 7.0};

// Re-applies the subtitle state a title recorded, after a sound change switched streams.
const std::vector<Bytes>& restoreSubtitles();

// The buttons of media item `title`: chapter rows above, then the Menu, sound and subtitle rows,
// at most four to a row; none when there would be no button. `lastMenu` is the number of the
// movie object that returns to the last menu; a title that is not in the project has none. Only rows that fit the layout's plane are kept:
// chapter rows go first, and top entries too many for four to a row share the rows that fit.
std::optional<Rows> rows(const Project& project, int title, int lastMenu, const Layout& layout = Layout::full);

// One button's picture, buttonWidth × buttonHeight values row by row from the top: the label's
// coverage (0 … 255) inside the rounded rectangle, none outside it.
std::vector<std::optional<std::uint8_t>> shape(const std::string& label, const Layout& layout);

// The title's pop-up stream one display set at a time, for a multiplex that takes them as it
// goes: a display set at `start` and again every 0.8 s while more than half a second of the
// title (`end`, both 90 kHz) is left, so the menu opens soon after a jump into it. The colours'
// opacity is not used.
class DisplaySets {
public:
    DisplaySets(const Rows& rows, const RGBA& highlight, const RGBA& activated, int rateCode, const Layout& layout);
    // Everything the sets hold but their times: equal texts give equal sets.
    std::string contents() const;
    // Where the sets go: from `start` to `end` (90 kHz); the next set is the first again.
    void between(std::int64_t start, std::int64_t end);
    // The next display set framed as ".sup" records; empty after the last.
    Bytes next();

private:
    std::vector<IGEncoder::Segment> epoch_, again_;
    std::vector<std::int64_t> times_;
    std::size_t next_ = 0;
};

// All of those sets in one ".sup" stream.
Bytes graphics(const Rows& rows, const RGBA& highlight, const RGBA& activated, int rateCode, std::int64_t start,
               std::int64_t end, const Layout& layout);

} // namespace tamber::PopUpMenu
