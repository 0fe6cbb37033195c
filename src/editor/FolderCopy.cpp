#include "editor/FolderCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace tamber {

namespace {

// The name a sentence gives a path: its last part, or the whole when it has none ("/").
std::string shownName(const fs::path& path) {
    fs::path trimmed = path;
    if (trimmed.filename().empty() && trimmed.has_parent_path()) trimmed = trimmed.parent_path();
    const std::string name = trimmed.filename().string();
    return name.empty() ? path.string() : name;
}

// A sentence begins with a capital; the system's reasons ("Not a directory") mostly do already.
std::string reasonOf(const std::error_code& code) {
    std::string reason = code.message();
    if (!reason.empty() && reason.front() >= 'a' && reason.front() <= 'z') reason.front() = char(reason.front() - 32);
    return reason;
}

} // namespace

std::string fileSystemSentence(const fs::filesystem_error& error, std::string_view doing, const fs::path& fallback) {
    const fs::path& named = error.path1().empty() ? fallback : error.path1();
    return "Could not " + std::string(doing) + " \"" + shownName(named) + "\": " + reasonOf(error.code()) + ".";
}

void makeFolder(const fs::path& folder) {
    try {
        fs::create_directories(folder);
    } catch (const fs::filesystem_error& error) {
        throw std::runtime_error(fileSystemSentence(error, "make the folder", folder));
    }
}

void copyFolder(const fs::path& from, const fs::path& to, const std::function<void(double)>& progress) {
    std::vector<fs::directory_entry> entries;
    std::uintmax_t bytes = 0;
    try {
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            entries.push_back(entry);
            if (entry.is_regular_file() && !entry.is_symlink()) bytes += entry.file_size();
        }
    } catch (const fs::filesystem_error& error) {
        throw std::runtime_error(fileSystemSentence(error, "read", from));
    }
    makeFolder(to);
    std::uintmax_t done = 0;
    std::vector<std::pair<fs::path, fs::file_time_type>> folders;
    fs::path current;
    try {
        folders.emplace_back(to, fs::last_write_time(from));
        for (const auto& entry : entries) {
            current = entry.path();
            const fs::path destination = to / entry.path().lexically_relative(from);
            // A link is copied as the link, also one to a folder (which is_directory would follow).
            if (entry.is_symlink()) {
                fs::copy_symlink(entry.path(), destination);
                continue;
            }
            if (entry.is_directory()) {
                fs::create_directories(destination);
                folders.emplace_back(destination, entry.last_write_time());
                continue;
            }
            fs::copy_file(entry.path(), destination);
            fs::last_write_time(destination, entry.last_write_time());
            done += entry.file_size();
            if (progress && bytes > 0) progress(double(done) / double(bytes));
        }
        // Last, since filling a folder touches its time.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            current = it->first;
            fs::last_write_time(it->first, it->second);
        }
    } catch (const fs::filesystem_error& error) {
        throw std::runtime_error(fileSystemSentence(error, "copy", current));
    }
    // The copy reaches the disk here, on the caller's worker. Left to the next small write that
    // syncs (the project file, the settings), the whole copy would be flushed on the GUI thread.
    if (const int folder = ::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::syncfs(folder);
        ::close(folder);
    }
}

} // namespace tamber
