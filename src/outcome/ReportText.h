#pragma once
// The words and numbers of the plain-text disc report, shared by the report's header and every
// disc kind's section.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/Words.h"

namespace tamber::DiscReport {

using Lines = std::vector<std::string>;

std::string size(std::int64_t bytes);     // 4.70 GB, 1.0 MB, 999.9 KB
std::string grouped(std::int64_t number); // 1,000,000
std::string time(double seconds);         // 1:02:05.50
// Numbered times, five to a line, each line starting with the indent.
void timeList(const std::vector<double>& seconds, const std::string& indent, Lines& lines);
std::string language(const std::string& code);  // English (en); "no language"
using tamber::plural;
// The folder's entries without hidden names, sorted by character code; empty when unreadable.
std::vector<std::string> list(const std::filesystem::path& folder);
struct FolderSize {
    std::int64_t bytes = 0;
    std::int64_t files = 0;
};
FolderSize folderSize(const std::filesystem::path& folder);
std::optional<std::int64_t> fileSize(const std::filesystem::path& file);

} // namespace tamber::DiscReport
