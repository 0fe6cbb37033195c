#include "editor/PlanKeeper.h"

#include "editor/AppModel.h"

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
        emit planChanged();
        return;
    }
    // Only the newest project matters: a making not yet started is dropped.
    worker_.cancel();
    worker_.async([this, ask, project = *project, post = mailbox_.poster()] {
        auto made = BitratePlan::current(project);
        post([this, ask, made = std::move(made)] {
            if (ask != asked_) return;
            plan_ = made;
            emit planChanged();
        });
    });
}

} // namespace tamber
