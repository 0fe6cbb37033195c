#pragma once
// How the title buttons of a new menu look: none, a text button or a picture button per title.
// Not stored in the project file; built from its raw text ("none", "text", "preview" exactly)
// by the New Menu sheet's choice.
#include "model/RawEnum.h"

#include <string_view>

namespace tamber {

struct ButtonStyleChoice {
    TAMBER_RAW_ENUM(ButtonStyleChoice, none, text, preview)

    // What the New Menu sheet shows for the choice.
    std::string_view label() const {
        switch (value) {
        case text: return "Text file names";
        case preview: return "Preview windows";
        case none: break;
        }
        return "No buttons";
    }
};

} // namespace tamber
