// The seven built-in looks and the paintings of their backgrounds. Coordinates are canvas
// pixels, y downwards; strokes have flat caps and mitred joins.
#include "layout/MenuTemplate.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace tamber {

namespace {

// Paints each look's background in code and ties it to that look's fonts and colours.
// MenuTemplates::all() hands out one shared table, and MenuTemplate::background calls an entry's
// paint function on a fresh canvas, 1920 or 1440 by 1080. A painting first covers the canvas with
// an opaque gradient and then lays shapes over it, so the order of calls is the order of layers.
// The random looks restart from a fixed seed, so their pictures repeat exactly.
constexpr double pi = std::numbers::pi;

QColor rgb(int r, int g, int b, double alpha = 1) { return QColor::fromRgbF(r / 255.f, g / 255.f, b / 255.f, float(alpha)); }
QColor unit(double r, double g, double b, double alpha = 1) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(alpha));
}
RGBA model(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1}; }

QPen pen(const QColor& colour, double width) { return QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin); }

// The colours spread evenly from the rectangle's top edge to its bottom edge, inside it only.
void verticalGradient(QPainter& p, const QRectF& box, std::initializer_list<QColor> colours) {
    // A single colour would make the step below a division by zero, so fewer than two paint
    // nothing.
    if (colours.size() < 2) return;
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    double step = 1.0 / double(colours.size() - 1);
    int i = 0;
    for (const QColor& colour : colours) gradient.setColorAt(step * i++, colour);
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.fillRect(box, gradient);
    p.restore();
}

// A glow from the centre outwards; beyond the outer circle the end colour goes on.
void radialGlow(QPainter& p, double W, double H, QPointF centre, double radius, const QColor& inner,
                const QColor& outer) {
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(1, outer);
    gradient.setSpread(QGradient::PadSpread);
    // The whole canvas is filled, so only an outer colour with alpha 0 leaves the painting beyond
    // the circle unchanged.
    p.fillRect(QRectF(0, 0, W, H), gradient);
}

void fillEllipse(QPainter& p, const QRectF& box, const QColor& colour) {
    QPainterPath path;
    path.addEllipse(box);
    p.fillPath(path, colour);
}

void fillCircle(QPainter& p, QPointF centre, double diameter, const QColor& colour) {
    fillEllipse(p, QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter), colour);
}

// An arc of a circle from one angle to a larger one, angles measured from +x towards +y (down).
// Qt counts its angles the other way round, in degrees.
void strokeArc(QPainter& p, QPointF centre, double radius, double from, double to) {
    QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Both angles change sign to turn Qt's way: pi - 0.3 to pi + 0.3 starts at about -162.8
    // degrees and sweeps -34.4. Without this move the path would begin with a line from the
    // origin.
    path.arcMoveTo(circle, -from * 180 / pi);
    path.arcTo(circle, -from * 180 / pi, -(to - from) * 180 / pi);
    // Uses the painter's current pen and brush, so callers set NoBrush first or the arc would be
    // filled as well.
    p.drawPath(path);
}

void paintMidnight(QPainter& p, double W, double H) {
    verticalGradient(p, {0, 0, W, H}, {rgb(2, 4, 15), rgb(11, 21, 51), rgb(26, 43, 92)});
    SeededSequence random(MenuTemplates::midnightSeed);
    for (int star = 0; star < 260; ++star) {
        // Four draws for each star, in this order; one more or fewer would shift every later star.
        // Separate declarators fix the order, which function arguments would not.
        double r1 = random.next(), r2 = random.next(), r3 = random.next(), r4 = random.next();
        double d = 1 + 2.6 * r3;
        fillEllipse(p, {W * r1, 0.8 * H * r2, d, d}, unit(1, 1, 1, 0.25 + 0.7 * r4));
    }
    double t = 0.055 * H;
    radialGlow(p, W, H, {W - t, t}, 0.22 * H, unit(0.7, 0.8, 1.0, 0.22), unit(0.7, 0.8, 1.0, 0));
    fillEllipse(p, {W - t - 30, t - 30, 60, 60}, rgb(238, 243, 255));
}

