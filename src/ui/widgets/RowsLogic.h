#pragma once
// The shared inspector rows' rules, without a widget: how a slider row shows and reads its
// number, its help text, the volume slider's half-decibel steps and text, and the music row's
// file name. A number from a project file or typed by the user may be "nan" or "inf"; those
// never reach an integer conversion.
#include <QLocale>
#include <QString>

#include <optional>
#include <string>

namespace tamber::ui::RowsLogic {

// The value as the row's field shows it: rounded to a whole number (halves away from zero), in
// the locale's format; a non-finite or huge value reads 0.
QString sliderText(double value, const QLocale& locale);
// The value a typed text asks for: rounded to a whole number and kept in lo…hi; none when the
// text is no finite number (the value then stays as it was).
std::optional<double> typedValue(const QString& text, const QLocale& locale, double lo, double hi);
// "Click to type a size (0–100)": the bounds cut to whole numbers.
QString sliderHelp(const QString& label, double lo, double hi);

// The level a volume slider position gives: to the nearest half decibel; none (unchanged) when
// that is under 0.05 in size or the position is no number.
std::optional<double> volumeLevel(double position);
// "+0.0 dB", "-6.5 dB"; none reads as 0.
QString volumeText(const std::optional<double>& level);
// Whether the level text is drawn in white (a level is set and it is not 0).
bool volumeLit(const std::optional<double>& level);

// The music file's name, or "None".
QString musicName(const std::optional<std::string>& path);

} // namespace tamber::ui::RowsLogic
