// The disc label and cover: drawn on a queue of its own with a copy of the project, beside the
// project file, then opened in the viewer. Requests are drawn one after another, so two never
// write the same file at once.
#include "editor/AppModel.h"

#include "render/DiscArt.h"

namespace tamber {

namespace fs = std::filesystem;

std::optional<fs::path> AppModel::discArtURL() const {
    if (!project_ || !projectURL_) return std::nullopt;
    return projectURL_->parent_path() / (fileName(project_->name, "Untitled") + " Label and Cover.pdf");
}

void AppModel::makeDiscArt() {
    if (!project_) return;
    if (!projectURL_) {
        setStatus("Save the Project first: the label is saved beside it.");
        return;
    }
    const fs::path file = *discArtURL();
    setStatus("Making the label and cover…");
    art_.async([this, project = *project_, file] {
        std::optional<std::string> failure;
        try {
            DiscArt::pdf(project, file);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        post([this, file, failure] {
            if (failure) {
                setStatus(*failure);
                return;
            }
            prompter_.openFile(file);
            setStatus("Label and cover saved as " + file.filename().string() + ", beside the Project.");
        });
    });
}

void AppModel::waitForDiscArt() { art_.wait(); }

} // namespace tamber
