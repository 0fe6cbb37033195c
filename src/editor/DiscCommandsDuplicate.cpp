// Duplicating the project as another disc kind: a new folder beside the project's with a copy of
// its Assets, made on a worker so the editor stays responsive over gigabytes of pictures and
// sound, then the converted project written into it and opened.
#include "editor/DiscCommands.h"

#include "editor/FolderCopy.h"

#include <system_error>

namespace fs = std::filesystem;

namespace tamber {

// Runs in three stages: the name and folder are settled here, the worker fills the folder with
// Assets, and a posted step converts, writes and opens the copy. Without an open, saved project it
// returns without calling done.
void DiscCommands::duplicate(DiscFormat as, TVStandard standard, std::optional<bool> progressive, Finished done) {
    if (!document_.openProject() || !document_.projectFile()) return;
    document_.saveNow();
    const fs::path projectFile = *document_.projectFile();
    const fs::path projectFolder = projectFile.parent_path();
    const std::string label(as.label());
    const std::string base = document_.fileName(document_.openProject()->name + " (" + label + ")", label);
    std::string newName = base;
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name. If the base name and the base name with 2 both exist, the loop stops at 3.
    for (int n = 2; fs::exists(fs::symlink_status(projectFolder.parent_path() / newName)); ++n)
        newName = base + " " + std::to_string(n);
    const fs::path folder = projectFolder.parent_path() / newName;
    makeFolder(folder);

    // Copied after the save and captured by value, so the worker never reads the open document and
    // later edits stay out of the duplicate.
    const Project saved = *document_.openProject();
    const fs::path oldAssets = projectFolder / "Assets";
    const fs::path newAssets = folder / "Assets";
    document_.window().setDuplicating(0.0);
    duplicates_.async([this, saved, projectFile, folder, newName, oldAssets, newAssets, as, standard, progressive,
                       label, done] {
        std::optional<std::string> failure;
        // A project without an Assets folder is no error: the error_code overload answers false
        // and an empty folder is made instead.
        try {
            std::error_code missing;
            if (fs::is_directory(oldAssets, missing))
                copyFolder(oldAssets, newAssets, [this](double share) {
                    document_.post([this, share] {
                        // Drops a share that arrives once the progress has been cleared, which
                        // would otherwise show it again.
                        if (!document_.window().duplicating()) return;
                        document_.window().setDuplicating(share);
                    });
                });
            else
                makeFolder(newAssets);
        } catch (const std::exception& error) {
            failure = error.what();
            // The half-filled folder goes too; the error code keeps a failed removal from throwing
            // out of the handler.
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
        document_.post([this, saved, projectFile, folder, newName, oldAssets, newAssets, as, standard, progressive, label,
              done, failure] {
            // Cleared before any of the returns below, so the progress ends whichever way the step
            // goes.
            document_.window().setDuplicating(std::nullopt);
            auto finish = [&](const std::optional<std::string>& error) {
                if (done) done(error);
            };
            if (failure) return finish(failure);
            // Another project, or none, is open now: the copy is not for it.
            if (document_.projectFile() != projectFile) {
                std::error_code ignored;
                fs::remove_all(folder, ignored);
                return;
            }
            Project copy = saved;
            // The closing slash keeps a sibling such as "Assets2" from matching. "Assets/a.png"
            // under the old folder becomes "Assets/a.png" under the new one; paths outside Assets
            // stay as they are.
            const std::string oldPrefix = oldAssets.string() + "/";
            copy.mapPaths([&](const std::string& path) {
                if (!path.starts_with(oldPrefix)) return path;
                return newAssets.string() + "/" + path.substr(oldPrefix.size());
            });
            copy.name = newName;
            copy.convert(as, standard, progressive);
            copy.discLabel = Project::cleanLabel(newName);
            try {
                const fs::path file = folder / (newName + ".tamber");
                document_.write(copy, file);
                document_.open(file);
            } catch (const std::exception& error) {
                return finish(std::string(error.what()));
            }
            // Set after the copy is opened; the button warning is worked out from the converted
            // copy, not the original.
            document_.setStatus("Made \"" + newName + "\": a copy for " + label + ". The original is unchanged." +
                      tooManyButtons(copy));
            finish(std::nullopt);
        });
    });
}

// Waits for the copying only: the step that writes and opens a duplicate is posted to the document
// and may still be to come.
void DiscCommands::waitForDuplicates() { duplicates_.wait(); }

} // namespace tamber
