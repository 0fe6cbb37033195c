/*
 * Builds typed values and looks up their members. A maker sets the kind together with the one
 * field that kind uses and leaves the other fields at their defaults, so comparing two values made
 * here comes down to kind and content.
 */
#include "photoshop/PSDValue.h"

namespace tamber {

PSDValue PSDValue::makeText(std::string text) {
    PSDValue value;
    value.kind = Kind::text;
    value.string = std::move(text);
    return value;
}

PSDValue PSDValue::makeNumber(double number) {
    PSDValue value;
    value.kind = Kind::number;
    value.number = number;
    return value;
}

PSDValue PSDValue::makeBool(bool flag) {
    PSDValue value;
    value.kind = Kind::boolean;
    value.flag = flag;
    return value;
}

PSDValue PSDValue::makeEnumerated(std::string id) {
    PSDValue value;
    value.kind = Kind::enumerated;
    value.string = std::move(id);
    return value;
}

PSDValue PSDValue::makeObject(std::map<std::string, PSDValue> members) {
    PSDValue value;
    value.kind = Kind::object;
    value.object = std::move(members);
    return value;
}

PSDValue PSDValue::makeList(std::vector<PSDValue> elements) {
    PSDValue value;
    value.kind = Kind::list;
    value.list = std::move(elements);
    return value;
}

// The returned pointer leads into this value's own map, so it must not outlive the value or that
// member.
const PSDValue* PSDValue::operator[](std::string_view key) const {
    if (kind != Kind::object) return nullptr;
    auto found = object.find(std::string(key));
    return found == object.end() ? nullptr : &found->second;
}

} // namespace tamber
