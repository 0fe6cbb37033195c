/*
 * Keeps a bit-rate plan and problem list in step with the open project. Each refresh numbers its
 * request, hands the worker a copy of the project and posts the finished pair back, where it
 * replaces the last one only if no newer request was made. Busyness measurements end in another
 * refresh.
 */
#include "editor/PlanKeeper.h"

#include "editor/AppModel.h"
#include "model/Numbers.h"
#include "pipeline/BuildProblems.h"

#include <algorithm>

namespace tamber {

PlanKeeper::PlanKeeper(AppModel& model, QObject* parent)
    : QObject(parent), model_(model), mailbox_(this), worker_(1, Priority::Lookup) {
    connect(&model_, &AppModel::projectChanged, this, &PlanKeeper::refresh);
    refresh();
}

PlanKeeper::~PlanKeeper() {
    mailbox_.close();
    worker_.cancel();
}

void PlanKeeper::measureBusyness() {
    const auto& project = model_.openProject();
    if (!project || project->format == DiscFormat::vcd || project->videoBitrate) return;
    const auto videos = std::count_if(project->media.begin(), project->media.end(),
                                      [](const MediaItem& m) { return m.kind == MediaKind::video; });
    // A single video has no other to share the budget with.
    if (videos < 2) return;
    for (const MediaItem& item : project->media) {
        if (item.kind != MediaKind::video) continue;
        // Asked once per file, trim and length; the sampler looks at the file itself only then.
        const std::string key = item.path + "|" + shortest(item.trimIn()) + "|" + shortest(item.duration());
        // The second part of the result is false for a key already there, so repeated calls skip
        // it; a changed trim or length makes a new key.
        if (!measuring_.insert(key).second) continue;
        sampler_.measureLater(item, [this, post = mailbox_.poster()] { post([this] { refresh(); }); });
    }
}

void PlanKeeper::refresh() {
    // Counted even when no project is open, so a making still running for a closed project is
    // dropped: it carries 4, say, while `asked_` is already 5.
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
    // The project is captured by value, so the worker reads its own snapshot while the main thread
    // goes on editing.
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
