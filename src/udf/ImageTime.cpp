/*
 * Reads the clock once, with the zone offset in force at that second, and turns second counts into
 * calendar fields by arithmetic alone.
 */
#include "udf/ImageTime.h"

#include <chrono>
#include <ctime>

namespace tamber {

ImageTime ImageTime::now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // Whole minutes, truncated toward zero, as the UDF timestamp records them.
    return ImageTime{std::int64_t(t), int(local.tm_gmtoff / 60)};
}

ImageTime::Civil ImageTime::civil(std::int64_t seconds) {
    using namespace std::chrono;
    sys_seconds instant{std::chrono::seconds(seconds)};
    // Rounding down, not toward zero, keeps the time of day non-negative before 1970: -1 becomes
    // 1969-12-31 23:59:59.
    sys_days day = floor<days>(instant);
    year_month_day date{day};
    hh_mm_ss time{instant - day};
    return Civil{int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())),
                 int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count())};
}

} // namespace tamber
