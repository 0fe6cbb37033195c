#include "editor/PlanKeeper.h"

#include "editor/AppModel.h"
#include "pipeline/BuildProblems.h"

namespace tamber {

PlanKeeper::PlanKeeper(AppModel& model, QObject* parent) : QObject(parent), model_(model), mailbox_(this) {
    connect(&model_, &AppModel::projectChanged, this, &PlanKeeper::refresh);
    refresh();
}

PlanKeeper::~PlanKeeper() {
    mailbox_.close();
    worker_.cancel();
}

void PlanKeeper::refresh() {
    const std::uint64_t ask = ++asked_;
    const auto& project = model_.openProject();
    if (!project) {
        worker_.cancel();
        if (!plan_) return;
        plan_.reset();
        problems_.clear();
        emit planChanged();
        return;
    }
    // Only the newest project matters: a making not yet started is dropped.
    worker_.cancel();
    worker_.async([this, ask, project = *project, post = mailbox_.poster()] {
        auto made = BitratePlan::current(project);
        auto problems = BuildProblems::currentProblems(project);
        post([this, ask, made = std::move(made), problems = std::move(problems)]() mutable {
            if (ask != asked_) return;
            plan_ = made;
            problems_ = std::move(problems);
            emit planChanged();
        });
    });
}

} // namespace tamber
