/*
 * Turns a packet listing into frame counts and cut times, without touching the source. Packets are
 * gathered into groups, the first and last groups inside the kept range bound the copied part, and
 * the pictures left on either side become head and tail.
 */
#include "encode/SmartCut.h"

#include "encode/PacketList.h"

#include <algorithm>
#include <cmath>

namespace tamber::SmartCut {

namespace {

// A group of pictures: its key packet's time and the earliest time any of its pictures shows.
struct Group {
    double show = 0;
    double key = 0;
};

std::vector<Group> groupsOf(std::string_view listing, double startTime) {
    std::vector<Group> groups;
    for (const Packet& packet : readPackets(listing)) {
        double t = packet.time - startTime;
        if (packet.flags.starts_with('K')) {
            groups.push_back({t, t});
        } else if (!groups.empty() && groups.back().show > t) {
            // A key at 10.08 followed by a picture shown at 10.00 makes a group that shows from
            // 10.00. Packets before the first key belong to no group and are ignored.
            groups.back().show = t;
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& x, const Group& y) { return x.key < y.key; });
    return groups;
}

std::optional<double> keyShownAt(const std::vector<Group>& groups, double show) {
    for (const Group& group : groups)
        if (group.show == show) return group.key;
    return std::nullopt;
}

} // namespace

std::optional<Plan> planFromPackets(std::string_view listing, double startTime, double a, double b, double fps) {
    if (!(fps > 0)) return std::nullopt;
    auto groups = groupsOf(listing, startTime);
    double half = 0.5 / fps;

    // Half a picture of slack, 0.02 s at 25 fps, lets a group that starts on the cut count despite
    // rounding.
    auto first = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.show >= a - half; });
    auto last = std::find_if(groups.rbegin(), groups.rend(), [&](const Group& g) { return g.show <= b + half; });
    if (first == groups.end() || last == groups.rend()) return std::nullopt;
    double copyStart = first->show;
    double copyEnd = last->show;
    if (copyStart + half >= copyEnd) return std::nullopt;

    double head = std::max(std::round(fps * (copyStart - a)), 0.0);
    double copy = std::round(fps * (copyEnd - copyStart));
    double all = std::max(std::round(fps * (b - a)), 0.0);
    if (copy < 1) return std::nullopt;
    // The tail is the remainder, so the three counts add up to the whole. At 25 fps, a 10, b 20
    // and a copy from 10.48 to 19.68 give 12, 230 and 8 of 250.
    double tail = all - head - copy;
    if (tail < 0 || all > 1e9) return std::nullopt;

    return Plan{int(head), int(copy), int(tail), copyStart, copyEnd,
                keyShownAt(groups, copyStart), keyShownAt(groups, copyEnd)};
}

} // namespace tamber::SmartCut
