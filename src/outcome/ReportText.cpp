// The formatting that every section of the disc report shares. Numbers are written without the
// user's locale: the report reads the same on every machine.
#include "outcome/ReportText.h"

#include "model/Numbers.h"
#include "platform/LanguageName.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace tamber::DiscReport {

namespace fs = std::filesystem;

std::string size(std::int64_t bytes) {
    // Units are decimal, so a GB is 1,000,000,000 bytes. Everything under 1,000,000, zero
    // included, is given in KB.
    if (bytes >= 1000000000) return fixed(double(bytes) / 1e9, 2) + " GB";
    if (bytes < 1000000) return fixed(double(bytes) / 1e3, 1) + " KB";
    return fixed(double(bytes) / 1e6, 1) + " MB";
}

std::string grouped(std::int64_t number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    // Works from the right, so an insertion never shifts a later position: 1234567 gets commas at
    // 4, then 1. Stopping at 0 keeps "123" from becoming ",123".
    for (auto at = std::ptrdiff_t(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), ",");
    return number < 0 ? "-" + digits : digits;
}

std::string time(double seconds) {
    // Rounding to whole hundredths before splitting lets the carry reach every field: 59.999 gives
    // 0:01:00.00, not 60 seconds. Negative times show as zero.
    const long long c = std::llround(std::max(seconds, 0.0) * 100);  // halves away from zero
    const long long hours = c / 360000;
    char text[96];
    // For 3725.5 s, c is 372550: hours 1, minutes 62 - 60 = 2, seconds 3725 - 3720 = 5, hundredths
    // 50.
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld", hours, c / 6000 - hours * 60,
                  c / 100 - (c / 6000) * 60, c % 100);
    return text;
}

void timeList(const std::vector<double>& seconds, const std::string& indent, Lines& lines) {
    for (std::size_t start = 0; start < seconds.size(); start += 5) {
        std::string line = indent;
        for (std::size_t i = start; i < std::min(start + 5, seconds.size()); ++i) {
            if (i > start) line += "   ";
            // Numbers count from 1 and run on across lines.
            line += std::to_string(i + 1) + " " + time(seconds[i]);
        }
        lines.push_back(line);
    }
}

std::string language(const std::string& code) {
    std::string c = code;
    // A code of spaces alone is emptied here, since npos erases to the end, and ends as "no
    // language".
    c.erase(0, c.find_first_not_of(' '));
    c.erase(c.find_last_not_of(' ') + 1);
    std::ranges::transform(c, c.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    if (c.empty() || !std::ranges::all_of(c, [](unsigned char ch) { return std::isalpha(ch) != 0; }))
        return "no language";
    const auto name = englishLanguageName(c);
    if (!name) return c;
    std::string lower = *name;
    std::ranges::transform(lower, lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    // A name that only repeats the code would read "xx (xx)", so the code stands alone.
    if (lower == c) return c;
    return *name + " (" + c + ")";
}

std::vector<std::string> list(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error while stepping ends the loop, and the names found so far are returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(".")) names.push_back(std::move(name));
    }
    std::ranges::sort(names);
    return names;
}

FolderSize folderSize(const fs::path& folder) {
    FolderSize total;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        // Looks at the entry itself, so a symbolic link is not counted, whatever it points to.
        const auto status = it->symlink_status(statError);
        if (statError || !fs::is_regular_file(status)) continue;
        const auto bytes = it->file_size(statError);
        // A file whose size cannot be read still counts as a file, with 0 bytes.
        total.bytes += statError ? 0 : std::int64_t(bytes);
        total.files += 1;
    }
    return total;
}

std::optional<std::int64_t> fileSize(const fs::path& file) {
    std::error_code ec;
    const auto bytes = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    return std::int64_t(bytes);
}

} // namespace tamber::DiscReport
