/*
 * Derives fonts from the application font through one shared scale, read when a font is made, so
 * existing fonts keep their size.
 */
#include "ui/theme/Fonts.h"

#include <QGuiApplication>

#include <cmath>

namespace tamber::ui {

namespace {

double scale = 1;

} // namespace

void setTextScale(double factor) { scale = factor > 0 ? factor : 1; }

double textScale() { return scale; }

// At scale 1.25, 11 becomes 13.75 and rounds to 14.
int scaledPixels(double pixels) { return int(std::lround(pixels * scale)); }

QFont themeFont(double pixels, QFont::Weight weight, double tracking) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(scaledPixels(pixels));
    font.setWeight(weight);
    if (tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace tamber::ui
