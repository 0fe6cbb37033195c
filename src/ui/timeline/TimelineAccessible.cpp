/*
 * Presents the painted parts of the timeline track to assistive tools as if they were child
 * widgets. The factory gives the track a TrackAccessible, which lists the track's current parts
 * first and its real child widgets after them, and finds a part's interface through the id the
 * track holds for its key. A TrackPart stores just that key and a guarded pointer and looks the
 * part up again on each question, so it follows changes without being told. The factory has to be
 * installed before Qt first asks for the track's interface, since Qt keeps the one it made.
 */
#include "ui/timeline/TimelineAccessible.h"

#include "editor/AppModel.h"
#include "ui/timeline/TimelineTrack.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace tamber::ui {

namespace {

using Part = TimelineTrack::Part;

// Kind 2 with index 5 gives 2005, and 2005 / 1000 gives the kind back. This holds for indexes 0 to
// 999; index 1000 would read as the next kind.
int keyOf(const Part& part) { return int(part.kind) * 1000 + part.index; }

// Searches the track's present list, so the key of a part that has gone gives nothing.
std::optional<Part> partOf(const TimelineTrack* track, int key) {
    if (!track) return std::nullopt;
    for (const Part& part : track->parts())
        if (keyOf(part) == key) return part;
    return std::nullopt;
}

QAccessible::Role roleOf(Part::Kind kind) {
    switch (kind) {
    case Part::lane: return QAccessible::Graphic;
    case Part::start: return QAccessible::StaticText;
    case Part::mark:
    case Part::slide: return QAccessible::PushButton;
    case Part::inHandle:
    case Part::outHandle:
    case Part::playhead: return QAccessible::Slider;
    }
    return QAccessible::NoRole;
}

// May outlive both its part and its track: the pointer turns null when the track is destroyed, and
// the methods then answer with empty or neutral values.
class TrackPart : public QAccessibleInterface, public QAccessibleValueInterface {
public:
    TrackPart(TimelineTrack* track, int key) : track_(track), key_(key) {}

    bool isValid() const override { return track_ && partOf(track_, key_).has_value(); }
    // A painted part has no QObject behind it; parent() and window() tell where it belongs.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return track_ && track_->window() ? track_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(track_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Taken from the key alone, so the role can still be told after the part has gone.
    QAccessible::Role role() const override { return roleOf(Part::Kind(key_ / 1000)); }

