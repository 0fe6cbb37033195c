#pragma once
// A menu's look saved outside any project, so that later menus in any project can start from
// it: one folder per template in the templates folder, named by the template's id, holding
// "template.json", "thumbnail.png" and a copy of every file the saved menu uses.
#include "model/Project.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

struct UserTemplate {
    UUID id = UUID::random();
    std::string name;
    Size design;                          // the design size of the project it was saved from
    DiscMenu menu;                        // the look: no buttons, no previews
    std::optional<TextStyle> buttonText;  // the lettering of the source's button texts

    friend bool operator==(const UserTemplate& a, const UserTemplate& b) {
        return a.id == b.id && a.name == b.name && a.design == b.design && a.menu == b.menu &&
               a.buttonText == b.buttonText;
    }
};

namespace UserTemplates {

// When set, the templates folder; tests point it at a scratch folder.
extern std::optional<std::filesystem::path> root;
// "Tamber/Templates" in the user's data folder (~/.local/share/Tamber/Templates).
std::filesystem::path base();
// root when set, else base().
std::filesystem::path folder();

// Saves the menu's look under the name. Throws std::exception with a sentence when the folder
// cannot be made, a file cannot be copied or "template.json" cannot be written.
UserTemplate save(const DiscMenu& menu, const std::string& name, const Project& project);
// Every readable template, sorted by name as a file manager sorts (case-insensitive, numbers by
// value), names that compare equal in listing order. Never fails.
std::vector<UserTemplate> all();
// Moves the template's folder to the Trash, or else removes it; failures are silent.
void deleteTemplate(const UserTemplate& preset);
// Copies every file the menu uses into the folder (each file once; a copy already there that is
// the same file is reused) and points the menu's paths at the copies. Throws after trying every
// path when one could not be copied.
void carry(DiscMenu& menu, const std::filesystem::path& folder);

// "template.json": compact JSON; decoding is strict and throws DecodeError.
std::string encode(const UserTemplate& preset);
UserTemplate decode(std::string_view bytes);

} // namespace UserTemplates

} // namespace tamber
