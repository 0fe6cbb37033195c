/*
 * Wraps the accessibility interface Qt makes for a list view, forwarding to it and adjusting the
 * focus it reports. The inner interface comes from outside, but the wrapper ends its life.
 */
#include "ui/widgets/ListAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QItemSelectionModel>

namespace tamber::ui {

ListAccessible::ListAccessible(QAbstractItemView* view, QAccessibleInterface* inner)
    : view_(view), inner_(inner), innerId_(QAccessible::uniqueId(inner)) {}

// Deletes through Qt's accessibility cache by id; deleting the pointer directly would leave a
// dangling entry there.
ListAccessible::~ListAccessible() { QAccessible::deleteAccessibleInterface(innerId_); }

bool ListAccessible::isValid() const { return view_ && inner_->isValid(); }

QObject* ListAccessible::object() const { return view_; }

QWindow* ListAccessible::window() const { return inner_->window(); }

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> ListAccessible::relations(QAccessible::Relation match) const {
    return inner_->relations(match);
}

QAccessible::State ListAccessible::state() const {
    QAccessible::State state = inner_->state();
    // Without a current row the inner state stands, so an empty list can still report the focus.
    if (view_ && view_->selectionModel() && view_->selectionModel()->currentIndex().isValid()) state.focused = false;
    return state;
}

QAccessibleInterface* qtOwnInterface(QObject* object) {
    // The query below asks the installed factories again, and the flag ends that recursion by
    // answering null. It is shared by all objects, so a nested request for another widget gets
    // null too.
    static bool asking = false;
    if (asking || !object || !object->isWidgetType()) return nullptr;
    asking = true;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    asking = false;
    return inner;
}

} // namespace tamber::ui
