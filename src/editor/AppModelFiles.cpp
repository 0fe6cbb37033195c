// Relinking missing files (one found file brings back its neighbours of the same name) and
// collecting outside files into the project's "Assets/Media" folder, each one undo step.
#include "editor/AppModel.h"

#include "model/AtomicFile.h"
#include "model/FileCheck.h"
#include "model/Words.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <unordered_map>

namespace tamber {

namespace fs = std::filesystem;

namespace {

// An empty path counts as missing, and a lookup that fails gives false instead of throwing.
bool exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

// Compares 64 KiB at a time, so large media never has to fit in memory. A file that cannot be
// opened equals nothing, while two empty files are equal.
bool sameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y) return false;
    std::vector<char> p(1 << 16), q(1 << 16);
    while (true) {
        x.read(p.data(), std::streamsize(p.size()));
        y.read(q.data(), std::streamsize(q.size()));
        if (x.gcount() != y.gcount()) return false;
        if (!std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
        // A short read sets eof and ends the loop. A file of exactly 65536 bytes fills the first
        // read without eof, so a second, empty read ends it. A read error makes the answer false.
        if (x.gcount() == 0 || x.eof() || y.eof()) return x.eof() == y.eof() && !x.bad() && !y.bad();
    }
}

// A copy that keeps the source's modification time, so that it reads as the same file later. It
// is written under a hidden part name and renamed into place once whole, so a copy cut short
// never stands under the name the project will use.
bool copyKeepingTime(const fs::path& from, const fs::path& to) {
    try {
        AtomicFile part(to, {.temporaryName = "." + to.filename().string() + ".part", .mode = {}, .flush = false,
                             .create = false});
        std::error_code error;
        fs::copy_file(from, part.temporaryPath(), fs::copy_options::overwrite_existing, error);
        if (error) return false;
        const auto time = fs::last_write_time(from, error);
        // Failing to carry the time over does not fail the copy: the contents are whole and still
        // get committed.
        if (!error) fs::last_write_time(part.temporaryPath(), time, error);
        part.commit();
        return true;
    } catch (const WriteError&) {
        return false;
    }
}

// Where a copy of source goes in folder: its own name, or "name 2.ext", "name 3.ext" … past
// files that are not the same copy; a file there that is the same copy is reused.
fs::path destinationFor(const fs::path& source, const fs::path& folder) {
    fs::path destination = folder / source.filename();
    const std::string stem = source.stem().string();
    const std::string extension = source.extension().string();
    std::error_code error;
    // If clip.mov is taken by a different file, clip 2.mov is tried, then clip 3.mov. The loop
    // ends at a free name or at an equal copy, so a returned path that exists needs no copying.
    for (int n = 2; fs::exists(destination, error); ++n) {
        if (AppModel::sameFile(destination, source)) break;
        destination = folder / (stem + " " + std::to_string(n) + (extension.empty() ? "." : extension));
    }
    return destination;
}

} // namespace

// The checks run from cheap to costly: contents are read only once size and time agree. Any file
// system error answers false, which makes destinationFor pick another name instead of reusing the
// file.
bool AppModel::sameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const auto sizeA = fs::file_size(a, error);
    if (error) return false;
    const auto sizeB = fs::file_size(b, error);
    if (error || sizeA != sizeB) return false;
    const auto timeA = fs::last_write_time(a, error);
    if (error) return false;
    const auto timeB = fs::last_write_time(b, error);
    if (error) return false;
    const auto apart = timeA > timeB ? timeA - timeB : timeB - timeA;
    if (apart >= std::chrono::seconds(1)) return false;
    // Equal size and nearly equal times happen to different files too (two exports of one
    // clip): only equal contents make them one.
    return sameBytes(a, b);
}

