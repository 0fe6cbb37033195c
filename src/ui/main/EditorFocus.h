#pragma once
// Where the keys go in the editor window when no control holds them: when the editor opens and
// when a sheet closes. A screen reader names the focused control, so the keys always land on one
// that is shown, enabled and named, never on nothing.
class QWidget;

namespace tamber {
struct Selection;
}

namespace tamber::ui::EditorFocus {

// Whether the widget can hold the keys now: there, shown, enabled and taking the focus.
bool canTake(const QWidget* widget);

// The editor's starting place under `view`: the media list, or Import Media while the list is
// empty (and hidden behind its hint). False when neither is shown.
bool toStart(QWidget* view);

// The home of what is selected under `view`: a menu's canvas (its elements are the canvas's
// children), the media list for a media item, the menus list for a playlist. False when it is not shown.
bool toSelection(QWidget* view, const Selection& selection);

} // namespace tamber::ui::EditorFocus
