/*
 * Cuts a comma-separated list into trimmed views of the caller's text, copying no characters; an
 * empty list gives no names, and a comma at the very end adds none.
 */
#include "model/RawEnum.h"

namespace tamber {

std::vector<std::string_view> splitCaseNames(std::string_view list) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        names.push_back(name);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

} // namespace tamber
