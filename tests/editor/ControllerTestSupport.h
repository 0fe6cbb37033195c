#pragma once
// What the build controller's tests share: the editor seen by the controller, running the main
// thread's queue until a build has reported, and the stages a build showed.
#include "editor/BuildController.h"

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tamber::test {

struct Model : BuildController::Editor {
    std::optional<Project> open;
    std::optional<std::filesystem::path> build;
    std::optional<Project> project() const override { return open; }
    std::optional<std::filesystem::path> buildFolder() const override { return build; }
};

// Runs the main thread's queue until the condition holds (or a generous guard runs out).
inline bool settle(const std::function<bool()>& done) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!done()) {
        if (std::chrono::steady_clock::now() > guard) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QCoreApplication::processEvents();
    return true;
}

// Every stage in the order shown, and every fraction published.
struct Watch {
    std::vector<std::string> stages;
    std::vector<double> fractions;

    explicit Watch(BuildController& c) {
        QObject::connect(&c, &BuildController::changed, [this, &c] {
            if (!c.stage().empty() && (stages.empty() || stages.back() != c.stage())) stages.push_back(c.stage());
            fractions.push_back(c.fraction());
        });
    }

    // The position of the first stage that begins with the text; -1 when none does.
    long at(const std::string& prefix) const {
        for (size_t i = 0; i < stages.size(); ++i)
            if (stages[i].starts_with(prefix)) return long(i);
        return -1;
    }
};

} // namespace tamber::test
