// The undo journal: whole-project snapshots, recorded only when an edit really changed the
// project, each named for the step that made it, with quick repeated changes of one control
// merged into one step.
#include "editor/AppModel.h"

namespace tamber {

// The body works on a copy, so a result equal to the old project leaves both the project and the
// history untouched. The open group is closed even then, so a keyed change that follows starts a
// step of its own.
void AppModel::edit(std::string step, const Body& body) {
    if (!project_) return;
    const Project old = *project_;
    Project changed = old;
    body(changed);
    group_.reset();
    if (changed == old) return;
    pushUndo(old, std::move(step));
    assignProject(std::move(changed));
}

void AppModel::changeKeyed(std::string step, const std::string& key, std::string_view file, unsigned line,
                           const Body& body) {
    if (!project_) return;
    const Project old = *project_;
    Project changed = old;
    body(changed);
    if (changed == old) return;

    // The key joins the calling place, the caller's key and the selection, so the same control
    // used on another selected object starts a new step.
    std::string groupKey = std::string(file) + ":" + std::to_string(line) + ":" + key + ":" + selection_.text();
    const TimePoint at = now();
    // The window runs from the previous change, not the first, because each change renews the
    // group's time. A long drag stays one step as long as no pause reaches mergeWindow.
    const bool merges = group_ && group_->key == groupKey &&
                        std::chrono::duration<double>(at - group_->time).count() < mergeWindow;
    if (!merges) pushUndo(old, std::move(step));
    assignProject(std::move(changed));
    group_ = Group{std::move(groupKey), at};
}

void AppModel::editInParts(std::string step, const std::string& batch, const Body& body) {
    if (!project_) return;
    const Project old = *project_;
    Project changed = old;
    body(changed);
    if (changed == old) return;
    const std::string key = "parts:" + batch;
    // No time window here: parts of one batch join the same step however far apart they arrive,
    // until something else replaces or closes the group.
    if (!group_ || group_->key != key) pushUndo(old, std::move(step));
    assignProject(std::move(changed));
    group_ = Group{key, now()};
}

void AppModel::pushUndo(Project snapshot, std::string step) {
    history_.push_back({std::move(snapshot), std::move(step)});
    if (history_.size() > undoLimit) history_.erase(history_.begin());
    // A new step makes the undone ones unreachable. Merged changes skip this call, which is sound
    // because undo and redo both close the group, so nothing merges straight after them.
    future_.clear();
    emit journalChanged();
}

void AppModel::asOneStep(std::string step, const std::function<void()>& body) {
    if (!project_) return;
    const Project before = *project_;
    std::vector<Step> saved = history_;
    body();
    group_.reset();
    if (!project_ || *project_ == before) return;
    // Steps the body recorded itself are dropped in favour of the history from before it, then one
    // step covers the whole change.
    history_ = std::move(saved);
    pushUndo(before, std::move(step));
}

void AppModel::beginContinuousEdit(std::string step) {
    if (!project_) return;
    group_.reset();
    pushUndo(*project_, std::move(step));
}

void AppModel::endMerging() { group_.reset(); }

std::optional<std::string> AppModel::undoName() const {
    if (!project_) return std::nullopt;
    // Undo passes over steps that changed nothing in the end (a drag that came back).
    for (auto step = history_.rbegin(); step != history_.rend(); ++step)
        if (step->project != *project_) return step->name;
    return std::nullopt;
}

std::optional<std::string> AppModel::redoName() const {
    if (future_.empty() || !project_) return std::nullopt;
    return future_.back().name;
}

void AppModel::undo() {
    if (!project_) return;
    while (!history_.empty() && history_.back().project == *project_) history_.pop_back();
    if (history_.empty()) return;
    Step restored = std::move(history_.back());
    history_.pop_back();
    group_.reset();
    // The present project is kept under the undone step's name, so redo shows the same name.
    future_.push_back({*project_, restored.name});
    assignProject(std::move(restored.project));
    fixSelection();
    emit journalChanged();
}

void AppModel::redo() {
    if (future_.empty()) return;
    Step restored = std::move(future_.back());
    future_.pop_back();
    if (!project_) return;
    group_.reset();
    // Pushed directly, since pushUndo would clear the steps still waiting to be redone.
    history_.push_back({*project_, restored.name});
    assignProject(std::move(restored.project));
    fixSelection();
    emit journalChanged();
}

} // namespace tamber
