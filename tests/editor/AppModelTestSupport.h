#pragma once
// What the editor controller's tests share: a prompter that answers from a script and
// remembers what it was asked, a clock the test moves by hand, and a controller whose recent
// list and recovery folder live in a scratch folder.
#include "editor/AppModel.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tamber::test {

// Writes a file, making its folder first.
inline void put(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    writeFile(file, bytes);
}

struct ScriptedPrompter : Prompter {
    struct Alert {
        std::string message, informative;
        std::vector<std::string> buttons;
    };
    std::deque<int> answers;  // one per alert; an alert beyond the script is dismissed (-1)
    std::vector<Alert> alerts;
    std::deque<std::filesystem::path> files;  // one per open panel; none left: cancelled
    std::vector<std::string> panels;
    std::vector<std::filesystem::path> opened;
    std::vector<std::string> addresses;  // web pages opened
    std::vector<bool> edited;
    int forward = 0;
    int beeps = 0;
    int typingEnded = 0;

    int alert(const std::string& message, const std::string& informative,
              const std::vector<std::string>& buttons) override {
        alerts.push_back({message, informative, buttons});
        if (answers.empty()) return -1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // One per alert with a text field: the text given back, none for Cancel; none left: cancelled.
    std::deque<std::optional<std::string>> typed;
    std::vector<std::string> textsOffered;  // what each such field held when it was shown
    std::optional<std::string> askText(const std::string& message, const std::string& informative,
                                       const std::vector<std::string>& buttons, const std::string& text) override {
        alerts.push_back({message, informative, buttons});
        textsOffered.push_back(text);
        if (typed.empty()) return std::nullopt;
        auto answer = std::move(typed.front());
        typed.pop_front();
        return answer;
    }
    std::optional<std::filesystem::path> chooseFile(const std::string& message) override {
        panels.push_back(message);
        if (files.empty()) return std::nullopt;
        auto file = files.front();
        files.pop_front();
        return file;
    }
    // The file panels: each takes the next answer of its own script; none left: cancelled.
    std::deque<std::vector<std::filesystem::path>> choices; // open panels
    std::deque<std::filesystem::path> folders;              // folder panels
    std::deque<std::filesystem::path> locations;            // save panels
    std::vector<Panel> panelsShown;
    std::vector<std::filesystem::path> openFiles(const Panel& panel) override {
        return next(panel, choices).value_or(std::vector<std::filesystem::path>{});
    }
    std::optional<std::filesystem::path> chooseFolder(const Panel& panel) override { return next(panel, folders); }
    std::optional<std::filesystem::path> saveLocation(const Panel& panel) override { return next(panel, locations); }
    template <class T>
    std::optional<T> next(const Panel& panel, std::deque<T>& script) {
        panels.push_back(panel.message);
        panelsShown.push_back(panel);
        if (script.empty()) return std::nullopt;
        T answer = std::move(script.front());
        script.pop_front();
        return answer;
    }
    bool openFile(const std::filesystem::path& file) override {
        opened.push_back(file);
        return opens;
    }
    bool opens = true; // false: as on a machine with no application for the file
    void openURL(const std::string& address) override { addresses.push_back(address); }
    void bringForward() override { ++forward; }
    void beep() override { ++beeps; }
    void endTextEditing() override { ++typingEnded; }
    void showEdited(bool mark) override { edited.push_back(mark); }
};

struct ManualClock {
    std::shared_ptr<AppModel::TimePoint> at =
        std::make_shared<AppModel::TimePoint>(std::chrono::sys_days{std::chrono::year{2026} / 1 / 1});
    std::function<AppModel::TimePoint()> function() const {
        return [at = at] { return *at; };
    }
    void advance(double seconds) {
        *at += std::chrono::duration_cast<AppModel::TimePoint::duration>(std::chrono::duration<double>(seconds));
    }
};

// A controller in a scratch folder: its settings file and recovery folder are the test's own.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString((dir / "config").string()));
        model = make();
    }
    // Later tests of the program read and write the settings where Qt looks by default.
    void TearDown() override {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const std::string folder = config && *config ? config : std::string(std::getenv("HOME")) + "/.config";
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder));
    }

    std::unique_ptr<AppModel> make() {
        return std::make_unique<AppModel>(AppModel::Setup{&prompter, clock.function(), recovery()});
    }
    std::filesystem::path recovery() const { return dir / "Recovery"; }

    // Makes a project called name in the scratch folder and returns its file.
    std::filesystem::path create(const std::string& name, DiscFormat format = DiscFormat::dvd) {
        model->create(name, format, TVStandard::pal, false, dir.path());
        return *model->projectFile();
    }

    // Runs the main thread's queue until the condition holds.
    static bool settle(const std::function<bool()>& done) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > guard) return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        QCoreApplication::processEvents();
        return true;
    }

    TempDir dir;
    ScriptedPrompter prompter;
    ManualClock clock;
    std::unique_ptr<AppModel> model;
};

} // namespace tamber::test
