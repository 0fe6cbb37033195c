/*
 * Builds a row of label, slider and value column, and passes changes from the slider or the typed
 * field to one callback. Values come back in through setValue, which updates the slider and
 * whichever value widget the setup asked for. Just one of field_ and shown_ is created, so the
 * code tests the pointers to tell the two kinds of row apart.
 */
#include "ui/widgets/SliderRow.h"

#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/NavySlider.h"
#include "ui/widgets/RowsLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace tamber::ui {

SliderRow::SliderRow(Setup setup, double value, std::function<void(double)> set, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), set_(std::move(set)) {
    auto* row = new FlowRow(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(setup_.label, this);
    label->setFont(themeFont(11));
    row->addWidget(label);
    slider_ = new NavySlider(setup_.lo, setup_.hi, setup_.step, this);
    slider_->setAccessibleName(setup_.label);
    row->addWidget(slider_, 1);
    connect(slider_, &NavySlider::valueChanged, this, [this](double v) {
        if (set_) set_(v);
    });
    if (setup_.typeable) {
        field_ = new QLineEdit(this);
        field_->setFont(themeFont(11));
        field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field_->setFixedWidth(std::max(setup_.width, narrowestField));
        field_->setToolTip(RowsLogic::sliderHelp(setup_.label, setup_.lo, setup_.hi));
        field_->setAccessibleName(setup_.label);
        // editingFinished comes on Return as well as on losing the focus, so commit can run while
        // the field still has the focus.
        connect(field_, &QLineEdit::editingFinished, this, &SliderRow::commit);
        row->addWidget(field_);
    } else {
        shown_ = new QLabel(this);
        shown_->setFont(themeFont(11));
        shown_->setAlignment(Qt::AlignCenter);
        shown_->setFixedWidth(setup_.width);
        row->addWidget(shown_);
    }
    // This comes last because setValue uses the slider and the value widget created above.
    setValue(value, setup_.shown);
}

void SliderRow::setValue(double value, const QString& shown) {
    value_ = value;
    slider_->setValue(value);
    // A focused field is left alone so that a refresh cannot overwrite a half-typed number.
    if (field_ && !field_->hasFocus()) field_->setText(RowsLogic::sliderText(value, locale()));
    // A null text, which is the default argument, leaves the label as it was.
    if (shown_ && !shown.isNull()) {
        shown_->setText(shown);
        // The column keeps its width, but widens rather than cut the number or its unit.
        shown_->setFixedWidth(std::max(setup_.width, shown_->fontMetrics().horizontalAdvance(shown)));
    }
}

// value_ is not changed here; it follows only when the owner calls setValue. That is why a refused
// entry can be replaced by the last value given.
void SliderRow::commit() {
    const auto typed = RowsLogic::typedValue(field_->text(), locale(), setup_.lo, setup_.hi);
    if (!typed) {
        // Not a number: the value stays, and the field shows it again.
        field_->setText(RowsLogic::sliderText(value_, locale()));
        return;
    }
    // The field is written directly because setValue skips it while it has the focus, as after
    // Return. With a range of 0 to 100, typing 140 shows 100 and hands 100 to the callback.
    field_->setText(RowsLogic::sliderText(*typed, locale()));
    if (set_) set_(*typed);
}

} // namespace tamber::ui
