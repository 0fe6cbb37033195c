// A picker's button reads as a combo box named by its label whose value is the chosen option
// ("Disc size", "DVD-5 (4.7 GB)"); the value is its description too, which screen readers speak
// after the name. Its press action opens the list without waiting for it to close.
#include "ui/theme/NavyMenu.h"

#include <QAccessibleWidget>
#include <QTimer>

namespace tamber::ui {

namespace {

class PickerAccessible : public QAccessibleWidget {
public:
    explicit PickerAccessible(NavyMenu* button) : QAccessibleWidget(button, QAccessible::ComboBox) {}

    NavyMenu* button() const { return static_cast<NavyMenu*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Description) return button()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() || name == showMenuAction())
            QTimer::singleShot(0, button(), &QPushButton::showMenu);
    }
};

QAccessibleInterface* pickerFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("tamber::ui::NavyMenu") || !object || !object->property("picker").toBool())
        return nullptr;
    return new PickerAccessible(static_cast<NavyMenu*>(object));
}

} // namespace

void installPickerAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(pickerFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tamber::ui
