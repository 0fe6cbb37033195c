/*
 * Edits ffmpeg argument lists so that settings made for a whole disc encode suit a bare picture
 * stream. Each function takes a flat list of options and values and returns a changed copy;
 * reencodeArgs applies videoOnly, then startingBuffer, then interlaced.
 */
#include "encode/SmartCut.h"

#include "model/Checked.h"
#include "media/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tamber::SmartCut {

namespace {

using Args = std::vector<std::string>;

// Replaces the value after the option, or appends both when the option is absent.
void setOption(Args& args, const std::string& option, const std::string& value) {
    auto it = std::find(args.begin(), args.end(), option);
    if (it != args.end() && it + 1 != args.end()) {
        *(it + 1) = value;
        return;
    }
    args.push_back(option);
    args.push_back(value);
}

} // namespace

Args videoOnly(const Args& args) {
    static const std::set<std::string> dropped = {
        "-c:a", "-b:a", "-ar", "-ac", "-f", "-muxrate", "-packetsize", "-muxpreload", "-streamid",
        "-pcr_period", "-pat_period", "-mpegts_flags", "-mpegts_copyts", "-mpegts_m2ts_mode",
        "-mpegts_pmt_start_pid", "-mpegts_start_pid", "-force_key_frames"};
    Args kept;
    for (size_t i = 0; i < args.size(); ++i) {
        // Each name in the set must be an option that takes a value; a bare flag added there would
        // swallow the argument after it.
        if (dropped.count(args[i])) {
            ++i;  // and its value
            continue;
        }
        kept.push_back(args[i]);
    }
    return kept;
}

Args startingBuffer(Args args, double fraction) {
    // Written as a negation so that a NaN fraction also leaves the list unchanged, as 1 does.
    if (!(fraction < 1)) return args;
    auto size = std::find(args.begin(), args.end(), "-bufsize");
    if (size == args.end() || size + 1 == args.end()) return args;
    auto bits = JsonFields::decimal(*(size + 1));
    if (!bits || !std::isfinite(*bits)) return args;

    auto old = std::find(args.begin(), args.end(), "-rc_init_occupancy");
    if (old != args.end()) args.erase(old, std::min(old + 2, args.end()));
    args.push_back("-rc_init_occupancy");
    // A quarter of a 1835008-bit buffer gives 458752.
    args.push_back(std::to_string(checkedInt<std::int64_t>(fraction * *bits, 0)));
    return args;
}

Args interlaced(Args args, std::string_view fieldOrder) {
    auto codec = std::find(args.begin(), args.end(), "-c:v");
    if (codec == args.end() || codec + 1 == args.end() || *(codec + 1) != "mpeg2video") return args;
    bool bottomFirst = fieldOrder.starts_with('b');
    // An existing -flags value is replaced, not merged, so closed groups must be asked for again
    // beside the two interlaced tools.
    setOption(args, "-flags", "+cgop+ildct+ilme");
    setOption(args, "-alternate_scan", "1");
    setOption(args, "-field_order", bottomFirst ? "bb" : "tt");
    return args;
}

} // namespace tamber::SmartCut
