/*
 * Finds languages in one fixed table: by exact code, by the words of a file name, or by the ending
 * of a stream label. Both guesses walk the rows from all() and get the second three-letter form
 * through code3b(). Letters are told apart and lower-cased with a C.UTF-8 character table where
 * the system has one, so the process locale does not change how a name splits into words. A search
 * that matches nothing ends at English.
 */
#include "model/Language.h"

#include "model/Utf8.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace tamber {

const std::vector<Language>& Language::all() {
    // Built on the first call and kept for the whole run, so references returned by find() stay
    // valid. English must stay first, because find() falls back on the front row.
    static const std::vector<Language> table = {
        {"en", "eng", "English"},   {"fr", "fra", "French"},     {"de", "deu", "German"},
        {"es", "spa", "Spanish"},   {"it", "ita", "Italian"},    {"nl", "nld", "Dutch"},
        {"pt", "por", "Portuguese"}, {"sv", "swe", "Swedish"},   {"da", "dan", "Danish"},
        {"no", "nor", "Norwegian"}, {"fi", "fin", "Finnish"},    {"is", "isl", "Icelandic"},
        {"pl", "pol", "Polish"},    {"cs", "ces", "Czech"},      {"hu", "hun", "Hungarian"},
        {"el", "ell", "Greek"},     {"tr", "tur", "Turkish"},    {"ru", "rus", "Russian"},
        {"uk", "ukr", "Ukrainian"}, {"ar", "ara", "Arabic"},     {"he", "heb", "Hebrew"},
        {"hi", "hin", "Hindi"},     {"zh", "zho", "Chinese"},    {"ja", "jpn", "Japanese"},
        {"ko", "kor", "Korean"},    {"th", "tha", "Thai"},       {"vi", "vie", "Vietnamese"},
        {"id", "ind", "Indonesian"}, {"cy", "cym", "Welsh"},     {"ga", "gle", "Irish"},
        {"gd", "gla", "Scottish Gaelic"}, {"la", "lat", "Latin"},
    };
    return table;
}

const Language& Language::find(std::optional<std::string_view> code) {
    const auto& table = all();
    if (code)
        for (const Language& row : table)
            if (row.code == *code) return row;
    return table.front();
}

std::string_view Language::code3b() const {
    // Only the languages of the table whose bibliographic code differs.
    static const std::pair<std::string_view, std::string_view> table[] = {
        {"fr", "fre"}, {"de", "ger"}, {"nl", "dut"}, {"is", "ice"}, {"cs", "cze"},
        {"el", "gre"}, {"zh", "chi"}, {"cy", "wel"},
    };
    for (const auto& [two, three] : table)
        if (two == code) return three;
    return {};
}

namespace {

// Letters of any script, told by the Unicode table of the C.UTF-8 locale whatever the process
// locale is; without that locale only A to Z and everything past ASCII count.
locale_t unicodeTypes() {
    // Created once and kept. A failed newlocale leaves a null handle, which isLetter() and lower()
    // test before use.
    static locale_t types = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return types;
}

bool isLetter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (locale_t types = unicodeTypes()) return iswalpha_l(wint_t(c), types) != 0;
    return true;
}

char32_t lower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (locale_t types = unicodeTypes()) return char32_t(towlower_l(wint_t(c), types));
    return c;
}

// Changing A to Z is enough here, since the names in the table are plain ASCII.
std::string lowerName(const std::string& name) {
    std::string out;
    for (char c : name) out += (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    return out;
}

} // namespace

std::string guessLanguage(const std::filesystem::path& file) {
    std::vector<std::string> words;
    std::string word;
    // stem() drops only the last extension: "Film.de.srt" leaves "Film.de", which yields the words
    // "film" and "de".
    for (char32_t c : decodeUtf8(file.stem().string())) {
        if (isLetter(c)) {
            appendUtf8(word, lower(c));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string holds an unspecified value, so it is cleared before the next
            // word is collected.
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    // Whole words are compared, so the "de" inside "garden" does not count as German.
    for (auto w = words.rbegin(); w != words.rend(); ++w)
        for (const Language& row : Language::all())
            if (*w == row.code || row.hasCode3(*w) || *w == lowerName(row.name)) return row.code;
    return "en";
}

std::string streamLanguage(std::string_view label) {
    for (const Language& row : Language::all()) {
        for (std::string_view three : {std::string_view(row.code3), row.code3b()}) {
            // An empty second form would make the ending just ", " and match a label that stops at
            // the separator.
            if (three.empty()) continue;
            const std::string ending = ", " + std::string(three);
            // The length is tested first because the unsigned subtraction would wrap on a label
            // shorter than the five-character ending, and substr would throw.
            if (label.size() >= ending.size() && label.substr(label.size() - ending.size()) == ending) return row.code;
        }
    }
    return "en";
}

} // namespace tamber
