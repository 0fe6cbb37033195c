#pragma once
// The interface font at a size in pixels (the design's points are logical pixels), so every
// measure holds whatever the desktop's font settings say.
#include <QFont>

namespace tamber::ui {

// The application font's family at `pixels`, with the weight and extra space between letters.
QFont themeFont(double pixels, QFont::Weight weight = QFont::Normal, double tracking = 0);

} // namespace tamber::ui
