/*
 * Turns a burn into text at two moments. While the burning tool runs, its output lines become
 * progress fractions or log entries; afterwards the request, the result and two clock times become
 * one tab-separated row. Neither function keeps state or writes a file, and the row comes back
 * without a line break, which Burners::appendLog adds.
 */
#include "burn/BurnLog.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "encode/JobContext.h"
#include "model/Numbers.h"
#include "model/Utf8.h"

namespace tamber {

namespace {

namespace fs = std::filesystem;

// "yyyy-MM-dd HH:mm:ss" in local time; digits only, so no locale enters.
std::string when(std::chrono::system_clock::time_point start) {
    const std::time_t t = std::chrono::system_clock::to_time_t(start);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A cue sheet's size is its bin's.
std::int64_t sizeOf(const BurnRequest& request, const fs::path& image) {
    fs::path sized = image;
    if (request.cueSheet) sized.replace_extension("bin");
    std::error_code ec;
    const auto bytes = fs::file_size(sized, ec);
    // A file that cannot be sized counts as 0 bytes, so the row is still made; the error_code
    // overload keeps file_size from throwing.
    return ec ? 0 : std::int64_t(bytes);
}

// A field is one line of one column: a tab or a line break in a project name or a tool's message
// would otherwise split the row.
std::string oneField(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

} // namespace

std::string BurnLog::burnLogRow(const BurnRequest& request, const BurnResult& burned, const fs::path& image,
                                std::chrono::system_clock::time_point start, std::chrono::system_clock::time_point now,
                                const std::string& result) {
    // Whole seconds, cut off and not rounded: 125.9 s is 125 here and reads "2 min 5 s" in the
    // row.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
    const std::string burner = burned.burnedOn ? burned.burnedOn->name : "no burner";
    const std::string blank = burned.burnedOn ? burned.burnedOn->media : "";
    const std::string fields[] = {
        when(start),
        request.projectName,
        std::string(request.format.label()),
        image.filename().string() + " (" + roughSize(sizeOf(request, image)) + ")",
        burner,
        blank,
        result,
        std::to_string(elapsed / 60) + " min " + std::to_string(elapsed % 60) + " s",
    };
    std::string row;
    // The row is empty only before the first field, and when() fills that one, so an empty project
    // name or blank still gets its tab and the columns stay aligned.
    for (const std::string& field : fields) row += (row.empty() ? "" : "\t") + oneField(field);
    return row;
}

void BurnLog::burnLine(const JobContext& ctx, const std::string& line) {
    constexpr std::string_view prefix = "PERCENT:";
    if (line.starts_with(prefix)) {
        const char* first = line.data() + prefix.size();
        const char* last = line.data() + line.size();
        double percent = 0;
        auto [end, ec] = std::from_chars(first, last, percent);
        // The number must fill the rest of the line: "PERCENT:42.5" reports 0.425, while
        // "PERCENT:" or "PERCENT:42%" falls through to the log. from_chars also accepts "inf" and
        // "nan", hence the isfinite test.
        if (ec == std::errc() && end == last && first != last && std::isfinite(percent) && percent >= 0) {
            ctx.progress("Burning the disc", percent / 100);
            return;
        }
    }
    if (!line.empty()) ctx.log(line);
}

} // namespace tamber
