/*
 * Turns a packet listing into time and flags pairs in one pass: readPackets cuts off a line at a
 * time and pieces splits it into views, so text is copied only for the packets that are kept.
 */
#include "encode/PacketList.h"

#include "media/JsonFields.h"

namespace tamber {

namespace {

std::vector<std::string_view> pieces(std::string_view line) {
    std::vector<std::string_view> result;
    while (!line.empty()) {
        size_t comma = line.find(',');
        std::string_view piece = line.substr(0, comma);
        if (!piece.empty()) result.push_back(piece);
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    return result;
}

} // namespace

std::vector<Packet> readPackets(std::string_view listing) {
    std::vector<Packet> packets;
    while (!listing.empty()) {
        size_t end = listing.find('\n');
        std::string_view line = listing.substr(0, end);
        // The line is cut off before it is parsed, so each `continue` below still moves on to the
        // next one.
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        auto fields = pieces(line);
        if (fields.size() < 2) continue;
        auto time = JsonFields::decimal(fields[0]);
        if (!time) continue;
        packets.push_back({*time, std::string(fields[1])});
    }
    return packets;
}

} // namespace tamber