// Asks for one missing file, then walks every path in the project, not just this item's, looking
// for the others in the folder of the chosen file. Cancelling the prompt changes nothing.
void AppModel::findMissing(const MediaItem& item) {
    std::string wanted;
    if (item.kind == MediaKind::slideshow) {
        if (item.slideshow) {
            for (const auto& slide : item.slideshow->slides)
                if (!exists(slide.path)) {
                    wanted = slide.path;
                    break;
                }
            // The music is asked for only when no slide is missing.
            if (wanted.empty() && item.slideshow->music) wanted = *item.slideshow->music;
        }
    } else {
        for (const auto& file : videoFiles(item))
            if (!exists(file)) {
                wanted = file;
                break;
            }
        if (wanted.empty()) wanted = item.path;
    }
    const auto chosen =
        prompter_.chooseFile("Find \"" + fs::path(wanted).filename().string() + "\" (it was moved or renamed)");
    if (!chosen) return;
    const fs::path folder = chosen->parent_path();

    int found = 0;
    if (project_) {
        Project relinked = *project_;
        // With /old/a.mov wanted and /new/b.mov chosen, a.mov becomes b.mov whatever its name,
        // while a missing /old/c.mov becomes /new/c.mov only if that exists. Paths that still
        // resolve are left alone.
        relinked.mapPaths([&](const std::string& path) {
            if (path.empty() || exists(path)) return path;
            if (path == wanted) {
                ++found;
                return chosen->string();
            }
            const fs::path beside = folder / fs::path(path).filename();
            if (!exists(beside.string())) return path;
            ++found;
            return beside.string();
        });
        // Ends the merging run, so that a later keyed change cannot join the step made here.
        group_.reset();
        if (relinked != *project_) {
            // The old project is pushed first because assignProject makes no journal step of its
            // own. When nothing was relinked, no step appears in the Edit menu.
            pushUndo(*project_, "Find Missing File");
            assignProject(std::move(relinked));
        }
    }
    // Dropped before the count below, so that earlier findings about these files do not linger.
    FileCheck::shared().forget();
    const size_t still = missingPaths().size();
    setStatus("Found " + plural(found, "file") +
              (still > 0 ? "; " + std::to_string(still) + " still missing" : "; nothing is missing now"));
}

// Gathers the outside paths on the main thread, copies on a worker, and lets finishCollect change
// the project back on the main thread. Only one run is under way at a time; a request made
// meanwhile is remembered and started when that run finishes.
void AppModel::collectFiles() {
    const auto assets = assetsFolder();
    if (!project_ || !assets) return;
    if (collecting_) {
        collectAgain_ = true;
        return;
    }
    // The closing slash keeps a sibling folder out: /work/Disc/ does not match /work/Disc 2/a.mov.
    const std::string prefix = assets->parent_path().lexically_normal().string() + "/";
    std::set<std::string> outside;
    Project walked = *project_;
    // mapPaths serves only as a walk here: each path is returned unchanged, and the set keeps a
    // file used twice from being copied twice.
    walked.mapPaths([&](const std::string& path) {
        if (!path.empty() && !path.starts_with(prefix)) outside.insert(path);
        return path;
    });
    std::vector<std::string> sources;
    // Missing files are left out; they are findMissing's business and cannot be copied.
    std::copy_if(outside.begin(), outside.end(), std::back_inserter(sources), exists);
    if (sources.empty()) {
        setStatus("Every file the Project uses is already in its folder");
        return;
    }
    const fs::path target = *assets / "Media";
    // Remembered so that finishCollect can tell whether the same project file is still open.
    const auto noted = projectFile_;
    setStatus("Copying " + plural(std::int64_t(sources.size()), "file") + " into the Project folder…");
    collecting_ = true;
    copies_.async([this, target, sources, noted] {
        std::error_code error;
        fs::create_directories(target, error);
        std::vector<std::pair<std::string, std::string>> copied;
        std::vector<std::string> failed;
        // One file after another, so each name is settled before the next is chosen: two different
        // files both called a.jpg end up as a.jpg and a 2.jpg.
        for (const auto& source : sources) {
            const fs::path destination = destinationFor(source, target);
            if (!fs::exists(destination, error) && !copyKeepingTime(source, destination)) {
                failed.push_back(fs::path(source).filename().string());
                continue;
            }
            // An equal copy already in the folder is listed too, since the project must still be
            // pointed at it.
            copied.emplace_back(source, destination.string());
        }
        post([this, noted, copied, failed] { finishCollect(noted, copied, failed); });
    });
}

void AppModel::finishCollect(const std::optional<fs::path>& noted,
                             const std::vector<std::pair<std::string, std::string>>& copied,
                             const std::vector<std::string>& failed) {
    collecting_ = false;
    const bool again = collectAgain_;
    collectAgain_ = false;
    // Another project file was opened or saved to meanwhile, so these paths are not applied to it.
    if (projectFile_ != noted) return;
    if (!copied.empty() && project_) {
        // Starts from the project as it is now, not as it was when copying began, so edits made
        // during the copy are kept. Sources that failed are not in the map and keep their old
        // paths.
        Project moved = *project_;
        moved.mapPaths(std::unordered_map<std::string, std::string>(copied.begin(), copied.end()));
        group_.reset();
        if (moved != *project_) {
            pushUndo(*project_, "Collect Files");
            assignProject(std::move(moved));
        }
    }
    std::string line = "Copied " + plural(std::int64_t(copied.size()), "file") + " into the Project folder";
    if (!failed.empty()) {
        line += "; could not copy ";
        // At most five names are listed, to keep the status line short.
        for (size_t i = 0; i < failed.size() && i < 5; ++i) line += (i ? ", " : "") + failed[i];
    }
    setStatus(line);
    // Runs last, when the new paths are in place, so files just collected are not gathered again.
    if (again) collectFiles();
}

} // namespace tamber
