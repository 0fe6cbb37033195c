#pragma once
// Stores a published value, telling whether it changed, so only a change is announced.
#include <utility>

namespace tamber {

template <class T>
bool publish(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

} // namespace tamber
