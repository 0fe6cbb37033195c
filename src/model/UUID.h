#pragma once
// Identity of every record that another refers to. Random (version 4) when drawn, written as
// upper-case text ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F") and read in either case.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tamber {

class UUID {
public:
    // The all-zero identifier; records draw a fresh one with random().
    constexpr UUID() = default;
    explicit constexpr UUID(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

    static UUID random();
    // The canonical 36-character form (8-4-4-4-12 hexadecimal digits), either case; none otherwise.
    static std::optional<UUID> parse(std::string_view text);

    std::string text() const; // upper case
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
    bool isNil() const { return *this == UUID(); }

    friend constexpr bool operator==(const UUID&, const UUID&) = default;
    friend constexpr auto operator<=>(const UUID&, const UUID&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace tamber

template <>
struct std::hash<tamber::UUID> {
    std::size_t operator()(const tamber::UUID& u) const noexcept {
        std::uint64_t a = 0, b = 0;
        for (int i = 0; i < 8; ++i) a = (a << 8) | u.bytes()[std::size_t(i)];
        for (int i = 8; i < 16; ++i) b = (b << 8) | u.bytes()[std::size_t(i)];
        return std::size_t(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};
