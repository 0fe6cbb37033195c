#include "ui/canvas/ButtonBoxes.h"

#include "ui/canvas/CanvasLogic.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>

#include <array>
#include <cmath>

namespace tamber::ui {

namespace L = CanvasLogic;

namespace {

// A rectangle's edge 1.5 points wide in dashes 5 long with gaps of 3, clockwise from the top
// left corner as a dashed pen draws it. Only the part near the layer is dashed, so a frame far
// larger than the menu costs no more than one that fits.
void dashedBox(QPainter& p, QRectF box, const QRectF& near, const QColor& colour) {
    constexpr double width = 1.5, on = 5, off = 3;
    box = box.intersected(near);
    const QPointF corners[5] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft(), box.topLeft()};
    double phase = 0;  // how far into a dash and its gap the edge has come
    for (int side = 0; side < 4; ++side) {
        const QPointF a = corners[side], b = corners[side + 1];
        const double length = QLineF(a, b).length();
        if (!(length > 0)) continue;
        const QPointF along = (b - a) / length;
        for (double at = 0; at < length;) {
            const bool inDash = phase < on;
            const double step = std::min(length - at, inDash ? on - phase : on + off - phase);
            if (inDash) {
                const QRectF dash = QRectF(a + along * at, a + along * (at + step)).normalized();
                p.fillRect(dash.adjusted(-width / 2, -width / 2, width / 2, width / 2), colour);
            }
            at += step;
            phase = std::fmod(phase + step, on + off);
        }
    }
}

// The numbers' digits, laid out once, and their advances.
struct Digits {
    explicit Digits(const QFont& font) : metrics(font) {
        for (int d = 0; d < 10; ++d) {
            const QString digit(QChar(u'0' + d));
            text[size_t(d)] = QStaticText(digit);
            text[size_t(d)].prepare(QTransform(), font);
            advance[size_t(d)] = metrics.horizontalAdvance(digit);
        }
    }
    double width(const QString& number) const {
        double sum = 0;
        for (QChar c : number) sum += advance[size_t(c.unicode() - u'0')];
        return sum;
    }
    void draw(QPainter& p, QPointF at, const QString& number) const {
        for (QChar c : number) {
            const size_t d = size_t(c.unicode() - u'0');
            p.drawStaticText(at, text[d]);
            at.rx() += advance[d];
        }
    }
    QFontMetricsF metrics;
    std::array<QStaticText, 10> text;
    std::array<double, 10> advance{};
};

} // namespace

bool ButtonBoxes::paint(QPainter& p, const DiscMenu& menu, double s, QSizeF size, qreal pixelRatio, const QFont& font) {
    if (!current(menu, s, size, pixelRatio, font)) start(menu, s, size, pixelRatio, font);
    drawSome();
    p.drawImage(QRectF(QPointF(0, 0), size), layer_);
    return next_ >= drawnFor_.buttons.size();
}

bool ButtonBoxes::current(const DiscMenu& menu, double s, QSizeF size, qreal pixelRatio, const QFont& font) const {
    // The lists share their storage with the ones drawn until an edit changes them.
    return !layer_.isNull() && scale_ == s && size_ == size && pixelRatio_ == pixelRatio && font_ == font &&
           drawnFor_.defaultButton == menu.defaultButton && drawnFor_.buttons == menu.buttons &&
           drawnFor_.elements == menu.elements;
}

void ButtonBoxes::start(const DiscMenu& menu, double s, QSizeF size, qreal pixelRatio, const QFont& font) {
    drawnFor_ = menu;
    scale_ = s;
    size_ = size;
    pixelRatio_ = pixelRatio;
    font_ = font;
    layer_ = QImage((size * pixelRatio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    layer_.setDevicePixelRatio(pixelRatio);
    layer_.fill(Qt::transparent);
    next_ = 0;
    // Each element is found by its id at once: a button's box costs the same however many there are.
    byID_.clear();
    for (const MenuElement& e : drawnFor_.elements) byID_.emplace(e.id, &e);
}

void ButtonBoxes::drawSome() {
    // About ten milliseconds' worth.
    constexpr std::size_t boxesAtOnce = 2000;
    const DiscMenu& menu = drawnFor_;
    if (next_ >= menu.buttons.size()) return;
    const double s = scale_;
    const QSizeF size = size_;
    QPainter p(&layer_);
    const QRectF near = QRectF(QPointF(0, 0), size).adjusted(-20, -20, 20, 20);
    QFont badgeFont = font_;
    badgeFont.setPixelSize(10);
    badgeFont.setWeight(QFont::Black);
    p.setFont(badgeFont);
    p.setPen(Qt::white);
    const Digits digits(badgeFont);
    const double textTop = (14 - digits.metrics.height()) / 2;
    const QPixmap star = symbolIcon(QStringLiteral("star.fill"), systemYellow).pixmap(10, 10);

    const std::size_t end = std::min(menu.buttons.size(), next_ + boxesAtOnce);
    for (std::size_t i = next_; i < end; ++i) {
        const MenuButton& b = menu.buttons[i];
        Rect f = Rect::null();
        for (const UUID& id : b.elementIDs)
            if (auto found = byID_.find(id); found != byID_.end()) f = f.united(L::hitBox(*found->second));
        if (f.isNull() || !L::finite(f)) continue;
        const QRectF box(s * f.minX() - 3, s * f.minY() - 3, s * f.absWidth() + 6, s * f.absHeight() + 6);
        if (!box.adjusted(-2, -16, 2, 2).intersects(near)) continue;
        dashedBox(p, box, near, tamberBlue);
        const QString number = QString::number(i + 1);
        const QRectF badge(box.topLeft() + QPointF(-1, -14), QSizeF(digits.width(number) + 8, 14));
        p.fillRect(badge, tamberBlue);
        digits.draw(p, badge.topLeft() + QPointF(4, textTop), number);
        const bool starred = menu.defaultButton ? *menu.defaultButton == b.id : i == 0;
        if (starred) p.drawPixmap(QPointF(box.left() + 16, box.top() - 13), star);
    }
    next_ = end;
}

} // namespace tamber::ui
