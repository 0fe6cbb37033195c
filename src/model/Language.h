#pragma once
// The fixed table of the 32 languages a sound or subtitle track can name; row 0 (English) is
// the fallback for every code the table does not hold.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

struct Language {
    std::string code;  // ISO 639-1, two letters
    std::string code3; // ISO 639-2/T, three letters
    std::string name;  // English name

    static const std::vector<Language>& all();
    // The row whose code equals the given one exactly (case-sensitive); row 0 otherwise.
    static const Language& find(std::optional<std::string_view> code);

    friend bool operator==(const Language&, const Language&) = default;
};

} // namespace tamber
