/*
 * Builds a row of label, level text and Reset above a decibel slider, and reports the user's
 * changes through the set_ callback. Display goes the other way: setLevel alone refreshes the
 * text, its colour, the Reset button and the slider position.
 */
#include "ui/widgets/VolumeSlider.h"

#include "ui/theme/Colors.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/NavySlider.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/RowsLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamber::ui {

VolumeSlider::VolumeSlider(const QString& label, std::optional<double> level, Set set, QWidget* parent)
    : QWidget(parent), set_(std::move(set)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new FlowRow;
    auto* name = new QLabel(label, this);
    name->setFont(themeFont(13, QFont::DemiBold));
    row->addWidget(name);
    row->addStretch(1);
    level_ = new QLabel(this);
    level_->setFont(themeFont(12));
    row->addWidget(level_);
    reset_ = new QPushButton(QStringLiteral("Reset"), this);
    reset_->setAccessibleName(QStringLiteral("Reset"));
    setCompact(reset_);
    // Reset only reports "no level"; the text and slider change once setLevel is called.
    connect(reset_, &QPushButton::clicked, this, [this] {
        if (set_) set_(std::nullopt);
    });
    row->addWidget(reset_);
    column->addLayout(row);

    slider_ = new NavySlider(-24, 12, 0, this);
    slider_->setAccessibleName(label);
    // Connected after the slider is built, so its starting value of 0 is not reported as a change.
    connect(slider_, &NavySlider::valueChanged, this, [this](double position) {
        if (set_) set_(RowsLogic::volumeLevel(position));
    });
    column->addWidget(slider_);
    setLevel(level);
}

void VolumeSlider::setLevel(std::optional<double> level) {
    level_->setText(RowsLogic::volumeText(level));
    QPalette palette = level_->palette();
    palette.setColor(QPalette::WindowText, RowsLogic::volumeLit(level) ? QColor(Qt::white) : secondaryText);
    level_->setPalette(palette);
    // None and a set level of 0 put the slider at the same place; Reset is enabled only for the
    // latter.
    reset_->setEnabled(level.has_value());
    slider_->setValue(level.value_or(0));
}

} // namespace tamber::ui
