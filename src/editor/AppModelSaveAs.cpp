// Save As: a new project folder under a new name with a copy of the project and its Assets,
// which then becomes the open project; the first project's file stays as it was last saved.
// The Assets copy, which may be gigabytes, and the copy's file run on a worker; the copy is
// opened back on the main thread, written again there only if the project changed meanwhile.
#include "editor/AppModel.h"

#include "editor/FolderCopy.h"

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

// The project as its copy named newName, its files in the copied Assets.
Project renamedCopy(Project copy, const fs::path& oldAssets, const fs::path& newAssets, const std::string& newName) {
    const std::string oldPrefix = oldAssets.string() + "/";
    copy.mapPaths([&](const std::string& path) {
        if (!path.starts_with(oldPrefix)) return path;
        return newAssets.string() + "/" + path.substr(oldPrefix.size());
    });
    if (copy.discLabel == Project::cleanLabel(copy.name)) copy.discLabel = Project::cleanLabel(newName);
    copy.name = newName;
    return copy;
}

} // namespace

void AppModel::saveAs(const fs::path& chosen, SaveAsFinished done) {
    if (!project_ || !projectFile_ || savingAs_) return;
    // "…/Trip copy/" names the same folder as "…/Trip copy".
    fs::path folder = chosen;
    if (folder.filename().empty() && folder.has_parent_path()) folder = folder.parent_path();
    const std::string newName = folder.filename().string();
    if (newName.empty() || newName == "." || newName == "..")
        throw SaveAsError("Choose a name for the copy of the Project.");
    const fs::path oldAssets = projectFile_->parent_path() / "Assets";
    // A copy inside the Assets folder would be copied into itself, without end.
    if (within(folder, oldAssets))
        throw SaveAsError("A copy cannot go inside the Project's Assets folder. Choose another place.");
    std::error_code error;
    if (fs::exists(fs::symlink_status(folder, error)))
        throw SaveAsError("There is already a \"" + newName + "\" there. Choose another name.");
    try {
        makeFolder(folder);
    } catch (const std::exception& failure) {
        throw SaveAsError(failure.what());
    }

    savingAs_ = true;
    const fs::path noted = *projectFile_;
    const fs::path newAssets = folder / "Assets";
    const Project started = *project_;
    saveAsCopies_.async([this, noted, folder, oldAssets, newAssets, newName, done, started] {
        std::optional<std::string> failure;
        try {
            std::error_code missing;
            if (fs::is_directory(oldAssets, missing))
                copyFolder(oldAssets, newAssets);
            else
                makeFolder(newAssets);
            write(renamedCopy(started, oldAssets, newAssets, newName), folder / (fileName(newName, "Untitled Disc") + ".tamber"));
        } catch (const std::exception& error) {
            failure = error.what();
        }
        post([this, noted, folder, oldAssets, newAssets, newName, done, failure, started] {
            finishSaveAs(noted, folder, oldAssets, newAssets, newName, failure, done, started);
        });
    });
}

void AppModel::finishSaveAs(const fs::path& noted, const fs::path& folder, const fs::path& oldAssets,
                            const fs::path& newAssets, const std::string& newName, std::optional<std::string> failure,
                            const SaveAsFinished& done, const Project& written) {
    savingAs_ = false;
    auto finish = [&](std::optional<std::string> error) {
        if (error) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            setStatus(*error);
        }
        if (done) done(error);
    };
    if (failure) return finish(failure);
    // Another project, or none, was opened meanwhile: the copy is not for it.
    if (projectFile_ != noted || !project_) return finish("The Project was closed before its copy was finished.");

    const std::string oldName = project_->name;
    const fs::path file = folder / (fileName(newName, "Untitled Disc") + ".tamber");
    try {
        // What changed while the Assets were copied goes into the copy too.
        if (*project_ != written) write(renamedCopy(*project_, oldAssets, newAssets, newName), file);
        const Selection kept = selection_;
        savedProject_ = project_;
        open(file);
        if (kept.kind != Selection::Kind::none) setSelection(kept);
    } catch (const std::exception& error) {
        return finish(std::string(error.what()));
    }
    setStatus("Saved as \"" + newName + "\": \"" + oldName + "\" is as it was last saved.");
    finish(std::nullopt);
}

} // namespace tamber
