#pragma once
// The one instant every date of a disc image records. UDF writes it in the local zone with
// its offset; ISO 9660 writes it in UTC. Both come from here so an image never mixes instants.
#include <cstdint>

namespace tamber {

struct ImageTime {
    struct Civil {
        int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    };

    std::int64_t seconds = 0;  // since 1970-01-01 00:00 UTC
    int offsetMinutes = 0;     // the local zone's offset from UTC at that instant

    // The current instant with the system zone's offset at it.
    static ImageTime now();

    Civil local() const { return civil(seconds + std::int64_t(offsetMinutes) * 60); }
    Civil utc() const { return civil(seconds); }

private:
    static Civil civil(std::int64_t seconds);
};

} // namespace tamber
