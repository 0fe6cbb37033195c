// Menus from a built-in look: the main menu's pages with, on request, chapter menus and an
// "Audio & Subtitles" menu; the look applied to any generated menu; and the chapter pages of
// the qualifying videos.
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"
#include "layout/MenuTemplates.h"
#include "layout/TemplateRules.h"
#include "model/MenuLook.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tamber::MenuTemplates {

namespace {

// Compared with the trimmed length; a video of exactly this length qualifies.
constexpr double chapterMenuLength = 300;

double playingLength(const MediaItem& item) { return item.trimOut() - item.trimIn(); }

// One sound track leaves nothing to choose, so that column needs two. A single subtitle is enough,
// since "Off" is the other choice.
std::vector<Column> streamColumns(const Project& project) {
    std::vector<Column> columns;
    int sounds = project.maxSoundTracks();
    int subtitles = project.maxSubtitles();
    if (sounds >= 2) {
        Column column{"Sound", {}};
        for (int n = 0; n < sounds; ++n) column.rows.push_back({project.soundTrackName(n), PlayTarget::sound(n)});
        columns.push_back(std::move(column));
    }
    if (subtitles >= 1) {
        Column column{"Subtitles", {{"Off", PlayTarget::subtitles(-1)}}};
        for (int i = 0; i < subtitles; ++i) column.rows.push_back({project.subtitleName(i), PlayTarget::subtitles(i)});
        columns.push_back(std::move(column));
    }
    return columns;
}

} // namespace

// Returns the main pages first, then chapter pages, then list pages. The project itself is not
// changed; the caller gets the menus to add.
std::vector<DiscMenu> build(const MenuTemplate& look, const Project& project, const std::string& name,
                            ButtonStyleChoice layout, const std::string& background, bool extras) {
    Size design = project.designSize();
    DiscMenu base = newMenu(name);
    base.background = MenuBackground::image(background);
    base.highlight = look.highlight;
    base.highlightColor = look.highlightColor;
    base.activateColor = look.activateColor;

    // The project's first menu is titled with the project's name, later ones with their own.
    std::string title = project.menus.empty() ? project.name : name;
    std::vector<DiscMenu> pages = MenuLayout::build(base, project, layout, title);
    // Guarantees a page, which pages.front() below needs.
    if (pages.empty()) pages = {base};
    for (DiscMenu& page : pages) {
        apply(look, page, design);
        MenuLayout::finishTitleButtons(page, design);
    }
    if (!extras) return pages;

    // Refers into pages, so it must not be used once the inserts at the end may have moved the
    // storage.
    DiscMenu& first = pages.front();
    std::vector<UUID> qualifying;
    for (const MediaItem& item : chapterMenuMedia(project)) qualifying.push_back(item.id);
    // Made from the first page while it is styled but has no "Chapters" or "Audio & Subtitles"
    // button yet.
    std::vector<DiscMenu> chapters = chapterMenus(project, first, qualifying, &look);
    if (!chapters.empty()) MenuLayout::addNavButton(first, "Chapters", PlayTarget::menu(chapters.front().id), design);

    std::vector<DiscMenu> lists;
    // The same thresholds as in streamColumns, so there is at least one column to list.
    if (project.format != DiscFormat::vcd && (project.maxSoundTracks() > 1 || project.maxSubtitles() >= 1)) {
        lists = readableListPages(project, "Audio & Subtitles", base, streamColumns(project), first.id,
                                  [&](DiscMenu& page) { apply(look, page, design); });
        for (DiscMenu& page : lists) MenuLayout::finishTitleButtons(page, design);
        MenuLayout::addNavButton(first, "Audio & Subtitles", PlayTarget::menu(lists.front().id), design);
    }
    // The buttons added since the first pass start out in a plain white style, so the page is
    // styled and fitted once more.
    apply(look, first, design);
    MenuLayout::finishTitleButtons(first, design);

    pages.insert(pages.end(), chapters.begin(), chapters.end());
    pages.insert(pages.end(), lists.begin(), lists.end());
    return pages;
}

