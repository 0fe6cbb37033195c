#pragma once
// The project file's coding of every record: keys equal field names, optional fields written
// only when set (a null reads as absent), lists always written, reals that are not finite as
// "inf", "-inf" and "nan", UUIDs as upper-case text, enumerations as their raw strings, a
// rectangle as [[x, y], [width, height]], and the enumerations with payloads (PlayTarget,
// ElementKind, MenuBackground) as an object with exactly one key, the case name. Reading is
// strict: a missing required key, a wrong JSON type or an unknown enumeration text fails;
// keys that a record does not declare are ignored.
#include "model/Geometry.h"
#include "model/Menu.h"
#include "model/PlayTarget.h"
#include "model/Record.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace tamber {

using Json = nlohmann::json;

// A project file that cannot be read; the description is one sentence for the user.
class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(const std::string& description) : std::runtime_error(description) {}
};

// Where in the file a value stands, for error sentences; built on the stack as decoding descends.
struct CodingPath {
    const CodingPath* parent = nullptr;
    std::string_view key;
    std::size_t index = 0;
    bool isIndex = false;

    CodingPath child(std::string_view k) const { return {this, k, 0, false}; }
    CodingPath item(std::size_t i) const { return {this, {}, i, true}; }
    // "menus[0].elements[2].kind", or "the project" at the top.
    std::string text() const;
};

[[noreturn]] void failType(const CodingPath& at, const char* expected);
[[noreturn]] void failMissing(const CodingPath& at, std::string_view key);
[[noreturn]] void failValue(const CodingPath& at, std::string_view text);
[[noreturn]] void failKeyCount(const CodingPath& at);

Json encodeReal(double v);
double decodeReal(const Json& j, const CodingPath& at);
std::int64_t decodeInteger(const Json& j, const CodingPath& at);

Json encodeValue(const PlayTarget& t);
void decodeValue(const Json& j, PlayTarget& t, const CodingPath& at);
Json encodeValue(const Rect& r);
void decodeValue(const Json& j, Rect& r, const CodingPath& at);

template <class T>
concept PayloadEnum = requires(T t) {
    T::caseNames;
    t.value.index();
};

// ---- encoding

template <class T>
Json encodeValue(const T& v);

template <Record R>
Json encodeRecord(const R& r) {
    Json j = Json::object();
    std::apply(
        [&](const auto&... f) {
            auto put = [&](const auto& fd) {
                const auto& member = r.*(fd.member);
                if constexpr (IsOptional<std::decay_t<decltype(member)>>::value) {
                    if (member) j[std::string(fd.key)] = encodeValue(*member);
                } else {
                    j[std::string(fd.key)] = encodeValue(member);
                }
            };
            (put(f), ...);
        },
        R::fields());
    return j;
}

template <class T>
Json encodeValue(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v;
    } else if constexpr (std::is_integral_v<T>) {
        return std::int64_t(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return encodeReal(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_same_v<T, UUID>) {
        return v.text();
    } else if constexpr (RawEnumType<T>) {
        return std::string(v.rawValue());
    } else if constexpr (IsList<T>::value) {
        Json a = Json::array();
        for (const auto& item : v) a.push_back(encodeValue(item));
        return a;
    } else if constexpr (PayloadEnum<T>) {
        Json j = Json::object();
        std::visit([&](const auto& payload) { j[T::caseNames[v.value.index()]] = encodeRecord(payload); }, v.value);
        return j;
    } else {
        return encodeRecord(v);
    }
}

// ---- decoding

template <class T>
void decodeValue(const Json& j, T& v, const CodingPath& at);

template <class R, class T>
void decodeField(const Json& object, R& r, const Field<R, T>& f, const CodingPath& at) {
    T& member = r.*(f.member);
    auto it = object.find(f.key);
    bool absent = it == object.end();
    if constexpr (IsOptional<T>::value) {
        if (absent || it->is_null()) {
            member.reset();
            return;
        }
        member.emplace();
        decodeValue(*it, *member, at.child(f.key));
    } else {
        if (f.defaulted && (absent || it->is_null())) return;
        if (absent) failMissing(at, f.key);
        decodeValue(*it, member, at.child(f.key));
    }
}

template <Record R>
void decodeRecord(const Json& j, R& r, const CodingPath& at) {
    if (!j.is_object()) failType(at, "an object");
    std::apply([&](const auto&... f) { (decodeField(j, r, f, at), ...); }, R::fields());
}

template <PayloadEnum T, std::size_t I = 0>
void decodeCase(std::size_t which, const Json& j, T& v, const CodingPath& at) {
    if constexpr (I < std::variant_size_v<typename T::Value>) {
        if (which != I) return decodeCase<T, I + 1>(which, j, v, at);
        decodeRecord(j, v.value.template emplace<I>(), at);
    }
}

// The one-key form: of the object's keys only case names count, and exactly one must be there.
template <PayloadEnum T>
void decodePayloadEnum(const Json& j, T& v, const CodingPath& at) {
    if (!j.is_object()) failType(at, "an object");
    constexpr std::size_t cases = std::size(T::caseNames);
    std::size_t found = cases;
    for (std::size_t i = 0; i < cases; ++i) {
        if (!j.contains(T::caseNames[i])) continue;
        if (found != cases) failKeyCount(at);
        found = i;
    }
    if (found == cases) failKeyCount(at);
    const char* name = T::caseNames[found];
    decodeCase(found, j.at(name), v, at.child(name));
}

template <class T>
void decodeValue(const Json& j, T& v, const CodingPath& at) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) failType(at, "true or false");
        v = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        auto whole = decodeInteger(j, at);
        if (whole < std::int64_t(std::numeric_limits<T>::min()) || whole > std::int64_t(std::numeric_limits<T>::max()))
            failType(at, "a whole number in range");
        v = T(whole);
    } else if constexpr (std::is_same_v<T, double>) {
        v = decodeReal(j, at);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) failType(at, "a text");
        v = j.get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<T, UUID>) {
        if (!j.is_string()) failType(at, "an identifier");
        auto parsed = UUID::parse(j.get_ref<const std::string&>());
        if (!parsed) failValue(at, j.get_ref<const std::string&>());
        v = *parsed;
    } else if constexpr (RawEnumType<T>) {
        if (!j.is_string()) failType(at, "a text");
        const std::string& text = j.get_ref<const std::string&>();
        if constexpr (requires { T::reading(text); }) {
            v = T::reading(text);
        } else {
            auto known = T::fromRawValue(text);
            if (!known) failValue(at, text);
            v = *known;
        }
    } else if constexpr (IsList<T>::value) {
        if (!j.is_array()) failType(at, "a list");
        std::vector<typename T::value_type> items(j.size());
        for (std::size_t i = 0; i < items.size(); ++i) decodeValue(j[i], items[i], at.item(i));
        v = std::move(items);
    } else if constexpr (PayloadEnum<T>) {
        decodePayloadEnum(j, v, at);
    } else {
        decodeRecord(j, v, at);
    }
}

// The JSON object a record encodes to, and the record a JSON value decodes to.
template <class T>
Json toJson(const T& v) { return encodeValue(v); }

template <class T>
T fromJson(const Json& j) {
    T v;
    CodingPath top;
    decodeValue(j, v, top);
    return v;
}

} // namespace tamber
