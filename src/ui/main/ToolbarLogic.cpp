/*
 * Formats values it is handed into the strings and figures the toolbar draws; both functions are
 * stateless, so the caller asks again after each change.
 */
#include "ui/main/ToolbarLogic.h"

#include <algorithm>

namespace tamber::ui::ToolbarLogic {

namespace {

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

const QString separator = QStringLiteral(" · ");

} // namespace

QString discLine(const Project& project) {
    const PictureChoice choice = project.pictureChoice();
    QString line = text(project.format.label()) + separator +
                   text(choice.standard.picture(project.format, choice.progressive));
    if (!project.format.isBluray()) line += separator + text(project.aspect.label());
    return line;
}

Meter meter(const Project& project, std::int64_t estimatedBytes, std::int64_t videoRate, const std::string& summary,
            const std::string& estimatedText) {
    Meter m;
    m.sizeLabel = text(project.discSize.label());
    // Whole-number division drops the rest: 5,400,999 bit/s shows as 5400 kb/s.
    m.estimate = text(estimatedText) + separator + QString::number(videoRate / 1000) + " kb/s";
    const double capacity = double(project.discSize.bytes());
    // An estimate of 95 on a capacity of 100 gives 0.95, orange; 110 gives 1.1, red with the bar
    // held at 1. A capacity of zero counts as overfull: 1.2, red.
    m.fraction = capacity > 0 ? std::min(double(estimatedBytes) / capacity, 1.2) : 1.2;
    m.bar = std::clamp(m.fraction, 0.0, 1.0);
    m.fill = m.fraction > 1 ? Fill::red : m.fraction > 0.9 ? Fill::orange : Fill::green;
    m.help = text(summary);
    return m;
}

} // namespace tamber::ui::ToolbarLogic
