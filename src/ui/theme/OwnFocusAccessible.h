#pragma once
// A widget that passes its keys to another (its focus proxy: a scroll area's viewport to the
// area, a window to its picture) still answers "has focus" for it, and Qt tells assistive tools
// it is focused as well: two objects then claim the focus. These interfaces report the focus only
// while the widget holds it itself.
#include <QAccessibleWidget>

namespace tamber::ui {

class OwnFocusAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QAccessible::State state() const override;
};

// Scroll areas' viewports answer with an OwnFocusAccessible (installTheme calls it).
void installViewportAccessibility();

} // namespace tamber::ui