void paintSunset(QPainter& p, double W, double H) {
    verticalGradient(p, {0, 0, W, H}, {rgb(43, 16, 85), rgb(122, 39, 103), rgb(208, 70, 108), rgb(246, 160, 77)});
    double r = 0.16 * H;
    fillEllipse(p, {W / 2 - r, 0.72 * H - r, 2 * r, 2 * r}, rgb(255, 210, 122, 0.9));
    // Painted last and opaque from 0.72 H down, the height of the disc's centre, so only the
    // disc's upper half stays visible.
    verticalGradient(p, {0, 0.72 * H, W, 0.28 * H}, {rgb(42, 14, 58), rgb(18, 6, 28)});
}

void paintWedding(QPainter& p, double W, double H) {
    verticalGradient(p, {0, 0, W, H}, {rgb(251, 247, 238), rgb(241, 230, 210)});
    radialGlow(p, W, H, {W / 2, H / 2}, 0.6 * W, unit(1, 1, 1, 0.5), unit(1, 1, 1, 0));
    QColor gold = rgb(176, 138, 62);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(gold, 3));
    p.drawRect(QRectF(0.035 * W, 0.056 * H, 0.93 * W, 0.888 * H));
    p.setPen(pen(gold, 1.5));
    p.drawRect(QRectF(0.05 * W, 0.08 * H, 0.9 * W, 0.84 * H));
    // These are the outer frame's corners, as 0.035 + 0.93 = 0.965 and 0.056 + 0.888 = 0.944; they
    // must move together with that frame.
    for (QPointF corner : {QPointF(0.035 * W, 0.056 * H), QPointF(0.965 * W, 0.056 * H), QPointF(0.035 * W, 0.944 * H),
                           QPointF(0.965 * W, 0.944 * H)})
        fillCircle(p, corner, 18, gold);
}

void paintParty(QPainter& p, double W, double H) {
    verticalGradient(p, {0, 0, W, H}, {rgb(255, 224, 102), rgb(255, 201, 60)});
    constexpr unsigned palette[] = {0xD7263D, 0x1B998B, 0x2E86AB, 0xF46036, 0x8E44AD};
    SeededSequence random(MenuTemplates::partySeed);
    for (int piece = 0; piece < 160; ++piece) {
        double r1 = random.next(), r2 = random.next(), r3 = random.next(), r4 = random.next();
        unsigned colour = palette[int(std::floor(5 * r4)) % 5];
        p.save();
        // Moving first and turning second spins the piece about its own middle, since the
        // rectangle is centred on the origin. Half a turn covers every slant of a rectangle.
        p.translate(W * r1, H * r2);
        p.rotate(r3 * 180);
        p.fillRect(QRectF(-9, -4, 18, 8), rgb(int(colour >> 16), int((colour >> 8) & 0xFF), int(colour & 0xFF), 0.8));
        p.restore();
    }
    QPainterPath panel;
    panel.addRoundedRect(QRectF(0.07 * W, 0.07 * H, 0.86 * W, 0.86 * H), 40, 40);
    p.fillPath(panel, unit(1.0, 0.97, 0.85, 0.75));
}

void paintDocumentary(QPainter& p, double W, double H) {
    verticalGradient(p, {0, 0, W, H}, {rgb(22, 22, 24), rgb(44, 44, 46)});
    QPainterPath grid;
    for (int k = 1; k <= 15; ++k) {
        grid.moveTo(W * k / 16, 0);
        grid.lineTo(W * k / 16, H);
    }
    for (int k = 1; k <= 8; ++k) {
        grid.moveTo(0, H * k / 9);
        grid.lineTo(W, H * k / 9);
    }
    p.strokePath(grid, pen(unit(1, 1, 1, 0.04), 1));
    p.fillRect(QRectF(0.1 * W, 0.08 * H, 0.05 * W, 6), unit(1.0, 0.8, 0.0));
    // The bar's middle is at 0.81 + 0.05 = 0.86 of the height, the same place navCentre falls back
    // to when it finds no bar.
    p.fillRect(QRectF(0, 0.81 * H, W, 0.1 * H), unit(0, 0, 0, 0.55));
}

