#include "ui/viewer/MenuView.h"

#include "editor/AppModel.h"
#include "editor/ViewerMedia.h"
#include "ui/viewer/MenuPictures.h"
#include "ui/viewer/MeterLogic.h"
#include "ui/viewer/StereoMeter.h"
#include "ui/viewer/WithMeters.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tamber::ui {

void MenuPicture::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void MenuPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (picture_.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), picture_);
}

void MenuPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
    QWidget::mousePressEvent(event);
}

double MenuView::referenceSeconds() {
    // 1 January 2001, 00:00 UTC, in seconds since 1970.
    constexpr double reference = 978307200;
    return QDateTime::currentMSecsSinceEpoch() / 1000.0 - reference;
}

MenuView::MenuView(AppModel& model, const DiscMenu& menu, bool readOnly, QWidget* parent)
    : QWidget(parent), model_(model), id_(menu.id), readOnly_(readOnly), picture_(new MenuPicture),
      meter_(new MeterFor(model)) {
    const auto& project = model_.openProject();
    const Size design = project ? project->designSize() : Size{16, 9};
    frame_ = new WithMeters(QSizeF(design.width, design.height), false, picture_, meter_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(frame_);
    if (readOnly_) {
        picture_->setToolTip(QString::fromUtf8(readOnlyHelp));
        picture_->setAccessibleName(QString::fromStdString(menu.name));
        picture_->setAccessibleDescription(QString::fromUtf8(readOnlyHelp));
        picture_->setCursor(Qt::PointingHandCursor);
        connect(picture_, &MenuPicture::clicked, this, [this] { model_.setSelection(Selection::menu(id_)); });
    } else {
        picture_->setAccessibleName(QString::fromStdString(menu.name));
    }
    update(menu);
}

void MenuView::update(const DiscMenu& menu) {
    const auto& project = model_.openProject();
    if (!project) return;
    const Size design = project->designSize();
    frame_->setAspect(QSizeF(design.width, design.height));
    // The read-only first menu stands alone; an edited menu's music gets its meter.
    const bool music = !readOnly_ && menu.music && !menu.music->empty();
    frame_->setShowMeters(music);
    if (music) {
        meter_->setGain(menu.musicVolume.value_or(0));
        const double period = MeterLogic::musicPeriod(menu.loopLength);
        meter_->setTime([period] { return std::fmod(referenceSeconds(), period); });
        meter_->setPath(*menu.music);
    }
    if (drawnFor_ && *drawnFor_ == menu && drawnDesign_ == design) return;
    redraw(menu);
}

void MenuView::redraw(const DiscMenu& menu) {
    drawnFor_ = menu;
    drawnDesign_ = model_.openProject()->designSize();
    const std::uint64_t request = ++request_;
    ViewerMedia::draw(
        model_, [project = *model_.openProject(), menu] { return MenuPictures::still(project, menu, false); },
        QPointer<QObject>(this), [this, request](QImage picture) {
            // A newer menu replaced this one meanwhile: its picture comes next.
            if (request != request_) return;
            ++drawn_;
            picture_->setPicture(picture);
        });
}

} // namespace tamber::ui
