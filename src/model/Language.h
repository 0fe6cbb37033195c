#pragma once
// The fixed table of the 32 languages a sound or subtitle track can name; row 0 (English) is
// the fallback for every code the table does not hold.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

struct Language {
    std::string code;  // ISO 639-1, two letters
    std::string code3; // ISO 639-2/T, three letters
    std::string name;  // English name

    // The ISO 639-2/B code where it differs from code3 ("fre", "ger", "dut", …), as Matroska
    // and older tools tag streams; empty otherwise.
    std::string_view code3b() const;
    // True for either three-letter form of this language.
    bool hasCode3(std::string_view three) const { return three == code3 || (!code3b().empty() && three == code3b()); }

    static const std::vector<Language>& all();
    // The row whose code equals the given one exactly (case-sensitive); row 0 otherwise.
    static const Language& find(std::optional<std::string_view> code);

    friend bool operator==(const Language&, const Language&) = default;
};

// The language a file's name tells, as a two-letter code: the runs of letters of the lower-cased
// name without its extension, last first, each against every row's two- and three-letter codes
// and lower-case name; "en" when none matches ("Film.de.srt" gives "de", "talk ger.mp3" "de").
std::string guessLanguage(const std::filesystem::path& file);

// The language of a sound stream from its probed label ("Sound 2: AC-3 5.1, fra"): the row whose
// three-letter code (either form) ends the label after ", "; "en" when none does.
std::string streamLanguage(std::string_view label);

} // namespace tamber