void paintTravel(QPainter& p, double W, double H) {
    verticalGradient(p, {0, 0, W, H}, {rgb(243, 232, 207), rgb(230, 213, 176)});
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(rgb(185, 163, 122, 0.35), 1.5));
    for (int k = 1; k <= 9; ++k) {
        // The circle's top lies at y = H * k / 10: for k = 5 and H = 1080 the centre is at 3780
        // and the radius is 3240, so the arc peaks at 540.
        strokeArc(p, {W / 2, 3 * H + H * k / 10}, 3 * H, -0.62 * pi, -0.38 * pi);
        // A radius of 2 W with the centre 2 W to one side makes the arc cross mid-height exactly
        // at x; k = 7 puts the centre at -1.3 W and the crossing at 0.7 W.
        double x = W * k / 10;
        // Each meridian bows away from the middle; the middle one bows left.
        if (x > W / 2)
            strokeArc(p, {x - 2 * W, H / 2}, 2 * W, -0.3, 0.3);
        else
            strokeArc(p, {x + 2 * W, H / 2}, 2 * W, pi - 0.3, pi + 0.3);
    }
    QColor red = rgb(192, 57, 43);
    QPen route = pen(rgb(192, 57, 43, 0.55), 4);
    // Both divisors are the pen's width of 4, giving 16 pixel dashes and 12 pixel gaps; a new
    // width must change them too.
    route.setDashPattern({16.0 / 4, 12.0 / 4}); // Qt counts dashes in pen widths
    route.setDashOffset(0);
    QPointF from(0.06 * W, 0.9 * H), to(0.94 * W, 0.12 * H);
    QPainterPath path(from);
    path.cubicTo(QPointF(0.35 * W, 0.45 * H), QPointF(0.6 * W, H), to);
    p.strokePath(path, route);
    fillCircle(p, from, 20, red);
    fillCircle(p, to, 20, red);
}

void paintClean(QPainter& p, double W, double H) {
    verticalGradient(p, {0, 0, W, H}, {rgb(255, 255, 255), rgb(236, 236, 239)});
    p.fillRect(QRectF(0, 0, W, 10), rgb(0, 113, 227));
}

// Fields are filled by position, so the order must match MenuTemplate's declaration; two fonts or
// two colours swapped would still compile. Each id must be unique because it keys the cache of
// painted backgrounds, and each name because it forms the file name.
std::vector<MenuTemplate> makeLooks() {
    using HS = HighlightStyle;
    const RGBA white{1, 1, 1, 1};
    return {
        {"midnight", "Midnight", "AvenirNext-DemiBold", white, "AvenirNext-Medium", model(207, 227, 255), true,
         HS::outline, model(127, 211, 255), white, ButtonStyleChoice::preview, paintMidnight},
        {"sunset", "Sunset", "Futura-Bold", white, "Futura-Medium", white, true, HS::underline, model(255, 210, 122),
         model(255, 107, 107), ButtonStyleChoice::preview, paintSunset},
        {"wedding", "Wedding", "SnellRoundhand-Bold", model(138, 106, 47), "Baskerville-SemiBold", model(74, 59, 42),
         false, HS::underline, model(176, 138, 62), model(107, 79, 29), ButtonStyleChoice::preview, paintWedding},
        {"party", "Party", "MarkerFelt-Wide", model(215, 38, 61), "ChalkboardSE-Bold", model(27, 27, 58), false, HS::dot,
         model(215, 38, 61), model(27, 153, 139), ButtonStyleChoice::preview, paintParty},
        {"documentary", "Documentary", "HelveticaNeue-Bold", white, "HelveticaNeue-Medium", model(216, 216, 216), true,
         HS::underline, model(255, 204, 0), white, ButtonStyleChoice::preview, paintDocumentary},
        {"travel", "Travel", "AmericanTypewriter-Bold", model(59, 47, 30), "AmericanTypewriter", model(59, 47, 30), false,
         HS::outline, model(192, 57, 43), model(31, 97, 141), ButtonStyleChoice::preview, paintTravel},
        {"clean", "Clean", "HelveticaNeue-Light", model(29, 29, 31), "HelveticaNeue-Medium", model(29, 29, 31), false,
         HS::underline, model(0, 113, 227), model(227, 0, 125), ButtonStyleChoice::preview, paintClean},
    };
}

} // namespace

const std::vector<MenuTemplate>& MenuTemplates::all() {
    // Built once on the first call, even when several threads arrive together, and kept until the
    // program ends, so callers may hold references to entries.
    static const std::vector<MenuTemplate> looks = makeLooks();
    return looks;
}

} // namespace tamber
