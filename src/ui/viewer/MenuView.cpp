/*
 * Builds one canvas, meter and frame per view, then passes each later state of the menu through
 * update, which the constructor itself ends with. While a project is open the canvas gets the menu
 * passed in, but the meter is fed only for an editable one with music. A read-only click selects
 * by the id kept from construction.
 */
#include "ui/viewer/MenuView.h"

#include "editor/AppModel.h"
#include "ui/viewer/MeterLogic.h"
#include "ui/viewer/StereoMeter.h"
#include "ui/viewer/WithMeters.h"

#include <QDateTime>
#include <QVBoxLayout>

#include <cmath>

namespace tamber::ui {

double MenuView::referenceSeconds() {
    // 1 January 2001, 00:00 UTC, in seconds since 1970.
    constexpr double reference = 978307200;
    // Dividing by 1000.0 keeps the fraction of a second: 978307200500 ms gives 0.5.
    return QDateTime::currentMSecsSinceEpoch() / 1000.0 - reference;
}

MenuView::MenuView(AppModel& model, const DiscMenu& menu, MenuCanvas::Options options, QWidget* parent)
    : QWidget(parent), model_(model), id_(menu.id), readOnly_(options.readOnly),
      canvas_(new MenuCanvas(model, menu, options)), meter_(new MeterFor(model)) {
    const auto& project = model_.openProject();
    const Size design = project ? project->designSize() : Size{16, 9};
    frame_ = new WithMeters(QSizeF(design.width, design.height), false, canvas_, meter_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(frame_);
    if (readOnly_) {
        canvas_->setToolTip(QString::fromUtf8(readOnlyHelp));
        canvas_->setAccessibleDescription(QString::fromUtf8(readOnlyHelp));
        connect(canvas_, &MenuCanvas::clicked, this, [this] { model_.setSelection(Selection::menu(id_)); });
    }
    update(menu);
}

int MenuView::drawn() const { return canvas_->picturesStored(); }

void MenuView::update(const DiscMenu& menu) {
    const auto& project = model_.openProject();
    // Without a project the frame, meter and canvas keep what they had.
    if (!project) return;
    const Size design = project->designSize();
    frame_->setAspect(QSizeF(design.width, design.height));
    // The read-only first menu stands alone; an edited menu's music gets its meter.
    const bool music = !readOnly_ && menu.music && !menu.music->empty();
    frame_->setShowMeters(music);
    if (music) {
        meter_->setGain(menu.musicVolume.value_or(0));
        const double period = MeterLogic::musicPeriod(menu.loopLength);
        // The period is captured by value, so a new loop length needs another update; a 45 s loop
        // is capped to 30, and second 75 reads 15.
        meter_->setTime([period] { return std::fmod(referenceSeconds(), period); });
        meter_->setPath(*menu.music);
    }
    canvas_->setMenu(menu);
}

} // namespace tamber::ui