    QString text(QAccessible::Text t) const override {
        const auto part = partOf(track_, key_);
        if (!part) return {};
        if (t == QAccessible::Name) return part->name;
        if (t == QAccessible::Value) return part->value;
        // A part named "In point" with the value "0:05" reads "In point at 0:05"; one without a
        // value has no description.
        if (t == QAccessible::Description && !part->value.isEmpty()) return part->name + QStringLiteral(" at ") + part->value;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const auto part = partOf(track_, key_);
        if (!part) return {};
        // Rounds outwards to whole pixels: a part from x 10.4 to 13.6 becomes 10 to 14. The part's
        // place is in the track's coordinates, so it is then moved to the screen's.
        const QRect local = part->rect.toAlignedRect();
        return QRect(track_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const auto part = partOf(track_, key_);
        if (!part) {
            s.invalid = true;
            return s;
        }
        if (!track_->isVisible()) s.invisible = true;
        // A slide has a button's role but can't take the focus.
        s.focusable = part->kind == Part::mark || part->kind == Part::playhead;
        s.focused = track_->hasKeys(*part);
        if (part->kind == Part::mark) {
            s.selectable = true;
            s.selected = part->selected;
        }
        return s;
    }

    // The kinds here must match those with the Slider role in roleOf(). The cast matters because
    // the value interface is the second base and lies at another address than the object's start,
    // which a plain void pointer would give.
    void* interface_cast(QAccessible::InterfaceType type) override {
        const auto kind = Part::Kind(key_ / 1000);
        if (type == QAccessible::ValueInterface &&
            (kind == Part::playhead || kind == Part::inHandle || kind == Part::outHandle))
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    QVariant currentValue() const override {
        if (!track_) return {};
        switch (Part::Kind(key_ / 1000)) {
        case Part::inHandle: return track_->item().trimIn();
        case Part::outHandle: return track_->item().trimOut();
        default: return playback().time();
        }
    }
    // Only the playhead moves from here; the handles are read out.
    void setCurrentValue(const QVariant& value) override {
        // Clamped to the track: 75 on a track of 60 gives 60. A value that doesn't convert to a
        // number counts as 0.
        if (track_ && Part::Kind(key_ / 1000) == Part::playhead)
            playback().setTime(std::clamp(value.toDouble(), 0.0, track_->duration()));
    }
    QVariant maximumValue() const override { return track_ ? track_->duration() : 0.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    // Uses the track without a test, so callers check track_ first.
    Playback& playback() const { return track_->playback(); }

    QPointer<TimelineTrack> track_;
    int key_;
};

// Child indexes run through the parts, then the child widgets. With five parts and one widget
// there are six children, and index 5 is the widget.
class TrackAccessible : public QAccessibleWidget {
public:
    explicit TrackAccessible(TimelineTrack* track) : QAccessibleWidget(track, QAccessible::Grouping) {}
    TimelineTrack* track() const { return static_cast<TimelineTrack*>(widget()); }

    int partCount() const { return int(track()->parts().size()); }
    int childCount() const override { return partCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        const auto list = track()->parts();
        // Tested before the cast to size_t, which would turn a negative index into a huge one.
        if (index < 0) return nullptr;
        if (index < int(list.size())) return QAccessible::accessibleInterface(track()->partId(keyOf(list[size_t(index)])));
        return QAccessibleWidget::child(index - int(list.size()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto list = track()->parts();
        // Comparing pointers works because a registered id leads to the same interface object each
        // time.
        for (size_t i = 0; i < list.size(); ++i)
            if (QAccessible::accessibleInterface(track()->partId(keyOf(list[i]))) == child) return int(i);
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        // The -1 for "not found" must stay as it is: with five parts, adding the offset would make
        // it 4, the index of a part.
        return widgetIndex < 0 ? -1 : widgetIndex + int(list.size());
    }
    QAccessibleInterface* focusChild() const override {
        for (const Part& part : track()->parts())
            if (track()->hasKeys(part)) return QAccessible::accessibleInterface(track()->partId(keyOf(part)));
        return QAccessibleWidget::focusChild();
    }
    // While a part has the keys the track itself is not the focused object.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const auto list = track()->parts();
        if (std::any_of(list.begin(), list.end(), [&](const Part& p) { return track()->hasKeys(p); })) s.focused = false;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description)
            return QStringLiteral("Left and Right move the playhead a frame, Shift a second; Page Up and Page Down go to "
                                  "chapters, whose mark the arrows then move and Delete removes; M adds a chapter, "
                                  "I and O set the In and Out points");
        return QAccessibleWidget::text(t);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = track()->mapFromGlobal(QPoint(x, y));
        // Child widgets lie on top of what the track paints, so they are asked before the parts.
        if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y)) return w;
        const auto list = track()->parts();
        // The front-most part first: the list runs back to front.
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].rect.contains(local)) return child(int(i));
        return nullptr;
    }
};

// Returning null for other classes lets Qt try its other factories. The cast relies on the class
// name having matched.
QAccessibleInterface* trackFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("tamber::ui::TimelineTrack") && object && object->isWidgetType())
        return new TrackAccessible(static_cast<TimelineTrack*>(object));
    return nullptr;
}

} // namespace

void installTimelineAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(trackFactory);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* timelinePartInterface(TimelineTrack* track, int key) { return new TrackPart(track, key); }

// Must stay the same formula as keyOf(), or ids registered under this key would not be found
// again.
int timelinePartKey(int kind, int index) { return kind * 1000 + index; }

} // namespace tamber::ui
