#pragma once
// The Prompter of the windows: alerts are QMessageBoxes with the buttons in the order given (the
// first is the default, Escape answers none), panels are QFileDialogs, and the rest goes to the
// desktop. The application installs one; the command line and the headless tests keep the quiet
// one.
#include "editor/Prompter.h"

#include <functional>

class QWidget;

namespace tamber::ui {

class WidgetPrompter : public Prompter {
public:
    // Where projects handed in (a project file among imported files) are opened.
    explicit WidgetPrompter(std::function<void(const std::filesystem::path&)> openProject = {});

    int alert(const std::string& message, const std::string& informative,
              const std::vector<std::string>& buttons) override;
    std::optional<std::string> askText(const std::string& message, const std::string& informative,
                                       const std::vector<std::string>& buttons, const std::string& text) override;
    std::optional<std::filesystem::path> chooseFile(const std::string& message) override;
    std::vector<std::filesystem::path> openFiles(const Panel& panel) override;
    std::optional<std::filesystem::path> chooseFolder(const Panel& panel) override;
    std::optional<std::filesystem::path> saveLocation(const Panel& panel) override;
    void beep() override;
    void endTextEditing() override;
    bool openFile(const std::filesystem::path& file) override;
    void openURL(const std::string& address) override;
    void bringForward() override;
    void openProject(const std::filesystem::path& file) override;
    void showEdited(bool edited) override;

private:
    std::function<void(const std::filesystem::path&)> openProject_;
};

// The window dialogs belong to: the active one, else the main window.
QWidget* dialogParent();

} // namespace tamber::ui
