#pragma once
// One finding of the pre-build check: an error (shown in red; any error blocks the build) or a
// warning, its sentence, and the media item or menu the user is taken to in order to put it right.
#include <optional>
#include <string>

#include "model/UUID.h"

namespace tamber {

struct CheckItem {
    // What the editor selects for the user: one media item or one menu.
    struct Fix {
        enum class Kind { media, menu };
        Kind kind = Kind::media;
        UUID id;

        static Fix media(UUID id) { return {Kind::media, id}; }
        static Fix menu(UUID id) { return {Kind::menu, id}; }
        bool operator==(const Fix&) const = default;
    };

    UUID id = UUID::random(); // fresh for every item made
    bool error = false;
    std::string text;
    std::optional<Fix> fix;
};

} // namespace tamber
