#pragma once
// Copied menu elements with the buttons they form, waiting to be pasted.
#include "model/Menu.h"

#include <vector>

namespace tamber {

struct ElementClip {
    std::vector<MenuElement> elements;
    std::vector<MenuButton> buttons;

    friend bool operator==(const ElementClip&, const ElementClip&) = default;
};

} // namespace tamber
