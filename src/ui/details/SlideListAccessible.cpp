/*
 * Wraps the interface Qt makes for the list and adds the open length field after Qt's own
 * children. The field is looked up afresh on each call, so child count, index and hit test follow
 * its opening and closing.
 */
#include "ui/details/SlideListAccessible.h"

#include "ui/details/SlideList.h"
#include "ui/widgets/ListAccessible.h"

#include <QAccessible>

namespace tamber::ui {

namespace {

// Qt's list interface wrapped as the left column's lists are, with the open length field added.
class SlideListAccessible : public ListAccessible {
public:
    SlideListAccessible(SlideList* view, QAccessibleInterface* inner) : ListAccessible(view, inner) {}

    QAccessibleInterface* focusChild() const override {
        if (QAccessibleInterface* field = editor(); field && field->state().focused) return field;
        return inner()->focusChild();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (QAccessibleInterface* field = editor(); field && field->rect().contains(x, y)) return field;
        return inner()->childAt(x, y);
    }
    QAccessibleInterface* child(int index) const override {
        // The field sits just past Qt's children: with 5 of those it is child 5 and the count is
        // 6. With no field open, index 5 gives null.
        if (index == inner()->childCount()) return editor();
        return inner()->child(index);
    }
    int childCount() const override { return inner()->childCount() + (editor() ? 1 : 0); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child == editor()) return inner()->childCount();
        return inner()->indexOfChild(child);
    }

private:
    QAccessibleInterface* editor() const {
        auto* list = static_cast<SlideList*>(view());
        // A null view and a closed field both give null, which the methods above take as no extra
        // child.
        QWidget* field = list ? list->openEditor() : nullptr;
        return field ? QAccessible::queryAccessibleInterface(field) : nullptr;
    }
};

QAccessibleInterface* slidesFactory(const QString& className, QObject* object) {
    // Null leaves other classes to the other factories; the cast below relies on this name test.
    if (className != QLatin1String("tamber::ui::SlideList")) return nullptr;
    QAccessibleInterface* inner = qtOwnInterface(object);
    return inner ? new SlideListAccessible(static_cast<SlideList*>(object), inner) : nullptr;
}

} // namespace

void installSlideListAccessibility() {
    // A local static is initialised once, so further lists do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(slidesFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tamber::ui
