#pragma once
// Everything the editor controller and the windows ask of the person: alerts, file panels, the beep,
// committing a field being typed in, opening a file in its viewer or a web page in the browser,
// bringing the main window forward and its edited mark. The windows install the real one; without windows (the command
// line, tests) a quiet one answers every alert with no button, so nothing is saved, discarded
// or recovered on anybody's behalf.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tamber {

// What a file panel shows and where it opens.
struct Panel {
    std::string title;
    std::string message;
    std::vector<std::string> filters; // name filters such as "Pictures (*.png *.jpg)"; empty: any file
    std::filesystem::path folder;     // where it opens; empty: where the last one was
    std::string name;                 // the name a save panel proposes
    bool several = false;             // an open panel may return more than one file
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // A modal alert with the buttons in order (the first is the default); the index of the
    // button pressed, or -1 when the alert was dismissed without one.
    virtual int alert(const std::string& message, const std::string& informative,
                      const std::vector<std::string>& buttons) {
        (void)message, (void)informative, (void)buttons;
        return -1;
    }
    // A modal alert that also holds a text field showing `text` for the person to edit; the
    // field's text (perhaps empty) when the first button was pressed, none otherwise.
    virtual std::optional<std::string> askText(const std::string& message, const std::string& informative,
                                               const std::vector<std::string>& buttons, const std::string& text) {
        (void)message, (void)informative, (void)buttons, (void)text;
        return std::nullopt;
    }
    // An open panel for one file with the message; none when cancelled.
    virtual std::optional<std::filesystem::path> chooseFile(const std::string& message) {
        (void)message;
        return std::nullopt;
    }
    // Open panels for files (in the panel's order; empty when cancelled) and for a folder, and a
    // save panel for a new location.
    virtual std::vector<std::filesystem::path> openFiles(const Panel& panel) {
        (void)panel;
        return {};
    }
    virtual std::optional<std::filesystem::path> chooseFolder(const Panel& panel) {
        (void)panel;
        return std::nullopt;
    }
    virtual std::optional<std::filesystem::path> saveLocation(const Panel& panel) {
        (void)panel;
        return std::nullopt;
    }
    virtual void beep() {}
    // Makes a field being typed in deliver its value now.
    virtual void endTextEditing() {}
    // Opens a file or folder in its default application; false when nothing here could.
    virtual bool openFile(const std::filesystem::path& file) {
        (void)file;
        return false;
    }
    // Opens a web address (fully encoded) in the user's browser.
    virtual void openURL(const std::string& address) { (void)address; }
    virtual void bringForward() {}
    // Opens a project file as the application shell does (a file of an import batch).
    virtual void openProject(const std::filesystem::path& file) { (void)file; }
    // The mark in the main window's close button.
    virtual void showEdited(bool edited) { (void)edited; }
};

} // namespace tamber
