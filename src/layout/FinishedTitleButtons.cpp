// The last touch on a generated page (a main menu's, a chapter page, an "Audio & Subtitles"
// page): the titles' buttons laid out again so that the page looks finished with the fonts this
// machine draws and the page's own highlight mark.
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"
#include "layout/TemplateRules.h"
#include "render/MenuRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace tamber::MenuLayout {

namespace {

// A button's element with its caption line.
Rect withCaption(const MenuElement& element) {
    const Rect& f = element.frame;
    if (!element.caption) return f;
    return f.united({f.minX(), f.maxY() + element.captionGap, f.absWidth(), element.caption->size * 1.35});
}

// What a button takes on the page once its highlight mark is drawn.
Rect shownArea(const MenuElement& element, HighlightStyle highlight, Size design) {
    return withCaption(element).united(MenuRenderer::highlightRect(element.frame, highlight, design));
}

// The band between the title and the navigation row, and the page's sides, that the titles'
// buttons with their marks keep inside.
struct Room {
    double top, bottom, left, right;
    double height() const { return bottom - top; }
};

Room roomOf(const DiscMenu& page, const std::vector<int>& content, const std::vector<int>& nav, Size design) {
    const double W = design.width, H = design.height;
    // The action-safe area's sides, less a breath so that no mark touches them.
    Room room{0.1 * H, 0.9 * H, 0.05 * W + 0.01 * H, 0.95 * W - 0.01 * H};
    std::unordered_set<int> skip(content.begin(), content.end());
    skip.insert(nav.begin(), nav.end());
    for (size_t i = 0; i < page.elements.size(); ++i) {
        const MenuElement& element = page.elements[i];
        if (skip.contains(int(i)) || element.hidden || !element.kind.isText()) continue;
        // Words in the upper half (the title, a page arrow) close the band from above.
        if (element.frame.midY() < 0.5 * H) room.top = std::max(room.top, element.frame.maxY() + 0.03 * H);
    }
    for (int i : nav) room.bottom = std::min(room.bottom, page.elements[i].frame.minY() - 0.03 * H);
    return room;
}

// How the titles' text buttons stand: their size, the height of a row's frame and the pitch of
// the rows, in one column or two.
struct Rows {
    double size = 0, tall = 0, pitch = 0;
    int columns = 1;
};

// The largest words from `start` down to `smallest` whose rows, `perColumn` to a column, fit the
// band with their marks and air between them; none when even the smallest do not.
std::optional<Rows> fittingFrom(const DiscMenu& page, const std::vector<int>& rows, const Room& room, double perColumn,
                                int columns, double start, double smallest, Size design) {
    const double H = design.height;
    for (double size = start; size >= smallest; --size) {
        double tall = 0;
        for (int i : rows) {
            TextStyle words = *page.elements[i].kind.textStyle();
            words.size = size;
            tall = std::max(tall, std::ceil(textHeight(words, 10000)) + 4);
        }
        const double marked = MenuRenderer::highlightRect({0, 0, 100, tall}, page.highlight, design).absHeight();
        const double pitch = std::max(1.7 * size, marked + std::max(0.25 * size, 0.015 * H));
        if (pitch * perColumn <= room.height()) return Rows{size, tall, pitch, columns};
    }
    return std::nullopt;
}

// The largest words down to `smallest` whose rows, with their marks and air between them, fit
// the band in that many columns; none when even the smallest do not.
std::optional<Rows> fitting(const DiscMenu& page, const std::vector<int>& rows, const Room& room, int columns,
                            double smallest, Size design) {
    const double perColumn = std::ceil(double(rows.size()) / columns);
    return fittingFrom(page, rows, room, perColumn, columns, page.elements[rows.front()].kind.textStyle()->size,
                       smallest, design);
}

// The titles' text buttons in rows: each row tall enough for its words, the rows far enough apart
// that two highlight marks never meet, and the block centred in the band. One column while the
// words can stay a comfortable size; a full page goes into two columns, read down the first.
void restackRows(DiscMenu& page, const std::vector<int>& rows, const Room& room, Size design) {
    const double W = design.width, H = design.height;
    const double start = page.elements[rows.front()].kind.textStyle()->size;
    const double comfortable = std::min(start, std::round(H / 24));
    const double smallest = std::min(start, std::max(std::round(H / 45), 1.0));
    std::optional<Rows> laid = fitting(page, rows, room, 1, comfortable, design);
    if (!laid && rows.size() > 1) laid = fitting(page, rows, room, 2, smallest, design);
    if (!laid) laid = fitting(page, rows, room, 1, smallest, design);
    if (!laid) return;

    const int perColumn = int(std::ceil(double(rows.size()) / laid->columns));
    const double columnWidth = laid->columns == 1 ? room.right - room.left : 0.4 * W - 0.01 * H;
    const double top = room.top + (room.height() - laid->pitch * perColumn) / 2;
    auto& elements = page.elements.mut();
    for (size_t j = 0; j < rows.size(); ++j) {
        MenuElement& element = elements[rows[j]];
        TextStyle& words = *element.kind.textStyle();
        words.size = laid->size;
        const double w = std::min(laid->size + (0.4 * laid->size + std::ceil(textWidth(words))), columnWidth);
        const int column = int(j) / perColumn, row = int(j) % perColumn;
        const double midX = laid->columns == 1 ? element.frame.midX() : (column == 0 ? 0.3 * W : 0.7 * W);
        const double centre = top + laid->pitch * row + laid->pitch / 2;
        element.frame = {midX - w / 2, centre - laid->tall / 2, w, laid->tall};
    }
}

// The text buttons by column (buttons whose middles stand within a twentieth of the width of
// each other), in the order the page lists them.
std::vector<std::vector<int>> columnsOf(const DiscMenu& page, const std::vector<int>& rows, Size design) {
    std::vector<std::vector<int>> columns;
    for (int i : rows) {
        const double x = page.elements[i].frame.midX();
        auto same = std::find_if(columns.begin(), columns.end(), [&](const std::vector<int>& column) {
            return std::abs(page.elements[column.front()].frame.midX() - x) < 0.05 * design.width;
        });
        if (same == columns.end()) columns.push_back({i});
        else same->push_back(i);
    }
    return columns;
}

// Whether every column has a heading of its own: words that are no button and not the page's
// title, standing over that column and no other.
bool hasHeadings(const DiscMenu& page, const std::vector<std::vector<int>>& columns) {
    std::unordered_set<UUID> members;
    for (const MenuButton& button : page.buttons) members.insert(button.elementIDs.begin(), button.elementIDs.end());
    const auto over = [&](const MenuElement& words, const std::vector<int>& column) {
        const double x = page.elements[column.front()].frame.midX();
        return words.frame.minX() <= x && x <= words.frame.maxX();
    };
    return std::all_of(columns.begin(), columns.end(), [&](const std::vector<int>& column) {
        return std::any_of(page.elements.begin(), page.elements.end(), [&](const MenuElement& words) {
            if (members.contains(words.id) || !words.kind.isText() || words.name == "Title" || !over(words, column))
                return false;
            return std::none_of(columns.begin(), columns.end(),
                                [&](const std::vector<int>& other) { return &other != &column && over(words, other); });
        });
    });
}

// Text buttons that stand in columns under their headings (a list page's sound and subtitle
// choices) keep their columns: each row gets a frame that holds its words at a readable size,
// the rows of every column stand at one pitch far enough apart that marks never meet, and the
// columns start level, centred in the band.
void restackColumns(DiscMenu& page, const std::vector<std::vector<int>>& columns, const std::vector<int>& rows,
                    const Room& room, Size design) {
    const double H = design.height;
    size_t tallest = 0;
    for (const auto& column : columns) tallest = std::max(tallest, column.size());
    const double comfortable = std::round(H / 24), smallest = std::max(std::round(H / 45), 1.0);
    const double start = std::max(page.elements[rows.front()].kind.textStyle()->size, comfortable);
    std::optional<Rows> laid = fittingFrom(page, rows, room, double(tallest), int(columns.size()), start, smallest, design);
    if (!laid) return;
    const double columnWidth = (room.right - room.left) / double(columns.size()) - 0.02 * H;
    const double top = room.top + (room.height() - laid->pitch * double(tallest)) / 2;
    auto& elements = page.elements.mut();
    for (const auto& column : columns) {
        for (size_t row = 0; row < column.size(); ++row) {
            MenuElement& element = elements[column[row]];
            TextStyle& words = *element.kind.textStyle();
            words.size = laid->size;
            const double w = std::min(laid->size + (0.4 * laid->size + std::ceil(textWidth(words))), columnWidth);
            const double centre = top + laid->pitch * double(row) + laid->pitch / 2;
            element.frame = {element.frame.midX() - w / 2, centre - laid->tall / 2, w, laid->tall};
        }
    }
}

// Shrinks the block of buttons about its middle, and moves it, until every button with its mark
// lies inside the room (marks do not scale with the buttons, so this goes in a few rounds); then
// centres it in the band.
void fitBlock(DiscMenu& page, const std::vector<int>& content, const Room& room, Size design) {
    auto& elements = page.elements.mut();
    for (int round = 0; round < 12; ++round) {
        Rect block = Rect::null();
        for (int i : content) block = block.united(shownArea(elements[i], page.highlight, design));
        const bool fits = block.minY() >= room.top - 0.5 && block.maxY() <= room.bottom + 0.5 &&
                          block.minX() >= room.left - 0.5 && block.maxX() <= room.right + 0.5;
        if (block.isNull()) return;
        if (fits) {
            // Evenly spaced: as far under the title as above the navigation row.
            const double shift = (room.top + room.bottom) / 2 - block.midY();
            for (int i : content) elements[i].frame.y += shift;
            return;
        }
        const double c = std::min({1.0, room.height() / block.absHeight(), (room.right - room.left) / block.absWidth()});
        // The block's middle, moved just far enough to come inside the room.
        const double half = block.absHeight() * c / 2, halfWide = block.absWidth() * c / 2;
        const double midY = std::clamp(block.midY(), room.top + half, room.bottom - half);
        const double midX = std::clamp(block.midX(), room.left + halfWide, room.right - halfWide);
        for (int i : content) {
            MenuElement& element = elements[i];
            const Rect f = element.frame;
            element.frame = {midX + c * (f.minX() - block.midX()), midY + c * (f.minY() - block.midY()),
                             c * f.absWidth(), c * f.absHeight()};
            if (c < 1) {
                if (TextStyle* words = element.kind.textStyle()) words->size = std::max(std::round(c * words->size), 1.0);
                if (element.caption) element.caption->size = std::max(std::round(c * element.caption->size), 1.0);
            }
        }
    }
}

// Page arrows stand beside the title; one whose mark would reach past a side or the top of the
// action-safe area moves in just far enough.
void keepArrowsInside(DiscMenu& page, Size design) {
    const double W = design.width, H = design.height;
    const double left = 0.05 * W + 0.01 * H, right = 0.95 * W - 0.01 * H, top = 0.06 * H;
    for (MenuElement& element : page.elements.mut()) {
        if (!MenuTemplates::isArrow(element)) continue;
        const Rect shown = shownArea(element, page.highlight, design);
        if (shown.minX() < left) element.frame.x += left - shown.minX();
        else if (shown.maxX() > right) element.frame.x -= shown.maxX() - right;
        if (shown.minY() < top) element.frame.y += top - shown.minY();
    }
}

// The titles' buttons of a page (not its navigation row nor its page arrows), and those of them
// that are words.
struct Content {
    std::vector<int> nav, all, rows;
};

Content contentOf(const DiscMenu& page, Size design) {
    Content found;
    found.nav = navElements(page, design);
    std::unordered_set<int> navSet(found.nav.begin(), found.nav.end());
    std::unordered_set<UUID> members;
    for (const MenuButton& button : page.buttons) members.insert(button.elementIDs.begin(), button.elementIDs.end());
    for (size_t i = 0; i < page.elements.size(); ++i) {
        const MenuElement& element = page.elements[i];
        if (!members.contains(element.id) || navSet.contains(int(i)) || MenuTemplates::isArrow(element)) continue;
        found.all.push_back(int(i));
        if (element.kind.isText()) found.rows.push_back(int(i));
    }
    return found;
}

} // namespace

