/*
 * Stateless conversions between the doubles an inspector row holds and the text or level shown for
 * them. Incoming text and slider positions are tested for finiteness first, and refused ones come
 * back as an empty optional.
 */
#include "ui/widgets/RowsLogic.h"

#include "model/Checked.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tamber::ui::RowsLogic {

QString sliderText(double value, const QLocale& locale) {
    return locale.toString(checkedInt<long long>(std::round(value), 0));
}

std::optional<double> typedValue(const QString& text, const QLocale& locale, double lo, double hi) {
    bool ok = false;
    double typed = locale.toDouble(text.trimmed(), &ok);
    // The C format is a second try, so an entry the locale rejects, such as one with a decimal
    // point, can still be read.
    if (!ok) typed = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(typed)) return std::nullopt;
    // Rounding comes before the clamp, so with hi at 2.5 a typed 2.7 becomes 3 and then 2.5. The
    // clamp needs lo to be no greater than hi.
    return std::clamp(std::round(typed), lo, hi);
}

QString sliderHelp(const QString& label, double lo, double hi) {
    return "Click to type a " + label.toLower() + " (" + QString::number(checkedInt<long long>(lo, 0)) + u'–' +
           QString::number(checkedInt<long long>(hi, 0)) + ")";
}

std::optional<double> volumeLevel(double position) {
    if (!std::isfinite(position)) return std::nullopt;
    // Doubling before the rounding makes the steps halves: 3.3 gives 6.6, then 7, then 3.5.
    const double level = std::round(position * 2) / 2;
    if (std::abs(level) < 0.05) return std::nullopt;
    return level;
}

QString volumeText(const std::optional<double>& level) {
    const double shown = level && std::isfinite(*level) ? *level : 0;
    return QString::asprintf("%+.1f dB", shown);
}

bool volumeLit(const std::optional<double>& level) { return level && *level != 0 && std::isfinite(*level); }

QString musicName(const std::optional<std::string>& path) {
    if (!path) return QStringLiteral("None");
    return QString::fromStdString(std::filesystem::path(*path).filename().string());
}

} // namespace tamber::ui::RowsLogic
