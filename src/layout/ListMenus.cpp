// Menus that are columns of labelled buttons (the sound and subtitle choices), the arrows that
// link pages, and the fitting of buttons between a menu's title and its navigation row.
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"
#include "layout/MenuTemplates.h"
#include "layout/TemplateRules.h"
#include "model/MenuLook.h"

#include "render/MenuRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tamber::MenuTemplates {

namespace {

// The most rows a column holds before listMenuPages goes to further pages; readableListPages
// starts from it and counts down.
constexpr int rowsPerColumn = 10;
// Bounds the shrinking in fitBetweenTitleAndNav: twelve rounds at 0.95 bring a button down to
// about 54 % of its size.
constexpr int shrinkRounds = 12;

TextStyle listStyle(std::string text, double size, RGBA colour) {
    TextStyle style = MenuLayout::whiteStyle(std::move(text), size);
    style.color = colour;
    return style;
}

std::string upperCase(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

// Two missing titles count as the same, so neighbouring untitled columns run together when a list
// is split over pages.
bool sameTitle(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

// An element with the line of its caption under it.
Rect area(const MenuElement& element) {
    Rect frame = element.frame;
    if (!element.caption) return frame;
    Rect line{frame.minX(), frame.maxY() + element.captionGap, frame.width, element.caption->size * 1.35};
    return frame.united(line);
}

// Strict comparisons: rectangles that merely share an edge do not intersect.
bool intersects(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

Rect grown(const Rect& r, double by) { return {r.minX() - by, r.minY() - by, r.absWidth() + 2 * by, r.absHeight() + 2 * by}; }

} // namespace

// A 45th of the width, so 43 on a design 1920 wide, and never under 12.
double sideGap(Size design) { return std::max(std::round(design.width / 45), 12.0); }

// The air needed between two rows so that their highlight marks stay apart. The mark's share is
// found by measuring how much taller it makes a sample frame of 0.05 H; a mark that reaches
// further out therefore spreads the rows.
double rowGap(HighlightStyle highlight, Size design) {
    double H = design.height;
    double allowance = MenuRenderer::highlightRect({100, 100, 100, 0.05 * H}, highlight, design).absHeight() - 0.05 * H;
    return sideGap(design) + allowance + 2;
}

DiscMenu newMenu(std::string name) {
    DiscMenu menu;
    menu.id = UUID::random();
    menu.name = std::move(name);
    menu.timeout = 0;
    menu.timeoutTarget = PlayTarget::playAll();
    menu.loopLength = 15;
    return menu;
}

namespace {

// The list's pages with at most `most` rows in a column.
std::vector<DiscMenu> listPages(const Project& project, const std::string& title, const DiscMenu& styleSource,
                                const std::vector<Column>& columns, const UUID& back, int most) {
    Size design = project.designSize();
    int limit = project.maxButtons();
    size_t total = 0;
    bool tall = false;
    for (const Column& column : columns) {
        total += column.rows.size();
        tall = tall || column.rows.size() > size_t(most);
    }
    // The one added to the rows is the Back button. A list that fits stays a single page without
    // arrows or a number in its name.
    if (int(total) + 1 <= limit && !tall) return {listMenu(project, title, styleSource, columns, back)};

    // Three buttons are kept back on each split page, for Back and the two arrows: a limit of 36
    // leaves 33 rows. At least one row must fit, or the split would not advance.
    int capacity = std::max(limit - 3, 1);
    std::vector<std::vector<Column>> pages(1);
    int onPage = 0;
    // Rows are dealt out in order. With `most` at 10, columns A of 12 rows and B of 5 give a first
    // page with ten rows of A, then a second with the last two of A beside all of B. A column
    // without rows gets no place on split pages, as columns are opened by their rows.
    for (const Column& column : columns) {
        for (const Column::Row& row : column.rows) {
            std::vector<Column>& page = pages.back();
            // Compares with the last column on the page only, by title, so the same title further
            // back does not take the row.
            bool continues = !page.empty() && sameTitle(page.back().title, column.title);
            bool full = onPage == capacity || (continues && page.back().rows.size() >= size_t(most));
            if (full) {
                pages.emplace_back();
                onPage = 0;
                continues = false;
            }
            // Goes through pages.back() again, because emplace_back may have moved the pages and
            // left `page` dangling. A column cut by a page break opens anew under the same title.
            if (continues)
                pages.back().back().rows.push_back(row);
            else
                pages.back().push_back(Column{column.title, {row}});
            ++onPage;
        }
    }

    std::vector<DiscMenu> menus;
    for (size_t j = 0; j < pages.size(); ++j) {
        DiscMenu menu = listMenu(project, title, styleSource, pages[j], back);
        if (pages.size() >= 2) menu.name = title + " " + std::to_string(j + 1);
        menus.push_back(std::move(menu));
    }
    // The arrows need the ids of both neighbours, so they are added once all pages exist. The
    // pages form a ring: of three, the first leads back to the third. Adding n before subtracting
    // one keeps the unsigned index from wrapping below zero at j = 0.
    if (menus.size() >= 2) {
        size_t n = menus.size();
        for (size_t j = 0; j < n; ++j) {
            addPageArrows(menus[j], menus[(j + n - 1) % n].id, menus[(j + 1) % n].id, design);
            // Must follow the arrows, since their lower edge takes part in where the buttons may
            // begin.
            fitBetweenTitleAndNav(menus[j], design);
        }
    }
    return menus;
}

} // namespace

std::vector<DiscMenu> listMenuPages(const Project& project, const std::string& title, const DiscMenu& styleSource,
                                    const std::vector<Column>& columns, const UUID& back) {
    return listPages(project, title, styleSource, columns, back, rowsPerColumn);
}

std::vector<DiscMenu> readableListPages(const Project& project, const std::string& title, const DiscMenu& styleSource,
                                        const std::vector<Column>& columns, const UUID& back,
                                        const std::function<void(DiscMenu&)>& dress) {
    // The list's own layout gives long columns words of a unit or two; they go on more pages.
    const Size design = project.designSize();
    // Each try builds its pages from nothing, with new ids, and drops those of the try before. So
    // `dress` also runs on pages that are thrown away and should change nothing but the page it is
    // given. The look is applied before the test because it can alter what columnsReadable
    // measures. At one row to a column the pages are returned whatever the test says, which ends
    // the loop.
    for (int most = rowsPerColumn;; --most) {
        std::vector<DiscMenu> pages = listPages(project, title, styleSource, columns, back, most);
        for (DiscMenu& page : pages) dress(page);
        if (most == 1 || std::all_of(pages.begin(), pages.end(),
                                     [&](const DiscMenu& page) { return MenuLayout::columnsReadable(page, design); }))
            return pages;
    }
}

// Lays out one page from top to bottom: title, columns side by side, Back. It does not count
// buttons against the project's limit; listPages does that before calling it.
DiscMenu listMenu(const Project& project, const std::string& title, const DiscMenu& styleSource,
                  const std::vector<Column>& columns, const UUID& back) {
    Size design = project.designSize();
    double H = design.height;
    Rect box = MenuLayout::layoutBox(design);
    const RGBA white{1, 1, 1, 1};

    DiscMenu menu = newMenu(title);
    menu.background = styleSource.background;
    menu.highlight = styleSource.highlight;
    menu.highlightColor = styleSource.highlightColor;
    menu.activateColor = styleSource.activateColor;

    TextStyle titleStyle = listStyle(title, std::round(H / 11), white);
    // The title wraps at the box width, so a long one grows taller and pushes the columns down.
    double titleHeight = std::ceil(MenuLayout::textHeight(titleStyle, box.width)) + 4;
    menu.elements.push_back(
        MenuLayout::newElement("Title", ElementKind::text(titleStyle), {box.x, box.y, box.width, titleHeight}));

    if (!columns.empty()) {
        double top = box.y + titleHeight + 0.05 * H;
        double cw = box.width / double(columns.size());
        double gap = rowGap(menu.highlight, design);
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column& column = columns[i];
            double x0 = box.x + double(i) * cw;
            // Worked out per column: a heading lowers the rows of its own column and leaves an
            // untitled neighbour's where they are.
            double y = top;
            if (column.title) {
                TextStyle heading = listStyle(upperCase(*column.title), std::round(H / 24), {1, 1, 1, 0.7});
                double h = std::ceil(MenuLayout::textHeight(heading, cw)) + 4;
                menu.elements.push_back(MenuLayout::newElement(*column.title, ElementKind::text(heading), {x0, top, cw, h}));
                y = top + 0.02 * H + h;
            }
            // An empty column would divide by zero, hence at least one row in the next line.
            double k = double(column.rows.size());
            // The largest words whose rows, each 1.35 times the words plus the gap, end by 0.78 H,
            // capped at a 19th of the height. With H 1080, y 342.4 and gap 50, five rows share 500
            // units: 100 each, less the gap, gives words of 37. Ten rows would come to 0.
            double s = std::min(std::round(((0.78 * H - y) / std::max(k, 1.0) - gap) / 1.35), std::round(H / 19));
            // Many rows under a tall title leave no room at all; the words still get a size a
            // renderer can draw rather than none or a negative one.
            s = std::max(s, 1.0);
            double rh = std::round(1.35 * s);
            double step = gap + rh;
            for (size_t r = 0; r < column.rows.size(); ++r) {
                const Column::Row& row = column.rows[r];
                TextStyle style = listStyle(row.label, s, white);
                // The words' width plus 1.4 times their size as padding, held to 92 % of the
                // column so that neighbouring columns stay apart. Words of size 37 and width 200
                // get 251.8.
                double bw = std::min(s + (0.4 * s + std::ceil(MenuLayout::textWidth(style))), 0.92 * cw);
                MenuElement element = MenuLayout::newElement(row.label, ElementKind::text(style),
                                                             {x0 + (cw - bw) / 2, y + double(r) * step, bw, rh});
                // The button has to take the element's id before the next line moves the element
                // away.
                menu.buttons.push_back(MenuLayout::newButton(row.label, element.id, row.target));
                menu.elements.push_back(std::move(element));
            }
        }
    }
    MenuLayout::addNavButton(menu, "◀ Back", PlayTarget::menu(back), design);
    return menu;
}

// Puts an arrow at each end of the title's line and narrows the title to make room. Look and line
// come from the first element named "Title"; without one, plain white words and a line at the top
// of the layout box stand in. Each call adds two more buttons, so a page should get it once.
void addPageArrows(DiscMenu& menu, const UUID& previous, const UUID& next, Size design) {
    double H = design.height;
    Rect box = MenuLayout::layoutBox(design);
    TextStyle start;
    start.string = "";
    start.font = "Helvetica Neue";
    start.color = {1, 1, 1, 1};
    start.shadow = true;
    start.outlined = false;
    start.outlineColor = {0, 0, 0, 1};
    Rect titleFrame{box.x, box.y, box.width, std::round(H / 11 * 1.35)};
    MenuElement* title = nullptr;
    for (MenuElement& element : menu.elements.mut()) {
        if (element.name != "Title") continue;
        title = &element;
        if (const TextStyle* style = element.kind.textStyle()) start = *style;
        titleFrame = element.frame;
        break;
    }

    // The arrow's size, held down so that 1.3 times it still fits a low title. At H 1080 with a
    // title 133 high it is the smaller of 92 and 102, so 92, and the arrow's frame is 120 wide.
    double a = std::min(std::round(0.085 * H), std::round(titleFrame.absHeight() / 1.3));
    double aw = std::round(1.3 * a);
    // `title` points into the element list, so it must be used before `add` appends to that list
    // and may move it. Both sides lose the same width, which keeps the title centred: a box of
    // 1536 less twice 163 leaves 1210. Its words keep their size.
    if (title) {
        double p = sideGap(design) + aw;
        title->frame = {box.x + p, title->frame.minY(), box.width - 2 * p, title->frame.height};
    }
    TextStyle arrow = start;
    arrow.size = std::max(a, 1.0);
    arrow.align = TextAlign::center;
    arrow.bold = false;

    auto add = [&](const char* name, const char* text, double x, const UUID& to) {
        TextStyle style = arrow;
        style.string = text;
        MenuElement element =
            MenuLayout::newElement(name, ElementKind::text(style), {x, titleFrame.minY(), aw, titleFrame.absHeight()});
        menu.buttons.push_back(MenuLayout::newButton(name, element.id, PlayTarget::menu(to)));
        menu.elements.push_back(std::move(element));
    };
    add("Previous Page", "◀", box.minX(), previous);
    add("Next Page", "▶", box.maxX() - aw, next);
}

// Works in two steps: first the buttons as one block are moved, and shrunk if need be, into the
// band between title and navigation row; then they shrink one by one while marks crowd each other.
// Title, headings, arrows and navigation row stay put. A page without a navigation row is left
// alone, as the band has no lower edge.
void fitBetweenTitleAndNav(DiscMenu& menu, Size design) {
    double W = design.width, H = design.height;
    std::vector<int> nav = MenuLayout::navElements(menu, design);
    if (nav.empty()) return;
    double navTop = menu.elements[nav.front()].frame.minY();
    for (int i : nav) navTop = std::min(navTop, menu.elements[i].frame.minY());
    std::unordered_set<int> navSet(nav.begin(), nav.end());
    std::unordered_set<UUID> members = buttonMembers(menu);

    std::optional<double> titleBottom, arrowBottom;
    std::vector<int> content;
    // Words outside buttons include the column headings, so the band begins under the lowest of
    // these, not just under the title.
    for (size_t i = 0; i < menu.elements.size(); ++i) {
        const MenuElement& element = menu.elements[i];
        bool member = members.contains(element.id);
        if (element.kind.isText() && !member) titleBottom = std::max(titleBottom.value_or(element.frame.maxY()), element.frame.maxY());
        if (isArrow(element)) arrowBottom = std::max(arrowBottom.value_or(element.frame.maxY()), element.frame.maxY());
        if (member && !navSet.contains(int(i)) && !isArrow(element)) content.push_back(int(i));
    }
    if (content.empty()) return;

    auto& elements = menu.elements.mut();
    Rect block = Rect::null();
    for (int i : content) block = block.united(area(elements[i]));

    double gap = rowGap(menu.highlight, design);
    double U = navTop - gap;
    // Half a gap is enough under plain words, which carry no mark; under an arrow, itself a
    // button, it takes the whole gap. With a gap of 50, words ending at 300 and arrows at 241 give
    // 325.
    double T = std::max(titleBottom.value_or(0.1 * H) + gap / 2, arrowBottom ? *arrowBottom + gap : 0.0);
    // A block already inside the band keeps its place, and one with no band at all is left as it
    // is.
    if (T < U && (block.maxY() > U || block.minY() < T)) {
        double c = std::min((U - T) / block.absHeight(), 1.0);
        // Moves the block no further than needed. In a band from 325 to 900, a block 500 high
        // starting at 450 keeps its size and goes up to 400; one 600 high shrinks to 575 and
        // starts at 325.
        double newTop = std::max(T, std::min(U - block.absHeight() * c, block.minY()));
        for (int i : content) {
            MenuElement& element = elements[i];
            Rect f = element.frame;
            // Scaled sideways about the page's middle and downwards from the block's top, so the
            // spaces between buttons shrink in step with the buttons.
            element.frame = {W / 2 + c * (f.minX() - W / 2), newTop + c * (f.minY() - block.minY()), c * f.absWidth(),
                             c * f.absHeight()};
            if (c < 1) {
                if (TextStyle* style = element.kind.textStyle()) style->size = std::max(std::round(c * style->size), 1.0);
                if (element.caption) element.caption->size = std::max(std::round(c * element.caption->size), 1.0);
            }
        }
    }

    std::unordered_set<UUID> contentIDs;
    for (int i : content) contentIDs.insert(elements[i].id);
    // Both marks of a pair grow by this much, so they meet once the space between them is under
    // the side gap less one: for a gap of 43 each grows by 21 and 42 is the least space. The half
    // unit forgives rounding.
    double by = sideGap(design) / 2 - 0.5;
    // The marks are measured afresh each round, because they need not shrink in proportion to the
    // frames. After the last round the page stays as it is, even if still crowded.
    for (int round = 0; round < shrinkRounds; ++round) {
        struct Candidate {
            Rect test;
            bool holdsContent;
        };
        std::vector<Candidate> candidates;
        for (const MenuButton& button : menu.buttons) {
            Rect frame = menu.buttonFrame(button);
            if (frame.isNull()) continue;
            bool holds = std::any_of(button.elementIDs.begin(), button.elementIDs.end(),
                                     [&](const UUID& id) { return contentIDs.contains(id); });
            candidates.push_back({grown(MenuRenderer::highlightRect(frame, menu.highlight, design), by), holds});
        }
        bool crowded = false;
        // Pairs without a title's button, such as an arrow and Back, are passed over: shrinking
        // the content could not part them.
        for (size_t a = 0; a < candidates.size() && !crowded; ++a)
            for (size_t b = a + 1; b < candidates.size() && !crowded; ++b)
                crowded = (candidates[a].holdsContent || candidates[b].holdsContent) &&
                          intersects(candidates[a].test, candidates[b].test);
        if (!crowded) return;
        // All content buttons shrink together, even those that crowd nothing, so they stay alike
        // in scale. Each keeps its own middle, which is what opens space between them.
        for (int i : content) {
            MenuElement& element = menu.elements.mut()[i];
            Rect before = area(element);
            if (TextStyle* style = element.kind.textStyle()) style->size = std::max(std::round(0.95 * style->size), 1.0);
            if (element.caption) element.caption->size = std::max(std::round(0.95 * element.caption->size), 1.0);
            Rect f = element.frame;
            double w = 0.95 * f.absWidth(), h = 0.95 * f.absHeight();
            element.frame = {f.midX() - w / 2, f.minY(), w, h};
            Rect after = area(element);
            // Brings the middle of button and caption together back to where it was; the caption's
            // gap does not scale, so the frame's middle alone would not do. Without a caption, a
            // frame 100 high at y 100 becomes 95 high and moves down 2.5.
            element.frame.y += before.midY() - after.midY();
        }
    }
}

} // namespace tamber::MenuTemplates
