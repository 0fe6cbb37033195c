#pragma once
// Names in the order a file browser lists them, the same under every locale: letters compare
// without regard to case, runs of digits by their number value ("Slide 2" before "Slide 10"),
// everything else by its character. The same order whatever LC_ALL or LANG say, so that a list
// never changes order between two computers.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

// Negative when a comes before b, 0 when they are equal in this order ("img2" and "IMG02"), else
// positive. Text is UTF-8; an invalid sequence counts as U+FFFD.
int compareNames(std::string_view a, std::string_view b);

inline bool nameBefore(std::string_view a, std::string_view b) { return compareNames(a, b) < 0; }

// Sorts by the name `nameOf` gives each item; items whose names are equal keep their order.
template <typename T, typename NameOf>
void sortByName(std::vector<T>& items, NameOf nameOf) {
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return nameBefore(nameOf(a), nameOf(b)); });
}

} // namespace tamber