bool columnsReadable(const DiscMenu& page, Size design) {
    const Content content = contentOf(page, design);
    if (content.all.empty() || content.rows.size() != content.all.size()) return true;
    const std::vector<std::vector<int>> columns = columnsOf(page, content.rows, design);
    if (!hasHeadings(page, columns)) return true;
    const Room room = roomOf(page, content.all, content.nav, design);
    size_t tallest = 0;
    for (const auto& column : columns) tallest = std::max(tallest, column.size());
    const double smallest = std::max(std::round(design.height / 45), 1.0);
    return room.height() > 0 &&
           fittingFrom(page, content.rows, room, double(tallest), int(columns.size()), smallest, smallest, design);
}

void finishTitleButtons(DiscMenu& page, Size design) {
    keepArrowsInside(page, design);
    const Content found = contentOf(page, design);
    const std::vector<int>& content = found.all;
    const std::vector<int>& rows = found.rows;
    if (content.empty()) return;
    const Room room = roomOf(page, content, found.nav, design);
    if (room.height() <= 0) return;
    // Text buttons in one column stand in rows again, and text buttons in columns under their
    // headings (a list page's) keep their columns; picture buttons keep their grid.
    if (rows.size() == content.size()) {
        const std::vector<std::vector<int>> columns = columnsOf(page, rows, design);
        if (hasHeadings(page, columns)) restackColumns(page, columns, rows, room, design);
        else if (columns.size() == 1) restackRows(page, rows, room, design);
    }
    fitBlock(page, content, room, design);
}

} // namespace tamber::MenuLayout
