// The disc label and cover: drawn on a queue of its own with a copy of the project, beside the
// project file, then opened in the viewer. Requests are drawn one after another, so two never
// write the same file at once.
#include "editor/DiscCommands.h"

#include "render/DiscArt.h"

namespace tamber {

namespace fs = std::filesystem;

std::optional<fs::path> DiscCommands::discArtFile() const {
    if (!document_.openProject() || !document_.projectFile()) return std::nullopt;
    return document_.projectFile()->parent_path() / (document_.fileName(document_.openProject()->name, "Untitled") + " Label and Cover.pdf");
}

void DiscCommands::makeDiscArt() {
    if (!document_.openProject()) return;
    if (!document_.projectFile()) {
        document_.setStatus("Save the Project first: the label is saved beside it.");
        return;
    }
    const fs::path file = *discArtFile();
    document_.setStatus("Making the label and cover…");
    art_.async([this, project = *document_.openProject(), file] {
        std::optional<std::string> failure;
        try {
            DiscArt::pdf(project, file);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        document_.post([this, file, failure] {
            if (failure) {
                document_.setStatus(*failure);
                return;
            }
            document_.prompter().openFile(file);
            document_.setStatus("Label and cover saved as " + file.filename().string() + ", beside the Project.");
        });
    });
}

void DiscCommands::waitForDiscArt() { art_.wait(); }

} // namespace tamber
