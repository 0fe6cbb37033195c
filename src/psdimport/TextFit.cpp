// Fitting a type layer's words to the box its glyphs covered in Photoshop, and how much of a
// picture is opaque. Fonts differ between Photoshop's machine and this one, so the size is
// scaled until the words are as wide as they were, within limits that keep a wrong guess sane.
#include "psdimport/PSDImport.h"

#include "render/MenuContext.h"
#include "render/MenuRenderer.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tamber::PSDImport {

namespace {

constexpr double marginX = 4, marginY = 2;
constexpr double narrowest = 4, flattest = 2; // boxes this small or smaller keep their margin box
constexpr double leastRatio = 0.5, mostRatio = 2, tolerance = 0.01;
constexpr double smallestText = 8;
constexpr double layoutHeight = 10000;
constexpr int thumbnail = 64;

// One line of the words as the menu renderer sets them: its advance, its ascent and the bounds
// of its drawn glyphs (y upwards from the baseline, as the box's top edge needs).
struct Line {
    double width = 0;
    double ascent = 0;
    double inkX = 0, inkWidth = 0, inkTop = 0;
};

// Fonts are measured against a 72-dpi picture, so points are design units.
const QPaintDevice* designUnits() {
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        useDesignUnitsForFonts(image);
        return image;
    }();
    return &device;
}

Line measure(const TextStyle& style) {
    const AttributedText text = MenuRenderer::attributed(style, std::nullopt, false);
    const QFontMetricsF metrics(text.font, designUnits());
    const QRectF ink = metrics.tightBoundingRect(text.text);
    return {metrics.horizontalAdvance(text.text), metrics.ascent(), ink.left(), ink.width(), -ink.top()};
}

} // namespace

Rect fitText(TextStyle& style, const Rect& ink) {
    const Rect margin{ink.x - marginX, ink.y - marginY, ink.width + 2 * marginX, ink.height + 2 * marginY};
    if (style.string.find('\n') != std::string::npos || ink.width <= narrowest || ink.height <= flattest)
        return margin;
    Line line = measure(style);
    if (line.inkWidth <= 1) return margin;
    const double ratio = std::clamp(ink.width / line.inkWidth, leastRatio, mostRatio);
    if (std::abs(ratio - 1) > tolerance) {
        style.size = std::max(smallestText, std::round(style.size * ratio * 2) / 2);
        line = measure(style);
    }
    const double width = line.width + 0.2 * style.size;
    const double height = std::ceil(MenuRenderer::attributed(style, std::nullopt, true).measure(width).height()) + 4;
    return {ink.x - line.inkX, ink.y + line.inkTop - line.ascent, width, height};
}

double filledShare(const QImage& picture) {
    QImage small(thumbnail, thumbnail, QImage::Format_ARGB32_Premultiplied);
    if (small.isNull() || picture.isNull()) return 0;
    small.fill(0);
    {
        QPainter painter(&small);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, thumbnail, thumbnail), picture);
    }
    int filled = 0;
    for (int y = 0; y < thumbnail; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        for (int x = 0; x < thumbnail; ++x) filled += qAlpha(row[x]) > 128 ? 1 : 0;
    }
    return double(filled) / (thumbnail * thumbnail);
}

} // namespace tamber::PSDImport
