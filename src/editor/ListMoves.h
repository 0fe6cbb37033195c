#pragma once
// The rule the lists reorder by: the entries at the source positions are taken out and put, in
// their former order, in front of the entry that stood at the destination before the move; a
// destination at or past the end means the end. Positions outside the list are ignored.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace tamber {

// The positions of the list as it was, in their new order.
inline std::vector<int> movedOrder(int count, const std::set<int>& sources, int destination) {
    std::vector<int> taken, kept;
    int before = 0;
    const int to = std::clamp(destination, 0, std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        if (sources.contains(i)) {
            taken.push_back(i);
            if (i < to) ++before;
        } else {
            kept.push_back(i);
        }
    }
    kept.insert(kept.begin() + (to - before), taken.begin(), taken.end());
    return kept;
}

template <class T>
std::vector<T> moved(std::vector<T> list, const std::set<int>& sources, int destination) {
    std::vector<T> result;
    result.reserve(list.size());
    for (int i : movedOrder(int(list.size()), sources, destination)) result.push_back(std::move(list[size_t(i)]));
    return result;
}

} // namespace tamber
