// Duplicating the project as another disc kind: a new folder beside the project's with a copy of
// its Assets, made on a worker so the editor stays responsive over gigabytes of pictures and
// sound, then the converted project written into it and opened.
#include "editor/DiscCommands.h"

#include <system_error>

namespace fs = std::filesystem;

namespace tamber {
namespace {

struct CopyPlan {
    std::vector<fs::directory_entry> entries;
    std::uintmax_t bytes = 0;
};

CopyPlan plan(const fs::path& from) {
    CopyPlan result;
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        result.entries.push_back(entry);
        if (entry.is_regular_file() && !entry.is_symlink()) result.bytes += entry.file_size();
    }
    return result;
}

// Copies the folder whole, files and folders keeping their modification times, reporting the
// share of bytes copied after each file. Throws the file system's error.
void copyAssets(const fs::path& from, const fs::path& to, const std::function<void(double)>& progress) {
    fs::create_directories(to);
    const CopyPlan work = plan(from);
    std::uintmax_t done = 0;
    std::vector<std::pair<fs::path, fs::file_time_type>> folders{{to, fs::last_write_time(from)}};
    for (const auto& entry : work.entries) {
        const fs::path destination = to / entry.path().lexically_relative(from);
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
        if (work.bytes > 0) progress(double(done) / double(work.bytes));
    }
    // Last, since filling a folder touches its time.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) fs::last_write_time(it->first, it->second);
}

} // namespace

void DiscCommands::duplicate(DiscFormat as, TVStandard standard, std::optional<bool> progressive, Finished done) {
    if (!document_.openProject() || !document_.projectFile()) return;
    document_.saveNow();
    const fs::path projectFile = *document_.projectFile();
    const fs::path projectFolder = projectFile.parent_path();
    const std::string label(as.label());
    const std::string base = document_.fileName(document_.openProject()->name + " (" + label + ")", label);
    std::string newName = base;
    for (int n = 2; fs::exists(fs::symlink_status(projectFolder.parent_path() / newName)); ++n)
        newName = base + " " + std::to_string(n);
    const fs::path folder = projectFolder.parent_path() / newName;
    fs::create_directories(folder);

    const Project saved = *document_.openProject();
    const fs::path oldAssets = projectFolder / "Assets";
    const fs::path newAssets = folder / "Assets";
    document_.setDuplicating(0.0);
    duplicates_.async([this, saved, projectFile, folder, newName, oldAssets, newAssets, as, standard, progressive,
                       label, done] {
        std::optional<std::string> failure;
        try {
            std::error_code missing;
            if (fs::is_directory(oldAssets, missing))
                copyAssets(oldAssets, newAssets, [this](double share) {
                    document_.post([this, share] {
                        if (!document_.duplicating()) return;
                        document_.setDuplicating(share);
                    });
                });
            else
                fs::create_directories(newAssets);
        } catch (const std::exception& error) {
            failure = error.what();
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
        document_.post([this, saved, projectFile, folder, newName, oldAssets, newAssets, as, standard, progressive, label,
              done, failure] {
            document_.setDuplicating(std::nullopt);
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
            document_.setStatus("Made \"" + newName + "\": a copy for " + label + ". The original is unchanged." +
                      tooManyButtons(copy));
            finish(std::nullopt);
        });
    });
}

void DiscCommands::waitForDuplicates() { duplicates_.wait(); }

} // namespace tamber
