/*
 * Puts the files of a DVD folder in image order by building the names that may occur, already in
 * order, and keeping those that were listed. dvdFileOrder reads the folder, passes the names
 * through videoTSOrder and adds each file's size.
 */
#include "dvd/VideoTSOrder.h"

#include <algorithm>
#include <set>

namespace tamber {

std::vector<std::string> videoTSOrder(const std::vector<std::string>& listed) {
    std::vector<std::string> candidates = {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP"};
    std::set<std::string> prefixes;
    // The first six characters, such as VTS_01, stand for the title set; the set drops repeats and
    // sorts them, so VTS_01 comes before VTS_02.
    for (const auto& name : listed)
        if (name.rfind("VTS_", 0) == 0) prefixes.insert(name.substr(0, 6));
    for (const auto& p : prefixes) {
        candidates.push_back(p + "_0.IFO");
        candidates.push_back(p + "_0.VOB");
        for (int n = 1; n <= 9; ++n) candidates.push_back(p + "_" + std::to_string(n) + ".VOB");
        candidates.push_back(p + "_0.BUP");
    }
    std::set<std::string> present(listed.begin(), listed.end());
    std::vector<std::string> kept;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(kept),
                 [&](const std::string& c) { return present.count(c) > 0; });
    return kept;
}

std::vector<ImageFile> dvdFileOrder(const std::filesystem::path& discFolder) {
    const auto folder = discFolder / "VIDEO_TS";
    std::vector<std::string> listed;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        listed.push_back(it->path().filename().string());
    std::vector<ImageFile> files;
    for (const auto& name : videoTSOrder(listed)) {
        // Each call sets error anew, so one unreadable size does not affect the next file.
        auto size = std::filesystem::file_size(folder / name, error);
        files.push_back({{"VIDEO_TS", name}, folder / name, error ? 0 : std::int64_t(size)});
    }
    return files;
}

} // namespace tamber
