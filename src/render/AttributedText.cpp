/*
 * Breaks text into lines and paints the letters as vector outlines. Measuring and drawing go
 * through the same layOut, so a box as wide as the measured limit wraps the same way. Drawing
 * turns the lines into one path, lays the shadow down first, then fills and strokes the letters
 * over it. The glyphs take their size from the font, while the outline and shadow take theirs from
 * the size field, so a caller must keep the two in step.
 */
#include "render/AttributedText.h"

#include "platform/FontResolver.h"
#include "render/LayerFilters.h"
#include "render/MenuContext.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tamber {

namespace {

constexpr double maxTextSize = 10000;
constexpr double shadowOpacity = 0.75;
constexpr qint64 maxShadowPixels = 64ll * 1024 * 1024;

// A size that is not a number fails both comparisons, so it counts as not drawable.
bool drawable(const AttributedText& t) { return !t.text.isEmpty() && t.size > 0 && t.size <= maxTextSize; }

// Fonts are measured against a 72-dpi picture, so points are design units on every thread.
const QPaintDevice* metricsDevice() {
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        useDesignUnitsForFonts(image);
        return image;
    }();
    return &device;
}

struct Layout {
    std::unique_ptr<QTextLayout> layout;
    QSizeF size;
};

Layout layOut(const AttributedText& t, double width) {
    QString text = t.text;
    // QTextLayout does not break at a plain newline, only at the Unicode line separator.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    Layout result{std::make_unique<QTextLayout>(text, t.font, metricsDevice()), {}};
    QTextOption option(t.align);
    option.setWrapMode(QTextOption::WordWrap);
    result.layout->setTextOption(option);
    result.layout->beginLayout();
    double y = 0, widest = 0;
    for (QTextLine line = result.layout->createLine(); line.isValid(); line = result.layout->createLine()) {
        line.setLeadingIncluded(true);
        // The width has to be set before height and naturalTextWidth are read, since it decides
        // which words the line takes.
        line.setLineWidth(std::max(0.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        // The natural width leaves out unused room, so short text measures narrower than the
        // limit; a single word too long for the limit can measure wider.
        widest = std::max(widest, line.naturalTextWidth());
    }
    result.layout->endLayout();
    result.size = QSizeF(widest, y);
    return result;
}

QPainterPath glyphOutlines(const QTextLayout& layout) {
    QPainterPath path;
    // With the winding rule, glyphs that overlap stay solid; the default odd-even rule would cut
    // holes where they cross.
    path.setFillRule(Qt::WindingFill);
    for (const QGlyphRun& run : layout.glyphRuns()) {
        QRawFont font = run.rawFont();
        const auto glyphs = run.glyphIndexes();
        const auto positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) path.addPath(font.pathForGlyph(glyphs[i]).translated(positions[i]));
    }
    return path;
}

// The stroke is centred on the letter's edge, so half falls outside: at size 40 it is 4 wide and
// reaches 2 beyond the glyph.
QPen outlinePen(const AttributedText& t) {
    return QPen(*t.outline, 0.1 * t.size, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

void paintLetters(QPainter& painter, const QPainterPath& letters, const QBrush& fill,
                  std::optional<QPen> outline) {
    // The fill goes first so that the inner half of the stroke stays visible.
    painter.fillPath(letters, fill);
    if (outline) painter.strokePath(letters, *outline);
}

// The soft shadow: the letters drawn into a device-sized scratch picture, blurred and laid
// under the text at the painter's opacity.
void paintShadow(QPainter& painter, const AttributedText& t, const QPainterPath& letters) {
    const QTransform world = painter.worldTransform();
    // The length of the transformed x axis gives the scale in device pixels. At size 36 and scale
    // 2, sigma is 36 / 12 * 2 / 2 = 3.
    const double k = std::max(0.1, std::hypot(world.m11(), world.m12()));
    const double sigma = t.size / 12.0 * k / 2.0;
    // Subtracting the mapped origin drops the translation but keeps scale and rotation, so the
    // shadow turns with the text.
    const QPointF offset = world.map(QPointF(t.size / 18.0, t.size / 18.0)) - world.map(QPointF(0, 0));
    double grow = t.outline ? 0.05 * t.size : 0.0;
    QRectF device = world.mapRect(letters.boundingRect().adjusted(-grow, -grow, grow, grow)).translated(offset);
    // Three sigma leave room for the blur to fade out; a sigma of 3 gives a margin of 11 pixels.
    const int margin = int(std::ceil(3 * sigma)) + 2;
    QRect area = device.toAlignedRect().adjusted(-margin, -margin, margin, margin);
    // Past the limit, equal to 8192 by 8192 pixels, only the shadow is dropped and the letters are
    // still drawn.
    if (area.isEmpty() || qint64(area.width()) * area.height() > maxShadowPixels) return;

    QImage scratch(area.size(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(0);
    {
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing);
        // Qt applies the left matrix first, so the shift into the scratch picture happens in
        // device pixels, after the painter's own transform.
        p.setTransform(world * QTransform::fromTranslate(offset.x() - area.left(), offset.y() - area.top()));
        std::optional<QPen> pen;
        if (t.outline) pen = QPen(Qt::black, 0.1 * t.size, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        paintLetters(p, letters, Qt::black, pen);
    }
    AlphaPlane soft = LayerFilters::blur(AlphaPlane::of(scratch), sigma);
    painter.save();
    // The area is already in device pixels, so the transform must not act on it again; clip and
    // opacity stay in force.
    painter.resetTransform();
    painter.drawImage(area.topLeft(), LayerFilters::colorize(soft, 0, 0, 0, 1, shadowOpacity));
    painter.restore();
}

} // namespace

QSizeF AttributedText::measure(double maxWidth) const {
    if (!drawable(*this)) return QSizeF(0, 0);
    return layOut(*this, maxWidth).size;
}

void AttributedText::draw(QPainter& painter, const QRectF& box) const {
    if (!drawable(*this) || !box.isValid()) return;
    Layout laid = layOut(*this, box.width());
    QPainterPath letters = glyphOutlines(*laid.layout).translated(box.topLeft());
    // Text made only of spaces has no outlines and ends here.
    if (letters.isEmpty()) return;
    if (shadow) paintShadow(painter, *this, letters);
    std::optional<QPen> pen;
    if (outline) pen = outlinePen(*this);
    paintLetters(painter, letters, colour, pen);
}

QFont menuFont(const std::string& name, double size, bool bold) {
    FontFace face = FontResolver::resolve(name);
    if (bold) face = FontResolver::bold(face);
    QFont font(QString::fromStdString(face.family));
    font.setWeight(QFont::Weight(face.weight));
    font.setItalic(face.italic);
    // QFont does not accept sizes of zero or less, so those and sizes that are not finite become 1
    // point.
    font.setPointSizeF(std::isfinite(size) && size > 0 ? std::min(size, maxTextSize) : 1.0);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace tamber
