#include "ui/main/ColumnFit.h"

#include "model/FormatTime.h"
#include "ui/theme/Fonts.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tamber::ui::ColumnFit {

namespace {

constexpr double chipGap = 6, rowFurniture = 104 + 14, menuFurniture = 104 + 34, inspectorFurniture = 168;

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

double nameWidth(const QString& name) { return width(name, 12, QFont::DemiBold); }

QStringList detailChips(const MediaItem& item) {
    QStringList chips{text(formatTime(item.duration()))};
    if (item.kind == MediaKind::slideshow) {
        const size_t slides = item.slideshow ? item.slideshow->slides.size() : 0;
        chips << QString::number(slides) + " slides";
    } else {
        chips << QString::number(item.info.width) + u'×' + QString::number(item.info.height);
    }
    if (const size_t starts = item.chapterTimes().size(); starts >= 2) chips << QString::number(starts) + " ch";
    return chips;
}

// The fixed texts the inspectors' pickers and rows show at their longest.
const QStringList& fixedTexts() {
    static const QStringList texts{
        "16:9 Widescreen", "4:3 Standard", "AC-3", "Uncompressed PCM", "H.264 (best quality)",
        "MPEG-2 (strictest compatibility)", "Underline", "Frame", "Arrow Marker", "Cut", "Cross Dissolve",
        "Slide Left", "Wipe", "First Menu", "Return to Last Menu", "Play Next Media", "Play All", "Stop",
        "From the start", "First (top left)"};
    return texts;
}

} // namespace

double width(const QString& text, double size, QFont::Weight weight) {
    return std::ceil(QFontMetricsF(themeFont(size, weight)).horizontalAdvance(text));
}

double detailsWidth(const MediaItem& item, const Project& project) {
    double sum = 0;
    for (const QString& chip : detailChips(item)) sum += width(chip, 10, QFont::Medium) + chipGap;
    if (project.firstPlay == PlayTarget::media(item.id)) sum += width("FIRST PLAY", 10, QFont::Bold) + chipGap;
    return sum;
}

double mediaDetails(const std::optional<Project>& project) {
    if (!project || project->media.empty()) return 0;
    double widest = 0;
    for (const MediaItem& item : project->media) widest = std::max(widest, detailsWidth(item, *project));
    return widest + rowFurniture;
}

double media(const std::optional<Project>& project) {
    if (!project) return 0;
    double a = 0;
    int position = 0;
    for (const MediaItem& item : project->media) {
        const QString numbered = QString::number(++position) + ". " + text(item.name);
        a = std::max({a, nameWidth(numbered), detailsWidth(item, *project)});
    }
    if (project->photoshop)
        for (const PhotoshopFile& file : *project->photoshop) a = std::max(a, nameWidth(text(file.name)));
    double result = a + rowFurniture;
    for (const DiscMenu& menu : project->menus) result = std::max(result, nameWidth(text(menu.name)) + menuFurniture);
    return result;
}

double inspector(const std::optional<Project>& project) {
    if (!project) return 0;
    QStringList texts = fixedTexts();
    for (DiscSize size : project->format.sizes()) texts << text(std::string(size.label()));
    for (const DiscMenu& menu : project->menus) {
        texts << "Menu: " + text(menu.name);
        for (const MenuButton& button : menu.buttons) texts << text(button.name);
    }
    for (const MediaItem& item : project->media) {
        texts << "Play: " + text(item.name);
        if (const size_t starts = item.chapterTimes().size(); starts > 1)
            texts << "Chapter " + QString::number(starts) + " of " + text(item.name);
    }
    const QFontMetricsF metrics(themeFont(13, QFont::Normal));
    double widest = 0;
    for (const QString& t : texts) widest = std::max(widest, std::ceil(metrics.horizontalAdvance(t)));
    return widest + inspectorFurniture;
}

} // namespace tamber::ui::ColumnFit
