#include "vcd/CueSheet.h"

#include "outcome/BuildError.h"

#include <charconv>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>

namespace tamber::VCDAuthor {

namespace {

namespace fs = std::filesystem;

// A cue sheet is a few hundred bytes; anything far larger is not one of ours and is not read
// whole into memory.
constexpr std::uintmax_t largestCueSheet = 1 << 20;

BuildError unreadable() { return BuildError::tool("The Video CD cue sheet could not be read."); }

std::string_view trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = line.find_last_not_of(" \t\r\n");
    return line.substr(first, last - first + 1);
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(line.find(' ', start), line.size());
        out.push_back(line.substr(start, end - start));
        at = end;
    }
    return out;
}

// A plain decimal number that fits an int; none otherwise.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// mm:ss:ff as a sector number; 0 unless exactly three parts read as numbers. Times beyond any CD
// stay within an int: minutes are capped by what fits.
int sectorOf(std::string_view time) {
    std::vector<int> parts;
    size_t at = 0;
    while (at <= time.size()) {
        const size_t colon = std::min(time.find(':', at), time.size());
        if (const auto n = number(time.substr(at, colon - at)); n && *n >= 0) parts.push_back(*n);
        at = colon + 1;
    }
    if (parts.size() != 3) return 0;
    const long long sector = (static_cast<long long>(parts[0]) * 60 + parts[1]) * 75 + parts[2];
    return sector > std::numeric_limits<int>::max() ? 0 : int(sector);
}

// The bin must be a file beside the cue sheet: a sheet from elsewhere must not point the burner,
// the check or the report at any other file.
bool plainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

Cue parseCueText(std::string_view text, const fs::path& folder) {
    Cue cue;
    std::optional<std::string> bin;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty()) continue;
        if (line.starts_with("FILE ")) {
            const size_t first = line.find('"'), last = line.rfind('"');
            if (first != std::string_view::npos && last > first) bin = std::string(line.substr(first + 1, last - first - 1));
        } else if (line.starts_with("TRACK ")) {
            const auto w = words(line);
            const auto n = w.size() > 1 ? number(w[1]) : std::nullopt;
            cue.tracks.push_back({n.value_or(int(cue.tracks.size()) + 1), std::nullopt, 0});
        } else if (line.starts_with("INDEX ") && !cue.tracks.empty()) {
            const auto w = words(line);
            if (w.size() < 3) continue;
            if (w[1] == "00") cue.tracks.back().index0 = sectorOf(w[2]);
            if (w[1] == "01") cue.tracks.back().index1 = sectorOf(w[2]);
        }
    }
    if (!bin || cue.tracks.empty() || !plainName(*bin)) throw unreadable();
    cue.bin = folder / fs::path(*bin);
    return cue;
}

Cue parseCue(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > largestCueSheet) throw unreadable();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw unreadable();
    return parseCueText(text.str(), path.parent_path());
}

} // namespace tamber::VCDAuthor
