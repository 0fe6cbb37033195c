#pragma once
// Every place the user picks files: three pickers that return one file to their caller, and the
// three panels of the menu bar that hand their result to the editor controller (add media, the
// pictures of a new slideshow, Save As).
#include "editor/Prompter.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tamber {
class AppModel;
}

namespace tamber::ui::ImportPanels {

std::optional<std::filesystem::path> picture(Prompter& prompter, const std::string& message);
std::optional<std::filesystem::path> video(Prompter& prompter, const std::string& message);
std::optional<std::filesystem::path> audio(Prompter& prompter, const std::string& message);

// Videos, pictures and Photoshop documents for the project, sorted by the controller's import.
void media(AppModel& model, Prompter& prompter);
// The pictures of a new slideshow, in name order, for the slideshow-import sheet.
void slideshow(AppModel& model, Prompter& prompter);
// A new project folder with a copy of the project; a failure is told in an alert.
void saveAs(AppModel& model, Prompter& prompter);

} // namespace tamber::ui::ImportPanels
