// The report's header and its assembly: title, disc, format, size, date, version and folder,
// then the section of the disc's kind.
#include "pipeline/DiscReportDetail.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

#ifndef TAMBER_VERSION
// Without a version from the build, the empty string makes runningVersion() return none, and the
// report leaves its version line out.
#define TAMBER_VERSION ""
#endif

namespace tamber::DiscReport {

namespace fs = std::filesystem;

namespace {

// The kind's text is joined on with no separator, so it has to bring its own leading space or
// punctuation.
std::string formatText(DiscFormat format) {
    const DiscKind* kind = discKind(format);
    return std::string(format.label()) + (kind ? kind->reportFolder : "");
}

// "15 December 2026, 09:32" in the machine's time zone, with English month names whatever the
// user's language.
std::string madeText(std::chrono::system_clock::time_point date) {
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&t, &local);
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour, local.tm_min);
    // tm_mon counts from 0 and tm_year from 1900: for 15 December 2026 they are 11 and 126, giving
    // months[11] and 126 + 1900.
    return std::to_string(local.tm_mday) + " " + months[local.tm_mon] + " " + std::to_string(local.tm_year + 1900) +
           ", " + clock;
}

} // namespace

std::optional<std::string> runningVersion() {
    const std::string version = TAMBER_VERSION;
    std::error_code ec;
    // The link names the running executable. The error code keeps a failed read from throwing, so
    // it ends as "no version".
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.filename() != "tamber" || version.empty()) return std::nullopt;
    return version;
}

std::string text(const fs::path& folder, DiscFormat format, const std::optional<std::string>& name,
                 std::chrono::system_clock::time_point date) {
    return text(folder, format, name, date, discKind(format));
}

// The folder is walked once, so the byte total and the file count agree. A missing name falls back
// to the folder's last path component; a name that is present but empty is kept.
std::string text(const fs::path& folder, DiscFormat format, const std::optional<std::string>& name,
                 std::chrono::system_clock::time_point date, const DiscKind* kind) {
    const FolderSize measured = folderSize(folder);
    Lines lines{"Tamber disc report",
                std::string(21, '='),
                "Disc: " + name.value_or(folder.filename().string()),
                "Format: " + formatText(format),
                "Size: " + size(measured.bytes) + " (" + grouped(measured.bytes) + " bytes) in " +
                    std::to_string(measured.files) + " files",
                "Made: " + madeText(date)};
    if (const auto version = runningVersion()) lines.push_back("Tamber version: " + *version);
    lines.push_back("Folder: " + folder.string());
    lines.push_back("");

    // The kind appends to the same list, after the blank line. With no kind, or no report
    // function, the text is the header alone.
    if (kind && kind->report) kind->report(folder, lines);

    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

} // namespace tamber::DiscReport
