// Main-menu pages: the project's titles as text or picture buttons, eight or six a page, with
// "Play All" and the links between pages in the navigation row.
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"

#include <algorithm>
#include <cmath>

namespace tamber::MenuLayout {

namespace {

// Spreads the project's titles over as many pages as they need and links the pages. build adds the
// heading, measures the band left above the navigation row, and has one of the two add functions
// fill it with each page's slice of the media. A second pass adds the navigation buttons. A button
// refers to its element by id, so the two are made as a pair.
constexpr int textPerPage = 8;
constexpr int picturesPerPage = 6;

// Gives 1, 2, 3, 2, 3, 3 columns for one to six pictures: four stand two by two rather than three
// and one.
int columns(int k) { return k < 3 ? k : (k == 4 ? 2 : 3); }
int rows(int k) { return columns(k) == 0 ? 0 : (k + columns(k) - 1) / columns(k); }

void addTextButtons(DiscMenu& page, const std::vector<MediaItem>& items, const Rect& area, Size design) {
    double s = buttonSize(design);
    double n = double(items.size());
    // Rows want 1.7 text sizes but close up to fit: with s = 40, eight rows in a height of 400 get
    // 50 each instead of 68. The text size itself stays.
    double pitch = std::min(1.7 * s, area.height / n);
    double top = area.y + (area.height - pitch * n) / 2;
    for (size_t j = 0; j < items.size(); ++j) {
        TextStyle style = whiteStyle(items[j].name, s);
        double w = std::min(s + (0.4 * s + std::ceil(textWidth(style))), area.width);
        Rect frame{area.midX() - w / 2, top + pitch * double(j) + 0.14 * pitch, w, 0.72 * pitch};
        MenuElement element = newElement(items[j].name, ElementKind::text(style), frame);
        page.buttons.push_back(newButton(items[j].name, element.id, PlayTarget::media(items[j].id)));
        page.elements.push_back(std::move(element));
    }
}

void addPictureButtons(DiscMenu& page, const std::vector<MediaItem>& items, const Rect& area, Size design) {
    std::vector<Rect> cells = previewGrid(int(items.size()), area, 0, design);
    for (size_t j = 0; j < items.size(); ++j) {
        const MediaItem& item = items[j];
        // The preview shows a point of the source file: a third into what plays, at most 10 s in,
        // counted from where the kept part starts.
        double time = item.trimIn() + std::min(item.duration() / 3, 10.0);
        MenuElement element = newElement(item.name, ElementKind::preview(item.id, time, false), cells[j]);
        page.buttons.push_back(newButton(item.name, element.id, PlayTarget::media(item.id)));
        page.elements.push_back(std::move(element));
    }
}

} // namespace

std::vector<DiscMenu> build(const DiscMenu& menu, const Project& project, ButtonStyleChoice style,
                            const std::optional<std::string>& title) {
    Size design = project.designSize();
    double H = design.height;
    Rect box = layoutBox(design);
    DiscMenu first = menu;
    double y0 = box.y;

    if (title && !title->empty()) {
        TextStyle words = whiteStyle(*title, titleSize(design));
        double t = std::ceil(textHeight(words, box.width));
        first.elements.push_back(newElement("Title", ElementKind::text(words), {box.x, y0, box.width, t + 4}));
        y0 += 0.03 * H + t + 4;
    }
    if (style == ButtonStyleChoice::none || project.media.empty()) return {first};

    // For a video background missing from the cache this grabs a frame, so such a call belongs on
    // a worker.
    double centre = navCentre(first.background, design);
    double hn = textHeight(whiteStyle("", navSize(design)), box.width);
    // The buttons end 3% of the height above the row's top edge: centre 928.8, hn 40 and H 1080
    // give 928.8 - 22 - 32.4 = 874.4.
    double yb = centre - (std::ceil(hn) + 4) / 2 - 0.03 * H;

    const std::vector<MediaItem>& media = project.media;
    int perPage = style == ButtonStyleChoice::text ? textPerPage : picturesPerPage;
    int pageCount = int((media.size() + perPage - 1) / perPage);
    std::vector<DiscMenu> pages;
    for (int k = 0; k < pageCount; ++k) {
        DiscMenu page = k == 0 ? first : furtherPage(first, k + 1);
        double top = k == 0 ? y0 : box.y;
        // A title tall enough to reach the navigation row leaves no room; the buttons then keep
        // a tenth of the height rather than collapse to nothing or turn upside down.
        Rect area{box.x, top, box.width, std::max(yb - top, 0.1 * H)};
        auto from = media.begin() + k * perPage;
        // The last page may be short: 13 titles as pictures make (13 + 5) / 6 = 3 pages, the third
        // running from 12 to 13.
        auto to = media.begin() + std::min<size_t>(media.size(), size_t(k + 1) * perPage);
        std::vector<MediaItem> items(from, to);
        if (style == ButtonStyleChoice::text)
            addTextButtons(page, items, area, design);
        else
            addPictureButtons(page, items, area, design);
        pages.push_back(std::move(page));
    }

    // A separate pass, because Next needs the id of a page that comes later. The links do not wrap
    // around, and a single title gets no Play All.
    for (int k = 0; k < pageCount; ++k) {
        DiscMenu& page = pages[k];
        if (k == 0 && media.size() > 1) addNavButton(page, "Play All", PlayTarget::playAll(), design);
        if (k > 0) addNavButton(page, "◀ Previous", PlayTarget::menu(pages[k - 1].id), design);
        if (k + 1 < pageCount) addNavButton(page, "Next ▶", PlayTarget::menu(pages[k + 1].id), design);
    }
    return pages;
}

std::vector<Rect> previewGrid(int count, const Rect& area, double captionHeight, Size design,
                              std::optional<int> like) {
    if (count <= 0) return {};
    int n = count;
    double x0 = area.x, y0 = area.y, aw = area.width, ah = area.height, cap = captionHeight;
    int a = (!like || n >= *like) ? n : *like;
    double g = 0.045 * design.width;
    double v = like ? 0.03 * design.height : g;

    double cellH = (ah - v * (rows(a) - 1)) / rows(a);
    double w = (aw - g * (columns(a) - 1)) / columns(a);
    double A = w * 9 / 16;
    // When the picture is too tall for its row, the height decides and the width follows at 16:9:
    // a row of 206.8 without a caption turns 509 by 286 into about 368 by 207.
    if (cellH < cap + A) {
        A = cellH - cap;
        w = A * 16 / 9;
    }
    // The column a picture is centred in, never narrower than the picture itself, so neighbours
    // cannot overlap when the reference count has fewer columns, as with 3 pictures sized as 4.
    double B = std::max((aw - g * (columns(n) - 1)) / columns(n), w);
    double D = like ? std::max(cellH, cap + A) : cellH;

    std::vector<Rect> cells;
    int cols = columns(n);
    for (int i = 0; i < n; ++i) {
        int q = i / cols;
        // A short last row is centred on its own: five pictures leave m = min(5 - 3, 3) = 2.
        int m = std::min(n - cols * q, cols);
        double x = x0 + (aw - (B * m + g * (m - 1))) / 2 + (g + B) * (i % cols) + (B - w) / 2;
        // The rows in use are centred as a block, then the picture and the caption space under it
        // are centred within the row.
        double y = y0 + (ah - D * rows(n) - v * (rows(n) - 1)) / 2 + (v + D) * q + (D - A - cap) / 2;
        cells.push_back({x, y, w, A});
    }
    return cells;
}

} // namespace tamber::MenuLayout
