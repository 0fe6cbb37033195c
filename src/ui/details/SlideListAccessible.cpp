#include "ui/details/SlideListAccessible.h"

#include "ui/details/SlideList.h"

#include <QAccessible>
#include <QItemSelectionModel>
#include <QPointer>

namespace tamber::ui {

namespace {

// Qt's list interface wrapped, as the left column's lists do: Qt's is asked for first (the
// factory steps aside while it is made) and kept for the rows, the table and the selection.
class SlideListAccessible : public QAccessibleInterface {
public:
    SlideListAccessible(SlideList* view, QAccessibleInterface* inner)
        : view_(view), inner_(inner), innerId_(QAccessible::uniqueId(inner)) {}
    ~SlideListAccessible() override { QAccessible::deleteAccessibleInterface(innerId_); }

    bool isValid() const override { return view_ && inner_->isValid(); }
    QObject* object() const override { return view_; }
    QWindow* window() const override { return inner_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        return inner_->relations(match);
    }
    QAccessibleInterface* focusChild() const override {
        if (QAccessibleInterface* field = editor(); field && field->state().focused) return field;
        return inner_->focusChild();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (QAccessibleInterface* field = editor(); field && field->rect().contains(x, y)) return field;
        return inner_->childAt(x, y);
    }
    QAccessibleInterface* parent() const override { return inner_->parent(); }
    QAccessibleInterface* child(int index) const override {
        if (index == inner_->childCount()) return editor();
        return inner_->child(index);
    }
    int childCount() const override { return inner_->childCount() + (editor() ? 1 : 0); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child == editor()) return inner_->childCount();
        return inner_->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return inner_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { inner_->setText(t, text); }
    QRect rect() const override { return inner_->rect(); }
    QAccessible::Role role() const override { return inner_->role(); }
    QColor foregroundColor() const override { return inner_->foregroundColor(); }
    QColor backgroundColor() const override { return inner_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return inner_->interface_cast(type); }

    QAccessible::State state() const override {
        QAccessible::State state = inner_->state();
        // The current row, or the field open over it, has the keys: not the list around them.
        if (view_ && view_->selectionModel() && view_->selectionModel()->currentIndex().isValid())
            state.focused = false;
        return state;
    }

private:
    QAccessibleInterface* editor() const {
        QWidget* field = view_ ? view_->openEditor() : nullptr;
        return field ? QAccessible::queryAccessibleInterface(field) : nullptr;
    }

    QPointer<SlideList> view_;
    QAccessibleInterface* inner_;
    QAccessible::Id innerId_;
};

bool askingQt = false;

QAccessibleInterface* slidesFactory(const QString& className, QObject* object) {
    if (askingQt || className != QLatin1String("tamber::ui::SlideList") || !object || !object->isWidgetType())
        return nullptr;
    askingQt = true;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    askingQt = false;
    if (!inner) return nullptr;
    return new SlideListAccessible(static_cast<SlideList*>(object), inner);
}

} // namespace

void installSlideListAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(slidesFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tamber::ui
