#pragma once
// The plain-text report written beside every disc that passed its check. It is read back from
// the disc's own files, never from the project, so it documents what a player will find.
#include "build/BuildSteps.h"
#include "model/DiscSettings.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamber {

class BuildContext;

namespace DiscReport {

using Lines = std::vector<std::string>;

// One file of the disc, read whole. A read outside it marks the file as cut short and yields a
// neutral value; the section then says so.
class Reader {
public:
    // None when the file cannot be read.
    static std::optional<Reader> open(const std::filesystem::path& file);
    explicit Reader(std::vector<std::uint8_t> bytes) : d(std::move(bytes)) {}

    // Big-endian unsigned; 0 (and marked) outside the file or for a count outside 1...8.
    std::int64_t n(std::int64_t offset, std::int64_t count);
    // Printable ASCII, NUL as a space, anything else "?", trimmed of spaces; "" (and marked) outside.
    std::string text(std::int64_t offset, std::int64_t count);

    std::int64_t size() const { return std::int64_t(d.size()); }

    std::vector<std::uint8_t> d;
    bool bad = false;
};

// ---- formatting shared by the sections

std::string size(std::int64_t bytes);     // 4.70 GB, 1.0 MB, 999.9 KB
std::string grouped(std::int64_t number); // 1,000,000
std::string time(double seconds);         // 1:02:05.50
// Numbered times, five to a line, each line starting with the indent.
void timeList(const std::vector<double>& seconds, const std::string& indent, Lines& lines);
std::string language(const std::string& code);  // English (en); "no language"
std::string plural(std::int64_t count, const std::string& word);
// The folder's entries without hidden names, sorted by character code; empty when unreadable.
std::vector<std::string> list(const std::filesystem::path& folder);
struct FolderSize {
    std::int64_t bytes = 0;
    std::int64_t files = 0;
};
FolderSize folderSize(const std::filesystem::path& folder);
std::optional<std::int64_t> fileSize(const std::filesystem::path& file);

// ---- the DVD-Video section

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

DVDTime dvdTime(Reader& r, std::int64_t offset);
std::optional<PGC> pgc(Reader& r, std::int64_t offset);
std::vector<ChainEntry> pgcTable(Reader& r, std::int64_t offset);
std::string videoText(Reader& r, std::int64_t offset);
std::string audioText(Reader& r, std::int64_t offset);
std::string subpictureText(Reader& r, std::int64_t offset);
void menus(Reader& r, std::int64_t offset, bool vmg, Lines& lines);
// Title map: title number inside the set → disc title number.
void titleSet(const std::filesystem::path& videoTS, int n, const std::vector<std::string>& listing,
              const std::map<std::int64_t, std::int64_t>& titles, Lines& lines);
void dvd(const std::filesystem::path& videoTS, Lines& lines);

// ---- the other kinds

// What the report asks of parts built elsewhere: the Blu-ray section (given the BDMV folder) and
// the Video CD section (given the disc folder) come with their authors, which install them at
// start-up. Until then a report of those kinds holds only its header.
struct Services {
    std::function<void(const std::filesystem::path&, Lines&)> bluray;
    std::function<void(const std::filesystem::path&, Lines&)> vcd;
};
void setServices(Services services);

// ---- the whole report

// The version of Tamber when this process is Tamber itself; none otherwise.
std::optional<std::string> runningVersion();

std::string text(const std::filesystem::path& folder, DiscFormat format, const std::optional<std::string>& name,
                 std::chrono::system_clock::time_point date);

// Writes the report beside the made disc's folder, replacing any earlier one, and logs where;
// none when it cannot be written (which is logged and never stops the build).
std::optional<std::filesystem::path> save(const BuildContext& ctx, const BuildSteps::Made& made);

} // namespace DiscReport
} // namespace tamber
