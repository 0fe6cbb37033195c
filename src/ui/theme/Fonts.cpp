#include "ui/theme/Fonts.h"

#include <QGuiApplication>

namespace tamber::ui {

QFont themeFont(double pixels, QFont::Weight weight, double tracking) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(std::lround(pixels)));
    font.setWeight(weight);
    if (tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace tamber::ui
