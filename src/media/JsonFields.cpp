/*
 * Looks up single fields of parsed JSON and turns number texts into values, giving an empty result
 * where a lookup or conversion fails. The field readers first check that they were handed an
 * object.
 */
#include "media/JsonFields.h"

#include <charconv>
#include <cmath>

namespace tamber::JsonFields {

using nlohmann::json;

std::optional<std::string> text(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<std::int64_t> integer(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    // A number with a fraction part, such as 2.0, is absent here, and so is a quoted "2".
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<std::int64_t>();
}

const json* object(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    // The pointer leads into the caller's document, so it holds only while that document lives
    // unchanged.
    return found != object.end() && found->is_object() ? &*found : nullptr;
}

std::vector<json> objects(const json& object, const char* key) {
    std::vector<json> members;
    if (!object.is_object()) return members;
    auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return members;
    for (const json& member : *found) {
        if (member.is_object()) members.push_back(member);
    }
    return members;
}

std::optional<double> decimal(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", hence the finite test; "12abc" stops early and
    // fails the end test.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "48000" passes; "48000.0" stops at the point, and a value beyond 64 bits sets the error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace tamber::JsonFields
