/*
 * Moves keyboard focus to a suitable widget under a given view, found by type at each call, so no
 * pointers are kept between calls. Both entry points end in give, which asks canTake before
 * setting focus. A false result means nothing was focused and the caller may try elsewhere.
 */
#include "ui/main/EditorFocus.h"

#include "model/Selection.h"
#include "ui/canvas/MenuCanvas.h"
#include "ui/lists/MediaPane.h"
#include "ui/lists/MenusPane.h"
#include "ui/lists/RowsView.h"
#include "ui/viewer/ViewerPane.h"

#include <QAbstractButton>

namespace tamber::ui::EditorFocus {

namespace {

bool give(QWidget* widget) {
    if (!canTake(widget)) return false;
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}

template <class Pane>
RowsView* list(QWidget* view) {
    auto* pane = view->findChild<Pane*>();
    return pane ? pane->template findChild<RowsView*>() : nullptr;
}

} // namespace

bool canTake(const QWidget* widget) {
    // TabFocus is one bit of the policy: StrongFocus contains it, ClickFocus alone does not and is
    // refused.
    return widget && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

bool toStart(QWidget* view) {
    if (give(list<MediaPane>(view))) return true;
    // The button is matched by its accessible name, so renaming it there breaks this fallback.
    for (auto* button : view->findChildren<QAbstractButton*>())
        if (button->accessibleName() == QStringLiteral("Import Media") && give(button)) return true;
    return false;
}

bool toSelection(QWidget* view, const Selection& selection) {
    if (selection.menuID()) {
        auto* viewer = view->findChild<ViewerPane*>();
        return viewer && give(viewer->editedCanvas());
    }
    if (selection.playlistID()) return give(list<MenusPane>(view));
    if (selection.mediaID()) return give(list<MediaPane>(view));
    return false;
}

} // namespace tamber::ui::EditorFocus
