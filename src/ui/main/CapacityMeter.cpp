/*
 * Paints a fixed-size gauge of planned disc use and describes it to assistive tools. A changed
 * plan or project runs refresh(), which turns the two into a ToolbarLogic reading and passes it to
 * display(). The reading is kept in shown_, which the painting, the label line and the accessible
 * value all read, so what is drawn and what is spoken agree.
 */
#include "ui/main/CapacityMeter.h"

#include "editor/AppModel.h"
#include "editor/PlanKeeper.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tamber::ui {

namespace {

constexpr double lineGap = 2, radius = 3;

QFont labelFont() { return themeFont(10, QFont::Bold); }
QFont estimateFont() { return themeFont(10, QFont::Normal); }
double lineHeight() { return std::ceil(QFontMetricsF(labelFont()).height()); }

QColor fillColour(ToolbarLogic::Fill fill) {
    switch (fill) {
    case ToolbarLogic::Fill::green: return systemGreen;
    case ToolbarLogic::Fill::orange: return systemOrange;
    case ToolbarLogic::Fill::red: return tamberRed;
    }
    // Reached only by a value outside the enumerators; leaving out a default case lets the
    // compiler warn when a new one is added.
    return systemGreen;
}

QPainterPath rounded(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

class MeterAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit MeterAccessible(CapacityMeter* meter) : QAccessibleWidget(meter, QAccessible::ProgressBar) {}
    CapacityMeter* meter() const { return static_cast<CapacityMeter*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast to the exact base matters: the pointer travels as void*, and the value
        // interface lies at a different address from the start of the object.
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return meter()->labelLine();
        if (t == QAccessible::Name) return QStringLiteral("Disc capacity");
        if (t == QAccessible::Description) return meter()->toolTip();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override {
        // The fraction becomes a whole percentage, so 0.934 reads as 93; with nothing shown the
        // value is 0.
        return meter()->shown() ? std::round(meter()->shown()->fraction * 100) : 0.0;
    }
    // The meter only reports, so a value set by an assistive tool is ignored.
    void setCurrentValue(const QVariant&) override {}
    // The range runs past 100 so that a plan larger than the disc can still be reported: a
    // fraction of 1.1 reads as 110.
    QVariant maximumValue() const override { return 120.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }
};

QAccessibleInterface* meterFactory(const QString& className, QObject* object) {
    // The name is compared as text with the one in Qt's meta-object, so renaming the class or its
    // namespace means changing this string too.
    if (className == QLatin1String("tamber::ui::CapacityMeter") && object && object->isWidgetType())
        return new MeterAccessible(static_cast<CapacityMeter*>(object));
    return nullptr;
}

} // namespace

CapacityMeter::CapacityMeter(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // The static's initialiser runs once per process, so further meters do not install the factory
    // again.
    static const bool installed = (QAccessible::installFactory(meterFactory), true);
    (void)installed;
    setFixedSize(sizeHint());
    connect(&model_.plan(), &PlanKeeper::planChanged, this, &CapacityMeter::refresh);
    connect(&model_, &AppModel::projectChanged, this, &CapacityMeter::refresh);
    refresh();
}

// A label line of 12 px gives 12 + 2 + 7 = 21; trackRect() takes the bottom 7 of these, which
// leaves the gap under the text.
QSize CapacityMeter::sizeHint() const { return QSize(meterWidth, int(lineHeight() + lineGap + barHeight)); }

QString CapacityMeter::labelLine() const {
    return shown_ ? shown_->sizeLabel + "  " + shown_->estimate : QString();
}

QRectF CapacityMeter::trackRect() const { return QRectF(0, height() - barHeight, width(), barHeight); }

void CapacityMeter::refresh() {
    const auto& project = model_.openProject();
    const auto plan = model_.plan().plan();
    // The meter is hidden without a project, whether or not a plan is at hand.
    setVisible(project.has_value());
    if (project && plan)
        return display(ToolbarLogic::meter(*project, plan->estimatedBytes, plan->videoRate, plan->summary,
                                           fileSizeText(plan->estimatedBytes)));
    // With a project but no plan yet, the last one shown stands until the editor's arrives.
    if (!project) shown_.reset();
    setToolTip(shown_ ? shown_->help : QString());
    update();
}

void CapacityMeter::display(const ToolbarLogic::Meter& reading) {
    shown_ = reading;
    setToolTip(reading.help);
    update();
}

void CapacityMeter::paintEvent(QPaintEvent*) {
    if (!shown_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF line(0, 0, width(), lineHeight());
    p.setFont(labelFont());
    p.setPen(Qt::white);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown_->sizeLabel);
    p.setFont(estimateFont());
    p.setPen(secondaryText);
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shown_->estimate);

    const QRectF track = trackRect();
    p.fillPath(rounded(track), QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    // An empty bar leaves just the track.
    if (shown_->bar <= 0) return;
    QRectF bar = track;
    // A bar of 0.5 covers 115 of the 230 px.
    bar.setWidth(track.width() * shown_->bar);
    p.fillPath(rounded(bar), fillColour(shown_->fill));
}

} // namespace tamber::ui
