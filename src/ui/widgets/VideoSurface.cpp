/*
 * Paints the latest frame of a source object over black and tells that source how many device
 * pixels to draw. Frames arrive by signal in setFrame, which stores them and schedules a repaint;
 * resizes and a new source go the other way through tellSize.
 */
#include "ui/widgets/VideoSurface.h"

#include <QPainter>

#include <cmath>

namespace tamber::ui {

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
}

void VideoSurface::setSource(QObject* source) {
    if (source == source_) return;
    // Without this the previous source would go on delivering frames here.
    disconnect(frames_);
    source_ = source;
    frame_ = QImage();
    update();
    if (!source) return;
    frames_ = connect(source, SIGNAL(picture(QImage)), this, SLOT(setFrame(QImage)));
    tellSize();
}

void VideoSurface::setFrame(const QImage& frame) {
    frame_ = frame;
    if (!frame.isNull()) ++framesShown_;
    update();
}

void VideoSurface::setOverlay(Overlay overlay) {
    overlay_ = std::move(overlay);
    update();
}

void VideoSurface::tellSize() {
    if (!source_ || width() < 2 || height() < 2) return;
    const double ratio = devicePixelRatioF();
    // Rounded to whole device pixels: 301 wide at ratio 1.5 asks for 452.
    const QSize pixels(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    askPictureSize(source_, pixels);
}

void VideoSurface::askPictureSize(QObject* source, QSize pixels) {
    QMetaObject::invokeMethod(source, "setPictureSize", Q_ARG(QSize, pixels));
}

void VideoSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    tellSize();
}

void VideoSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), frame_);
    }
    if (overlay_) overlay_(painter, rect());
}

} // namespace tamber::ui
