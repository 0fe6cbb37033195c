#include "render/SlideshowRenderer.h"

#include "media/ImageCache.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>

namespace tamber {

namespace {

// Pan directions by slide position modulo 4, x to the right and y upwards, in output widths
// and heights.
constexpr QPointF panDirections[] = {{1.0, 0.4}, {-1.0, 0.3}, {0.5, -1.0}, {-0.6, -0.5}};

constexpr int smallestDecode = 512;
constexpr int largestDecode = 16384;
constexpr size_t pictureMemory = 6;  // emptied when it holds more than this and needs another

QImage blankFrame(QSize size) {
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.setColorSpace(QColorSpace::SRgb);
    return frame;
}

// A straight line blended with a smoothstep: slow in, slow out, never quite still.
double eased(double p) { return 0.4 * p + 0.6 * p * p * (3 - 2 * p); }

} // namespace

Slideshow SlideshowRenderer::playable(const Slideshow& show) {
    const Slideshow fresh;
    Slideshow out = show;
    // Short, zero, negative and NaN lengths stay: the model counts them as half a second, and the
    // chapters, the bit-rate plan and the encode must all agree with it. Only an endless one is
    // replaced, since no rule can play it.
    if (std::isinf(out.slideLength)) out.slideLength = fresh.slideLength;
    if (!std::isfinite(out.kenBurnsZoom) || out.kenBurnsZoom <= 0) out.kenBurnsZoom = fresh.kenBurnsZoom;
    for (Slide& slide : out.slides)
        if (slide.duration && std::isinf(*slide.duration)) slide.duration.reset();
    return out;
}

SlideshowRenderer::SlideshowRenderer(const Slideshow& show, QSize size)
    : show_(playable(show)), size_(size), starts_(show_.starts()), transition_(show_.effectiveTransition()) {}

QImage SlideshowRenderer::render(double t) {
    if (size_.isEmpty()) return {};
    QImage frame = blankFrame(size_);
    render(t, frame);
    return frame;
}

void SlideshowRenderer::render(double t, QImage& frame) {
    if (frame.size() != size_ || frame.format() != QImage::Format_ARGB32_Premultiplied) return;
    frame.fill(Qt::black);
    if (show_.slides.empty()) return;
    if (!std::isfinite(t)) t = 0;

    // The current slide: the last that has started, the first before any has.
    int i = 0;
    while (i + 1 < int(starts_.size()) && starts_[size_t(i) + 1] <= t) ++i;
    const double local = t - starts_[size_t(i)];

    if (transition_ > 0 && i > 0 && t < starts_[size_t(i)] + transition_) {
        image(show_.slides[size_t(i)]);  // the incoming picture is fetched first
        QPainter painter(&frame);
        slideFrame(i - 1, t - starts_[size_t(i) - 1], painter);
        painter.end();
        blend(i, local, local / transition_, frame);
        return;
    }
    QPainter painter(&frame);
    slideFrame(i, local, painter);
}

void SlideshowRenderer::slideFrame(int i, double local, QPainter& painter) {
    const QImage picture = image(show_.slides[size_t(i)]);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(QRect(QPoint(0, 0), size_), Qt::IntersectClip);
    painter.drawImage(placement(i, local, picture.size()), picture);
    painter.restore();
}

QRectF SlideshowRenderer::placement(int i, double local, QSizeF picture) const {
    const Slide& slide = show_.slides[size_t(i)];
    const double W = size_.width(), H = size_.height();
    const double w = picture.width(), h = picture.height();
    const SlideFit fit = slide.fit.value_or(show_.fit);

    double zoom = 1;
    QPointF pan(0, 0);  // y upwards, as the direction table
    if (show_.kenBurns) {
        const double z = show_.kenBurnsZoom;
        // A slide shorter than half a second shows for half a second, and moves in that time.
        double p = local / show_.slideLengthOf(slide);
        p = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
        const double e = eased(p);
        zoom = i % 2 == 0 ? 1 + (z - 1) * e : z - (z - 1) * e;
        const QPointF direction = panDirections[i % 4];
        pan = QPointF(W * direction.x(), H * direction.y()) * ((z - 1) / 2 * (e - 0.5));
    }
    const double s = (fit == SlideFit::fill ? std::max(W / w, H / h) : std::min(W / w, H / h)) * zoom;
    return QRectF((W - w * s) / 2 + pan.x(), (H - h * s) / 2 - pan.y(), w * s, h * s);
}

QImage SlideshowRenderer::image(const Slide& slide) {
    if (auto hit = images_.find(slide.id); hit != images_.end()) return hit->second;
    QImage picture = ImageCache::shared().image(slide.path, decodeSide());
    if (picture.isNull()) {
        picture = blankFrame(size_);
        picture.fill(Qt::black);
    } else if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32_Premultiplied) {
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (images_.size() > pictureMemory) images_.clear();
    images_.emplace(slide.id, picture);
    return picture;
}

int SlideshowRenderer::decodeSide() const {
    const double grow = show_.kenBurns ? show_.kenBurnsZoom + 0.1 : 1.0;
    const double wanted = std::max(size_.width(), size_.height()) * grow;
    return int(std::clamp(wanted, double(smallestDecode), double(largestDecode)));
}

void SlideshowRenderer::groundedSlide(int i, double local, QImage& into) {
    if (into.size() != size_) into = blankFrame(size_);
    into.fill(Qt::black);
    QPainter painter(&into);
    slideFrame(i, local, painter);
}

void SlideshowRenderer::blend(int incoming, double local, double p, QImage& frame) {
    p = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 1.0;
    groundedSlide(incoming, local, incoming_);
    const double W = size_.width(), H = size_.height();
    switch (show_.transition.value) {
    case Transition::none: {
        QPainter painter(&frame);
        painter.drawImage(0, 0, incoming_);
        return;
    }
    case Transition::crossfade: {
        QPainter painter(&frame);
        painter.setOpacity(p);
        painter.drawImage(0, 0, incoming_);
        return;
    }
    case Transition::slideLeft: {
        // The outgoing slide leaves to the left while the incoming one comes in from the right.
        const double x = (1 - p) * W;
        const QImage outgoing = frame.copy();
        QPainter painter(&frame);
        painter.drawImage(QPointF(x - W, 0), outgoing);
        painter.drawImage(QPointF(x, 0), incoming_);
        return;
    }
    case Transition::wipe: {
        QPainter painter(&frame);
        painter.setClipRect(QRectF(0, 0, p * W, H));
        painter.drawImage(0, 0, incoming_);
        return;
    }
    }
}

} // namespace tamber
