/*
 * Paints sound levels as two coloured bars with a dB scale, and fetches those levels for one file.
 * A new envelope decides the tooltip, the dimming and whether the redraw timer runs; each repaint
 * then copies a cached picture of the still parts and paints the lit bars and peaks for the
 * current time over it. Both layers take their geometry from layout(), so they line up. MeterFor
 * supplies the envelope from the cache or from a measurement that reports back later.
 */
#include "ui/viewer/StereoMeter.h"

#include "editor/ViewerMedia.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/viewer/MeterLogic.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tamber::ui {

namespace {

const QColor meterRed(255, 69, 58);

// Bottom (0) to top (1): green to −18 dB, yellow at −9, orange at −4.95, red at 0.
QLinearGradient meterGradient(const QRectF& bar) {
    // Stops sit at 1 + dB / 60 of the bar's height: −9 dB is 1 − 9/60 = 0.85.
    QLinearGradient gradient(bar.bottomLeft(), bar.topLeft());
    gradient.setColorAt(0, systemGreen);
    gradient.setColorAt(0.7, systemGreen);
    gradient.setColorAt(0.85, systemYellow);
    gradient.setColorAt(0.9175, systemOrange);
    gradient.setColorAt(1.0, meterRed);
    return gradient;
}

constexpr double barWidth = 12, scaleWidth = 20, rowSpacing = 3, labelHeight = 11, inset = 3;

// The dB marks across a bar, those at or below `from` (a y), at the bar's own opacity.
void paintMarks(QPainter& p, const QRectF& bar, double opacity, double from) {
    // The opacity is passed in because the painter's own may differ: the unlit bars are filled at
    // 18 % of it, while their marks are not.
    p.setOpacity(opacity * 0.55);
    for (int mark : MeterLogic::marks) {
        // The two ends of the scale coincide with the bar's edges and get no line.
        if (mark == 0 || mark == -60) continue;
        const double y = bar.bottom() - bar.height() * MeterLogic::markFraction(mark);
        // y grows downwards, so a smaller value lies above the limit.
        if (y - 1 < from) continue;
        p.fillRect(QRectF(bar.left(), y - 1, bar.width(), 1), Qt::black);
    }
    p.setOpacity(opacity);
}

} // namespace

StereoMeter::StereoMeter(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Sound level"));
    redraw_.setInterval(redrawInterval);
    connect(&redraw_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Puts the tooltip and the timer in their empty state from the start.
    setEnvelope(std::nullopt);
}

void StereoMeter::setEnvelope(std::optional<AudioEnvelope> envelope) {
    envelope_ = std::move(envelope);
    setToolTip(envelope_ ? QStringLiteral("Sound level: green is comfortable, yellow is loud, red is at full level (it may "
                                          "distort)")
                         : QStringLiteral("Measuring the sound…"));
    follow();
    // Asked for explicitly, since an emptied meter has just had its timer stopped and would keep
    // showing the old levels.
    update();
}

// Only a measured sound moves with time; an empty meter needs no redraws.
void StereoMeter::follow() {
    if (envelope_ && isVisible()) redraw_.start();
    else redraw_.stop();
}

void StereoMeter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow();
}

void StereoMeter::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Stops outright instead of going through follow(), because Qt still counts a widget in a
    // minimised window as visible.
    redraw_.stop();
}

struct StereoMeter::Layout {
    QRectF leftBar, rightBar, scale;
};

StereoMeter::Layout StereoMeter::layout() const {
    const QRectF inner = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The row is 2 × 12 + 20 + 2 × 3 = 50 wide, centred in the inset area. A height of 200 leaves
    // 194 inside and 194 − 2 − 11 = 181 for the bars, with the labels below; a very small widget
    // gets bars of height 0, not a negative one.
    const double rowWidth = 2 * barWidth + scaleWidth + 2 * rowSpacing;
    const double left = inner.left() + (inner.width() - rowWidth) / 2;
    const double barsHeight = std::max(0.0, inner.height() - 2 - labelHeight);
    const QRectF leftBar(left, inner.top(), barWidth, barsHeight);
    const QRectF rightBar(left + barWidth + rowSpacing, inner.top(), barWidth, barsHeight);
    return {leftBar, rightBar, QRectF(rightBar.right() + rowSpacing, inner.top(), scaleWidth, barsHeight)};
}

