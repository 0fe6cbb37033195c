/*
 * Gives scroll areas' viewports an accessible interface that takes focus from the application's
 * focus widget, which is the proxy and not the widget that passes its keys on.
 */
#include "ui/theme/OwnFocusAccessible.h"

#include <QApplication>
#include <QWidget>

namespace tamber::ui {

QAccessible::State OwnFocusAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.focused = QApplication::focusWidget() == widget();
    return state;
}

namespace {

QAccessibleInterface* viewportFactory(const QString& className, QObject* object) {
    // Plain widgets share this class name, so the object name picks out the viewports; null leaves
    // the rest to other factories.
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType() ||
        object->objectName() != QLatin1String("qt_scrollarea_viewport"))
        return nullptr;
    return new OwnFocusAccessible(static_cast<QWidget*>(object));
}

} // namespace

void installViewportAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(viewportFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tamber::ui
