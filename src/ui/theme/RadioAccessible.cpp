/*
 * Hooks marked buttons into Qt's accessibility through an interface factory. showAsRadio installs
 * the factory once, marks the button with a property and throws away any interface already cached
 * for it; the next query then reaches radioFactory, which reads the mark.
 */
#include "ui/theme/RadioAccessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace tamber::ui {

namespace {

const char* const radioProperty = "tamberRadio";

class RadioAccessible : public QAccessibleWidget {
public:
    explicit RadioAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {
        // Objects connected to toggled(bool) are reported as controlled by this button.
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return button()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Goes through click(), so the button's own signals run as for a user's press; other
        // action names are ignored.
        if (action == pressAction() && button()->isEnabled()) button()->click();
    }
};

QAccessibleInterface* radioFactory(const QString&, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    // Null passes the object on to the other factories, so unmarked buttons keep their usual
    // interface.
    if (!button || !button->property(radioProperty).toBool()) return nullptr;
    return new RadioAccessible(button);
}

} // namespace

void showAsRadio(QAbstractButton* button) {
    static const bool installed = [] {
        QAccessible::installFactory(radioFactory);
        return true;
    }();
    (void)installed;
    button->setProperty(radioProperty, true);
    remakeAccessible(button);
}

void remakeAccessible(QObject* object) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace tamber::ui
