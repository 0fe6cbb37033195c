#pragma once
// Shows a file selected in the desktop's file manager (org.freedesktop.FileManager1.ShowItems
// over the session bus), or opens the folder that holds it when no file manager answers.
#include <filesystem>
#include <functional>

namespace tamber::ui {

// `openFolder` opens a folder in its default application (the Prompter's openFile).
void showInFolder(const std::filesystem::path& file, const std::function<void(const std::filesystem::path&)>& openFolder);

} // namespace tamber::ui
