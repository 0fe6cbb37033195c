// Drawing a cue as its track's look asks. Only QImage painting is used, so cues can be drawn on
// any thread.
#include "build/Subtitles.h"

#include "platform/FontResolver.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tamber::Subtitles {

namespace {

constexpr double textSize = 0.052;      // of the frame height, at size 1
constexpr double boxWidth = 0.86;       // of the display width
constexpr double edgeDistance = 0.085;  // of the frame height, at lift 0
constexpr double strokePerOutline = 0.26;
constexpr int visibleAlpha = 9;
constexpr int margin = 2;

// Pictures are made at 72 dots per inch, so a font's point size is its size in pixels.
constexpr int dotsPerMeter = 2835;

double bounded(double v, double low, double high, double otherwise) {
    if (std::isnan(v)) return otherwise;
    return std::clamp(v, low, high);
}

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    return image;
}

Qt::Alignment alignment(SubtitleAlign align) {
    switch (align.value) {
    case SubtitleAlign::left: return Qt::AlignLeft;
    case SubtitleAlign::right: return Qt::AlignRight;
    case SubtitleAlign::centre: return Qt::AlignHCenter;
    }
    return Qt::AlignHCenter;
}

// The cue's lines as one text with a font per run: the system font, heavy when bold and
// semibold otherwise, italic where asked. Lines end at line separators.
void setText(QTextLayout& layout, const Cue& cue, double pixels) {
    const QString family = QString::fromStdString(FontResolver::resolve("").family);  // the system font
    auto fontOf = [&](bool bold, bool italic) {
        QFont font(family);
        font.setPointSizeF(pixels);
        font.setWeight(bold ? QFont::ExtraBold : QFont::DemiBold);
        font.setItalic(italic);
        font.setKerning(true);
        return font;
    };
    QString text;
    QList<QTextLayout::FormatRange> runs;
    for (size_t l = 0; l < cue.lines.size(); ++l) {
        if (l) text += QChar::LineSeparator;
        for (const auto& run : cue.lines[l]) {
            const QString piece = QString::fromStdString(run.text);
            QTextCharFormat format;
            format.setFont(fontOf(run.bold, run.italic), QTextCharFormat::FontPropertiesAll);
            runs.push_back({int(text.size()), int(piece.size()), format});
            text += piece;
        }
    }
    layout.setFont(fontOf(false, false));
    layout.setText(text);
    layout.setFormats(runs);
}

// Lays the text out in lines of the box's width; returns the height the text needs.
double layOut(QTextLayout& layout, double width) {
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// The outlines of the glyphs of every line that fits the box's height.
QPainterPath glyphsWithin(const QTextLayout& layout, double boxHeight) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.y() + line.height() > boxHeight) break;
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont font = run.rawFont();
            const auto indexes = run.glyphIndexes();
            const auto positions = run.positions();
            for (qsizetype g = 0; g < indexes.size(); ++g)
                path.addPath(font.pathForGlyph(indexes[g]).translated(positions[g]));
        }
    }
    return path;
}

struct Ink {
    int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
};

Ink inkOf(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) < visibleAlpha) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (ink.firstRow < 0) ink.firstRow = y;
        ink.lastRow = y;
        ink.firstColumn = ink.firstColumn < 0 ? first : std::min(ink.firstColumn, first);
        ink.lastColumn = std::max(ink.lastColumn, last);
    }
    return ink;
}

} // namespace

Look::Look(const SubtitleTrack& track)
    : size(bounded(track.size, 0.6, 1.6, 0.6)),
      top(track.top),
      lift(bounded(track.lift, 0, 0.3, 0)),
      outline(bounded(track.outline, 0, 2, 0)),
      colour(track.colour.value_or(track.yellow ? SubtitleColour::yellow : SubtitleColour::white)),
      align(track.align.value_or(SubtitleAlign::centre)),
      forced(track.forced) {}

