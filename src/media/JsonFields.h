#pragma once
// Reading fields of tool output in JSON, where a missing field and a field of the wrong kind (a
// number where a text is expected) are the same: absent.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber::JsonFields {

std::optional<std::string> text(const nlohmann::json& object, const char* key);
std::optional<std::int64_t> integer(const nlohmann::json& object, const char* key);
const nlohmann::json* object(const nlohmann::json& object, const char* key);
// The members of an array field that are objects; empty when the field is not an array.
std::vector<nlohmann::json> objects(const nlohmann::json& object, const char* key);

// A decimal number in the C form, the whole text and nothing else, finite.
std::optional<double> decimal(std::string_view text);
// A whole decimal number, the whole text and nothing else.
std::optional<std::int64_t> wholeNumber(std::string_view text);

} // namespace tamber::JsonFields
