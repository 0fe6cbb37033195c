#pragma once
// The journal's inside, for tests only: its steps, and a step pushed by hand.
#include "editor/AppModel.h"

namespace tamber {

struct AppModelDetail {
    using Step = AppModel::Step;
    static const std::vector<Step>& history(const AppModel& model) { return model.history_; }
    static const std::vector<Step>& future(const AppModel& model) { return model.future_; }
    static void pushUndo(AppModel& model, Project snapshot, std::string step) {
        model.pushUndo(std::move(snapshot), std::move(step));
    }
};

} // namespace tamber