// Restyles the menu in place and then lays it out. Text sizes stay as they are, so a second pass
// picks the same titles.
void apply(const MenuTemplate& look, DiscMenu& menu, Size design) {
    menu.highlight = look.highlight;
    menu.highlightColor = look.highlightColor;
    menu.activateColor = look.activateColor;
    std::unordered_set<UUID> members = buttonMembers(menu);

    // The largest size among texts that belong to no button. With 40, 18 and 18, only the 40 is
    // treated as a title; texts of equal size all are.
    double maxPlain = 0;
    for (const MenuElement& element : menu.elements)
        if (const TextStyle* style = element.kind.textStyle(); style && !members.contains(element.id))
            maxPlain = std::max(maxPlain, style->size);

    for (MenuElement& element : menu.elements.mut()) {
        TextStyle* style = element.kind.textStyle();
        // Page arrows take the title's font and colour but keep their frame here.
        if (isArrow(element)) {
            if (!style) continue;
            style->font = look.titleFont;
            style->color = look.titleColor;
            style->bold = false;
            style->shadow = look.shadow;
            continue;
        }
        if (style) {
            bool member = members.contains(element.id);
            bool titleLike = !member && style->size >= maxPlain;
            style->font = titleLike ? look.titleFont : look.textFont;
            style->color = titleLike ? look.titleColor : look.textColor;
            // Has to follow the colour, whose assignment would reset the alpha.
            if (!titleLike && !member) style->color.a = 0.7;
            style->bold = false;
            style->shadow = look.shadow;
            Rect& f = element.frame;
            if (!member) {
                // Height is measured after font and weight are set, since both change it; the
                // width stays.
                f.height = std::ceil(MenuLayout::textHeight(*style, f.absWidth())) + 4;
            } else {
                double s = style->size;
                // Grows or shrinks about the middle, so the button stays centred where it was.
                // Size 20 and a text 100 wide give 20 + 8 + 100 = 128.
                double w = std::min(s + (0.4 * s + std::ceil(MenuLayout::textWidth(*style))), 0.8 * design.width);
                f = {f.midX() - w / 2, f.y, w, f.height};
            }
        }
        // Tested apart from the text style, so an element that is not text has its caption
        // restyled too.
        if (element.caption) {
            element.caption->font = look.textFont;
            element.caption->color = look.textColor;
            element.caption->bold = false;
            element.caption->shadow = look.shadow;
        }
    }
    // Comes after the loop because it replaces the widths just given to the row's buttons, and
    // before the fit, which needs the row in place.
    MenuLayout::layoutNavRow(menu, design);
    fitBetweenTitleAndNav(menu, design);
}

// One chapter time alone offers no choice, so at least two are needed.
std::vector<MediaItem> chapterMenuMedia(const Project& project) {
    std::vector<MediaItem> found;
    for (const MediaItem& item : project.media)
        if (item.kind == MediaKind::video && playingLength(item) >= chapterMenuLength && item.chapterTimes().size() > 1)
            found.push_back(item);
    return found;
}

// The counterpart of chapterMenuMedia: each video that is long enough is in exactly one of the two
// lists.
std::vector<MediaItem> longVideosWithoutChapters(const Project& project) {
    std::vector<MediaItem> found;
    for (const MediaItem& item : project.media)
        if (item.kind == MediaKind::video && playingLength(item) >= chapterMenuLength && item.chapterTimes().size() < 2)
            found.push_back(item);
    return found;
}

std::vector<DiscMenu> chapterMenusFrom(const Project& project, const UUID& parent) {
    std::vector<DiscMenu> found;
    for (const DiscMenu& menu : project.menus)
        if (menu.chaptersFrom == parent) found.push_back(menu);
    return found;
}

// Walks the media rather than the menus, so a video with several chapter pages appears once, in
// project order.
std::vector<UUID> videosWithChapterMenusFrom(const Project& project, const UUID& parent) {
    std::unordered_set<UUID> shown;
    for (const DiscMenu& menu : project.menus)
        if (menu.chaptersFrom == parent && menu.chaptersOf) shown.insert(*menu.chaptersOf);
    std::vector<UUID> found;
    for (const MediaItem& item : project.media)
        if (shown.contains(item.id)) found.push_back(item.id);
    return found;
}

// A menu without chaptersOf never matches, as an empty optional equals no id.
bool hasChapterMenu(const Project& project, const UUID& media) {
    return std::any_of(project.menus.begin(), project.menus.end(),
                       [&](const DiscMenu& menu) { return menu.chaptersOf == media; });
}

// Pages follow the project's media order, not that of the ids passed in, and ids of videos that do
// not qualify are ignored. A null look leaves the pages in the style they were made with.
std::vector<DiscMenu> chapterMenus(const Project& project, const DiscMenu& parent, const std::vector<UUID>& media,
                                   const MenuTemplate* look) {
    Size design = project.designSize();
    std::vector<DiscMenu> pages;
    for (const MediaItem& video : chapterMenuMedia(project)) {
        if (std::find(media.begin(), media.end(), video.id) == media.end()) continue;
        for (DiscMenu& page : MenuLayout::chapterMenus(video, parent, project)) pages.push_back(std::move(page));
    }
    // The arrows form one ring across the pages of all videos: of three, the first leads back to
    // the third and on to the second. Adding n before subtracting 1 keeps the unsigned index from
    // wrapping at 0. A lone page gets no arrows, as they would lead to itself.
    if (size_t n = pages.size(); n >= 2) {
        for (size_t i = 0; i < n; ++i) {
            addPageArrows(pages[i], pages[(i + n - 1) % n].id, pages[(i + 1) % n].id, design);
            fitBetweenTitleAndNav(pages[i], design);
        }
    }
    // Runs after the arrows are added, so that they take on the look as well.
    for (DiscMenu& page : pages) {
        if (look) apply(*look, page, design);
        MenuLayout::finishTitleButtons(page, design);
    }
    return pages;
}

} // namespace tamber::MenuTemplates
