#pragma once
// The one way a model real becomes an integer, a count or a size. Project files can hold
// "inf" and "nan", and a hand-edited file any magnitude; converting those blindly is undefined
// behaviour, so every conversion goes through here and non-finite or out-of-range values
// take the caller's fallback.
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace tamber {

// The whole part of v (towards zero) when it is finite and fits I; otherwise none.
template <std::integral I>
std::optional<I> toInteger(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    double whole = std::trunc(v);
    // 2^digits is exact as a real, unlike max(), which may round up to it.
    double upper = std::ldexp(1.0, std::numeric_limits<I>::digits);
    double lower = std::is_signed_v<I> ? -upper : 0.0;
    if (whole < lower || whole >= upper) return std::nullopt;
    return I(whole);
}

// toInteger with the field's default for values that do not fit.
template <std::integral I>
I checkedInt(double v, I fallback) {
    return toInteger<I>(v).value_or(fallback);
}

// The nearest value of I: out-of-range values clamp to I's limits, NaN gives the fallback. For
// sums whose size matters more than their exactness (an estimate that overflows is "too big",
// never "nothing").
template <std::integral I>
I saturatedInt(double v, I fallback) {
    if (std::isnan(v)) return fallback;
    if (auto whole = toInteger<I>(v)) return *whole;
    return v > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}

// Longer than any disc of any kind holds at its lowest rate: a stored length beyond it is a
// damaged or hand-edited value, refused before anything is sized or looped over by it.
constexpr double longestDiscSeconds = 100 * 3600;

// Model equality of reals: numbers compare as numbers (0 equals -0), and NaN equals NaN so
// that a project always equals itself.
inline bool sameReal(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

} // namespace tamber
