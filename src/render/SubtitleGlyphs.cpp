/*
 * Paints a glyph's fill or outline into a small image on first request and hands back the stored
 * picture afterwards, keyed by font, glyph and kind.
 */
#include "render/SubtitleGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tamber::Subtitles {

namespace {

// Room for the anti-aliased edge around a glyph's outline.
constexpr double edge = 2;

} // namespace

GlyphPictures::GlyphPictures(QColor fill, double stroke) : fill_(fill), stroke_(stroke) {}

const GlyphPictures::Picture& GlyphPictures::fill(const QRawFont& font, quint32 glyph) {
    return find(font, glyph, false);
}

const GlyphPictures::Picture& GlyphPictures::outline(const QRawFont& font, quint32 glyph) {
    return find(font, glyph, true);
}

const GlyphPictures::Picture& GlyphPictures::find(const QRawFont& font, quint32 glyph, bool outlined) {
    auto known = std::find(fonts_.begin(), fonts_.end(), font);
    if (known == fonts_.end()) known = fonts_.insert(fonts_.end(), font);
    // Bits 0 to 31 hold the glyph, bit 32 the outline flag, and the font's position sits above:
    // outlined glyph 5 of font 1 gives 2^33 + 2^32 + 5. Fonts are only appended, so positions stay
    // valid.
    const quint64 key = quint64(known - fonts_.begin()) << 33 | quint64(outlined) << 32 | glyph;
    if (auto hit = pictures_.find(key); hit != pictures_.end()) return hit->second;
    // Map elements keep their address when the table grows, so a caller can hold earlier pictures
    // while requesting more.
    return pictures_.emplace(key, make(font, glyph, outlined)).first->second;
}

GlyphPictures::Picture GlyphPictures::make(const QRawFont& font, quint32 glyph, bool outlined) const {
    const QPainterPath path = font.pathForGlyph(glyph);
    if (path.isEmpty()) return {};
    // The stroke is centred on the path, so only half its width reaches outside.
    const double reach = (outlined ? stroke_ / 2 : 0) + edge;
    const QRect area = path.boundingRect().adjusted(-reach, -reach, reach, reach).toAlignedRect();
    Picture picture{QImage(area.size(), QImage::Format_ARGB32_Premultiplied), area.topLeft()};
    if (picture.image.isNull()) return {};
    picture.image.fill(Qt::transparent);
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    if (outlined) {
        painter.strokePath(path, QPen(Qt::black, stroke_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
        painter.fillPath(path, fill_);
    }
    return picture;
}

} // namespace tamber::Subtitles
