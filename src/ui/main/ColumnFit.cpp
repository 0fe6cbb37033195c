/*
 * Works out how wide the side columns must be for their longest texts to fit. A column's width is
 * that of its widest text plus a fixed allowance for what surrounds it. The search in widest() has
 * two passes: a cheap estimate ranks all the candidates, then exact measuring is spent on the
 * leading ones alone. An estimate must therefore count the same parts as its exact counterpart, or
 * the widest text could be ranked too low and never measured.
 */
#include "ui/main/ColumnFit.h"

#include "model/FormatTime.h"
#include "ui/theme/Fonts.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tamber::ui::ColumnFit {

namespace {

// In pixels, added once to the widest text: 118 for media rows, 138 for menu rows and 168 for the
// inspectors.
constexpr double chipGap = 6, rowFurniture = 104 + 14, menuFurniture = 104 + 34, inspectorFurniture = 168;

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A slideshow of 12 slides with three chapter starts gives its length, "12 slides" and "3 ch". A
// slideshow item without slideshow data counts 0 slides, and fewer than two starts add no chapter
// chip.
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

// A text's width from its characters' own advances, each measured once per font: shaping only
// narrows a line (kerning, ligatures), so this is the width or a little over it, and it costs a
// table look-up a character where shaping costs microseconds.
class Estimate {
public:
    // The table of advances belongs to this one font, and it pays off only when the same object
    // measures many texts.
    explicit Estimate(const QFont& font) : metrics_(font) {}
    double operator()(const QString& text) {
        double sum = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A character beyond the first plane is one pair of halves and one advance.
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            // A character such as U+1F600 takes two QChars: both halves form one key and are
            // measured together, and the index then skips the second. A lone half is looked up as
            // it stands.
            const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
            // One look-up both finds and inserts; the 0.0 is a placeholder that is overwritten at
            // once when the character is new.
            auto [at, fresh] = advances_.try_emplace(code, 0.0);
            if (fresh) at->second = metrics_.horizontalAdvance(text.mid(i, pair ? 2 : 1));
            sum += at->second;
            if (pair) ++i;
        }
        return sum;
    }

private:
    QFontMetricsF metrics_;
    std::unordered_map<char32_t, double> advances_;
};

// The widest of `count` texts, measured exactly only for those whose estimate comes near the
// widest estimate: a project of ten thousand names shapes a handful of them, not all.
double widest(std::size_t count, const std::function<double(std::size_t)>& estimate,
              const std::function<double(std::size_t)>& exact) {
    // For estimates of 300, 250 and 200 the floor is 0.8 * 300 = 240, so the first two are
    // measured and the third ends the loop. The cap of 64 bounds the work when many texts are
    // nearly equal.
    constexpr double near = 0.8;
    constexpr std::size_t mostMeasured = 64;
    std::vector<std::pair<double, std::size_t>> rough;
    rough.reserve(count);
    for (std::size_t i = 0; i < count; ++i) rough.emplace_back(estimate(i), i);
    // Widest first, so the first estimate under the floor proves that the rest are under it too.
    // With no texts the loop never reaches front() and the result is 0.
    std::sort(rough.begin(), rough.end(), std::greater<>());
    double result = 0;
    for (std::size_t k = 0; k < rough.size() && k < mostMeasured; ++k) {
        if (rough[k].first < near * rough.front().first) break;
        result = std::max(result, exact(rough[k].second));
    }
    return result;
}

} // namespace

double widestText(const QStringList& texts, const QFont& font) {
    // Captured by reference, so the advances learnt from one text serve the next.
    Estimate estimate(font);
    const QFontMetricsF metrics(font);
    return widest(
        size_t(texts.size()), [&](std::size_t i) { return estimate(texts[qsizetype(i)]); },
        [&](std::size_t i) { return std::ceil(metrics.horizontalAdvance(texts[qsizetype(i)])); });
}

namespace {

// Each item's details line, estimated.
struct DetailsEstimate {
    Estimate chip{themeFont(10, QFont::Medium)};
    // A fixed text needs no estimate: it is measured exactly once, when the object is made.
    double firstPlay = width("FIRST PLAY", 10, QFont::Bold) + chipGap;
    // Mirrors detailsWidth() part by part; a chip, mark or gap added to one must be added to the
    // other.
    double operator()(const MediaItem& item, const Project& project) {
        double sum = 0;
        for (const QString& c : detailChips(item)) sum += chip(c) + chipGap;
        if (project.firstPlay == PlayTarget::media(item.id)) sum += firstPlay;
        return sum;
    }
};

} // namespace

double width(const QString& text, double size, QFont::Weight weight) {
    return std::ceil(QFontMetricsF(themeFont(size, weight)).horizontalAdvance(text));
}

double detailsWidth(const MediaItem& item, const Project& project) {
    double sum = 0;
    // Each chip is rounded up by itself and brings its own gap, so the sum includes one after the
    // last chip.
    for (const QString& chip : detailChips(item)) sum += width(chip, 10, QFont::Medium) + chipGap;
    if (project.firstPlay == PlayTarget::media(item.id)) sum += width("FIRST PLAY", 10, QFont::Bold) + chipGap;
    return sum;
}

double mediaDetails(const std::optional<Project>& project) {
    // Without media the answer is 0, not the bare furniture.
    if (!project || project->media.empty()) return 0;
    const auto& media = project->media;
    DetailsEstimate estimate;
    const double widestLine = widest(
        media.size(), [&](std::size_t i) { return estimate(media[i], *project); },
        [&](std::size_t i) { return detailsWidth(media[i], *project); });
    return widestLine + rowFurniture;
}

double media(const std::optional<Project>& project) {
    if (!project) return 0;
    QStringList names;
    names.reserve(qsizetype(project->media.size()));
    int position = 0;
    // The number is measured with the name, since "10. " takes more room than "9. ".
    for (const MediaItem& item : project->media) names << QString::number(++position) + ". " + text(item.name);
    if (project->photoshop)
        for (const PhotoshopFile& file : *project->photoshop) names << text(file.name);
    // mediaDetails() already includes the furniture, which is added back below: names of 180 and
    // details of 318 compare as 180 and 200, giving 318. Without media this side is -118 and loses
    // to the names, which are never below 0.
    const double a = std::max(widestText(names, themeFont(12, QFont::DemiBold)), mediaDetails(project) - rowFurniture);
    double result = a + rowFurniture;
    QStringList menuNames;
    for (const DiscMenu& menu : project->menus) menuNames << text(menu.name);
    // Menus are compared with their own furniture included: a 200 px name needs 338 here but 318
    // in a media row.
    return std::max(result, widestText(menuNames, themeFont(12, QFont::DemiBold)) + menuFurniture);
}

double inspector(const std::optional<Project>& project) {
    if (!project) return 0;
    // This is a copy, so the appended project texts never reach the shared static list.
    QStringList texts = fixedTexts();
    for (DiscSize size : project->format.sizes()) texts << text(std::string(size.label()));
    for (const DiscMenu& menu : project->menus) {
        texts << "Menu: " + text(menu.name);
        for (const MenuButton& button : menu.buttons) texts << text(button.name);
    }
    for (const MediaItem& item : project->media) {
        texts << "Play: " + text(item.name);
        // The last chapter stands for all of an item's chapters, as its number has the most
        // digits.
        if (const size_t starts = item.chapterTimes().size(); starts > 1)
            texts << "Chapter " + QString::number(starts) + " of " + text(item.name);
    }
    return widestText(texts, themeFont(13, QFont::Normal)) + inspectorFurniture;
}

} // namespace tamber::ui::ColumnFit
