#include "ui/lists/RowsAccessible.h"

#include "ui/lists/RowsView.h"

#include <QAccessible>
#include <QItemSelectionModel>
#include <QPointer>

namespace tamber::ui {

namespace {

// Qt's list interface, handed everything but the list's own focus. Qt makes no list interface
// that can be subclassed, so the list's own one is asked for first (the factory steps aside
// while it is made) and kept for its rows, its table and its selection; the accessibility cache
// then gives this one out for the list. The cache holds several interfaces for one object (Qt
// adds a second itself for a widget first asked about while it was being made), gives out the
// newest and deletes them all when the object goes; only a debug build of Qt asserts that an
// object is cached once.
class RowsAccessible : public QAccessibleInterface {
public:
    RowsAccessible(RowsView* view, QAccessibleInterface* inner)
        : view_(view), inner_(inner), innerId_(QAccessible::uniqueId(inner)) {}
    ~RowsAccessible() override { QAccessible::deleteAccessibleInterface(innerId_); }

    bool isValid() const override { return view_ && inner_->isValid(); }
    QObject* object() const override { return view_; }
    QWindow* window() const override { return inner_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        return inner_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return inner_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return inner_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return inner_->parent(); }
    QAccessibleInterface* child(int index) const override { return inner_->child(index); }
    int childCount() const override { return inner_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return inner_->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return inner_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { inner_->setText(t, text); }
    QRect rect() const override { return inner_->rect(); }
    QAccessible::Role role() const override { return inner_->role(); }
    QColor foregroundColor() const override { return inner_->foregroundColor(); }
    QColor backgroundColor() const override { return inner_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return inner_->interface_cast(type); }

    QAccessible::State state() const override {
        QAccessible::State state = inner_->state();
        // The current row says it is focused: the keys are on it, not on the list around it.
        if (view_ && view_->selectionModel() && view_->selectionModel()->currentIndex().isValid())
            state.focused = false;
        return state;
    }

private:
    QPointer<RowsView> view_;
    QAccessibleInterface* inner_;
    QAccessible::Id innerId_;
};

bool askingQt = false;

QAccessibleInterface* rowsFactory(const QString& className, QObject* object) {
    if (askingQt || className != QLatin1String("tamber::ui::RowsView") || !object || !object->isWidgetType())
        return nullptr;
    askingQt = true;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    askingQt = false;
    if (!inner) return nullptr;
    return new RowsAccessible(static_cast<RowsView*>(object), inner);
}

} // namespace

void installRowsAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(rowsFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tamber::ui
