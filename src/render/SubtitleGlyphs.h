#pragma once
// The pictures of single glyphs, drawn once and placed wherever the glyph appears again: a
// film's subtitles use a few dozen glyphs thousands of times, and stroking outlines is the
// costly part of drawing a cue.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRawFont>

#include <unordered_map>
#include <vector>

namespace tamber::Subtitles {

class GlyphPictures {
public:
    // `stroke` is the outline's pen width in pixels; 0 draws no outline pictures.
    GlyphPictures(QColor fill, double stroke);

    struct Picture {
        QImage image;  // null for a glyph that draws nothing (a space)
        QPoint offset; // of the image's top-left corner from the glyph's origin
    };

    // The glyph filled in the text colour.
    const Picture& fill(const QRawFont& font, quint32 glyph);
    // The glyph's outline stroked in black with rounded joins.
    const Picture& outline(const QRawFont& font, quint32 glyph);

private:
    const Picture& find(const QRawFont& font, quint32 glyph, bool outlined);
    Picture make(const QRawFont& font, quint32 glyph, bool outlined) const;

    QColor fill_;
    double stroke_;
    std::vector<QRawFont> fonts_;
    std::unordered_map<quint64, Picture> pictures_;
};

} // namespace tamber::Subtitles
