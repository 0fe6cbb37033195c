#pragma once
// The interface font at a size in pixels (the design's points are logical pixels), so every
// measure holds whatever the desktop's font settings say.
#include <QFont>

namespace tamber::ui {

// The application font's family at `pixels` (times the text scale), with the weight and extra
// space between letters.
QFont themeFont(double pixels, QFont::Weight weight = QFont::Normal, double tracking = 0);

// How much larger than the design every text is drawn: 1 unless set. Set before the windows are
// made (and the theme installed again), as the layout check does to prove that nothing is cut
// when the letters grow.
void setTextScale(double factor);
double textScale();
// `pixels` at the text scale, rounded to a whole pixel.
int scaledPixels(double pixels);

} // namespace tamber::ui
