// Save As: a new project folder under a new name with a copy of the project and its Assets,
// which then becomes the open project; the first project's file stays as it was last saved.
#include "editor/AppModel.h"

namespace tamber {

namespace fs = std::filesystem;

namespace {

// Whether path lies at or below folder, after dots and symbolic links are resolved.
bool within(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    fs::path a = fs::weakly_canonical(path, error);
    if (error) a = path.lexically_normal();
    fs::path b = fs::weakly_canonical(folder, error);
    if (error) b = folder.lexically_normal();
    const auto rest = a.lexically_relative(b);
    return !rest.empty() && *rest.begin() != "..";
}

// Copies a folder with everything in it, each file keeping its modification time.
void copyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path destination = to / entry.path().lexically_relative(from);
        if (entry.is_directory()) {
            fs::create_directories(destination);
            continue;
        }
        fs::copy(entry.path(), destination, fs::copy_options::copy_symlinks);
        if (entry.is_symlink()) continue;
        fs::last_write_time(destination, fs::last_write_time(entry.path()));
    }
}

} // namespace

void AppModel::saveAs(const fs::path& folder) {
    if (!project_ || !projectFile_) return;
    const std::string newName = folder.filename().string();
    const fs::path oldAssets = projectFile_->parent_path() / "Assets";
    // A copy inside the Assets folder would be copied into itself, without end.
    if (within(folder, oldAssets))
        throw SaveAsError("A copy cannot go inside the Project's Assets folder. Choose another place.");
    std::error_code error;
    if (fs::exists(fs::symlink_status(folder, error)))
        throw SaveAsError("There is already a \"" + newName + "\" there. Choose another name.");

    fs::create_directories(folder);
    const fs::path newAssets = folder / "Assets";
    if (fs::exists(oldAssets))
        copyFolder(oldAssets, newAssets);
    else
        fs::create_directories(newAssets);

    Project copy = *project_;
    const std::string oldPrefix = oldAssets.string() + "/";
    copy.mapPaths([&](const std::string& path) {
        if (!path.starts_with(oldPrefix)) return path;
        return newAssets.string() + "/" + path.substr(oldPrefix.size());
    });
    const std::string oldName = project_->name;
    copy.name = newName;
    if (copy.discLabel == Project::cleanLabel(oldName)) copy.discLabel = Project::cleanLabel(newName);

    const fs::path file = folder / (fileName(newName, "Untitled Disc") + ".tamber");
    try {
        write(copy, file);
    } catch (...) {
        fs::remove_all(folder, error);
        throw;
    }
    const Selection kept = selection_;
    savedProject_ = project_;
    open(file);
    if (kept.kind != Selection::Kind::none) setSelection(kept);
    setStatus("Saved as \"" + newName + "\": \"" + oldName + "\" is as it was last saved.");
}

} // namespace tamber
