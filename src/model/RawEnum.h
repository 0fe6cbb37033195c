#pragma once
// The shape shared by the model's plain enumerations: each case's raw string is its name, the
// raw string is what the project file stores, and the cases list in declared order.
//
//     struct AudioChoice {
//         TAMBER_RAW_ENUM(AudioChoice, ac3, lpcm)
//         std::string_view label() const;
//     };
//
// gives AudioChoice::ac3, a.rawValue(), AudioChoice::fromRawValue("lpcm"),
// AudioChoice::allCases() and == between values; switch over a.value.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tamber {

// "a, b, c" -> {"a", "b", "c"}; the views point into the (static) text.
std::vector<std::string_view> splitCaseNames(std::string_view list);

template <class T>
concept RawEnumType = requires(T t) {
    typename T::Value;
    { T::rawValues() } -> std::same_as<const std::vector<std::string_view>&>;
    { t.rawValue() } -> std::same_as<std::string_view>;
};

} // namespace tamber

#define TAMBER_RAW_ENUM(Name, ...)                                                             \
    enum Value : std::uint8_t { __VA_ARGS__ };                                                 \
    Value value{};                                                                             \
    constexpr Name() = default;                                                                \
    constexpr Name(Value v) : value(v) {}                                                      \
    friend constexpr bool operator==(Name a, Name b) { return a.value == b.value; }            \
    static const std::vector<std::string_view>& rawValues() {                                  \
        static const std::vector<std::string_view> names = ::tamber::splitCaseNames(#__VA_ARGS__); \
        return names;                                                                          \
    }                                                                                          \
    std::string_view rawValue() const { return rawValues()[value]; }                           \
    static std::optional<Name> fromRawValue(std::string_view text) {                           \
        const auto& names = rawValues();                                                       \
        for (size_t i = 0; i < names.size(); ++i)                                              \
            if (names[i] == text) return Name(Value(i));                                       \
        return std::nullopt;                                                                   \
    }                                                                                          \
    static std::vector<Name> allCases() {                                                      \
        std::vector<Name> all;                                                                 \
        for (size_t i = 0; i < rawValues().size(); ++i) all.push_back(Name(Value(i)));         \
        return all;                                                                            \
    }
