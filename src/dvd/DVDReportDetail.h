#pragma once
// The readers behind the DVD-Video section of the report, for its tests.
#include "dvd/DVDReport.h"
#include "model/ByteReader.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamber::DiscReport {

struct PGC {
    std::int64_t programs = 0;
    std::int64_t cells = 0;
    double seconds = 0;
    double fps = 0;                   // 25, 29.97, or 0 when the time code names neither
    std::vector<std::int64_t> entries; // entry cell of each program
    std::vector<double> cellSeconds;
    std::int64_t commands = 0;        // pre- and post-commands
};

struct ChainEntry {
    std::int64_t category = 0;
    std::optional<PGC> pgc;  // none when the chain cannot be read
};

struct DVDTime {
    double seconds = 0;
    double fps = 0;
};

DVDTime dvdTime(ByteReader& r, std::int64_t offset);
std::optional<PGC> pgc(ByteReader& r, std::int64_t offset);
std::vector<ChainEntry> pgcTable(ByteReader& r, std::int64_t offset);
std::string videoText(ByteReader& r, std::int64_t offset);
std::string audioText(ByteReader& r, std::int64_t offset);
std::string subpictureText(ByteReader& r, std::int64_t offset);
// Whose menus a menu table holds: the video manager's (VIDEO_TS.IFO) or a title set's.
enum class MenuOwner { manager, titleSet };
void menus(ByteReader& r, std::int64_t offset, MenuOwner owner, Lines& lines);
// Title map: title number inside the set → disc title number.
void titleSet(const std::filesystem::path& videoTS, int number, const std::vector<std::string>& listing,
              const std::map<std::int64_t, std::int64_t>& titles, Lines& lines);

} // namespace tamber::DiscReport
