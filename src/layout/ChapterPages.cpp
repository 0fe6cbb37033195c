// Chapter pages of one title in the look of the menu they come from: its text styles, highlight,
// music and a backdrop found by name in the project or taken from the menu itself.
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"
#include "model/MenuLook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

namespace tamber::MenuLayout {

namespace {

constexpr int chaptersPerPage = 9;

std::string lowered(std::string text) {
    // tolower is undefined for negative values, which the bytes of non-ASCII letters can be as
    // plain char.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Needs "chapter" together with "menu", "background" or "backdrop", in any case and order:
// "Chapter Menu 2" matches, "Chapter 2" does not.
bool namesBackdrop(const std::string& name) {
    std::string low = lowered(name);
    bool chapter = low.find("chapter") != std::string::npos;
    return chapter && (low.find("menu") != std::string::npos || low.find("background") != std::string::npos ||
                       low.find("backdrop") != std::string::npos);
}

const MenuElement* firstElement(const DiscMenu& menu, const UUID& id) {
    for (const MenuElement& element : menu.elements)
        if (element.id == id) return &element;
    return nullptr;
}

// The names of the chapter starts: exactly the marks the title's chapter times keep, so a mark
// dropped there (too near an end or the mark before) takes no name with it.
std::vector<std::string> chapterNames(const MediaItem& title, size_t count) {
    // Stays empty for anything but a video, so those titles get plain numbered names.
    std::vector<Chapter> marks;
    if (title.kind == MediaKind::video) {
        marks = title.chapters;
        // The spacing test below compares each mark with the last one kept, so the marks must be
        // in time order. Being stable, the sort lets the first of two marks at the same time win.
        std::stable_sort(marks.begin(), marks.end(), [](const Chapter& a, const Chapter& b) { return a.time < b.time; });
    }
    double start = title.trimIn(), length = title.duration();
    std::vector<const Chapter*> kept;
    double last = 0;
    for (const Chapter& mark : marks) {
        double t = mark.time - start;
        // With a trim-in of 10 and a length of 60, marks at 10.3, 15, 15.2 and 69.8 become 0.3, 5,
        // 5.2 and 59.8, and only the one at 5 stays. These limits have to agree with those behind
        // chapterTimes, or names move to the wrong chapters.
        if (std::isnan(t) || !(t > 0.5 && t < length - 0.5 && t - last >= 0.5)) continue;
        kept.push_back(&mark);
        last = t;
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        // Entry 0 is the start of the title and belongs to no mark, which is why entry i takes its
        // name from mark i - 1. A mark with an empty name falls back to its number.
        if (i == 0) {
            names.push_back("Chapter 1");
        } else if (i <= kept.size() && !kept[i - 1]->name.empty()) {
            names.push_back(kept[i - 1]->name);
        } else {
            names.push_back("Chapter " + std::to_string(i + 1));
        }
    }
    return names;
}

double playingLength(const MediaItem& title) {
    if (title.kind == MediaKind::slideshow) return title.slideshow ? title.slideshow->duration() : 0;
    return title.trimOut() - title.trimIn();
}

} // namespace

// Takes over everything from the given style but its text, size and alignment; without a style the
// text is plain white.
TextStyle styled(const std::optional<TextStyle>& style, const std::string& text, double size) {
    if (!style) return whiteStyle(text, size);
    TextStyle result = *style;
    result.string = text;
    result.size = size;
    result.align = TextAlign::center;
    return result;
}

// Reads the menu's look in separate passes for the page title, the navigation row and the button
// captions. A part that finds no match stays unset, and chapterMenus then uses its own default.
Styles styles(const DiscMenu& menu) {
    Styles found;
    std::unordered_set<UUID> members = buttonMembers(menu);

    const MenuElement* biggest = nullptr;
    for (const MenuElement& element : menu.elements) {
        // Button labels are left out, so a large button text is not taken for the menu's heading.
        // Of equally large texts the first wins.
        if (element.hidden || !element.kind.isText() || members.contains(element.id)) continue;
        if (!biggest || element.kind.textStyle()->size > biggest->kind.textStyle()->size) biggest = &element;
    }
    if (biggest) found.title = *biggest->kind.textStyle();

    for (const MenuButton& button : menu.buttons) {
        if (!button.target.is(PlayTarget::Kind::menu) && !button.target.is(PlayTarget::Kind::playAll)) continue;
        // Only a button made of a single text element counts: with more elements it would be
        // unclear which one carries the navigation style.
        if (button.elementIDs.size() != 1) continue;
        const MenuElement* element = firstElement(menu, button.elementIDs.front());
        if (!element || !element->kind.isText()) continue;
        found.nav = *element->kind.textStyle();
        break;
    }

    for (const MenuElement& element : menu.elements) {
        // A caption under a button's picture is the closest model for chapter captions, so it ends
        // the search before plain button texts are tried.
        if (members.contains(element.id) && element.caption) {
            found.button = *element.caption;
            return found;
        }
    }
    for (const MenuElement& element : menu.elements) {
        if (element.hidden || !element.kind.isText() || !members.contains(element.id)) continue;
        // Skips the text that gave the navigation style, so that a Back label does not set the
        // look of the captions.
        if (found.nav && *element.kind.textStyle() == *found.nav) continue;
        found.button = *element.kind.textStyle();
        break;
    }
    return found;
}

// Tries the sources in a fixed order: a video, a Photoshop file and a slideshow with a fitting
// name, then the look of the menu itself. A candidate without a usable picture lets the search go
// on to the next kind.
Backdrop chapterBackdrop(const MediaItem& title, const DiscMenu& from, const Project& project) {
    for (const MediaItem& item : project.media) {
        // The title itself is excluded, or one named like a backdrop would play behind its own
        // chapter buttons.
        if (item.kind != MediaKind::video || item.id == title.id || !namesBackdrop(item.name)) continue;
        // Held between 1 and 30 seconds: a clip of 0.4 s gives 1, one of 95 s gives 30. The same
        // value becomes the page's loop length.
        double length = std::min(std::max(item.trimOut() - item.trimIn(), 1.0), 30.0);
        return {MenuBackground::video(item.path, item.trimIn(), length), {}, length};
    }
    if (project.photoshop) {
        for (const PhotoshopFile& file : *project.photoshop) {
            if (!namesBackdrop(file.name)) continue;
            // An image background layer is laid over the menu's own background; failing that, the
            // file's preview replaces the background. Only the first file with a fitting name is
            // considered.
            const PhotoshopLayer* layer = file.background();
            if (layer && layer->kind.isImage()) {
                MenuElement element = newElement(layer->name, layer->kind, layer->frame);
                element.effects = layer->effects;
                return {from.background, {element}, std::nullopt};
            }
            if (file.preview) return {MenuBackground::image(*file.preview), {}, std::nullopt};
            break;
        }
    }
    for (const MediaItem& item : project.media) {
        if (item.kind != MediaKind::slideshow || !namesBackdrop(item.name)) continue;
        if (item.slideshow && !item.slideshow->slides.empty())
            return {MenuBackground::image(item.slideshow->slides.front().path), {}, std::nullopt};
        break;
    }

    Size design = project.designSize();
    std::unordered_set<UUID> members = buttonMembers(from);
    Backdrop own{from.background, {}, std::nullopt};
    for (const MenuElement& element : from.elements) {
        // Button pictures must not be copied as backdrop, since they would show up on the chapter
        // pages without their buttons.
        if (element.hidden || members.contains(element.id) || !element.kind.isImage()) continue;
        double x0 = std::max(element.frame.minX(), 0.0), x1 = std::min(element.frame.maxX(), design.width);
        double y0 = std::max(element.frame.minY(), 0.0), y1 = std::min(element.frame.maxY(), design.height);
        if (x1 <= x0 || y1 <= y0) continue;
        // Only the part inside the design area counts, and it must cover 85% of it. On 720 × 540
        // that is 330480: a visible part of 700 × 500 is taken, one of 600 × 500 is not.
        if ((x1 - x0) * (y1 - y0) < 0.85 * design.width * design.height) continue;
        own.layers.push_back(element);
        break;
    }
    return own;
}

// Builds the pages in two passes: first backdrop, title and chapter grid for each page, then the
// navigation row. The project is only read; the caller gets the finished menus in chapter order,
// or an empty list when the title has no chapter times.
std::vector<DiscMenu> chapterMenus(const MediaItem& title, const DiscMenu& from, const Project& project) {
    Size design = project.designSize();
    double W = design.width, H = design.height;
    Rect box = layoutBox(design);
    Styles look = styles(from);
    std::vector<double> times = title.chapterTimes();
    size_t n = times.size();
    std::vector<std::string> names = chapterNames(title, n);

    // Spreads the chapters evenly instead of filling pages to nine: 20 chapters need 3 pages of at
    // most 7, giving 7, 7 and 6. The max calls avoid a division by zero when there are no
    // chapters.
    size_t pageCount = (n + chaptersPerPage - 1) / chaptersPerPage;
    size_t perPage = (n + std::max<size_t>(1, pageCount) - 1) / std::max<size_t>(1, pageCount);
    Backdrop backdrop = chapterBackdrop(title, from, project);

    TextStyle navStyle = look.nav ? *look.nav : whiteStyle("", navSize(design));
    double centre = navCentre(from.background, design);
    double hn = textHeight(navStyle, box.width);
    // Lower edge of the grid: the top of the navigation row less a gap of 3% of the height. With
    // the centre at 480, a text height of 20.2 and H = 540 this is 480 - 12.5 - 16.2 = 451.3.
    double yb = centre - (std::ceil(hn) + 4) / 2 - 0.03 * H;

    double titleStart = std::min(std::round(H / 9), look.title ? look.title->size : titleSize(design));
    double reserve = 2 * (0.11 * H + std::max(std::round(W / 45), 12.0));
    // The 99 stands in for an absent button style, so that H / 24 decides: 23 at a height of 540.
    double captionStart = std::min(std::round(H / 24), look.button ? look.button->size : 99.0);
    double captionSmallest = std::round(H / 45);
    double length = playingLength(title);

    std::vector<DiscMenu> pages;
    for (size_t k = 0; k < pageCount; ++k) {
        size_t firstChapter = k * perPage;
        size_t lastChapter = std::min(n, firstChapter + perPage);
        DiscMenu page;
        page.id = UUID::random();
        page.name = title.name + (pageCount == 1 ? " Chapters" : " Chapters " + std::to_string(k + 1));
        page.background = backdrop.background;
        for (MenuElement layer : backdrop.layers) {
            // The same layers go onto each page, so each copy needs an id of its own.
            layer.id = UUID::random();
            page.elements.push_back(std::move(layer));
        }
        page.timeout = 0;
        page.timeoutTarget = PlayTarget::playAll();
        page.highlight = from.highlight;
        page.highlightColor = from.highlightColor;
        page.activateColor = from.activateColor;
        // The music keeps the level it was mixed at on the menu it comes from.
        page.music = from.music;
        page.musicVolume = from.musicVolume;
        page.loopLength = backdrop.loop.value_or(from.loopLength);
        page.chaptersOf = title.id;
        page.chaptersFrom = from.id;

        TextStyle titleStyle = styled(look.title, page.name, titleStart);
        double width = textWidth(titleStyle);
        // Shrinks by 8% a step until the title fits beside the reserve or is no larger than H /
        // 30. Rounding down makes each step smaller than the last: 60, 55, 50, 46. The last step
        // can end just below the limit, as 19 to 17 does when the limit is 18.
        while (titleStyle.size > H / 30 && 0.4 * titleStyle.size + std::ceil(width) > box.width - reserve) {
            titleStyle.size = std::floor(titleStyle.size * 0.92);
            width = textWidth(titleStyle);
        }
        double th = std::ceil(textHeight(titleStyle, box.width)) + 4;
        page.elements.push_back(newElement("Title", ElementKind::text(titleStyle), {box.x, box.y, box.width, th}));

        int count = int(lastChapter - firstChapter);
        double ya = 0.03 * H + (th + box.y);
        // A page title that reaches the navigation row leaves the grid a tenth of the height.
        Rect area{box.x, ya, box.width, std::max(yb - ya, 0.1 * H)};
        // The 8 added to the caption height is the gap set as captionGap below; change both
        // together.
        std::vector<Rect> cells = previewGrid(count, area, captionStart * 1.35 + 8, design, int(perPage));

        double widest = 0;
        for (size_t i = firstChapter; i < lastChapter; ++i)
            widest = std::max(widest, std::ceil(textWidth(styled(look.button, names[i], captionStart))) + 0.4 * captionStart);
        double captionSize = captionStart;
        // One size for all captions of the page, set by the widest: at 23, with cells 150 wide and
        // a widest name of 200, it becomes 17. It does not go below H / 45, so a very long name
        // can still be wider than its cell.
        if (!cells.empty() && cells.front().width < widest)
            captionSize = std::max(std::floor(captionStart * cells.front().width / widest), captionSmallest);
        captionSize = std::max(captionSize, 1.0);

        for (size_t i = firstChapter; i < lastChapter; ++i) {
            // The last chapter has no successor and ends with the title.
            double end = i + 1 < n ? times[i + 1] : length;
            // The button's picture comes from a third of the way into the chapter, but at most 2 s
            // in: 1 s for a chapter of 3 s, 2 s for one of 50 s. Chapter times count from the
            // trimmed start, so trimIn is added.
            double time = std::min((end - times[i]) / 3, 2.0) + times[i] + title.trimIn();
            MenuElement element =
                newElement(names[i], ElementKind::preview(title.id, time, false), cells[i - firstChapter]);
            element.caption = styled(look.button, names[i], captionSize);
            element.captionGap = 8;
            // The chapter number counts from 0 through the whole title, not from the start of the
            // page.
            page.buttons.push_back(newButton(names[i], element.id, PlayTarget::chapter(title.id, int(i))));
            page.elements.push_back(std::move(element));
        }
        pages.push_back(std::move(page));
    }

    for (DiscMenu& page : pages) {
        addNavButton(page, "◀ Back", PlayTarget::menu(from.id), design);
        for (MenuElement& element : page.elements.mut()) {
            TextStyle* style = element.kind.textStyle();
            // Gives the navigation style to text whose middle lies below 60% of the height, which
            // leaves a page title at the top alone. Elements without a text style, such as the
            // image layers, are passed over.
            if (!style || element.frame.midY() <= 0.6 * H) continue;
            TextStyle row = navStyle;
            row.string = style->string;
            row.align = TextAlign::center;
            *style = row;
        }
        // Comes after the restyling, so the row is laid out with the labels in their final style.
        layoutNavRow(page, design);
    }
    return pages;
}

} // namespace tamber::MenuLayout
