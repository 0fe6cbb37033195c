// Drawing a cue as its track's look asks. Only QImage painting is used, so cues can be drawn on
// any thread.
#include "render/SubtitlePicture.h"

#include "render/SubtitleGlyphs.h"
#include "model/ShownText.h"
#include "platform/FontResolver.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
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

// Text is laid out at 72 dots per inch, so a font's point size is its size in pixels.
constexpr int dotsPerMeter = 2835;

Qt::Alignment alignment(SubtitleAlign align) {
    switch (align.value) {
    case SubtitleAlign::left: return Qt::AlignLeft;
    case SubtitleAlign::right: return Qt::AlignRight;
    case SubtitleAlign::centre: return Qt::AlignHCenter;
    }
    return Qt::AlignHCenter;
}

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    return image;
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
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    };
    QString text;
    QList<QTextLayout::FormatRange> runs;
    // Past what a frame shows the build refuses the cue; a preview draws no more of it either.
    const auto room = [&] { return std::max<qsizetype>(0, qsizetype(longestShownText) - text.size()); };
    for (size_t l = 0; l < cue.lines.size() && room() > 0; ++l) {
        if (l) text += QChar::LineSeparator;
        for (const auto& run : cue.lines[l]) {
            const std::string_view shown = firstCharacters(run.text, size_t(room()));
            const QString piece = QString::fromUtf8(shown.data(), qsizetype(shown.size()));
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

struct Placed {
    QRawFont font;
    quint32 glyph;
    QPoint origin;  // in the display-wide frame
};

// Every glyph of the lines that fit the box's height, at whole-pixel positions.
std::vector<Placed> glyphsWithin(const QTextLayout& layout, double boxHeight, QPointF box) {
    std::vector<Placed> placed;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.y() + line.height() > boxHeight) break;
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont font = run.rawFont();
            const auto indexes = run.glyphIndexes();
            const auto positions = run.positions();
            for (qsizetype g = 0; g < indexes.size(); ++g)
                placed.push_back({font, indexes[g], (box + positions[g]).toPoint()});
        }
    }
    return placed;
}

struct Ink {
    int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
};

// The rows and columns holding a visible pixel, within the given columns.
Ink inkOf(const QImage& image, int fromColumn, int toColumn) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = fromColumn; x < toColumn; ++x) {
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

struct CueDrawer::Glyphs : GlyphPictures {
    using GlyphPictures::GlyphPictures;
};

CueDrawer::CueDrawer(int width, int height, int displayWidth, const Look& look)
    : width_(width), height_(height), displayWidth_(displayWidth), look_(look) {
    const RGBA c = drawnColour(look.colour);
    const double pixels = height * textSize * look.size;
    glyphs_ = std::make_unique<Glyphs>(QColor::fromRgbF(float(c.r), float(c.g), float(c.b)),
                                       look.outline * strokePerOutline * pixels);
}

CueDrawer::~CueDrawer() = default;

std::optional<Picture> CueDrawer::draw(const Cue& cue) {
    const int W = width_, H = height_, D = displayWidth_;
    if (W <= 0 || H <= 0 || D <= 0 || cue.lines.empty()) return std::nullopt;
    const double pixels = H * textSize * look_.size;

    // 1. Lay the text out in the box: 0.86 of the display width, centred, as high as the text
    //    needs (at most half the frame), L from the bottom or the top edge.
    const QImage measure = canvas(1, 1);
    QTextLayout layout(QString(), QFont(), &measure);
    QTextOption option(alignment(look_.align));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    setText(layout, cue, pixels);
    const double boxW = boxWidth * D;
    const double boxH = std::ceil(std::min(layOut(layout, boxW), H * 0.5)) + 2;
    const double distance = (look_.lift + edgeDistance) * H;
    const QPointF box((D - boxW) / 2, look_.top ? distance : H - distance - boxH);
    const std::vector<Placed> glyphs = glyphsWithin(layout, boxH, box);

    // 2. The glyph pictures, outlines first; only the rows they reach are drawn.
    std::vector<std::pair<QPoint, const GlyphPictures::Picture*>> pictures;
    if (look_.outline > 0) {
        for (const auto& g : glyphs) pictures.emplace_back(g.origin, &glyphs_->outline(g.font, g.glyph));
    }
    for (const auto& g : glyphs) pictures.emplace_back(g.origin, &glyphs_->fill(g.font, g.glyph));
    QRect reach;
    for (const auto& [origin, picture] : pictures) {
        if (!picture->image.isNull()) reach |= QRect(origin + picture->offset, picture->image.size());
    }
    reach &= QRect(0, 0, D, H);
    if (reach.isEmpty()) return std::nullopt;
    QImage band = canvas(D, reach.height());
    if (band.isNull()) return std::nullopt;
    {
        QPainter painter(&band);
        painter.translate(0, -reach.top());
        for (const auto& [origin, picture] : pictures) {
            if (!picture->image.isNull()) painter.drawImage(origin + picture->offset, picture->image);
        }
    }

    // 3. From the display width to the frame width.
    int fromColumn = reach.left(), toColumn = reach.right() + 1;
    if (W != D) {
        band = band.scaled(W, band.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        fromColumn = 0;
        toColumn = W;
    }

    // 4. Crop to the visible pixels with a margin; whole pairs of interlaced lines where the
    //    frame allows.
    const Ink ink = inkOf(band, fromColumn, toColumn);
    if (ink.firstRow < 0) return std::nullopt;
    const int x0 = std::max(ink.firstColumn - margin, 0);
    const int x1 = std::min(ink.lastColumn + margin, W - 1);
    const int y0 = std::max(reach.top() + ink.firstRow - margin, 0) / 2 * 2;
    int y1 = std::min(reach.top() + ink.lastRow + margin, H - 1);
    if ((y1 - y0 + 1) % 2 && y1 + 1 < H) ++y1;

    // 5. Red, green, blue and alpha bytes of the crop; rows outside the band are clear.
    Picture picture{x0, y0, x1 - x0 + 1, y1 - y0 + 1, {}};
    picture.rgba.assign(size_t(picture.w) * size_t(picture.h) * 4, 0);
    for (int y = std::max(y0, reach.top()); y <= std::min(y1, reach.bottom()); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(band.constScanLine(y - reach.top()));
        std::uint8_t* out = picture.rgba.data() + size_t(y - y0) * size_t(picture.w) * 4;
        for (int x = x0; x <= x1; ++x, out += 4) {
            const QRgb p = row[x];
            out[0] = std::uint8_t(qRed(p));
            out[1] = std::uint8_t(qGreen(p));
            out[2] = std::uint8_t(qBlue(p));
            out[3] = std::uint8_t(qAlpha(p));
        }
    }
    return picture;
}

std::optional<Picture> draw(const Cue& cue, int width, int height, int displayWidth, const Look& look) {
    return CueDrawer(width, height, displayWidth, look).draw(cue);
}

} // namespace tamber::Subtitles
