#pragma once
// The theme's rules that need no widget: gradient stops, inspector section keys and the stored
// list of closed sections, the slider's mapping between values and positions, and the
// conversion of a colour into the project's colour record.
#include "model/Geometry.h"

#include <QColor>
#include <QGradientStops>
#include <QString>

namespace tamber::ui {

// 17 stops at i/16 whose opacity falls from `from` × the colour's own to 0 along a smoothstep.
QGradientStops tamberEase(const QColor& colour, double from);

// An inspector section's key: its title up to the first em dash (empty pieces dropped), trimmed
// of spaces and tabs, so a count after the dash may change without reopening the section.
QString sectionKey(const QString& title);
// Whether the section with the key is among the newline-separated closed keys.
bool sectionClosed(const QString& closedList, const QString& key);
// The list after a click on the section's header: every copy of the key removed, and the key
// appended when the section was open.
QString toggledSections(const QString& closedList, const QString& key);

// The slider: a 15-pixel knob travelling along a track of the width less the knob.
namespace slider {

inline constexpr double knob = 15;
inline constexpr double height = 20;

double trackLength(double width);
// Where the value lies along the range, 0 to 1; not a number and an empty range count as 0.
double fraction(double value, double lo, double hi);
double knobOffset(double width, double value, double lo, double hi);
// The fraction under a pointer at x (not limited).
double fractionAt(double x, double width);
// The value a fraction asks for: limited to 0…1, snapped to the step from lo when the step is
// above 0 (halves away from zero), kept in the range. Never a non-finite value.
double valueAt(double fraction, double lo, double hi, double step);
// One increment or decrement: the step, or a twentieth of the range for a continuous slider.
double increment(double lo, double hi, double step);
// The value after one increment (+1) or decrement (-1) from the value shown.
double adjusted(double value, double lo, double hi, double step, int direction);
// The value as the knob shows it: non-finite values stand at the end the knob is drawn at.
double shownValue(double value, double lo, double hi);
// What assistive tools read: the shown value with two decimals, a point as separator.
QString accessibleValue(double value, double lo, double hi);

} // namespace slider

// A colour as the project stores it: sRGB components and opacity; an invalid colour gives white.
RGBA rgba(const QColor& colour);

} // namespace tamber::ui
