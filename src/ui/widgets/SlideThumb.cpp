/*
 * Loads a slide's thumbnail asynchronously and paints it into a rounded box. The constructor and
 * setFile both go through load, whose callback stores the picture, asks for a repaint and emits
 * loaded. A generation counter shared by load and its callbacks decides which result may still be
 * stored.
 */
#include "ui/widgets/SlideThumb.h"

#include "editor/PictureLoads.h"

#include <QPainter>
#include <QPainterPath>

namespace tamber::ui {

SlideThumb::SlideThumb(EditorPools& pools, const std::filesystem::path& file, QWidget* parent)
    : QWidget(parent), pools_(pools), file_(file) {
    setAccessibleName(QString::fromStdString(file.filename().string()));
    load();
}

void SlideThumb::setFile(const std::filesystem::path& file) {
    if (file == file_) return;
    file_ = file;
    setAccessibleName(QString::fromStdString(file.filename().string()));
    // The old picture is cleared before the new load starts, so the box is black meanwhile and
    // never shows the wrong slide.
    picture_ = QImage();
    update();
    load();
}

void SlideThumb::load() {
    // Every load takes a new number: if file A was asked for as 1 and B as 2, a late result for A
    // no longer equals generation_ and is ignored.
    const unsigned asked = ++generation_;
    PictureLoads::thumbnail(pools_, mailbox_.poster(), file_, largestSide, [this, asked](QImage picture) {
        // A load for a file shown before is dropped.
        if (asked != generation_) return;
        picture_ = std::move(picture);
        update();
        emit loaded();
    });
}

void SlideThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 3, 3);
    p.fillPath(box, Qt::black);
    if (picture_.isNull() || picture_.width() < 1 || picture_.height() < 1) return;
    p.setClipPath(box);
    // Fill: the picture's smaller scale to the box decides, the overflow is cut off evenly.
    const double scale = std::max(double(width()) / picture_.width(), double(height()) / picture_.height());
    // The larger ratio is used. A 120 by 80 picture in a 60 by 60 box has ratios 0.5 and 0.75, so
    // it is drawn 90 by 60 from x = -15, and the clip path hides 15 pixels on either side.
    const QSizeF drawn(picture_.width() * scale, picture_.height() * scale);
    const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    p.drawImage(target, picture_);
}

} // namespace tamber::ui
