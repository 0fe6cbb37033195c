/*
 * Lays a dimmed label and its value out in a FlowRow, which moves the value to a second line once
 * the label and the value's least width no longer fit side by side.
 */
#include "ui/theme/InfoRow.h"

#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tamber::ui {

InfoRow::InfoRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), label_(new ElidedLabel(label, this)), value_(new ElidedLabel(value, this)) {
    auto* row = new FlowRow(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_->setFont(themeFont(11));
    // One fixed width lines up the values of stacked rows; a longer label is elided.
    label_->setFixedWidth(labelWidth);
    QPalette secondary = label_->palette();
    secondary.setColor(QPalette::WindowText, secondaryText);
    label_->setPalette(secondary);
    value_->setFont(themeFont(12, QFont::Medium));
    value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value_->setAccessibleName(label);
    row->addWidget(label_);
    row->addWidget(value_);
    // Takes the leftover width, so the value stays beside its label.
    row->addStretch(1);
}

void InfoRow::setValue(const QString& value) { value_->setText(value); }

} // namespace tamber::ui
