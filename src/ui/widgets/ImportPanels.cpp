/*
 * Asks the user for files through the Prompter and passes the answer on. The three single-file
 * pickers share one() and return the path to their caller, while media(), slideshow() and saveAs()
 * give theirs to the AppModel. An empty answer ends the call before anything in the model is
 * changed.
 */
#include "ui/widgets/ImportPanels.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "ui/widgets/ImportPanelsLogic.h"

namespace tamber::ui::ImportPanels {

namespace fs = std::filesystem;
using ImportPanelsLogic::Kind;

namespace {

std::vector<std::string> filters(Kind kind) {
    std::vector<std::string> list;
    for (const QString& filter : ImportPanelsLogic::nameFilters(kind)) list.push_back(filter.toStdString());
    return list;
}

// Reduces the panel's list to its first file; an empty list becomes nullopt.
std::optional<fs::path> one(Prompter& prompter, Kind kind, const std::string& message) {
    const auto files = prompter.openFiles({.message = message, .filters = filters(kind)});
    if (files.empty()) return std::nullopt;
    return files.front();
}

} // namespace

std::optional<fs::path> picture(Prompter& prompter, const std::string& message) {
    return one(prompter, Kind::picture, message);
}

std::optional<fs::path> video(Prompter& prompter, const std::string& message) {
    return one(prompter, Kind::video, message);
}

std::optional<fs::path> audio(Prompter& prompter, const std::string& message) {
    return one(prompter, Kind::audio, message);
}

void media(AppModel& model, Prompter& prompter) {
    const auto files = prompter.openFiles(
        {.message = "Choose videos to add as Media. Pictures (choose several) become a slideshow; Photoshop files "
                    "are added for making menus.",
         .filters = filters(Kind::media),
         .several = true});
    if (files.empty()) return;
    model.media().importFiles(files);
}

void slideshow(AppModel& model, Prompter& prompter) {
    const auto files = prompter.openFiles({.message = "Choose the pictures for the slideshow (they play in name order)",
                                           .filters = filters(Kind::picture),
                                           .several = true});
    if (files.empty()) return;
    // The slides are stored before the sheet is switched on, so that whatever reacts to the flag
    // finds this choice already in place.
    model.window().setPendingSlides(ImportPanelsLogic::slideOrder(files));
    model.window().setShowSlideshowImport(true);
}

void saveAs(AppModel& model, Prompter& prompter) {
    const auto& project = model.openProject();
    const auto& file = model.projectFile();
    // Both are needed below: the file decides where the panel opens, the project supplies the
    // proposed name.
    if (!project || !file) return;
    const auto chosen = prompter.saveLocation(
        {.title = "Save As",
         .message = "A new Project folder is made with this name, holding the Project and a copy of its Assets. The "
                    "original stays as it was last saved.",
         .folder = ImportPanelsLogic::startFolder(*file),
         .name = ImportPanelsLogic::proposedName(project->name)});
    if (!chosen) return;
    // A failure can come back in two ways, as an error handed to the callback or as an exception
    // thrown by the call itself, and both end in the same alert. The callback holds the prompter
    // by reference, so the prompter must live until the callback has run.
    try {
        model.saveAs(ImportPanelsLogic::newProjectFolder(*chosen), [&prompter](const std::optional<std::string>& error) {
            if (error) prompter.alert("Could not save the Project", *error, {"OK"});
        });
    } catch (const std::exception& error) {
        prompter.alert("Could not save the Project", error.what(), {"OK"});
    }
}

} // namespace tamber::ui::ImportPanels
