#pragma once
// A DVD menu's button highlight as the navigation packs carry it: for every button the
// rectangle of the sub-picture that lights up, where the arrow keys lead and the command it runs.
#include "dvd/DVDCmd.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tamber {

struct Highlight {
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels, x1 and y1 inclusive
        bool operator==(const Rect&) const = default;
    };
    struct Button {
        Rect rect;
        int up = 1, down = 1, left = 1, right = 1; // 1-based button numbers
        DVDCommand command = DVDCmd::nop;
        bool operator==(const Button&) const = default;
    };

    std::vector<Button> buttons;
    // Button colour words: palette entries for emphasis 2, emphasis 1, pattern and background,
    // then their contrasts. Selected buttons show entry 1, activated ones entry 2.
    std::uint32_t selectColor = 0x1110FA50;
    std::uint32_t activeColor = 0x2220FA50;
    bool wide = false;
    // A 16:9 menu's buttons again, placed for the letterboxed view on a 4:3 set.
    std::optional<std::vector<Button>> letterbox;
};

} // namespace tamber
