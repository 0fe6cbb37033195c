/*
 * Writes each segment behind a 13-byte header, with decoding times one tick apart in set order.
 */
#include "bluray/IGStream.h"

namespace tamber::IGEncoder {

Bytes framed(const std::vector<Segment>& set, std::int64_t t) {
    ByteWriter w;
    const std::int64_t whole = t + std::int64_t(set.size());
    for (size_t s = 0; s < set.size(); ++s) {
        const Segment& segment = set[s];
        const std::int64_t decode = t + std::int64_t(s);
        // Four segments at t = 900 decode at 900 to 903; the first and last are presented at 904.
        const bool atTheEnd = segment.type == icsType || segment.type == endType;
        w.bytes({'P', 'G'});
        w.u32(atTheEnd ? whole : decode);
        w.u32(decode);
        w.u8(segment.type);
        w.u16(std::int64_t(segment.body.size()));
        w.bytes(segment.body);
    }
    return w.data;
}

} // namespace tamber::IGEncoder