// The text and gradients of the still parts cost more than the rest of a redraw together, at 30
// redraws a second: they are drawn once for the size and the dimming, and copied after.
const QPixmap& StereoMeter::still(const Layout& at) {
    const qreal ratio = devicePixelRatioF();
    // Size, pixel ratio and opacity are the whole key, as the layout depends on the widget's size
    // alone. stillOpacity_ starts at −1, which no real opacity equals, so the first call draws.
    if (still_.size() == size() * ratio && still_.devicePixelRatio() == ratio && stillOpacity_ == drawnOpacity())
        return still_;
    stillOpacity_ = drawnOpacity();
    still_ = QPixmap(size() * ratio);
    // Set before the painter opens, so that drawing uses widget coordinates on a high-density
    // screen too.
    still_.setDevicePixelRatio(ratio);
    still_.fill(Qt::transparent);
    QPainter p(&still_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(stillOpacity_);

    // Half a pixel in, so the 1 wide outline falls on whole pixels.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 4, 4);
    p.fillPath(outline, Qt::black);
    p.setPen(QPen(tamberEdge, 1));
    p.drawPath(outline);

    for (const QRectF& bar : {at.leftBar, at.rightBar}) {
        p.setOpacity(stillOpacity_ * 0.18);
        p.fillRect(bar, meterGradient(bar));
        paintMarks(p, bar, stillOpacity_, bar.top());
    }
    p.setOpacity(stillOpacity_);
    paintScale(p, at.scale);

    p.setFont(themeFont(9, QFont::Bold));
    p.setPen(secondaryText);
    const double labels = at.leftBar.bottom() + 2;
    p.drawText(QRectF(at.leftBar.left(), labels, barWidth, labelHeight), Qt::AlignCenter, QStringLiteral("L"));
    p.drawText(QRectF(at.rightBar.left(), labels, barWidth, labelHeight), Qt::AlignCenter, QStringLiteral("R"));
    p.drawText(QRectF(at.scale.left(), labels, scaleWidth, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("dB"));
    return still_;
}

void StereoMeter::paintEvent(QPaintEvent*) {
    const Layout at = layout();
    QPainter p(this);
    // Copied before the opacity is set, because the dimming is already in the pixmap; the other
    // order would dim twice, 0.45 × 0.45 ≈ 0.2.
    p.drawPixmap(0, 0, still(at));
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(drawnOpacity());

    AudioEnvelope::Levels levels;
    if (envelope_ && time_) levels = envelope_->at(time_());
    // Decibels to a linear factor: 0 gives 1, −20 gives 0.1. Applying it while painting lets the
    // gain change without measuring the sound again.
    const double g = std::pow(10.0, gain_ / 20);
    paintLit(p, at.leftBar, levels.rms[0] * g, levels.peak[0] * g);
    paintLit(p, at.rightBar, levels.rms[1] * g, levels.peak[1] * g);
}

// The lit part of a bar over the still one, the peak, and the marks again over the lit part.
void StereoMeter::paintLit(QPainter& p, const QRectF& bar, double rms, double peak) const {
    const double H = bar.height();
    const double opacity = p.opacity();
    const double lit = H * MeterLogic::fraction(rms);
    // The gradient spans the whole bar, not the lit part, so a given height keeps its colour
    // however far the bar is lit.
    if (lit > 0) p.fillRect(QRectF(bar.left(), bar.bottom() - lit, bar.width(), lit), meterGradient(bar));
    if (MeterLogic::peakShown(peak)) {
        // The added 1 centres the 2 high line on the peak: a peak at height 93.5 fills 92.5 to
        // 94.5.
        const double y = bar.bottom() - H * MeterLogic::fraction(peak) + 1;
        p.fillRect(QRectF(bar.left(), y - 2, bar.width(), 2), MeterLogic::peakRed(peak) ? meterRed : QColor(Qt::white));
    }
    if (lit > 0) paintMarks(p, bar, opacity, bar.bottom() - lit);
}

void StereoMeter::paintScale(QPainter& p, const QRectF& scale) const {
    const double H = scale.height();
    for (int mark : MeterLogic::marks) {
        QColor colour = secondaryText;
        switch (MeterLogic::tier(mark)) {
        case MeterLogic::Tier::red: colour = QColor(255, 0, 0, int(0.9 * 255)); break;
        case MeterLogic::Tier::yellow: colour = QColor(255, 255, 0, int(0.85 * 255)); break;
        case MeterLogic::Tier::secondary: break;
        }
        QFont font = themeFont(8, mark == 0 ? QFont::Bold : QFont::Medium);
        font.setStyleHint(QFont::Monospace);
        p.setFont(font);
        p.setPen(colour);
        // In a bar 181 high, −30 lands at 90.5, while 0 and −60 are pulled in to 4 and 177 so
        // their text stays within the scale. The inner max keeps the upper limit from falling
        // below 4 in a very short bar, as std::clamp needs ordered limits.
        const double y = std::clamp(H * (-mark / 60.0), 4.0, std::max(4.0, H - 4));
        const QString text = QString::number(mark);
        const QRectF box(scale.left(), scale.top() + y - 6, scaleWidth, 12);
        p.drawText(box, Qt::AlignCenter, text);
    }
}

MeterFor::MeterFor(AppModel& model, QWidget* parent) : StereoMeter(parent), model_(model) {}

void MeterFor::setPath(const std::filesystem::path& path) {
    // pathSet_ lets the first call through even for an empty path, which would otherwise equal the
    // initial path_.
    if (pathSet_ && path == path_) return;
    pathSet_ = true;
    path_ = path;
    // The kept envelope, or none: the previous file's levels never stay under a new path.
    setEnvelope(ViewerMedia::cachedLevels(path));
    if (envelope() || path.empty()) return;
    ViewerMedia::levels(model_, path, QPointer<QObject>(this), [this, path](std::optional<AudioEnvelope> envelope) {
        // Compared by path and not by request, so after switching away and back, the earlier
        // measurement of the same file is still used.
        if (path != path_) return;
        setEnvelope(std::move(envelope));
    });
}

} // namespace tamber::ui
