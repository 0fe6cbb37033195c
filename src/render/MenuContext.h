#pragma once
// A bitmap to draw a menu into, with a painter that works in design units (origin top left,
// y down) whatever the pixel size. Colour bitmaps are premultiplied ARGB in sRGB and start
// clear; grey ones are 8-bit without alpha and start black. Pictures only (never QPixmap), so
// menus can be drawn on worker threads.
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QSizeF>

namespace tamber {

class MenuContext {
public:
    // pixels: positive whole sizes (callers guarantee it); design: the design size.
    MenuContext(QSize pixels, QSizeF design, bool gray);
    MenuContext(const MenuContext&) = delete;
    MenuContext& operator=(const MenuContext&) = delete;

    QPainter& painter() { return painter_; }
    QSizeF design() const { return design_; }
    bool gray() const { return image_.format() == QImage::Format_Grayscale8; }

    // Pixels per design unit along x of the painter's current transform (at least 0.1).
    double scale() const;

    // The bitmap as drawn so far (the painter stays usable).
    const QImage& image() const { return image_; }
    // The bitmap being drawn into, for the few operations QPainter lacks (per-pixel blends).
    QImage& pixels() { return image_; }
    // Ends drawing and hands the picture over; its first row is the top of the design.
    QImage take();

    // The design → pixel transform every context starts with.
    static QTransform designTransform(QSize pixels, QSizeF design);

private:
    QImage image_;
    QSizeF design_;
    QPainter painter_;
};

// Sets a picture to 72 dots per inch, so a font's point size is its size in design units.
void useDesignUnitsForFonts(QImage& image);

} // namespace tamber
