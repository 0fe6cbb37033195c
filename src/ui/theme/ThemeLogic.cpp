/*
 * Pure calculations on values and strings, with no state kept between calls. The slider functions
 * work through a fraction of the range: a value becomes a fraction and then a knob offset, and a
 * pointer position becomes a fraction that valueAt limits and snaps.
 */
#include "ui/theme/ThemeLogic.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tamber::ui {

QGradientStops tamberEase(const QColor& colour, double from) {
    QGradientStops stops;
    for (int i = 0; i <= 16; ++i) {
        const double a = i / 16.0;
        QColor stop = colour;
        // Halfway, a = 0.5 gives 1 - 0.25 × 2 = 0.5, half the starting opacity; the last stop is
        // exactly 0.
        stop.setAlphaF(float(colour.alphaF() * from * (1 - a * a * (3 - 2 * a))));
        stops.append({a, stop});
    }
    return stops;
}

namespace {

// Spaces and tabs only: a key never loses a line break, which could not be stored anyway.
QString trimmedOfBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

QStringList closedKeys(const QString& closedList) { return closedList.split(u'\n', Qt::SkipEmptyParts); }

} // namespace

QString sectionKey(const QString& title) {
    const QStringList pieces = title.split(QChar(0x2014), Qt::SkipEmptyParts);
    // "Clips — 12" gives "Clips". A title of dashes alone has no pieces and is its own key.
    return trimmedOfBlanks(pieces.isEmpty() ? title : pieces.first());
}

bool sectionClosed(const QString& closedList, const QString& key) { return closedKeys(closedList).contains(key); }

QString toggledSections(const QString& closedList, const QString& key) {
    const bool wasOpen = !sectionClosed(closedList, key);
    QStringList kept = closedKeys(closedList);
    kept.removeAll(key);
    // Closing "A" in "A\nB" is undone to "B"; a second click gives "B\nA".
    if (wasOpen) kept.append(key);
    return kept.join(u'\n');
}

namespace slider {

// At least 1, so fractionAt never divides by zero on a narrow widget.
double trackLength(double width) { return std::max(width - knob, 1.0); }

double fraction(double value, double lo, double hi) {
    // Written as a negated comparison so that a range that is not a number is caught too.
    if (!(hi - lo > 0)) return 0;
    const double f = (value - lo) / (hi - lo);
    if (std::isnan(f)) return 0;
    return std::clamp(f, 0.0, 1.0);
}

double knobOffset(double width, double value, double lo, double hi) {
    return trackLength(width) * fraction(value, lo, hi);
}

// Takes x as the knob's centre: at width 115, x = 57.5 gives 50 / 100 = 0.5.
double fractionAt(double x, double width) { return (x - knob / 2) / trackLength(width); }

double valueAt(double f, double lo, double hi, double step) {
    if (std::isnan(f) || f < 0) f = 0;
    if (f > 1) f = 1;
    double v = lo + f * (hi - lo);
    if (step > 0) v = lo + step * std::round((v - lo) / step);
    // Snapping can overshoot: 0 to 10 in steps of 4 rounds the top to 12, brought back to 10.
    return std::min(std::max(v, lo), hi);
}

double increment(double lo, double hi, double step) { return step > 0 ? step : (hi - lo) / 20; }

double adjusted(double value, double lo, double hi, double step, int direction) {
    if (!(hi - lo > 0)) return lo;
    // Starts from the limited fraction, so 15 in a range of 0 to 10 steps down by 1 to 9, not 14.
    return valueAt(fraction(value, lo, hi) + direction * increment(lo, hi, step) / (hi - lo), lo, hi, step);
}

double shownValue(double value, double lo, double hi) {
    if (std::isfinite(value)) return value;
    return value == INFINITY && hi - lo > 0 ? hi : lo;
}

QString accessibleValue(double value, double lo, double hi) {
    return QString::asprintf("%.2f", shownValue(value, lo, hi));
}

} // namespace slider

RGBA rgba(const QColor& colour) {
    if (!colour.isValid()) return {1, 1, 1, 1};
    // Extended sRGB keeps components beyond 0…1; within that range plain sRGB is the more exact.
    const QColor wide = colour.toExtendedRgb();
    const auto outside = [](float c) { return c < 0 || c > 1; };
    // One component out of range is enough to take all of them from the extended colour.
    const bool beyond = outside(wide.redF()) || outside(wide.greenF()) || outside(wide.blueF());
    const QColor srgb = beyond ? wide : colour.toRgb();
    return {srgb.redF(), srgb.greenF(), srgb.blueF(), srgb.alphaF()};
}

} // namespace tamber::ui
