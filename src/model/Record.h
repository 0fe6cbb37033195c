#pragma once
// Every record of the model lists its fields once, in declared order, with the key that the
// project file uses:
//
//     static constexpr auto fields() {
//         return std::tuple{field("id", &Chapter::id), field("time", &Chapter::time), ...};
//     }
//
// Equality, hashing and the JSON coding all walk that one list, so a field added to a record
// cannot be forgotten by one of them.
#include "model/Checked.h"
#include "model/CowList.h"
#include "model/RawEnum.h"
#include "model/UUID.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace tamber {

template <class R, class T>
struct Field {
    using Owner = R;
    using Type = T;
    std::string_view key;
    T R::*member;
    // A missing key keeps the member's default instead of failing the strict reading.
    bool defaulted = false;
};

template <class R, class T>
constexpr Field<R, T> field(std::string_view key, T R::*member) { return {key, member, false}; }
template <class R, class T>
constexpr Field<R, T> defaultedField(std::string_view key, T R::*member) { return {key, member, true}; }

template <class T>
concept Record = requires { T::fields(); };

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsList : std::false_type {};
template <class T> struct IsList<std::vector<T>> : std::true_type {};
template <class T> struct IsList<CowList<T>> : std::true_type {};

// Model equality: field by field, reals as numbers with NaN equal to NaN.
template <class T>
bool same(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, double>) {
        return sameReal(a, b);
    } else if constexpr (IsOptional<T>::value) {
        return a.has_value() == b.has_value() && (!a || same(*a, *b));
    } else if constexpr (IsList<T>::value) {
        if constexpr (requires { a.shares(b); })
            if (a.shares(b)) return true;
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    } else {
        return a == b;
    }
}

template <Record R>
bool recordsEqual(const R& a, const R& b) {
    return std::apply([&](const auto&... f) { return (same(a.*(f.member), b.*(f.member)) && ...); }, R::fields());
}

// Hashing: every field in declared order; 0 and -0 hash alike, as do all NaNs.
inline void hashMix(std::size_t& seed, std::size_t v) {
    seed ^= v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}

template <class T>
void hashAppend(std::size_t& seed, const T& v) {
    if constexpr (std::is_same_v<T, double>) {
        double d = v == 0 ? 0.0 : v;
        std::uint64_t bits = 0x7FF8000000000000ull;
        if (!std::isnan(d)) std::memcpy(&bits, &d, sizeof bits);
        hashMix(seed, std::size_t(bits));
    } else if constexpr (std::is_integral_v<T>) {
        hashMix(seed, std::size_t(v));
    } else if constexpr (RawEnumType<T>) {
        hashMix(seed, std::size_t(v.value));
    } else if constexpr (IsOptional<T>::value) {
        hashMix(seed, v.has_value());
        if (v) hashAppend(seed, *v);
    } else if constexpr (IsList<T>::value) {
        hashMix(seed, v.size());
        for (const auto& item : v) hashAppend(seed, item);
    } else if constexpr (Record<T>) {
        std::apply([&](const auto&... f) { (hashAppend(seed, v.*(f.member)), ...); }, T::fields());
    } else if constexpr (requires { v.hashInto(seed); }) {
        v.hashInto(seed);
    } else {
        hashMix(seed, std::hash<T>{}(v));
    }
}

template <class T>
std::size_t hashValue(const T& v) {
    std::size_t seed = 0;
    hashAppend(seed, v);
    return seed;
}

} // namespace tamber

template <tamber::Record R>
struct std::hash<R> {
    std::size_t operator()(const R& r) const { return tamber::hashValue(r); }
};
