// A pop-up button's picture: its label in the bold interface font over a rounded rectangle,
// kept as one grey level per pixel that the palette turns into fill, text and the shades between.
#include "bluray/PopUpMenu.h"

#include "render/MenuContext.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tamber::PopUpMenu {

namespace {

QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(0);
    // One point is one pixel, as the layout's font size assumes.
    useDesignUnitsForFonts(image);
    return image;
}

void drawLabel(QImage& text, const std::string& label, const Layout& layout) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(layout.fontSize);
    font.setBold(true);
    const QFontMetricsF metrics(font, &text);
    const double room = layout.buttonWidth - 2.0 * layout.inset;
    QString words = QString::fromStdString(label);
    if (metrics.horizontalAdvance(words) > room) words = metrics.elidedText(words, Qt::ElideRight, room);

    const double fromBottom = metrics.descent() + (layout.buttonHeight - metrics.ascent() - metrics.descent()) / 2;
    QPainter painter(&text);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(layout.inset, layout.buttonHeight - fromBottom), words);
}

void drawShape(QImage& shape, const Layout& layout) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(0, 0, layout.buttonWidth, layout.buttonHeight), layout.radius, layout.radius);
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::white);
}

} // namespace

std::vector<std::optional<std::uint8_t>> shape(const std::string& label, const Layout& layout) {
    const int w = std::max(1, layout.buttonWidth), h = std::max(1, layout.buttonHeight);
    QImage text = blank(w, h);
    QImage outline = blank(w, h);
    drawLabel(text, label, layout);
    drawShape(outline, layout);

    std::vector<std::optional<std::uint8_t>> out;
    out.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar* words = text.constScanLine(y);
        const uchar* inside = outline.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (inside[x] >= 128) out.emplace_back(words[x]);
            else out.emplace_back(std::nullopt);
        }
    }
    return out;
}

} // namespace tamber::PopUpMenu
