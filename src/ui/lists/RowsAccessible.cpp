/*
 * Hooks a factory into Qt's accessibility so that a RowsView is answered with a ListAccessible
 * built round Qt's own interface, while a null answer for other classes leaves them to other
 * factories.
 */
#include "ui/lists/RowsAccessible.h"

#include "ui/lists/RowsView.h"
#include "ui/widgets/ListAccessible.h"

#include <QAccessible>

namespace tamber::ui {

namespace {

QAccessibleInterface* rowsFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("tamber::ui::RowsView")) return nullptr;
    QAccessibleInterface* inner = qtOwnInterface(object);
    return inner ? new ListAccessible(static_cast<RowsView*>(object), inner) : nullptr;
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
