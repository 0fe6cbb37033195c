// The track's keys: the playhead by frames, seconds, ends and chapters; the picked chapter mark
// moved by the same steps, or removed. A mark moved by a held key is one undo step.
#include "ui/timeline/TimelineTrack.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "ui/timeline/TimelineAccessible.h"
#include "ui/timeline/TimelineLogic.h"

#include <QAccessible>
#include <QKeyEvent>

#include <algorithm>

namespace tamber::ui {

namespace L = TimelineLogic;

namespace {

// A frame of the project's standard, or a second with Shift.
double stepOf(const QKeyEvent& key, const AppModel& model) {
    if (key.modifiers() & Qt::ShiftModifier) return 1.0;
    const auto& project = model.openProject();
    return 1.0 / (project ? L::frameRate(project->standard) : 25.0);
}

} // namespace

bool TimelineTrack::hasKeys(const Part& part) const {
    if (!hasFocus()) return false;
    if (selected_) return part.kind == Part::mark && part.selected;
    return part.kind == Part::playhead;
}

void TimelineTrack::keyPressEvent(QKeyEvent* event) {
    if (chapterKey(*event) || playheadKey(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TimelineTrack::chapterKey(const QKeyEvent& key) {
    if (!selected_ || isSlideshow()) return false;
    switch (key.key()) {
    case Qt::Key_Left: moveChapter(-stepOf(key, model_), key.isAutoRepeat()); return true;
    case Qt::Key_Right: moveChapter(stepOf(key, model_), key.isAutoRepeat()); return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: emit deleteChapterAsked(); return true;
    case Qt::Key_Escape:
        pick(std::nullopt);
        announceFocus();
        return true;
    default: return false;
    }
}

bool TimelineTrack::playheadKey(const QKeyEvent& key) {
    const double D = duration();
    const double now = model_.playhead();
    std::optional<double> to;
    switch (key.key()) {
    case Qt::Key_Left: to = now - stepOf(key, model_); break;
    case Qt::Key_Right: to = now + stepOf(key, model_); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = D; break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The chapter starts before or after the playhead (a hair's width counts as on it).
        const bool next = key.key() == Qt::Key_PageDown;
        const auto times = item_.chapterTimes();
        std::optional<double> found;
        for (double t : times)
            if (next ? t > now + 1e-3 : t < now - 1e-3)
                if (!found || (next ? t < *found : t > *found)) found = t;
        if (!found) return true;
        model_.setPlayhead(*found);
        // A chapter of the video's own takes the keys; the first (the start) is not a mark.
        if (!isSlideshow())
            for (const Chapter& c : item_.chapters)
                if (std::abs(c.time - *found) < 1e-9) {
                    pick(c.id);
                    break;
                }
        announceFocus();
        return true;
    }
    default: return false;
    }
    model_.setPlayhead(std::clamp(*to, 0.0, std::max(D, 0.0)));
    return true;
}

void TimelineTrack::moveChapter(double by, bool repeat) {
    const auto index = model_.mediaIndex(item_.id);
    if (!index || !model_.openProject() || !selected_) return;
    const MediaItem& stored = model_.openProject()->media[size_t(*index)];
    const auto c = std::find_if(stored.chapters.begin(), stored.chapters.end(),
                                [&](const Chapter& c) { return c.id == *selected_; });
    if (c == stored.chapters.end()) return;
    const double D = duration();
    // In seconds: the drag rule with the track as wide as it is long.
    const auto t = L::chapterDragTime(c->time, by, D, D);
    if (!t || *t == c->time) return;
    // The repeats of a held key join the step its press began.
    model_.media().moveChapter(item_.id, *selected_, *t, repeat ? MediaCommands::Press::repeat : MediaCommands::Press::fresh);
    model_.setPlayhead(*t);
}

void TimelineTrack::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
    announceFocus();
}

void TimelineTrack::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TimelineTrack::announceFocus() {
    update();
    if (!QAccessible::isActive() || !hasFocus()) return;
    for (const Part& part : parts())
        if (hasKeys(part)) {
            QAccessibleEvent event(QAccessible::accessibleInterface(partId(timelinePartKey(int(part.kind), part.index))), QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
            return;
        }
}

} // namespace tamber::ui
