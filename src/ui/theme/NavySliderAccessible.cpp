// The slider is one accessible element: its shapes are paint only. Assistive tools read its
// value as "%.2f" and move it by the step (or a twentieth of the range) with the increase and
// decrease actions, or write a value, which is snapped and kept in the range as a drag is.
#include "ui/theme/NavySlider.h"
#include "ui/theme/ThemeLogic.h"

#include <QAccessibleWidget>

namespace tamber::ui {

namespace {

class NavySliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit NavySliderAccessible(NavySlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {
        addControllingSignal(QStringLiteral("valueChanged(double)"));
    }

    NavySlider* slider() const { return static_cast<NavySlider*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return slider::accessibleValue(slider()->value(), slider()->low(), slider()->high());
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& name) override {
        if (name == increaseAction()) return slider()->adjust(+1);
        if (name == decreaseAction()) return slider()->adjust(-1);
        QAccessibleWidget::doAction(name);
    }

    QVariant currentValue() const override {
        return slider::shownValue(slider()->value(), slider()->low(), slider()->high());
    }
    void setCurrentValue(const QVariant& value) override {
        const double lo = slider()->low(), hi = slider()->high();
        slider()->setFraction(hi - lo > 0 ? (value.toDouble() - lo) / (hi - lo) : 0);
    }
    QVariant maximumValue() const override { return slider()->high(); }
    QVariant minimumValue() const override { return slider()->low(); }
    QVariant minimumStepSize() const override {
        return slider::increment(slider()->low(), slider()->high(), slider()->step());
    }
};

QAccessibleInterface* sliderFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("tamber::ui::NavySlider") && object && object->isWidgetType())
        return new NavySliderAccessible(static_cast<NavySlider*>(object));
    return nullptr;
}

} // namespace

void installSliderAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(sliderFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tamber::ui