RGBA drawnColour(SubtitleColour colour) {
    switch (colour.value) {
    case SubtitleColour::white: return {1, 1, 1, 1};
    case SubtitleColour::yellow: return {1.0, 0.9, 0.1, 1};
    case SubtitleColour::cyan: return {0.2, 0.9, 1.0, 1};
    case SubtitleColour::green: return {0.3, 1.0, 0.3, 1};
    case SubtitleColour::magenta: return {1.0, 0.4, 1.0, 1};
    }
    return {1, 1, 1, 1};
}

std::optional<Picture> draw(const Cue& cue, int width, int height, int displayWidth, const Look& look) {
    if (width <= 0 || height <= 0 || displayWidth <= 0 || cue.lines.empty()) return std::nullopt;
    const double pixels = height * textSize * look.size;
    const double stroke = look.outline * strokePerOutline * pixels;

    // 1. Lay the text out in the box: 0.86 of the display width, centred, as high as the text
    //    needs (at most half the frame), L from the bottom or the top edge.
    const QImage measure = canvas(1, 1);
    QTextLayout layout(QString(), QFont(), &measure);
    QTextOption option(alignment(look.align));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    setText(layout, cue, pixels);
    const double boxW = boxWidth * displayWidth;
    const double boxX = (displayWidth - boxW) / 2;
    const double boxH = std::ceil(std::min(layOut(layout, boxW), height * 0.5)) + 2;
    const double distance = (look.lift + edgeDistance) * height;
    const double boxTop = look.top ? distance : height - distance - boxH;
    const QPainterPath glyphs = glyphsWithin(layout, boxH);
    if (glyphs.isEmpty()) return std::nullopt;

    // 2. Only the rows that can hold ink are drawn (the rest of the frame stays clear): the box
    //    and what strokes and glyphs may reach beyond it.
    const double reach = stroke + pixels + 2 * margin;
    const int bandTop = std::clamp(int(std::floor(boxTop - reach)), 0, height);
    const int bandBottom = std::clamp(int(std::ceil(boxTop + boxH + reach)), 0, height);
    if (bandBottom <= bandTop) return std::nullopt;
    QImage band = canvas(displayWidth, bandBottom - bandTop);
    if (band.isNull()) return std::nullopt;
    {
        QPainter painter(&band);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(boxX, boxTop - bandTop);
        if (look.outline > 0) {
            painter.strokePath(glyphs, QPen(Qt::black, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.fillPath(glyphs, Qt::black);
        }
        const RGBA c = drawnColour(look.colour);
        painter.fillPath(glyphs, QColor::fromRgbF(float(c.r), float(c.g), float(c.b)));
    }

    // 3. From the display width to the frame width.
    if (width != displayWidth)
        band = band.scaled(width, band.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // 4. Crop to the visible pixels with a margin; whole pairs of interlaced lines where the
    //    frame allows.
    const Ink ink = inkOf(band);
    if (ink.firstRow < 0) return std::nullopt;
    const int x0 = std::max(ink.firstColumn - margin, 0);
    const int x1 = std::min(ink.lastColumn + margin, width - 1);
    const int y0 = std::max(bandTop + ink.firstRow - margin, 0) / 2 * 2;
    int y1 = std::min(bandTop + ink.lastRow + margin, height - 1);
    if ((y1 - y0 + 1) % 2 && y1 + 1 < height) ++y1;

    Picture picture{x0, y0, x1 - x0 + 1, y1 - y0 + 1, {}};
    const QImage cropped = band.copy(x0, y0 - bandTop, picture.w, picture.h)
                               .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    picture.rgba.resize(size_t(picture.w) * size_t(picture.h) * 4);
    for (int y = 0; y < picture.h; ++y)
        std::copy_n(cropped.constScanLine(y), size_t(picture.w) * 4, picture.rgba.data() + size_t(y) * size_t(picture.w) * 4);
    return picture;
}

} // namespace tamber::Subtitles
