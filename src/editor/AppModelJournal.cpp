// The undo journal: whole-project snapshots, recorded only when an edit really changed the
// project, with quick repeated changes of one control merged into one step.
#include "editor/AppModel.h"

namespace tamber {

void AppModel::edit(const Body& body) {
    if (!project_) return;
    const Project old = *project_;
    Project changed = old;
    body(changed);
    group_.reset();
    if (changed == old) return;
    pushUndo(old);
    assignProject(std::move(changed));
}

void AppModel::changeKeyed(const std::string& key, std::string_view file, unsigned line, const Body& body) {
    if (!project_) return;
    const Project old = *project_;
    Project changed = old;
    body(changed);
    if (changed == old) return;

    std::string groupKey = std::string(file) + ":" + std::to_string(line) + ":" + key + ":" + selection_.text();
    const TimePoint at = now();
    const bool merges = group_ && group_->key == groupKey &&
                        std::chrono::duration<double>(at - group_->time).count() < mergeWindow;
    if (!merges) pushUndo(old);
    assignProject(std::move(changed));
    group_ = Group{std::move(groupKey), at};
}

void AppModel::pushUndo(Project snapshot) {
    history_.push_back(std::move(snapshot));
    if (history_.size() > undoLimit) history_.erase(history_.begin());
    future_.clear();
}

void AppModel::asOneStep(const std::function<void()>& body) {
    if (!project_) return;
    const Project before = *project_;
    std::vector<Project> saved = history_;
    body();
    group_.reset();
    if (!project_ || *project_ == before) return;
    history_ = std::move(saved);
    pushUndo(before);
}

void AppModel::beginContinuousEdit() {
    if (!project_) return;
    group_.reset();
    pushUndo(*project_);
}

void AppModel::undo() {
    if (!project_) return;
    while (!history_.empty() && history_.back() == *project_) history_.pop_back();
    if (history_.empty()) return;
    Project restored = std::move(history_.back());
    history_.pop_back();
    group_.reset();
    future_.push_back(*project_);
    assignProject(std::move(restored));
    fixSelection();
}

void AppModel::redo() {
    if (future_.empty()) return;
    Project restored = std::move(future_.back());
    future_.pop_back();
    if (!project_) return;
    group_.reset();
    history_.push_back(*project_);
    assignProject(std::move(restored));
    fixSelection();
}

} // namespace tamber
