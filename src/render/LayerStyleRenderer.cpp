/*
 * Draws a menu element with layer effects by rendering it alone into an off-screen bitmap and
 * deriving the effects from that bitmap's alpha, S. Drop shadow, outer glow and outside bevel go
 * straight to the target. Overlays, inner glow, inner shadow and inside bevel are mixed into a
 * copy of the element, which is then laid on the target, with the stroke last. Effect sizes are in
 * design units and are multiplied by k to get pixels. The off-screen pictures share one W by H
 * grid, so they line up without further placement.
 */
#include "render/BlendModes.h"
#include "render/LayerFilters.h"
#include "render/MenuRenderer.h"

#include <QColorSpace>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tamber {

namespace {

using LayerFilters::blur;
using LayerFilters::colorize;
using LayerFilters::dilate;
using LayerFilters::erode;
using LayerFilters::invertAlpha;
using LayerFilters::moved;
using LayerFilters::sourceIn;
using LayerFilters::sourceOut;

// Limit in design units on how far effects may grow the off-screen box on each side.
constexpr double maxReach = 2000;
// Sides at or above this are refused before the conversion to int, which is undefined for a double
// that does not fit.
constexpr double maxSide = 1'000'000;
// At four bytes a pixel, one colour picture of this size takes 256 MiB.
constexpr double maxPixels = 67'108'864;  // 64 Mi

// The default covers normal and also the four modes that nonSeparable handles, so a hue blend on a
// grey target, where drawOnto cannot mix per pixel, is painted as plain source-over.
QPainter::CompositionMode painterMode(FXBlend blend) {
    switch (blend.value) {
    case FXBlend::multiply: return QPainter::CompositionMode_Multiply;
    case FXBlend::screen: return QPainter::CompositionMode_Screen;
    case FXBlend::overlay: return QPainter::CompositionMode_Overlay;
    case FXBlend::softLight: return QPainter::CompositionMode_SoftLight;
    case FXBlend::hardLight: return QPainter::CompositionMode_HardLight;
    case FXBlend::colorDodge: return QPainter::CompositionMode_ColorDodge;
    case FXBlend::colorBurn: return QPainter::CompositionMode_ColorBurn;
    case FXBlend::linearDodge: return QPainter::CompositionMode_Plus;
    case FXBlend::darken: return QPainter::CompositionMode_Darken;
    case FXBlend::lighten: return QPainter::CompositionMode_Lighten;
    case FXBlend::difference: return QPainter::CompositionMode_Difference;
    case FXBlend::exclusion: return QPainter::CompositionMode_Exclusion;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// An empty result means QPainter can do the blend itself through painterMode; callers ask here
// first.
std::optional<NonSeparableBlend> nonSeparable(FXBlend blend) {
    switch (blend.value) {
    case FXBlend::hue: return NonSeparableBlend::hue;
    case FXBlend::saturation: return NonSeparableBlend::saturation;
    case FXBlend::color: return NonSeparableBlend::color;
    case FXBlend::luminosity: return NonSeparableBlend::luminosity;
    default: return std::nullopt;
    }
}

// NaN and both infinities become 0, so a broken opacity hides its overlay; a broken stop location
// moves to the start.
double unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// The offset (in pixels, y down) that moves a picture `distance` away from light coming from
// `angle` degrees (counter-clockwise, y up).
QPointF awayFromLight(double angle, double distance) {
    // Light from straight above, angle 90 with distance 10, gives (0, 10), which is down. Angle 0
    // gives (-10, 0). A negative distance moves toward the light, which bevelEdges relies on.
    double a = angle * std::numbers::pi / 180;
    return QPointF(-std::cos(a) * distance, std::sin(a) * distance);
}

AlphaPlane shiftedBy(const AlphaPlane& plane, QPointF offset) { return moved(plane, offset.x(), offset.y()); }

QImage tinted(const AlphaPlane& plane, const RGBA& c, double opacity) {
    return colorize(plane, c.r, c.g, c.b, c.a, opacity);
}

// The off-screen box of a styled element: the frame, and its caption box, grown by the reach.
struct Offscreen {
    QRectF box;  // design units, whole
    double k = 1;
    int W = 0, H = 0;
    bool usable = false;
};

// Stays unusable unless the size passes the checks at the end. The edges are rounded outward to
// whole units: a frame from x 10.5 to 110.5 with a reach of 20 grows to -9.5 and 130.5, so the box
// runs from -10 to 131 and at k 2 is 282 pixels wide.
Offscreen offscreenFor(const MenuElement& element, const LayerEffects& effects, double k) {
    Offscreen off;
    off.k = k;
    double e = effects.reach();
    e = std::isfinite(e) ? std::clamp(e, 0.0, maxReach) : 0.0;
    QRectF area = qRect(element.frame);
    if (element.caption) {
        // The caption belongs to the styled picture, so its box is part of the off-screen area.
        QRectF caption(area.left(), area.bottom() + element.captionGap, area.width(), element.caption->size * 1.35);
        // A caption with a broken position or height is left out, as draw does not paint it
        // either. A negative height is normalised first so that the union stays meaningful.
        if (std::isfinite(caption.top()) && std::isfinite(caption.height())) area |= caption.normalized();
    }
    QRectF grown = area.adjusted(-e, -e, e, e);
    double left = std::floor(grown.left()), top = std::floor(grown.top());
    off.box = QRectF(left, top, std::ceil(grown.right()) - left, std::ceil(grown.bottom()) - top);
    double w = k * off.box.width(), h = k * off.box.height();
    // A frame that is not finite also ends here, because its NaN or infinity carries through to w
    // or h.
    if (!std::isfinite(w) || !std::isfinite(h) || w >= maxSide || h >= maxSide) return off;
    off.W = int(std::ceil(w));
    off.H = int(std::ceil(h));
    // The product is taken in double because two sides just under maxSide would overflow an int.
    off.usable = off.W >= 1 && off.H >= 1 && double(off.W) * off.H <= maxPixels;
    return off;
}

// Lays a picture over the off-screen box of the target at the element's opacity.
void drawOnto(MenuContext& target, const QImage& picture, const QRectF& box, double opacity, FXBlend blend) {
    QPainter& painter = target.painter();
    // The per-pixel mix needs a premultiplied colour bitmap; other targets take the QPainter path
    // below.
    if (auto mode = nonSeparable(blend); mode && target.pixels().format() == QImage::Format_ARGB32_Premultiplied) {
        // QPainter lacks these modes: place the picture in device pixels, then mix pixel by pixel.
        QRect device = painter.worldTransform().mapRect(box).toAlignedRect() & target.pixels().rect();
        if (device.isEmpty()) return;
        QImage placed(device.size(), QImage::Format_ARGB32_Premultiplied);
        placed.fill(0);
        QPainter p(&placed);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Qt applies the left matrix first: design units go to device pixels, then the device
        // rectangle's corner moves to (0, 0) of the temporary picture.
        p.setTransform(painter.worldTransform() * QTransform::fromTranslate(-device.left(), -device.top()));
        p.drawImage(box, picture);
        p.end();
        blendNonSeparable(target.pixels(), placed, device.topLeft(), *mode, opacity);
        return;
    }
    painter.save();
    painter.setOpacity(opacity);
    painter.setCompositionMode(painterMode(blend));
    // The box is in design units, so the painter's own transform brings the W by H picture back to
    // about one picture pixel per device pixel.
    painter.drawImage(box, picture);
    painter.restore();
}

// Lays a picture of the layer's size over the element layer; a normal blend stays inside the
// element's pixels (source-atop).
void drawIntoLayer(QImage& layer, const QImage& picture, double opacity, FXBlend blend) {
    if (auto mode = nonSeparable(blend)) {
        blendNonSeparable(layer, picture, QPoint(0, 0), *mode, opacity);
        return;
    }
    QPainter p(&layer);
    p.setOpacity(opacity);
    // Source-atop leaves the layer's alpha alone. On an edge pixel of alpha 0.5, a source of alpha
    // 0.5 laid source-over would raise it to 0.75 and harden the antialiased edge.
    p.setCompositionMode(blend == FXBlend::normal ? QPainter::CompositionMode_SourceAtop : painterMode(blend));
    p.drawImage(0, 0, picture);
}

// Coverage only; the caller tints the two planes with their own colours, opacities and blends.
struct BevelLight {
    AlphaPlane highlight, shadow;
};

// The two lit edges of a bevel: S moved toward or away from the light, against S. Outside:
// the moved copy minus S; inside: S minus the moved copy.
BevelLight bevelEdges(const AlphaPlane& S, const LayerEffects::Bevel& bevel, double k, bool outside) {
    // The share of the bevel size by which S is moved: inside it is 0.6 for inner and stroke, 0.4
    // for emboss and pillow; outside it is 1.0 for outer and 0.5 for the rest.
    double factor = 0.6;
    if (outside) factor = bevel.style == LayerEffects::BevelStyle::outer ? 1.0 : 0.5;
    else if (bevel.style == LayerEffects::BevelStyle::emboss || bevel.style == LayerEffects::BevelStyle::pillow)
        factor = 0.4;
    // With size 10, style outer, k 2 and no extra soften, the shift is 20 pixels and the blur
    // amount 7.
    double d = bevel.size * factor * k;
    // For a raised bevel the highlight must face the light. Outside, copy a moves toward the light
    // and sticks out there; inside, it moves away and uncovers the lit edge of S. When up is false
    // the sign flips, so highlight and shadow change sides.
    if (outside == bevel.up) d = -d;
    double soften = (bevel.size * 0.35 + bevel.soften) * k;
    QPointF toward = awayFromLight(bevel.angle, d);
    AlphaPlane a = shiftedBy(S, toward), b = shiftedBy(S, -toward);
    if (outside) return {blur(sourceOut(a, S), soften), blur(sourceOut(b, S), soften)};
    return {blur(sourceOut(S, a), soften), blur(sourceOut(S, b), soften)};
}

} // namespace

// The order of the blocks is the stacking order, so moving one changes which effect covers which.
// S is taken once from the bare element and not altered afterwards; the effects do not feed into
// each other's shapes.
void MenuRenderer::drawWithEffects(const MenuElement& element, const LayerEffects& fx, MenuContext& ctx) const {
    // 1–4. The off-screen box; a box too large or degenerate draws the element plainly.
    const double k = ctx.scale();
    const Offscreen off = offscreenFor(element, fx, k);
    // The copy has no effects, so draw paints it directly instead of calling back into this method
    // without end. It still has the element's opacity for the plain fallback.
    MenuElement plain = element;
    plain.effects.reset();
    if (!off.usable) {
        draw(plain, ctx);
        return;
    }
    // 5. The element alone at full opacity: S.
    plain.opacity = 1;
    MenuContext scratch(QSize(off.W, off.H), off.box.size(), false);
    // Puts the box's corner at the bitmap's origin, so the element can be drawn with its unchanged
    // menu coordinates.
    scratch.painter().translate(-off.box.topLeft());
    draw(plain, scratch);
    const QImage picture = scratch.take();
    const AlphaPlane S = AlphaPlane::of(picture);
    const double o = std::isfinite(element.opacity) ? std::clamp(element.opacity, 0.0, 1.0) : 1.0;

    // Layers below the element.
    if (const auto& s = fx.dropShadow) {
        // Spread divides the size between a solid growth and a soft edge. Size 20, spread 0.25 and
        // k 2 give a growth of 10 pixels and a blur amount of 15; spread 1 gives 20 times k of
        // growth and no blur.
        AlphaPlane p = blur(dilate(S, s->size * s->spread * k), s->size * (1 - s->spread) * 0.5 * k);
        drawOnto(ctx, tinted(shiftedBy(p, awayFromLight(s->angle, s->distance * k)), s->color, s->opacity), off.box, o,
                 s->blend);
    }
    if (const auto& g = fx.outerGlow) {
        AlphaPlane p = blur(dilate(S, g->size * g->spread * k), g->size * (1 - g->spread) * 0.5 * k);
        drawOnto(ctx, tinted(p, g->color, g->opacity), off.box, o, g->blend);
    }
    const auto& bevel = fx.bevel;
    // Scales both bevel opacities; a depth above 1 has no further effect.
    const double depth = bevel ? std::min(bevel->depth, 1.0) : 0.0;
    // Emboss and pillow pass both this test and the one for inside edges, so they are lit on both
    // sides of the outline. Outer is lit only here, inner and stroke only inside.
    if (bevel && bevel->style != LayerEffects::BevelStyle::inner && bevel->style != LayerEffects::BevelStyle::stroke) {
        BevelLight edges = bevelEdges(S, *bevel, k, true);
        // The blur in bevelEdges spreads the edge back over S, so S is cut out again to keep it
        // from showing through a translucent element.
        drawOnto(ctx, tinted(sourceOut(edges.highlight, S), bevel->highlight, depth * bevel->highlightOpacity), off.box,
                 o, bevel->highlightBlend);
        drawOnto(ctx, tinted(sourceOut(edges.shadow, S), bevel->shadow, depth * bevel->shadowOpacity), off.box, o,
                 bevel->shadowBlend);
    }

    // The element layer L: S with overlays, inner glow, inner shadow and inner bevel on it.
    QImage L = picture;
    if (const auto& gradientFill = fx.gradientOverlay) {
        QImage fill = gradient(*gradientFill, element.frame, Rect{off.box.x(), off.box.y(), off.box.width(),
                                                                  off.box.height()},
                               k, off.W, off.H, picture);
        // A null fill means there were no stops or no usable geometry; the overlay is then
        // skipped.
        if (!fill.isNull()) drawIntoLayer(L, fill, unit(gradientFill->opacity), gradientFill->blend);
    }
    if (const auto& overlay = fx.colorOverlay) {
        AlphaPlane inside = sourceIn(S, S);
        drawIntoLayer(L, colorize(inside, overlay->color.r, overlay->color.g, overlay->color.b, overlay->color.a, 1),
                      unit(overlay->opacity), overlay->blend);
    }
    if (const auto& g = fx.innerGlow) {
        // From the centre, S is shrunk to a core and blurred outward. From the edge, the area
        // outside S is grown inward and blurred. Size 10, spread 0.2 and k 1 give an erosion of 8
        // and blur of 5, or a growth of 2 and blur of 4.
        AlphaPlane p = g->fromCentre
                           ? blur(erode(S, g->size * (1 - g->spread) * k), g->size * 0.5 * k)
                           : blur(dilate(invertAlpha(S), g->size * g->spread * k), g->size * (1 - g->spread) * 0.5 * k);
        drawIntoLayer(L, tinted(sourceIn(p, S), g->color, g->opacity), 1, g->blend);
    }
    if (const auto& s = fx.innerShadow) {
        // The area outside S is what casts this shadow: moved away from the light, it slides over
        // the element's edge on the lit side, as if the element were cut out of the menu.
        AlphaPlane p = shiftedBy(dilate(invertAlpha(S), s->size * s->spread * k), awayFromLight(s->angle, s->distance * k));
        p = blur(p, s->size * (1 - s->spread) * 0.5 * k);
        drawIntoLayer(L, tinted(sourceIn(p, S), s->color, s->opacity), 1, s->blend);
    }
    if (bevel && bevel->style != LayerEffects::BevelStyle::outer) {
        BevelLight edges = bevelEdges(S, *bevel, k, false);
        drawIntoLayer(L, tinted(sourceIn(edges.highlight, S), bevel->highlight, depth * bevel->highlightOpacity), 1,
                      bevel->highlightBlend);
        drawIntoLayer(L, tinted(sourceIn(edges.shadow, S), bevel->shadow, depth * bevel->shadowOpacity), 1,
                      bevel->shadowBlend);
    }
    // The finished layer covers the effects painted earlier wherever it is opaque. The inner
    // effects get the element's opacity here, having been mixed in without it.
    drawOnto(ctx, L, off.box, o, FXBlend::normal);

    // The stroke, above the element.
    if (const auto& stroke = fx.stroke) {
        double size = stroke->size * k;
        AlphaPlane ring;
        // The ring is a larger shape minus a smaller one. For size 4 and k 2, outside and inside
        // put all 8 pixels on their own side of the edge, while centre puts 4 on each.
        switch (stroke->position.value) {
        case LayerEffects::StrokePosition::outside: ring = sourceOut(dilate(S, size), S); break;
        case LayerEffects::StrokePosition::inside: ring = sourceOut(S, erode(S, size)); break;
        case LayerEffects::StrokePosition::centre: ring = sourceOut(dilate(S, size * 0.5), erode(S, size * 0.5)); break;
        }
        drawOnto(ctx, tinted(ring, stroke->color, stroke->opacity), off.box, o, stroke->blend);
    }
}

// Returns a null picture when there are no pixels, no stops or no finite geometry; callers must
// test for it. The mask is expected to be W by H, since it is drawn over the whole picture.
QImage MenuRenderer::gradient(const LayerEffects::GradientFill& fill, const Rect& frame, const Rect& box, double k,
                              int W, int H, const QImage& mask) {
    if (W < 1 || H < 1) return {};
    // 2–4. The stops in order of location, reversed and mirrored as the fill asks.
    std::vector<LayerEffects::Stop> stops = fill.stops;
    for (auto& stop : stops) stop.location = unit(stop.location);
    // The sort is stable, so stops at the same location keep the order in which the fill lists
    // them.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.location < b.location; });
    if (fill.reverse) {
        std::reverse(stops.begin(), stops.end());
        // Turning the list round and then the locations keeps them ascending: 0.2 and 0.7 become
        // 0.3 and 0.8 with the colours swapped.
        for (auto& stop : stops) stop.location = 1 - stop.location;
    }
    // The first stop goes to the middle and the last to both ends. A at 0 and B at 1 become B at
    // 0, A at 0.5 twice, and B at 1.
    if (fill.style == LayerEffects::GradientStyle::reflected) {
        std::vector<LayerEffects::Stop> mirrored;
        for (auto it = stops.rbegin(); it != stops.rend(); ++it) mirrored.push_back({0.5 - 0.5 * it->location, it->color});
        for (const auto& stop : stops) mirrored.push_back({0.5 + 0.5 * stop.location, stop.color});
        stops = std::move(mirrored);
    }
    // Without stops Qt would paint its default black to white gradient.
    if (stops.empty()) return {};
    QGradientStops qStops;
    for (const auto& stop : stops) qStops.append({stop.location, qColour(stop.color)});

    // 6. The frame in off-screen pixels (rows from the top) and the gradient's half length.
    QRectF F(k * (frame.minX() - box.minX()), k * (frame.minY() - box.minY()), k * frame.absWidth(),
             k * frame.absHeight());
    double a = fill.angle * std::numbers::pi / 180;
    // The sine is negated because rows run downward; at 90 degrees the gradient ends at the top.
    QPointF direction(std::cos(a), -std::sin(a));
    // Half the frame's extent along the angle, so at scale 1 the end colours just reach the
    // frame's edges or corners. A 200 by 100 pixel frame gives 100 at 0 degrees, 50 at 90 and
    // about 106 at 45.
    double G = fill.scale * (std::abs(F.width() * std::cos(a)) + std::abs(F.height() * std::sin(a))) / 2;
    if (!std::isfinite(G) || !std::isfinite(F.center().x()) || !std::isfinite(F.center().y())) return {};

    // 7. Radial, or linear along the angle; both pad with their end colours.
    QImage picture(W, H, QImage::Format_ARGB32_Premultiplied);
    picture.setColorSpace(QColorSpace::SRgb);
    picture.fill(0);
    QPainter p(&picture);
    if (fill.style == LayerEffects::GradientStyle::radial) {
        // The radius is held to at least one pixel so that an empty frame or zero scale does not
        // collapse the gradient.
        QRadialGradient radial(F.center(), std::max(G, 1.0));
        radial.setStops(qStops);
        p.fillRect(picture.rect(), radial);
    } else {
        QLinearGradient linear(F.center() - direction * G, F.center() + direction * G);
        linear.setStops(qStops);
        p.fillRect(picture.rect(), linear);
    }
    // 8. Kept to the element's alpha.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(QRect(0, 0, W, H), mask);
    return picture;
}

} // namespace tamber
