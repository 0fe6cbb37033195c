#include "model/Language.h"

namespace tamber {

const std::vector<Language>& Language::all() {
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

} // namespace tamber
