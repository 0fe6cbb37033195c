/*
 * Lists what goes on the disc, and in which order, from a finished disc folder. Files are looked
 * up on disk and added with their path parts, source and size: navigation first, then playlists,
 * clip information and streams, and last the backup copies. The directories are a fixed list that
 * does not depend on what the folder holds.
 */
#include "bluray/BlurayAuthor.h"

#include <algorithm>

namespace tamber::BlurayAuthor {

namespace {

namespace fs = std::filesystem;

// The folder's visible entries sorted by name; nothing when it cannot be listed.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A failed open or step sets the error and ends the loop without throwing; names read before a
    // failed step are kept.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.front() != '.') names.push_back(name);
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// A file whose size cannot be read, such as a missing one, is left out silently, so the caller
// gets no sign of it.
void add(Order& order, const fs::path& disc, std::vector<std::string> path) {
    fs::path source = disc;
    for (const std::string& part : path) source /= part;
    std::error_code error;
    const auto size = fs::file_size(source, error);
    if (error) return;
    order.files.push_back({std::move(path), source, std::int64_t(size)});
}

void addFolder(Order& order, const fs::path& disc, const std::vector<std::string>& folder) {
    fs::path where = disc;
    for (const std::string& part : folder) where /= part;
    for (const std::string& name : entries(where)) {
        std::vector<std::string> path = folder;
        path.push_back(name);
        add(order, disc, std::move(path));
    }
}

} // namespace

// The folder must be complete before this runs, as names and sizes are taken now.
Order fileOrder(const fs::path& discFolder) {
    Order order;
    add(order, discFolder, {"BDMV", "index.bdmv"});
    add(order, discFolder, {"BDMV", "MovieObject.bdmv"});
    addFolder(order, discFolder, {"BDMV", "PLAYLIST"});
    addFolder(order, discFolder, {"BDMV", "CLIPINF"});
    addFolder(order, discFolder, {"BDMV", "STREAM"});
    add(order, discFolder, {"BDMV", "BACKUP", "index.bdmv"});
    add(order, discFolder, {"BDMV", "BACKUP", "MovieObject.bdmv"});
    addFolder(order, discFolder, {"BDMV", "BACKUP", "PLAYLIST"});
    addFolder(order, discFolder, {"BDMV", "BACKUP", "CLIPINF"});
    // Parents come before their children. Every folder that files are added from above is named
    // here too, so a new addFolder call needs its entry in this list.
    order.dirs = {{"BDMV"},
                  {"BDMV", "AUXDATA"},
                  {"BDMV", "BACKUP"},
                  {"BDMV", "BACKUP", "BDJO"},
                  {"BDMV", "BACKUP", "CLIPINF"},
                  {"BDMV", "BACKUP", "JAR"},
                  {"BDMV", "BACKUP", "PLAYLIST"},
                  {"BDMV", "BDJO"},
                  {"BDMV", "CLIPINF"},
                  {"BDMV", "JAR"},
                  {"BDMV", "META"},
                  {"BDMV", "PLAYLIST"},
                  {"BDMV", "STREAM"},
                  {"CERTIFICATE"},
                  {"CERTIFICATE", "BACKUP"}};
    return order;
}

} // namespace tamber::BlurayAuthor
