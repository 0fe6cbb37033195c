/*
 * Turns numbers, rectangles and play targets into project-file JSON and back, and words the errors
 * that decoding raises. Each decoder checks the JSON's shape before reading into it and passes
 * down a path of where it stands. The path is turned into text only when a sentence needs it, and
 * the failure functions throw, so a decoder never continues past one. Play targets and rectangles
 * are built on the number functions here and on the templates in the header.
 */
#include "model/Coding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamber {

// Recurses up to the root, which has no key of its own and so adds nothing to the head; a key
// directly under it therefore gets no leading dot. Root, "menus", item 0, "kind" reads
// "menus[0].kind".
std::string CodingPath::text() const {
    if (!parent) return "the project";
    std::string head = parent->parent ? parent->text() : "";
    if (isIndex) return head + "[" + std::to_string(index) + "]";
    return head.empty() ? std::string(key) : head + "." + std::string(key);
}

void failType(const CodingPath& at, const char* expected) {
    throw DecodeError("The project file is damaged: the value of " + at.text() + " is not " + expected + ".");
}

void failMissing(const CodingPath& at, std::string_view key) {
    throw DecodeError("The project file is damaged: the key \"" + std::string(key) + "\" is missing in " + at.text() +
                      ".");
}

void failValue(const CodingPath& at, std::string_view text) {
    throw DecodeError("The project file is damaged: \"" + std::string(text) + "\" is not a valid value of " +
                      at.text() + ".");
}

void failKeyCount(const CodingPath&) { throw DecodeError("Invalid number of keys found, expected one."); }

// ---- numbers

Json encodeReal(double v) {
    // JSON has no literal for these values, so they travel as the three texts that decodeReal
    // accepts.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}

double decodeReal(const Json& j, const CodingPath& at) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
    }
    failType(at, "a number");
}

std::int64_t decodeInteger(const Json& j, const CodingPath& at) {
    // The library counts unsigned numbers as integers too, so they are kept out here and
    // range-checked below before the conversion to signed.
    if (j.is_number_integer() && !j.is_number_unsigned()) return j.get<std::int64_t>();
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) failType(at, "a whole number in range");
        return std::int64_t(u);
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        auto whole = toInteger<std::int64_t>(d);
        // toInteger cuts off the fraction, so comparing back shows whether there was one: 3.0 is
        // read as 3, while 2.5 gives 2 and is refused.
        if (!whole || double(*whole) != d) failType(at, "a whole number");
        return *whole;
    }
    failType(at, "a whole number");
}

// ---- the rectangle: [[x, y], [width, height]]

Json encodeValue(const Rect& r) {
    return Json::array({Json::array({encodeReal(r.x), encodeReal(r.y)}),
                        Json::array({encodeReal(r.width), encodeReal(r.height)})});
}

// Far beyond any picture a disc shows (4K is 3840 wide), and small enough that sums and products
// of a few such numbers, and their conversion to whole pixels, stay in range. Infinities and NaN
// keep their round trip; whoever draws them skips them.
constexpr double farthestCoordinate = 1e6;

double withinReach(double v) { return std::isfinite(v) ? std::clamp(v, -farthestCoordinate, farthestCoordinate) : v; }

void decodeValue(const Json& j, Rect& r, const CodingPath& at) {
    auto isPair = [](const Json& p) { return p.is_array() && p.size() == 2; };
    // The outer pair is tested first because j[0] and j[1] may be indexed only once it is known to
    // be an array of two.
    if (!isPair(j) || !isPair(j[0]) || !isPair(j[1])) failType(at, "a rectangle");
    r.x = withinReach(decodeReal(j[0][0], at));
    r.y = withinReach(decodeReal(j[0][1], at));
    r.width = withinReach(decodeReal(j[1][0], at));
    r.height = withinReach(decodeReal(j[1][1], at));
}

// ---- the play target: {"chapter": {"_0": "<UUID>", "_1": 2}}

Json encodeValue(const PlayTarget& t) {
    Json payload = Json::object();
    // A chapter carries both parts, its id under "_0" and its number under "_1"; another kind with
    // a number has it under "_0". decodeValue below must read the same layout.
    if (t.hasID()) payload["_0"] = t.id.text();
    if (t.kind == PlayTarget::Kind::chapter) payload["_1"] = t.number;
    else if (t.hasNumber()) payload["_0"] = t.number;
    Json j = Json::object();
    j[std::string(t.caseName())] = std::move(payload);
    return j;
}

void decodeValue(const Json& j, PlayTarget& t, const CodingPath& at) {
    if (!j.is_object()) failType(at, "an object");
    const auto& names = PlayTarget::caseNames();
    // The count of names stands for "none found yet". A second case name or none at all fails,
    // while keys that are not case names are passed over.
    std::size_t found = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!j.contains(names[i])) continue;
        if (found != names.size()) failKeyCount(at);
        found = i;
    }
    if (found == names.size()) failKeyCount(at);

    // The position in caseNames becomes the kind, so both must keep the same order. The kind is
    // set before the payload is read because the tests below depend on it. A failure after this
    // point leaves t partly filled.
    t = PlayTarget{PlayTarget::Kind(found), UUID(), 0};
    CodingPath here = at.child(names[found]);
    const Json& payload = j.at(names[found]);
    if (!payload.is_object()) failType(here, "an object");
    auto part = [&](const char* key) -> const Json& {
        auto it = payload.find(key);
        if (it == payload.end()) failMissing(here, key);
        return *it;
    };
    if (t.hasID()) decodeValue(part("_0"), t.id, here.child("_0"));
    if (t.kind == PlayTarget::Kind::chapter) {
        decodeValue(part("_1"), t.number, here.child("_1"));
        // No disc holds more chapters than this, and "chapter n + 1" must still be a number: a
        // stored position outside names a chapter the build then refuses in words.
        t.number = std::clamp(t.number, 0, PlayTarget::lastChapterPosition);
    } else if (t.hasNumber()) decodeValue(part("_0"), t.number, here.child("_0"));
}

} // namespace tamber
