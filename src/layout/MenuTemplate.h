#pragma once
// The built-in menu looks: fonts, colours, highlight and a background painted from a few shapes
// (gradients, stars, confetti, frames, grids, map lines), so no picture file has to be shipped.
// A look's background is painted once into a PNG in the folder a caller gives and reused after.
#include "layout/ButtonStyleChoice.h"
#include "model/Menu.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tamber {

struct MenuTemplate {
    using Painting = void (*)(QPainter& painter, double width, double height);

    std::string id;   // "midnight", what the New Menu sheet remembers
    std::string name; // "Midnight", also in the background's file name and in error sentences
    std::string titleFont;
    RGBA titleColor;
    std::string textFont;
    RGBA textColor;
    bool shadow = false;
    HighlightStyle highlight = HighlightStyle::underline;
    RGBA highlightColor;
    RGBA activateColor;
    ButtonStyleChoice layout = ButtonStyleChoice::preview;
    Painting paint = nullptr;

    // The painted background, 1920 or 1440 × 1080 pixels; null when the bitmap cannot be made.
    QImage background(bool wide) const;
    // The painted background as PNG bytes, made once per look and shape for the whole process;
    // empty when the painting or encoding fails. Safe on any thread.
    QByteArray backgroundPNG(bool wide) const;
    // "Template Midnight 16x9.png"
    std::string backgroundFileName(bool wide) const;
    // The background's PNG in the folder, painted and written only when no readable picture of
    // that name is there yet. Throws LayoutError on a failed painting or write, and the file
    // system's error when the folder cannot be made.
    std::filesystem::path backgroundFile(bool wide, const std::filesystem::path& folder) const;
};

// The looks' repeatable random numbers: a 64-bit linear congruential state whose top 53 bits
// give a number in [0, 1).
class SeededSequence {
public:
    explicit SeededSequence(std::uint64_t state) : state_(state) {}
    double next();

private:
    std::uint64_t state_;
};

namespace MenuTemplates {

// The seven looks in the order the New Menu sheet offers them.
const std::vector<MenuTemplate>& all();
// Paints and encodes every look's background of one shape ahead of use (a worker's job: it
// takes about a second).
void prepareBackgrounds(bool wide);

inline constexpr std::uint64_t midnightSeed = 0x538454127B096493ull;
inline constexpr std::uint64_t partySeed = 0xCC623AF8783354E7ull;

} // namespace MenuTemplates

} // namespace tamber
